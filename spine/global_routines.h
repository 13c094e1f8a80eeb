#pragma once
// The library's global routines: short look-ups on "Data_Base", the IN-list work table, user
// preferences, record and control helpers, and small text, number and date helpers. They keep no
// state between calls; each database routine runs one short-lived query of its own.
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

namespace spine {

// ---- Statement text and SQL helpers
// Every occurrence of Antigo, left to right, case-sensitive; the inserted text is not scanned again.
std::string SubstituiTexto(const std::string& Texto, const std::string& Antigo, const std::string& Novo);
core::Variant Iif(const core::Variant& Condicao, const core::Variant& SeVerdadeiro, const core::Variant& SeFalso);

// ---- Numbers and dates
// The whole part (toward zero) plus 1 when the cut fraction is at least 0.5; Valor is taken as a
// currency value of four decimals. Negative values are truncated: -2.5 gives -2.
int64_t ArredondaMoeda(double Valor);
// Halves go to the even neighbour: 0.125 to 2 places is 0.12, 0.375 is 0.38.
double ArredondaDecimais(uint8_t Casas, double Valor);
core::TDateTime PrimeiroDiaMes(core::TDateTime Data);
std::string SomenteNumeros(const std::string& Texto);

// ---- Files
// The user's private temporary folder, with a trailing "/".
std::string RetornaDiretorioTemporario();

}  // namespace spine
