/*
 * Runs SQL text on a database found by name and feeds the result rows to the dataset base class. A
 * change of the text closes the query, parses it again and rebuilds the parameters. Opening takes
 * values for unbound parameters from the master's current row, turns the parameters into binds,
 * executes, and then either loads every row or keeps the cursor for FetchRow. While a cursor is
 * kept, the query stands in the pending_reads list, so that its rows can be read out before the
 * session runs anything else. The binds and data version of the last open are kept for
 * WouldReadSame.
 */
#include "platform/db/query.h"

#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/pending_reads.h"
#include "platform/db/updatesql.h"

namespace db {

// Follows the master's data source: any change of the master's row re-opens the detail.
class TQuery::MasterLink : public TDataLink {
 public:
  explicit MasterLink(TQuery& q) : q_(q) {}

 protected:
  // Acts only on a master that became active; when the master closes, the detail keeps the rows it
  // has.
  void ActiveChanged() override {
    if (Active()) Refresh();
  }
  // A null field stands for a change of the whole row. An edit of a single field does not re-open
  // the detail.
  void RecordChanged(TField* field) override {
    if (!field) Refresh();
  }
  void LayoutChanged() override {}

 private:
  // The detail must already be open: moving the master does not open a detail that is closed.
  void Refresh() {
    if (q_.Active() && DataSet() && DataSet()->Active()) q_.MasterChanged();
  }
  TQuery& q_;
};

namespace {

TFieldType FieldTypeOf(oracle::ColumnType t) {
  switch (t) {
    case oracle::ColumnType::String: return ftString;
    case oracle::ColumnType::Float: return ftFloat;
    case oracle::ColumnType::Integer: return ftInteger;
    case oracle::ColumnType::DateTime: return ftDateTime;
    case oracle::ColumnType::Blob: return ftBlob;
    case oracle::ColumnType::Memo: return ftMemo;
  }
  // Reached only by a value outside the enumerators above.
  return ftString;
}

oracle::BindDirection DirectionOf(TParamType t) {
  switch (t) {
    case ptOutput: return oracle::BindDirection::Out;
    case ptInputOutput: return oracle::BindDirection::InOut;
    default: return oracle::BindDirection::In;
  }
}

}  // namespace

namespace {
// One shared empty parse for queries without text, so that parsed_ can be read without a null
// check.
const std::shared_ptr<const TParsedSql>& NoSql() {
  static const std::shared_ptr<const TParsedSql> none = std::make_shared<const TParsedSql>();
  return none;
}
}  // namespace

TQuery::TQuery(std::string name) : TDataSet(std::move(name)), parsed_(NoSql()) {
  sql_.OnChange = [this] { SqlChanged(); };
}

// Closing comes first, while the members and overrides of this class still exist. The update
// object may have moved to another query, so its back pointer is cleared only if it still points
// here.
TQuery::~TQuery() {
  DestroyClose();
  master_.reset();
  if (updateObject_ && updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
}

// Runs on each change notice of sql_, so adding lines one by one closes and parses once per line
// unless the list's updates are grouped. The parameters are rebuilt last, from the new names:
// going from ":A" to ":A, :B" keeps the value of A and adds B.
void TQuery::SqlChanged() {
  Close();
  prepared_ = false;
  std::string text = sql_.Text();
  if (text != sqlText_) {  // else the same text set again: the same parse
    parsed_ = SharedSqlParams(text);
    sqlText_ = std::move(text);
  }
  params_.Rebuild(parsed_->names);
}

TDatabase* TQuery::Database() const { return DefaultSession().FindDatabase(databaseName_); }

TDatabase& TQuery::ResolveDatabase() const {
  if (databaseName_.empty()) Error("Nome do banco de dados não informado");
  TDatabase* db = Database();
  if (!db) Error("Banco de dados '" + databaseName_ + "' não encontrado");
  return *db;
}

TDataSource* TQuery::DataSource() const { return master_ ? master_->DataSource() : nullptr; }

// The circular check comes before the link is moved, so a refused master leaves the previous one
// in place.
void TQuery::SetDataSource(TDataSource* master) {
  if (!master_) master_ = std::make_unique<MasterLink>(*this);
  if (master && master->DataSet() == this) Error("Ligação de dados circular");
  master_->SetDataSource(master);
}

// Keeps the pairing one to one from both sides: the old update object lets go of this query, and a
// query that held the new one loses it.
void TQuery::SetUpdateObject(TUpdateSQL* updateObject) {
  if (updateObject_ == updateObject) return;
  if (updateObject_ && updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
  updateObject_ = updateObject;
  if (updateObject_) {
    if (updateObject_->dataSet_ && updateObject_->dataSet_ != this)
      updateObject_->dataSet_->updateObject_ = nullptr;
    updateObject_->dataSet_ = this;
  }
}

// With cached updates a posted row waits in the cache; with only an update object it is written at
// once, which is what WritesOnPost tells.
bool TQuery::CanModify() const { return CachedUpdates() || updateObject_ != nullptr; }
bool TQuery::WritesOnPost() const { return !CachedUpdates() && updateObject_ != nullptr; }

// Checks only that the text is not blank; the database is not contacted here.
void TQuery::Prepare() {
  if (parsed_->text.find_first_not_of(" \t\r\n") == std::string::npos) Error("Nenhum comando SQL informado");
  prepared_ = true;
}

// Filled parameters stay unbound, so the next open takes them again from the row the master is on
// by then. A parameter without a same-named master field keeps its earlier value.
void TQuery::ParamsFromMaster() {
  TDataSource* src = DataSource();
  TDataSet* master = src ? src->DataSet() : nullptr;
  if (!master || !master->Active()) return;
  for (int i = 0; i < params_.Count(); ++i) {
    TParam& p = params_[i];
    if (p.Bound()) continue;
    if (TField* f = master->FindField(p.Name())) p.AssignField(*f);
  }
}

oracle::Binds TQuery::MakeBinds() const {
  oracle::Binds binds;
  FillBinds(binds);
  return binds;
}

// Bind i belongs to parameter i; WouldReadSame compares them by that position.
void TQuery::FillBinds(oracle::Binds& binds) const {
  binds.resize(static_cast<size_t>(params_.Count()));
  for (int i = 0; i < params_.Count(); ++i) {
    const TParam& p = params_[i];
    oracle::Bind& b = binds[static_cast<size_t>(i)];
    b.name.assign(p.Name());
    b.value = p.BindValue();
    b.direction = DirectionOf(p.ParamType());
  }
}

void TQuery::ReadOutParams(const oracle::Binds& binds) {
  for (const oracle::Bind& b : binds) {
    if (b.direction == oracle::BindDirection::In) continue;
    if (TParam* p = params_.FindParam(b.name)) {
      // Bound is put back so that a value returned by the database does not count as one set by
      // code, which would cut the parameter off from the master.
      bool bound = p->Bound();
      p->SetValue(b.value);
      p->SetBound(bound);
    }
  }
}

void TQuery::InternalOpen() {
  Prepare();
  TDatabase& db = ResolveDatabase();
  oracle::Session& session = db.Session();
  ParamsFromMaster();
  // Zero means an unknown version. It is set before anything is executed and replaced only at the
  // end, so an open that fails midway cannot pass WouldReadSame.
  openVersion_ = 0;
  // Kept as what the open sent: an In bind comes back as it went, and any other never reads the same.
  oracle::Binds& binds = openBinds_;
  FillBinds(binds);
  std::unique_ptr<oracle::Cursor> cursor = session.Execute(parsed_->text, binds);
  if (!cursor) Error("Erro ao abrir o cursor do comando");
  // Read with the rows, so it is theirs; a cursor that cannot tell leaves the rows to be read again.
  const uint64_t version = cursor->DataVersion();
  ReadOutParams(binds);
  // When every row is read now, a column that only its values can type gets its type once they
  // are all in; nothing is read ahead to find it out first. Rows read later cannot change a type
  // any more: the rows that decide it are read ahead.
  const std::vector<oracle::ColumnInfo>& cols = fetchOnDemand_ ? cursor->Columns() : cursor->ColumnsSoFar();
  std::vector<TColumnSpec>& specs = columns_;  // kept with their room: the same query opens again and again
  specs.resize(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) {
    specs[i].name = cols[i].name;
    specs[i].type = FieldTypeOf(cols[i].type);
    specs[i].size = cols[i].size;
  }
  BeginLoad(specs);
  const size_t n = cols.size();
  // The cursor outlives this call, so the query registers as a pending reader. FetchRow then adds
  // the rows, and EndReading takes the query off the list.
  if (fetchOnDemand_) {
    reading_ = std::move(cursor);
    pending_reads::Add(&session, this);
    SetMoreRows(true);
    db.RegisterDataSet(this);
    openedOn_ = &db;
    openSession_ = &session;
    openVersion_ = version;
    return;
  }
  while (cursor->Next()) AddRowFrom(*cursor);
  // Asked again after the last row, because the types given to BeginLoad could still be
  // provisional. Only columns whose mapped type differs are settled anew.
  const std::vector<oracle::ColumnInfo>& typed = cursor->Columns();
  for (size_t i = 0; i < n; ++i)
    if (FieldTypeOf(typed[i].type) != specs[i].type) SettleColumnType(i, FieldTypeOf(typed[i].type));
  db.RegisterDataSet(this);
  openedOn_ = &db;
  openSession_ = &session;
  openVersion_ = version;
}

bool TQuery::WouldReadSame() const {
  if (!Active() || State() != dsBrowse || UpdatesPending() || DataSource() || !openedOn_ || openVersion_ == 0) return false;
  if (static_cast<size_t>(params_.Count()) != openBinds_.size()) return false;
  for (size_t i = 0; i < openBinds_.size(); ++i) {
    const TParam& p = params_[static_cast<int>(i)];
    if (p.Name() != openBinds_[i].name || p.BindValue() != openBinds_[i].value ||
        DirectionOf(p.ParamType()) != oracle::BindDirection::In)
      return false;
  }
  // openSession_ is only compared here, not used for calls. A database that now has another
  // session fails the test even if the version numbers agree.
  oracle::Session* session = openedOn_->Handle();
  return session && session == openSession_ && session->DataVersion() == openVersion_;
}

// Adds one row, or returns false at the end. An error also ends the reading before it is passed
// on, so a later call returns false instead of touching the failed cursor.
bool TQuery::FetchRow() {
  if (!reading_) return false;
  try {
    if (!reading_->Next()) {
      EndReading();
      return false;
    }
    AddRowFrom(*reading_);
  } catch (...) {
    EndReading();
    throw;
  }
  return true;
}

// May be called again after the reading has ended. Remove takes the pending_reads lock, which is
// why Finish must not hold that lock while it fetches.
void TQuery::EndReading() {
  if (!reading_) return;
  reading_.reset();
  pending_reads::Remove(this);
}

// Drops an unfinished cursor without reading the rest of its rows.
void TQuery::InternalClose() {
  EndReading();
  if (openedOn_) openedOn_->UnregisterDataSet(this);
  openedOn_ = nullptr;
}

// Leaves the loaded rows and the open state alone. The affected count is taken right after the
// statement, before the session can run another.
void TQuery::ExecSQL() {
  Prepare();
  TDatabase& db = ResolveDatabase();
  oracle::Session& session = db.Session();
  ParamsFromMaster();
  oracle::Binds binds = MakeBinds();
  session.Execute(parsed_->text, binds);
  rowsAffected_ = session.RowsAffected();
  ReadOutParams(binds);
}

// Cached updates alone make the query editable, but writing the changes needs an update object, so
// without one the error comes here.
void TQuery::WriteRow(TUpdateKind kind, const TRowValues& row) {
  if (!updateObject_) Error("Nenhum objeto de atualização para gravar as alterações em cache");
  updateObject_->Apply(kind, row);
}

// Closes and re-opens, which makes InternalOpen take the parameters from the new master row.
// Controls stay disabled in between, and are enabled on both exits to keep the calls balanced.
void TQuery::MasterChanged() {
  DisableControls();
  try {
    Close();
    Open();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

}  // namespace db
