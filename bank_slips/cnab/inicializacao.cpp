// Start-up of the slip set: the bank classes with all their operations and the slip-API mapping
// lists are ready before the library's main block runs.
#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/mapeamento_json.h"
#include "bank_slips/registro_bancos.h"
#include "spine/unit_init.h"

SPINE_UNIT_INITIALIZATION(bank_slips) {
  cobranca::RegistrarBancos();
  cobranca::RegistrarArquivosBancos();
  cobranca::CriarMapeamentosJSON();
}
