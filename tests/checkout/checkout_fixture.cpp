#include "tests/checkout/checkout_fixture.h"

#include <cstdlib>
#include <ctime>

#include "tests/checkout/checkout_config.h"

namespace checkout::testing {

void CheckoutDb::SetUp() {
  const char* tz = std::getenv("TZ");
  hadTz_ = tz != nullptr;
  savedTz_ = tz ? tz : "";
  setenv("TZ", "America/Sao_Paulo", 1);
  tzset();
  now_ = core::EncodeDateTime(2026, 12, 15, 12, 0, 0);
  erp_.Create();
  erp_.FixClock(now_);
  erp_.InstallDriver();
  admin_ = erp_.database->ConnectTrusted("SYS");
  ui_ = std::make_unique<ui::testing::TestDriver>();
  erp_.CreateModule();
  erp_.Adopt(*erp_.session);
  CheckoutRequestSettings() = RequestSettings{1000, 800, 1u << 20};

  admin_->ExecuteScript(
      ConfiguracaoCheckout(processor_.BaseUrl()) +
      "INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) "
      "VALUES (1, 'Cartão de crédito', 'CT', 1, 1);"
      "INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) "
      "VALUES (2, 'Boleto', 'BO', NULL, NULL);"
      "INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_ENTREGA, "
      "SITUACAO, ID_ESPECIE_COBRANCA) VALUES (100, 47, 1, SYSDATE, TRUNC(SYSDATE) + 2, 'N', 1);"
      "INSERT INTO VELKA_VEN.PRE_AUTORIZACAO_PEDIDO (SEQUENCIAL_PEDIDO, PERCENTUAL, VALOR) VALUES (100, NULL, 9.99)");
}

void CheckoutDb::TearDown() {
  erp_.Close();
  ui_.reset();
  admin_.reset();
  CheckoutRequestSettings() = RequestSettings{};
  if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

void CheckoutDb::TokenValidUntil(const char* validity) {
  Exec(std::string("UPDATE VELKA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = ") + validity);
}

void CheckoutDb::DisableResource(const std::string& name) {
  Exec("DELETE FROM VELKA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = '" + name + "'");
}

}  // namespace checkout::testing
