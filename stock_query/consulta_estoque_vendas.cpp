/*
 * Runs a stock screen with a grid of products above and the orders of the focused product below.
 * The constructor builds the controls and wires the events, and FormShow loads the user's and
 * company's settings, fills the criteria and starts the first search. A search validates the date,
 * writes the typed warehouses to a work table, reopens the product query and then the order query,
 * which follows the product row through a master link. The physical or quota base decides which
 * bands show and goes into the query parameters. Filtro reads the criteria from the controls for
 * the searches and the single-product refresh alike.
 */
#include "stock_query/consulta_estoque_vendas.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/lookups.h"
#include "platform/core/datetime.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/application.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace stock_query {

namespace {

// The comma asks for thousands separators; weights keep three decimals, box counts none and money
// two.
constexpr const char* kFormatoPeso = ",0.000";
constexpr const char* kFormatoCaixa = ",0";
constexpr const char* kFormatoValor = ",0.00";

// The quantity bands of the product grid: caption, weight field, box field.
struct BandaQuantidade {
  const char* caption;
  const char* peso;
  const char* caixa;
};
// Order matters: an entry's index plus one is its band number in the product grid, because band 0
// holds the product's identity. AplicaLayout, ckbProducao_DisponivelClick and ExibeBandaCampanha
// address the bands by number, so inserting or moving an entry means changing those numbers too.
const std::array<BandaQuantidade, 10> kBandasConsulta = {{
    {"Estoque Físico", "ESTOQUE_PESO", "ESTOQUE_CAIXA"},
    {"Pedido", "PEDIDO_PESO", "PEDIDO_CAIXA"},
    {"Produção Dia", "PRODUCAO_DIA_PESO", "PRODUCAO_DIA_CAIXA"},
    {"Bloqueado", "PESO_BLOQUEADO", "QUANTIDADE_BLOQUEADA"},
    {"Disponível", "DISPONIVEL_PESO", "DISPONIVEL_CAIXA"},
    {"Disponível", "DISPONIVEL_PESO_PRODUCAO", "DISPONIVEL_CAIXA_PRODUCAO"},
    {"Cota de Estoque", "COTA_PESO", "COTA_CAIXA"},
    {"Campanha Venda", "COTA_PESO_CAMPANHA", "COTA_CAIXA_CAMPANHA"},
    {"Vendido", "COTA_PESO_VENDA", "COTA_CAIXA_VENDA"},
    {"Saldo da Cota", "COTA_PESO_DISPONIVEL", "COTA_CAIXA_DISPONIVEL"},
}};
// A band number, not an index into the table: "Campanha Venda" is entry 7, so it lands in band 8.
constexpr int kBandaCampanha = 8;

// The figures the one-product refresh overwrites, as the product query names them.
const std::array<const char*, 12> kFigurasFisicas = {
    "ESTOQUE_PESO",   "ESTOQUE_CAIXA",         "PEDIDO_PESO",           "PEDIDO_CAIXA",
    "PRODUCAO_DIA_PESO", "PRODUCAO_DIA_CAIXA", "DISPONIVEL_PESO",       "DISPONIVEL_CAIXA",
    "PESO_BLOQUEADO", "QUANTIDADE_BLOQUEADA",  "DISPONIVEL_PESO_PRODUCAO", "DISPONIVEL_CAIXA_PRODUCAO"};

// Cell colours: figures shown red when negative, and ordered or sold figures hidden when zero.
const std::array<const char*, 10> kVermelhoSeNegativo = {
    "ESTOQUE_CAIXA",  "ESTOQUE_PESO", "DISPONIVEL_CAIXA",      "DISPONIVEL_PESO",      "DISPONIVEL_CAIXA_PRODUCAO",
    "DISPONIVEL_PESO_PRODUCAO", "COTA_CAIXA", "COTA_PESO", "COTA_CAIXA_DISPONIVEL", "COTA_PESO_DISPONIVEL"};
const std::array<const char*, 4> kBrancoSeZero = {"PEDIDO_CAIXA", "PEDIDO_PESO", "COTA_CAIXA_VENDA",
                                                  "COTA_PESO_VENDA"};

// The comparison ignores case, so a column matches however its field name is capitalised.
template <size_t N> bool Contem(const std::array<const char*, N>& nomes, const std::string& nome) {
  for (const char* n : nomes)
    if (core::SameText(n, nome)) return true;
  return false;
}

// A name the dataset does not have is skipped, so one list can serve a statement that leaves some
// figures out.
void Formata(db::TDataSet& ds, std::initializer_list<const char*> campos, const char* formato) {
  for (const char* c : campos)
    if (db::TField* f = ds.FindField(c)) f->SetDisplayFormat(formato);
}

// Parameters are matched by name, so the list and the SQL text must agree on names but not on
// order.
void Associa(db::TQuery& q, const Parametros& params) {
  for (const Parametro& p : params) q.ParamByName(p.nome).SetValue(p.valor);
}

// Two nulls count as equal, but null and 0 do not: a null order total against a detail total of 0
// is a difference and leads to a refresh in AtualizaTotaisProduto.
bool MesmoValor(const db::TField& a, const db::TField& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.AsFloat() == b.AsFloat();
}

// The same trimmed name is used to read the employee's stock base in FormShow and to save it in
// RG_BaseEstoqueClick, so both address the same user.
std::string UsuarioSessao() { return core::Trim(spine::RetornaUsuario()); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

TF_ConsultaEstoqueVendas::TF_ConsultaEstoqueVendas(ui::TComponent* owner) : framework::TF_Consult_Form5(owner) {
  SetName("F_ConsultaEstoqueVendas");
  SetCaption("Consulta de Estoque");
  SetWindowState(ui::TWindowState::wsMaximized);
  SetBounds(0, 0, 1280, 860);

  for (db::TQuery* q : {&Q_Consulta, &Q_ConsultaDetalhe, &Q_AtualizaGrid, &QR_CampanhaFIFO, &Q_Funcionario,
                        &Q_ParametroVenda})
    q->SetDatabaseName(spine::kDatabaseName);
  Q_Consulta.SQL().SetText(kSqlConsulta);
  // With cached updates a Post stays in the local cache until it is applied. That lets
  // AtualizaTotaisProduto overwrite the figures of the current row on screen.
  Q_Consulta.SetCachedUpdates(true);
  Q_Consulta.SetUpdateObject(&UPD_Consulta);
  Q_Consulta.AfterOpen = [this](db::TDataSet& d) { Q_ConsultaAfterOpen(d); };
  DS_Consulta.SetDataSet(&Q_Consulta);
  Q_ConsultaDetalhe.SQL().SetText(kSqlConsultaDetalhe);
  // Makes the products the master of the orders: parameters named like product fields take their
  // values from the current product row, and moving to another row runs the order query again.
  Q_ConsultaDetalhe.SetDataSource(&DS_Consulta);
  Q_ConsultaDetalhe.AfterOpen = [this](db::TDataSet& d) { Q_ConsultaDetalheAfterOpen(d); };
  DS_ConsultaDetalhe.SetDataSet(&Q_ConsultaDetalhe);
  Q_AtualizaGrid.SQL().SetText(kSqlAtualizaGrid);
  QR_CampanhaFIFO.SQL().SetText(kSqlCampanhaFIFO);
  // The company is bound at the moment of opening, so callers can simply close and open the
  // campaign list.
  QR_CampanhaFIFO.BeforeOpen = [this](db::TDataSet& d) { QR_CampanhaFIFOBeforeOpen(d); };
  DS_CampanhaFIFO.SetDataSet(&QR_CampanhaFIFO);
  Q_Funcionario.SQL().SetText(kSqlFuncionario);
  Q_ParametroVenda.SQL().SetText(kSqlParametroVenda);

  // Tool bar: the search and this screen's own buttons; the base form's others are not used here.
  B_Localiza->SetHint("Localizar Registros");
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  for (ui::TSpeedButton* b : {B_Sair, b_detalhe, b_imprime, b_grafico}) b->SetVisible(false);
  // Starts disabled because no order is focused yet. The focus events of the two grids switch it:
  // an order row enables it, a product row disables it.
  B_DetalhePedido = AddToolButton("B_DetalhePedido", "&Detalhes Pedido", "Exibir detalhes do Pedido Selecionado");
  B_DetalhePedido->SetEnabled(false);
  B_DetalhePedido->OnClick = [this](ui::TObject* s) { B_DetalhePedidoClick(s); };
  b_AtualizarEstoque =
      AddToolButton("b_AtualizarEstoque", "&Atualizar Estoque", "Executa o processo de atualização do estoque");
  b_AtualizarEstoque->OnClick = [this](ui::TObject* s) { b_AtualizarEstoqueClick(s); };
  // A disabled button without caption, 8 pixels wide, acts as a gap before the print button.
  // AplicaLayout shows and hides the two together.
  SeparadorImprimir = AddToolButton("SeparadorImprimir", "", "");
  SeparadorImprimir->SetEnabled(false);
  SeparadorImprimir->SetWidth(8);
  B_Imprimir = AddToolButton("B_Imprimir", "&Imprimir", "Imprime Relatorio Estoque Vendas");
  B_Imprimir->OnClick = [this](ui::TObject* s) { B_ImprimirClick(s); };
  // The menu entries call the same handlers as the tool buttons, so a change to a handler reaches
  // both.
  Localizar1 = PopupMenu3->AddItem(this, "Localizar1", "Localizar");
  Localizar1->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  DetalhesPedido1 = PopupMenu3->AddItem(this, "DetalhesPedido1", "Detalhes Pedido");
  DetalhesPedido1->OnClick = [this](ui::TObject* s) { B_DetalhePedidoClick(s); };
  Imprimir1 = PopupMenu3->AddItem(this, "Imprimir1", "Imprimir");
  Imprimir1->OnClick = [this](ui::TObject* s) { B_ImprimirClick(s); };

  cxStyleRepository1 = ui::Make<ui::TcxStyleRepository>(this, "cxStyleRepository1");
  StyleConteudo = cxStyleRepository1->CreateStyle("StyleConteudo");
  StyleVermelho = cxStyleRepository1->CreateStyle("StyleVermelho");
  StylePreto = cxStyleRepository1->CreateStyle("StylePreto");
  StyleBranco = cxStyleRepository1->CreateStyle("StyleBranco");
  // The four styles share one background, so a highlighted cell differs from its neighbours in
  // text colour alone.
  for (ui::TcxStyle* s : {StyleConteudo, StyleVermelho, StylePreto, StyleBranco}) s->Color = kCorConteudo;
  StyleVermelho->TextColor = ui::clRed;
  StylePreto->TextColor = ui::clBlack;
  StyleBranco->TextColor = ui::clWhite;

  // The styles must exist by now, since CriaGradeConsulta gives StyleConteudo to the product view.
  CriaFiltros();
  CriaGradeConsulta();
  CriaGradeDetalhe();
  CriaAcoes();

  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TComponent* s, ui::TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](ui::TObject* s) { FormDestroy(s); };
}

TF_ConsultaEstoqueVendas::~TF_ConsultaEstoqueVendas() {
  // The queries and data sources go before the components the form owns: unlink them first.
  Q_ConsultaDetalhe.SetDataSource(nullptr);
  DBTVConsulta->DataController().SetDataSource(nullptr);
  DBTVConsultaDetalhe->DataController().SetDataSource(nullptr);
  DBLkCB_Campanha->SetListSource(nullptr);
}

// Builds the panel above the grids. Controls set up here with a fixed state, such as the hidden
// filter group, get their real state later from FormShow and AplicaLayout, once the settings have
// been read.
void TF_ConsultaEstoqueVendas::CriaFiltros() {
  Pn_Topo = ui::Make<ui::TPanel>(this, "Pn_Topo", this);
  Pn_Topo->SetAlign(ui::TAlign::alTop);
  Pn_Topo->SetHeight(112);

  LbCodigoAlmoxarifado = ui::Make<ui::TLabel>(this, "LbCodigoAlmoxarifado", Pn_Topo);
  LbCodigoAlmoxarifado->SetCaption("Código Almoxarifado");
  LbCodigoAlmoxarifado->SetBounds(8, 6, 110, 14);
  Memo1 = ui::Make<ui::TMemo>(this, "Memo1", Pn_Topo);
  Memo1->SetBounds(8, 22, 90, 80);
  Memo1->SetHint("Selecione o Almoxarifado clicando na lupa ao lado ou teclando F3");
  Memo1->SetShowHint(true);
  Memo1->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { Memo1KeyDown(s, k, sh); };
  Memo1->OnChange = [this](ui::TObject* s) { Memo1Change(s); };
  b_Almoxarifado = ui::Make<ui::TSpeedButton>(this, "b_Almoxarifado", Pn_Topo);
  b_Almoxarifado->SetCaption("...");
  b_Almoxarifado->SetBounds(100, 22, 23, 22);
  b_Almoxarifado->OnClick = [this](ui::TObject* s) { b_AlmoxarifadoClick(s); };
  LbAlmoxarifado = ui::Make<ui::TLabel>(this, "LbAlmoxarifado", Pn_Topo);
  LbAlmoxarifado->SetCaption("<Todos>");
  LbAlmoxarifado->SetBounds(100, 48, 80, 14);

  Pn_Filtro = ui::Make<ui::TGroupBox>(this, "Pn_Filtro", Pn_Topo);
  Pn_Filtro->SetCaption("Filtros");
  Pn_Filtro->SetBounds(190, 2, 360, 104);
  // Hidden until a base change finds the quota base chosen and at least one of the two panels
  // inside visible; see the last line of AplicaLayout.
  Pn_Filtro->SetVisible(false);
  Pnl_Campanha = ui::Make<ui::TPanel>(this, "Pnl_Campanha", Pn_Filtro);
  Pnl_Campanha->SetAlign(ui::TAlign::alTop);
  Pnl_Campanha->SetHeight(40);
  Lbl_Campanha = ui::Make<ui::TLabel>(this, "Lbl_Campanha", Pnl_Campanha);
  Lbl_Campanha->SetCaption("Campanha FIFO");
  Lbl_Campanha->SetBounds(6, 2, 100, 14);
  DBLkCB_Campanha = ui::Make<ui::TDBLookupComboBox>(this, "DBLkCB_Campanha", Pnl_Campanha);
  DBLkCB_Campanha->SetBounds(6, 16, 340, 21);
  DBLkCB_Campanha->SetListSource(&DS_CampanhaFIFO);
  DBLkCB_Campanha->KeyField = "ID_CAMPANHA_FIFO";
  DBLkCB_Campanha->ListField = "DESCRICAO";
  // Both filter panels are aligned to the top, so when the campaign panel is hidden this one moves
  // up and leaves no gap.
  Pnl_Regiao = ui::Make<ui::TPanel>(this, "Pnl_Regiao", Pn_Filtro);
  Pnl_Regiao->SetAlign(ui::TAlign::alTop);
  Pnl_Regiao->SetHeight(44);
  Lbl_Regiao = ui::Make<ui::TLabel>(this, "Lbl_Regiao", Pnl_Regiao);
  Lbl_Regiao->SetCaption("Região Venda");
  Lbl_Regiao->SetBounds(6, 2, 100, 14);
  NumEdit1 = ui::Make<framework::TNumEdit>(this, "NumEdit1", Pnl_Regiao);
  NumEdit1->SetBounds(6, 18, 70, 21);
  Lbl_Regiao->SetFocusControl(NumEdit1);
  // Region and sector numbers are whole; Filtro casts the value to an integer, which would cut off
  // any decimals.
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->OnExit = [this](ui::TObject* s) { NumEdit1Exit(s); };
  SpeedButton1 = ui::Make<ui::TSpeedButton>(this, "SpeedButton1", Pnl_Regiao);
  SpeedButton1->SetCaption("...");
  SpeedButton1->SetBounds(78, 18, 23, 22);
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  l_DescVenda = ui::Make<ui::TLabel>(this, "l_DescVenda", Pnl_Regiao);
  l_DescVenda->SetBounds(106, 22, 240, 14);
  // Turning off accelerator handling makes an ampersand inside a name show as a character instead
  // of underlining the next letter.
  l_DescVenda->SetShowAccelChar(false);  // the chosen region's or sector's name

  RG_BaseEstoque = ui::Make<ui::TRadioGroup>(this, "RG_BaseEstoque", Pn_Topo);
  RG_BaseEstoque->SetCaption("Exibir detalhes com base em");
  RG_BaseEstoque->SetBounds(560, 2, 190, 64);
  RG_BaseEstoque->SetItems({"Estoque Físico", "Cota de Estoque"});
  RG_BaseEstoque->SetItemIndex(0);  // as designed, before the handler is bound
  // From here on, changing the index in code also runs the handler, which saves the user's base
  // and starts a search. Setting the index beforehand keeps the constructor from doing either.
  RG_BaseEstoque->OnClick = [this](ui::TObject* s) { RG_BaseEstoqueClick(s); };

  Gb_AtualizacaoAutomatica = ui::Make<ui::TGroupBox>(this, "Gb_AtualizacaoAutomatica", Pn_Topo);
  Gb_AtualizacaoAutomatica->SetCaption("Atualização Automática");
  Gb_AtualizacaoAutomatica->SetBounds(760, 2, 170, 64);
  B_LigaTimer = ui::Make<ui::TSpeedButton>(this, "B_LigaTimer", Gb_AtualizacaoAutomatica);
  B_LigaTimer->SetCaption("Ligar");
  B_LigaTimer->SetBounds(8, 20, 60, 24);
  B_LigaTimer->OnClick = [this](ui::TObject* s) { B_LigaTimerClick(s); };
  lblAtualizacaoAutomatica = ui::Make<ui::TLabel>(this, "lblAtualizacaoAutomatica", Gb_AtualizacaoAutomatica);
  lblAtualizacaoAutomatica->SetCaption("Desativada");
  lblAtualizacaoAutomatica->Font()->SetColor(ui::clRed);
  lblAtualizacaoAutomatica->SetBounds(76, 26, 90, 14);

  PnlDataEntrega = ui::Make<ui::TPanel>(this, "PnlDataEntrega", Pn_Topo);
  PnlDataEntrega->SetBounds(940, 2, 330, 104);
  LbDataEntrega = ui::Make<ui::TLabel>(this, "LbDataEntrega", PnlDataEntrega);
  LbDataEntrega->SetCaption("Entrega Programada até");
  LbDataEntrega->SetBounds(8, 6, 140, 14);
  cxDataEntrega = ui::Make<ui::TcxDateEdit>(this, "cxDataEntrega", PnlDataEntrega);
  cxDataEntrega->SetBounds(150, 2, 100, 21);
  ckbProducao_Disponivel = ui::Make<ui::TCheckBox>(this, "ckbProducao_Disponivel", PnlDataEntrega);
  ckbProducao_Disponivel->SetCaption("Descontar Produção Dia do Disponível");
  ckbProducao_Disponivel->SetBounds(8, 30, 300, 17);
  ckbProducao_Disponivel->OnClick = [this](ui::TObject* s) { ckbProducao_DisponivelClick(s); };
  LbEstoqueAtualizado = ui::Make<ui::TLabel>(this, "LbEstoqueAtualizado", PnlDataEntrega);
  LbEstoqueAtualizado->SetCaption("Estoque Atualizado em ");
  LbEstoqueAtualizado->SetBounds(8, 58, 130, 14);
  lbl_ultimaAtualizacaoJob = ui::Make<ui::TLabel>(this, "lbl_ultimaAtualizacaoJob", PnlDataEntrega);
  lbl_ultimaAtualizacaoJob->SetBounds(140, 58, 180, 14);
}

// Builds the product view from band 0 for identity, bands 1 to 10 from kBandasConsulta and band 11
// for the price. Bands are numbered in the order they are added, and the columns refer to those
// numbers.
void TF_ConsultaEstoqueVendas::CriaGradeConsulta() {
  grdFamiliaGrupo = ui::Make<ui::TcxGrid>(this, "grdFamiliaGrupo", this);
  grdFamiliaGrupo->SetAlign(ui::TAlign::alTop);
  grdFamiliaGrupo->SetHeight(400);
  DBTVConsulta = ui::Make<ui::TcxGridDBBandedTableView>(this, "DBTVConsulta");
  grdFamiliaGrupoLevel1 = grdFamiliaGrupo->AddLevel("grdFamiliaGrupoLevel1");
  grdFamiliaGrupoLevel1->SetGridView(DBTVConsulta);
  auto& dc = DBTVConsulta->DataController();
  dc.SetDataSource(&DS_Consulta);
  // One row per product and company (and quota): the product alone does not tell rows apart.
  dc.SetKeyFieldNames("SEQUENCIAL_PRODUTO;CODIGO_EMPRESA;ID_DISPONIBILIDADE_PRODUTO");
  DBTVConsulta->OptionsView.Footer = true;
  DBTVConsulta->OptionsView.GroupFooters = ui::TcxGridGroupFootersMode::gfAlwaysVisible;
  DBTVConsulta->OptionsSelection.CellSelect = false;
  // The grid takes no input from the user; AtualizaTotaisProduto changes figures through the
  // dataset instead.
  DBTVConsulta->OptionsData.Editing = false;
  DBTVConsulta->OptionsData.Inserting = false;
  DBTVConsulta->OptionsData.Deleting = false;
  DBTVConsulta->Styles.Content = StyleConteudo;

  // Creates a read-only column bound to a field and returns it, so the caller can go on to set
  // width, visibility, grouping or a summary.
  auto coluna = [this](const std::string& nome, int banda, const std::string& campo, const std::string& caption) {
    auto* c = DBTVConsulta->CreateColumn(nome, banda);
    c->SetFieldName(campo);
    c->SetCaption(caption);
    c->Options.Editing = false;
    return c;
  };
  DBTVConsulta->AddBand();
  coluna("DBTVConsultaCODIGO_PRODUTO", 0, "CODIGO_PRODUTO", "Produto");
  coluna("DBTVConsultaDESCRICAO_PRODUTO", 0, "DESCRICAO_PRODUTO", "Descrição")->SetWidth(240);
  // Family is the outer group and line the inner one, which gives two levels above the products.
  // The columns themselves are hidden because the group rows already show their values.
  // FocaProduto walks down through these levels.
  auto* familia = coluna("DBTVConsultaDESCRICAO_FAMILIA", 0, "DESCRICAO_FAMILIA", "Família");
  familia->SetVisible(false);
  familia->SetGroupIndex(0);
  familia->SetSortOrder(ui::TcxDataSortOrder::soAscending);
  auto* linha = coluna("DBTVConsultaDESCRICAO_LINHA", 0, "DESCRICAO_LINHA", "Linha");
  linha->SetVisible(false);
  linha->SetGroupIndex(1);
  linha->SetSortOrder(ui::TcxDataSortOrder::soAscending);
  coluna("DBTVConsultaCODIGO_FAMILIA", 0, "CODIGO_FAMILIA", "Cód. Família")->SetVisible(false);
  coluna("DBTVConsultaCODIGO_LINHA", 0, "CODIGO_LINHA", "Cód. Linha")->SetVisible(false);

  // Turns entry i into band i + 1: entry 6, "Cota de Estoque", becomes band 7, the first of those
  // AplicaLayout shows for the quota base.
  for (size_t i = 0; i < kBandasConsulta.size(); ++i) {
    const BandaQuantidade& b = kBandasConsulta[i];
    const int banda = static_cast<int>(i) + 1;
    DBTVConsulta->AddBand(b.caption);
    auto* peso = coluna(std::string("DBTVConsulta") + b.peso, banda, b.peso, "Quantidade");
    // UNIDADE_MEDIDA appears in each of these bands, so the column name carries the band number;
    // naming it after the field would repeat one component name.
    coluna("DBTVConsultaUnidade" + std::to_string(banda), banda, "UNIDADE_MEDIDA", "Und.")->SetWidth(36);
    auto* caixa = coluna(std::string("DBTVConsulta") + b.caixa, banda, b.caixa, "Volumes");
    // Weight and boxes are summed twice, per group and for the whole grid, with the same formats
    // as the cells. Passing the column places each sum under the figures it adds up.
    dc.AddGroupSummary(ui::TcxSummaryKind::skSum, b.peso, kFormatoPeso, peso);
    dc.AddGroupSummary(ui::TcxSummaryKind::skSum, b.caixa, kFormatoCaixa, caixa);
    dc.AddFooterSummary(ui::TcxSummaryKind::skSum, b.peso, kFormatoPeso, peso);
    dc.AddFooterSummary(ui::TcxSummaryKind::skSum, b.caixa, kFormatoCaixa, caixa);
  }
  // This is band 11, which AplicaLayout does not touch, so the price stays visible in both bases.
  // It has no summary, because a sum of average prices would say nothing.
  DBTVConsulta->AddBand();
  coluna("DBTVConsultaPRECO_MEDIO", 11, "PRECO_MEDIO", "Preço Médio");

  // The key-up event comes after the focus has moved, so the handler works on the row just
  // reached.
  DBTVConsulta->OnKeyUp = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBTVConsultaKeyUp(s, k, sh); };
  DBTVConsulta->Styles.OnGetContentStyle = [this](ui::TcxGridTableView* v, ui::TcxCustomGridRow* r,
                                                  ui::TcxGridColumn* c, ui::TcxStyle*& s) {
    DBTVConsultaStylesGetContentStyle(v, r, c, s);
  };
  DBTVConsulta->OnCanFocusRecord = [this](ui::TcxGridTableView* v, ui::TcxCustomGridRow* r, bool& a) {
    DBTVConsultaCanFocusRecord(v, r, a);
  };

