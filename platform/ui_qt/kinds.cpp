#include "platform/ui_qt/kinds.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace ui_qt {

void WidgetKinds::Add(const Entry& entry) {
  for (const Entry& e : entries_)
    if (e.type == entry.type) throw std::logic_error(std::string("two widget kinds for ") + entry.type.name());
  entries_.push_back(entry);
}

const WidgetKind* WidgetKinds::Find(const ui::TControl& control) const {
  // The control's classes in the table lie on one line of descent: the best is below all others.
  const Entry* best = nullptr;
  for (const Entry& e : entries_)
    if (e.matches(control) && (!best || best->isBaseOf(e.throwPointer))) best = &e;
  return best ? &best->kind : nullptr;
}

namespace {

WidgetKinds& Table() {
  static WidgetKinds kinds = [] {
    WidgetKinds k;
    AddStandardKinds(k);
    AddExtKinds(k);
    AddReportKinds(k);
    return k;
  }();
  return kinds;
}

}  // namespace

const WidgetKind& KindOf(const ui::TControl& control) {
  // Found once per class of control: the search throws, and a form has hundreds of controls.
  static std::unordered_map<std::type_index, const WidgetKind*> known;
  auto [it, added] = known.try_emplace(typeid(control), nullptr);
  if (added) it->second = Table().Find(control);
  if (!it->second) throw std::logic_error(std::string("no widget kind for ") + typeid(control).name());
  return *it->second;
}

}  // namespace ui_qt
