// libFuzzer target: the readers of number and date texts, the core ones (which answer, never
// throw) and the server's (TO_NUMBER, TO_DATE, the implicit conversion into NUMBER and DATE
// columns), which give Oracle errors only. The input is "text" or "text|mask".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_database.h"
#include "platform/core/textforms.h"

namespace {

void CoreReaders(const std::string& text) {
  try {
    core::TDateTime d;
    double f;
    int i;
    int64_t l;
    core::TryStrToDateTime(text, d);
    core::TryStrToDate(text, d);
    core::TryStrToFloat(text, f);
    core::TryStrToInt(text, i);
    core::TryStrToInt64(text, l);
    core::StrToIntDef(text, 0);
    core::StrToFloatDef(text, 0);
  } catch (...) {
    std::abort();  // a Try reader answers false
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t bar = input.find('|');
  std::string text = input.substr(0, bar);
  std::string mask = bar == std::string::npos ? std::string() : input.substr(bar + 1);
  CoreReaders(text);
  oracle::Binds binds{{"T", core::Variant(text)}, {"M", core::Variant(mask)}};
  fuzz::RunAndDiscard(mask.empty() ? "SELECT TO_NUMBER(:T) N, TO_DATE(:T) D FROM DUAL"
                                   : "SELECT TO_NUMBER(:T, :M) N, TO_DATE(:T, :M) D, TO_CHAR(TO_DATE(:T, :M), :M) C "
                                     "FROM DUAL",
                      binds);
  fuzz::RunAndDiscard("INSERT INTO VELKA_VEN.PEDIDO (NUMERO_PEDIDO, DATA_EMISSAO) VALUES (:T, :T)", binds);
  return 0;
}
