/*
 * Lets tests run against sessions, cursors and a driver that hold everything in memory. A test
 * fills `results` by statement text; Execute looks the text up and wraps a copy of the rows in a
 * cursor, which the caller steps with Next. Statements and transaction marks go into one log, so
 * their order relative to each other can be checked.
 */
#pragma once
// A session that answers from canned results and records what it was asked: enough to test the
// dataset layer without any engine.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/oracle/session.h"

namespace dbtest {

struct FakeResult {
  std::vector<oracle::ColumnInfo> columns;
  std::vector<std::vector<core::Variant>> rows;
};

class FakeCursor : public oracle::Cursor {
 public:
  explicit FakeCursor(FakeResult r) : r_(std::move(r)) {}
  const std::vector<oracle::ColumnInfo>& Columns() const override { return r_.columns; }
  // Steps before it compares, so Value may be called only after Next gave true: with two rows the
  // answers are true, true, false.
  bool Next() override { return ++row_ < static_cast<long>(r_.rows.size()); }
  core::Variant Value(size_t column) const override { return r_.rows[row_][column]; }

 private:
  FakeResult r_;
  long row_ = -1;
};

struct Executed {
  std::string sql;
  oracle::Binds binds;
  core::Variant Bind(const std::string& name) const {
    // The first bind of exactly this name wins; the marker text below tells a missing bind from
    // one bound to null.
    for (auto& b : binds) if (b.name == name) return b.value;
    return core::Variant("<unbound>");
  }
};

class FakeSession : public oracle::Session {
 public:
  std::map<std::string, FakeResult> results;  // statement text -> rows
  std::vector<Executed> log;
  int64_t rowsAffected = 1;
  bool inTransaction = false;
  std::string user = "TESTE";
  std::function<void(const std::string&, oracle::Binds&)> onExecute;  // may throw or set Out binds

  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    // Logged before the hook runs: a statement whose hook throws is still recorded, and the Out
    // values a hook sets are not in the logged copy.
    log.push_back({sql, binds});
    if (onExecute) onExecute(sql, binds);
    // The text must equal a key exactly, spacing and case included; otherwise the caller gets a
    // null cursor.
    auto it = results.find(sql);
    return it == results.end() ? nullptr : std::make_unique<FakeCursor>(it->second);
  }
  int64_t RowsAffected() const override { return rowsAffected; }
  bool InTransaction() const override { return inTransaction; }
  void StartTransaction() override { inTransaction = true; log.push_back({"<start>", {}}); }
  void Commit() override { inTransaction = false; log.push_back({"<commit>", {}}); }
  void Rollback() override { inTransaction = false; log.push_back({"<rollback>", {}}); }
  std::string UserName() const override { return user; }

  std::vector<std::string> Statements() const {
    std::vector<std::string> out;
    for (auto& e : log) out.push_back(e.sql);
    return out;
  }
};

// Hands out FakeSessions; refuses a wrong password as the server would.
class FakeDriver : public oracle::Driver {
 public:
  std::map<std::string, std::string> passwords;  // user -> password
  std::vector<std::map<std::string, std::string>> connects;
  // Not owned: the caller of Connect holds the session, so this is valid only while that session
  // lives.
  FakeSession* last = nullptr;
  std::function<void(FakeSession&)> prepare;  // canned results for every new session

  std::unique_ptr<oracle::Session> Connect(const std::map<std::string, std::string>& params) override {
    // Recorded before the password check, so refused attempts are listed too.
    connects.push_back(params);
    auto user = params.count("USER NAME") ? params.at("USER NAME") : "";
    auto pass = params.count("PASSWORD") ? params.at("PASSWORD") : "";
    if (!passwords.count(user) || passwords.at(user) != pass)
      throw core::EDatabaseError("ORA-01017: invalid username/password; logon denied", 1017);
    auto s = std::make_unique<FakeSession>();
    s->user = user;
    if (prepare) prepare(*s);
    last = s.get();
    return s;
  }
};

inline oracle::ColumnInfo Col(std::string name, oracle::ColumnType type = oracle::ColumnType::String,
                              int size = 0) {
  return {std::move(name), type, size};
}

}  // namespace dbtest
