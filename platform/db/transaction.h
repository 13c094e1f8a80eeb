#pragma once
// The transaction protocols of a save or a delete on a database.
//
// RunInTransaction's nesting rule: a transaction that is already open is joined, not nested. The
// work runs in it, and the commit at the end commits everything open on the database, the earlier
// work of whoever opened it included (a save nested in another save commits the outer one's work
// early; the outer commit then finds nothing open and does nothing). On a failure whatever is open
// is rolled back, again the outer work included, `undo` puts the caller's data back in shape, and
// the failure goes on.
#include <functional>

namespace db {

class TDatabase;

void RunInTransaction(TDatabase& database, const std::function<void()>& work,
                      const std::function<void()>& undo = {});

// A transaction for a scope, on a TDatabase or a session, that answers only for what it began: it
// begins one when none is open, Commit() commits only that one, and the end of the scope without
// Commit() (an exception, an early return) rolls only that one back. An open transaction is joined
// and left to whoever opened it, to commit or to roll back. The rollback's own failure is swallowed:
// the error that left the scope is the one to report. (Commit and Rollback of a database or a
// session are no error when a server block has ended the transaction already.)
template <class Connection> class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection), own_(!connection.InTransaction()) {
    if (own_) connection_.StartTransaction();
  }
  ~Transaction() {
    if (!own_ || committed_) return;
    try {
      connection_.Rollback();
    } catch (...) {
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit() {
    if (own_) connection_.Commit();
    committed_ = true;
  }

 private:
  Connection& connection_;
  bool own_;
  bool committed_ = false;
};

}  // namespace db
