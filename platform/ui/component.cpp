#include "platform/ui/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace ui {

namespace {
// Never destroyed: a view may unregister while the program's statics are torn down.
std::vector<IChangeObserver*>& Observers() {
  static auto& observers = *new std::vector<IChangeObserver*>;
  return observers;
}
}  // namespace

void AddChangeObserver(IChangeObserver* observer) { Observers().push_back(observer); }
void RemoveChangeObserver(IChangeObserver* observer) {
  auto& v = Observers();
  v.erase(std::remove(v.begin(), v.end(), observer), v.end());
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
  Changed(Change::Created);
}

TComponent::~TComponent() {
  destroying_ = true;
  DestroyComponents();
  // Watchers learn first, then we drop out of their lists (a watcher may be watched by us too).
  auto watchers = freeNotifies_;
  freeNotifies_.clear();
  for (TComponent* w : watchers) {
    w->Notification(this, TOperation::opRemove);
    auto& back = w->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
  }
  if (owner_) {
    owner_->Notification(this, TOperation::opRemove);
    owner_->RemoveComponent(this);
  }
  Changed(Change::Destroyed);
}

void TComponent::DestroyComponents() {
  // Last created first, as the original platform does.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    c->BeforeDestruction();
    if (!components_.empty() && components_.back() == c) delete c;  // its destructor unlinks it
  }
}

void TComponent::Free(TComponent* component) {
  if (!component) return;
  component->BeforeDestruction();
  delete component;
}

void TComponent::SetName(std::string name) {
  if (name == name_) return;
  if (!name.empty() && owner_) {
    for (TComponent* c : owner_->components_)
      if (c != this && core::SameText(c->name_, name))
        throw core::Exception("A component named " + name + " already exists");
  }
  name_ = std::move(name);
  Changed(Change::Name);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (core::SameText(c->name_, name)) return c;
  return nullptr;
}

std::string TComponent::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string full = (status == 0 && demangled) ? demangled.get() : mangled;
  size_t colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

void TComponent::FreeNotification(TComponent* watcher) {
  if (!watcher || watcher == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), watcher) == freeNotifies_.end()) {
    freeNotifies_.push_back(watcher);
    watcher->freeNotifies_.push_back(this);  // both ways: whichever dies first unlinks the other
  }
}

void TComponent::RemoveFreeNotification(TComponent* watcher) {
  if (!watcher) return;
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), watcher), freeNotifies_.end());
  auto& back = watcher->freeNotifies_;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Changed(Change what) {
  auto& v = Observers();
  if (v.empty()) return;
  auto copy = v;  // an observer may unsubscribe while being told
  for (IChangeObserver* o : copy) o->Changed(*this, what);
}

void TComponent::InsertComponent(TComponent* c) {
  c->owner_ = this;
  components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
  c->owner_ = nullptr;
}

}  // namespace ui
