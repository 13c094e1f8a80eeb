// The item's unit price, chosen among the server's candidate prices, and the check of an item's
// own price table.

#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_items {

namespace {

// Each branch accepts one kind of table: 'CA' needs the condition linked to the table, 'CO' needs
// it on at least one item price, and 'UN' passes with any condition. The caller looks only at
// whether a row came back.
const char* const kSqlCondicaoTabela = R"SQL(SELECT /*PRG#270*/ 1
  FROM VELKA_VEN.TABELA_PRECO_CONDICAO C
  JOIN VELKA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO
 WHERE C.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO
   AND T.TIPO_PRECO = 'CA'
   AND T.NUMERO_TABELA = :NUMERO_TABELA
UNION
SELECT 1
  FROM VELKA_VEN.ITEM_PRECO I
  JOIN VELKA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = I.SEQUENCIAL_TABELA_PRECO
 WHERE I.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO
   AND T.TIPO_PRECO = 'CO'
   AND T.NUMERO_TABELA = :NUMERO_TABELA
UNION
SELECT 1
  FROM VELKA_VEN.TABELA_PRECO T
 WHERE T.TIPO_PRECO = 'UN'
   AND T.NUMERO_TABELA = :NUMERO_TABELA)SQL";

// The newest occurrence comes first, and the id settles two of the same date. The caller reads
// that first row alone, so an older block followed by another situation no longer counts.
const char* const kSqlTabelaBloqueada = R"SQL(SELECT /*PRG#270*/ O.SITUACAO
  FROM VELKA_VEN.OCORRENCIA_TABELA_PRECO O
  JOIN VELKA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
 ORDER BY O.DATA DESC, O.ID_OCORRENCIA_TABELA_PRECO DESC)SQL";

// {EMPRESA} is the company restriction of a decentralised company.
const char* const kSqlTabelaClienteRepresentante = R"SQL(SELECT /*PRG#270*/ T.NUMERO_TABELA, T.TIPO_PRECO,
       NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA
  FROM VELKA_VEN.TABELA_PRECO T
  JOIN VELKA_VEN.TABELA_PRECO_REPRESENTANTE R ON R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
   AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND NOT EXISTS (SELECT 1 FROM VELKA_FIN.CLIENTE_TABELA_PRECO X WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE){EMPRESA}
UNION ALL
SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I'), NVL(T.VARIACAO_UNIDADE_VENDIDA, 0)
  FROM VELKA_VEN.TABELA_PRECO T
  JOIN VELKA_FIN.CLIENTE_TABELA_PRECO C ON C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE{EMPRESA})SQL";

// Does not return, so code after a call runs only when the check has passed.
[[noreturn]] void Recusa(const char* texto) {
  ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK);
  core::Abort();
}

}  // namespace

// In decimal, so that a half of the last place is a half and goes to the even neighbour.
double TF_DigitacaoPedidoDetalheProduto::ArredondaValor(int decimais, double valor) {
  // The number of places must fit in 0 to 255, or the cast would change it.
  return spine::ArredondaDecimais(static_cast<uint8_t>(decimais), valor);
}

