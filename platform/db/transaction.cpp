#include "platform/db/transaction.h"

#include "platform/db/database.h"

namespace db {

void RunInTransaction(TDatabase& database, const std::function<void()>& work, const std::function<void()>& undo) {
  if (!database.InTransaction()) database.StartTransaction();
  try {
    work();
    if (database.InTransaction()) database.Commit();
  } catch (...) {
    // The work's own failure is the one to report, not a rollback's on a lost connection.
    try {
      if (database.InTransaction()) database.Rollback();
    } catch (...) {
    }
    if (undo) undo();
    throw;
  }
}

}  // namespace db
