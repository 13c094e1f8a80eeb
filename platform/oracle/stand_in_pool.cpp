// Pooled sessions: a caller that opens a connection for every operation would otherwise pay the
// file's schema, the session's set-up and every statement's preparation each time. A session is
// only ever taken up again by the credentials it was opened with, and as a new session would be.
#include <iterator>

#include "platform/core/strings.h"
#include "platform/oracle/engine.h"

namespace oracle {

namespace {
constexpr size_t kPooledSessions = 8;  // per database; the oldest is closed past this
}

std::string StandInDatabase::PoolKey(const std::string& upperUser, const std::string& password) const {
  return Sha256Hex(pool_->salt + upperUser + '\0' + password);
}

std::unique_ptr<StandInSession> StandInDatabase::ConnectPooled(const std::string& user, const std::string& password) {
  const std::string key = PoolKey(core::UpperCase(core::Trim(user)), password);
  std::shared_ptr<StandInSession::Impl> impl;
  {
    std::lock_guard<std::mutex> lock(pool_->lock);
    auto& idle = pool_->idle;
    for (auto it = idle.rbegin(); it != idle.rend(); ++it)
      if ((*it)->poolKey == key) {
        impl = std::move(*it);
        idle.erase(std::next(it).base());
        break;
      }
  }
  if (impl) {
    impl->database = shared_from_this();
    try {
      impl->CreateTemporaryTables();  // those created since it was opened
      std::unique_ptr<StandInSession> session(new StandInSession(impl));
      impl->owner = session.get();
      return session;
    } catch (const std::exception&) {
      // closed with impl; a new session answers instead
    }
  }
  auto session = Connect(user, password);
  session->impl().poolKey = key;
  return session;
}

bool StandInDatabase::Repool(StandInSession& closing) {
  std::shared_ptr<StandInSession::Impl>& impl = closing.impl_;
  // A cursor still open holds the session; it is closed as any other.
  if (impl->poolKey.empty() || impl.use_count() != 1 || !impl->ResetForPool()) return false;
  impl->owner = nullptr;
  impl->database.reset();  // an idle session does not keep its database open
  std::shared_ptr<StandInSession::Impl> dropped;
  {
    std::lock_guard<std::mutex> lock(pool_->lock);
    pool_->idle.push_back(std::move(impl));
    if (pool_->idle.size() > kPooledSessions) {
      dropped = std::move(pool_->idle.front());
      pool_->idle.erase(pool_->idle.begin());
    }
  }
  return true;
}

size_t StandInDatabase::PooledSessions() const {
  std::lock_guard<std::mutex> lock(pool_->lock);
  return pool_->idle.size();
}

void StandInDatabase::EmptyPool() {
  std::vector<std::shared_ptr<StandInSession::Impl>> closing;
  std::lock_guard<std::mutex> lock(pool_->lock);
  closing.swap(pool_->idle);
}

void StandInSession::Impl::CreateTemporaryTables() {
  std::vector<std::pair<std::string, std::string>> missing;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT NAME, DDL FROM \"ORA$TEMP_TABLES\" WHERE NAME NOT IN "
                     "(SELECT name FROM temp.sqlite_master WHERE type = 'table')",
                     -1, &s, nullptr);
  while (s && sqlite3_step(s) == SQLITE_ROW)
    missing.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 1))});
  sqlite3_finalize(s);
  for (auto& [name, ddl] : missing) {
    ExecRaw(ddl);
    CreateConversionTriggers(name, true);
  }
}

bool StandInSession::Impl::ResetForPool() {
  try {
    if (sqlite3_get_autocommit(db) == 0) ExecRaw("ROLLBACK");
    clientTransaction = false;
    std::vector<std::string> temps;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM temp.sqlite_master WHERE type = 'table'", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW) temps.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const auto& name : temps) ExecRaw("DELETE FROM temp.\"" + name + "\"");
  } catch (const std::exception&) {
    return false;
  }
  SessionState fresh;
  fresh.user = state.user;
  fresh.userId = state.userId;
  state = std::move(fresh);
  currval.clear();
  planRewrites = true;
  pending = nullptr;
  busyHolder.clear();
  rowsAffected = 0;
  NoteWriteState();
  return true;
}

}  // namespace oracle
