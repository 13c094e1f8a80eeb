/*
 * Builds the parts of a banded report, finds them again by name, and supplies rows from a table or
 * a master-detail pair. The element builders start from Make and set the fields their kind needs;
 * callers can change the rest on the references that Band::Add and Report::AddBand return.
 * MasterDetailRows joins two row sources into one flat sequence: First positions both, then Next
 * moves the detail, and the master once the detail is used up.
 */
#include "platform/report/model.h"

#include <algorithm>

#include "platform/core/strings.h"
#include "platform/report/document.h"
#include "platform/report/rowsource.h"

namespace report {

PageSetup PageSetup::A4(Orientation o) {
  PageSetup p;
  p.orientation = o;
  return p;
}

double PageSetup::Width() const {
  // A4 landscape is 297 wide and 210 high, so 277 by 190 are printable with the default margins.
  return orientation == Orientation::Portrait ? paperWidth : paperHeight;
}

double PageSetup::Height() const {
  return orientation == Orientation::Portrait ? paperHeight : paperWidth;
}

namespace {
Element Make(ElementKind kind, std::string name, double left, double top, double width, double height) {
  // Whatever is not set here keeps the Element defaults, the font too: Report::defaultFont is not
  // applied.
  Element e;
  e.kind = kind;
  e.name = std::move(name);
  e.left = left;
  e.top = top;
  e.width = width;
  e.height = height;
  return e;
}
}  // namespace

Element Label(std::string name, std::string text, double left, double top, double width, double height) {
  Element e = Make(ElementKind::Label, std::move(name), left, top, width, height);
  e.text = std::move(text);
  return e;
}

Element DataText(std::string name, std::string field, double left, double top, double width, double height) {
  Element e = Make(ElementKind::DataText, std::move(name), left, top, width, height);
  e.field = std::move(field);
  return e;
}

Element SumText(std::string name, std::string field, std::string resetGroup, double left, double top, double width,
                double height) {
  Element e = DataText(std::move(name), std::move(field), left, top, width, height);
  // The kind stays DataText, so this flag is what tells a total from a plain field.
  e.sum = true;
  e.resetGroup = std::move(resetGroup);
  return e;
}

Element Memo(std::string name, std::vector<std::string> lines, double left, double top, double width,
             double height) {
  Element e = Make(ElementKind::Memo, std::move(name), left, top, width, height);
  e.lines = std::move(lines);
  // Wrapping alone does not grow the band; that is left to autoStretch, which stays off here.
  e.wordWrap = true;
  return e;
}

Element ImageElement(std::string name, Picture picture, double left, double top, double width, double height) {
  Element e = Make(ElementKind::Image, std::move(name), left, top, width, height);
  e.picture = std::move(picture);
  return e;
}

Element LineElement(std::string name, LineDirection d, double left, double top, double width, double height) {
  Element e = Make(ElementKind::Line, std::move(name), left, top, width, height);
  e.line = d;
  return e;
}

Element ShapeElement(std::string name, ShapeKind s, double left, double top, double width, double height) {
  Element e = Make(ElementKind::Shape, std::move(name), left, top, width, height);
  e.shape = s;
  return e;
}

Element SystemText(std::string name, SystemValue v, double left, double top, double width, double height) {
  Element e = Make(ElementKind::System, std::move(name), left, top, width, height);
  e.system = v;
  return e;
}

Element BarsElement(std::string name, std::vector<int> modules, double left, double top, double width,
                    double height) {
  Element e = Make(ElementKind::Bars, std::move(name), left, top, width, height);
  e.bars = std::move(modules);
  return e;
}

// Names compare exactly, case included, and the first match wins if two elements share a name.
Element* Band::Find(const std::string& elementName) {
  for (auto& e : elements)
    if (e.name == elementName) return &e;
  return nullptr;
}

const Element* Band::Find(const std::string& elementName) const {
  return const_cast<Band*>(this)->Find(elementName);
}

Element& Band::Add(Element e) {
  elements.push_back(std::move(e));
  return elements.back();
}

bool Band::Remove(const std::string& elementName) {
  auto it = std::find_if(elements.begin(), elements.end(), [&](const Element& e) { return e.name == elementName; });
  if (it == elements.end()) return false;
  // Erasing from the middle of a deque invalidates references to the other elements too, so they
  // have to be fetched again with Find.
  elements.erase(it);
  return true;
}

Band& Report::AddBand(BandKind kind, std::string name, double height) {
  Band b;
  b.kind = kind;
  b.name = std::move(name);
  b.height = height;
  bands.push_back(std::move(b));
  return bands.back();
}

Band* Report::FindBand(const std::string& name) {
  for (auto& b : bands)
    if (b.name == name) return &b;
  return nullptr;
}

const Band* Report::FindBand(const std::string& name) const {
  return const_cast<Report*>(this)->FindBand(name);
}

// An element name used in two bands yields the one in the earlier band.
Element* Report::FindElement(const std::string& name) {
  for (auto& b : bands)
    if (Element* e = b.Find(name)) return e;
  return nullptr;
}

std::vector<std::string> PageRecord::Texts() const {
  std::vector<std::string> out;
  for (const auto& item : items)
    if (item.kind == ItemKind::Text) out.push_back(item.text);
  return out;
}

const PageItem* PageRecord::FindItem(const std::string& name) const {
  for (const auto& item : items)
    if (item.name == name) return &item;
  return nullptr;
}

const BandArea* PageRecord::FindBand(const std::string& name) const {
  for (const auto& band : bands)
    if (band.name == name) return &band;
  return nullptr;
}

std::string RowSource::DisplayText(const std::string& field) const {
  const core::Variant v = Value(field);
  return v.IsNull() ? std::string() : v.AsString();
}

void TableRowSource::AddRow(std::vector<core::Variant> values) {
  // Each row gets one value per column: with three columns, a row of two gains an empty third and
  // a fourth value is dropped. Value relies on this when it indexes the row by column.
  values.resize(columns_.size());
  rows_.push_back(std::move(values));
}

core::Variant TableRowSource::Value(const std::string& field) const {
  // An empty table or a position past the last row reads as a default Variant, just like an
  // unknown field.
  if (current_ >= rows_.size()) return {};
  for (size_t i = 0; i < columns_.size(); ++i)
    if (core::SameText(columns_[i], field)) return rows_[current_][i];
  return {};
}

MasterDetailRows::MasterDetailRows(RowSource& master, RowSource& detail, std::vector<std::string> detailFields,
                                   std::function<void()> openDetail)
    : master_(master), detail_(detail), detailFields_(std::move(detailFields)), openDetail_(std::move(openDetail)) {}

// The callback runs with the master already on its new row, and First comes after it so that the
// detail is rewound once reopened. Without a callback the detail is only rewound for each master
// row.
void MasterDetailRows::EnterMaster() {
  if (master_.Eof()) return;
  if (openDetail_) openDetail_();
  detail_.First();
}

void MasterDetailRows::First() {
  master_.First();
  EnterMaster();
}

// Master A with two details, B with none and C with one give the rows A1, A2, B, C1. On B the
// detail is at its end from the start, so the next call goes straight to C.
void MasterDetailRows::Next() {
  if (master_.Eof()) return;
  if (!detail_.Eof()) {
    detail_.Next();
    if (!detail_.Eof()) return;
  }
  // A master without details had its one row; one with details has read them all.
  master_.Next();
  EnterMaster();
}

bool MasterDetailRows::IsDetailField(const std::string& field) const {
  for (const auto& f : detailFields_)
    if (core::SameText(f, field)) return true;
  return false;
}

core::Variant MasterDetailRows::Value(const std::string& field) const {
  if (master_.Eof()) return {};
  // The name list alone decides which source is asked, so a detail column missing from it is
  // looked up in the master. On a master row without details, detail fields are empty while master
  // fields keep their values.
  if (IsDetailField(field)) return detail_.Eof() ? core::Variant() : detail_.Value(field);
  return master_.Value(field);
}

std::string MasterDetailRows::DisplayText(const std::string& field) const {
  if (master_.Eof()) return {};
  // Asks the source for its own display text instead of converting Value, so any formatting it
  // applies is kept.
  if (IsDetailField(field)) return detail_.Eof() ? std::string() : detail_.DisplayText(field);
  return master_.DisplayText(field);
}

}  // namespace report
