#pragma once
// JSON as the outside services speak it (nlohmann-json, members kept in their order), with the
// reads that fail with a clear message instead of a library exception, and the ISO 8601 times
// the services write.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

namespace net {

using Json = nlohmann::ordered_json;

// The text as JSON. Raises core::EConvertError naming `what` when it is not JSON.
Json ParseJson(std::string_view text, std::string_view what = "o retorno");
// The text as a JSON object (raises, as above, for any other value).
Json ParseJsonObject(std::string_view text, std::string_view what = "o retorno");
// The member of an object; raises core::EConvertError "Field 'name' not found" when it is missing
// or the value is no object.
const Json& Member(const Json& object, std::string_view name);
// The member, or nullptr when it is missing (or the value is no object).
const Json* FindMember(const Json& object, std::string_view name);
// A whole number given as a JSON number or as a text of digits (an optional sign); raises
// core::EConvertError naming the member for anything else, fractions and overflow included.
int64_t WholeNumber(const Json& value, std::string_view name);
// The text of a value: a string as it is, null as empty, anything else as its JSON text.
std::string Text(const Json& value);
// The compact JSON text; bytes that are no UTF-8 become U+FFFD instead of failing.
std::string Dump(const Json& value);

// A UTC time of ISO 8601 text ("2026-12-15T10:30:00Z", "2026-12-15T10:30:00.123-03:00",
// "2026-12-15T10:30:00"; no zone means UTC). Raises core::EConvertError naming the member.
core::TDateTime ParseIso8601(std::string_view text, std::string_view name = "date");
// "yyyy-mm-ddThh:nn:ss.zzzZ" of a UTC time.
std::string FormatIso8601Utc(core::TDateTime utc);
// The process's local time zone (TZ) both ways, daylight saving included.
core::TDateTime UtcToLocal(core::TDateTime utc);
core::TDateTime LocalToUtc(core::TDateTime local);

}  // namespace net
