// The item editor's page "Critério Expedição": the item's loading and sales-order fields, the
// slaughter destination, and the item's shipping criteria, each saved on its own through the
// criterion editor.
#include <memory>

#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/criterio_expedicao.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_items {

namespace {

using ui::Bound;
using ui::Ctl;

// AUTOMATICO is read so that the page can refuse to change or delete rows where it is 1; neither
// the insert nor the update below writes it. CRITERIO carries the kind set before each post: P, V
// or L.
const char* const kSqlCriterioExpedicao = R"SQL(SELECT /*PRG# 271*/ C.ID_CRITERIO_EXPEDICAO, C.SEQUENCIAL_ITEM_PEDIDO,
       C.DATA_INICIAL, C.DATA_FINAL, C.QUANTIDADE, C.USUARIO_CRIACAO, C.AUTOMATICO, C.NUMERO_LOTE, C.CRITERIO
  FROM VELKA_VEN.CRITERIO_EXPEDICAO C
 WHERE C.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL";

// The parameters take their names from the fields of the criteria query, so a column added here
// must also be selected there.
const char* const kSqlInsereCriterio = R"SQL(INSERT INTO VELKA_VEN.CRITERIO_EXPEDICAO
  (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, NUMERO_LOTE,
   CRITERIO)
VALUES
  (:ID_CRITERIO_EXPEDICAO, :SEQUENCIAL_ITEM_PEDIDO, :DATA_INICIAL, :DATA_FINAL, :QUANTIDADE, :USUARIO_CRIACAO,
   :NUMERO_LOTE, :CRITERIO))SQL";

// The OLD_ prefix asks for the value the key had when the row was read. The WHERE therefore still
// finds the stored row even though the SET list assigns the key again.
const char* const kSqlModificaCriterio = R"SQL(UPDATE VELKA_VEN.CRITERIO_EXPEDICAO
   SET ID_CRITERIO_EXPEDICAO = :ID_CRITERIO_EXPEDICAO,
       SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO,
       DATA_INICIAL = :DATA_INICIAL,
       DATA_FINAL = :DATA_FINAL,
       QUANTIDADE = :QUANTIDADE,
       USUARIO_CRIACAO = :USUARIO_CRIACAO,
       NUMERO_LOTE = :NUMERO_LOTE,
       CRITERIO = :CRITERIO
 WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO)SQL";

const char* const kSqlExcluiCriterio = R"SQL(DELETE FROM VELKA_VEN.CRITERIO_EXPEDICAO
 WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO)SQL";

// The item's volumes: its quantity for a product without composition, the quantity times each
// composition row's for a kit; an item sold by weight counts none.
const char* const kSqlPeso = R"SQL(SELECT /*PRG# 271*/ NVL(SUM(V.VOLUMES), 0) QUANTIDADE
  FROM (SELECT CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE ELSE 0 END VOLUMES
          FROM VELKA_VEN.ITEM_PEDIDO I
         WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
           AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)
        UNION ALL
        SELECT CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE ELSE 0 END * C.QUANTIDADE
          FROM VELKA_VEN.ITEM_PEDIDO I
          JOIN VELKA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
         WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) V)SQL";

// The sum covers what is stored, including the old quantity of a row that is being altered. An
// aggregate without GROUP BY returns exactly one row, and NVL turns the null sum of an item
// without criteria into 0, so the caller can read the first field without testing for an empty
// result.
const char* const kSqlQuantidadeCriterios = R"SQL(SELECT /*PRG# 271*/ NVL(SUM(C.QUANTIDADE), 0) QUANTIDADE
  FROM VELKA_VEN.CRITERIO_EXPEDICAO C
  JOIN VELKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = C.SEQUENCIAL_ITEM_PEDIDO
 WHERE C.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND I.TIPO_UNIDADE_MEDIDA = 'U')SQL";

// USER is the database session's user. A null setting counts as 0, and a user without an employee
// row gets no row at all; AbreAbaCriterioExpedicao hides the page in both cases.
const char* const kSqlVisualizaCriterio =
    "Select /*PRG# 271*/ NVL(VISUALIZA_CRITERIO_EXPEDICAO, 0) from velka_rh.funcionario where username = USER";

