/*
 * Builds and runs the form that edits one item of an order. Its controls are bound to the order
 * editor's own item query, so what the user types goes straight into that row and nothing is
 * copied back. The constructor creates, wires and places the controls; each showing then runs a
 * long sequence that decides what is visible and enabled for this order, item and user. Saves pass
 * through the same rights checks, with one flag stopping a save from starting inside another and a
 * second telling that the item is already saved. An adapter at the end hands the form to the order
 * editor through an interface.
 */
#include "order_items/digitacao_pedido_detalhe_produto.h"

#include "framework/base_forms.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_editor/pedido_detalhe_itens.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/db/number_limit.h"
#include "platform/ui/application.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_items {

namespace {

using ui::Bound;
using ui::Ctl;

// The employee is found by the database login. The NVLs matter: a null MODO_ALTERACAO_COMISSAO
// becomes 0, and ValidaPermissaoUsuario reads 0 as a mode of its own, the one that refuses a lower
// commission.
const char* const kSqlParametroFuncionario = R"SQL(SELECT /*PRG# 271*/ NVL(F.PERMITE_VISUALIZAR_COMISSAO, 0) PERMITE_VISUALIZAR_COMISSAO,
       NVL(F.MODO_ALTERACAO_COMISSAO, 0) MODO_ALTERACAO_COMISSAO,
       NVL(F.PERMITE_DESATIVAR_VALIDACAO, 0) PERMITE_DESATIVAR_VALIDACAO
  FROM VELKA_RH.FUNCIONARIO F
 WHERE UPPER(F.USERNAME) = USER)SQL";

// An order without a category has no row: its items keep the commission hidden.
const char* const kSqlComissao = R"SQL(SELECT /*PRG# 271*/ NVL(CV.UTILIZA_COMISSAO_PEDIDO, 0) UTILIZA_COMISSAO_PEDIDO,
       R.ID_TIPO_COMISSAO,
       TC.COMPOSICAO,
       NVL(PA.ALTERA_COMISSAO_ITEM_PEDIDO, 0) ALTERA_COMISSAO_ITEM_PEDIDO
  FROM VELKA_VEN.PEDIDO P
  JOIN VELKA_VEN.CATEGORIA_PEDIDO CA ON CA.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN VELKA.CONFIG_VELKA CV ON 1 = 1
  LEFT JOIN VELKA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
  LEFT JOIN VELKA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO
  LEFT JOIN VELKA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

// The default warehouse counts only when it belongs to the order's company. Otherwise no row comes
// back, and FormShow takes that as 0.
const char* const kSqlAlmoxarifadoPadrao = R"SQL(SELECT /*PRG# 271*/ P.ALMOXARIFADO_PADRAO
  FROM VELKA_VEN.PARAMETROS P
 WHERE EXISTS (SELECT 1 FROM VELKA_MAT.V_ALMOXARIFADO A
                WHERE A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA))SQL";

// A COUNT without GROUP BY gives one row even when nothing matches, so Reentrega reads the first
// field without testing for an empty result.
const char* const kSqlRefaturamento = R"SQL(SELECT /*PRG# 271*/ COUNT(*)
  FROM VELKA_VEN.DEVOLUCAO_PEDIDO D
  JOIN VELKA_VEN.DEVOLUCAO_PEDIDO_REFATURADO R ON R.ID_DEVOLUCAO_PEDIDO = D.ID_DEVOLUCAO_PEDIDO
 WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

// The key picks a single item, so MIN only serves to let the unit stand beside the sums. An item
// measured in 'U' reports the units shipped, any other the weight. When no item matches, the sum
// is null, which VerificaExpedicao turns into 0.
const char* const kSqlExpedido = R"SQL(SELECT /*PRG #271*/ CASE WHEN MIN(TIPO_UNIDADE_MEDIDA) = 'U' THEN SUM(NVL(QUANTIDADE_EXPEDIDO, 0))
            ELSE SUM(NVL(QUANTIDADE_PESO, 0)) END EXPEDIDO
  FROM VELKA_VEN.ITEM_PEDIDO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :chave)SQL";

bool Editing(const db::TDataSet& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }

}  // namespace

