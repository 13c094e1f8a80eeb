/*
 * Resolves the database a screen works on and hands transactional work to db::RunInTransaction.
 */
#include "framework/protocolos.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "spine/shared_query.h"

namespace framework {

db::TDatabase& BaseCompartilhada() { return db::DefaultSession().DatabaseByName(spine::kDatabaseName); }

db::TDatabase& BaseDe(db::TQuery& query) {
  // A database component set on the query wins; the name is looked up only without one.
  if (db::TDatabase* d = query.Database()) return *d;
  return db::DefaultSession().DatabaseByName(query.DatabaseName());  // raises for an unknown name
}

void EmTransacao(db::TDatabase& database, const std::function<void()>& work, const std::function<void()>& undo) {
  db::RunInTransaction(database, work, undo);
}

}  // namespace framework
