#include "platform/net/json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace net {
namespace {

TEST(Json, KeepsMemberOrderAndReadsMembersOrFailsClearly) {
  Json body = Json::object();
  body["Type"] = "Asset";
  body["name"] = "Pedido (47)";
  body["shipping"]["type"] = "Free";
  EXPECT_EQ(body.dump(), R"j({"Type":"Asset","name":"Pedido (47)","shipping":{"type":"Free"}})j");

  Json reply = ParseJsonObject(R"({"id":"L1","n":null,"o":{"a":1}})");
  EXPECT_EQ(Text(Member(reply, "id")), "L1");
  EXPECT_EQ(Text(Member(reply, "n")), "");
  EXPECT_EQ(Text(Member(reply, "o")), R"({"a":1})");
  EXPECT_EQ(FindMember(reply, "missing"), nullptr);
  EXPECT_EQ(Dump(Json::object({{"d", std::string("cut \xC3")}})), "{\"d\":\"cut \xEF\xBF\xBD\"}");
  EXPECT_THROW(Member(reply, "missing"), core::EConvertError);
  for (const char* bad : {"", "not json", "{\"a\":", "[1,2]", "\"text\"", "12"}) {
    EXPECT_THROW(ParseJsonObject(bad), core::EConvertError) << bad;
  }
}

TEST(Json, WholeNumbersFromNumbersOrDigitTexts) {
  struct Case {
    const char* json;
    bool ok;
    int64_t value;
  } cases[] = {{"999", true, 999},         {"\"999\"", true, 999},     {"-5", true, -5},        {"\"-5\"", true, -5},
               {"12.0", true, 12},         {"12.5", false, 0},         {"\"12.5\"", false, 0},  {"\"\"", false, 0},
               {"\"9a\"", false, 0},       {"null", false, 0},         {"true", false, 0},      {"[1]", false, 0},
               {"18446744073709551615", false, 0}, {"\"1234567890123456789\"", false, 0}, {"1e300", false, 0}};
  for (const Case& c : cases) {
    Json v = ParseJson(c.json);
    if (c.ok) {
      EXPECT_EQ(WholeNumber(v, "price"), c.value) << c.json;
    } else {
      EXPECT_THROW(WholeNumber(v, "price"), core::EConvertError) << c.json;
    }
  }
}

TEST(Json, Iso8601TimesAsUtc) {
  const core::TDateTime noon = core::EncodeDateTime(2026, 12, 15, 12, 0, 0);
  struct Case {
    const char* text;
    core::TDateTime utc;
  } cases[] = {{"2026-12-15T12:00:00Z", noon},
               {"2026-12-15T12:00:00", noon},
               {"2026-12-15T09:00:00-03:00", noon},
               {"2026-12-15T14:30:00+0230", noon},
               {"2026-12-15T12:00:00.250Z", noon + 0.25 / 86400},
               {"2026-12-15T12:00Z", noon},
               {"2026-12-15", core::EncodeDate(2026, 12, 15)}};
  for (const Case& c : cases) EXPECT_NEAR(ParseIso8601(c.text), c.utc, 1e-9) << c.text;
  for (const char* bad : {"", "15/12/2026", "2026-13-01T00:00:00Z", "2026-12-15T25:00:00Z", "2026-12-15T12:00:00Q",
                          "2026-12-15T12:00:00.Z", "2026-02-30"}) {
    EXPECT_THROW(ParseIso8601(bad), core::EConvertError) << bad;
  }
  EXPECT_EQ(FormatIso8601Utc(noon + 0.25 / 86400), "2026-12-15T12:00:00.250Z");
}

TEST(Json, LocalTimeOfTheProcessZone) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "America/Sao_Paulo", 1);
  tzset();
  const core::TDateTime utc = core::EncodeDateTime(2026, 12, 15, 12, 0, 0);
  EXPECT_NEAR(UtcToLocal(utc), core::EncodeDateTime(2026, 12, 15, 9, 0, 0), 1e-9);
  EXPECT_NEAR(LocalToUtc(core::EncodeDateTime(2026, 12, 15, 9, 0, 0)), utc, 1e-9);
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace net
