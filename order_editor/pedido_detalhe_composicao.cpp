// A kit item of a re-invoiced order replaced by the kit's components, each a new item of
// quantity and price 0 for the user to complete. The whole replacement is one transaction: a
// component that cannot be written leaves the kit item where it was.
#include <exception>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "platform/db/transaction.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_editor {

namespace {

const char* const kSqlComposicao = R"SQL(SELECT /*PRG# 8339*/ C.SEQUENCIAL_PRODUTO_FILHO, C.QUANTIDADE
  FROM VELKA_VEN.COMPOSICAO C
 WHERE C.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
 ORDER BY C.SEQUENCIAL_PRODUTO_FILHO)SQL";

const char* const kSqlExisteComposicao = R"SQL(SELECT /*PRG#270*/ C.SEQUENCIAL_PRODUTO_FILHO, C.QUANTIDADE
  FROM VELKA_VEN.COMPOSICAO C
 WHERE C.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)SQL";

const char* const kSqlExisteFilho = R"SQL(SELECT /*PRG#270*/ C.SEQUENCIAL_PRODUTO, C.QUANTIDADE
  FROM VELKA_VEN.COMPOSICAO C
 WHERE C.SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO)SQL";

const char* const kSqlCarregaProducaoDia = R"SQL(SELECT /*PRG# 8339*/ PERMITE_CARREGAR_PRODUCAO_DIA
  FROM VELKA_VEN.PRODUTO
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)SQL";

const char* const kSqlUnidadeItem = R"SQL(SELECT /*PRG# 8339*/ TIPO_UNIDADE_MEDIDA
  FROM VELKA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL";

// The reservation follows through TG_ITEM_PEDIDO_RESERVA_INS, the order's value through
// TG_ITEM_PEDIDO_VALOR_INS (and the kit item's leave through the _DEL ones) (erpdb/schema/velka_ven.sql).
const char* const kSqlInsereComponente = R"SQL(INSERT /*PRG# 8339*/ INTO VELKA_VEN.ITEM_PEDIDO
  (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA,
   MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA)
VALUES (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, 0, 0, :TIPO_UNIDADE_MEDIDA, 'B',
        :PERMITE_CARREGAR_PRODUCAO_DIA))SQL";

void InsereComponente(const core::Variant& pedido, const core::Variant& produto, const core::Variant& unidade) {
  spine::SharedQuery carrega(kSqlCarregaProducaoDia);
  carrega.ParamByName("SEQUENCIAL_PRODUTO").SetValue(produto);
  carrega.Open();
  spine::SharedQuery insere(kSqlInsereComponente);
  insere.ParamByName("SEQUENCIAL_ITEM_PEDIDO")
      .SetValue(core::Variant(static_cast<int64_t>(spine::ProximoSequencial("VELKA_VEN.SQ_ITEM_PEDIDO"))));
  insere.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
  insere.ParamByName("SEQUENCIAL_PRODUTO").SetValue(produto);
  insere.ParamByName("TIPO_UNIDADE_MEDIDA").SetValue(unidade);
  insere.ParamByName("PERMITE_CARREGAR_PRODUCAO_DIA")
      .SetValue(carrega.IsEmpty() ? core::Variant() : carrega.Fields(0).Value());
  insere.ExecSQL();
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::CriaComposicao() {
  for (db::TQuery* q : {&Q_Composicao, &Q_ExisteComposicao, &Q_ExisteFilho}) q->SetDatabaseName(spine::kDatabaseName);
  Q_Composicao.SQL().SetText(kSqlComposicao);
  Q_ExisteComposicao.SQL().SetText(kSqlExisteComposicao);
  Q_ExisteFilho.SQL().SetText(kSqlExisteFilho);
  b_Composicao = BotaoBoletim("b_Composicao", "Composição", "Inclui Produto Composição", 8, "IncluirProdutoComposicao1",
                              [this](ui::TObject* s) { b_ComposicaoClick(s); });
}

ui::TSpeedButton* TF_DigitacaoPedidoDetalhe::BotaoBoletim(const char* nome, const char* titulo, const char* dica, int x,
                                                          const char* menu, const ui::TNotifyEvent& clique) {
  auto* b = ui::Ctl<ui::TSpeedButton>(this, nome, gbAdicionaItensBO, titulo);
  b->SetHint(dica);
  b->SetShowHint(true);
  b->SetEnabled(false);
  b->SetBounds(x, 18, 110, 25);
  b->OnClick = clique;
  if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent(menu))) m->OnClick = clique;
  return b;
}

void TF_DigitacaoPedidoDetalhe::b_ComposicaoClick(ui::TObject*) {
  if (!b_Composicao->Enabled()) return;
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty() || Q_Item_Pedido.State() == db::dsInsert) return;
  // A product that is no kit is refused before the order is saved or anything deleted.
  Q_Composicao.Close();
  Q_Composicao.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").Value());
  Q_Composicao.Open();
  if (Q_Composicao.IsEmpty()) {
    ui::MessageDlg("Este produto não possui composição!", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (Editando()) {
    Grava();
    PoeEmEdicao();
  }
  // The components take the kit item's own unit, as stored (the grid shows it decoded): it is at
  // hand whichever way the order was filled.
  spine::SharedQuery kit(kSqlUnidadeItem);
  kit.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  kit.Open();
  const core::Variant unidade = kit.IsEmpty() ? core::Variant() : kit.Fields(0).Value();
  const core::Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value();
  const core::Variant total = MainTable->FieldByName("VALOR_TOTAL").Value();
  // The items and the weight are read again whether the replacement was stored or not.
  ui::Afterwards releitura(
      [this] {
        AbreItens();
        AbrePeso();
      },
      this);
  EmTransacao(
      BaseDeDados(),
      [&] {
        Q_Item_Pedido.Delete();
        for (Q_Composicao.First(); !Q_Composicao.Eof(); Q_Composicao.Next())
          InsereComponente(pedido, Q_Composicao.FieldByName("SEQUENCIAL_PRODUTO_FILHO").Value(), unidade);
      },
      [&] {
        // The kit item is back in the database: so is its value in the order's working total.
        PoeEmEdicao();
        MainTable->FieldByName("VALOR_TOTAL").SetValue(total);
      });
}

}  // namespace order_editor