  Splitter1 = ui::Make<ui::TSplitter>(this, "Splitter1", this);
  Splitter1->SetAlign(ui::TAlign::alTop);
  Splitter1->SetHeight(4);
}

// Builds the order view in the same way: band 0 identifies the order, 1 to 3 hold the quantities
// and 4 the prices, agent and status. The grid fills the space left below the splitter.
void TF_ConsultaEstoqueVendas::CriaGradeDetalhe() {
  grdPedidos = ui::Make<ui::TcxGrid>(this, "grdPedidos", this);
  grdPedidos->SetAlign(ui::TAlign::alClient);
  DBTVConsultaDetalhe = ui::Make<ui::TcxGridDBBandedTableView>(this, "DBTVConsultaDetalhe");
  grdPedidosLevel1 = grdPedidos->AddLevel("grdPedidosLevel1");
  grdPedidosLevel1->SetGridView(DBTVConsultaDetalhe);
  auto& dc = DBTVConsultaDetalhe->DataController();
  dc.SetDataSource(&DS_ConsultaDetalhe);
  dc.SetKeyFieldNames("CHAVE");
  DBTVConsultaDetalhe->OptionsView.GroupByBox = false;
  DBTVConsultaDetalhe->OptionsView.Footer = true;
  DBTVConsultaDetalhe->OptionsData.Inserting = false;
  DBTVConsultaDetalhe->OptionsData.Deleting = false;

  // The column name is derived from the field, so this helper can serve a field once; the repeated
  // unit column is created by hand in the loop below.
  auto coluna = [this](const std::string& campo, int banda, const std::string& caption) {
    auto* c = DBTVConsultaDetalhe->CreateColumn("DBTVConsultaDetalhe" + campo, banda);
    c->SetFieldName(campo);
    c->SetCaption(caption);
    c->Options.Editing = false;
    return c;
  };
  DBTVConsultaDetalhe->AddBand();
  coluna("NUMERO_PEDIDO", 0, "Pedido");
  coluna("SEQUENCIAL_ROMANEIO", 0, "Romaneio");
  coluna("CODIGO_CLIENTE", 0, "Cliente");
  auto* cliente = coluna("RAZAO_SOCIAL_CLIENTE", 0, "Nome Fantasia");
  cliente->SetWidth(200);
  cliente->Properties().Kind = ui::TcxPropertiesKind::pkHyperLink;
  cliente->Properties().ReadOnly = true;
  cliente->Properties().SingleClick = true;  // opens the client's details (with the drill-down)
  coluna("CIDADE", 0, "Cidade Cliente");
  coluna("DATA_ENTREGA", 0, "Entrega");
  coluna("DATA_EMISSAO", 0, "Emissão");

  struct Banda {
    const char* caption;
    const char* peso;
    const char* caixa;
    // Tells whether the band gets footer totals; the cuts do not.
    bool soma;
  };
  const Banda bandas[] = {{"Vendido", "QUANTIDADE_PEDIDO_PESO", "QUANTIDADE_PEDIDO_CAIXA", true},
                          {"Expedido", "QUANTIDADE_EXPEDIDO_PESO", "QUANTIDADE_EXPEDIDO_CAIXA", true},
                          {"Cortes", "PESO_CORTE_NULO", "QTDE_CORTE_NULO", false}};
  // Band 0 is already taken, so the three bands get 1, 2 and 3. The cuts end up in band 3, the
  // number AplicaLayout uses to show or hide them.
  int banda = 1;
  for (const Banda& b : bandas) {
    DBTVConsultaDetalhe->AddBand(b.caption);
    auto* peso = coluna(b.peso, banda, "Quantidade");
    auto* und = DBTVConsultaDetalhe->CreateColumn("DBTVConsultaDetalheUnidade" + std::to_string(banda), banda);
    und->SetFieldName("UNIDADE_MEDIDA");
    und->SetCaption("Und.");
    und->SetWidth(36);
    und->Options.Editing = false;
    auto* caixa = coluna(b.caixa, banda, "Volumes");
    if (b.soma) {
      dc.AddFooterSummary(ui::TcxSummaryKind::skSum, b.peso, kFormatoPeso, peso);
      dc.AddFooterSummary(ui::TcxSummaryKind::skSum, b.caixa, kFormatoCaixa, caixa);
    }
    ++banda;
  }
  DBTVConsultaDetalhe->AddBand();
  coluna("VALOR_UNITARIO", 4, "Valor Unitário");
  auto* total = coluna("VALOR_TOTAL", 4, "Valor Total");
  total->SetVisible(false);
  dc.AddFooterSummary(ui::TcxSummaryKind::skSum, "VALOR_TOTAL", kFormatoValor, total);
  coluna("VALOR_UNITARIO_TABELA", 4, "Valor Tabela");
  coluna("CODIGO_REPRESENTANTE", 4, "Agente");
  coluna("RAZAO_SOCIAL_REPRESENTANTE", 4, "Razão Social")->SetWidth(200);
  coluna("SITUACAO", 4, "Situação");
  coluna("USUARIO_DIGITACAO", 4, "Usuário Digitação");
  auto* valida = coluna("VALIDA_COTA_ESTOQUE", 4, "Valida Cota Estoque");
  valida->Properties().Kind = ui::TcxPropertiesKind::pkCheckBox;
  // The box is ticked for "1" and clear for "0"; a null is drawn as clear too, rather than as a
  // third, greyed state.
  valida->Properties().ValueChecked = core::Variant("1");
  valida->Properties().ValueUnchecked = core::Variant("0");
  valida->Properties().NullStyle = ui::TcxCheckBoxNullValueShowingStyle::nssUnchecked;
  valida->Properties().ReadOnly = true;

  DBTVConsultaDetalhe->OnCanFocusRecord = [this](ui::TcxGridTableView* v, ui::TcxCustomGridRow* r, bool& a) {
    DBTVConsultaDetalheCanFocusRecord(v, r, a);
  };
}

