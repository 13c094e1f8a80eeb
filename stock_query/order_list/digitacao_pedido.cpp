/*
 * Builds the order list form in code and keeps its two grid levels, orders and their items, in
 * step. The constructor sets up queries, buttons and grid; FormCreate reads the company,
 * permissions and parameters, and FormShow resets the dates and reads the settings for a showing.
 * When MainTable opens, its order keys are stored under key 2 and Q_ItemPedido is reopened over
 * them, so the item level follows whatever the list holds. Bulk marking edits SELECIONA row by row
 * in MainTable, limited to the rows the grid's filter lets through. Item loading and marking share
 * MainTable's cursor with the screen, so both put it back where it was.
 */
#include "stock_query/order_list/digitacao_pedido_impl.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/application.h"
#include "spine/global_routines.h"
#include "spine/settings.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/pedido_statements.h"
#include "stock_query/order_list/permissoes_pedido.h"
#include "stock_query/order_list/relatorio_pedidos.h"

namespace stock_query {

// Points at the first list created while no other is registered. The constructor sets it when it
// is null and the destructor clears it when it is that same form, so a second list neither takes
// it over nor resets it.
TF_DigitacaoPedido* F_DigitacaoPedido = nullptr;
// Lives outside the form, so a value set through visualizaPedido is shared by the lists that are
// open and stays after one is destroyed.
bool vVisualizaPedido = false;
double vCodigoIndiceMoeda = 0;

namespace {

// The bands of view_Pedido that are not laid out by the constructor's tables.
constexpr int kBandaImprime = 8;
// Band numbers are positions in the order of the AddBand calls in CriaGrade: the fixed left band
// is 0, "Pedido" is 1, "Cancelamento" is 7, the fixed right band is 8 and the invisible one is 9.
// Inserting a band before these shifts them, and both constants and the Colunas calls must move
// with it.
constexpr int kBandaOculta = 9;

// One row of the column tables in CriaGrade. `formato` may be null, which leaves the column's
// display format as it was created.
struct Coluna {
  const char* nome;
  const char* caption;
  const char* campo;
  const char* formato;
  int largura;
};

// Adds a table of read-only columns to one band, in the order given. The band must have been added
// before the call, since it is addressed by its position. A column the user may edit has to be
// created apart from this, as view_PedidoSELECIONA is.
void Colunas(ui::TcxGridDBBandedTableView* view, int banda, std::initializer_list<Coluna> colunas) {
  for (const Coluna& c : colunas) {
    ui::TcxGridColumn* col = view->CreateColumn(c.nome, banda);
    col->SetCaption(c.caption);
    col->SetFieldName(c.campo);
    col->SetWidth(c.largura);
    col->Options.Editing = false;
    if (c.formato) col->Properties().DisplayFormat = c.formato;
  }
}

}  // namespace

// CriaDatasets comes first and opens nothing; it assigns statements, parameter types and handlers.
// Queries are opened from FormCreate on, when the columns and labels that their handlers touch
// already exist.
TF_DigitacaoPedido::TF_DigitacaoPedido(ui::TComponent* owner) : DigitacaoPedido(owner) {
  SetName("F_DigitacaoPedido");
  SetCaption("Digitação Pedido Venda");
  SetWindowState(ui::TWindowState::wsMaximized);
  SetBounds(0, 0, 1280, 860);

  CriaDatasets();
  CriaBotoes();
  CriaPesquisa();
  CriaSituacoes();
  CriaGrade();

  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnDestroy = [this](ui::TObject* s) { FormDestroy(s); };
  if (!F_DigitacaoPedido) F_DigitacaoPedido = this;
}

// Members are destroyed after this body but before the base class, so without the unlinking the
// views and the combo would still point at data sources that are gone while the base frees its
// components.
TF_DigitacaoPedido::~TF_DigitacaoPedido() {
  // The queries and data sources go before the components the form owns: unlink them first.
  view_Pedido->DataController().SetDataSource(nullptr);
  view_ItemPedido->DataController().SetDataSource(nullptr);
  ComboEmpresa->SetListSource(nullptr);
  // The comparison matters when two lists exist: closing the unregistered one must leave the
  // pointer to the other intact.
  if (F_DigitacaoPedido == this) F_DigitacaoPedido = nullptr;
}

// Gives each query its statement, parameter types and event handlers. The statements must be set
// before ParamByName is used, because the parameters come from the statement text.
void TF_DigitacaoPedido::CriaDatasets() {
  for (db::TQuery* q : {&Q_Empresa, &Q_Parametros, &Q_VerificaPermissao, &Q_EspecieCobranca, &Q_AcordoComercial,
                        &Q_Observacoes, &Q_Nota_Saida, &Q_VerificaBoletimOcorrencia, &Q_Funcionario, &Q_ItemPedido})
    q->SetDatabaseName(spine::kDatabaseName);
  MainTable.SQL().SetText(SqlPedidos());
  UPD_MainTable.ModifySQL().SetText(kSqlModificaPedido);
  UPD_MainTable.InsertSQL().SetText(kSqlInserePedido);
  UPD_MainTable.DeleteSQL().SetText(kSqlExcluiPedido);
  MainTable.AfterOpen = [this](db::TDataSet& d) { MainTableAfterOpen(d); };
  MainTable.BeforeEdit = [this](db::TDataSet& d) { MainTableBeforeEdit(d); };
  MainTable.OnNewRecord = [this](db::TDataSet& d) { MainTableNewRecord(d); };
  MainTable.AfterInsert = [this](db::TDataSet& d) { MainTableAfterInsert(d); };
  MainTable.BeforePost = [this](db::TDataSet& d) { MainTableBeforePost(d); };
  MainTable.AfterPost = [this](db::TDataSet& d) { MainTableAfterPost(d); };
  MainTable.AfterCancel = [this](db::TDataSet& d) { MainTableAfterCancel(d); };
  MainTable.BeforeDelete = [this](db::TDataSet& d) { MainTableBeforeDelete(d); };
  for (const char* p : {"DATA", "DATA_FINAL"}) MainTable.ParamByName(p).SetDataType(db::TFieldType::ftDate);
  for (const char* p : {"REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA"})
    MainTable.ParamByName(p).SetDataType(db::TFieldType::ftFloat);

  Q_Empresa.SQL().SetText(kSqlEmpresa);
  Q_Empresa.AfterOpen = [this](db::TDataSet& d) { Q_EmpresaAfterOpen(d); };
  Q_Empresa.AfterScroll = [this](db::TDataSet& d) { Q_EmpresaAfterScroll(d); };
  DsQ_Empresa.SetDataSet(&Q_Empresa);
  Q_Parametros.SQL().SetText(kSqlParametros);
  Q_VerificaPermissao.SQL().SetText(kSqlVerificaPermissao);
  Q_EspecieCobranca.SQL().SetText(kSqlEspecieCobranca);
  Q_AcordoComercial.SQL().SetText(kSqlAcordoComercial);
  Q_Observacoes.SQL().SetText(kSqlObservacoes);
  Q_Observacoes.SetCachedUpdates(true);
  Q_Observacoes.SetUpdateObject(&UPD_Observacoes);
  UPD_Observacoes.ModifySQL().SetText(kSqlModificaObservacoes);
  // Insert and delete hold just a blank, so the modify statement is the one real statement here:
  // Q_Observacoes is set up to change existing rows.
  UPD_Observacoes.InsertSQL().SetText(" ");
  UPD_Observacoes.DeleteSQL().SetText(" ");
  DS_Observacoes.SetDataSet(&Q_Observacoes);
  Q_Nota_Saida.SQL().SetText(kSqlNotaSaida);
  Q_VerificaBoletimOcorrencia.SQL().SetText(kSqlVerificaBoletimOcorrencia);
  Q_Funcionario.SQL().SetText(kSqlFuncionarioPedido);
  Q_ItemPedido.SQL().SetText(SqlItensPedido());
  Q_ItemPedido.SetCachedUpdates(true);
  Q_ItemPedido.BeforeOpen = [this](db::TDataSet& d) { Q_ItemPedidoBeforeOpen(d); };
  DS_ItemPedido.SetDataSet(&Q_ItemPedido);
}

void TF_DigitacaoPedido::CriaBotoes() {
  B_Novo->SetEnabled(false);
  B_Novo->OnClick = [this](ui::TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](ui::TObject* s) { B_AlteraClick(s); };
  // The delete button and its menu item are both hidden, although the menu item still gets its
  // handler. Whoever shows one should look at the other too, as they are set separately.
  B_Exclui->SetVisible(false);
  Exclui1->SetVisible(false);
  Exclui1->OnClick = [this](ui::TObject* s) { Exclui1Click(s); };
  Altera1->OnClick = [this](ui::TObject* s) { Altera1Click(s); };
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  B_Print->OnClick = [this](ui::TObject* s) { B_PrintClick(s); };
  B_Pesquisa_Principal->SetVisible(true);
  B_Pesquisa_Principal->SetCaption("Est&oque");
  B_Pesquisa_Principal->OnClick = [this](ui::TObject* s) { B_Pesquisa_PrincipalClick(s); };
  Localiza1 = PopupMenu1->AddItem(this, "Localiza1", "Localiza");
  // Goes through the button, so it runs whatever handler B_Localiza has at that moment. Estoque1
  // below calls its handler directly and would not notice a new one on B_Pesquisa_Principal.
  Localiza1->OnClick = [this](ui::TObject*) { B_Localiza->Click(); };
  Estoque1 = PopupMenu1->AddItem(this, "Estoque1", "Estoque");
  Estoque1->OnClick = [this](ui::TObject* s) { B_Pesquisa_PrincipalClick(s); };
  cxButton1 = ui::Make<ui::TcxButton>(this, "cxButton1", this);
  cxButton1->SetVisible(false);
  cxButton1->OnClick = [this](ui::TObject* s) { cxButton1Click(s); };

  Panel1 = ui::Make<ui::TPanel>(this, "Panel1", this);
  Panel1->SetAlign(ui::TAlign::alBottom);
  Panel1->SetHeight(36);
  // The caller gives the left edge. With a width of 130 the edges 8, 146 and 284 leave 8 between
  // buttons, so a fourth one would start at 422.
  auto botao = [this](const char* nome, const char* caption, const char* hint, int left) {
    auto* b = ui::Make<ui::TBitBtn>(this, nome, Panel1);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetBounds(left, 6, 130, 25);
    return b;
  };
  B_Carregamento = botao("B_Carregamento", "&Gerar Romaneio", "Gerar Romaneio", 8);
  B_Carregamento->OnClick = [this](ui::TObject* s) { B_CarregamentoClick(s); };
  B_Cancela = botao("B_Cancela", "&Cancela", "Cancelar Pedido", 146);
  B_Cancela->OnClick = [this](ui::TObject* s) { B_CancelaClick(s); };
  B_MoverPedido = botao("B_MoverPedido", "&Mover", "Mover o pedido para outra Empresa", 284);
  B_MoverPedido->OnClick = [this](ui::TObject* s) { B_MoverPedidoClick(s); };

  pnlBottom = ui::Make<ui::TPanel>(this, "pnlBottom", this);
  pnlBottom->SetAlign(ui::TAlign::alBottom);
  pnlBottom->SetHeight(28);
  int left = 4;
  // Each call places a button and moves `left` on by 114, the width of 110 plus a gap of 4. The
  // order of the calls is therefore the order on screen: 4, 118, 232, 346, 460 and 574. `left` is
  // captured by reference, so this helper must not outlive the method.
  auto marca = [this, &left](const char* nome, const char* caption, const char* hint) {
    auto* b = ui::Make<ui::TSpeedButton>(this, nome, pnlBottom);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetBounds(left, 2, 110, 24);
    left += 114;
    return b;
  };
  b_SelecionarTodos = marca("b_SelecionarTodos", "Selecionar", "Selecionar Todos");
  b_SelecionarTodos->OnClick = [this](ui::TObject*) { MarcaTodosPedidos(1); };
  b_DesmarcarTodos = marca("b_DesmarcarTodos", "Desmarcar", "Desmarcar Todos");
  b_DesmarcarTodos->OnClick = [this](ui::TObject*) { MarcaTodosPedidos(0); };
  b_InverterSelecao = marca("b_InverterSelecao", "Inverter", "Inverter Seleção");
  b_InverterSelecao->OnClick = [this](ui::TObject*) { InverteSelecaoPedidos(); };
  btnExportaExcel = marca("btnExportaExcel", "Excel", "Exportar para Excel");
  btnExportaExcel->OnClick = [this](ui::TObject* s) { btnExportaExcelClick(s); };
  b_Expandir = marca("b_Expandir", "Expandir", "Expandir Ítens");
  b_Expandir->OnClick = [this](ui::TObject* s) { b_ExpandirClick(s); };
  b_Retrair = marca("b_Retrair", "Retrair", "Retrair Ítens");
  b_Retrair->OnClick = [this](ui::TObject* s) { b_RetrairClick(s); };

  // The captions a new order copies (the order editor's defaults).
  pnlEquipeVenda = ui::Make<ui::TPanel>(this, "pnlEquipeVenda", this);
  // A height of zero keeps the panel from taking room on the form, while its label still exists
  // and can be read for its caption.
  pnlEquipeVenda->SetHeight(0);
  lblEqpVenda = ui::Make<ui::TLabel>(this, "lblEqpVenda", pnlEquipeVenda);
  lblEqpVenda->SetCaption("-");
  pnlRegiaoVenda = ui::Make<ui::TPanel>(this, "pnlRegiaoVenda", this);
  pnlRegiaoVenda->SetHeight(0);
  Label10 = ui::Make<ui::TLabel>(this, "Label10", pnlRegiaoVenda);
  Label10->SetCaption("-");
}

// Builds the grid from the outside in: styles, the two levels with their views, the bands, and
// then the columns. Columns name their band by position and the footer looks columns up by field
// name, so bands must precede columns and columns must precede the summaries.
void TF_DigitacaoPedido::CriaGrade() {
  cxStyleRepository1 = ui::Make<ui::TcxStyleRepository>(this, "cxStyleRepository1");
  cxStyle1 = cxStyleRepository1->CreateStyle("cxStyle1");
  cxStyle1->Color = 8454143;
  cxStyle2 = cxStyleRepository1->CreateStyle("cxStyle2");
  cxStyle2->Color = 13948116;
  cxStyle3 = cxStyleRepository1->CreateStyle("cxStyle3");
  cxStyle4 = cxStyleRepository1->CreateStyle("cxStyle4");
  cxStyle4->Color = 16053492;

  grd_Pedido = ui::Make<ui::TcxGrid>(this, "grd_Pedido", this);
  grd_Pedido->SetAlign(ui::TAlign::alClient);
  view_Pedido = ui::Make<ui::TcxGridDBBandedTableView>(this, "view_Pedido");
  lvl_Pedido = grd_Pedido->AddLevel("lvl_Pedido");
  lvl_Pedido->SetGridView(view_Pedido);
  view_ItemPedido = ui::Make<ui::TcxGridDBBandedTableView>(this, "view_ItemPedido");
  lvl_ItemPedido = lvl_Pedido->AddLevel("lvl_ItemPedido");
  lvl_ItemPedido->SetGridView(view_ItemPedido);

  auto& dc = view_Pedido->DataController();
  dc.SetDataSource(&DS_MainTable);
  dc.SetKeyFieldNames("SEQUENCIAL_PEDIDO");
  view_Pedido->OptionsView.Footer = true;
  view_Pedido->OptionsView.GroupByBox = false;
  view_Pedido->Styles.ContentEven = cxStyle3;
  view_Pedido->Styles.ContentOdd = cxStyle4;
  ui::TcxGridBand* fixa = view_Pedido->AddBand("");
  fixa->SetFixedKind(ui::TcxGridBandFixedKind::fkLeft);
  view_Pedido->AddBand("Pedido");
  view_Pedido->AddBand("Condições Comerciais");
  view_Pedido->AddBand("Cliente");
  view_Pedido->AddBand("Faturamento");
  view_Pedido->AddBand("Criação");
  view_Pedido->AddBand("Alteração");
  view_Pedido->AddBand("Cancelamento");
  view_Pedido->AddBand("")->SetFixedKind(ui::TcxGridBandFixedKind::fkRight);
  // Every other column of MainTable, there for whoever reads the view's columns, never shown.
  view_Pedido->AddBand("")->SetVisible(false);
  Colunas(view_Pedido, 0, {{"view_PedidoCODIGO_EMPRESA", "Emp.", "CODIGO_EMPRESA", nullptr, 36},
                           {"view_PedidoNUMERO_PEDIDO", "Nº Pedido", "NUMERO_PEDIDO", nullptr, 70},
                           {"view_PedidoSITUACAO_PED", "Situação", "SITUACAO_PED", nullptr, 90}});
  Colunas(view_Pedido, 1, {{"view_PedidoSEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", "SEQUENCIAL_CATEGORIA_PEDIDO", nullptr, 60},
                           {"view_PedidoSEQUENCIAL_ROMANEIO", "Romaneio", "SEQUENCIAL_ROMANEIO", nullptr, 64},
                           {"view_PedidoDATA_ENTREGA", "Data Entrega", "DATA_ENTREGA", "dd/mm/yyyy", 76},
                           {"view_PedidoCODIGO_CLIENTE", "Cliente", "CODIGO_CLIENTE", nullptr, 56},
                           {"view_PedidoNOME_CLIENTE", "Nome", "NOME_CLIENTE", nullptr, 200},
                           {"view_PedidoPESO", "Peso Total", "PESO", ",0.000;(,0.000)", 80},
                           {"view_PedidoTOTAL_DESCONTOS", "Desconto", "TOTAL_DESCONTOS", ",0.00;(,0.00)", 70},
                           {"view_PedidoVALOR_TOTAL_GRID", "Valor Total", "VALOR_TOTAL_GRID", ",0.00;(,0.00)", 90}});
  Colunas(view_Pedido, 2,
          {{"view_PedidoCODIGO_REPRESENTANTE", "Agente Vendas", "CODIGO_REPRESENTANTE", nullptr, 60},
           {"view_PedidoNOME_FANTASIA_REPRESENTANTE", "Nome", "NOME_FANTASIA_REPRESENTANTE", nullptr, 120},
           {"view_PedidoDESCRICAO_TABELA_PRECO", "Tabela de Preço", "DESCRICAO_TABELA_PRECO", nullptr, 140},
           {"view_PedidoDESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento", "DESCRICAO_CONDICAO_PAGAMENTO", nullptr, 110},
           {"view_PedidoDESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA", nullptr, 110}});
  Colunas(view_Pedido, 3, {{"view_PedidoTIPO_PESSOA", "Tipo Pessoa", "TIPO_PESSOA", nullptr, 60},
                           {"view_PedidoCGC_CLIENTE", "CNPJ/CPF", "CGC_CLIENTE", nullptr, 110},
                           {"view_PedidoCLIENTE_CEP", "CEP", "CLIENTE_CEP", nullptr, 70},
                           {"view_PedidoCLIENTE_CIDADE", "Cidade", "CLIENTE_CIDADE", nullptr, 110},
                           {"view_PedidoCLIENTE_UF", "UF", "CLIENTE_UF", nullptr, 28},
                           {"view_PedidoREGIAO_VENDA", "Região de Venda", "REGIAO_VENDA", nullptr, 130}});
  Colunas(view_Pedido, 4, {{"view_PedidoMODELO_NF", "Modelo", "MODELO_NF", nullptr, 44},
                           {"view_PedidoESPECIE", "Espécie", "ESPECIE", nullptr, 44},
                           {"view_PedidoNR_NF", "Nota Fiscal", "NR_NF", nullptr, 70},
                           {"view_PedidoSERIE", "Série", "SERIE", nullptr, 36},
                           {"view_PedidoDATA_FATURAMENTO", "Data", "DATA_FATURAMENTO", "dd/mm/yyyy", 76},
                           {"view_PedidoSITUACAO_NF", "Situação", "SITUACAO_NF", nullptr, 80}});
  Colunas(view_Pedido, 5, {{"view_PedidoUSUARIO_CRIACAO", "Usuário", "USUARIO_CRIACAO", nullptr, 80},
                           {"view_PedidoDATA_CRIACAO_TRATADA", "Data", "DATA_CRIACAO_TRATADA", "dd/mm/yyyy hh:mm", 110}});
  Colunas(view_Pedido, 6, {{"view_PedidoUSUARIO_ALTERACAO", "Usuário", "USUARIO_ALTERACAO", nullptr, 80},
                           {"view_PedidoDATA_ALTERACAO", "Data", "DATA_ALTERACAO", "dd/mm/yyyy hh:mm", 110}});
  Colunas(view_Pedido, 7, {{"view_PedidoUSUARIO_CANCELAMENTO", "Usuário", "USUARIO_CANCELAMENTO", nullptr, 80},
                           {"view_PedidoDATA_CANCELAMENTO", "Data", "DATA_CANCELAMENTO", nullptr, 76}});
  // The member stays null when the component is not found, which is why Q_EmpresaAfterOpen tests
  // it before setting the caption.
  view_PedidoNOME_CLIENTE = FindComponent("view_PedidoNOME_CLIENTE") ? view_Pedido->FindColumnByFieldName("NOME_CLIENTE")
                                                                     : nullptr;
  // The client's CNPJ (or CPF) through its mask, as the printed order shows it.
  if (ui::TcxGridColumn* cnpj = view_Pedido->FindColumnByFieldName("CGC_CLIENTE"))
    cnpj->OnGetDisplayText = [](const ui::TcxGridColumn*, int, std::string& text) { text = MascaraCnpj(text); };
  // The marking column, the only one the user edits: its click posts into the cached updates.
  view_PedidoSELECIONA = view_Pedido->CreateColumn("view_PedidoSELECIONA", kBandaImprime);
  view_PedidoSELECIONA->SetCaption("Imprime");
  view_PedidoSELECIONA->SetFieldName("SELECIONA");
  view_PedidoSELECIONA->SetWidth(50);
  view_PedidoSELECIONA->Properties().Kind = ui::TcxPropertiesKind::pkCheckBox;
  view_PedidoSELECIONA->Properties().ImmediatePost = true;
  // A row whose SELECIONA is null looks unmarked instead of showing a third state. This agrees
  // with MarcaTodosPedidos, which treats a row as marked when the value is 1.
  view_PedidoSELECIONA->Properties().NullStyle = ui::TcxCheckBoxNullValueShowingStyle::nssUnchecked;
  view_PedidoSELECIONA->Properties().OnEditValueChanged = [this](ui::TObject* s) {
    view_PedidoSELECIONAPropertiesEditValueChanged(s);
  };
  view_Pedido->OptionsData.Inserting = false;
  view_Pedido->OptionsData.Deleting = false;

  // The count itself is not shown. The summary exists to put a fixed label in the footer under the
  // company column, just left of the order total shown under the order number.
  auto* quantidade = dc.AddFooterSummary(ui::TcxSummaryKind::skCount, "SEQUENCIAL_PEDIDO", "",
                                         view_Pedido->FindColumnByFieldName("CODIGO_EMPRESA"));
  quantidade->OnGetText = [](ui::TcxGridSummaryItem&, const core::Variant&, bool, std::string& text) {
    text = "Quantidade->";
  };
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "PESO", ",0.000");
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "TOTAL_DESCONTOS", ",0.00");
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "VALOR_TOTAL_GRID", ",0.00");
  // Sums QTD_PEDIDOS instead of counting rows, so a row contributes whatever that field says. A
  // sum of 12 shows as "12 Pedidos"; an empty or zero sum leaves the footer cell blank.
  auto* pedidos = dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "QTD_PEDIDOS", ",0",
                                      view_Pedido->FindColumnByFieldName("NUMERO_PEDIDO"));
  pedidos->OnGetText = [](ui::TcxGridSummaryItem&, const core::Variant&, bool, std::string& text) {
    text = text.empty() || text == "0" ? std::string() : text + " Pedidos";
  };
  view_Pedido->OnCustomDrawCell = [this](ui::TcxGridTableView* v, ui::TcxCanvas& c, const ui::TcxGridCellInfo& i,
                                         bool& done) { view_PedidoCustomDrawCell(v, c, i, done); };
  view_Pedido->OnCellDblClick = [this](ui::TcxGridTableView* v, ui::TcxCustomGridRow* r, ui::TcxGridColumn* c,
                                       bool& h) { view_PedidoCellDblClick(v, r, c, h); };
  view_Pedido->OnFocusedRecordChanged = [this](ui::TcxGridTableView* v, ui::TcxCustomGridRow* p,
                                               ui::TcxCustomGridRow* f) { view_PedidoFocusedRecordChanged(v, p, f); };

  auto& di = view_ItemPedido->DataController();
  di.SetDataSource(&DS_ItemPedido);
  di.SetKeyFieldNames("SEQUENCIAL_ITEM_PEDIDO");
  // An item hangs under the order whose SEQUENCIAL_PEDIDO it carries, matched against the key
  // field set on view_Pedido above. The two names have to keep meaning the same key.
  di.SetDetailKeyFieldNames("SEQUENCIAL_PEDIDO");
  di.SetDetailInSQLMode(true);
  view_ItemPedido->OptionsData.Editing = false;
  view_ItemPedido->OptionsView.Footer = true;
  view_ItemPedido->OptionsView.GroupByBox = false;
  view_ItemPedido->AddBand("");
  Colunas(view_ItemPedido, 0, {{"view_ItemPedidoCODIGO_PRODUTO", "Produto", "CODIGO_PRODUTO", nullptr, 60},
                               {"view_ItemPedidoNOME", "Descrição", "NOME", nullptr, 220},
                               {"view_ItemPedidoQUANTIDADE", "Quantidade", "QUANTIDADE", ",0.000", 80},
                               {"view_ItemPedidoPESO_LIQUIDO", "Peso", "PESO_LIQUIDO", ",0.000", 80},
                               {"view_ItemPedidoTIPO_UNIDADE", "Und.", "TIPO_UNIDADE", nullptr, 40},
                               {"view_ItemPedidoVALOR_UNITARIO", "Unitário", "VALOR_UNITARIO", ",0.00", 70},
                               {"view_ItemPedidoVALOR_TOTAL", "Total", "VALOR_TOTAL", ",0.00", 80},
                               {"view_ItemPedidoQUANTIDADE_ORIGINAL", "Qtde Original", "QUANTIDADE_ORIGINAL", ",0.000", 80}});
  di.AddFooterSummary(ui::TcxSummaryKind::skSum, "VALOR_TOTAL", ",0.00");
  di.AddFooterSummary(ui::TcxSummaryKind::skSum, "QUANTIDADE", ",0.000");
  di.AddFooterSummary(ui::TcxSummaryKind::skSum, "PESO_LIQUIDO", ",0.000");
  di.AddFooterSummary(ui::TcxSummaryKind::skSum, "QUANTIDADE_ORIGINAL", ",0.000");
  view_ItemPedido->OnCustomDrawCell = [this](ui::TcxGridTableView* v, ui::TcxCanvas& c, const ui::TcxGridCellInfo& i,
                                             bool& done) { view_ItemPedidoCustomDrawCell(v, c, i, done); };
}

