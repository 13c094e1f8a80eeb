// The payment-link operations and the recording of a link in the order and its card history.
#include <cctype>

#include "checkout/card_records.h"
#include "checkout/order_query.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/net/url.h"

namespace checkout {

// A sign, a separator or a blank fails as well as an empty text: "12550" passes, while "-5" and
// "125,50" throw. The text goes into the message as it came, after the field's name given by what.
void CheckAmountText(const std::string& text, const char* what) {
  bool digits = !text.empty();
  // The cast matters because std::isdigit is undefined for a negative char, which a byte above 127
  // may be.
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits)
    throw core::Exception(std::string(what) + " do pedido fora do limite aceito pela Corvanta (" + text +
                          "), Verifique.");
}

namespace {

// Creation and update share this body and differ only in showDescription. Price and weight are
// copied as the order's text, so CheckLinkAmounts has to be among the checks of an operation that
// sends it.
net::Json LinkBody(const TPedidoRow& p, bool showDescription) {
  net::Json body = net::Json::object();
  body["Type"] = "Asset";
  body["name"] = "Pedido (" + p.NUMERO_PEDIDO + ")";
  body["description"] = p.DESCRICAO_PRODUTOS;
  // Sent as the text "true", not as a JSON boolean; on an update the member is left out
  // altogether.
  if (showDescription) body["showDescription"] = "true";
  body["price"] = p.VALOR_TOTAL;
  body["weight"] = p.PESO;
  body["shipping"] = net::Json::object({{"type", "Free"}});
  body["SoftDescriptor"] = "Pedido" + p.NUMERO_PEDIDO;
  return body;
}

// The value is tested first, so its message is the one shown when both texts are bad.
void CheckLinkAmounts(const TPedidoRow& p) {
  CheckAmountText(p.VALOR_TOTAL, "Valor");
  CheckAmountText(p.PESO, "Peso");
}

// Trimming serves the test alone; LinkParameter encodes the id exactly as the order holds it.
void RequireLink(const TPedidoRow& p) {
  if (core::Trim(p.ID_LINK).empty()) throw core::Exception("ID Link Checkout Corvanta não localizado, Verifique.");
}

std::string LinkParameter(const TPedidoRow& p) { return net::UrlEncode(p.ID_LINK); }

// A link the processor made but the order could not record (or whose reply could not be read) is
// deleted again, so that a second attempt does not leave two payable links; the message says what
// became of it.
std::string DeleteNamedLink(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const TPedidoRow& p,
                            const std::string& reply) {
  // Without an id in the reply there is nothing to delete, and the empty result tells
  // CompensateLink to add nothing to its message.
  const std::string id = LinkIdOf(reply);
  if (id.empty()) return {};
  const std::string& api = p.ID_INTEGRACAO_API;
  std::string deleted = "ExcluirLinkPagamento";
  // The deletion goes out only when the integration has that resource enabled; otherwise the
  // message at the end reports the link as still existing.
  if (conn.RecursoHabilitado(api, deleted)) {
    int status = 0;
    std::string answer;
    // RequestJson reports a failed request in its result instead of throwing it, so anything but
    // "OK" falls through to the message that the link was created and not recorded.
    if (conn.RequestJson(api, "D", conn.RetornaNomeServico(api, deleted), deleted, AIdPedido, net::Json::object(),
                         net::UrlEncode(id), status, answer, "D", TAutenticacao::OAUTH2, false, true) == "OK")
      return "Link " + id + " excluído na Corvanta.";
  }
  return "Link " + id + " criado na Corvanta e não registrado no pedido.";
}

std::string CompensateLink(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const TPedidoRow& p,
                           const std::string& reply) {
  // The carriage return separates this text from the error it is appended to, and is left out when
  // there is nothing to say.
  const std::string what = DeleteNamedLink(conn, AIdPedido, p, reply);
  return what.empty() ? what : "\r" + what;
}

// A creation's reply must name a link that can be recorded; without a reply the processor may
// hold one the order does not know of.
TConferenciaRetorno LinkCreationCheck() {
  // RequestJson calls the first member on a reply it accepted, and appends the second to a
  // transport error after which the request may still have been carried out.
  return {[](const std::string& reply) {
            try {
              ReadLinkReply(reply);
            } catch (const std::exception& e) {
              // When the id can still be read, the original error passes unchanged, since the link
              // is identified; only a reply without an id gets the warning added.
              if (!LinkIdOf(reply).empty()) throw;
              throw core::Exception(std::string(e.what()) + "; o retorno não identifica o link: ele pode ter sido criado");
            }
          },
          "sem resposta da operadora: o link pode ter sido criado"};
}

}  // namespace

