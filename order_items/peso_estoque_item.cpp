// The item's unit, its average weight line and the two stock boxes of its product.
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_items {

namespace {

// A sum without GROUP BY returns one row even when no item matches, with nulls in both columns.
// That is why CalculaPesoMedio tests the fields for null and not the query for emptiness.
const char* const kSqlExpedicaoItem = R"SQL(SELECT /*PRG# 271*/ SUM(NVL(QUANTIDADE_PESO, 0)) PESO_LIQUIDO,
       SUM(NVL(QUANTIDADE_EXPEDIDO, 0)) QUANTIDADE
  FROM VELKA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL";

// Gives one column, PESO, just as kSqlPesoLiquido does, so CalculaPesoMedio can run either
// statement and read Fields(0). This one also needs the company, date and warehouse parameters.
const char* const kSqlPesoMedio = R"SQL(SELECT /*PRG# 271*/ VELKA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(p.SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, :DATA_EMISSAO, :CODIGO_ALMOXARIFADO) PESO
  FROM VELKA_VEN.PRODUTO p
 WHERE p.CODIGO_PRODUTO = :CODIGO_PRODUTO)SQL";

const char* const kSqlPesoLiquido =
    "SELECT /*PRG# 271*/ PESO_LIQUIDO PESO FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO";

// One branch yields rows, chosen by the installation's stock version.
const char* const kSqlEstoqueVenda = R"SQL(SELECT /*PRG# 271*/ T.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA,
       T.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO,
       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA
  FROM VELKA_VEN.PRODUTO PR,
       TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, :CODIGO_ALMOXARIFADO, PR.CODIGO_MATERIAL,
                                                             TRUNC(SYSDATE), :DATA_EMBARQUE)) T
 WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND T.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO
   AND (SELECT NVL(MAX(VERSAO_ESTOQUE_COMERCIAL), 1) FROM VELKA.CONFIG_VELKA) = 1
UNION ALL
SELECT T.QUANTIDADE_DISPONIVEL,
       T.PESO_DISPONIVEL,
       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)
  FROM VELKA_VEN.PRODUTO PR,
       TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL(:CODIGO_ALMOXARIFADO, PR.CODIGO_MATERIAL,
                                                                       TRUNC(SYSDATE), :DATA_EMBARQUE)) T
 WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND T.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO
   AND (SELECT NVL(MAX(VERSAO_ESTOQUE_COMERCIAL), 1) FROM VELKA.CONFIG_VELKA) = 2)SQL";

// The available weight is derived here as quantity times the product's net weight, so a product
// without a net weight shows 0 however much is in stock.
const char* const kSqlDisponibilidade = R"SQL(SELECT /*PRG# 271*/ X.DISPONIVEL,
       X.DISPONIVEL * NVL(P.PESO_LIQUIDO, 0) DISPONIVEL_PESO,
       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA
  FROM VELKA_VEN.PRODUTO P,
       (SELECT VELKA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA(:p_codigo_empresa, :p_sequencial_produto,
                 :p_sequencial_regiao_venda, :p_sequencial_setor_venda, :p_data, :p_id_campanha_fifo) DISPONIVEL
          FROM DUAL) X
 WHERE P.SEQUENCIAL_PRODUTO = :p_sequencial_produto)SQL";

}  // namespace

