#pragma once
// Filling a slip form from a title: one operation per form, the general one carrying every bank
// rule and three reduced sisters for the banks with a form of their own. Each writes only the
// form's controls; the barcode computation sets the title's ChaveASBACE on the way.
#include "bank_slips/cobranca.h"
#include "bank_slips/slips/formularios.h"

namespace cobranca {

void PreencherBoleto(TTitulo& titulo, TBoleto& boleto);
void PreencherBoletoSemRegistro(TTitulo& titulo, TBoletoSemRegistro& boleto);
void PreencherBoleto104(TTitulo& titulo, TBoleto104& boleto);
void PreencherBoleto021(TTitulo& titulo, TBoleto021& boleto);

// Before-print of the compensation band: paints the barcode from the form's barcode digits, as
// bars or as the picture, and leaves the print flag as it is.
void bandDetalheBeforePrint(TFormularioBoleto& boleto, report::Band& banda, bool& PrintBand);

}  // namespace cobranca
