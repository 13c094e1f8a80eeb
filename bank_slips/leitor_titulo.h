#pragma once
// Titles as key=value text, the property names nested with dots
// ("Cedente.ContaBancaria.Banco.Codigo=341"). Dates are dd/mm/yyyy, amounts use "," or "." as
// the decimal separator, enumerations are given by name (edRecibo) or ordinal, Instrucoes adds
// one line per occurrence.
#include <istream>
#include <string_view>

#include "bank_slips/cobranca.h"

namespace cobranca {

// Raises core::Exception naming the property when it is unknown or the value does not fit.
void AtribuirPropriedade(TTitulo& titulo, std::string_view propriedade, std::string_view valor);
// Applies one "name=value" line; blank lines and lines starting with "#" change nothing.
void AplicarLinhaPropriedade(TTitulo& titulo, std::string_view linha);
// Applies every line of the stream.
void LerTitulo(std::istream& entrada, TTitulo& titulo);

}  // namespace cobranca
