// The file under several sessions and processes: one writer at a time, a wait only for another
// process, files that are no stand-in database, and a file that may only be read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;

long Millis(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

std::string ReadAll(FILE* in) {
  std::string out;
  char buf[512];
  while (in && fgets(buf, sizeof buf, in)) out += buf;
  return out;
}

// The writer of another process, started at once and read when it ends.
class OtherProcess {
 public:
  OtherProcess(const std::string& file, int busyTimeoutMs, const std::string& sql) {
    std::string cmd = std::string(STAND_IN_WRITER) + " '" + file + "' " + std::to_string(busyTimeoutMs) + " \"" + sql + "\"";
    pipe_ = popen(cmd.c_str(), "r");
  }
  ~OtherProcess() {
    if (pipe_) pclose(pipe_);
  }
  std::string Output() {
    std::string out = ReadAll(pipe_);
    if (pipe_) pclose(pipe_);
    pipe_ = nullptr;
    return out;
  }

 private:
  FILE* pipe_ = nullptr;
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class Sessions : public StandInTest {
 protected:
  std::string Price() { return Rows("SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 3"); }
};

TEST_F(Sessions, ASessionOfThisProcessNeverWaitsForAnotherOneOfIt) {
  db->SetBusyTimeout(60000);  // a wait would show as a minute
  auto other = db->Connect(kUser, kPassword);
  auto again = oracle::StandInDatabase::Open(db->Path(), nullptr)->ConnectTrusted("VENDAS");  // another driver
  s->StartTransaction();
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO = 3");
  for (oracle::StandInSession* writer : {other.get(), again.get()}) {
    SCOPED_TRACE(writer->UserName());
    auto start = Clock::now();
    for (auto write : {+[](oracle::StandInSession& w) { w.Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 2 WHERE CODIGO = 3"); },
                       +[](oracle::StandInSession& w) { w.StartTransaction(); }}) {
      try {
        write(*writer);
        ADD_FAILURE() << "wrote";
      } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.NativeCode(), 54);
        EXPECT_THAT(e.Message(), AllOf(StartsWith("ORA-00054: resource busy: session "), HasSubstr(writer->UserName()),
                                       HasSubstr("while session "), HasSubstr("(SCOTT) of this process"),
                                       HasSubstr(db->Path())));
      }
    }
    EXPECT_LT(Millis(start), 10000);
    EXPECT_FALSE(writer->InTransaction());
    // Reading is no write: it sees what was committed.
    EXPECT_EQ(writer->QueryValue("SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 3").AsFloat(), 24.5);
  }
  s->Commit();
  other->Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 2 WHERE CODIGO = 3");
  EXPECT_EQ(Price(), "PRECO\n2");
}

TEST_F(Sessions, AWriterOfAnotherProcessWaitsForTheTimeoutThenGetsOra00054) {
  s->StartTransaction();
  auto start = Clock::now();
  std::string out = OtherProcess(db->Path(), 700, "UPDATE VELKA_VEN.PRODUTO SET PRECO = 2 WHERE CODIGO = 3").Output();
  EXPECT_GE(Millis(start), 700);
  EXPECT_THAT(out, AllOf(StartsWith("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"),
                         HasSubstr(db->Path())));
  s->Rollback();
  EXPECT_EQ(OtherProcess(db->Path(), 700, "UPDATE VELKA_VEN.PRODUTO SET PRECO = 2 WHERE CODIGO = 3").Output(), "ok\n");
}

// A client transaction holds the lock from its start: what it read stays true until it commits, and
// the other process writes after it.
TEST_F(Sessions, AClientTransactionIsNotOvertakenByAnotherProcess) {
  s->StartTransaction();
  EXPECT_EQ(Price(), "PRECO\n24.5");
  OtherProcess writer(db->Path(), 20000, "UPDATE VELKA_VEN.PRODUTO SET PRECO = PRECO * 2 WHERE CODIGO = 3");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NO_THROW(Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = PRECO + 1 WHERE CODIGO = 3"));
  s->Commit();
  EXPECT_EQ(writer.Output(), "ok\n");
  EXPECT_EQ(Price(), "PRECO\n51");
}

TEST_F(Sessions, OpeningAFileWritesNothing) {
  // Another session of the process holds the write lock: opening needs none.
  s->StartTransaction();
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO = 3");
  auto start = Clock::now();
  auto reopened = oracle::StandInDatabase::Open(db->Path(), nullptr);
  EXPECT_EQ(Rows(*reopened->Connect(kUser, kPassword), "SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 3"),
            "PRECO\n24.5");
  EXPECT_LT(Millis(start), 5000);
  s->Rollback();
}

// Sessions share what they translated: a text refused in one is refused in every other, and a
// table with a new date column makes a text read before it translate anew.
TEST_F(Sessions, SessionsShareTranslationsAsTheCatalogStands) {
  auto other = db->Connect(kUser, kPassword);
  for (oracle::StandInSession* session : {s.get(), other.get()})
    EXPECT_THROW(Rows(*session, "DELETE FROM DUAL"), core::EDatabaseError);
  const std::string latest = "SELECT MAX(VENCIMENTO_AGENDA) ULTIMO FROM VELKA_VEN.AGENDA";
  EXPECT_THROW(Rows(*other, latest), core::EDatabaseError);  // no such table yet
  Exec("CREATE TABLE VELKA_VEN.AGENDA (VENCIMENTO_AGENDA DATE)");
  Exec("INSERT INTO VELKA_VEN.AGENDA (VENCIMENTO_AGENDA) VALUES (TO_DATE('05/04/2026', 'DD/MM/YYYY'))");
  EXPECT_EQ(Rows(*db->Connect(kUser, kPassword), latest), "ULTIMO\n2026-04-05 00:00:00");
}

// A cursor's data version is the one of the rows it reads: what another session commits after
// the statement ran, or this one writes, moves the session's past it. A cursor without a row to
// stand on, or moved on already, cannot tell.
TEST_F(Sessions, ACursorTellsTheDataVersionOfItsOwnRows) {
  const std::string sql = "SELECT NOME FROM VELKA_VEN.PRODUTO WHERE PRECO > :P ORDER BY 1";
  auto other = db->Connect(kUser, kPassword);
  auto cursorFor = [&](double preco) {
    oracle::Binds b{{"P", preco}};
    return s->Execute(sql, b);
  };
  struct Caso {
    const char* what;
    std::function<void()> after;  // between the statement and the reading of its version
    bool same;
  } casos[] = {
      {"nothing", [] {}, true},
      {"another session read", [&] { Rows(*other, "SELECT COUNT(*) FROM VELKA_VEN.PRODUTO"); }, true},
      {"another session committed", [&] { other->Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = PRECO + 1 WHERE CODIGO = 1"); }, false},
      {"this session wrote", [&] { Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = PRECO + 1 WHERE CODIGO = 3"); }, false},
  };
  for (const Caso& c : casos) {
    const uint64_t before = s->DataVersion();
    auto cursor = cursorFor(0);
    c.after();
    const uint64_t version = cursor->DataVersion();
    EXPECT_EQ(version, before) << c.what;
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->Value(0).AsString(), "Costela") << c.what;
    EXPECT_EQ(cursor->DataVersion(), 0u) << c.what << ": moved on";
    cursor.reset();
    EXPECT_EQ(version == s->DataVersion(), c.same) << c.what;
  }
  EXPECT_EQ(cursorFor(1000)->DataVersion(), 0u) << "no row";
}

// A copy is a database of its own with what the source had committed: its rows, date columns,
// sequences, accounts, temporary tables and clock; the two never see each other's changes, and
// the copy's file goes with it, though not with a forked child's exit.
TEST_F(Sessions, ACopyHoldsWhatTheSourceCommittedAndLivesApart) {
  s->StartTransaction();
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO = 3");  // not committed: not copied
  auto copy = oracle::StandInDatabase::OpenCopy(*db);
  s->Rollback();
  std::string path = copy->Path();
  ASSERT_NE(path, db->Path());
  auto c = copy->Connect(kUser, kPassword);
  EXPECT_EQ(Rows(*c, "SELECT CODIGO, PRECO, CADASTRO, SYSDATE AGORA FROM VELKA_VEN.PRODUTO ORDER BY CODIGO"),
            "CODIGO|PRECO|CADASTRO|AGORA\n1|59.9|2026-01-15 08:00:00|2026-03-10 14:30:00\n"
            "2|<null>|2026-02-01 00:00:00|2026-03-10 14:30:00\n3|24.5|<null>|2026-03-10 14:30:00");
  EXPECT_EQ(Rows(*c, "SELECT VELKA.SQ_TESTE.NEXTVAL N FROM DUAL"), Rows("SELECT VELKA.SQ_TESTE.NEXTVAL N FROM DUAL"));
  Rows(*c, "INSERT INTO VELKA.LISTA (CHAVE, NUMERO) VALUES (1, 2)");
  Rows(*c, "DELETE FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1");
  EXPECT_EQ(Rows(*c, "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO"), "N\n2");
  EXPECT_EQ(Rows("SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO"), "N\n3");
  EXPECT_EQ(Rows("SELECT COUNT(*) N FROM VELKA.LISTA"), "N\n0");

  pid_t child = fork();
  if (child == 0) {
    copy.reset();  // as a child's exit would
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  EXPECT_EQ(access(path.c_str(), F_OK), 0) << "a child removed its parent's database";
  c.reset();
  copy.reset();
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  EXPECT_NE(access((path + "-wal").c_str(), F_OK), 0);
}

// The writer run as a user who may not write the file (root may write any file).
std::string RunUnprivileged(const std::string& file, const std::string& sql) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    execl(STAND_IN_WRITER, STAND_IN_WRITER, file.c_str(), "0", sql.c_str(), static_cast<char*>(nullptr));
    _exit(11);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  std::string out = ReadAll(in);
  fclose(in);
  waitpid(child, nullptr, 0);
  return out;
}

// A folder of the test's own, so that what the other user may do there does not hang on the
// temporary folder's mode.
std::string OwnFolder(const char* name, mode_t mode) {
  std::string dir = ::testing::TempDir() + name + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  chmod(dir.c_str(), mode);
  return dir;
}

void MakeDatabase(const std::string& path) {
  auto made = oracle::StandInDatabase::Open(path, nullptr);
  made->ConnectTrusted("SYS")->ExecuteScript("CREATE TABLE VELKA.T (N NUMBER); INSERT INTO VELKA.T VALUES (7);");
}

TEST(Files, AFileThatMayOnlyBeReadOpensForReading) {
  const std::string dir = OwnFolder("standin-readonly-", 0777);
  const std::string path = dir + "/readonly.db";
  MakeDatabase(path);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(RunUnprivileged(path, "SELECT N FROM VELKA.T"), "ok\n");
  EXPECT_EQ(RunUnprivileged(path, "UPDATE VELKA.T SET N = 8"),
            "ORA-16000: database open for read-only access (database file " + path +
                ": attempt to write a readonly database)\n");
  chmod(path.c_str(), 0644);
  EXPECT_EQ(oracle::StandInDatabase::Open(path, nullptr)->ConnectTrusted("SYS")->QueryValue("SELECT N FROM VELKA.T").AsInteger(), 7);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  rmdir(dir.c_str());
}

// Reading needs a file beside the database: in a folder the user may not write, the message says
// so, and the file stays as it was.
TEST(Files, AFileInAFolderThatMayNotBeWrittenIsRefusedForWhatItIs) {
  const std::string dir = OwnFolder("standin-lockedfolder-", 0700);
  const std::string path = dir + "/locked.db";
  MakeDatabase(path);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  const std::string before = FileBytes(path);
  EXPECT_THAT(RunUnprivileged(path, "SELECT N FROM VELKA.T"),
              AllOf(StartsWith("ORA-01157: cannot identify/lock data file " + path + ": "),
                    HasSubstr("neither the file nor its folder " + dir + " may be written by this user")));
  EXPECT_EQ(FileBytes(path), before);
  chmod(dir.c_str(), 0700);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  rmdir(dir.c_str());
}

// A full disk under the file is told as such, at the opening and at a write: a child process
// mounts a small memory file system of its own (where the system lets it) and fills it.
TEST(Files, AFullDiskIsToldAsAFullDisk) {
  const std::string dir = OwnFolder("standin-full-", 0700);
  const std::string source = dir + "/source.db";
  MakeDatabase(source);
  const std::string bytes = FileBytes(source);
  const std::string mountPoint = dir + "/disk";
  mkdir(mountPoint.c_str(), 0700);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k") != 0)
      _exit(77);
    const std::string path = mountPoint + "/full.db";
    std::ofstream(path, std::ios::binary) << bytes;
    {
      std::ofstream fill(mountPoint + "/fill", std::ios::binary);
      const std::string block(4096, 'x');
      while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
      }
    }
    try {
      oracle::StandInDatabase::Open(path, nullptr);
      std::printf("opened\n");
    } catch (const std::exception& e) {
      std::printf("%s\n", e.what());
    }
    std::fflush(stdout);
    _exit(FileBytes(path) == bytes ? 0 : 1);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  const std::string said = ReadAll(in);
  fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  std::remove(source.c_str());
  rmdir(mountPoint.c_str());
  rmdir(dir.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no file system of its own may be mounted here";
  EXPECT_THAT(said, AllOf(StartsWith("ORA-01114: IO error writing block to file "), HasSubstr("the disk is full")));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the file changed";
}

// Processes that start together on one file, each opening and closing it while the others do:
// the check of the file waits for the moment it is busy instead of calling it no stand-in database.
TEST(Files, ProcessesStartingTogetherOnOneFileAllStart) {
  const std::string path = ::testing::TempDir() + "standin-together-" + std::to_string(getpid()) + ".db";
  oracle::StandInDatabase::Open(path, nullptr)->ConnectTrusted("SYS")->Exec("CREATE TABLE VELKA.T (N NUMBER)");
  constexpr int kRounds = 6, kProcesses = 12;
  int started = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<OtherProcess>> all;
    for (int i = 0; i < kProcesses; ++i)
      all.push_back(std::make_unique<OtherProcess>(path, 10000, i % 3 ? "SELECT COUNT(*) FROM VELKA.T" : "INSERT INTO VELKA.T VALUES (1)"));
    for (auto& p : all) {
      const std::string out = p->Output();
      EXPECT_EQ(out, "ok\n");
      started += out == "ok\n";
    }
  }
  EXPECT_EQ(started, kRounds * kProcesses);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

TEST(Files, AFileThatIsNoStandInDatabaseIsRefusedUnchanged) {
  std::string dir = ::testing::TempDir() + "standin-files-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  auto write = [](const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
  write(dir + "/empty.db", "");
  write(dir + "/text.db", "VELKA_VEN.PEDIDO;1;2\n");
  {
    sqlite3* other = nullptr;
    sqlite3_open(std::string(dir + "/other.db").c_str(), &other);
    sqlite3_exec(other, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // One in the write-ahead log's mode, as the stand-in's own files are.
    sqlite3_open(std::string(dir + "/wal.db").c_str(), &other);
    sqlite3_exec(other, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(other);
    // And one whose writer stopped before its log went into the file: the log stays unmerged.
    sqlite3_open(std::string(dir + "/log.db").c_str(), &other);
    sqlite3_exec(other, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE t(x); INSERT INTO t VALUES (1);",
                 nullptr, nullptr, nullptr);
    sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(other);
  }
  struct Case {
    const char* name;
    const char* why;
    bool wal;  // in the write-ahead log's mode: the engine may leave an empty log beside it
  };
  const Case cases[] = {{"empty.db", "the file is empty", false}, {"text.db", "file is not a database", false},
                        {"other.db", "it has no catalog", false}, {"wal.db", "it has no catalog", true},
                        {"log.db", "it has no catalog", true},    {"", "not a regular file", false}};
  for (const auto& c : cases) {
    std::string path = dir + "/" + c.name;
    SCOPED_TRACE(path);
    const std::string before = FileBytes(path), logBefore = FileBytes(path + "-wal");
    try {
      oracle::StandInDatabase::Open(path, nullptr);
      ADD_FAILURE() << "opened";
    } catch (const core::EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "ORA-01122: database file failed verification check: " + path +
                                 " is not a stand-in database (" + c.why + ")");
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FileBytes(path + "-wal"), logBefore);
    if (!c.wal) {
      EXPECT_FALSE(Exists(path + "-wal") || Exists(path + "-shm"));
    }
  }
  for (const char* name : {"empty.db", "text.db", "other.db", "wal.db", "log.db"})
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((dir + "/" + name + suffix).c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace oratest