// ---- creation, showing and destruction ----------------------------------------------------------

void TF_DigitacaoPedido::FormCreate(ui::TObject*) {
  SqlItemPedido = Q_ItemPedido.SQL().Text();
  Q_Empresa.Open();
  ComboEmpresa->SetKeyValue(spine::RetornaEmpresa());
  // Puts the cursor on the user's company. Q_Parametros below takes its company code from this
  // row, and the move lets Q_EmpresaAfterScroll refresh the expedition flag.
  Q_Empresa.Locate("CODIGO_EMPRESA", ComboEmpresa->KeyValue());
  MainTableOriginal = MainTable.SQL().Text();
  validarGravacaoPedido = true;
  AbreVerificaPermissao();
  // Needs the permission query opened just above, as the answer is read from its current row.
  B_Cancela->SetEnabled(PodeCancelarPedidos(Q_VerificaPermissao));
  // Closed before the parameter changes because a new value takes effect at the next opening.
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros.Open();
  vFiltro_digitacao_pedido = Q_Parametros.FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString();
  vGerarRomaneioPedido = static_cast<int>(spine::RetornaConfiguracao("GERAR_ROMANEIO_PEDIDO").AsInteger());
  // Any value other than zero shows the button; the number itself is kept in vGerarRomaneioPedido.
  B_Carregamento->SetVisible(vGerarRomaneioPedido != 0);
}

