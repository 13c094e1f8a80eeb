#include <gtest/gtest.h>

#include "host/options.h"

namespace {

using host::HostOptions;
using host::ParseHostOptions;

TEST(HostOptions, ParsesValuesInBothSpellings) {
  HostOptions none = ParseHostOptions({});
  EXPECT_EQ(none.database, "");
  EXPECT_EQ(none.user, "");
  EXPECT_FALSE(none.help);

  HostOptions o = ParseHostOptions({"--db", "/tmp/x.db", "--user=VENDAS", "--password", "s3=cret"});
  EXPECT_EQ(o.database, "/tmp/x.db");
  EXPECT_EQ(o.user, "VENDAS");
  EXPECT_EQ(o.password, "s3=cret");
  EXPECT_TRUE(ParseHostOptions({"--help"}).help);
}

TEST(HostOptions, RefusesWhatItCannotUnderstand) {
  const std::vector<std::vector<std::string>> bad = {
      {"--nope"}, {"--db"}, {"--help=1"}, {"db.sqlite"}, {"-d", "x"},
  };
  for (const auto& args : bad) EXPECT_THROW(ParseHostOptions(args), host::UsageError) << args[0];
  EXPECT_NE(host::HostUsage().find("--db FILE"), std::string::npos);
}

}  // namespace
