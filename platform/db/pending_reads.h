#pragma once
// Internal to platform/db: the datasets that still have rows to read from a session. A session
// runs one thing at a time as far as its readers can tell: before anything else runs on it (a
// statement, a commit, a rollback) their rows are read to the end, so that they hold what a
// full read at their open would have held, and nothing read later sees another moment.
namespace oracle {
class Session;
}

namespace db {
class TDataSet;

namespace pending_reads {
void Add(oracle::Session* session, TDataSet* dataSet);
void Remove(TDataSet* dataSet);
// Reads the rest of every dataset still reading from the session.
void Finish(oracle::Session* session);
}  // namespace pending_reads

}  // namespace db