// Limits the choice to sales orders that contain the item's product.
const char* const kSqlPesquisaOrdemVenda = R"SQL(SELECT /*PRG# 271*/ c.id_ordem_venda "Código", c.descricao "Descrição" FROM VELKA_VEN.ORDEM_VENDA c
 WHERE EXISTS (SELECT 1 FROM VELKA_VEN.ORDEM_VENDA_ITEM i
                WHERE i.id_ordem_venda = c.id_ordem_venda AND i.sequencial_produto = :SEQUENCIAL_PRODUTO))SQL";

// A null ATIVO counts as active. dbedtDestinoAbateExit checks a typed code with the same
// condition, so the two must change together.
const char* const kSqlPesquisaDestinoAbate =
    "SELECT /*PRG# 271*/ id_destino_abate \"Código\", descricao \"Descrição\", sigla \"Sigla\"  FROM "
    "velka_pec.destino_abate  WHERE NVL(ATIVO,1) = 1 ";

void Aviso(const char* texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbYes); }

}  // namespace

// Wires the queries and builds the page without opening anything; AbreAbaCriterioExpedicao does
// that later. Two data sources are in use: the fields at the top are bound to the editor's item
// row, while the grid shows the item's criteria.
void TF_DigitacaoPedidoDetalheProduto::CriaCriterioExpedicao() {
  db::TDataSource* ds = &editor_->DSQ_Item_Pedido;
  Q_CriterioExpedicao.SetDatabaseName(spine::kDatabaseName);
  Q_CriterioExpedicao.SQL().SetText(kSqlCriterioExpedicao);
  // With cached updates a posted row stays in the dataset until the updates are applied, and the
  // update object then supplies the statement for each inserted, modified or deleted row.
  Q_CriterioExpedicao.SetCachedUpdates(true);
  Q_CriterioExpedicao.SetUpdateObject(&Upd_CriterioExpedicao);
  Upd_CriterioExpedicao.InsertSQL().SetText(kSqlInsereCriterio);
  Upd_CriterioExpedicao.ModifySQL().SetText(kSqlModificaCriterio);
  Upd_CriterioExpedicao.DeleteSQL().SetText(kSqlExcluiCriterio);
  DS_CriterioExpedicao.SetDataSet(&Q_CriterioExpedicao);
  Q_Peso.SetDatabaseName(spine::kDatabaseName);
  Q_Peso.SQL().SetText(kSqlPeso);
  Q_CriterioExpedicao.AfterInsert = [this](db::TDataSet& d) { Q_CriterioExpedicaoAfterInsert(d); };
  Q_CriterioExpedicao.BeforePost = [this](db::TDataSet& d) { Q_CriterioExpedicaoBeforePost(d); };
  Q_CriterioExpedicao.AfterPost = [this](db::TDataSet& d) { Q_CriterioExpedicaoAfterPost(d); };
  Q_CriterioExpedicao.AfterDelete = [this](db::TDataSet& d) { Q_CriterioExpedicaoAfterDelete(d); };
  Q_CriterioExpedicao.AfterOpen = [this](db::TDataSet& d) { Q_CriterioExpedicaoAfterOpen(d); };

  ui::TTabSheet* t = tsCriterioExpedicao;
  pnlCriterioItem = Ctl<ui::TPanel>(this, "pnlCriterioItem", t);
  pnlCriterioItem->SetBounds(0, 0, 780, 96);
  DBCheckBox1 = Bound<ui::TDBCheckBox>(this, "DBCheckBox1", pnlCriterioItem, ds, "PERMITE_CARREGAR_PRODUCAO_DIA");
  DBCheckBox1->SetCaption("Permite Carregar Produção Dia");
  DBCheckBox1->SetBounds(8, 6, 220, 17);
  pnlDesativarContrato = Ctl<ui::TPanel>(this, "pnlDesativarContrato", pnlCriterioItem);
  pnlDesativarContrato->SetBounds(240, 2, 300, 24);
  DBCheckBox2 = Bound<ui::TDBCheckBox>(this, "DBCheckBox2", pnlDesativarContrato, ds, "DESATIVAR_CONTRATO");
  DBCheckBox2->SetCaption("Desativar Validação da Ordem de Venda");
  DBCheckBox2->SetBounds(4, 4, 290, 17);
  // The check boxes store 1 and 0, the values that AbreAbaCriterioExpedicao compares with when it
  // reads DESATIVAR_CONTRATO back.
  for (ui::TDBCheckBox* c : {DBCheckBox1, DBCheckBox2}) {
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
  }
  DBCheckBox2->OnClick = [this](ui::TObject* s) { DBCheckBox2Click(s); };

  lbOrdemVenda = Ctl<ui::TLabel>(this, "lbOrdemVenda", pnlCriterioItem, "Ordem de Venda");
  lbOrdemVenda->SetBounds(8, 30, 100, 14);
  DBEdit9 = Bound<ui::TDBEdit>(this, "DBEdit9", pnlCriterioItem, ds, "ID_ORDEM_VENDA");
  DBEdit9->SetBounds(8, 46, 80, 21);
  b_OrdemVenda = Ctl<ui::TSpeedButton>(this, "b_OrdemVenda", pnlCriterioItem, "...");
  b_OrdemVenda->SetBounds(90, 46, 23, 22);
  DBText6 = Bound<ui::TDBText>(this, "DBText6", pnlCriterioItem, ds, "DESC_ORDEM_VENDA");
  DBText6->SetBounds(118, 49, 260, 16);
  DBEdit9->OnExit = [this](ui::TObject* s) { DBEdit9Exit(s); };
  DBEdit9->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBEdit9KeyDown(s, k, sh); };
  b_OrdemVenda->OnClick = [this](ui::TObject* s) { b_OrdemVendaClick(s); };

  lbDestinoAbate = Ctl<ui::TLabel>(this, "lbDestinoAbate", pnlCriterioItem, "Mercado Destino");
  lbDestinoAbate->SetBounds(390, 30, 100, 14);
  dbedtDestinoAbate = Bound<ui::TDBEdit>(this, "dbedtDestinoAbate", pnlCriterioItem, ds, "ID_DESTINO_ABATE");
  dbedtDestinoAbate->SetBounds(390, 46, 80, 21);
  btnDestinoAbate = Ctl<ui::TSpeedButton>(this, "btnDestinoAbate", pnlCriterioItem, "...");
  btnDestinoAbate->SetBounds(472, 46, 23, 22);
  DBTextDestinoAbate = Bound<ui::TDBText>(this, "DBTextDestinoAbate", pnlCriterioItem, ds, "DESCRICAO_DESTINO_ABATE");
  DBTextDestinoAbate->SetBounds(500, 49, 270, 16);
  dbedtDestinoAbate->OnExit = [this](ui::TObject* s) { dbedtDestinoAbateExit(s); };
  dbedtDestinoAbate->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) {
    dbedtDestinoAbateKeyDown(s, k, sh);
  };
  btnDestinoAbate->OnClick = [this](ui::TObject* s) { btnDestinoAbateClick(s); };

  gbFifoFefo = Ctl<ui::TGroupBox>(this, "gbFifoFefo", t, " FIFO / FEFO ");
  gbFifoFefo->SetBounds(0, 100, 386, 240);
  RBDataProducao = Ctl<ui::TRadioButton>(this, "RBDataProducao", gbFifoFefo, "Data de Produção");
  RBDataProducao->SetBounds(10, 20, 130, 17);
  RBDataProducao->SetChecked(true);
  RbDataValidade = Ctl<ui::TRadioButton>(this, "RbDataValidade", gbFifoFefo, "Data de Validade");
  RbDataValidade->SetBounds(150, 20, 130, 17);
  // The handlers are attached after the initial choice has been made. They walk the columns of
  // DBGrid1, which is created further down, so they must not run before this method has finished.
  RBDataProducao->OnClick = [this](ui::TObject* s) { RBDataProducaoClick(s); };
  RbDataValidade->OnClick = [this](ui::TObject* s) { RbDataValidadeClick(s); };
  auto botao = [this](const char* nome, const char* hint, int left) {
    auto* b = Ctl<ui::TSpeedButton>(this, nome, gbFifoFefo);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetBounds(left, 42, 110, 24);
    return b;
  };
  B_Adiciona = botao("B_Adiciona", "Inclui Itens Pedido", 10);
  B_Adiciona->SetCaption("Adiciona");
  B_Altera = botao("B_Altera", "Altera Itens Pedido", 124);
  B_Altera->SetCaption("Altera");
  B_Exclui = botao("B_Exclui", "Exclui Itens Pedido", 238);
  B_Exclui->SetCaption("Exclui");
  B_Adiciona->OnClick = [this](ui::TObject* s) { b_adicionaClick(s); };
  B_Altera->OnClick = [this](ui::TObject* s) { b_alteraClick(s); };
  B_Exclui->OnClick = [this](ui::TObject* s) { B_ExcluiClick(s); };
  DBGrid1 = Ctl<ui::TDBGrid>(this, "DBGrid1", gbFifoFefo);
  DBGrid1->SetBounds(10, 72, 366, 160);
  DBGrid1->SetDataSource(&DS_CriterioExpedicao);
  // Rows are changed through the criterion editor, never in the grid, so that its checks always
  // come before a save.
  DBGrid1->SetReadOnly(true);
  DBGrid1->AddColumn("DATA_INICIAL", "Data Inicial");
  DBGrid1->AddColumn("DATA_FINAL", "Data Final");
  DBGrid1->AddColumn("NUMERO_LOTE", "Número Lote");
  DBGrid1->AddColumn("QUANTIDADE", "Quantidade");
  // The grid is not among the controls disabled for an item already loaded, so a double click can
  // still arrive. b_alteraClick tests the button's own state for that reason.
  DBGrid1->OnDblClick = [this](ui::TObject* s) { b_alteraClick(s); };
}