// The order of the calls matters. CriaGeral creates the tab sheets that CriaEstoque and
// CriaPaginas put controls on, and PosicionaGeral looks controls up by name, so it has to follow
// both CriaGeral and CriaEstoque.
TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(order_editor::DigitacaoPedidoDetalhe* editor)
    : framework::TF_DetailGrid5(editor), editor_(editor) {
  SetName("F_DigitacaoPedidoDetalheProduto");
  SetCaption("Detalhe Itens");
  CriaQueries();
  PageControl1 = Ctl<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetAlign(ui::TAlign::alClient);
  CriaGeral();
  CriaEstoque();
  CriaPaginas();
  PosicionaGeral();
  B_Novo->OnClick = [this](ui::TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](ui::TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  // The menu's New and Save act only while their buttons do.
  Novo1->OnClick = [this](ui::TObject*) {
    if (B_Novo->Enabled()) B_Novo->Click();
  };
  Grava1->OnClick = [this](ui::TObject*) {
    if (B_Grava->Enabled()) B_Grava->Click();
  };
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { FormKeyPress(s, k); };
  FirstTabField = Codigo_Produto;
}

TF_DigitacaoPedidoDetalheProduto::~TF_DigitacaoPedidoDetalheProduto() = default;

stock_query::DigitacaoPedido& TF_DigitacaoPedidoDetalheProduto::Lista() const { return editor_->Lista(); }

// Only the two commission queries get their text here. The three data sources are tied to their
// queries at once, so the price list combo and the stock boxes show whatever those queries hold
// whenever they are opened.
void TF_DigitacaoPedidoDetalheProduto::CriaQueries() {
  for (db::TQuery* q : {&Q_Parametro_Funcionario, &Q_Comissao, &Q_TabelaPreco, &Q_Verifica, &Q_Linha,
                        &Q_CodigoProdutoClienteAnterior, &Q_Estoque_venda, &Q_Disponibilidade})
    q->SetDatabaseName(spine::kDatabaseName);
  Q_Parametro_Funcionario.SQL().SetText(kSqlParametroFuncionario);
  Q_Comissao.SQL().SetText(kSqlComissao);
  dsTabelaPreco.SetDataSet(&Q_TabelaPreco);
  dsEstoque_venda.SetDataSet(&Q_Estoque_venda);
  dsDisponibilidade.SetDataSet(&Q_Disponibilidade);
}

// The bound controls of this page share the order editor's item data source. An edit here
// therefore changes the editor's current row directly, and a dataset cancel or reopen there shows
// up in these controls.
void TF_DigitacaoPedidoDetalheProduto::CriaGeral() {
  db::TDataSource* ds = &editor_->DSQ_Item_Pedido;
  auto pagina = [this](const char* name, const char* caption) {
    auto* t = Ctl<ui::TTabSheet>(this, name, PageControl1, caption);
    t->SetPageControl(PageControl1);
    return t;
  };
  tsGeral = pagina("tsGeral", "Geral");
  tsCriterioExpedicao = pagina("tsCriterioExpedicao", "Critério Expedição");
  tsCriterioFaturamento = pagina("tsCriterioFaturamento", "Critério Faturamento");
  tsObservacao = pagina("tsObservacao", "Observação");
  tsExportacao = pagina("tsExportacao", "Exportação");

  pnlProduto = Ctl<ui::TPanel>(this, "pnlProduto", tsGeral);
  Ctl<ui::TLabel>(this, "lbProduto", pnlProduto, "Produto");
  Codigo_Produto = Bound<ui::TDBEdit>(this, "Codigo_Produto", pnlProduto, ds, "CODIGO_PRODUTO");
  Codigo_Produto->OnEnter = [this](ui::TObject* s) { Codigo_ProdutoEnter(s); };
  Codigo_Produto->OnExit = [this](ui::TObject* s) { Codigo_ProdutoExit(s); };
  Codigo_Produto->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { Codigo_ProdutoKeyDown(s, k, sh); };
  B_Produto = Ctl<ui::TSpeedButton>(this, "B_Produto", pnlProduto, "...");
  B_Produto->OnClick = [this](ui::TObject* s) { B_ProdutoClick(s); };
  DBText1 = Bound<ui::TDBText>(this, "DBText1", pnlProduto, ds, "NOME");

  pnlTabelaPreco = Ctl<ui::TPanel>(this, "pnlTabelaPreco", tsGeral);
  Ctl<ui::TLabel>(this, "lbTabelaPreco", pnlTabelaPreco, "Tabela Preço");
  // Two data sources meet in this combo: the choices come from dsTabelaPreco, listed by DESCRICAO,
  // while the chosen SEQUENCIAL_TABELA_PRECO is written to the item's field of the same name.
  cmbTabelaPreco = Bound<ui::TDBLookupComboBox>(this, "cmbTabelaPreco", pnlTabelaPreco, ds, "SEQUENCIAL_TABELA_PRECO");
  cmbTabelaPreco->SetListSource(&dsTabelaPreco);
  cmbTabelaPreco->KeyField = "SEQUENCIAL_TABELA_PRECO";
  cmbTabelaPreco->ListField = "DESCRICAO";
  cmbTabelaPreco->OnCloseUp = [this](ui::TObject* s) { cmbTabelaPrecoCloseUp(s); };
  cmbTabelaPreco->OnExit = [this](ui::TObject* s) { cmbTabelaPrecoExit(s); };

  dbRgTipoUnidadeMedida = Bound<ui::TDBRadioGroup>(this, "dbRgTipoUnidadeMedida", tsGeral, ds, "TIPO_UNIDADE_MEDIDA");
  dbRgTipoUnidadeMedida->SetCaption("Tipo de Medida");
  dbRgTipoUnidadeMedida->SetItems({"Unidade", "Quilos"});
  // The values pair with the captions by position, so choosing "Quilos", the second, stores "P".
  // Reordering one list without the other would store the wrong unit, and other methods here
  // compare the field with "P".
  dbRgTipoUnidadeMedida->Values = {"U", "P"};
  dbRgTipoUnidadeMedida->OnClick = [this](ui::TObject* s) { dbRgTipoUnidadeMedidaClick(s); };
  dbRgTipoUnidadeMedida->OnExit = [this](ui::TObject* s) { dbRgTipoUnidadeMedidaExit(s); };

  Ctl<ui::TLabel>(this, "lbQuantidade", tsGeral, "Quantidade");
  DBEdit2 = Bound<ui::TDBEdit>(this, "DBEdit2", tsGeral, ds, "QUANTIDADE");
  DBText2 = Bound<ui::TDBText>(this, "DBText2", tsGeral, ds, "DESC_UNIDADE");
  pnlRefaturamento = Ctl<ui::TPanel>(this, "pnlRefaturamento", tsGeral);
  Ctl<ui::TLabel>(this, "lbQtdeExpedido", pnlRefaturamento, "Unidade");
  edtQtdeExpedido = Bound<ui::TDBEdit>(this, "edtQtdeExpedido", pnlRefaturamento, ds, "QUANTIDADE_EXPEDIDO");
  // Starts hidden; TravasDoPedido shows it for a redelivered order whose item is measured in "P".
  pnlRefaturamento->SetVisible(false);
  // The quantity and the shipped quantity share their enter and exit handlers, as DBEdit10 does
  // further down, so a change in those handlers reaches all three edits.
  for (ui::TDBEdit* e : {DBEdit2, edtQtdeExpedido}) {
    e->OnEnter = [this](ui::TObject* s) { DBEdit2Enter(s); };
    e->OnExit = [this](ui::TObject* s) { DBEdit2Exit(s); };
  }

  AdrockDBRadioGroup2 = Bound<ui::TDBRadioGroup>(this, "AdrockDBRadioGroup2", tsGeral, ds, "MODO_EMBARQUE");
  AdrockDBRadioGroup2->SetCaption("Forma de Expedição");
  AdrockDBRadioGroup2->SetItems({"Leitor", "Manual"});
  // Paired by position as well: "Leitor" stores "L" and "Manual" stores "B". FormShow tests the
  // field for these letters to choose the stock boxes and the auxiliary quantity.
  AdrockDBRadioGroup2->Values = {"L", "B"};
  AdrockDBRadioGroup2->OnClick = [this](ui::TObject* s) { AdrockDBRadioGroup2Click(s); };
  pnlItemPedidoQtdeAuxiliar = Ctl<ui::TPanel>(this, "pnlItemPedidoQtdeAuxiliar", tsGeral);
  Ctl<ui::TLabel>(this, "lbQuantidadeAuxiliar", pnlItemPedidoQtdeAuxiliar, "Quantidade Auxiliar");
  DBEdit10 = Bound<ui::TDBEdit>(this, "DBEdit10", pnlItemPedidoQtdeAuxiliar, ds, "QUANTIDADE_AUXILIAR");
  DBEdit10->OnEnter = [this](ui::TObject* s) { DBEdit2Enter(s); };
  DBEdit10->OnExit = [this](ui::TObject* s) { DBEdit2Exit(s); };
  DBText5 = Bound<ui::TDBText>(this, "DBText5", pnlItemPedidoQtdeAuxiliar, ds, "DESC_UNIDADE_PRODUTO");
  pnlItemPedidoQtdeAuxiliar->SetVisible(false);

  Ctl<ui::TLabel>(this, "lbUnitario", tsGeral, "Unitário");
  DBEdit3 = Bound<ui::TDBEdit>(this, "DBEdit3", tsGeral, ds, "VALOR_UNITARIO");
  DBEdit3->OnExit = [this](ui::TObject* s) { DBEdit3Exit(s); };
  lb_descricao_preco = Ctl<ui::TLabel>(this, "lb_descricao_preco", tsGeral, "-");
  // The discount is kept on the item but not shown here.
  lbDesconto = Ctl<ui::TLabel>(this, "lbDesconto", tsGeral, "Desconto");
  DBEdit5 = Bound<ui::TDBEdit>(this, "DBEdit5", tsGeral, ds, "DESCONTO");
  lbPercDesconto = Ctl<ui::TLabel>(this, "lbPercDesconto", tsGeral, "%");
  DBEdit5->OnExit = [this](ui::TObject* s) { DBEdit5Exit(s); };
  DBEdit5->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBEdit5KeyDown(s, k, sh); };
  // The casts give the braced list a single element type; pointers to different control classes
  // would not let the loop deduce one. The same pattern returns in the methods below.
  for (ui::TControl* c : {static_cast<ui::TControl*>(lbDesconto), static_cast<ui::TControl*>(DBEdit5),
                          static_cast<ui::TControl*>(lbPercDesconto)})
    c->SetVisible(false);
  lbComissao = Ctl<ui::TLabel>(this, "lbComissao", tsGeral, "Comissão");
  DBEdit1 = Bound<ui::TDBEdit>(this, "DBEdit1", tsGeral, ds, "COMISSAO");
  lbPercComissao = Ctl<ui::TLabel>(this, "lbPercComissao", tsGeral, "%");
  DBEdit1->OnExit = [this](ui::TObject* s) { DBEdit1Exit(s); };

  lbTituloMedia = Ctl<ui::TLabel>(this, "lbTituloMedia", tsGeral, "Peso Médio :");
  lbMedia = Ctl<ui::TLabel>(this, "lbMedia", tsGeral, "0,000");
  Ctl<ui::TLabel>(this, "lbTotalItem", tsGeral, "Total do Item");
  DBText3 = Bound<ui::TDBText>(this, "DBText3", tsGeral, ds, "VALOR_TOTAL");
  Ctl<ui::TLabel>(this, "lbTotalPedido", tsGeral, "Total do Pedido");
  DBText4 = Bound<ui::TDBText>(this, "DBText4", tsGeral, ds, "VALOR_TOTAL_GERAL_PEDIDO");

  PnlItemPedidoCampanhaFIFO = Ctl<ui::TPanel>(this, "PnlItemPedidoCampanhaFIFO", tsGeral);
  Ctl<ui::TLabel>(this, "lbCampanha", PnlItemPedidoCampanhaFIFO, "Campanha");
  edtI_CamanhaFIFO = Bound<ui::TDBEdit>(this, "edtI_CamanhaFIFO", PnlItemPedidoCampanhaFIFO, ds, "ID_CAMPANHA_FIFO");
  B_Campanha = Ctl<ui::TSpeedButton>(this, "B_Campanha", PnlItemPedidoCampanhaFIFO, "...");
  DBText13 = Bound<ui::TDBText>(this, "DBText13", PnlItemPedidoCampanhaFIFO, ds, "DESCRICAO_CAMPANHA");
  DBText13->SetWordWrap(true);
  B_Campanha->OnClick = [this](ui::TObject* s) { B_CampanhaClick(s); };
  edtI_CamanhaFIFO->OnExit = [this](ui::TObject* s) { edtI_CamanhaFIFOExit(s); };
  edtI_CamanhaFIFO->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { edtI_CamanhaFIFOKeyDown(s, k, sh); };

  pnlProdutoCliente = Ctl<ui::TPanel>(this, "pnlProdutoCliente", tsGeral);
  Ctl<ui::TLabel>(this, "lbItemPedidoCliente", pnlProdutoCliente, "Item Pedido Cliente");
  edtItemPedidoCliente = Bound<ui::TDBEdit>(this, "edtItemPedidoCliente", pnlProdutoCliente, ds, "CODIGO_ITEM_PEDIDO_CLIENTE");
  Ctl<ui::TLabel>(this, "lbCodigoProdutoCliente", pnlProdutoCliente, "Código Produto Cliente");
  edtCodigoProdutoCliente =
      Bound<ui::TDBEdit>(this, "edtCodigoProdutoCliente", pnlProdutoCliente, ds, "CODIGO_PRODUTO_CLIENTE");
}

