#include "platform/ui/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace ui {

namespace {
// Never destroyed: a view may unregister while the program's statics are torn down.
std::vector<IChangeObserver*>& Observers() {
  static auto& observers = *new std::vector<IChangeObserver*>;
  return observers;
}

// Names compared and hashed as SameText compares them: ASCII letters without regard to case.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
struct NameHash {
  size_t operator()(std::string_view s) const {
    size_t h = 14695981039346656037ULL;
    for (char c : s) h = (h ^ static_cast<unsigned char>(Upper(c))) * 1099511628211ULL;
    return h;
  }
};
struct NameEqual {
  bool operator()(std::string_view a, std::string_view b) const { return core::SameText(a, b); }
};
}  // namespace

// Keyed by the component's own name (a view into it): the key goes before the name changes.
struct TComponent::NameIndex {
  std::unordered_map<std::string_view, TComponent*, NameHash, NameEqual> byName;
};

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
  if (owner_) {
    if (!name.empty()) {
      TComponent* other = owner_->FindComponent(name);
      if (other && other != this) throw core::Exception("A component named " + name + " already exists");
    }
    if (!name_.empty()) owner_->names_->byName.erase(name_);
  }
  name_ = std::move(name);
  if (owner_ && !name_.empty()) {
    if (!owner_->names_) owner_->names_ = std::make_unique<NameIndex>();
    owner_->names_->byName[name_] = this;
  }
  Changed(Change::Name);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty() || !names_) return nullptr;
  auto it = names_->byName.find(name);
  return it == names_->byName.end() ? nullptr : it->second;
}

const std::string& TComponent::ClassName() const {
  // Made once per class: walks over every control ask each for its class name.
  static std::mutex guard;
  static auto& names = *new std::unordered_map<std::type_index, std::string>;
  const std::type_info& type = typeid(*this);
  std::lock_guard<std::mutex> lock(guard);
  auto [it, made] = names.try_emplace(type);
  if (made) {
    const char* mangled = type.name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string full = (status == 0 && demangled) ? demangled.get() : mangled;
    size_t colon = full.rfind("::");
    it->second = colon == std::string::npos ? full : full.substr(colon + 2);
  }
  return it->second;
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
  // Owned components go last first: looked for from the end.
  if (auto it = std::find(components_.rbegin(), components_.rend(), c); it != components_.rend())
    components_.erase(std::next(it).base());
  if (!c->name_.empty() && names_) names_->byName.erase(c->name_);
  c->owner_ = nullptr;
}

}  // namespace ui