// Only 'D' changes what is written; the other letters record the link named in the reply. The
// reply is read before any SQL is built, so an unreadable one leaves the order untouched. On a
// deletion the reply is not read at all.
void GravaLinkPagamento(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply,
                        char letter) {
  const core::TDateTime now = core::Now();
  const bool deleting = letter == 'D';
  std::string id, shortUrl;
  core::Variant valor, vigencia;
  if (!deleting) {
    const LinkReply link = ReadLinkReply(reply);
    id = link.id;
    shortUrl = link.shortUrl;
    // The reply's price is in cents: 12550 is recorded as 125.50.
    valor = link.price / 100.0;
    // The processor's own expiration wins; without one the link is held valid for fifteen days
    // from now.
    vigencia = link.expiration.value_or(now + kValidityDays);
  }
  // Order and history are written by one block in one call. A parameter named several times, such
  // as SEQUENCIAL_PEDIDO, is bound once by name. NVL keeps the order's SITUACAO when the bound
  // value is null.
  std::string sql =
      "BEGIN\n"
      "  UPDATE VELKA_VEN.PEDIDO SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK, SITUACAO = NVL(:SITUACAO, SITUACAO),\n"
      "    CARTAO_SITUACAO = :CARTAO_SITUACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
      "  INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,\n"
      "    OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)\n"
      "  VALUES (VELKA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA, :DATA,\n"
      "    :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :URL_LINK);\n";
  // Creation, update and consultation all call the notification procedure; a deletion has no link
  // to announce.
  if (!deleting) sql += "  VELKA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO);\n";
  sql += "END;";
  auto block = conn.NewQuery(sql);
  block->ParamByName("ID_LINK").SetAsString(id);
  block->ParamByName("URL_LINK").SetAsString(shortUrl);
  block->ParamByName("SITUACAO").SetAsString(deleting ? "" : "E");
  block->ParamByName("CARTAO_SITUACAO").SetAsString(deleting ? "C" : "P");
  block->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(OrderKey(AIdPedido));
  block->ParamByName("OPERACAO").SetAsString(deleting ? "C" : "A");
  block->ParamByName("DATA").SetAsDateTime(now);
  // A deletion leaves both variants unset, so the parameter types are stated here instead of
  // depending on a value.
  block->ParamByName("VIGENCIA_AUTORIZACAO").SetDataType(db::ftDateTime);
  block->ParamByName("VIGENCIA_AUTORIZACAO").SetValue(vigencia);
  block->ParamByName("VALOR").SetDataType(db::ftFloat);
  block->ParamByName("VALOR").SetValue(valor);
  block->ParamByName("STATUS").SetAsInteger(deleting ? 5 : 1);
  block->ExecSQL();
}

std::string TCorvantaCheckout::CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  // There is no parameter builder, because no link id exists before the creation.
  Operation op{"CriarLinkPagamento", "I", CheckLinkAmounts, nullptr,
               [](const TPedidoRow& p) { return LinkBody(p, true); }, nullptr, true, false};
  op.conferencia = LinkCreationCheck();
  op.compensate = DeleteNamedLink;
  op.record = [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow& p, const std::string& reply,
                 bool requested) {
    // By now the link may exist at the processor. If recording fails after a real request, the
    // link is deleted again and its fate added to the error; without a request there is nothing to
    // undo and the error passes as it is.
    try {
      GravaLinkPagamento(conn, id, reply, 'I');
    } catch (const std::exception& e) {
      if (!requested) throw;
      throw core::Exception(e.what() + CompensateLink(conn, id, p, reply));
    }
  };
  return Run(AIdPedido, AJsonRetorno, op);
}

std::string TCorvantaCheckout::AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  // The link is required before the amounts are checked, so an order without a link gets that
  // message first.
  Operation op{"AtualizarLinkPagamento", "U",
               [](const TPedidoRow& p) {
                 RequireLink(p);
                 CheckLinkAmounts(p);
               },
               LinkParameter, [](const TPedidoRow& p) { return LinkBody(p, false); },
               [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow&, const std::string& reply,
                  bool) { GravaLinkPagamento(conn, id, reply, 'U'); }};
  return Run(AIdPedido, AJsonRetorno, op);
}

std::string TCorvantaCheckout::ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  // Although it only reads at the processor, a consultation writes too: the link's data go into
  // the order and a history row is added.
  Operation op{"ConsultarLinkPagamento", "G", RequireLink, LinkParameter, nullptr,
               [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow&, const std::string& reply,
                  bool) { GravaLinkPagamento(conn, id, reply, 'G'); }};
  return Run(AIdPedido, AJsonRetorno, op);
}

std::string TCorvantaCheckout::ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  Operation op{"ExcluirLinkPagamento", "D", RequireLink, LinkParameter, nullptr,
               [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow&, const std::string& reply,
                  bool requested) {
                 // Without a request the link stays payable at the processor: the order keeps it.
                 if (!requested)
                   throw core::Exception(
                       "Recurso ExcluirLinkPagamento não habilitado para a integração: o link não foi excluído na "
                       "Corvanta, Verifique.");
                 // Reached only after a real request; it puts empty link fields in the order and
                 // adds a history row with the deletion's letters.
                 GravaLinkPagamento(conn, id, reply, 'D');
               }};
  return Run(AIdPedido, AJsonRetorno, op);
}

}  // namespace checkout
