// libFuzzer target: any text as an Oracle statement or block through the translator and the
// executor. An Oracle error is an answer; a crash, a sanitizer report or another exception is not.
#include <cstdint>
#include <string>

#include "fuzz_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  oracle::Binds binds{{"COD", 1.0}, {"TEXTO", core::Variant("Picanha")}, {"OUT", core::Variant()}};
  fuzz::RunAndDiscard(text, binds);
  return 0;
}
