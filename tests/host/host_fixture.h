#pragma once
// The host program run as on a fresh machine: HOME and the data folder in a scratch directory,
// the output and the exit code captured; scripts of user actions on its real forms.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"

extern char** environ;

namespace hosttest {

namespace fs = std::filesystem;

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
    Outcome o;
    const pid_t pid = Spawn(program, std::move(args));
    if (pid < 0) return o;
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = Slurp(home_ + "/out.txt");
    o.err = Slurp(home_ + "/err.txt");
    return o;
  }
  // Starts the program as Run does, without waiting for it; -1 when it cannot start.
  pid_t Spawn(const std::string& program, std::vector<std::string> args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_", 0) == 0 || v.rfind("ESTOQUEVENDAS_", 0) == 0 ||
          v.rfind("ERP_", 0) == 0)
        continue;
      env.push_back(v);
    }
    env.insert(env.end(), extra_.begin(), extra_.end());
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
    pid_t pid = -1;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string DemoPath() const { return home_ + "/data/estoquevendas/demo.db"; }

  std::string home_;
  std::vector<std::string> extra_;  // variables of the next runs
};

// The first screen is printed and closed, so that no window waits for a user.
inline const std::vector<std::string> kUnattended = {"--offscreen", "--dump-text"};

inline std::vector<std::string> Unattended(std::vector<std::string> args) {
  args.insert(args.end(), kUnattended.begin(), kUnattended.end());
  return args;
}

// The demo database as the host makes it on its first run under the scripts' clock, made once
// per test program: each script then starts from a copy instead of building it again.
inline const std::string& PreparedDemo() {
  static const struct Prepared {
    std::string dir, file;
    Prepared() {
      char tmpl[] = "/tmp/erp-host-demo-XXXXXX";
      dir = ::mkdtemp(tmpl);
      file = dir + "/demo.db";
      erpdb::DemoOptions demo;
      demo.clock = std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 3, 10, 10, 0, 0));
      erpdb::OpenDemoDatabase(file, erpdb::DefaultSettings(), demo);
    }
    ~Prepared() { fs::remove_all(dir); }
  } prepared;
  return prepared.file;
}

// Scripts of user actions on the real forms. The clock is fixed so that the screen opens on any day.
class HostScript : public HostRun {
 protected:
  Outcome RunScript(const std::string& text, std::vector<std::string> args = {}) {
    bool ownDatabase = std::find(args.begin(), args.end(), "--db") != args.end();
    if (!ownDatabase && !fs::exists(DemoPath())) {
      fs::create_directories(fs::path(DemoPath()).parent_path());
      fs::copy_file(PreparedDemo(), DemoPath());
    }
    std::string file = home_ + "/script.txt";
    std::ofstream(file) << text;
    args.insert(args.end(), {"--offscreen", "--clock", "2026-03-10 10:00:00", "--script", file});
    return Run(ERP_HOST_PROGRAM, args);
  }
  static std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, '\t');) out.push_back(f);
    return out;
  }
  static std::string LineStarting(const std::string& text, const std::string& start) {
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);)
      if (line.rfind(start, 0) == 0) return line;
    return {};
  }
  static double Number(const std::string& ptBr) {
    std::string plain;
    for (char c : ptBr)
      if (c == ',') plain += '.';
      else if (c != '.') plain += c;
    return std::stod(plain);
  }
};

}  // namespace hosttest
