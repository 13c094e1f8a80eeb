/*
 * Carries a dataset's events to the links that follow it and turns the dataset's state into each
 * link's active and editing flags. An event enters at TDataSource::DataEvent, passes through
 * NotifyLinks to TDataLink::DataEvent and ends in a virtual method, which TFieldDataLink overrides
 * to refresh a control or collect its text. Attaching, detaching, enabling and disabling travel
 * the same path as deUpdateState. Source and link hold raw pointers to each other, so each
 * destructor takes itself out of the other side.
 */
#include "platform/db/datasource.h"

#include <algorithm>

#include "platform/db/dataset.h"

namespace db {

TDataSource::TDataSource(std::string name) : name_(std::move(name)) {}

TDataSource::~TDataSource() {
  // With a dataset attached, this closes the links through the usual event while they still have
  // their source.
  SetDataSet(nullptr);
  std::vector<TDataLink*> links = links_;
  for (TDataLink* l : links) {
    // Cleared before UpdateState, which then finds no source and works out dsInactive.
    l->source_ = nullptr;
    l->UpdateState();
  }
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) dataSet_->DetachSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AttachSource(this);
  // Sent once the new pointer is in place, because State() and the links read it.
  DataEvent(deUpdateState, nullptr, 0);
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // deUpdateState gets past the enabled_ check in DataEvent, so the links learn of a disabling too
  // and go inactive.
  DataEvent(deUpdateState, nullptr, 0);
}

TDataSetState TDataSource::State() const {
  return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit() {
  if (autoEdit_ && State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::Detached() {
  dataSet_ = nullptr;
  DataEvent(deUpdateState, nullptr, 0);
}

void TDataSource::DataEvent(TDataEvent event, TField* field, int info) {
  if (event == deUpdateState) {
    TDataSetState now = State();
    if (now != lastState_) {
      // Stored before the handler runs, so an event raised inside it is compared with the new
      // state. The links are told even without a change here; each compares against its own flags.
      lastState_ = now;
      if (OnStateChange) OnStateChange(*this);
    }
    NotifyLinks(event, field, info);
    return;
  }
  if (!enabled_) return;
  NotifyLinks(event, field, info);
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default: break;
  }
}

// A link that a handler takes away meanwhile is not told any more; while none is, there is no
// need to look each one up.
void TDataSource::NotifyLinks(TDataEvent event, TField* field, int info) {
  // Iterates over a copy because a handler may add or remove links. If the first of three links
  // removes the second, unlinked_ goes up by one, the second is no longer found and the third
  // still gets the event. A link added meanwhile is not told of this event.
  std::vector<TDataLink*> links = links_;
  const uint64_t unlinked = unlinked_;
  for (TDataLink* l : links)
    if (unlinked_ == unlinked || std::find(links_.begin(), links_.end(), l) != links_.end())
      l->DataEvent(event, field, info);
}

void TDataSource::Unlink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  ++unlinked_;
}

TDataLink::~TDataLink() {
  if (source_) source_->Unlink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source_ == source) return;
  if (source_) source_->Unlink(this);
  source_ = source;
  if (source_) source_->links_.push_back(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  UpdateState();
}

bool TDataLink::Edit() {
  if (!readOnly_ && source_) source_->Edit();
  // The answer is the flag UpdateState last set, so it turns true only if the dataset's
  // deUpdateState arrives during the call.
  return editing_;
}

void TDataLink::UpdateState() {
  TDataSetState state = source_ ? source_->State() : dsInactive;
  bool active = state != dsInactive;
  bool editing = active && !readOnly_ && (state == dsEdit || state == dsInsert);
  // Both flags are set before the virtual call, so overrides read the new values. A change of
  // active_ is reported by ActiveChanged alone: a dataset that closes while editing does not cause
  // EditingChanged as well.
  if (active != active_) {
    active_ = active;
    editing_ = editing;
    ActiveChanged();
  } else if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent event, TField* field, int info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange: RecordChanged(field); break;
    case deRecordChange: RecordChanged(nullptr); break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(info); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateData(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    default: break;
  }
}

void TFieldDataLink::SetFieldName(std::string name) {
  fieldName_ = std::move(name);
  UpdateField();
}

bool TFieldDataLink::CanModify() const {
  // The dataset need not be in edit yet. Requiring fkData leaves out calculated and lookup fields.
  return !ReadOnly() && field_ && !field_->ReadOnly() && field_->FieldKind() == fkData &&
         DataSet() && DataSet()->CanModify();
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::UpdateRecord() { UpdateData(); }

void TFieldDataLink::UpdateField() {
  // Active() implies a source with a dataset, so DataSet() is not null here. While closed the
  // field becomes nullptr, and OnDataChange still runs so that the control can show that.
  field_ = Active() && !fieldName_.empty() ? DataSet()->FindField(fieldName_) : nullptr;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
  // A change in another field leaves the pending text alone; nullptr stands for the whole row and
  // drops it.
  if (field && field != field_) return;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (OnUpdateData) OnUpdateData();
  // An exception from the handler, such as EFieldText for a text that does not convert, skips this
  // line, so the text stays pending.
  modified_ = false;
}

}  // namespace db