// Both stock boxes come from one lambda and differ in data source, volume column and name suffix.
// The control names are put together from these parts, and PosicionaGeral builds the same names
// again to find them, so the two methods must change together.
void TF_DigitacaoPedidoDetalheProduto::CriaEstoque() {
  // The last three parameters are references to the form's own pointers, which the lambda fills
  // in. For "gbEstoqueCota" it creates a label named "gbEstoqueCotaVolumes" and a text named
  // "DBTextVolumesCota".
  auto caixa = [this](const char* nome, const char* titulo, db::TDataSource* ds, const char* volumes,
                      ui::TDBText*& vol, ui::TDBText*& qtd, ui::TDBText*& und) {
    auto* g = Ctl<ui::TGroupBox>(this, nome, tsGeral, titulo);
    Ctl<ui::TLabel>(this, (std::string(nome) + "Volumes").c_str(), g, "Volumes");
    // The address of the data source decides the suffix: dsEstoque_venda gives "Comercial",
    // anything else "Cota". A third box would need its own suffix, or its names would repeat those
    // of the second.
    vol = Bound<ui::TDBText>(this, (std::string("DBTextVolumes") + (ds == &dsEstoque_venda ? "Comercial" : "Cota")).c_str(),
                             g, ds, volumes);
    Ctl<ui::TLabel>(this, (std::string(nome) + "Quantidade").c_str(), g, "Quantidade");
    qtd = Bound<ui::TDBText>(
        this, (std::string("DBTextQuantidade") + (ds == &dsEstoque_venda ? "Comercial" : "Cota")).c_str(), g, ds,
        "DISPONIVEL_PESO");
    und = Bound<ui::TDBText>(this, (std::string("DBTextUnidade") + (ds == &dsEstoque_venda ? "Comercial" : "Cota")).c_str(),
                             g, ds, "UNIDADE_MEDIDA");
    return g;
  };
  gbEstoqueComercial = caixa("gbEstoqueComercial", "Estoque Comercial", &dsEstoque_venda, "DISPONIVEL_CAIXA",
                             DBTextVolumesComercial, DBTextQuantidadeComercial, DBTextUnidadeComercial);
  btnAtualizaEstoque = Ctl<ui::TSpeedButton>(this, "btnAtualizaEstoque", gbEstoqueComercial);
  btnAtualizaEstoque->SetHint("Atualizar Situação do Cliente");
  btnAtualizaEstoque->OnClick = [this](ui::TObject* s) { btnAtualizaEstoqueClick(s); };
  gbEstoqueCota = caixa("gbEstoqueCota", "Estoque Vendas (Cota)", &dsDisponibilidade, "DISPONIVEL", DBTextVolumesCota,
                        DBTextQuantidadeCota, DBTextUnidadeCota);
  SpeedButton1 = Ctl<ui::TSpeedButton>(this, "SpeedButton1", gbEstoqueCota);
  SpeedButton1->SetHint("Atualizar Situação do Cliente");
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  // Hooked to the queries and not to the refresh buttons, so the follow-up runs after every
  // opening, whichever method asked for it.
  Q_Estoque_venda.AfterOpen = [this](db::TDataSet& d) { Q_Estoque_vendaAfterOpen(d); };
  Q_Disponibilidade.AfterOpen = [this](db::TDataSet& d) { Q_DisponibilidadeAfterOpen(d); };
}

