#pragma once
// The checkout's API 1 against a fake card processor at `baseUrl`: every resource of the checkout
// enabled, the stored token valid for an hour, credentials with blanks that the client trims.
#include <string>

namespace checkout::testing {

inline std::string ConfiguracaoCheckout(const std::string& baseUrl) {
  std::string sql =
      "INSERT INTO VELKA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN, VALIDADE_TOKEN) "
      "VALUES (1, 'Corvanta', '" + baseUrl + "/v1/', ' client ', ' s3cret-pw ', ' tok-stored ', SYSDATE + 1/24);"
      "INSERT INTO VELKA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
      "VALUES (1, 1, 'Token', 'oauth/token');";
  const struct {
    const char *nome, *servico;
  } recursos[] = {{"CriarLinkPagamento", "links"},
                  {"AtualizarLinkPagamento", "links"},
                  {"ConsultarLinkPagamento", "links"},
                  {"ExcluirLinkPagamento", "links"},
                  {"ConsultarPagamentoIDLink", "links"},
                  {"ConsultarPagamentoCheckoutOrderNumber", "orders"},
                  {"CapturarTransacao", "orders"},
                  {"CancelarTransacao", "orders"}};
  int id = 2;
  for (const auto& r : recursos)
    sql += "INSERT INTO VELKA_MAT.INTEGRACAO_RECURSO VALUES (" + std::to_string(id++) + ", 1, '" + r.nome + "', '" +
           r.servico + "', NULL, NULL, NULL, NULL, NULL);";
  return sql;
}

}  // namespace checkout::testing
