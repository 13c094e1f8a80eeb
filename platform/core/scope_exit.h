#pragma once
// Puts something back when a scope ends, by return or by exception: a flag cleared, a query
// closed, controls enabled again, a dialog freed.
//
// The destructor is noexcept, as every destructor is: an undo that can fail, and must not end
// the program over it, catches its own failure.
#include <utility>

namespace core {

template <class F> class ScopeExit {
 public:
  explicit ScopeExit(F undo) : undo_(std::move(undo)) {}
  ~ScopeExit() {
    if (armed_) undo_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The undo is not wanted any more (what it would put back is kept on purpose).
  void Release() noexcept { armed_ = false; }

 private:
  F undo_;
  bool armed_ = true;
};

}  // namespace core
