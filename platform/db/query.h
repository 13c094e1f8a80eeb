#pragma once
// A query on a named database: SQL text as lines, named parameters, Open/ExecSQL, a master data
// source for detail queries, and an update object for cached updates.
#include <memory>
#include <string>

#include "platform/db/dataset.h"
#include "platform/db/params.h"
#include "platform/db/stringlist.h"
#include "platform/oracle/session.h"

namespace db {

class TUpdateSQL;

class TQuery : public TDataSet {
 public:
  explicit TQuery(std::string name = {});
  ~TQuery() override;

  // Changing the text closes the query and rebuilds the parameters, keeping values by name.
  TStringList& SQL() { return sql_; }
  const TStringList& SQL() const { return sql_; }
  // The database by DatabaseName (looked up in the default session when the query runs).
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string name) { databaseName_ = std::move(name); }
  TDatabase* Database() const;  // nullptr when no database has that name

  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }
  int ParamCount() const { return params_.Count(); }
  TParam& ParamByName(std::string_view name) const { return params_.ParamByName(name); }

  // Master link: unbound parameters take the values of the master's same-named fields, and the
  // query re-opens whenever the master's row changes.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* master);

  TUpdateSQL* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TUpdateSQL* updateObject);

  // Runs a statement that returns no rows.
  void ExecSQL();
  int64_t RowsAffected() const { return rowsAffected_; }

  void Prepare();
  void UnPrepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }

  // Rows can be changed only through cached updates or an update object.
  bool CanModify() const override;

  // Whether opening again now would read what the open query holds: it is open, browsing, with no
  // cached change, no master, the parameters it was opened with, and its session tells that no
  // data has been written since (one that cannot tell answers false).
  bool WouldReadSame() const;

  // Rows are read as they are asked for instead of all at Open (FetchUpTo, navigation, a grid's
  // rows in sight); counting them or going to the last reads the rest. Whatever else runs on the
  // session first reads the rest (see pending_reads.h), so the rows are those of a full read.
  bool FetchOnDemand() const { return fetchOnDemand_; }
  void SetFetchOnDemand(bool on) { fetchOnDemand_ = on; }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void WriteRow(TUpdateKind kind, const TRowValues& row) override;
  bool WritesOnPost() const override;
  bool FetchRow() override;

 private:
  friend class TUpdateSQL;
  class MasterLink;
  void SqlChanged();
  TDatabase& ResolveDatabase() const;
  void ParamsFromMaster();
  oracle::Binds MakeBinds() const;
  // The same into `binds`, whose names keep their room from the last time.
  void FillBinds(oracle::Binds& binds) const;
  void ReadOutParams(const oracle::Binds& binds);
  void MasterChanged();
  void EndReading();

  TStringList sql_;
  std::string sqlText_;  // the text parsed_ was read from
  std::shared_ptr<const TParsedSql> parsed_;
  std::vector<TColumnSpec> columns_;  // of the last open
  TParams params_;
  std::string databaseName_;
  TUpdateSQL* updateObject_ = nullptr;
  std::unique_ptr<MasterLink> master_;
  TDatabase* openedOn_ = nullptr;
  int64_t rowsAffected_ = 0;
  bool prepared_ = false;
  // What the last open read with: the binds and the session's data version before it ran.
  oracle::Binds openBinds_;
  uint64_t openVersion_ = 0;
  oracle::Session* openSession_ = nullptr;
  bool fetchOnDemand_ = false;
  std::unique_ptr<oracle::Cursor> reading_;  // while rows are still to be read on demand
};

}  // namespace db