// ---- life cycle --------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::FormCreate(ui::TObject* Sender) {
  framework::TF_Single_Form5::FormCreate(Sender);
  // Matches the region edit before anything is typed: a value of 0 means no region is chosen, as
  // in NumEdit1Exit.
  l_DescVenda->SetCaption("< Todas >");
  QR_CampanhaFIFO.Close();
  QR_CampanhaFIFO.Open();
  // Preselects the campaign on the first record, so a search has one even while the combo is
  // hidden. Filtro turns a null key into 0.
  DBLkCB_Campanha->SetKeyValue(QR_CampanhaFIFO.FieldByName("ID_CAMPANHA_FIFO").Value());
}

// The order of steps counts. The settings are read first, then the filter panels are set, because
// choosing the quota base runs a layout change that looks at those panels. Warehouses and date
// come before the explicit search, and the campaign band is settled last.
void TF_ConsultaEstoqueVendas::FormShow(ui::TObject* Sender) {
  framework::TF_Single_Form5::FormShow(Sender);
  Q_Funcionario.Close();
  Q_Funcionario.ParamByName("usuario").SetValue(UsuarioSessao());
  Q_Funcionario.Open();
  Q_ParametroVenda.Close();
  // The company's parameters supply CotaEstoqueSegmentar and CorteAutomatico, which return their
  // defaults until this query is open.
  Q_ParametroVenda.ParamByName("codigo_empresa").SetValue(spine::RetornaEmpresa());
  Q_ParametroVenda.Open();

  // With a single campaign there is nothing to choose: FormCreate has already selected it, so the
  // panel appears from two campaigns up.
  Pnl_Campanha->SetVisible(QR_CampanhaFIFO.RecordCount() >= 2);
  const std::string segmentar = CotaEstoqueSegmentar();
  // The first letter picks the kind of number to ask for: R for a sales region, S for a sales
  // sector. An empty setting or another letter hides the panel.
  if (!core::Trim(segmentar).empty() && (segmentar[0] == 'R' || segmentar[0] == 'S')) {
    Pnl_Regiao->SetVisible(true);
    Lbl_Regiao->SetCaption(segmentar[0] == 'R' ? "Região Venda" : "Setor Venda");
  } else {
    Pnl_Regiao->SetVisible(false);
  }

  // "C" is the letter RG_BaseEstoqueClick saves for the quota base. A user without an employee
  // row, or with another value, starts in the physical base.
  const bool cota = !Q_Funcionario.IsEmpty() && Q_Funcionario.FieldByName("BASE_ESTOQUE_COMERCIAL").AsString() == "C";
  if (!cota) {
    RG_BaseEstoque->SetItemIndex(0);
    AplicaLayout(0, false);
  } else {
    // In the quota base this already starts a search, before warehouses and date are filled in;
    // the Click further down searches again with them.
    RG_BaseEstoque->SetItemIndex(1);  // runs the base change as well
    AplicaLayout(1, false);
  }

  // The company's default warehouse goes in alone if there is one. Otherwise the memo gets the
  // warehouses found for the company, one per line, the form PreencheAlmoxarifados expects.
  core::Variant padrao =
      spine::BuscaValor("VELKA_VEN.PARAMETROS", "ALMOXARIFADO_PADRAO", "CODIGO_EMPRESA", spine::RetornaEmpresa());
  if (!padrao.IsNull()) {
    Memo1->SetText(core::FloatToStr(padrao.AsFloat()));
  } else {
    Memo1->Clear();
    spine::SharedQuery almoxarifados(kSqlAlmoxarifadosEmpresa);
    almoxarifados.ParamByName("codigo_empresa").SetValue(spine::RetornaEmpresa());
    almoxarifados.Open();
    for (; !almoxarifados.Eof(); almoxarifados.Next())
      Memo1->AddLine(almoxarifados.Fields(0).AsString());
  }
  // The date comes from the server, so a wrong workstation clock has no effect. The time of day is
  // cut off, and because a date value counts days, + 30 means thirty days ahead.
  cxDataEntrega->SetDate(core::DateOf(spine::DataHoraServidor()) + 30);

  B_Localiza->Click();

  core::Variant automatico = spine::RetornaConfiguracao("ESTOQUE_AUTOMATICO");
  core::Variant online = spine::RetornaConfiguracao("ESTOQUE_ON_LINE");
  // The update button needs ESTOQUE_AUTOMATICO set to 1 and the physical base; a missing setting
  // counts as off.
  b_AtualizarEstoque->SetVisible(!automatico.IsNull() && automatico.AsFloat() == 1 &&
                                 RG_BaseEstoque->ItemIndex() == 0);
  // Tested second so that it wins: with both settings at 1 the button is still hidden, along with
  // the time of the last update.
  if (!online.IsNull() && online.AsFloat() == 1) {
    b_AtualizarEstoque->SetVisible(false);
    lbl_ultimaAtualizacaoJob->SetVisible(false);
    LbEstoqueAtualizado->SetVisible(false);
  }

  // Keeps 365 pixels of the client height for everything else: a client height of 900 gives the
  // product grid 535.
  grdFamiliaGrupo->SetHeight(ClientHeight() - 365);
  // Has to follow AplicaLayout, which sets the campaign band together with the other quota bands.
  ExibeBandaCampanha();
}