// ---- the page as the editor opens --------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::AbreAbaCriterioExpedicao() {
  // The setting belongs to the user, not to the order or the item. The rest of the page is
  // prepared even when its tab stays hidden.
  spine::SharedQuery visualiza(kSqlVisualizaCriterio);
  visualiza.Open();
  tsCriterioExpedicao->SetTabVisible(!visualiza.IsEmpty() && visualiza.Fields(0).AsInteger() == 1);
  pnlDesativarContrato->SetVisible(!Q_Parametro_Funcionario.IsEmpty() &&
                                   Q_Parametro_Funcionario.FieldByName("PERMITE_DESATIVAR_VALIDACAO").AsInteger() == 1);
  MostraDestinoAbate(Item().FieldByName("TIPO_CLASSIFICACAO").AsString() == "CCO");
  // Once batches are loaded the criteria and what the loading reads stay as they are.
  const bool livre = Item().FieldByName("EXPEDIDO").AsFloat() <= 0;
  // DBCheckBox2 is left out of this list; its click handler returns early when EXPEDIDO is above
  // zero. The casts give the list a single element type, which a braced list in a range for needs.
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBCheckBox1), static_cast<ui::TControl*>(DBEdit9),
                          static_cast<ui::TControl*>(b_OrdemVenda), static_cast<ui::TControl*>(dbedtDestinoAbate),
                          static_cast<ui::TControl*>(btnDestinoAbate), static_cast<ui::TControl*>(B_Adiciona),
                          static_cast<ui::TControl*>(B_Altera), static_cast<ui::TControl*>(B_Exclui)})
    c->SetEnabled(livre);
  // An item opened with the check switched off shows its sales order locked, as the switch left it.
  if (livre && Item().FieldByName("DESATIVAR_CONTRATO").AsInteger() == 1) TravaOrdemVenda(true);
  // The page stays editable when the origin is BO and the order is not yet "Faturado", or when the
  // editor reports alterarPedido. This comes after the loop and the sales order lock because it
  // must have the last word on those controls; run earlier, the loop could enable them again.
  if (!(Origem("BO") && Texto("SITUACAO_PED") != "Faturado") && !editor_->alterarPedido())
    spine::HabilitaControles(tsCriterioExpedicao, false);
  // The criteria are opened before the radio buttons are set, since ConfiguraCriterioExpedicao
  // reads the kind from the current row.
  AbreCriteriosExpedicao();
  ConfiguraCriterioExpedicao();
}

