/*
 * Keeps a process-wide list of databases, finds them by name and manages the connection of each.
 * session_ is the session in use, while own_ is set only when Open made it, so a session adopted
 * through SetHandle is never destroyed here. Session() connects on demand and is the way to reach
 * the server. Data sets are closed before their session goes away, and inserted_ collects rows for
 * the current transaction only.
 */
#include "platform/db/database.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/dataset.h"
#include "platform/db/pending_reads.h"

namespace db {
namespace {
oracle::Driver* gDefaultDriver = nullptr;
}

TSession& DefaultSession() {
  // Built on first use, within the first TDatabase constructor at the latest, so it outlives
  // static databases whose destructors still edit its list.
  static TSession session;
  return session;
}

TDatabase* TSession::FindDatabase(std::string_view databaseName) const {
  // An empty name matches nothing, so several databases may stay unnamed without clashing in
  // SetDatabaseName.
  if (databaseName.empty()) return nullptr;
  for (TDatabase* d : databases_)
    if (core::SameText(d->DatabaseName(), databaseName)) return d;
  return nullptr;
}

TDatabase& TSession::DatabaseByName(std::string_view databaseName) const {
  if (TDatabase* d = FindDatabase(databaseName)) return *d;
  throw core::EDatabaseError("Banco de dados '" + std::string(databaseName) + "' não encontrado");
}

TDatabase::TDatabase(std::string name) : name_(std::move(name)) {
  // The list holds plain pointers and owns nothing; the destructor must take this one out again.
  DefaultSession().databases_.push_back(this);
}

TDatabase::~TDatabase() {
  // Unlike Close, destruction does not fire the disconnect events.
  CloseDataSets();
  own_.reset();
  session_ = nullptr;
  auto& list = DefaultSession().databases_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TDatabase::SetDatabaseName(std::string name) {
  // The test against this lets a database change only the letter case of its own name.
  if (TDatabase* other = DefaultSession().FindDatabase(name); other && other != this)
    throw core::EDatabaseError("Nome de banco de dados duplicado: '" + name + "'");
  databaseName_ = std::move(name);
}

void TDatabase::SetDefaultDriver(oracle::Driver* driver) { gDefaultDriver = driver; }
oracle::Driver* TDatabase::DefaultDriver() { return gDefaultDriver; }
oracle::Driver* TDatabase::Driver() const { return driver_ ? driver_ : gDefaultDriver; }

std::map<std::string, std::string> TDatabase::ParamMap() const {
  std::map<std::string, std::string> out;
  for (int i = 0; i < params_.Count(); ++i) {
    const std::string& line = params_[i];
    // Splits at the first '=', so "a=b=c" gives key "a" with value "b=c". Lines without '=' are
    // skipped, and a repeated key keeps its last value.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

void TDatabase::Open() {
  if (Connected()) return;
  oracle::Driver* driver = Driver();
  if (!driver) throw core::EDatabaseError(name_ + ": nenhum driver de banco de dados para a conexão");
  // Runs before ParamMap() is read, so the handler can still change the parameters.
  if (BeforeConnect) BeforeConnect(*this);
  own_ = driver->Connect(ParamMap());
  // Set before AfterConnect, so that the handler can use Session() without opening a second
  // connection.
  session_ = own_.get();
  // An unprepared connection (no role, no company) must not run the next statement.
  try {
    if (AfterConnect) AfterConnect(*this);
  } catch (...) {
    own_.reset();
    session_ = nullptr;
    throw;
  }
}

void TDatabase::Close() {
  if (!Connected()) return;
  if (BeforeDisconnect) BeforeDisconnect(*this);
  CloseDataSets();
  own_.reset();
  session_ = nullptr;
  inserted_.clear();
  if (AfterDisconnect) AfterDisconnect(*this);
}

void TDatabase::SetHandle(oracle::Session* session) {
  // Setting the same session again leaves the data sets open. A different one first closes the
  // current connection, and null just disconnects.
  if (session == session_) return;
  Close();
  session_ = session;  // adopted: someone else owns and prepared it
}

oracle::Session& TDatabase::Session() {
  if (!session_) Open();
  // Callers get the session only after pending_reads::Finish has run on it; Commit and Rollback do
  // the same themselves.
  pending_reads::Finish(session_);
  return *session_;
}

void TDatabase::CloseDataSets() {
  // Loops over a copy, so that an UnregisterDataSet call made during Close cannot invalidate the
  // iteration.
  std::vector<TDataSet*> sets = dataSets_;
  for (TDataSet* ds : sets) ds->Close();
  dataSets_.clear();
}

bool TDatabase::InTransaction() const { return session_ && session_->InTransaction(); }
void TDatabase::StartTransaction() {
  inserted_.clear();
  Session().StartTransaction();
}
void TDatabase::Commit() {
  inserted_.clear();
  // With no session there is nothing to commit, and going through Session() would open a
  // connection just for that.
  if (!session_) return;
  pending_reads::Finish(session_);
  session_->Commit();
}
void TDatabase::Rollback() {
  inserted_.clear();
  if (!session_) return;
  pending_reads::Finish(session_);
  session_->Rollback();
}

const std::vector<TDatabase::TInsertedRow>& TDatabase::InsertedRows() const {
  // Outside a transaction callers see an empty list, even if inserted_ still has rows.
  static const std::vector<TInsertedRow> none;
  return InTransaction() ? inserted_ : none;
}

void TDatabase::NoteInserted(TInsertedRow row) {
  if (InTransaction()) inserted_.push_back(std::move(row));
}

void TDatabase::RegisterDataSet(TDataSet* dataSet) {
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

void TDatabase::UnregisterDataSet(TDataSet* dataSet) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

}  // namespace db
