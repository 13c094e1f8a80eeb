// Processes killed with SIGKILL while they write: building the demo database, and the record
// editor's save. After every kill the file is whole and nothing that was committed is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "erpdb/erpdb.h"
#include "framework/detail_grid.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/driver/driver.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "spine/shared_query.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 20;

class Killed : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "erpdb-killed-" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = dir + "/demo.db";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `work` in a child process; kills it `after` the parent's `ready()` returned, unless it ended
  // by then. True when killed.
  template <class Work, class Ready = void (*)()>
  bool RunAndKill(Work work, std::chrono::microseconds after, Ready ready = [] {}) {
    pid_t child = fork();
    if (child == 0) {
      int rc = 0;
      try {
        work();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
      }
      _exit(rc);
    }
    ready();
    auto deadline = Clock::now() + after;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (Clock::now() >= deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
  }

  // The rows of every table of the schema.
  std::map<std::string, int64_t> Counts(oracle::StandInDatabase& db) {
    std::map<std::string, int64_t> counts;
    auto s = db.ConnectTrusted("SYS");
    for (const auto& table : erpdb::SchemaTables())
      counts[table] = s->QueryValue("SELECT COUNT(*) FROM " + table).AsInteger();
    return counts;
  }

  std::string dir, path;
  erpdb::Settings cfg = erpdb::DefaultSettings();
};

TEST_F(Killed, DemoCreationLeavesNoFileOrAWholeOne) {
  auto start = Clock::now();
  // The unkilled run only measures how long a creation takes; a sanitizer build on a busy machine is slow.
  ASSERT_FALSE(RunAndKill([&] { erpdb::OpenDemoDatabase(path, cfg); }, std::chrono::seconds(300)));
  auto duration = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  std::map<std::string, int64_t> whole = Counts(*erpdb::OpenDemoDatabase(path, cfg));
  std::mt19937 random(7);
  int killed = 0, wholeFiles = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(path);
    auto after = std::chrono::microseconds(std::uniform_int_distribution<long>(0, duration.count())(random));
    bool wasKilled = RunAndKill([&] { erpdb::OpenDemoDatabase(path, cfg); }, after);
    killed += wasKilled;
    // A build that ended before its kill was quicker than the measured one (the machine's load
    // changes): later kills are drawn from its shorter time, so that most still land mid-build.
    if (!wasKilled) duration = std::min(duration, after);
    if (!fs::exists(path)) continue;
    ++wholeFiles;
    auto db = erpdb::OpenDemoDatabase(path, cfg);
    EXPECT_EQ(db->CheckIntegrity(), "ok");
    EXPECT_EQ(Counts(*db), whole);
  }
  std::printf("%d of %d builds killed; %d rounds left a file, each whole\n", killed, kRounds, wholeFiles);
  EXPECT_GT(killed, kRounds / 2);
  // A later start builds the file and clears what the killed builds left.
  fs::remove(path);
  EXPECT_EQ(Counts(*erpdb::OpenDemoDatabase(path, cfg)), whole);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  left.erase("demo.db-wal");
  left.erase("demo.db-shm");
  EXPECT_EQ(left, std::set<std::string>{"demo.db"});
}

// The child saves new records through the record editor and reports each key after its save returned.
void SaveUntilKilled(const std::string& path, const erpdb::Settings& cfg, int round, int reportFd) {
  ui::testing::TestDriver ui;
  auto driver = erpdb::MakeDriver();
  db::TDatabase::SetDefaultDriver(driver.get());
  auto session = driver->DatabaseFor(path)->Connect(cfg.user, cfg.password);
  spine::ConnectionSettings settings{path, cfg.user, cfg.password, cfg.rolePassword};
  auto* module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
  spine::DataModule_Library = module;
  module->Database1.SetHandle(session.get());
  db::TQuery q;
  db::TUpdateSQL u;
  q.SetDatabaseName(spine::kDatabaseName);
  q.SQL().SetText("SELECT USERNAME, NOME FROM VELKA_RH.FUNCIONARIO WHERE 1 = 0");
  q.SetCachedUpdates(true);
  u.InsertSQL().SetText("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME) VALUES (:USERNAME, :NOME)");
  q.SetUpdateObject(&u);
  q.Open();
  auto* editor = ui::CreateForm<framework::TF_DetailGrid5>(nullptr);
  editor->MainTable = &q;
  for (int i = 0;; ++i) {
    std::string key = "R" + std::to_string(round) + "_" + std::to_string(i);
    editor->Novo();
    q.FieldByName("USERNAME").SetAsString(key);
    q.FieldByName("NOME").SetAsString(std::string(60, 'n'));  // the column's whole length
    editor->Grava();
    key += "\n";
    if (write(reportFd, key.data(), key.size()) != static_cast<ssize_t>(key.size())) _exit(3);
  }
}

TEST_F(Killed, TheRecordEditorsSaveLosesNoCommittedRow) {
  {
    auto db = oracle::StandInDatabase::Open(path, erpdb::Routines());
    erpdb::InstallSchema(*db, cfg);
  }
  std::mt19937 random(11);
  std::set<std::string> committed;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The clock starts at the first save, so that a slow start (a loaded machine, sanitizers) still
    // gets killed among its saves.
    auto after = std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 300)(random));
    std::string reported;
    char buf[4096];
    ssize_t n;
    EXPECT_TRUE(RunAndKill(
        [&] {
          close(fds[0]);
          SaveUntilKilled(path, cfg, round, fds[1]);
        },
        after,
        [&] {
          close(fds[1]);
          while (reported.find('\n') == std::string::npos && (n = read(fds[0], buf, sizeof buf)) > 0)
            reported.append(buf, static_cast<size_t>(n));
        }));
    while ((n = read(fds[0], buf, sizeof buf)) > 0) reported.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    for (size_t at = 0, end; (end = reported.find('\n', at)) != std::string::npos; at = end + 1)
      committed.insert(reported.substr(at, end - at));

    auto db = oracle::StandInDatabase::Open(path, erpdb::Routines());
    EXPECT_EQ(db->CheckIntegrity(), "ok");
    auto s = db->ConnectTrusted("SYS");
    std::set<std::string> stored;
    for (auto c = s->Query("SELECT USERNAME FROM VELKA_RH.FUNCIONARIO WHERE USERNAME LIKE 'R%'"); c->Next();)
      stored.insert(c->Value(0).AsString());
    for (const auto& key : committed) EXPECT_TRUE(stored.count(key)) << key << " was committed and is lost";
  }
  std::printf("%d saves killed; %zu saves committed and found\n", kRounds, committed.size());
  EXPECT_GT(committed.size(), static_cast<size_t>(kRounds));
}

}  // namespace