void TF_DigitacaoPedidoDetalheProduto::MostraDestinoAbate(bool mostra) {
  for (ui::TControl* c : {static_cast<ui::TControl*>(lbDestinoAbate), static_cast<ui::TControl*>(dbedtDestinoAbate),
                          static_cast<ui::TControl*>(btnDestinoAbate), static_cast<ui::TControl*>(DBTextDestinoAbate)})
    c->SetVisible(mostra);
}

void TF_DigitacaoPedidoDetalheProduto::AbreCriteriosExpedicao() {
  Q_CriterioExpedicao.Close();
  // The key is bound while the query is closed, so the Open that follows runs for the current
  // item. Anything that moves to another item has to come through here, or the old item's criteria
  // stay on show.
  Q_CriterioExpedicao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_CriterioExpedicao.Open();
}

void TF_DigitacaoPedidoDetalheProduto::ConfiguraCriterioExpedicao() {
  // The kind can be chosen only while the item has no criteria; from the first row on the radio
  // buttons are locked, so that the page cannot mix kinds. An empty or closed query leaves the
  // current choice as it is.
  if (!Q_CriterioExpedicao.Active() || Q_CriterioExpedicao.IsEmpty()) {
    RBDataProducao->SetEnabled(true);
    RbDataValidade->SetEnabled(true);
  } else {
    RBDataProducao->SetEnabled(false);
    RbDataValidade->SetEnabled(false);
    const std::string tipo = Q_CriterioExpedicao.FieldByName("CRITERIO").AsString();
    // With "P" the first button is checked, with "V" the second. With "L" both comparisons are
    // false, and the state with neither button checked is how the rest of the page recognises
    // batch numbers.
    RBDataProducao->SetChecked(tipo == "P");
    RbDataValidade->SetChecked(tipo == "V");
  }
  AjustaColunasCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::AjustaColunasCriterio() {
  // The same test decides which fields the BeforePost handler keeps and which panel the criterion
  // editor shows, so all three must agree on what a date criterion is.
  const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
  for (int i = 0; i < DBGrid1->ColumnCount(); ++i) {
    ui::TColumn* coluna = DBGrid1->Columns(i);
    const bool deData = coluna->FieldName() == "DATA_INICIAL" || coluna->FieldName() == "DATA_FINAL";
    coluna->SetVisible(deData == datas);
  }
}

void TF_DigitacaoPedidoDetalheProduto::RBDataProducaoClick(ui::TObject*) { AjustaColunasCriterio(); }
void TF_DigitacaoPedidoDetalheProduto::RbDataValidadeClick(ui::TObject*) { AjustaColunasCriterio(); }

// ---- add, change, delete -----------------------------------------------------------------------

double TF_DigitacaoPedidoDetalheProduto::QuantidadeVolumesPedido() {
  Q_Peso.Close();
  // The query reads the item from its table, not from the edits on screen, so a quantity just
  // typed counts only after the item has been saved. A kit of 10 whose composition rows hold 2 and
  // 3 gives 10 x 2 + 10 x 3 = 50.
  Q_Peso.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_Peso.Open();
  const double volumes = Q_Peso.IsEmpty() ? 0 : Q_Peso.Fields(0).AsFloat();
  Q_Peso.Close();
  return volumes;
}

// Runs one action on a freshly created criterion editor and cleans up on every way out, exceptions
// included. The flags say whether the item is saved and its volume limit read first, and whether
// the criteria are read again afterwards.
void TF_DigitacaoPedidoDetalheProduto::ComEditorCriterio(const std::function<void(framework::TF_DetailGrid5&)>& acao,
                                                         bool salvaItem, bool reabre) {
  auto* criterio = ui::CreateForm<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(this);
  // The pointer is kept in a member so that the BeforePost handler can put the focus on the
  // editor's quantity. It is null whenever no criterion editor is open.
  F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = criterio;
  // Locals are destroyed in reverse order of declaration. Declared before reabreCriterios, this
  // guard runs after it, so the form still exists while the criteria are read again. Swapping the
  // two would free the form first.
  core::ScopeExit libera([&] {
    F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;
    ui::TComponent::Free(criterio);
  });
  // The criteria are read again also when the editor failed, before it is freed.
  ui::Afterwards reabreCriterios(
      [this] {
        AbreCriteriosExpedicao();
        ConfiguraCriterioExpedicao();
      },
      this);
  // Release cancels the reopening. b_alteraClick asks for this, so after a change the query stays
  // open as it is, and the AfterPost handler brings the radio buttons and columns up to date.
  if (!reabre) reabreCriterios.Release();
  if (salvaItem) {
    // The item goes first because the volume limit is computed from its stored row, and the
    // criterion refers to that row by key. If saving the item raises, the action never starts, and
    // the guards above still run.
    SalvaItemAntes();
    quantidade_pedido = QuantidadeVolumesPedido();
  }
  acao(*criterio);
}

void TF_DigitacaoPedidoDetalheProduto::b_adicionaClick(ui::TObject*) {
  if (!B_Adiciona->Enabled()) return;
  // Items of a FIFO campaign get their criteria automatically, so none is added by hand. The test
  // comes before the editor is created, and the item is not saved just to show the warning.
  if (Item().FieldByName("ID_CAMPANHA_FIFO").AsFloat() != 0) {
    Aviso("Para a campanha FIFO o critério de Expedição será incluido automaticamente!");
    return;
  }
  // Tells the BeforePost handler that the stored sum does not yet contain this row, so nothing is
  // taken off it. It must be set before the editor opens, because the post happens inside that
  // call.
  criterioAdicao = true;
  ComEditorCriterio([this](framework::TF_DetailGrid5& f) { f.NovoRegistro(Q_CriterioExpedicao); }, true, true);
}

void TF_DigitacaoPedidoDetalheProduto::b_alteraClick(ui::TObject*) {
  // An empty list has no current row to edit. This test comes before the fields are read and also
  // covers the double click on the grid.
  if (!B_Altera->Enabled() || !Q_CriterioExpedicao.Active() || Q_CriterioExpedicao.IsEmpty()) return;
  if (Q_CriterioExpedicao.FieldByName("AUTOMATICO").AsInteger() == 1) {
    Aviso("Critério de Expedição incluido automaticamente, não será possível Alterar !");
    return;
  }
  criterioAdicao = false;
  // The row's own quantity as stored, fractions and all, leaves the total before the new one joins it.
  quantidadeAntiga = Q_CriterioExpedicao.FieldByName("QUANTIDADE").AsFloat();
  ComEditorCriterio([this](framework::TF_DetailGrid5& f) { f.AlteraRegistro(Q_CriterioExpedicao); }, true, false);
}

void TF_DigitacaoPedidoDetalheProduto::B_ExcluiClick(ui::TObject*) {
  if (!B_Exclui->Enabled() || !Q_CriterioExpedicao.Active() || Q_CriterioExpedicao.IsEmpty()) return;
  if (Q_CriterioExpedicao.FieldByName("AUTOMATICO").AsInteger() == 1) {
    Aviso("Critério de Expedição incluido automaticamente, não será possível Excluir !");
    return;
  }
  // Removing a row can only lower the total, so the item is not saved first and the volume limit
  // is not read. The criteria are read again afterwards, which unlocks the radio buttons once the
  // last row is gone.
  ComEditorCriterio([this](framework::TF_DetailGrid5& f) { f.ExcluiRegistro(Q_CriterioExpedicao, true); }, false, true);
}

// ---- the criteria rows -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterInsert(db::TDataSet& DataSet) {
  // The handler runs as the row enters the insert state, so both keys are present by the time it
  // is posted. The criterion editor has no edit for either of them.
  DataSet.FieldByName("ID_CRITERIO_EXPEDICAO").SetAsFloat(spine::ProximoSequencial("VELKA_VEN.SQ_CRITERIO_EXPEDICAO"));
  DataSet.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
}

