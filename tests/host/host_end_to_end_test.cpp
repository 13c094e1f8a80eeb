// The host program as the main job runs it: a fresh machine, the demo database, the library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/erp-host-test-XXXXXX";
    home_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(home_); }

  // Runs the program with HOME and XDG_DATA_HOME inside the scratch folder (a fresh machine).
  Outcome Run(const std::string& program, std::vector<std::string> args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_", 0) == 0 || v.rfind("ESTOQUEVENDAS_", 0) == 0) continue;
      env.push_back(v);
    }
    env.push_back("HOME=" + home_);
    env.push_back("XDG_DATA_HOME=" + home_ + "/data");
    std::string outFile = home_ + "/out.txt", errFile = home_ + "/err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    Outcome o;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) return o;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = Slurp(outFile);
    o.err = Slurp(errFile);
    return o;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string DemoPath() const { return home_ + "/data/estoquevendas/demo.db"; }

  std::string home_;
};

// The first screen is printed and closed, so that no window waits for a user.
const std::vector<std::string> kUnattended = {"--offscreen", "--dump-text"};

std::vector<std::string> Unattended(std::vector<std::string> args) {
  args.insert(args.end(), kUnattended.begin(), kUnattended.end());
  return args;
}

TEST_F(HostRun, FreshMachineCreatesTheDemoDatabaseAndRunsToTheEnd) {
  Outcome first = Run(ERP_HOST_PROGRAM, Unattended({}));
  EXPECT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(fs::exists(DemoPath()));

  // The second run uses the existing database, named or by default.
  Outcome again = Run(ERP_HOST_PROGRAM, Unattended({"--db", DemoPath()}));
  EXPECT_EQ(again.exitCode, 0) << again.err;

  // A server clock of its own, here a day behind the machine's: the stock query refuses itself
  // with a warning, which is no failure of the host.
  Outcome clock = Run(ERP_HOST_PROGRAM, Unattended({"--clock", "2020-01-01 10:00:00"}));
  EXPECT_EQ(clock.exitCode, 0) << clock.err;
#if ERP_HOST_HAS_VIEW
  // What the user saw first: the stock query, or the refusal in the far clock's case.
  EXPECT_EQ(first.out.rfind("form\tF_ConsultaEstoqueVendas\t", 0), 0u) << first.out.substr(0, 200);
  EXPECT_EQ(clock.out.rfind("dialog\tAviso\tData/hora do servidor é muito diferente do computador local.", 0), 0u)
      << clock.out.substr(0, 200);
#endif

  // The library read and deleted the session rows the host left for it.
  erpdb::Settings cfg = erpdb::DefaultSettings();
  auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
  auto session = database->ConnectTrusted(cfg.user);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA.VELKA_SESSION WHERE NAME LIKE '*BDE*%'").AsInteger(), 0);
}

TEST_F(HostRun, FailuresSayWhatWentWrongAndExitNonZero) {
  ASSERT_EQ(Run(ERP_HOST_PROGRAM, Unattended({})).exitCode, 0);

  Outcome wrongPassword =
      Run(ERP_HOST_PROGRAM, Unattended({"--user", "VENDAS_DEMO", "--password", "not-the-Secret-9"}));
  EXPECT_NE(wrongPassword.exitCode, 0);
  EXPECT_NE(wrongPassword.err.find("ORA-01017"), std::string::npos) << wrongPassword.err;
  EXPECT_EQ(wrongPassword.err.find("not-the-Secret-9"), std::string::npos) << "the password was shown";

  Outcome missing = Run(ERP_HOST_PROGRAM, Unattended({"--db", home_ + "/none.db"}));
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("database file not found"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(home_ + "/none.db"));

  Outcome usage = Run(ERP_HOST_PROGRAM, {"--frobnicate"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("unknown option --frobnicate"), std::string::npos);
  Outcome badClock = Run(ERP_HOST_PROGRAM, {"--clock", "amanhã"});
  EXPECT_EQ(badClock.exitCode, 2);
  EXPECT_NE(badClock.err.find("'YYYY-MM-DD HH:MM:SS'"), std::string::npos) << badClock.err;

  // A host without the library beside it or in its build tree.
  std::string lonely = home_ + "/bin/erp-host";
  fs::create_directories(home_ + "/bin");
  fs::copy_file(ERP_HOST_PROGRAM, lonely);
  fs::permissions(lonely, fs::perms::owner_all);
  Outcome noLibrary = Run(lonely, Unattended({}));
  EXPECT_NE(noLibrary.exitCode, 0);
  EXPECT_NE(noLibrary.err.find("cannot load libestoquevendas.so"), std::string::npos) << noLibrary.err;
}

}  // namespace
