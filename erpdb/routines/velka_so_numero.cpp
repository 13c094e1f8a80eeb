// VELKA.SO_NUMERO: the digits of a text, in order (Null for Null or a text without digits).
#include <cctype>

#include "platform/oracle/routines.h"

void Register_velka_so_numero(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA.SO_NUMERO", [](oracle::RoutineCall& c) -> core::Variant {
    if (c.Arg(0).IsNull()) return {};
    std::string digits;
    for (unsigned char ch : c.Arg(0).AsString())
      if (std::isdigit(ch)) digits += static_cast<char>(ch);
    return digits.empty() ? core::Variant() : core::Variant(digits);
  });
}