void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoBeforePost(db::TDataSet& DataSet) {
  // Set on every post, so after an alteration the field names whoever saved the row last.
  DataSet.FieldByName("USUARIO_CRIACAO").SetAsString(spine::RetornaUsuario());
  auto* editor = F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
  const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
  // Fields of the other kind are emptied here, whatever the editor left in them: a batch number
  // typed for a date criterion, or dates in a batch row, do not reach the table.
  if (datas) {
    DataSet.FieldByName("NUMERO_LOTE").Clear();
  } else {
    DataSet.FieldByName("DATA_INICIAL").Clear();
    DataSet.FieldByName("DATA_FINAL").Clear();
  }
  // This value is what ConfiguraCriterioExpedicao reads back to restore the radio buttons. "L"
  // stands for neither button checked.
  DataSet.FieldByName("CRITERIO").SetAsString(RBDataProducao->Checked() ? "P" : RbDataValidade->Checked() ? "V" : "L");
  const std::string unidade = Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
  // Items in other units have no volume total to respect and are posted without the check below.
  if (unidade != "U" && unidade != "UN") return;
  spine::SharedQuery gravado(kSqlQuantidadeCriterios);
  gravado.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  gravado.Open();
  double total = gravado.Fields(0).AsFloat();
  // For a change, the stored sum still includes the row's old quantity. With 6 and 4 stored and
  // the 4 changed to 5, the total is 10 - 4 + 5 = 11, which an item of 10 volumes refuses. Without
  // the subtraction it would be 15, and even lowering the 4 to 3 would fail.
  if (!criterioAdicao) total -= quantidadeAntiga;
  const db::TField& quantidade = DataSet.FieldByName("QUANTIDADE");
  total += quantidade.IsNull() ? 0 : quantidade.AsFloat();
  // Three places are what the columns keep: 10 - 6 + 5.1 is no more than 10.
  if (total - quantidade_pedido > 0.0005) {
    ui::MessageDlg("Quantidade do critério(" + core::FloatToStr(total) + ") deve ser menor ou igual a quantidade do Pedido(" +
                       core::FloatToStr(quantidade_pedido) +
                       ")!!\r\rObs: Aqui é considerado a quantidade da composição do produto.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    // The editor is tested because the pointer is null when a post happens without the criterion
    // editor open.
    if (editor && editor->DBEdit2->CanFocus()) editor->SetActiveControl(editor->DBEdit2);
    // Aborting inside BeforePost stops the post, so the row stays in edit and the user can correct
    // the quantity.
    core::Abort();
  }
}

// The first row saved locks the kind, and deleting the last one frees it again; both handlers
// leave that decision to the same method.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterPost(db::TDataSet&) { ConfiguraCriterioExpedicao(); }
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterDelete(db::TDataSet&) { ConfiguraCriterioExpedicao(); }
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterOpen(db::TDataSet&) {}

// ---- sales order -------------------------------------------------------------------------------

// A lookup's choice goes into the item's field as if typed there; false when the user cancelled.
bool TF_DigitacaoPedidoDetalheProduto::PoeEscolhido(const core::Variant& escolhido, const char* campo) {
  if (escolhido.IsNull()) return false;
  // A dataset accepts field values only in an edit or insert state, so this must come before the
  // assignment. A cancelled lookup has already returned and leaves the item untouched.
  PoeItemEmEdicao();
  Item().FieldByName(campo).SetValue(escolhido);
  return true;
}

void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick(ui::TObject*) {
  if (!b_OrdemVenda->Enabled()) return;
  if (DBEdit9->CanFocus()) SetActiveControl(DBEdit9);
  // Assigning the field in code does not make the edit lose focus, so the exit handler is called
  // directly to fetch the description. It is skipped when the lookup was cancelled.
  if (PoeEscolhido(framework::F_PesquisaGlobal5->Open(kSqlPesquisaOrdemVenda,
                                                      {{"SEQUENCIAL_PRODUTO", Item().FieldByName("SEQUENCIAL_PRODUTO").Value()}},
                                                      1, 2, 3, framework::pgWordSearch),
                   "ID_ORDEM_VENDA"))
    DBEdit9Exit(b_OrdemVenda);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit9KeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3 && b_OrdemVenda->Enabled()) b_OrdemVenda->Click();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit9Exit(ui::TObject*) {
  // Passing through the field without editing the item must not change the row, so the description
  // is looked up only in an edit state.
  if (!Editando()) return;
  const db::TField& ordem = Item().FieldByName("ID_ORDEM_VENDA");
  // An empty order number gives a null description, which clears the text left by the previous
  // order.
  const core::Variant descricao =
      ordem.IsNull() ? core::Variant() : spine::BuscaValor("VELKA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", ordem.Value());
  Item().FieldByName("DESC_ORDEM_VENDA").SetValue(descricao);
}

void TF_DigitacaoPedidoDetalheProduto::TravaOrdemVenda(bool desativada) {
  // Used both when an item is opened and when the check box is clicked, so the lock looks the same
  // either way. The colour is changed as well, to show the edit as unavailable.
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBEdit9), static_cast<ui::TControl*>(DBText6),
                          static_cast<ui::TControl*>(b_OrdemVenda)})
    c->SetEnabled(!desativada);
  DBEdit9->SetColor(desativada ? ui::clMenu : ui::clWindow);
}