// The general page as its form definition lays it out: the product on top, the unit, quantity,
// shipping mode and price in a row, the average and the totals below, then the campaign and the
// customer's codes, and the stock box (one of the two is shown) at the foot.
void TF_DigitacaoPedidoDetalheProduto::PosicionaGeral() {
  SetBounds(0, 0, 790, 430);
  // A local type with the control's name beside its bounds; it is distinct from the Lugar that
  // BotaoPagina takes.
  struct Lugar {
    const char* nome;
    int left, top, width, height;
  };
  // Coordinates are relative to the control's parent. DBEdit10 at 0,18 sits in a panel at 310,126
  // and so appears at 310,144 on the page. Moving a panel moves its contents, and only direct
  // children of the page need to be checked against each other for overlap.
  static const Lugar kLugares[] = {
      {"pnlProduto", 8, 6, 560, 46},          {"lbProduto", 4, 2, 60, 14},
      {"Codigo_Produto", 4, 18, 90, 21},      {"B_Produto", 96, 18, 23, 22},
      {"DBText1", 126, 21, 420, 16},          {"pnlTabelaPreco", 576, 6, 200, 46},
      {"lbTabelaPreco", 4, 2, 80, 14},        {"cmbTabelaPreco", 4, 18, 190, 21},
      {"dbRgTipoUnidadeMedida", 8, 58, 110, 66}, {"lbQuantidade", 126, 58, 80, 14},
      {"DBEdit2", 126, 74, 100, 21},          {"DBText2", 230, 77, 70, 16},
      {"pnlRefaturamento", 126, 98, 180, 44}, {"lbQtdeExpedido", 0, 2, 60, 14},
      {"edtQtdeExpedido", 0, 18, 100, 21},    {"AdrockDBRadioGroup2", 310, 58, 140, 66},
      {"pnlItemPedidoQtdeAuxiliar", 310, 126, 240, 44}, {"lbQuantidadeAuxiliar", 0, 2, 120, 14},
      {"DBEdit10", 0, 18, 90, 21},            {"DBText5", 94, 21, 140, 16},
      {"lbUnitario", 460, 58, 80, 14},        {"DBEdit3", 460, 74, 100, 21},
      {"lb_descricao_preco", 460, 100, 320, 14}, {"lbDesconto", 570, 58, 60, 14},
      {"DBEdit5", 570, 74, 60, 21},           {"lbPercDesconto", 634, 77, 12, 14},
      {"lbComissao", 660, 58, 60, 14},        {"DBEdit1", 660, 74, 60, 21},
      {"lbPercComissao", 724, 77, 12, 14},    {"lbTituloMedia", 8, 134, 92, 14},
      {"lbMedia", 104, 134, 90, 14},          {"lbTotalItem", 8, 156, 92, 14},
      {"DBText3", 104, 156, 110, 14},         {"lbTotalPedido", 230, 156, 100, 14},
      {"DBText4", 334, 156, 110, 14},         {"PnlItemPedidoCampanhaFIFO", 8, 180, 318, 44},
      {"lbCampanha", 0, 2, 80, 14},           {"edtI_CamanhaFIFO", 0, 18, 80, 21},
      {"B_Campanha", 82, 18, 23, 22},         {"DBText13", 108, 14, 208, 30},  // two lines: up to 60 characters
      {"pnlProdutoCliente", 334, 180, 420, 44},
      {"lbItemPedidoCliente", 0, 2, 150, 14}, {"edtItemPedidoCliente", 0, 18, 150, 21},
      {"lbCodigoProdutoCliente", 160, 2, 160, 14}, {"edtCodigoProdutoCliente", 160, 18, 200, 21},
  };
  // The pointer found is used at once, so each name in the table must belong to a control that
  // already exists. Renaming a control in CriaGeral means renaming it here too.
  for (const Lugar& l : kLugares) Find<ui::TControl>(l.nome)->SetBounds(l.left, l.top, l.width, l.height);
  for (ui::TGroupBox* caixa : {gbEstoqueComercial, gbEstoqueCota}) {
    // Both boxes take the same place, which works because FormShow makes at most one of them
    // visible.
    caixa->SetBounds(8, 232, 300, 96);
    const std::string nome = caixa->Name();
    Find<ui::TControl>(nome + "Volumes")->SetBounds(10, 24, 80, 14);
    Find<ui::TControl>(nome + "Quantidade")->SetBounds(10, 48, 80, 14);
  }
  for (const char* sufixo : {"Comercial", "Cota"}) {
    Find<ui::TControl>(std::string("DBTextVolumes") + sufixo)->SetBounds(96, 24, 100, 14);
    Find<ui::TControl>(std::string("DBTextQuantidade") + sufixo)->SetBounds(96, 48, 100, 14);
    Find<ui::TControl>(std::string("DBTextUnidade") + sufixo)->SetBounds(204, 48, 40, 14);
  }
  btnAtualizaEstoque->SetBounds(10, 66, 190, 22);
  SpeedButton1->SetBounds(10, 66, 190, 22);
}

// The side pages: shipping (criteria and reservations), billing, remark and export, each shown
// by the opening as the order and the user allow.
void TF_DigitacaoPedidoDetalheProduto::CriaPaginas() {
  db::TDataSource* ds = &editor_->DSQ_Item_Pedido;
  CriaCriterioExpedicao();
  CriaCriterioFaturamento();
  DBMemo1 = Bound<ui::TDBMemo>(this, "DBMemo1", tsObservacao, ds, "OBSERVACAO");
  DBMemo1->SetAlign(ui::TAlign::alClient);
  // TravasDoPedido enables or disables this panel as a whole, depending on the state of the order.
  Panel5expindireta = Ctl<ui::TPanel>(this, "Panel5expindireta", tsExportacao);
  CriaReservas();
  CriaExportacao();
  tsExportacao->SetTabVisible(false);
}

// ---- helpers ---------------------------------------------------------------------------------------

ui::TSpeedButton* TF_DigitacaoPedidoDetalheProduto::BotaoPagina(
    ui::TWinControl* pai, const char* nome, const char* texto, const char* dica, Lugar lugar,
    void (TF_DigitacaoPedidoDetalheProduto::*handler)(ui::TObject*)) {
  auto* b = Ctl<ui::TSpeedButton>(this, nome, pai, texto);
  b->SetHint(dica);
  b->SetBounds(lugar.left, lugar.top, lugar.width, lugar.height);
  // The member pointer is captured by value, since the click comes long after this call has
  // returned.
  b->OnClick = [this, handler](ui::TObject* s) { (this->*handler)(s); };
  return b;
}

// Item and Pedido give the order editor's live datasets, even from const methods. Moving, editing
// or closing them here does the same to the order editor.
db::TQuery& TF_DigitacaoPedidoDetalheProduto::Item() const { return editor_->Q_Item_Pedido; }
db::TQuery& TF_DigitacaoPedidoDetalheProduto::Pedido() const { return *editor_->MainTable; }
// Read from the dataset each time and not remembered, so the answer changes as soon as the row is
// posted or cancelled. Code that needs the earlier state must ask before saving.
bool TF_DigitacaoPedidoDetalheProduto::Inserindo() const { return Item().State() == db::dsInsert; }
bool TF_DigitacaoPedidoDetalheProduto::Editando() const { return Editing(Item()); }

// A row already being inserted or edited is left as it is, so callers can use this without
// checking the state first.
void TF_DigitacaoPedidoDetalheProduto::PoeItemEmEdicao() {
  if (!Editando()) Item().Edit();
}

// An absent field and a null one both give 0. Numero("FECHADO") == 1 is thus false for either, but
// a caller that must tell null from 0 has to ask the field itself, as TravasDoPedido does for the
// origin order.
double TF_DigitacaoPedidoDetalheProduto::Numero(const char* campo) const {
  const db::TField* f = Pedido().FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0;
}

// An absent field gives empty text, so a comparison with a status simply fails instead of raising
// an error.
std::string TF_DigitacaoPedidoDetalheProduto::Texto(const char* campo) const {
  const db::TField* f = Pedido().FindField(campo);
  return f ? f->AsString() : std::string();
}

