#pragma once
// Reading one member out of a processor's reply, and the payment status codes of its names.
#include <string>

namespace checkout {

// The text of the first member named `value` (blanks trimmed, ASCII letters in any case): objects
// are searched inside before the next member, arrays in their first element only; an empty match
// goes on after its object. Empty when none matched or the text is no JSON object. Never raises.
std::string CampoJsonString(const std::string& json, const std::string& value);
// The payment status code of a processor's status name (only a-z upper-cased); 0 when unknown.
int CodigoStatus(const std::string& name);

}  // namespace checkout