void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(ui::TObject*) {
  // For an item with loaded quantities these controls are already disabled, and clearing the check
  // box must not enable them again through TravaOrdemVenda.
  if (Item().FieldByName("EXPEDIDO").AsFloat() > 0) return;
  const bool desativada = DBCheckBox2->Checked();
  TravaOrdemVenda(desativada);
  // The order is cleared only while the item is being edited; otherwise the click changes just the
  // state of the controls and the row keeps its values.
  if (desativada && Editando()) {
    Item().FieldByName("ID_ORDEM_VENDA").Clear();
    Item().FieldByName("DESC_ORDEM_VENDA").Clear();
  }
}

// ---- slaughter destination ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick(ui::TObject*) {
  if (!btnDestinoAbate->Enabled()) return;
  if (dbedtDestinoAbate->CanFocus()) SetActiveControl(dbedtDestinoAbate);
  // As with the sales order, the choice is treated like a typed code: the exit handler validates
  // it and fills in the description.
  if (PoeEscolhido(framework::F_PesquisaGlobal5->Open(kSqlPesquisaDestinoAbate, 1, 2, 3, framework::pgWordSearch),
                   "ID_DESTINO_ABATE"))
    dbedtDestinoAbateExit(btnDestinoAbate);
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3 && btnDestinoAbate->Enabled()) btnDestinoAbate->Click();
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateExit(ui::TObject*) {
  db::TField& destino = Item().FieldByName("ID_DESTINO_ABATE");
  if (destino.IsNull()) {
    // The edit state is entered only when there is a description to remove, so tabbing through an
    // empty field does not mark the item as changed.
    if (!Item().FieldByName("DESCRICAO_DESTINO_ABATE").IsNull()) {
      PoeItemEmEdicao();
      Item().FieldByName("DESCRICAO_DESTINO_ABATE").Clear();
    }
    return;
  }
  const core::Variant descricao =
      spine::BuscaValor("VELKA_PEC.DESTINO_ABATE", "DESCRICAO", "ID_DESTINO_ABATE", destino.Value(), "NVL(ATIVO,1) = 1 ");
  // Both outcomes below write to the item, so the edit state is entered once, before they part.
  PoeItemEmEdicao();
  if (descricao.IsNull()) {
    ui::MessageDlg("Destino Abate não cadastrado ou inativo!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    // An unknown or inactive code is removed together with its description. There is no Abort
    // here, unlike the invoicing fields, because an empty destination is a valid state and the
    // user may move on.
    destino.Clear();
    Item().FieldByName("DESCRICAO_DESTINO_ABATE").Clear();
    return;
  }
  Item().FieldByName("DESCRICAO_DESTINO_ABATE").SetValue(descricao);
}

}  // namespace order_items
