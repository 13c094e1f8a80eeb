// Linked into the tests that draw pages: the Qt renderer is installed before the first test, as
// the library installs it at start-up.
#include <gtest/gtest.h>

#include "platform/report/qt_renderer.h"

namespace {

class QtRenderer : public ::testing::Environment {
 public:
  void SetUp() override { report::InstallQtRenderer(); }
};

[[maybe_unused]] ::testing::Environment* const kQtRenderer = ::testing::AddGlobalTestEnvironment(new QtRenderer);

}  // namespace
