#pragma once
// The per-bank rule tables behind the registered bank classes.
#include <string>
#include <string_view>

#include "bank_slips/regras_comuns.h"

namespace cobranca::regras {

struct RegraNumeracao {
  const char* codigo;
  std::string (*digito)(const Campos&);     // CalcularDigitoNossoNumero
  std::string (*campoLivre)(const Campos&);  // GetCampoLivreCodigoBarra
};

struct RegraBoleto {
  const char* codigo;
  void (*formatar)(const Campos&, Textos&);  // FormatarBoleto
};

const RegraNumeracao& RegraNumeracaoBanco(std::string_view codigo);
const RegraBoleto& RegraBoletoBanco(std::string_view codigo);

// Bank 399's Julian date of a day: the day of the year and the last digit of the year (DDDA).
int DataJuliano399(TDateTime data);

}  // namespace cobranca::regras