// The timer stops before the queries close, so no later tick runs against closed queries.
void TF_ConsultaEstoqueVendas::FormClose(ui::TComponent*, ui::TCloseAction&) {
  TimerAtualiacaoAuto->SetEnabled(false);
  Q_Consulta.Close();
  Q_ConsultaDetalhe.Close();
}

// Frees layouts that remain when a search failed between saving and restoring them.
void TF_ConsultaEstoqueVendas::FormDestroy(ui::TObject* Sender) {
  LayoutConsulta.reset();
  LayoutDetalhe.reset();
  framework::TF_Single_Form5::FormDestroy(Sender);
}

// ---- settings ----------------------------------------------------------------------------------

std::string TF_ConsultaEstoqueVendas::CotaEstoqueSegmentar() const {
  // Handlers can ask for the setting before FormShow has opened the query, or when the company has
  // no parameter row; both cases give an empty string, which means no division by region or
  // sector.
  if (!Q_ParametroVenda.Active() || Q_ParametroVenda.IsEmpty()) return {};
  return Q_ParametroVenda.FieldByName("COTA_ESTOQUE_SEGMENTAR").AsString();
}

// True for exactly 1; a null, a missing row or a closed query all count as off.
bool TF_ConsultaEstoqueVendas::CorteAutomatico() const {
  if (!Q_ParametroVenda.Active() || Q_ParametroVenda.IsEmpty()) return false;
  db::TField& f = Q_ParametroVenda.FieldByName("CORTE_AUTOMATICO_PEDIDO");
  return !f.IsNull() && f.AsFloat() == 1;
}