// Leaves its results in xPeso, MediaPeso and MediaQuantidade as well as in the two labels, and
// DeterminaPrecoItem reads xPeso afterwards. Weights really shipped win. Otherwise the weight
// comes from the product, through the average when reserved stock is in use and through the net
// weight when it is not. For an item sold by unit, a product weight of 2.5 and a quantity of 40
// give xPeso 2.5 and MediaPeso 100.
void TF_DigitacaoPedidoDetalheProduto::CalculaPesoMedio() {
  // Cleared first because the early return and the empty-query paths do not set all three, and a
  // value left from the previous item would pass for this one's.
  xPeso = MediaPeso = 0;
  MediaQuantidade = 0;
  db::TQuery& item = Item();
  // Any type other than these two, an empty one included, takes the weight path below.
  const bool porUnidade = item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ||
                          item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "UN";
  const bool pesadoKg = item.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() == "KG";
  const double quantidade = item.FieldByName("QUANTIDADE").IsNull() ? 0 : item.FieldByName("QUANTIDADE").AsFloat();

  spine::SharedQuery expedido(kSqlExpedicaoItem);
  expedido.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  expedido.Open();
  const double volumes = expedido.FieldByName("QUANTIDADE").IsNull() ? 0 : expedido.FieldByName("QUANTIDADE").AsFloat();
  xPeso = MediaPeso = expedido.FieldByName("PESO_LIQUIDO").IsNull() ? 0 : expedido.FieldByName("PESO_LIQUIDO").AsFloat();

  // All three conditions are needed: the flag says the item was shipped, and the nonzero totals
  // keep the division below valid. A flagged item with no volumes falls through to the product's
  // weight.
  if (item.FieldByName("EXPEDIDO_ITEM").AsInteger() == 1 && xPeso != 0 && volumes != 0) {
    if (porUnidade) {
      lbTituloMedia->SetCaption("Peso Médio :");
      if (pesadoKg) {
        // MediaPeso already took the total above, so only xPeso becomes the weight of one volume.
        // With 250 shipped in 20 volumes, xPeso ends as 12.5 and MediaPeso stays 250.
        xPeso = xPeso / volumes;
        lbMedia->SetCaption(core::FormatFloat(",0.000", xPeso));
      } else {
        lbMedia->SetCaption("0,000");
      }
    } else {
      lbTituloMedia->SetCaption("Unidade Média :");
      MediaQuantidade = static_cast<int>(spine::ArredondaMoeda(volumes));
      lbMedia->SetCaption(core::FormatFloat(",0", MediaQuantidade));
    }
    return;
  }

  // The parameter counts as off when the query is closed, the column is absent or its value is
  // null, and the net weight is then used.
  const db::TField* reservado =
      Lista().Q_Parametros.Active() ? Lista().Q_Parametros.FindField("UTILIZA_ESTOQUE_RESERVADO") : nullptr;
  const bool usaReservado = reservado && !reservado->IsNull() && reservado->AsInteger() == 1;
  const core::Variant codigo = item.FieldByName("CODIGO_PRODUTO").Value();
  bool achou = false;
  // The shipped sums may be nonzero here, for an item not flagged as shipped. Without this second
  // reset they would survive when the product query finds no row.
  xPeso = MediaPeso = 0;
  {
    spine::SharedQuery peso(usaReservado ? kSqlPesoMedio : kSqlPesoLiquido);
    peso.ParamByName("CODIGO_PRODUTO").SetValue(codigo);
    // Only the average statement has these three parameters; the net weight statement knows the
    // product code alone.
    if (usaReservado) {
      peso.ParamByName("CODIGO_EMPRESA").SetValue(Numero("CODIGO_EMPRESA"));
      peso.ParamByName("DATA_EMISSAO").SetValue(core::Variant::DateTime(spine::DataHoraServidor()));
      peso.ParamByName("CODIGO_ALMOXARIFADO").SetValue(Codigo_Almoxarifado);
    }
    peso.Open();
    if (!peso.IsEmpty()) {
      achou = true;
      xPeso = peso.Fields(0).IsNull() ? 0 : peso.Fields(0).AsFloat();
    }
  }
  // Falls back to the net weight when the average has no row or is 0. Without reserved stock the
  // first query already read the net weight, so running it again would gain nothing.
  if ((!achou || xPeso == 0) && usaReservado) {
    spine::SharedQuery liquido(kSqlPesoLiquido);
    liquido.ParamByName("CODIGO_PRODUTO").SetValue(codigo);
    liquido.Open();
    if (!liquido.IsEmpty()) xPeso = liquido.Fields(0).IsNull() ? 0 : liquido.Fields(0).AsFloat();
  }
  // The item's weight, not one volume's: the order editor's post writes it as the item's weight.
  MediaPeso = porUnidade ? xPeso * quantidade : xPeso;

  if (porUnidade) {
    lbTituloMedia->SetCaption("Peso Médio :");
    lbMedia->SetCaption(pesadoKg ? core::FormatFloat(",0.000", xPeso) : "0,000");
  } else {
    lbTituloMedia->SetCaption("Unidade Média :");
    // Estimates how many units make up the ordered weight. A quantity of 100 at 12.5 each gives 8.
    // A quantity of 3 gives 0.24, which the cast turns into 0 and the next line raises to 1.
    // Without a positive weight and quantity the count stays at the 0 set on entry.
    if (xPeso > 0 && quantidade > 0) {
      MediaQuantidade = static_cast<int>(spine::ArredondaMoeda(spine::ArredondaDecimais(4, quantidade / xPeso)));
      if (MediaQuantidade == 0) MediaQuantidade = 1;
    }
    lbMedia->SetCaption(core::FormatFloat(",0", MediaQuantidade));
  }
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick(ui::TObject*) {
  // A quantity typed in one unit means something else in the other, so it is emptied and must be
  // typed again. CalculaPesoMedio reads the null as 0.
  if (Editando()) Item().FieldByName("QUANTIDADE").Clear();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit(ui::TObject*) {
  if (Editando()) {
    Item().FieldByName("QUANTIDADE").SetDisplayFormat("###,###,##0.000");
    Item().FieldByName("DESC_UNIDADE")
        .SetAsString(Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? "UNIDADE" : "QUILOS");
    // Runs on exit, once the type is settled in the item, because the type decides which label and
    // which average are shown.
    CalculaPesoMedio();
  }
  const std::string codigo = core::Trim(Codigo_Produto->Text());
  // Stays null when the code is blank or no product matches, so the assignment at the end also
  // clears a name left from an earlier product.
  core::Variant nome;
  if (!codigo.empty()) {
    spine::SharedQuery q(
        "SELECT /*PRG# 271*/ SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO FROM VELKA_VEN.PRODUTO "
        "WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
    q.ParamByName("CODIGO_PRODUTO").SetValue(Item().FieldByName("CODIGO_PRODUTO").Value());
    q.Open();
    if (!q.IsEmpty()) nome = q.FieldByName("DESCRICAO").Value();
  }
  if (Editando()) Item().FieldByName("NOME").SetValue(nome);
}

void TF_DigitacaoPedidoDetalheProduto::AdrockDBRadioGroup2Click(ui::TObject*) {
  // The order of the tests matters: the first choice hides the auxiliary panel whatever the
  // settings, and simplified manual shipping locks the group before the editor's requirement is
  // looked at. When no branch applies, the panel keeps its present state.
  if (AdrockDBRadioGroup2->ItemIndex() == 0) {
    pnlItemPedidoQtdeAuxiliar->SetVisible(false);
  } else if (Lista().ProcessoSimplificadoExpedicaoManual) {
    AdrockDBRadioGroup2->SetEnabled(false);
  } else if (editor_->vExigeInfQtdeAuxiliar == 1) {
    pnlItemPedidoQtdeAuxiliar->SetVisible(true);
  }
}

// The code goes to the statement as the text it is: leading zeros and letters are the code's own.
void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(const std::string& codigoProduto) {
  // With the box hidden the query is not touched at all: it is neither closed nor given new
  // parameters.
  if (!gbEstoqueComercial->Visible()) return;
  Q_Estoque_venda.Close();
  // The text is set on first use only. An empty text therefore also marks a query whose parameters
  // were not bound here, and btnAtualizaEstoqueClick relies on that.
  if (Q_Estoque_venda.SQL().Text().empty()) Q_Estoque_venda.SQL().SetText(kSqlEstoqueVenda);
  Q_Estoque_venda.ParamByName("CODIGO_EMPRESA").SetValue(Numero("CODIGO_EMPRESA"));
  Q_Estoque_venda.ParamByName("CODIGO_ALMOXARIFADO").SetValue(core::FloatToStr(Codigo_Almoxarifado));
  Q_Estoque_venda.ParamByName("CODIGO_PRODUTO").SetValue(core::Trim(codigoProduto));
  // The shipping date is preferred, then the delivery date, then the server's current day. Each is
  // cut to the day, so 14:30 on the 10th asks for the balance of the 10th.
  core::Variant embarque = Pedido().FieldByName("DATA_EMBARQUE").Value();
  if (embarque.IsNull()) embarque = Pedido().FieldByName("DATA_ENTREGA").Value();
  if (embarque.IsNull()) embarque = core::Variant::DateTime(core::DateOf(spine::DataHoraServidor()));
  else embarque = core::Variant::DateTime(core::DateOf(embarque.AsDateTime()));
  Q_Estoque_venda.ParamByName("DATA_EMBARQUE").SetValue(embarque);
  Q_Estoque_venda.Open();
}

void TF_DigitacaoPedidoDetalheProduto::AbreDisponibilidade() {
  Q_Disponibilidade.Close();
  if (Q_Disponibilidade.SQL().Text().empty()) Q_Disponibilidade.SQL().SetText(kSqlDisponibilidade);
  auto param = [&](const char* nome, const core::Variant& v) { Q_Disponibilidade.ParamByName(nome).SetValue(v); };
  param("p_codigo_empresa", Numero("CODIGO_EMPRESA"));
  // The product held by the form wins while it is positive; otherwise the one stored in the item
  // is used.
  param("p_sequencial_produto", sequencial_produto > 0 ? sequencial_produto
                                                        : Item().FieldByName("SEQUENCIAL_PRODUTO").AsFloat());
  param("p_sequencial_regiao_venda", Numero("SEQUENCIAL_REGIAO_VENDA"));
  param("p_sequencial_setor_venda", Numero("SEQUENCIAL_SETOR_VENDA"));
  const core::Variant emissao = Pedido().FieldByName("DATA_EMISSAO").Value();
  // A null issue date is passed on as null, since only a real date can be cut to its day.
  param("p_data", emissao.IsNull() ? emissao : core::Variant::DateTime(core::DateOf(emissao.AsDateTime())));
  param("p_id_campanha_fifo", Item().FieldByName("ID_CAMPANHA_FIFO").AsFloat());
  Q_Disponibilidade.Open();
}

void TF_DigitacaoPedidoDetalheProduto::btnAtualizaEstoqueClick(ui::TObject*) {
  Q_Estoque_venda.Close();
  if (!core::Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Codigo_Produto->Text());
  // Covers the case where the code is blank and Estoque_Vendas was not called: the query reopens
  // with the parameters it last received. Without a statement there is nothing to open.
  if (!Q_Estoque_venda.SQL().Text().empty()) Q_Estoque_venda.Open();
}

void TF_DigitacaoPedidoDetalheProduto::SpeedButton1Click(ui::TObject*) {
  Q_Disponibilidade.Close();
  // Repeats the last search with the parameters AbreDisponibilidade bound; it does not read the
  // order or the item again.
  if (!Q_Disponibilidade.SQL().Text().empty()) Q_Disponibilidade.Open();
}

// Both column names come from the first branch of the UNION ALL, which names the result whichever
// branch yields the rows.
void TF_DigitacaoPedidoDetalheProduto::Q_Estoque_vendaAfterOpen(db::TDataSet& d) {
  d.FieldByName("DISPONIVEL_CAIXA").SetDisplayFormat(",0.000");
  d.FieldByName("DISPONIVEL_PESO").SetDisplayFormat(",0.000");
}

void TF_DigitacaoPedidoDetalheProduto::Q_DisponibilidadeAfterOpen(db::TDataSet& d) {
  d.FieldByName("DISPONIVEL").SetDisplayFormat(",0.000");
  d.FieldByName("DISPONIVEL_PESO").SetDisplayFormat(",0.000");
}

}  // namespace order_items