bool TF_DigitacaoPedidoDetalheProduto::Origem(const char* origem) const { return Lista().origem == origem; }

// ---- creation and opening --------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormCreate(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormCreate(Sender);
  FirstTabField = Codigo_Produto;
  PnlItemPedidoCampanhaFIFO->SetVisible(false);
}

// Origin "BO" answers at once, without a query. For the other origins the order counts as
// redelivered when at least one return lists it as invoiced again.
bool TF_DigitacaoPedidoDetalheProduto::Reentrega() {
  if (Origem("BO")) return true;
  spine::SharedQuery q(kSqlRefaturamento);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido().FieldByName("SEQUENCIAL_PEDIDO").Value());
  q.Open();
  return q.Fields(0).AsInteger() > 0;
}

// Three cases, and the first that fits wins: a closed order or one with an origin order, then a
// redelivered order, then any other. FormShow runs LiberaProduto afterwards, which sets the
// product, the unit and the shipping mode again, so a change to those locks must be made with both
// methods in view.
void TF_DigitacaoPedidoDetalheProduto::TravasDoPedido() {
  ui::TControl* produto[] = {Codigo_Produto, B_Produto, dbRgTipoUnidadeMedida, AdrockDBRadioGroup2, DBEdit2, DBEdit3};
  // The origin is tested for null directly, because Numero would turn a null into 0. Either
  // condition alone locks product, unit, shipping mode, quantity, price and the export panel.
  if (Numero("FECHADO") == 1 || !Pedido().FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) {
    for (ui::TControl* c : produto) c->SetEnabled(false);
    pnlRefaturamento->SetVisible(false);
    Panel5expindireta->SetEnabled(false);
    return;
  }
  if (Reentrega()) {
    for (ui::TControl* c : {static_cast<ui::TControl*>(Codigo_Produto), static_cast<ui::TControl*>(B_Produto),
                            static_cast<ui::TControl*>(dbRgTipoUnidadeMedida),
                            static_cast<ui::TControl*>(AdrockDBRadioGroup2)})
      c->SetEnabled(false);
    // An item measured by weight also shows its shipped quantity, because QUANTIDADE holds only
    // the weight. This test needs the unit already in its short form, which FormShow sees to
    // before calling here.
    if (Item().FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "P") pnlRefaturamento->SetVisible(true);
    // The item's own flag locks both quantities together, so that one cannot be changed while the
    // other stays fixed.
    const bool trava = Item().FieldByName("TRAVA_QTDE_ITEM_REFATURADO").AsInteger() == 1;
    DBEdit2->SetEnabled(!trava);
    edtQtdeExpedido->SetEnabled(!trava);
    return;
  }
  for (ui::TControl* c : {static_cast<ui::TControl*>(Codigo_Produto), static_cast<ui::TControl*>(dbRgTipoUnidadeMedida),
                          static_cast<ui::TControl*>(B_Produto), static_cast<ui::TControl*>(DBEdit2)})
    c->SetEnabled(true);
  // Under the simplified manual shipping process the mode is not the user's choice, so it stays
  // locked even where the rest opens up.
  AdrockDBRadioGroup2->SetEnabled(!Lista().ProcessoSimplificadoExpedicaoManual);
  pnlRefaturamento->SetVisible(false);
  Panel5expindireta->SetEnabled(true);
}

// The commission starts hidden and appears only when two conditions hold: the parameter lets an
// item's commission be changed, and the employee may see commissions. A new item returns early and
// keeps it hidden.
void TF_DigitacaoPedidoDetalheProduto::ControlesComissao() {
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBEdit1), static_cast<ui::TControl*>(lbComissao),
                          static_cast<ui::TControl*>(lbPercComissao)})
    c->SetVisible(false);
  // Reopened before the test for a new item, because ConfereGravacao checks a new item's
  // commission against this query too. Reopening also picks up permissions changed since the last
  // showing.
  Q_Parametro_Funcionario.Close();
  Q_Parametro_Funcionario.Open();
  if (Inserindo()) return;
  Q_Comissao.Close();
  Q_Comissao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Pedido().FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_Comissao.Open();
  // The query is tested for emptiness first; without a row the commission counts as not
  // changeable.
  const bool altera = !Q_Comissao.IsEmpty() && Q_Comissao.FieldByName("ALTERA_COMISSAO_ITEM_PEDIDO").AsInteger() == 1;
  const bool ve = !Q_Parametro_Funcionario.IsEmpty() &&
                  Q_Parametro_Funcionario.FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsInteger() == 1;
  if (altera && ve)
    for (ui::TControl* c : {static_cast<ui::TControl*>(DBEdit1), static_cast<ui::TControl*>(lbComissao),
                            static_cast<ui::TControl*>(lbPercComissao)})
      c->SetVisible(true);
}

// The product, its unit and its shipping mode can be chosen only while the item is new. Once
// stored, an item keeps them here, and another product means another item.
void TF_DigitacaoPedidoDetalheProduto::LiberaProduto(bool inserindo) {
  dbRgTipoUnidadeMedida->SetEnabled(inserindo);
  AdrockDBRadioGroup2->SetEnabled(inserindo && !Lista().ProcessoSimplificadoExpedicaoManual);
  Codigo_Produto->SetEnabled(inserindo);
  B_Produto->SetEnabled(inserindo);
}

