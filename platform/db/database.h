#pragma once
// The database component: a named connection that queries reach by its DatabaseName. It either
// adopts a session handed over by the host (no connect, no AfterConnect) or connects by itself
// through a driver with its NAME=VALUE parameters and then runs AfterConnect.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/stringlist.h"
#include "platform/db/types.h"
#include "platform/oracle/session.h"

namespace db {

class TDatabase {
 public:
  explicit TDatabase(std::string name = {});
  ~TDatabase();  // closes its datasets and its own connection
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The name queries use, any letter case. Unique among the live databases.
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string name);
  const std::string& AliasName() const { return aliasName_; }
  void SetAliasName(std::string alias) { aliasName_ = std::move(alias); }
  const std::string& DriverName() const { return driverName_; }
  void SetDriverName(std::string driver) { driverName_ = std::move(driver); }
  bool LoginPrompt = false;
  bool HandleShared = false;
  bool KeepConnection = true;

  // Connection parameters, NAME=VALUE lines ("SERVER NAME", "USER NAME", "PASSWORD", ...),
  // read when the database connects by itself.
  TStringList& Params() { return params_; }
  const TStringList& Params() const { return params_; }

  // Where own connections come from: this database's driver, else the process default.
  void SetDriver(oracle::Driver* driver) { driver_ = driver; }
  oracle::Driver* Driver() const;
  static void SetDefaultDriver(oracle::Driver* driver);
  static oracle::Driver* DefaultDriver();

  bool Connected() const { return session_ != nullptr; }
  void SetConnected(bool connected) { connected ? Open() : Close(); }
  // Connects through the driver with Params, then runs AfterConnect. A failing AfterConnect
  // disconnects and raises.
  void Open();
  // Closes the datasets and the connection (an adopted session is only let go).
  void Close();

  // The session in use, nullptr when not connected.
  oracle::Session* Handle() const { return session_; }
  // Adopts a session that someone else owns (no connect, no AfterConnect); nullptr detaches.
  void SetHandle(oracle::Session* session);
  // The session for a statement, connecting first when there is none.
  oracle::Session& Session();

  int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
  TDataSet* DataSets(int index) const { return dataSets_.at(index); }
  void CloseDataSets();

  bool InTransaction() const;
  void StartTransaction();
  void Commit();    // no error when none is open (a server block may have committed already)
  void Rollback();  // likewise

  // A row this database's update objects inserted in the open transaction, with the values its
  // columns were given: no other session can have changed it since, as it is not committed.
  struct TInsertedRow {
    std::string table;                           // as TableName gives it
    std::map<std::string, core::Variant> values;  // by ColumnName
  };
  // The open transaction's; empty once it ends, or when none is open.
  const std::vector<TInsertedRow>& InsertedRows() const;
  void NoteInserted(TInsertedRow row);

  TDatabaseNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  // For the datasets that run on it.
  void RegisterDataSet(TDataSet* dataSet);
  void UnregisterDataSet(TDataSet* dataSet);

 private:
  std::map<std::string, std::string> ParamMap() const;

  std::string name_, databaseName_, aliasName_, driverName_;
  TStringList params_;
  oracle::Driver* driver_ = nullptr;
  std::unique_ptr<oracle::Session> own_;
  oracle::Session* session_ = nullptr;
  std::vector<TDataSet*> dataSets_;
  std::vector<TInsertedRow> inserted_;
};

// The process's databases by name, as queries find them.
class TSession {
 public:
  TDatabase* FindDatabase(std::string_view databaseName) const;  // any letter case
  TDatabase& DatabaseByName(std::string_view databaseName) const;  // raises when unknown
  int DatabaseCount() const { return static_cast<int>(databases_.size()); }
  TDatabase* Databases(int index) const { return databases_.at(index); }

 private:
  friend class TDatabase;
  std::vector<TDatabase*> databases_;
};

TSession& DefaultSession();

}  // namespace db
