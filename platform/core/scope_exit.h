#pragma once
// Puts something back when a scope ends, by return or by exception: a flag cleared, a query
// closed, controls enabled again, a dialog freed.
//
// The destructor is noexcept, as every destructor is: this is for undos that cannot fail. Work
// that can (a statement, a query opened again) goes into ui::Afterwards, which reports its failure.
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
