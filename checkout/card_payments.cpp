// The operations that follow a payment link: the payment read by link id or by the processor's
// order number, and the capture or void of the card transaction for the invoiced amount.
#include "checkout/card_records.h"
#include "checkout/order_query.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/net/url.h"

namespace checkout {

namespace {

// The letters one payment outcome writes. Reading by link id and reading by order number keep
// separate sets because they record the same outcome differently, and only the reading by link id
// changes the order's own SITUACAO.
struct Letters {
  const char* situacao;         // of the order, by link id
  const char* cartaoPorLink;    // CARTAO_SITUACAO by link id
  const char* operacaoPorLink;  // OPERACAO by link id
  const char* cartaoPorOrdem;   // CARTAO_SITUACAO by order number
  // OPERACAO by order number; it differs from the one by link id only for a paid status, 'F'
  // instead of 'P'.
  const char* operacaoPorOrdem;
};

// The letters written for a payment status; nullptr for the statuses that write nothing.
const Letters* LettersOf(int code) {
  // The values follow the order of the struct's fields, so reordering the fields would silently
  // swap letters. The objects are static because the caller receives a pointer to them.
  static const Letters paid{"A", "A", "P", "A", "F"}, refused{"C", "R", "C", "R", "C"},
      cancelled{"C", "C", "C", "C", "C"};
  // Code 7, for example, gives the paid letters: a reading by link id then writes OPERACAO 'P',
  // one by order number 'F'. Codes 1 and 6 reach the default, and both callers return before
  // building any SQL.
  switch (code) {
    case 2: case 7: return &paid;
    case 3: return &refused;
    case 4: case 5: case 8: return &cancelled;
    default: return nullptr;
  }
}

// Text that does not parse throws instead of counting as zero: an invoice total taken as 0 would
// pass CheckInvoicedAmount against any positive amount sent.
int64_t CentsOf(const std::string& text) {
  int64_t cents = 0;
  if (!core::TryStrToInt64(text, cents)) throw core::EConvertError("'" + text + "' não é um número inteiro válido");
  return cents;
}

// GravaPagamentoIDLink stores this number from the payment reply, so a payment has to be read by
// link id before the operations that use the number can run on it.
void RequireOrderNumber(const TPedidoRow& p) {
  if (p.ORDER_NUMBER_LINK.empty()) throw core::Exception("Order Number Link não gerado para o pedido, Verifique.");
}

void CheckInvoicedAmount(const TPedidoRow& p) {
  // Equal amounts pass. With "10000" sent, an invoice of "9500" or "10000" is accepted and one of
  // "10500" is refused, so no more than the amount sent is ever asked for.
  if (CentsOf(p.VALOR_ENVIADO) < CentsOf(p.VALOR_TOTAL_NOTA))
    throw core::Exception(
        "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
}

// Only the invoiced amount is captured or voided when it is less than the amount sent.
std::string TransactionPath(const TPedidoRow& p, const char* action) {
  // The action is the last segment of the path, "capture" or "void", after the encoded order
  // number.
  std::string path = net::UrlEncode(p.ORDER_NUMBER_LINK) + "/" + action;
  // The comparison is between numbers, not texts. With "10000" sent and "9500" invoiced the path
  // ends in "?amount=9500"; when both are equal it carries no amount.
  if (CentsOf(p.VALOR_ENVIADO) != CentsOf(p.VALOR_TOTAL_NOTA)) path += "?amount=" + p.VALOR_TOTAL_NOTA;
  return path;
}

// Gives the reason a capture did not go through, or nullptr. Codes 2 and 7 have no reason, and
// neither has a code outside 1 to 8, which GravaTransacao rejects by its own range test.
const char* CaptureRefusal(int64_t status) {
  switch (status) {
    case 1: case 6: return "Transação em processamento";
    case 3: return "Transação não autorizada";
    case 4: return "Transação expirada";
    case 5: return "Transação cancelada pelo logista";
    case 8: return "Transação cancelada pelo cliente";
    default: return nullptr;
  }
}

}  // namespace

void GravaPagamentoIDLink(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply) {
  const core::TDateTime now = core::Now();
  const PaymentByLink payment = ReadPaymentByLink(reply);
  // A reply without an order has no payment to record, so neither the order nor the history
  // changes.
  if (!payment.hasOrder) return;
  // The status decides the letters, and a status without letters ends the recording here. Repeated
  // consultations of a payment still under way therefore add no history rows.
  const Letters* letters = LettersOf(payment.code);
  if (!letters) return;
  // The replication mode never outlives the block, also when a statement fails.
  auto block = conn.NewQuery(
      "BEGIN\n"
      "  VELKA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
      "  UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:ORDER_NUMBER_LINK, ORDER_NUMBER_LINK),\n"
      "    SITUACAO = :SITUACAO, CARTAO_SITUACAO = :CARTAO_SITUACAO, DATA_ALTERACAO = :DATA\n"
      "    WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
      "  INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,\n"
      "    OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)\n"
      "  VALUES (VELKA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,\n"
      "    :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, NULL);\n"
      "  COMMIT;\n"
      "  VELKA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
      "EXCEPTION\n"
      "  WHEN OTHERS THEN\n"
      "    VELKA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
      "    RAISE;\n"
      "END;");
  // NVL in the statement keeps the number already stored when the reply brings none.
  block->ParamByName("ORDER_NUMBER_LINK").SetAsString(payment.orderNumber);
  block->ParamByName("SITUACAO").SetAsString(letters->situacao);
  block->ParamByName("CARTAO_SITUACAO").SetAsString(letters->cartaoPorLink);
  // One instant serves as the order's DATA_ALTERACAO and as the history row's DATA; DATA_EVENTO
  // below is the payment's own creation date.
  block->ParamByName("DATA").SetAsDateTime(now);
  block->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(OrderKey(AIdPedido));
  block->ParamByName("OPERACAO").SetAsString(letters->operacaoPorLink);
  block->ParamByName("DATA_EVENTO").SetAsDateTime(payment.created);
  // Validity counts from the moment of recording here, whereas a reading by order number counts it
  // from the payment's finish.
  block->ParamByName("VIGENCIA_AUTORIZACAO").SetAsDateTime(now + kValidityDays);
  block->ParamByName("VALOR").SetAsFloat(payment.price / 100.0);
  block->ParamByName("STATUS").SetAsInteger(payment.code);
  // The block commits by itself before it turns replication mode off, so the caller cannot roll
  // these rows back afterwards, and earlier uncommitted work on the same connection is committed
  // with them.
  block->ExecSQL();
}

// Records a payment read by the processor's order number. Unlike the reading by link id it leaves
// the order's SITUACAO alone, and it adds the card brand and the authorisation code to the history
// row.
void GravaPagamentoOrderNumber(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply) {
  const core::TDateTime now = core::Now();
  const PaymentByOrder payment = ReadPaymentByOrder(reply);
  const Letters* letters = LettersOf(payment.code);
  if (!letters) return;
  const int64_t cents = payment.UnitPriceCents();
  // The order is updated only when its letter really changes, but the history row is inserted each
  // time, so a repeated consultation of a paid order adds a row without touching the order.
  auto block = conn.NewQuery(
      "BEGIN\n"
      "  UPDATE VELKA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO\n"
      "    WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CARTAO_SITUACAO <> :CARTAO_SITUACAO;\n"
      "  INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,\n"
      "    OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO)\n"
      "  VALUES (VELKA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,\n"
      "    :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :BANDEIRA, :CODIGO_AUTORIZACAO);\n"
      "END;");
  block->ParamByName("CARTAO_SITUACAO").SetAsString(letters->cartaoPorOrdem);
  block->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(OrderKey(AIdPedido));
  block->ParamByName("OPERACAO").SetAsString(letters->operacaoPorOrdem);
  block->ParamByName("DATA").SetAsDateTime(now);
  block->ParamByName("DATA_EVENTO").SetAsDateTime(payment.created);
  // Fifteen days from the payment's finish: one finished on 1 March is held valid until 16 March.
  block->ParamByName("VIGENCIA_AUTORIZACAO").SetAsDateTime(payment.finished + kValidityDays);
  // The amount comes from the reply in cents, so 12550 is stored as 125.50.
  block->ParamByName("VALOR").SetAsFloat(cents / 100.0);
  block->ParamByName("STATUS").SetAsInteger(payment.code);
  block->ParamByName("BANDEIRA").SetAsString(payment.brand);
  block->ParamByName("CODIGO_AUTORIZACAO").SetAsString(payment.authorizationCode);
  block->ExecSQL();
}

// Records the outcome of a capture or void after checking the transaction status in the reply.
// Both checks come before the SQL, so a refused transaction leaves no trace in the order or its
// history.
void GravaTransacao(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& reply,
                    int64_t invoicedCents, char letter) {
  const core::TDateTime now = core::Now();
  const bool capture = letter == 'V';
  const int64_t status = ReadTransactionStatus(reply);
  // A capture needs status 2 or 7: the refusals take 1, 3, 4, 5, 6 and 8, and the range test below
  // takes the rest. Testing the refusals first gives the user the specific reason. A void goes
  // through the range test alone.
  if (capture)
    if (const char* refusal = CaptureRefusal(status))
      throw core::Exception(std::string("Erro ao capturar a transação: ") + refusal);
  // An unknown status is no confirmation: the order must not look captured or voided.
  if (status < 1 || status > 8)
    throw core::Exception("Status da transação não reconhecido pela Corvanta (" + std::to_string(status) +
                          "), Verifique.");
  auto block = conn.NewQuery(
      "BEGIN\n"
      "  UPDATE VELKA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
      "  INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,\n"
      "    OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS)\n"
      "  VALUES (VELKA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA, :DATA,\n"
      "    :VALOR, :STATUS);\n"
      "END;");
  block->ParamByName("CARTAO_SITUACAO").SetAsString(capture ? "A" : "C");
  block->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(OrderKey(AIdPedido));
  block->ParamByName("OPERACAO").SetAsString(capture ? "V" : "C");
  block->ParamByName("DATA").SetAsDateTime(now);
  // The amount recorded is the invoiced one handed in by the caller, not one read from the reply:
  // 9500 cents become 95.00.
  block->ParamByName("VALOR").SetAsFloat(invoicedCents / 100.0);
  block->ParamByName("STATUS").SetAsInteger(status);
  block->ExecSQL();
}

std::string TCorvantaCheckout::ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno) {
  // The path is the encoded link id followed by "/payments"; there is no body, since this is a
  // reading.
  Operation op{"ConsultarPagamentoIDLink", "G",
               [](const TPedidoRow& p) {
                 if (core::Trim(p.ID_LINK).empty())
                   throw core::Exception("ID Link Checkout Corvanta não localizado, Verifique.");
               },
               [](const TPedidoRow& p) { return net::UrlEncode(p.ID_LINK) + "/payments"; }, nullptr,
               [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow&, const std::string& reply,
                  bool) { GravaPagamentoIDLink(conn, id, reply); }};
  // A link past its validity may get an answer that holds no payment, so this operation, alone in
  // this file, asks for validity to be taken into account.
  op.verifiesValidity = true;
  return Run(AIdPedido, AJsonRetorno, op);
}

std::string TCorvantaCheckout::ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido,
                                                                     std::string& AJsonRetorno) {
  // The encoded order number is the whole parameter, and the reply is recorded without the order's
  // row being consulted again.
  Operation op{"ConsultarPagamentoCheckoutOrderNumber", "G", RequireOrderNumber,
               [](const TPedidoRow& p) { return net::UrlEncode(p.ORDER_NUMBER_LINK); }, nullptr,
               [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow&, const std::string& reply,
                  bool) { GravaPagamentoOrderNumber(conn, id, reply); }};
  return Run(AIdPedido, AJsonRetorno, op);
}

