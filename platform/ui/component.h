#pragma once
// Components: owned in creation order, found by name, with their exact class; and the change
// notifications through which a view observes every component of the model.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/exceptions.h"

namespace ui {

// A misuse of the model (focusing a hidden control, showing a visible form modally...).
class EInvalidOperation : public core::Exception {
 public:
  using core::Exception::Exception;
};

class TComponent;
using TObject = TComponent;  // the Sender of every event

// What changed. A view re-reads the named aspect of the component.
enum class Change {
  Created, Destroyed, Name, Parent, Visible, Enabled, Caption, Hint, Color, Font, ReadOnly, Bounds,
  TabOrder, Focus, Checked, Items, ItemIndex, Value, Selection, Shown, Active, Cursor, Menu,
  Picture, Page, Layout, Data, Rows, Expanded, FocusedRow, Style, Other
};

class IChangeObserver {
 public:
  virtual ~IChangeObserver() = default;
  virtual void Changed(TComponent& component, Change what) = 0;
};
// Observers see every change of every component; they filter by form themselves.
void AddChangeObserver(IChangeObserver* observer);
void RemoveChangeObserver(IChangeObserver* observer);

enum class TOperation { opInsert, opRemove };

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  // Raises when another component of the same owner has that name (letter case ignored).
  void SetName(std::string name);
  TComponent* Owner() const { return owner_; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }
  const std::vector<TComponent*>& ComponentList() const { return components_; }
  // One of the owned components by name, letter case ignored; nullptr when absent.
  TComponent* FindComponent(std::string_view name) const;
  template <class T> T* Find(std::string_view name) const { return dynamic_cast<T*>(FindComponent(name)); }

  // The class name without namespace ("TSpeedButton", "TF_ConsultaEstoqueVendas").
  const std::string& ClassName() const;
  // Exactly this class, not a descendant: a walk over "every speed button" skips subclasses.
  template <class T> bool IsExactly() const { return typeid(*this) == typeid(T); }
  template <class T> bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // `watcher->Notification(this, opRemove)` runs when this component is destroyed.
  void FreeNotification(TComponent* watcher);
  void RemoveFreeNotification(TComponent* watcher);

  bool Destroying() const { return destroying_; }
  // Runs before the destructor chain (forms fire OnDestroy here). Free() and owners call it.
  virtual void BeforeDestruction() {}
  // Destroys the component as the original's Free: BeforeDestruction, then delete.
  static void Free(TComponent* component);

  // Tells the observers; setters call it only when a value really changed.
  void Changed(Change what);

 protected:
  virtual void Notification(TComponent* component, TOperation operation) {}
  // Builds the owned components' destruction early (derived destructors may need it).
  void DestroyComponents();

 private:
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);

  // The owned components by name (letter case ignored): a form looks its controls up by name
  // many times, and checks every new name against all of them.
  struct NameIndex;

  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::unique_ptr<NameIndex> names_;  // made with the first named component
  std::vector<TComponent*> freeNotifies_;
  int tag_ = 0;
  bool destroying_ = false;
};

// Frees the component and clears the variable, as the original's FreeAndNil.
template <class T> void FreeAndNil(T*& component) {
  TComponent* c = component;
  component = nullptr;
  TComponent::Free(c);
}

// The usual way to build a component in code: `auto* b = Make<TSpeedButton>(this, "B_Sair");`.
// A refused name frees the new component again, so the owner is left as it was.
template <class T> T* Make(TComponent* owner, std::string name) {
  T* c = new T(owner);
  try {
    c->SetName(std::move(name));
  } catch (...) {
    TComponent::Free(c);
    throw;
  }
  return c;
}

}  // namespace ui
