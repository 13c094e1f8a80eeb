/*
 * Builds the one SELECT that reads an order for the checkout operations and copies its row into a
 * TPedidoRow. The constants are SQL fragments that nest into each other and rely on the aliases I
 * (item), PR (product) and P (order), so an alias can only be renamed in all of them together.
 * Amounts and weights leave the database already as digit texts.
 */
#include "checkout/order_query.h"

#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace checkout {

namespace {

// Amounts go to the processor as whole numbers of cents and grams: the value in the session's
// number mask with its separators removed.
std::string Cents(const std::string& value) {
  // Both separators are removed, so it does not matter which one the session uses for decimals:
  // 1234.5 becomes "1.234,50" or "1,234.50", and either way "123450". The two fixed decimals are
  // what make the digits cents. Zero gives "00", and a value beyond nine whole digits gives "#"
  // signs.
  return "REPLACE(REPLACE(TO_CHAR(" + value + ", 'fm999G999G999D00'), '.', ''), ',', '')";
}
// Three fixed decimals turn kilos into grams: 12.5 becomes "12,500", then "12500".
std::string Grams(const std::string& value) {
  return "REPLACE(REPLACE(TO_CHAR(" + value + ", 'fm999G999G999D000'), '.', ''), ',', '')";
}

// The item's own average comes first, then the product's net weight, then 0.
const std::string kAverageWeight = "NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))";
const std::string kWeighed = "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
// The weight of an item not shipped: volumes times their average weight, or the kilos.
const std::string kWeightNotShipped =
    "CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * " + kAverageWeight + " ELSE NVL(I.QUANTIDADE, 0) END";
// NULLIF makes a recorded weight of zero count as missing, so the ordered quantity stands in for
// it.
const std::string kWeightShipped = "NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)";
const std::string kOrderItemWeight =
    "NVL(CASE WHEN I.EXPEDIDO = 1 THEN " + kWeightShipped + " ELSE " + kWeightNotShipped + " END, 0)";
// Differs from the order's weight in one condition: a shipped item shows its shipped weight only
// when EMBALAGEM is 'L'. The weights in the description need not add up to PESO.
const std::string kDescriptionItemWeight = "NVL(CASE WHEN I.EXPEDIDO = 1 AND I.EMBALAGEM = 'L' THEN " + kWeightShipped +
                                           " ELSE " + kWeightNotShipped + " END, 0)";
// Price times weight for items sold by volume but weighed in KG, else price times quantity.
// Shipped, 5 volumes averaging 2.5 kg at 10.00 give 124.00 if 12.4 kg were recorded, and 125.00 if
// the recorded weight is zero or null.
const std::string kItemValue =
    "NVL(CASE WHEN I.EXPEDIDO = 1 THEN "
    "CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
    "CASE WHEN " + kWeighed + " THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE * " + kAverageWeight +
    ") * I.VALOR_UNITARIO ELSE NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) * I.VALOR_UNITARIO END "
    "ELSE " + kWeightShipped + " * I.VALOR_UNITARIO END "
    "ELSE CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
    "CASE WHEN " + kWeighed + " THEN I.QUANTIDADE * " + kAverageWeight + " * I.VALOR_UNITARIO "
    "ELSE I.QUANTIDADE * I.VALOR_UNITARIO END "
    "ELSE NVL(I.QUANTIDADE, 0) * I.VALOR_UNITARIO END END, 0)";
// P is not declared here: the fragment works only in a subquery of a SELECT that has the order as
// P.
const std::string kItemsOfOrder =
    " FROM VELKA_VEN.ITEM_PEDIDO I, VELKA_VEN.PRODUTO PR WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    "AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO";
// The highest history id counts as the latest sending; an order without history gives 0.
const std::string kLastSent =
    "NVL((SELECT H.VALOR FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO H WHERE H.ID_HISTORICO_TRANSACAO_CARTAO = "
    "(SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO H2 "
    "WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0)";

}  // namespace

// WM_CONCAT puts a comma between items, and each item ends in "|", so replacing "|," leaves "|"
// alone as the separator. The cut to 512 characters comes before that and still counts the commas.
// VALOR_TOTAL_NOTA sums the order's receivables and falls back to the last value sent when there
// are none.
const std::string& TPedidoSql() {
  static const std::string sql =
      "SELECT P.NUMERO_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO, E.TIPO_INTEGRACAO_API, "
      "E.ID_INTEGRACAO_API, " +
      Cents("NVL(VELKA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0)") + " VALOR_TOTAL, " +
      Grams("NVL((SELECT SUM(" + kOrderItemWeight + ")" + kItemsOfOrder + "), 0)") + " PESO, " +
      "REPLACE(SUBSTR((SELECT WM_CONCAT(RPAD(SUBSTR(PR.DESCRICAO, 1, 20), 20) || ' - ' || TO_CHAR(" +
      kDescriptionItemWeight + ", '9G999D000') || '(KG) - ' || TO_CHAR(ROUND(" + kItemValue +
      ", 2), 'L999G999D00') || '|')" + kItemsOfOrder + "), 1, 512), '|,', '|') DESCRICAO_PRODUTOS, " +
      Cents(kLastSent) + " VALOR_ENVIADO, " +
      Cents("NVL((SELECT SUM(T.VALOR) FROM VELKA_FIN.TITULO_RECEBER T, VELKA_FIN.RELACIONAMENTO_TITULO_RECEBER R "
            "WHERE T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_PEDIDO = "
            "P.SEQUENCIAL_PEDIDO), " + kLastSent + ")") +
      " VALOR_TOTAL_NOTA "
      "FROM VELKA_VEN.PEDIDO P, VELKA_FIN.ESPECIE_COBRANCA E "
      "WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";
  return sql;
}

// Text that is no whole number gives 0 instead of raising.
int64_t OrderKey(const std::string& AIdPedido) {
  int64_t key = 0;
  return core::TryStrToInt64(core::Trim(AIdPedido), key) ? key : 0;
}

bool ReadPedido(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, TPedidoRow& row) {
  auto q = conn.NewQuery(TPedidoSql());
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(OrderKey(AIdPedido));
  q->Open();
  // The caller's row stays untouched when no order is found.
  if (q->IsEmpty()) return false;
  auto text = [&q](const char* name) { return q->FieldByName(name).AsString(); };
  row.NUMERO_PEDIDO = text("NUMERO_PEDIDO");
  row.ID_LINK = text("ID_LINK");
  row.ORDER_NUMBER_LINK = text("ORDER_NUMBER_LINK");
  row.CARTAO_SITUACAO = text("CARTAO_SITUACAO");
  const db::TField& tipo = q->FieldByName("TIPO_INTEGRACAO_API");
  // A null type becomes 0, which Run refuses because it accepts only 1.
  row.TIPO_INTEGRACAO_API = tipo.IsNull() ? 0 : static_cast<int>(tipo.AsInteger());
  row.ID_INTEGRACAO_API = text("ID_INTEGRACAO_API");
  row.VALOR_TOTAL = text("VALOR_TOTAL");
  row.PESO = text("PESO");
  row.DESCRICAO_PRODUTOS = text("DESCRICAO_PRODUTOS");
  row.VALOR_ENVIADO = text("VALOR_ENVIADO");
  row.VALOR_TOTAL_NOTA = text("VALOR_TOTAL_NOTA");
  return true;
}

}  // namespace checkout