// Prepares each opening, and the order of the steps matters. The price list is settled before
// PermiteAlterarPreco uses it, and the units are normalised before anything compares them. Of the
// steps that set the same control, the later one wins: TravasDoPedido, then LiberaProduto, then
// HabilitaEdicaoPedido, then the campaign's locks. Moving one of them can silently reopen a field
// that another had locked.
void TF_DigitacaoPedidoDetalheProduto::FormShow(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormShow(Sender);
  vMultiTabelaAppPedido = spine::RetornaConfiguracao("MULTI_TABELA_APP_PEDIDO").AsString() == "1";
  pnlTabelaPreco->SetVisible(vMultiTabelaAppPedido);
  // With several price lists in use the item chooses its own; otherwise the order's list applies,
  // and 0 stands for none.
  if (vMultiTabelaAppPedido) AbreTabelasPreco();
  else vSequencialTabelaPreco = Numero("SEQUENCIAL_TABELA_PRECO");

  spine::SharedQuery almox(kSqlAlmoxarifadoPadrao);
  almox.ParamByName("CODIGO_EMPRESA").SetValue(Pedido().FieldByName("CODIGO_EMPRESA").Value());
  almox.Open();
  // No row and a null value both become 0, meaning no default warehouse.
  Codigo_Almoxarifado = almox.IsEmpty() || almox.Fields(0).IsNull() ? 0 : almox.Fields(0).AsFloat();

  // The columns' NUMBER(15,3) and NUMBER(15,4): what they cannot hold is refused as it is typed.
  db::LimitToColumn(Item().FieldByName("QUANTIDADE"), "Quantidade", 15, 3);
  db::LimitToColumn(Item().FieldByName("VALOR_UNITARIO"), "Valor Unitário", 15, 4);
  Old_produto = Item().FieldByName("CODIGO_PRODUTO").AsString();
  Q_Disponibilidade.Close();
  if (!Inserindo()) AbreDisponibilidade();
  sequencial_produto = Item().FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
  PageControl1->SetActivePage(tsGeral);
  AlteraPreco = PermiteAlterarPreco(vSequencialTabelaPreco);
  if (Codigo_Produto->Enabled() && Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
  // Rows may carry the unit as "UN" or "KG", while the radio group and the tests in this class
  // know only "U" and "P". Without the conversion a "KG" item would show no choice and miss the
  // weight branch of TravasDoPedido, so it has to run before that call.
  if (Item().State() == db::dsEdit) {
    db::TField& unidade = Item().FieldByName("TIPO_UNIDADE_MEDIDA");
    if (unidade.AsString() == "UN") unidade.SetAsString("U");
    else if (unidade.AsString() == "KG") unidade.SetAsString("P");
  }
  CalculaPesoMedio();
  TravasDoPedido();
  // The quantity the item had when it was opened, 0 for a new one. The order editor reads it
  // through EditorItem.
  Quantidade = Item().State() == db::dsEdit ? Item().FieldByName("QUANTIDADE").AsFloat() : 0;
  // The reference of a changed item's commission is the one it was saved with.
  OldComissao = Item().State() == db::dsEdit ? Item().FieldByName("COMISSAO").AsFloat() : 0;
  ControlesComissao();
  AtualizaDadosReserva();

  lb_descricao_preco->SetCaption("");
  situacao_alteracao = criterio = 0;
  criterioAdicao = true;
  AbreAbaCriterioFaturamento();
  const bool existente = !Inserindo();
  const bool leitor = Item().FieldByName("MODO_EMBARQUE").AsString() == "L";
  // A new item shows a stock box, and so does a stored one whose mode is "L"; a stored item with
  // mode "B" shows neither. Which of the two appears depends on vValidarCotaEstoqueComercial.
  const bool caixas = !existente || leitor;
  gbEstoqueCota->SetVisible(caixas && editor_->vValidarCotaEstoqueComercial);
  gbEstoqueComercial->SetVisible(caixas && !editor_->vValidarCotaEstoqueComercial);
  if (Inserindo()) {
    // Closed for a new item, so that the box does not go on showing the stock of the product
    // opened before.
    Q_Estoque_venda.Close();
  } else {
    Estoque_Vendas(Item().FieldByName("CODIGO_PRODUTO").AsString());
    Item().FieldByName("QUANTIDADE").SetDisplayFormat("###,###,##0.000");
  }
  LiberaProduto(Inserindo());
  // A leftover true from the last opening would make B_GravaClick return without saving.
  Gravou = false;
  pnlProdutoCliente->SetVisible(editor_->vExigeInfPedidoCompraXML == 1);
  pnlItemPedidoQtdeAuxiliar->SetVisible(editor_->vExigeInfQtdeAuxiliar == 1 &&
                                        Item().FieldByName("MODO_EMBARQUE").AsString() == "B");
  HabilitaEdicaoPedido();
  AbreAbaCriterioExpedicao();
  // An item already tied to a campaign keeps it: the campaign, its search button and the price are
  // locked, and on a closed order the quantity too. The panel, hidden since FormCreate, is shown
  // so that the user can see where the price comes from.
  if (Item().FieldByName("ID_CAMPANHA_FIFO").AsFloat() > 0) {
    edtI_CamanhaFIFO->SetEnabled(false);
    B_Campanha->SetEnabled(false);
    DBEdit3->SetEnabled(false);
    if (Numero("FECHADO") == 1) DBEdit2->SetEnabled(false);
    PnlItemPedidoCampanhaFIFO->SetVisible(true);
  }
  ChkFormaExpedicaoOLD = AdrockDBRadioGroup2->ItemIndex();
  HabilitaFormaExpedicao();
  // Applied once more after all the steps that touch the shipping mode, so that none of them
  // leaves it open under the simplified process.
  if (Lista().ProcessoSimplificadoExpedicaoManual) AdrockDBRadioGroup2->SetEnabled(false);
  ConfiguraAbaExportacao();
  // The product was the first choice for the focus, but the locks have been set since and a stored
  // item has its product disabled. The quantity takes the focus if it is still enabled.
  if (Item().State() == db::dsEdit && DBEdit2->Enabled() && DBEdit2->CanFocus()) SetActiveControl(DBEdit2);
}

// Two regimes. An item reached from origin "BO" whose order is not yet "Faturado" can be saved,
// but no further item can be started. In any other case the pages and the toolbar follow the order
// editor's alterarPedido. ConfereGravacao repeats the same condition, so the two must be kept
// alike.
void TF_DigitacaoPedidoDetalheProduto::HabilitaEdicaoPedido() {
  if (Origem("BO") && Texto("SITUACAO_PED") != "Faturado") {
    B_Novo->SetEnabled(false);
    B_Grava->SetEnabled(true);
  } else {
    // Switched as whole containers, so controls added to these pages later are covered without
    // being listed here.
    for (ui::TWinControl* c : {static_cast<ui::TWinControl*>(tsCriterioExpedicao),
                               static_cast<ui::TWinControl*>(tsCriterioFaturamento),
                               static_cast<ui::TWinControl*>(tsObservacao), static_cast<ui::TWinControl*>(ToolBar1)})
      spine::HabilitaControles(c, editor_->alterarPedido());
    // Without the right to change the order the item's own fields are locked too, not only the
    // buttons: leaving the unit price would save it otherwise.
    if (!editor_->alterarPedido() || (NO_Update && !Inserindo())) spine::HabilitaControles(tsGeral, false);
  }
  // Set after the toolbar has been switched, so that the user can leave the editor even when the
  // order may not be changed.
  B_Sair->SetEnabled(true);
  if (editor_->pnlNotaDevolucao->Visible()) AdrockDBRadioGroup2->SetEnabled(false);
}

// ---- keys --------------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormKeyPress(ui::TObject*, ui::TKeyChar& Key) {
  // Enter works as Tab throughout the form; other keys pass through untouched.
  if (Key != U'\r') return;
  if (saindoPeloCodigo_) {  // the Enter that asked to leave, answered by staying
    saindoPeloCodigo_ = false;
    Key = 0;
    return;
  }
  framework::EnterAsTab(*this, Key);
  // Read after EnterAsTab, which may have moved the focus, so the tests below look at the control
  // that is active now and not at the one where the key was pressed.
  ui::TWinControl* atual = ActiveControl();
  // On the last position of a grid, or in an empty one, Enter leaves the grid for the next
  // control. The key is cleared so that the grid does not act on it too.
  if (auto* grade = dynamic_cast<ui::TCustomDBGrid*>(atual); grade && grade->DataSet() && grade->DataSet()->Eof()) {
    Key = 0;
    SelectNext(atual, true, true);
  } else if (atual && atual->Is<ui::TCustomRadioGroup>()) {
    SelectNext(atual, true, true);
  }
  // Queued messages are handled here, inside the key's own handler, so other handlers of this form
  // can run before this one returns.
  ui::Application().ProcessMessages();
}

// ---- new, save, exit -----------------------------------------------------------------------------

namespace {
// The item's save is allowed by the user's rights and the order's state, checked here whatever
// started it (a button, a key, the price or discount edits).
void RecusaSemDireito(const std::string& texto) {
  // Abort raises after the message, so this does not return to its caller and no second message
  // follows. B_NovoClick absorbs that exception, while GravaItem passes it on.
  ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK);
  core::Abort();
}
}  // namespace