// Gathers the criteria in one place, so the product search, the order search and the
// single-product refresh translate the controls in the same way.
FiltroConsulta TF_ConsultaEstoqueVendas::Filtro() const {
  FiltroConsulta f;
  f.data_entrega = cxDataEntrega->Date();
  // An empty date gets its own flag, so that the parameters need not guess it from the date value.
  f.data_entrega_nula = cxDataEntrega->IsNull();
  f.base_cota = RG_BaseEstoque->ItemIndex() == 1;
  const core::Variant& campanha = DBLkCB_Campanha->KeyValue();
  // 0 stands for no campaign, as it does for no region or sector in regiao_setor.
  f.id_campanha_fifo = campanha.IsNull() ? 0 : campanha.AsInteger();
  f.cota_estoque_segmentar = core::Trim(CotaEstoqueSegmentar());
  f.regiao_setor = static_cast<int64_t>(NumEdit1->Value());
  return f;
}

// ---- layout ------------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::AplicaLayout(int base, bool mudancaBase) {
  // Base 0 is physical stock; other values get the quota layout. Bands are just shown or hidden
  // here and no data is read, so callers that change the base must search again themselves.
  const bool fisico = base == 0;
  DBTVConsulta->Bands(0)->SetVisible(true);
  for (int b = 1; b <= 4; ++b) DBTVConsulta->Bands(b)->SetVisible(fisico);
  // Bands 5 and 6 carry the same caption, "Disponível", and must not show together. The layout
  // begins with band 6, the figures from the _PRODUCAO fields, and the check box swaps the two.
  DBTVConsulta->Bands(5)->SetVisible(false);
  DBTVConsulta->Bands(6)->SetVisible(fisico);
  for (int b = 7; b <= 10; ++b) DBTVConsulta->Bands(b)->SetVisible(!fisico);
  // The cuts band depends on the company's CORTE_AUTOMATICO_PEDIDO parameter, so Q_ParametroVenda
  // should be open before the layout is applied.
  if (fisico) DBTVConsultaDetalhe->Bands(3)->SetVisible(CorteAutomatico());
  B_Imprimir->SetVisible(fisico);
  SeparadorImprimir->SetVisible(fisico);
  PnlDataEntrega->SetVisible(fisico);
  if (ui::TcxGridColumn* c = DBTVConsultaDetalhe->FindColumnByFieldName("USUARIO_DIGITACAO")) c->SetVisible(!fisico);
  // The filter group belongs to the quota base and shows when it has at least one visible panel,
  // so an empty frame never appears. FormShow passes false to leave the group as it is.
  if (mudancaBase) Pn_Filtro->SetVisible(fisico ? false : Pnl_Campanha->Visible() || Pnl_Regiao->Visible());
}

