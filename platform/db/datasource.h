#pragma once
// The link between a dataset and the controls that show it. A dataset notifies its data sources;
// each source notifies its links (data-aware controls, grids, detail queries).
#include <functional>
#include <string>
#include <vector>

#include "platform/db/types.h"

namespace db {

class TDataLink;

class TDataSource {
 public:
  explicit TDataSource(std::string name = {});
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // A disabled source tells its links nothing and reports the state as inactive.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Whether typing in a data-aware control puts a browsing dataset into edit.
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
  TDataSetState State() const;
  // Edit on behalf of a control: only with AutoEdit and while browsing.
  void Edit();

  std::function<void(TDataSource&)> OnStateChange;
  std::function<void(TDataSource&, TField*)> OnDataChange;  // nullptr: the whole row or rows
  std::function<void(TDataSource&)> OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, TField* field, int info);
  void NotifyLinks(TDataEvent event, TField* field, int info);
  void Unlink(TDataLink* link);
  void Detached();  // the dataset is gone

  std::string name_;
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  bool autoEdit_ = true;
  TDataSetState lastState_ = dsInactive;
  std::vector<TDataLink*> links_;
  uint64_t unlinked_ = 0;  // links taken away so far
};

// Base of everything that follows a data source. Override the notifications you need.
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // Puts the dataset into edit through the source (AutoEdit); answers whether it is editing now.
  bool Edit();

 protected:
  virtual void ActiveChanged() {}                       // opened or closed (Active tells)
  virtual void EditingChanged() {}                      // entered or left edit/insert
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* /*field*/) {}      // nullptr: the whole row
  virtual void UpdateData() {}                          // write pending text into the fields
  virtual void CheckBrowseMode() {}

 private:
  friend class TDataSource;
  void DataEvent(TDataEvent event, TField* field, int info);
  void UpdateState();

  TDataSource* source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
 public:
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  TField* Field() const { return field_; }  // nullptr while closed or when absent
  bool CanModify() const;
  // The control's text differs from the field: UpdateRecord will call OnUpdateData.
  bool IsModified() const { return modified_; }
  void Modified() { modified_ = true; }
  void Reset();  // drops the control's pending text: OnDataChange shows the field again
  void UpdateRecord();  // writes the pending text now (as leaving the control does)

  std::function<void()> OnDataChange;    // show the field's value
  std::function<void()> OnUpdateData;    // write the control's text into the field
  std::function<void()> OnActiveChange;  // the dataset opened or closed
  std::function<void()> OnEditingChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  std::string fieldName_;
  TField* field_ = nullptr;
  bool modified_ = false;
};

}  // namespace db