// Prepares one showing of the list: dates, company parameter, configuration and permissions are
// read again here, so they follow changes made since the previous showing. The order statement's
// defaults that do not change between showings belong in CriaDatasets.
void TF_DigitacaoPedido::FormShow(ui::TObject* Sender) {
  SqlItemPedido = Q_ItemPedido.SQL().Text();
  // Opened for a returned-goods bulletin, its orders are the bulletin's re-invoicing.
  origem = spine::LoadBoletimRefaturamento() != 0 ? "BO" : "CA";
  // Uses the server's clock, so a wrong date on the workstation does not shift the range. DateOf
  // drops the time: 14:35 on the server becomes that day at 00:00. Both ends get the same day, so
  // the list starts on a single day.
  const core::TDateTime hoje = core::DateOf(spine::DataHoraServidor());
  Data->SetDate(hoje);
  DataFinal->SetDate(hoje);
  TF_EntryGrid5::FormShow(Sender);
  Log.clear();
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  {
    // The query lives just for this block. Its two values are copied into members before it is
    // destroyed at the closing brace.
    db::TQuery q;
    q.SetDatabaseName(spine::kDatabaseName);
    q.SQL().SetText(kSqlConfiguracaoPedido);
    q.Open();
    v_controla_numeracao_pedido = static_cast<int>(q.FieldByName("CONTROLA_NUMERACAO_PEDIDO").AsInteger());
    vCalculoFaturamento = q.FieldByName("CALCULO_FATURAMENTO").AsString();
  }
  // Reopened at each showing so that the price release permission below is the current one, not
  // the one read last time.
  Q_Funcionario.Close();
  Q_Funcionario.Open();
  cb_somente_aguardando_liberacao->SetChecked(false);
  pnl_aguardando_liberacao_preco->SetVisible(Q_Funcionario.FieldByName("PERMITE_LIBERAR_PRECO_VENDA").AsInteger() == 1);
  ChamadaTelaDetalhe = false;
  try {
    spine::CarregaPreferenciaUsuario(Name(), gbSituacoes);
  } catch (...) {
    // A preference that cannot be read leaves the boxes as the form made them.
  }
}

