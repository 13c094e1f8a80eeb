// libFuzzer target: the record writer's fitting of a text must give exactly what FormatarTexto
// gives, for any bytes, width, side and fill.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bank_slips/cnab/fields.h"
#include "bank_slips/rotinas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int largura = data[0] % 64;
  const bool esquerda = (data[1] & 1) != 0;
  const char preenchimento = static_cast<char>(data[1] >> 1);
  std::string texto(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string rapido;
  cobranca::cnab::AppendFitted(rapido, texto, largura, esquerda, preenchimento);
  if (rapido != cobranca::FormatarTexto(texto, largura, esquerda, preenchimento)) std::abort();
  return 0;
}
