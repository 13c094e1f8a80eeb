/*
 * Decides whether a run has a display to show windows on and, if so, runs a helper program whose
 * window lasts as long as a pipe stays open. The constructor spawns the helper with the pipe's
 * read end as its standard input and keeps the write end; the destructor closes that end and waits
 * for the helper to exit. A failure on the way leaves child_ at -1, which makes the destructor do
 * nothing.
 */
#include "host/progress.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace host {

namespace {

std::string Variable(const std::function<const char*(const char*)>& env, const char* name) {
  const char* v = env(name);
  return v ? v : "";
}

std::filesystem::path HelperProgram() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path() / "erp-host-progress";
}

}  // namespace

bool ShowsWindows(const HostOptions& options, const std::function<const char*(const char*)>& env) {
  if (options.offscreen || options.dumpText || !options.screenshot.empty()) return false;
  if (Variable(env, "ERP_VIEW") == "none") return false;
  const std::string qpa = Variable(env, "QT_QPA_PLATFORM");
  // A prefix test, so a value with options after the plugin name, such as "offscreen:x", counts
  // too.
  if (qpa.rfind("offscreen", 0) == 0 || qpa.rfind("minimal", 0) == 0) return false;
  return !Variable(env, "DISPLAY").empty() || !Variable(env, "WAYLAND_DISPLAY").empty();
}

ProgressWindow::ProgressWindow(bool show, const std::string& text) {
  if (!show) return;
  const std::filesystem::path helper = HelperProgram();
  std::error_code ec;
  if (helper.empty() || !std::filesystem::is_regular_file(helper, ec)) return;
  int fds[2];
  // Close-on-exec matters for the write end: a copy inherited by the helper would keep its own
  // input from ever ending, and the destructor's wait would not return.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  std::string program = helper.string();
  std::vector<char*> argv{program.data(), const_cast<char*>(text.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return;  // no window: the building goes on all the same
  }
  child_ = pid;
  pipe_ = fds[1];
}

ProgressWindow::~ProgressWindow() {
  if (child_ < 0) return;
  ::close(pipe_);  // the window closes when its input ends
  int status = 0;
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace host