void TF_DigitacaoPedido::FormDestroy(ui::TObject* Sender) { TF_EntryGrid5::FormDestroy(Sender); }

void TF_DigitacaoPedido::Q_EmpresaAfterOpen(db::TDataSet& DataSet) {
  // "R" selects the legal name caption. Any other value, a blank one included, falls to the trade
  // name.
  if (view_PedidoNOME_CLIENTE)
    view_PedidoNOME_CLIENTE->SetCaption(DataSet.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R" ? "Razão Social"
                                                                                                 : "Nome Fantasia");
  // Called directly so that the flag is set for the row the query opens on, without depending on a
  // later scroll.
  Q_EmpresaAfterScroll(DataSet);
}

void TF_DigitacaoPedido::Q_EmpresaAfterScroll(db::TDataSet& DataSet) {
  ProcessoSimplificadoExpedicaoManual = DataSet.FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA").AsInteger() != 0;
}

// Adds a hidden column for each field of the dataset that has none yet. SITUACAO, for example,
// gets view_PedidoSITUACAO in the invisible band, with its own name as caption. The lookup by
// field name lets this run at each opening of MainTable without making duplicates, and it keeps
// the visible columns from CriaGrade as they are.
void TF_DigitacaoPedido::ColunasOcultas(db::TDataSet& DataSet) {
  for (int i = 0; i < DataSet.FieldCount(); ++i) {
    const std::string& campo = DataSet.Fields(i).FieldName();
    if (view_Pedido->FindColumnByFieldName(campo)) continue;
    ui::TcxGridColumn* col = view_Pedido->CreateColumn("view_Pedido" + campo, kBandaOculta);
    col->SetCaption(campo);
    col->SetFieldName(campo);
    col->Options.Editing = false;
  }
}