// Decides the campaign band from the data: it is hidden first, then shown if kSqlExisteCampanha
// returns a row.
void TF_ConsultaEstoqueVendas::ExibeBandaCampanha() {
  // The band is found by caption here and by number below. Both must keep pointing at the same
  // entry of kBandasConsulta if that table changes.
  for (int b = 0; b < DBTVConsulta->BandCount(); ++b)
    if (DBTVConsulta->Bands(b)->Caption() == "Campanha Venda") DBTVConsulta->Bands(b)->SetVisible(false);
  spine::SharedQuery existe(kSqlExisteCampanha);
  existe.Open();
  if (!existe.IsEmpty()) DBTVConsulta->Bands(kBandaCampanha)->SetVisible(true);
}

// Switches the layout, saves the choice for the user's next visit and searches again. It also runs
// when code changes the radio group's index, as FormShow does.
void TF_ConsultaEstoqueVendas::RG_BaseEstoqueClick(ui::TObject*) {
  const int base = RG_BaseEstoque->ItemIndex();
  AplicaLayout(base, true);
  spine::SharedQuery grava(kSqlAtualizaBaseEstoque);
  // FormShow reads these letters back: "C" reopens the screen in the quota base, "F" in the
  // physical one.
  grava.ParamByName("base_estoque_comercial").SetValue(base == 1 ? "C" : "F");
  grava.ParamByName("usuario").SetValue(UsuarioSessao());
  grava.ExecSQL();
  // The base is one of the query parameters, so the rows on screen belong to the old base until
  // this search.
  B_Localiza->Click();
}

void TF_ConsultaEstoqueVendas::ckbProducao_DisponivelClick(ui::TObject*) {
  // The quota base has no available-stock figures to show, so both alternatives stay hidden
  // whatever the box says.
  if (RG_BaseEstoque->ItemIndex() == 1) {
    DBTVConsulta->Bands(5)->SetVisible(false);
    DBTVConsulta->Bands(6)->SetVisible(false);
    return;
  }
  // Ticked shows band 5 (DISPONIVEL_PESO and DISPONIVEL_CAIXA), clear shows band 6 (the _PRODUCAO
  // pair). Both pairs are columns of the same product row, so no new search is needed.
  const bool desconta = ckbProducao_Disponivel->Checked();
  DBTVConsulta->Bands(5)->SetVisible(desconta);
  DBTVConsulta->Bands(6)->SetVisible(!desconta);
}

// ---- the search --------------------------------------------------------------------------------

