#pragma once
// The one transaction protocol of a save or a delete on a database.
//
// Nesting rule: a transaction that is already open is joined, not nested. The work runs in it,
// and the commit at the end commits everything open on the database, the earlier work of whoever
// opened it included (a save nested in another save commits the outer one's work early; the outer
// commit then finds nothing open and does nothing). On a failure whatever is open is rolled back,
// again the outer work included, `undo` puts the caller's data back in shape, and the failure goes on.
#include <functional>

namespace db {

class TDatabase;

void RunInTransaction(TDatabase& database, const std::function<void()>& work,
                      const std::function<void()>& undo = {});

}  // namespace db
