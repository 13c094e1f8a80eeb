/*
 * Runs ShowsWindows over a table of environments and options, then builds and destroys a
 * ProgressWindow that is not to be shown. Each row supplies its own variables through a lookup
 * function, so the process environment is left alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/progress.h"

namespace host {
namespace {

// The progress window comes up only where the screens would show to a person.
TEST(ProgressWindow, ShowsOnlyWhereAPersonSeesTheWindows) {
  // From the fourth row on, each case keeps a display and adds one reason not to show, so a wrong
  // answer points to that reason.
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    bool offscreen, dump;
    std::string screenshot;
    bool shows;
  } cases[] = {
      {"a display", {{"DISPLAY", ":0"}}, false, false, "", true},
      {"wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, false, "", true},
      {"no display", {}, false, false, "", false},
      {"--offscreen", {{"DISPLAY", ":0"}}, true, false, "", false},
      {"--dump-text", {{"DISPLAY", ":0"}}, false, true, "", false},
      {"--screenshot", {{"DISPLAY", ":0"}}, false, false, "a.png", false},
      {"ERP_VIEW=none", {{"DISPLAY", ":0"}, {"ERP_VIEW", "none"}}, false, false, "", false},
      {"offscreen platform", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}, false, false, "", false},
  };
  for (const Case& c : cases) {
    HostOptions options;
    options.offscreen = c.offscreen;
    options.dumpText = c.dump;
    options.screenshot = c.screenshot;
    // Answers as getenv does, with null for a missing variable. The returned pointer stays valid
    // because the row's map outlives the call.
    auto env = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ShowsWindows(options, env), c.shows) << c.what;
  }
}

// Not shown, it costs nothing and closes nothing.
TEST(ProgressWindow, NotShownIsNothing) { ProgressWindow none(false, "Criando..."); }

}  // namespace
}  // namespace host
