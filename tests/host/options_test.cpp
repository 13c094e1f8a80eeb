#include <gtest/gtest.h>

#include <cstdlib>

#include "host/host.h"
#include "host/options.h"
#include "platform/core/datetime.h"

namespace {

using host::HostOptions;
using host::ParseHostOptions;

TEST(HostOptions, ParsesValuesInBothSpellings) {
  HostOptions none = ParseHostOptions({});
  EXPECT_EQ(none.database, "");
  EXPECT_EQ(none.user, "");
  EXPECT_FALSE(none.help);
  EXPECT_FALSE(none.offscreen);
  EXPECT_FALSE(none.dumpText);
  EXPECT_EQ(none.screenshot, "");
  EXPECT_EQ(none.clock, "");

  HostOptions o = ParseHostOptions({"--db", "/tmp/x.db", "--user=VENDAS", "--password", "s3=cret"});
  EXPECT_EQ(o.database, "/tmp/x.db");
  EXPECT_EQ(o.user, "VENDAS");
  EXPECT_EQ(o.password, "s3=cret");
  EXPECT_TRUE(ParseHostOptions({"--help"}).help);

  HostOptions view = ParseHostOptions(
      {"--offscreen", "--screenshot", "tela.png", "--dump-text", "--clock", "2026-12-15 08:30:00"});
  EXPECT_TRUE(view.offscreen);
  EXPECT_EQ(view.screenshot, "tela.png");
  EXPECT_TRUE(view.dumpText);
  EXPECT_EQ(view.clock, "2026-12-15 08:30:00");
  EXPECT_EQ(ParseHostOptions({"--clock=2026-01-02 00:00:59"}).clock, "2026-01-02 00:00:59");
}

TEST(HostOptions, RefusesWhatItCannotUnderstand) {
  const std::vector<std::vector<std::string>> bad = {
      {"--nope"}, {"--db"}, {"--help=1"}, {"db.sqlite"}, {"-d", "x"}, {"--offscreen=yes"}, {"--screenshot"},
      {"--clock", "2026-12-15"}, {"--clock", "15/12/2026 08:30:00"}, {"--clock", "2026-02-30 08:30:00"},
      {"--clock", "2026-12-15 24:00:00"}, {"--clock", "2026-12-15 08:30:00x"}, {"--clock", "2026-12-15T08:30:00"},
  };
  for (const auto& args : bad)
    EXPECT_THROW(ParseHostOptions(args), host::UsageError) << args[0] << (args.size() > 1 ? " " + args[1] : "");
  for (const char* option : {"--db FILE", "--offscreen", "--screenshot FILE", "--dump-text", "--clock"})
    EXPECT_NE(host::HostUsage().find(option), std::string::npos) << option;
}

TEST(HostOptions, ServerClockText) {
  struct Case {
    const char* text;
    core::TDateTime expected;
  } cases[] = {
      {"2026-12-15 08:30:00", core::EncodeDateTime(2026, 12, 15, 8, 30, 0)},
      {"1899-12-30 00:00:00", 0},
      {"2024-02-29 23:59:59", core::EncodeDateTime(2024, 2, 29, 23, 59, 59)},
  };
  for (const Case& c : cases) {
    std::optional<core::TDateTime> t = host::ParseServerClock(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*t, c.expected) << c.text;
  }
  for (const char* bad : {"", "2026-12-15", "2026-13-01 00:00:00", "2023-02-29 00:00:00", "2026-12-15 08:60:00",
                          "+026-12-15 08:30:00", "2026-12-15  8:30:00"})
    EXPECT_FALSE(host::ParseServerClock(bad).has_value()) << bad;
}

TEST(HostOptions, ViewSettingsReachTheEnvironmentBeforeTheLibraryLoads) {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string("(unset)");
  };
  ::unsetenv("QT_QPA_PLATFORM");
  ::setenv("ERP_VIEW_SCREENSHOT", "/stale.png", 1);
  ::setenv("ERP_VIEW_DUMP_TEXT", "1", 1);
  host::SetViewEnvironment(ParseHostOptions({}));
  EXPECT_EQ(env("QT_QPA_PLATFORM"), "(unset)");
  EXPECT_EQ(env("ERP_VIEW_SCREENSHOT"), "(unset)") << "a value left by someone else does not count";
  EXPECT_EQ(env("ERP_VIEW_DUMP_TEXT"), "(unset)");

  host::SetViewEnvironment(ParseHostOptions({"--offscreen", "--screenshot", "/tmp/tela.png", "--dump-text"}));
  EXPECT_EQ(env("QT_QPA_PLATFORM"), "offscreen");
  EXPECT_EQ(env("ERP_VIEW_SCREENSHOT"), "/tmp/tela.png");
  EXPECT_EQ(env("ERP_VIEW_DUMP_TEXT"), "1");

  // A relative file is taken from where the host was started.
  host::SetViewEnvironment(ParseHostOptions({"--screenshot", "tela.png"}));
  std::string shot = env("ERP_VIEW_SCREENSHOT");
  EXPECT_EQ(shot.front(), '/');
  EXPECT_EQ(shot.substr(shot.size() - 9), "/tela.png");
  ::unsetenv("QT_QPA_PLATFORM");
  ::unsetenv("ERP_VIEW_SCREENSHOT");
}

}  // namespace
