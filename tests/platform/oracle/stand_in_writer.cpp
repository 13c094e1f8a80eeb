// Another process on a stand-in file: stand_in_writer FILE BUSY_TIMEOUT_MS STATEMENT runs the
// statement and prints "ok" or the error's message.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/oracle/stand_in.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  try {
    auto db = oracle::StandInDatabase::Open(argv[1], nullptr);
    db->SetBusyTimeout(std::atoi(argv[2]));
    auto s = db->ConnectTrusted("WRITER");
    s->Exec(argv[3]);
    std::printf("ok\n");
    return 0;
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
}
