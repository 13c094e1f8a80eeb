// The global routines that need neither the database nor the controls.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/textforms.h"
#include "spine/global_routines.h"
#include "spine/private_files.h"

namespace spine {

std::string SubstituiTexto(const std::string& Texto, const std::string& Antigo, const std::string& Novo) {
  // An empty Antigo would be found at every position without moving the search forward, so the
  // loop would never end.
  if (Antigo.empty()) return Texto;
  std::string out;
  out.reserve(Texto.size());
  size_t from = 0;
  // The search goes on in the source text behind the last match, so inserted text is not searched
  // again: replacing "a" by "aa" ends, and "aaa" with "aa" replaced by "b" gives "ba".
  for (size_t at = Texto.find(Antigo); at != std::string::npos; at = Texto.find(Antigo, from)) {
    out.append(Texto, from, at - from);
    out += Novo;
    from = at + Antigo.size();
  }
  out.append(Texto, from, std::string::npos);
  return out;
}

// Both values are evaluated before the call, so the condition cannot guard an argument that may
// fail.
core::Variant Iif(const core::Variant& Condicao, const core::Variant& SeVerdadeiro, const core::Variant& SeFalso) {
  return Condicao.AsBoolean() ? SeVerdadeiro : SeFalso;
}

int64_t ArredondaMoeda(double Valor) {
  // A currency value holds four decimals; work on that fixed-point form.
  int64_t units = std::llround(core::RoundHalfEven(Valor, 4) * 10000.0);
  // Rounding to four decimals comes first and can tip the result: 2.49996 becomes 25000 units,
  // whole 2 and rest 5000, so the answer is 3.
  int64_t whole = units / 10000;  // truncated toward zero
  int64_t rest = units - whole * 10000;
  return rest >= 5000 ? whole + 1 : whole;
}

double ArredondaDecimais(uint8_t Casas, double Valor) { return core::RoundHalfEven(Valor, Casas); }

core::TDateTime PrimeiroDiaMes(core::TDateTime Data) {
  core::DateParts d = core::DecodeDate(Data);
  return core::EncodeDate(d.year, d.month, 1);
}

// Signs and separators go too: "1.234,50" gives "123450".
std::string SomenteNumeros(const std::string& Texto) {
  std::string out;
  for (char c : Texto)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string RetornaDiretorioTemporario() { return PrivateTempFolder(); }

}  // namespace spine
