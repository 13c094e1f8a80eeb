#pragma once
// The table of widget kinds: for each control class the view draws, how its widget is made and
// how it follows the control. Each file adds the kinds it draws; a control takes the kind of the
// most derived of its classes in the table, whatever the order they were added in. CreateWidget
// and SyncWidget (widgets.h) look the kind up.
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <vector>

#include "platform/ui/control.h"

class QWidget;

namespace ui_qt {

struct WidgetKind {
  // Makes the widget (its name, focus and children are the caller's business).
  QWidget* (*create)(ui::TControl& control, QWidget* parent) = nullptr;
  // Re-reads what only this kind shows (the properties every control has are read already).
  void (*sync)(ui::TControl& control, QWidget* widget) = nullptr;
  // The control draws its children itself (a radio group its items): they get no widgets.
  bool drawsChildren = false;
};

class WidgetKinds {
 public:
  template <class T> void Add(const WidgetKind& kind) {
    Add(Entry{typeid(T),
              [](const ui::TControl& c) {
                if constexpr (std::is_same_v<T, ui::TControl>) return true;
                else return dynamic_cast<const T*>(&c) != nullptr;
              },
              [] { throw static_cast<const T*>(nullptr); },
              [](void (*throwOther)()) {
                try {
                  throwOther();
                } catch (const T*) {
                  return true;
                } catch (...) {
                }
                return false;
              },
              kind});
  }
  // The kind of the most derived class of the control that has one; nullptr when none has.
  const WidgetKind* Find(const ui::TControl& control) const;

 private:
  struct Entry {
    std::type_index type;
    bool (*matches)(const ui::TControl&);
    // A class's relation to another known only by its entry: a pointer to the other class,
    // thrown, is caught as a pointer to this one exactly when the other derives from this.
    void (*throwPointer)();
    bool (*isBaseOf)(void (*throwOther)());
    WidgetKind kind;
  };
  void Add(const Entry& entry);

  std::vector<Entry> entries_;
};

// The kind the view draws the control as (every control has one: TControl's own is in the table).
const WidgetKind& KindOf(const ui::TControl& control);

// The kinds of each file, added to the table on its first use.
void AddStandardKinds(WidgetKinds& kinds);  // widgets.cpp
void AddExtKinds(WidgetKinds& kinds);       // ext.cpp
void AddReportKinds(WidgetKinds& kinds);    // report_view.cpp

}  // namespace ui_qt