// A save runs the focused edit's exit once more, whose advance would start the save again.
struct TF_DigitacaoPedidoDetalheProduto::Salvando {
  explicit Salvando(bool& f) : flag(f) { flag = true; }
  // Runs on exceptions too; otherwise one failed save would block all later ones. The flag is
  // cleared and not restored, so a nested guard would release it too early. That is why the
  // methods that start a save test salvando_ first.
  ~Salvando() { flag = false; }
  bool& flag;
};

// Saves the current item and goes on to the next one through the base form. Unlike GravaItem it
// absorbs a refusal, because nothing after it depends on the save having succeeded.
void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(ui::TObject* Sender) {
  if (salvando_) return;
  // Without a product there is nothing to save, so the user is only taken to the product field,
  // with no message.
  if (core::Trim(Codigo_Produto->Text()).empty()) {
    if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
    return;
  }
  validaQuantidadeExpIndireta();
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
  Valor_Total();
  // The panel was shown for an item with a campaign; an item without one hides it again before the
  // next item begins.
  if (Item().FieldByName("ID_CAMPANHA_FIFO").AsFloat() == 0) PnlItemPedidoCampanhaFIFO->SetVisible(false);
  Salvando salvando(salvando_);
  try {
    // Inside the try, so that a refusal by the checks gets the same treatment as one raised during
    // the save: stock read again, flag cleared, editor still on the row.
    ConfereGravacao();
    framework::TF_DetailGrid5::B_NovoClick(Sender);
  } catch (const core::EAbort&) {
    // A refusal has shown its message; the editor stays on the row.
    Estoque_Vendas(Codigo_Produto->Text());
    Gravou = false;
  } catch (const core::EDatabaseError& e) {
    // Only a row held by another user is handled here. Other database errors leave the method from
    // this point, because a throw inside one handler is not caught by the handlers beside it.
    if (e.NativeCode() != core::EDatabaseError::kResourceBusy) throw;
    RegistroEmUso();
  } catch (...) {
    Estoque_Vendas(Codigo_Produto->Text());
    Gravou = false;
    throw;  // a failure that no check explained goes to the error form
  }
}

void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(ui::TObject* Sender) {
  if (salvando_) return;
  // Moving the focus makes the field being edited run its exit, so a value just typed takes part
  // in the save.
  if (Codigo_Produto->CanFocus()) SetActiveControl(Codigo_Produto);
  // Tested only after the focus has moved, because the exit of the field just left can itself save
  // the item, as the unit price does. Testing earlier would save it twice.
  if (Gravou) return;
  GravaItem([&] { framework::TF_DetailGrid5::B_GravaClick(Sender); }, true);
}

// Wraps a save, passed in as a function, with the checks, the flags and the recovery. True means
// saved and false means that another user held the row and the message has been shown; any other
// failure leaves as an exception with Gravou cleared. A caller must therefore look at the result
// as well as expect exceptions.
bool TF_DigitacaoPedidoDetalheProduto::GravaItem(const std::function<void()>& grava, bool conferirExportacao) {
  if (core::Trim(Codigo_Produto->Text()).empty()) {
    ui::MessageDlg("Informe os dados antes de gravar !", ui::TMsgDlgType::mtWarning, ui::mbOK);
    FocaEditAposMensagem();
    core::Abort();
  }
  if (conferirExportacao) validaQuantidadeExpIndireta();
  Valor_Total();
  // Set before the save and not after it, so that an exit handler triggered by the save finds the
  // item marked as done. Each failure path has to clear it again, or the next click on Save would
  // do nothing.
  Gravou = true;
  Salvando salvando(salvando_);
  try {
    ConfereGravacao();
    grava();
    return true;
  } catch (const core::EDatabaseError& e) {
    // Any error but the busy row is passed on, after the displayed stock has been read again and
    // the flag cleared.
    if (e.NativeCode() != core::EDatabaseError::kResourceBusy) {
      if (!core::Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Codigo_Produto->Text());
      Gravou = false;
      throw;
    }
    RegistroEmUso();
    return false;
  } catch (...) {
    if (!core::Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Codigo_Produto->Text());
    Gravou = false;
    throw;
  }
}

// The rows that hang on the item (criteria, reservations, export invoices) refer to it stored:
// an item being edited goes through this editor's own save, checks and all, and stays open in edit.
void TF_DigitacaoPedidoDetalheProduto::SalvaItemAntes() {
  if (!Editando()) return;
  // A save is already running further up the call chain. Starting another is refused silently, and
  // the abort also stops the caller from adding rows to an item not yet stored.
  if (salvando_) core::Abort();
  // Not held to the export invoices: the first of them is added only once the item is stored.
  const bool gravou = GravaItem(
      [this] {
        ExecutaOnExit();
        Grava();
      },
      false);
  // GravaItem leaves this true on success, but here the editor stays open, and its next save must
  // not be taken for one already done.
  Gravou = false;
  // RegistroEmUso has already told the user, so a silent abort is enough to stop the caller from
  // attaching rows to the unsaved item.
  if (!gravou) core::Abort();
  // The row read back as stored (the database works out some of its columns), so that the next
  // save finds it as it was read.
  const core::Variant chave = Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();
  // Reopening loses the position, hence the key copied beforehand to find the row again. The item
  // then returns to edit, the state the caller found it in or, for a new item, the state of a
  // stored one.
  editor_->AbreItens();
  Item().Locate("SEQUENCIAL_ITEM_PEDIDO", chave);
  PoeItemEmEdicao();
}