// The search button takes no focus, so a date still being typed is checked here, before the
// search, as leaving the field checks it.
void TF_ConsultaEstoqueVendas::ValidaDataEntrega() {
  const std::string texto = core::Trim(cxDataEntrega->Text());
  core::TDateTime data = 0;
  // An empty date is allowed and reaches the queries as a null through Filtro.
  if (texto.empty() || core::TryStrToDate(texto, data)) return;
  // The focus moves before the message appears, so the user is back in the date field once it is
  // closed.
  if (cxDataEntrega->CanFocus()) cxDataEntrega->SetFocus();
  ui::MessageDlg("Entrega Programada até: '" + texto + "' não é uma data válida. Informe a data como dd/mm/aaaa.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Abort raises the silent exception: the search ends here with no second message, before the
  // work table or the grids have changed.
  core::Abort();
}

void TF_ConsultaEstoqueVendas::B_LocalizaClick(ui::TObject* Sender) {
  // Comes first so that a bad date stops the search while the rows on screen are still intact.
  ValidaDataEntrega();
  TAcao acao(*this);
  framework::TF_Consult_Form5::B_LocalizaClick(Sender);
  // The work table must be filled before the queries open. An invalid warehouse line throws here,
  // with both queries still open on the previous result.
  PreencheAlmoxarifados(1);
  {
    // Re-opening the products must not run the detail once per row on the way.
    Q_ConsultaDetalhe.SetDataSource(nullptr);
    // Restores the master link when the block ends, so the products are already open and the link
    // is back by the time the order query opens below.
    ui::Afterwards religa([this] { Q_ConsultaDetalhe.SetDataSource(&DS_Consulta); }, this);

    LayoutConsulta.reset();
    LayoutDetalhe.reset();
    // A layout is saved while the query still has its rows, before Close empties the grid. On the
    // first search, or after an empty result, there is nothing to save and the later restore is
    // skipped.
    if (Q_Consulta.Active() && !Q_Consulta.IsEmpty())
      LayoutConsulta = std::make_unique<framework::TcxGridStatus>(DBTVConsulta);
    if (Q_ConsultaDetalhe.Active() && !Q_ConsultaDetalhe.IsEmpty())
      LayoutDetalhe = std::make_unique<framework::TcxGridStatus>(DBTVConsultaDetalhe);

    const FiltroConsulta f = Filtro();
    Q_Consulta.Close();
    Associa(Q_Consulta, ParametrosConsulta(f));
    Q_Consulta.Open();
  }
  const FiltroConsulta f = Filtro();
  Q_ConsultaDetalhe.Close();
  // The two nulls fill the product arguments, whose parameters the loop leaves out; the remaining
  // criteria are the same for all products and are set once per search.
  for (const Parametro& p : ParametrosConsultaDetalhe(f, core::Variant(), core::Variant())) {
    // The product's key parameters follow the product row through the master link.
    if (p.nome == "codigo_produto" || p.nome == "id_disponibilidade_produto") continue;
    Q_ConsultaDetalhe.ParamByName(p.nome).SetValue(p.valor);
  }
  Q_ConsultaDetalhe.Open();

  // Product layout, then focus, then order layout: FocaProduto may move to another product and
  // reload the orders, so the order grid is restored when its final rows are in place.
  if (LayoutConsulta) LayoutConsulta->Restore(DBTVConsulta);
  FocaProduto();
  if (LayoutDetalhe) LayoutDetalhe->Restore(DBTVConsultaDetalhe);
  LayoutConsulta.reset();
  LayoutDetalhe.reset();
  // Runs after the restore, so the groups end up open even if some were collapsed when the layout
  // was saved.
  DBTVConsulta->DataController().FullExpand();
}

// A grouped grid opens on its first group row while the product query stays on its first record
// in the statement's order, which the grid may show elsewhere: the focus goes to a product row (the
// first one of the focused group) and the query, and with it the order details, follow it.
void TF_ConsultaEstoqueVendas::FocaProduto() {
  ui::TcxCustomGridRow* row = DBTVConsulta->Controller().FocusedRow();
  // Without a focused row the first visible row is the starting point; an empty grid leaves
  // nothing to do.
  if (!row && DBTVConsulta->ViewData().RowCount() > 0) row = DBTVConsulta->ViewData().Rows(0);
  if (!row) return;
  // Follows the first child at each level, so a family row leads to its first line and that to its
  // first product. A group without children ends the walk with the focus unchanged.
  while (!row->IsData()) {
    const auto& filhos = static_cast<ui::TcxGridGroupRow*>(row)->ChildRows();
    if (filhos.empty()) return;
    row = filhos.front();
  }
  if (!row->Focused()) row->SetFocused(true);
  // Record indexes count from 0 and record numbers from 1, so index 4 is record 5. The test avoids
  // a needless move, which would run the order query again.
  if (Q_Consulta.CurrentRow() != row->RecordIndex()) Q_Consulta.SetRecNo(row->RecordIndex() + 1);
}

// Every line is read before the work table changes: a line that is no number leaves the warehouses
// of the last search in place, so the two grids still show the same ones.
void TF_ConsultaEstoqueVendas::PreencheAlmoxarifados(int Chave) {
  std::vector<double> codigos;
  for (const std::string& linha : Memo1->Lines()) {
    const std::string texto = core::Trim(linha);
    if (texto.empty()) continue;
    double codigo = 0;
    // Codes are parsed as floating-point numbers and must be whole: "12" passes, while "abc" fails
    // to parse and 12.5 fails the truncation test. Either one throws and ends the search.
    if (!core::TryStrToFloat(texto, codigo) || codigo != std::trunc(codigo))
      throw core::EConvertError("\"" + texto + "\" não é um código válido para o campo " + LbCodigoAlmoxarifado->Caption() +
                            ": digite um código de almoxarifado por linha, só com algarismos (por exemplo 1).");
    codigos.push_back(codigo);
  }
  // One statement is reused with a new parameter for each code, which is why it is closed at the
  // start of each round.
  spine::SharedQuery existe(kSqlAlmoxarifadoExiste);
  std::vector<double> validos;
  for (double codigo : codigos) {
    if (std::find(validos.begin(), validos.end(), codigo) != validos.end()) continue;
    existe.Close();
    existe.ParamByName("codigo_almoxarifado").SetValue(codigo);
    existe.Open();
    // A whole number that matches no warehouse is dropped without a message, unlike a line that is
    // not a number.
    if (!existe.IsEmpty()) validos.push_back(codigo);
  }
  // Clearing waits until parsing and lookups are over, since both can throw.
  spine::LimpaClausulaIn(Chave);
  // A blank memo is recorded as the single code 0. That differs from typed codes that all fail the
  // lookup, which leave no row under this key.
  if (core::Trim(Memo1->Text()).empty()) {
    spine::InsereClausulaIn(Chave, 0);
    return;
  }
  for (double codigo : validos) spine::InsereClausulaIn(Chave, codigo);
}

// The campaign and blocked figures and the cuts get the formats of the other figures of their bands.
void TF_ConsultaEstoqueVendas::Q_ConsultaAfterOpen(db::TDataSet& DataSet) {
  Formata(DataSet,
          {"estoque_peso", "pedido_peso", "disponivel_peso", "producao_dia_peso", "disponivel_peso_producao",
           "peso_bloqueado", "cota_peso", "cota_peso_campanha", "cota_peso_venda", "cota_peso_disponivel"},
          kFormatoPeso);
  Formata(DataSet,
          {"estoque_caixa", "pedido_caixa", "disponivel_caixa", "producao_dia_caixa", "disponivel_caixa_producao",
           "quantidade_bloqueada", "cota_caixa", "cota_caixa_campanha", "cota_caixa_venda", "cota_caixa_disponivel"},
          kFormatoCaixa);
  Formata(DataSet, {"preco_medio"}, kFormatoValor);
  // Read again at each opening of the product query, so the time shown goes with the figures just
  // loaded.
  lbl_ultimaAtualizacaoJob->SetCaption(UltimaAtualizacaoEstoque());
}

void TF_ConsultaEstoqueVendas::Q_ConsultaDetalheAfterOpen(db::TDataSet& DataSet) {
  Formata(DataSet, {"quantidade_pedido_caixa", "quantidade_expedido_caixa", "qtde_corte_nulo"}, kFormatoCaixa);
  Formata(DataSet, {"quantidade_pedido_peso", "quantidade_expedido_peso", "peso_corte_nulo"}, kFormatoPeso);
  Formata(DataSet, {"valor_unitario", "valor_unitario_tabela", "valor_total"}, kFormatoValor);
}

void TF_ConsultaEstoqueVendas::QR_CampanhaFIFOBeforeOpen(db::TDataSet&) {
  QR_CampanhaFIFO.ParamByName("codigo_empresa").SetValue(spine::RetornaEmpresa());
}

// Gives the time of the last stock update as text. The caption is mere information and is filled
// while the product query opens, so an error, an empty result or a null becomes an empty string
// instead of stopping the search.
std::string TF_ConsultaEstoqueVendas::UltimaAtualizacaoEstoque() {
  try {
    spine::SharedQuery job(kSqlUltimaAtualizacaoEstoque);
    job.Open();
    if (job.IsEmpty() || job.Fields(0).IsNull()) return {};
    return core::DateTimeToStr(job.Fields(0).AsDateTime());
  } catch (...) {
    return {};
  }
}

// Spots a product row that has gone stale and refreshes that row alone. The order rows carry the
// product's order totals, read more recently than the product row: if the row says 40 boxes and
// the orders say 42, something was ordered in between and the stock figures need reading again.
void TF_ConsultaEstoqueVendas::AtualizaTotaisProduto() {
  if (!Q_ConsultaDetalhe.Active() || Q_ConsultaDetalhe.IsEmpty() || !Q_Consulta.Active() || Q_Consulta.IsEmpty())
    return;
  // Boxes and weight must both agree to skip the refresh; a change in either one is enough to run
  // it.
  if (MesmoValor(Q_Consulta.FieldByName("PEDIDO_CAIXA"), Q_ConsultaDetalhe.FieldByName("QUANTIDADE_PEDIDO_CAIXA_TOTAL")) &&
      MesmoValor(Q_Consulta.FieldByName("PEDIDO_PESO"), Q_ConsultaDetalhe.FieldByName("QUANTIDADE_PEDIDO_PESO_TOTAL")))
    return;
  try {
    Q_AtualizaGrid.Close();
    Associa(Q_AtualizaGrid,
            ParametrosAtualizaGrid(Q_Consulta.FieldByName("CODIGO_MATERIAL").Value(),
                                   Q_Consulta.FieldByName("SEQUENCIAL_PRODUTO").Value(),
                                   Q_Consulta.FieldByName("CODIGO_EMPRESA").Value(), Filtro()));
    Q_AtualizaGrid.Open();
    Q_Consulta.Edit();
    // Just the physical figures are copied; quota, campaign and price keep the values of the last
    // search.
    for (const char* campo : kFigurasFisicas)
      Q_Consulta.FieldByName(campo).SetValue(Q_AtualizaGrid.FieldByName(campo).Value());
    Q_Consulta.Post();
  } catch (...) {
    // A refresh that fails leaves the figures shown; the next key tries again.
    if (Q_Consulta.State() != db::dsBrowse && Q_Consulta.Active()) Q_Consulta.Cancel();
  }
  // Reached after success and failure alike, so the refresh query does not stay open between keys.
  Q_AtualizaGrid.Close();
}

// ---- warehouses ----------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::b_AlmoxarifadoClick(ui::TObject*) {
  // The lookup has its own key, 3, while searches use 1. Opening it therefore leaves the
  // warehouses of the last search alone.
  spine::LimpaClausulaIn(3);
  for (const std::string& linha : Memo1->Lines()) {
    const std::string texto = core::Trim(linha);
    if (!texto.empty()) spine::InsereClausulaIn(3, core::StrToInt(texto));
  }
  framework::TF_PesquisaGlobal5Report* lookup = framework::F_PesquisaGlobal5Report;
  lookup->parametrosPesquisa.Sql = kSqlPesquisaAlmoxarifado;
  lookup->parametrosPesquisa.utilizaMultiplasSelecao = true;
  std::optional<std::vector<std::string>> escolhidos = lookup->Open();
  // No value means the lookup was cancelled, and the memo keeps its lines.
  if (!escolhidos) return;
  const std::string atual = core::Trim(Memo1->Text());
  // A blank memo or a lone 0 is replaced by the choice; otherwise the chosen codes are added below
  // the existing ones. Repeats do no harm, as PreencheAlmoxarifados drops them.
  if (atual.empty() || atual == "0") Memo1->Clear();
  for (const std::string& codigo : *escolhidos) Memo1->AddLine(codigo);
}

