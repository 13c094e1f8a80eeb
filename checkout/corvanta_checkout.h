#pragma once
// The card-payment operations of one sales order at the card processor, through its checkout API
// of payment links. A caller creates the module for one call, passes the order's
// SEQUENCIAL_PEDIDO as text and an empty reply text, compares the result with "OK" and frees it.
// Every operation runs on a connection module of its own and never raises for ordinary failures:
// the result is "OK" or the message of the first failure.
#include <functional>
#include <string>

#include "checkout/checkout_conn.h"
#include "checkout/json_fields.h"
#include "platform/net/json.h"

namespace checkout {

// The order as the operations read it (amounts in cents and grams, as texts).
struct TPedidoRow {
  std::string NUMERO_PEDIDO, ID_LINK, ORDER_NUMBER_LINK, CARTAO_SITUACAO;
  int TIPO_INTEGRACAO_API = 0;
  std::string ID_INTEGRACAO_API;
  std::string VALOR_TOTAL, PESO, DESCRICAO_PRODUTOS, VALOR_ENVIADO, VALOR_TOTAL_NOTA;
};

class TCorvantaCheckout {
 public:
  std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
  std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
  // The text of the first member of that name in the JSON text; empty when none. Never raises.
  static std::string getCamposJsonString(const std::string& json, const std::string& value) {
    return CampoJsonString(json, value);
  }
  // The payment status code of a processor's status name (0 when unknown).
  static int RetornaCodigoStatus(const std::string& name) { return CodigoStatus(name); }

  // What one operation does inside the common frame.
  struct Operation {
    const char* resource;
    const char* letter;
    std::function<void(const TPedidoRow&)> checks;             // raise to refuse
    std::function<std::string(const TPedidoRow&)> parameter;  // path parameter, encoded
    std::function<net::Json(const TPedidoRow&)> body;
    std::function<void(TCorvantaCheckoutConn&, const std::string& AIdPedido, const TPedidoRow&,
                       const std::string& reply, bool requested)>
        record;
    bool updatesPreAuthorisation = false;
    bool verifiesValidity = false;
    // How a 2xx reply is told readable, and what a missing reply leaves in doubt.
    TConferenciaRetorno conferencia = {};
    // After a readable-status reply that could not be read: undoes at the processor what the
    // reply names, and says what became of it.
    std::function<std::string(TCorvantaCheckoutConn&, const std::string& AIdPedido, const TPedidoRow&,
                              const std::string& reply)>
        compensate = nullptr;
  };

 private:
  std::string Run(const std::string& AIdPedido, std::string& AJsonRetorno, const Operation& op);
};

}  // namespace checkout