// The base handler runs first, then the columns and formats are completed, and the items are
// loaded last from the rows now open. This is the step that ties the item level to a new search.
void TF_DigitacaoPedido::MainTableAfterOpen(db::TDataSet& DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  ColunasOcultas(DataSet);
  // FindField gives null for a field the statement does not return, so the format is skipped in
  // that case instead of failing.
  if (db::TField* f = DataSet.FindField("DESCONTO_PROMOCIONAL")) f->SetDisplayFormat(",0.000000");
  for (const char* c : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
    if (db::TField* f = DataSet.FindField(c)) f->SetDisplayFormat(",0.00");
  CarregaItensPedidos();
}

// Loads the items of the listed orders with one query. The keys of MainTable's rows are stored
// under key 2, the filter that refers to them replaces the marker in the item statement, and the
// query is reopened. With no orders the items are closed and the method returns, leaving key 2
// untouched.
void TF_DigitacaoPedido::CarregaItensPedidos() {
  if (MainTable.IsEmpty()) {
    Q_ItemPedido.Close();
    return;
  }
  MainTable.DisableControls();
  // Runs on leaving the method in whatever way, so an error while storing keys or opening the
  // items does not leave the screen frozen. Being a scope exit, it also comes after the cursor has
  // been restored.
  core::ScopeExit enable([this] { MainTable.EnableControls(); });
  const db::TBookmark atual = MainTable.GetBookmark();
  // Without clearing first, keys of the previous search would stay under key 2 and bring in items
  // of orders no longer listed.
  spine::LimpaClausulaIn(2);
  const db::TField& chave = MainTable.FieldByName("SEQUENCIAL_PEDIDO");
  std::vector<core::Variant> pedidos;
  pedidos.reserve(static_cast<size_t>(MainTable.RowCount()));
  // The keys come from MainTable's rows and not from the grid's filtered rows, so an order hidden
  // by a grid filter has its items ready when the filter is removed.
  for (int r = 0; r < MainTable.RowCount(); ++r) pedidos.push_back(MainTable.RowValue(r, chave));
  spine::InsereClausulaIn(2, pedidos);
  Q_ItemPedido.Close();
  // Goes back to the saved text because the substitution below consumes the marker. Filling the
  // current text a second time would find nothing to replace.
  Q_ItemPedido.SQL().SetText(SqlItemPedido);
  spine::SubstituiSQL(Q_ItemPedido, "/*FILTRO*/", kFiltroItensListados);
  Q_ItemPedido.Open();
  Q_ItemPedido.First();
  // The check avoids jumping to a bookmark that no longer matches a row; the cursor then stays
  // where it is.
  if (MainTable.BookmarkValid(atual)) MainTable.GotoBookmark(atual);
}

// Types the parameters at each opening, since CarregaItensPedidos sets the statement text anew
// each time. The order key gets a type here but no value.
void TF_DigitacaoPedido::Q_ItemPedidoBeforeOpen(db::TDataSet&) {
  for (const char* p : {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA"}) {
    Q_ItemPedido.ParamByName(p).SetDataType(db::TFieldType::ftFloat);
    Q_ItemPedido.ParamByName(p).SetParamType(db::TParamType::ptInput);
  }
  // Takes the company of the current order, or the one chosen in the combo when there is no
  // current order. Active is tested before IsEmpty so that a closed table is not asked for its
  // rows.
  Q_ItemPedido.ParamByName("CODIGO_EMPRESA")
      .SetValue(MainTable.Active() && !MainTable.IsEmpty() ? MainTable.FieldByName("CODIGO_EMPRESA").Value()
                                                           : ComboEmpresa->KeyValue());
}

// ---- grid drawing and marking -------------------------------------------------------------------

std::array<ui::TCheckBox*, 8> TF_DigitacaoPedido::Situacoes() const {
  // The boxes are told apart by position alone, from cbIncompletos at 0 to cbReprovados at 7, so
  // changing this order changes what an index means.
  return {cbIncompletos, cbPendentes, cbExpedidos, cbEmExpedicao, cbAprovados, cbCancelados, cbFaturados, cbReprovados};
}

// Sets the canvas for one cell. The situation is read from the cell's own record, so the cells of
// a row share a colour. The last parameter is left untouched, so the grid goes on to draw the text
// with these settings.
void TF_DigitacaoPedido::view_PedidoCustomDrawCell(ui::TcxGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                                   const ui::TcxGridCellInfo& AViewInfo, bool&) {
  const std::string situacao =
      Sender->DataController().FieldValue(AViewInfo.RecordIndex, "SITUACAO_PED").AsString();
  const ui::TColor cor = CorDaSituacao(situacao);
  if (cor != ui::clDefault) ACanvas.Font.Color = cor;
  // Comes after the situation colour so that it wins: a selected row is white on kCorSelecao
  // whatever its situation. The fill must follow, as it uses the brush set here.
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = ui::clWhite;
    ACanvas.Brush.Color = kCorSelecao;
  }
  ACanvas.FillRect();
}

void TF_DigitacaoPedido::view_ItemPedidoCustomDrawCell(ui::TcxGridTableView*, ui::TcxCanvas& ACanvas,
                                                       const ui::TcxGridCellInfo&, bool&) {
  ACanvas.FillRect();
}

// Both marking and counting go through this list, so an order hidden by the grid's filter is
// neither marked nor counted.
std::vector<int> TF_DigitacaoPedido::RegistrosVisiveis() const {
  return view_Pedido->DataController().FilteredRecordIndexes();
}

// Marks the visible orders with 1, clears them with 0 and inverts them with a negative value. It
// visits each row by key, edits SELECIONA and posts, so MainTable's edit and post events run for
// each changed row.
void TF_DigitacaoPedido::MarcaTodosPedidos(int Valor) {
  if (!MainTable.Active()) return;
  const int linha = MainTable.RecNo();
  MainTable.DisableControls();
  // Runs on an error as well: the marking flag is dropped, the cursor returns to its row and the
  // controls come back. The cursor moves before the controls are enabled, so the screen does not
  // show the jump. A row number of zero or less means there is no row to return to.
  core::ScopeExit fim([this, linha] {
    vSelecao = false;
    if (linha > 0) MainTable.SetRecNo(linha);
    MainTable.EnableControls();
  });
  const db::TField& chave = MainTable.FieldByName("SEQUENCIAL_PEDIDO");
  // The list of rows is taken once, before the first edit, so a change in what the filter shows
  // during the loop does not alter which rows are visited.
  for (int r : RegistrosVisiveis()) {
    if (!MainTable.Locate("SEQUENCIAL_PEDIDO", MainTable.RowValue(r, chave))) continue;
    const bool marcado = MainTable.FieldByName("SELECIONA").AsInteger() == 1;
    // With -1, a marked row gets 0 and an unmarked one gets 1. With 1 on a marked row, or 0 on an
    // unmarked one, the comparison is true and the row is skipped, so rows already in the wanted
    // state cause no update.
    int novo = Valor;
    if (Valor < 0) {
      novo = marcado ? 0 : 1;
    } else if ((Valor == 1) == marcado) {
      continue;
    }
    MainTable.Edit();
    MainTable.FieldByName("SELECIONA").SetValue(novo);
    // Set before Post so that the events fired by it can tell this marking from a user's change to
    // the order. It stays true until the scope exit above.
    vSelecao = true;
    MainTable.Post();
  }
}

void TF_DigitacaoPedido::InverteSelecaoPedidos() { MarcaTodosPedidos(-1); }

// Counts visible rows whose marking cell is 1, whether the grid gives that as display text or as
// value. A checkbox column need not display "1", so either is enough, and a row matching both
// still counts once.
int TF_DigitacaoPedido::ContaPedidosSelecionados() {
  int n = 0;
  const int coluna = view_PedidoSELECIONA->Index();
  for (int r : RegistrosVisiveis())
    if (view_Pedido->DataController().DisplayTexts(r, coluna) == "1" ||
        view_Pedido->DataController().Values(r, coluna).AsString() == "1")
      ++n;
  return n;
}

void TF_DigitacaoPedido::b_ExpandirClick(ui::TObject*) { view_Pedido->ViewData().Expand(true); }
void TF_DigitacaoPedido::b_RetrairClick(ui::TObject*) { view_Pedido->ViewData().Collapse(true); }

// Gives the search text when the team is the chosen search field, otherwise "0". With item 5
// chosen and " 12 " typed it returns "12"; an empty search box returns an empty string, not "0".
// The number 5 is a position in ComboCampo, so reordering its items breaks this.
std::string TF_DigitacaoPedido::EqpVenda() {
  return ComboCampo->ItemIndex() == 5 ? core::Trim(Word_Search->Text()) : "0";
}
// Works as EqpVenda does, for position 6. As one item is chosen at a time, at least one of the two
// methods returns "0".
std::string TF_DigitacaoPedido::RegVenda() {
  return ComboCampo->ItemIndex() == 6 ? core::Trim(Word_Search->Text()) : "0";
}

core::Variant TF_DigitacaoPedido::EmpresaEscolhida() const { return ComboEmpresa->KeyValue(); }
core::TDateTime TF_DigitacaoPedido::DataInicialEscolhida() const { return Data->Date(); }
core::TDateTime TF_DigitacaoPedido::DataFinalEscolhida() const { return DataFinal->Date(); }

// Reads one permission column by name, opening the query on first need. While it stays open the
// answer is the one read then; BuscaPermissaoUsuario reads it afresh.
int TF_DigitacaoPedido::PermissaoUsuario(const char* coluna) {
  if (!Q_VerificaPermissao.Active()) AbreVerificaPermissao();
  return static_cast<int>(Q_VerificaPermissao.FieldByName(coluna).AsInteger());
}

void TF_DigitacaoPedido::visualizaPedido(bool Visualiza) { vVisualizaPedido = Visualiza; }

// Leaves the query open on the current user's row for the callers to read. The user name is
// trimmed so that padding does not spoil the match.
void TF_DigitacaoPedido::AbreVerificaPermissao() {
  Q_VerificaPermissao.Close();
  Q_VerificaPermissao.ParamByName("USUARIO").SetAsString(core::Trim(spine::RetornaUsuario()));
  Q_VerificaPermissao.Open();
}

void TF_DigitacaoPedido::BuscaPermissaoUsuario() { AbreVerificaPermissao(); }

// Needs MainTable open on a row. All three fields must agree: "C", "CA" and "CANCELADO" give true,
// while "C" and "CA" with another condition give false.
bool TF_DigitacaoPedido::PedidoCancelado() const {
  return MainTable.FieldByName("SITUACAO").AsString() == "C" && MainTable.FieldByName("SITUACAO_PEDIDO").AsString() == "CA" &&
         MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO";
}

// The conversion to the base class happens here, where the derived class is fully known, so a
// caller can obtain the base without the full definition.
DigitacaoPedido& Publico(TF_DigitacaoPedido& lista) { return lista; }

DigitacaoPedido* CriaListaPedidos(ui::TComponent* owner) { return ui::CreateForm<TF_DigitacaoPedido>(owner); }

}  // namespace stock_query