void TF_ConsultaEstoqueVendas::Memo1KeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) b_Almoxarifado->Click();
}

void TF_ConsultaEstoqueVendas::Memo1Change(ui::TObject*) {
  const std::string texto = Memo1->Text();
  if (!texto.empty() && core::Trim(texto) != "0") LbAlmoxarifado->SetCaption("");
}

// ---- region or sector --------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::SpeedButton1Click(ui::TObject*) {
  NumEdit1->SetFocus();
  // Searching backwards from position 0 can match nothing but the first character, so this asks
  // whether the setting starts with R; otherwise the sector list opens.
  const bool regiao = core::Trim(CotaEstoqueSegmentar()).rfind('R', 0) == 0;
  core::Variant escolhido = framework::F_PesquisaGlobal5->Open(regiao ? kSqlPesquisaRegiao : kSqlPesquisaSetor, 1,
                                                               2, 1, framework::pgWordSearch);
  if (escolhido.IsNull()) return;
  NumEdit1->SetValue(escolhido.AsFloat());
  // Setting the value in code does not leave the edit, so the exit handler is called directly to
  // look up the name.
  NumEdit1Exit(NumEdit1);
}

void TF_ConsultaEstoqueVendas::NumEdit1Exit(ui::TObject*) {
  const double valor = NumEdit1->Value();
  // 0 means no restriction, so there is nothing to look up and the caption returns to its initial
  // text.
  if (valor == 0) {
    l_DescVenda->SetCaption("< Todas >");
    return;
  }
  const bool regiao = core::Trim(CotaEstoqueSegmentar()).rfind('R', 0) == 0;
  core::Variant nome =
      regiao ? spine::BuscaValor("VELKA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", valor)
             : spine::BuscaValor("VELKA_FIN.SETOR_VENDA", "NOME", "SEQUENCIAL_SETOR_VENDA", valor);
  if (!nome.IsNull()) {
    l_DescVenda->SetCaption(nome.AsString());
    return;
  }
  ui::MessageDlg(regiao ? "Região de Venda Inválida !" : "Setor de Venda Inválido !", ui::TMsgDlgType::mtInformation,
                 ui::mbOK);
  // Clears the name of an earlier choice, which would otherwise stand beside a number it does not
  // belong to.
  l_DescVenda->SetCaption("");
  // Back to the edit once the focus change under way is over (the value stays).
  ui::Application().Post([this] {
    // The posted call runs later, when the form may be gone. Its address is looked up among the
    // open forms before any member is touched.
    const auto& forms = ui::Screen().Forms();
    if (std::find(forms.begin(), forms.end(), this) == forms.end()) return;  // closed meanwhile
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
  });
}

// ---- product grid ------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::DBTVConsultaKeyUp(ui::TObject*, ui::Word&, ui::TShiftState) {
  // Moving with the keys has by now brought the new product's orders in, so their totals can be
  // compared with the product row.
  AtualizaTotaisProduto();
}

// Picks the text colour of a cell while it is drawn. Group rows, other columns and null values
// return early and keep the view's normal style.
void TF_ConsultaEstoqueVendas::DBTVConsultaStylesGetContentStyle(ui::TcxGridTableView*, ui::TcxCustomGridRow* ARecord,
                                                                 ui::TcxGridColumn* AItem, ui::TcxStyle*& AStyle) {
  if (!ARecord || !AItem || !ARecord->IsData()) return;
  const std::string campo = AItem->FieldName();
  const bool negativo = Contem(kVermelhoSeNegativo, campo);
  const bool zero = Contem(kBrancoSeZero, campo);
  if (!negativo && !zero) return;
  const core::Variant valor = ARecord->Values(AItem->Index());
  if (valor.IsNull()) return;
  const double v = valor.AsFloat();
  // In the first list -3 is red while 0 and 5 are black; in the second 0 is white and other values
  // are black. A field in both lists would follow the first rule.
  if (negativo) AStyle = v < 0 ? StyleVermelho : StylePreto;
  else AStyle = v == 0 ? StyleBranco : StylePreto;
}

// The event serves as a signal that a product row is about to take the focus. The flag argument is
// left alone, so the row can still be focused.
void TF_ConsultaEstoqueVendas::DBTVConsultaCanFocusRecord(ui::TcxGridTableView*, ui::TcxCustomGridRow*, bool&) {
  B_DetalhePedido->SetEnabled(false);
}

// The counterpart for orders: the details button becomes usable once an order row is about to be
// focused, and the flag is again left unchanged.
void TF_ConsultaEstoqueVendas::DBTVConsultaDetalheCanFocusRecord(ui::TcxGridTableView*, ui::TcxCustomGridRow*,
                                                                 bool&) {
  B_DetalhePedido->SetEnabled(true);
}

}  // namespace stock_query
