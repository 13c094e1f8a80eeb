#include "platform/db/pending_reads.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/db/dataset.h"

namespace db::pending_reads {

namespace {
struct Reader {
  oracle::Session* session;
  TDataSet* dataSet;
};
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::vector<Reader>& Readers() {
  static std::vector<Reader> r;
  return r;
}
}  // namespace

void Add(oracle::Session* session, TDataSet* dataSet) {
  std::lock_guard<std::mutex> lock(Lock());
  Readers().push_back({session, dataSet});
}

void Remove(TDataSet* dataSet) {
  std::lock_guard<std::mutex> lock(Lock());
  auto& r = Readers();
  r.erase(std::remove_if(r.begin(), r.end(), [&](const Reader& x) { return x.dataSet == dataSet; }), r.end());
}

void Finish(oracle::Session* session) {
  for (;;) {
    TDataSet* next = nullptr;
    {
      std::lock_guard<std::mutex> lock(Lock());
      if (Readers().empty()) return;  // the common case: nothing is reading
      for (const Reader& x : Readers())
        if (x.session == session) {
          next = x.dataSet;
          break;
        }
    }
    if (!next) return;
    // A failed read ends that dataset's reading (it leaves the list) and fails the caller's
    // statement too, as the failure would have failed the reader's open.
    next->FetchAll();
    Remove(next);
  }
}

}  // namespace db::pending_reads
