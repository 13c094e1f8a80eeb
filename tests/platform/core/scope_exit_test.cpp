// The undo of a scope: run once on every way out, in the reverse order of the guards, unless released.
#include "platform/core/scope_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ScopeExit, RunsOnceOnReturnAndOnException) {
  for (const bool fails : {false, true}) {
    int undone = 0;
    auto work = [&] {
      core::ScopeExit guard([&] { ++undone; });
      if (fails) throw std::runtime_error("work failed");
      EXPECT_EQ(undone, 0) << "the undo ran before the scope ended";
    };
    if (fails)
      EXPECT_THROW(work(), std::runtime_error);
    else
      work();
    EXPECT_EQ(undone, 1) << (fails ? "on exception" : "on return");
  }
}

TEST(ScopeExit, GuardsUndoInReverseOrder) {
  std::string order;
  {
    core::ScopeExit first([&] { order += "1"; });
    core::ScopeExit second([&] { order += "2"; });
  }
  EXPECT_EQ(order, "21");
}

TEST(ScopeExit, ReleasedGuardLeavesTheStateAsItIs) {
  bool kept = true;
  {
    core::ScopeExit guard([&] { kept = false; });
    guard.Release();
  }
  EXPECT_TRUE(kept);
}

}  // namespace
