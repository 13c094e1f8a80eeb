#pragma once
// A test on one form of type F, built and shown before each case and freed after it, with the test
// driver answering dialogs and running modal forms.
#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/ui/driver/driver.h"

namespace uitest {

template <class F> class ShownForm : public ::testing::Test {
 protected:
  void SetUp() override {
    f = ::ui::CreateForm<F>(nullptr);
    f->Show();
  }
  void TearDown() override { ::ui::TComponent::Free(f); }
  ::ui::testing::TestDriver ui;
  F* f = nullptr;
};

}  // namespace uitest