// Another user's save held the database past the wait: nothing of this save was written (or the
// item was, and only the next one's number is missing), and the editor stays usable for another try.
void TF_DigitacaoPedidoDetalheProduto::RegistroEmUso() {
  // A new row that never received its number is dropped. A row that has its number is kept, with
  // what the user typed, for another try.
  if (Item().State() == db::dsInsert && Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").IsNull()) Item().Cancel();
  Gravou = false;
  if (!Codigo_Produto->Enabled() && Inserindo()) Codigo_Produto->SetEnabled(true);
  ui::MessageDlg("registro em uso por outro usuário, tente novamente", ui::TMsgDlgType::mtWarning, ui::mbOK);
  if (!core::Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Codigo_Produto->Text());
}

// The last barrier before a write, reached from both save paths. The disabled buttons only reflect
// these rules; here they are enforced, by raising an exception. The rights to insert and to update
// are tested apart, since a user may hold just one of them.
void TF_DigitacaoPedidoDetalheProduto::ConfereGravacao() {
  if (Inserindo() && NO_Insert) RecusaSemDireito("Você não tem permissão para incluir registros nesta tela.");
  if (!Inserindo() && NO_Update) RecusaSemDireito("Você não tem permissão para alterar registros nesta tela.");
  // The same exemption as in HabilitaEdicaoPedido: with origin "BO" and an order not yet
  // "Faturado", the item may be saved whatever alterarPedido says.
  if (!(Origem("BO") && Texto("SITUACAO_PED") != "Faturado") && !editor_->alterarPedido())
    RecusaSemDireito("Alteração não permitida! O Pedido não pode mais ser alterado.");
  // A new item's commission is held to the user's permission as a changed one is.
  if (Inserindo() && !ValidaPermissaoUsuario(Item().FieldByName("COMISSAO").AsFloat())) {
    FocaEditAposMensagem();
    core::Abort();
  }
}

void TF_DigitacaoPedidoDetalheProduto::B_SairClick(ui::TObject* Sender) {
  validaQuantidadeExpIndireta();
  // The closing question now, so that Cancel, or a save that fails, keeps the editor open.
  ui::TCloseAction acao = ui::TCloseAction::caHide;
  framework::TF_DetailGrid5::FormClose(Sender, acao);
  if (acao == ui::TCloseAction::caNone) return;
  // Both the pending updates and the open edit are dropped before Close, because Close runs
  // FormClose again, and it must not find changes left to ask about.
  Item().CancelUpdates();
  if (Editing(Item())) Item().Cancel();
  Close();
}

// Hands the focus back to the order editor and refreshes its items. It runs for the window's own
// close as well as for B_SairClick, which calls the base version itself beforehand.
void TF_DigitacaoPedidoDetalheProduto::FormClose(ui::TObject* Sender, ui::TCloseAction& Action) {
  framework::TF_DetailGrid5::FormClose(Sender, Action);
  // caNone means that the closing was called off, so the form and the focus stay as they are.
  if (Action == ui::TCloseAction::caNone) return;
  if (db::TField* q = Item().FindField("QUANTIDADE")) q->SetDisplayFormat("###,###,##0.000");
  // Tried in this order until one can take the focus; the earlier ones may be disabled or hidden
  // for this order.
  for (ui::TWinControl* c : {static_cast<ui::TWinControl*>(editor_->DBEdit1), static_cast<ui::TWinControl*>(editor_->dbEquipeVenda),
                             static_cast<ui::TWinControl*>(editor_->Panel_AgenteCliente),
                             static_cast<ui::TWinControl*>(editor_->PageControl1)})
    if (c->CanFocus()) {
      editor_->SetActiveControl(c);
      break;
    }
  // The items are read again only when no row is being edited, because reopening the query would
  // discard an edit in progress.
  if (!Editing(Item())) editor_->AbreItens();
}

// ---- the checks the order editor calls back ---------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao() {
  spine::SharedQuery q(kSqlExpedido);
  q.ParamByName("chave").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  q.Open();
  // An item not stored yet has no key and matches no row; the null sum becomes 0 and the check
  // below passes.
  const double expedido = q.IsEmpty() || q.FieldByName("EXPEDIDO").IsNull() ? 0 : q.FieldByName("EXPEDIDO").AsFloat();
  // The quantity may not fall below what has been shipped. With 10 shipped, 8 is refused, while 10
  // and 12 pass, since only a smaller value raises the error. Origin "BO" is exempt.
  if (expedido > 0 && !Origem("BO") && Item().FieldByName("QUANTIDADE").AsFloat() < expedido)
    throw core::Exception("Este Item está Expedido. Somente quantidades maiores do que a expedida (" +
                          core::FormatFloat("###,###,##0.000", expedido) + ") serão aceitas.");
}

// Tells whether the commission may take this value, comparing it with OldComissao, and shows the
// reason when it may not. It only answers; putting the focus back or aborting is left to the
// caller, as in ConfereGravacao.
bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double Value) {
  if (!Q_Parametro_Funcionario.Active()) Q_Parametro_Funcionario.Open();
  // Someone without a row, or without the right to see commissions, has no field in which to
  // change one, so there is nothing to refuse.
  if (Q_Parametro_Funcionario.IsEmpty() ||
      Q_Parametro_Funcionario.FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsInteger() != 1)
    return true;
  const int modo = Q_Parametro_Funcionario.FieldByName("MODO_ALTERACAO_COMISSAO").AsInteger();
  const char* recusa = nullptr;
  // Mode 1 forbids raising and mode 0 forbids lowering; any other mode allows both. From a
  // reference of 5, mode 1 refuses 6 and accepts 4, mode 0 refuses 4 and accepts 6, and an
  // unchanged 5 passes in either.
  if (modo == 1 && Value > OldComissao) recusa = "Usuário não possui permissão para aumentar o percentual de comissão!";
  if (modo == 0 && Value < OldComissao) recusa = "Usuário não possui permissão para reduzir o percentual de comissão!";
  if (!recusa) return true;
  ui::MessageDlg(recusa, ui::TMsgDlgType::mtInformation, ui::mbOK);
  return false;
}

// Returns the user to the field most likely to need correcting: the product for a new item, the
// quantity for a stored one in edit. With the row in neither state, or the field locked, the focus
// stays where it is.
void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem() {
  ui::TWinControl* alvo = Inserindo() ? static_cast<ui::TWinControl*>(Codigo_Produto)
                                      : Item().State() == db::dsEdit ? DBEdit2 : nullptr;
  if (alvo && alvo->CanFocus()) SetActiveControl(alvo);
}

// ---- the order editor's view of this editor --------------------------------------------------------

namespace {

// Lets the order editor drive the form through an interface, without depending on the form's
// class. It holds no state besides the form, so each getter gives the current value and not one
// taken when the form was opened.
class EditorItem : public order_editor::IEditorItemPedido {
 public:
  explicit EditorItem(order_editor::DigitacaoPedidoDetalhe& editor)
      : form_(ui::CreateForm<TF_DigitacaoPedidoDetalheProduto>(&editor)) {}
  // The form lives exactly as long as this object. References obtained from Form() or
  // Q_Estoque_venda() must not be kept beyond it.
  ~EditorItem() override { ui::TComponent::Free(form_); }
  void NovoRegistro(db::TQuery& q) override { form_->NovoRegistro(q); }
  void AlteraRegistro(db::TQuery& q) override { form_->AlteraRegistro(q); }
  void ExcluiRegistro(db::TQuery& q, bool pergunta) override { form_->ExcluiRegistro(q, pergunta); }
  ui::TForm& Form() override { return *form_; }
  double xPeso() const override { return form_->xPeso; }
  double MediaPeso() const override { return form_->MediaPeso; }
  int MediaQuantidade() const override { return form_->MediaQuantidade; }
  double Quantidade() const override { return form_->Quantidade; }
  int vVisualizaCriterioFat() const override { return form_->vVisualizaCriterioFat; }
  std::string vUnidadeMedida() const override { return form_->vUnidadeMedida; }
  // Gives the label's text, formatted for display; MediaPeso returns the number.
  std::string lbMedia() const override { return form_->lbMedia->Caption(); }
  db::TQuery& Q_Estoque_venda() override { return form_->Q_Estoque_venda; }
  bool validaTabelaPrecoItem() override { return form_->validaTabelaPrecoItem(); }
  void VerificaExpedicao() override { form_->VerificaExpedicao(); }
  bool ValidaPermissaoUsuario(double Value) override { return form_->ValidaPermissaoUsuario(Value); }
  void FocaEditAposMensagem() override { form_->FocaEditAposMensagem(); }
  void Valor_Total() override { form_->Valor_Total(); }

 private:
  TF_DigitacaoPedidoDetalheProduto* form_;
};

}  // namespace

// Registers a factory with the order editor and creates no form yet. It has to run before the
// order editor first asks for an item editor; each call of the factory then builds a new adapter
// with a form of its own.
void InstalaEditorItemPedido() {
  order_editor::InstalaEditorItem(
      [](order_editor::TF_DigitacaoPedidoDetalhe& editor) {
        // Publico converts the editor type that the factory receives into the one that the form's
        // constructor takes.
        return std::make_unique<EditorItem>(order_editor::Publico(editor));
      });
}

}  // namespace order_items