std::string TCorvantaCheckout::CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
  // The amounts are compared before the order number is required, so a too high invoice is
  // reported first. The invoice total that shaped the path is also the amount recorded, which
  // keeps the history equal to what was asked for.
  Operation op{"CapturarTransacao", "U",
               [](const TPedidoRow& p) {
                 CheckInvoicedAmount(p);
                 RequireOrderNumber(p);
               },
               [](const TPedidoRow& p) { return TransactionPath(p, "capture"); }, nullptr,
               [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow& p, const std::string& reply,
                  bool) { GravaTransacao(conn, id, reply, CentsOf(p.VALOR_TOTAL_NOTA), 'V'); }};
  return Run(AIdPedido, AJsonRetorno, op);
}

std::string TCorvantaCheckout::CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
  Operation op{"CancelarTransacao", "U",
               [](const TPedidoRow& p) {
                 // A void writes 'C' in the order, so a second attempt stops here before any
                 // request is sent. The same letter is left by a cancelled payment or a deleted
                 // link.
                 if (p.CARTAO_SITUACAO == "C")
                   throw core::Exception("A Transação já está cancelado no sistema Corvanta, Verifique.");
                 // A void follows the same amount rule as a capture: it covers the invoiced total
                 // and is refused when that exceeds the amount sent.
                 CheckInvoicedAmount(p);
                 RequireOrderNumber(p);
               },
               [](const TPedidoRow& p) { return TransactionPath(p, "void"); }, nullptr,
               [](TCorvantaCheckoutConn& conn, const std::string& id, const TPedidoRow& p, const std::string& reply,
                  bool) { GravaTransacao(conn, id, reply, CentsOf(p.VALOR_TOTAL_NOTA), 'C'); }};
  return Run(AIdPedido, AJsonRetorno, op);
}

}  // namespace checkout