// Asks the server for the candidate prices and returns one, leaving the table price in
// v_preco_tabela and the reason in the caption. A released price comes first, then the commercial
// agreement, then the promotion, then the table. With table 10, promotion 9 and agreement 9.5 the
// result is 9.5, though the promotion is lower; a release at 8 would give 8.
double TF_DigitacaoPedidoDetalheProduto::DeterminaPrecoItem(const std::string&, double tabela) {
  lb_descricao_preco->SetCaption("");
  // The average weight itself, not its text, which may carry thousands separators.
  if (xPeso <= 0) CalculaPesoMedio();
  // Without a known weight the factor is 1, so the weight sent below equals the quantity and does
  // not collapse to 0.
  const double fator = xPeso > 0 ? xPeso : 1;

  db::TQuery& ppl = editor_->Q_PPL_TABELA_PRECO;
  db::TQuery& item = Item();
  // Closed before the parameters change, so that the Open below runs the statement with the new
  // values.
  ppl.Close();
  auto param = [&](const char* nome, const core::Variant& v) { ppl.ParamByName(nome).SetValue(v); };
  param("SEQ_TABELA_PRECO", tabela);
  param("SEQ_PRODUTO", sequencial_produto);
  param("CODIGO_EMPRESA", Lista().Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  param("CODIGO_CLIENTE", Numero("CODIGO_CLIENTE"));
  param("SEQ_CONDICAO_PAGAMENTO", Numero("SEQUENCIAL_CONDICAO_PAGAMENTO"));
  param("DATA", Pedido().FieldByName("DATA_EMISSAO").Value());
  param("SEQUENCIAL_LINHA", editor_->sequencial_linha);
  param("SEQUENCIAL_REGIAO_VENDA", Numero("SEQUENCIAL_REGIAO_VENDA"));
  param("CODIGO_REPRESENTANTE", Numero("CODIGO_REPRESENTANTE"));
  param("SEQ_ESPECIE_COBRANCA", Numero("ID_ESPECIE_COBRANCA"));
  param("ID_SECAO_COMERCIAL", Numero("ID_SECAO_COMERCIAL"));
  param("SEQUENCIAL_ITEM_PEDIDO", item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat());
  const double quantidade = item.FieldByName("QUANTIDADE").AsFloat();
  // The two modes fill opposite parameters. With the negotiated mix, the weight is 0 and the
  // larger of the item total and the order's forecast is sent, so 120 against a forecast of 100
  // sends 120. Otherwise only the weight is sent.
  if (Lista().vExibirQtdeNegociadaMixProduto) {
    const double total = item.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat(), prevista = Numero("QUANTIDADE_PREVISTA");
    param("PESO", 0.0);
    param("QUANTIDADE_PREVISTA", total > prevista ? total : prevista);
  } else {
    // A type "P" quantity is sent as it stands; any other is multiplied by the weight, so 40 at
    // 2.5 sends 100.
    param("PESO", item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() != "P" ? quantidade * fator : quantidade);
    param("QUANTIDADE_PREVISTA", 0.0);
  }
  param("ID_CAMPANHA_FIFO", item.FieldByName("ID_CAMPANHA_FIFO").AsFloat());
  ppl.Open();

  // Rounding comes before the tests against zero, so a candidate of 0.00001 becomes 0 and counts
  // as absent.
  auto candidato = [&](const char* coluna) { return ArredondaValor(4, ppl.FieldByName(coluna).AsFloat()); };
  const double minimo = candidato("PRECO_MINIMO"), liberado = candidato("PRECO_LIBERADO"),
               promocao = candidato("PRECO_PROMOCAO"), acordo = candidato("PRECO_ACORDO");
  // A positive minimum price takes the place of the table price, both in the captions and as the
  // price used when no other candidate applies.
  v_preco_tabela = minimo > 0 ? minimo : candidato("PRECO_TABELA");
  const std::string tabelaTexto = core::FormatFloat("###,###,##0.0000", v_preco_tabela);
  double preco = 0;
  bool liberadoMarcado = false;
  if (liberado > 0) {
    lb_descricao_preco->SetCaption("(*Preço Liberado*) - Valor Tabela: " + tabelaTexto);
    preco = liberado;
    liberadoMarcado = true;
  } else if (promocao > 0) {
    lb_descricao_preco->SetCaption("(*Preço Promocional*) - Valor Tabela: " + tabelaTexto);
    preco = promocao;
  }
  if (preco == 0) {
    lb_descricao_preco->SetCaption("");
    preco = v_preco_tabela;
  }
  // The flag is needed because a nonzero price may also come from a promotion, which the agreement
  // does override. A release it does not.
  if (acordo > 0 && !liberadoMarcado) {
    lb_descricao_preco->SetCaption("(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: " + tabelaTexto);
    return acordo;
  }
  return preco;
}

// Returns true or does not return: each failed check goes through Recusa. The table chosen in
// Q_TabelaPreco is checked when there is one, otherwise the number already stored in the item.
bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem() {
  const core::Variant numero = Q_TabelaPreco.Active() && !Q_TabelaPreco.IsEmpty()
                                   ? Q_TabelaPreco.FieldByName("NUMERO_TABELA").Value()
                                   : Item().FieldByName("NUMERO_TABELA").Value();
  spine::SharedQuery condicao(kSqlCondicaoTabela);
  condicao.ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Numero("SEQUENCIAL_CONDICAO_PAGAMENTO"));
  condicao.ParamByName("NUMERO_TABELA").SetValue(numero);
  condicao.Open();
  if (condicao.IsEmpty())
    Recusa("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste "
           "Item !");

  spine::SharedQuery bloqueio(kSqlTabelaBloqueada);
  bloqueio.ParamByName("NUMERO_TABELA").SetValue(numero);
  bloqueio.Open();
  // A table with no occurrence at all is taken as not blocked.
  if (!bloqueio.IsEmpty() && bloqueio.Fields(0).AsString() == "B")
    Recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!");

  const db::TField* descentralizada =
      Lista().Q_Parametros.Active() ? Lista().Q_Parametros.FindField("TABELA_PRECO_DESCENTRALIZADA") : nullptr;
  const bool porEmpresa = descentralizada && descentralizada->AsInteger() == 1;
  std::string sql = kSqlTabelaClienteRepresentante;
  // The marker stands in both halves of the union, hence the loop; 9 is its length. The
  // replacement does not contain the marker, so the loop ends.
  for (size_t at = sql.find("{EMPRESA}"); at != std::string::npos; at = sql.find("{EMPRESA}"))
    sql.replace(at, 9, porEmpresa ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "");
  spine::SharedQuery dono(sql);
  dono.ParamByName("NUMERO_TABELA").SetValue(numero);
  dono.ParamByName("CODIGO_REPRESENTANTE").SetValue(Numero("CODIGO_REPRESENTANTE"));
  dono.ParamByName("CODIGO_CLIENTE").SetValue(Numero("CODIGO_CLIENTE"));
  // The parameter exists in the statement only when the restriction was put in.
  if (porEmpresa) dono.ParamByName("CODIGO_EMPRESA").SetValue(Numero("CODIGO_EMPRESA"));
  dono.Open();
  // A client with price tables of its own is held to those; the representative's tables count only
  // for a client that has none.
  if (dono.IsEmpty()) Recusa("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
  return true;
}

}  // namespace order_items
