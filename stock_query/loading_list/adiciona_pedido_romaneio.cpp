/*
 * Lets the user gather orders from the order list's search into a loading list, shown in two grids
 * side by side. MostraRomaneio creates the plain form or its loading-order twin and hands over the
 * filter from which FormShow picks a statement text. Q_Pedidos feeds the left grid and
 * Q_Pedido_Romaneio the right one, keyed by sequencial_romaneio, and their open and scroll events
 * set the buttons. For the orders a text must be installed before its parameters are set and the
 * query opened. FormCloseQuery guards the way out while the right list holds rows.
 */
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"

#include <algorithm>

#include "framework/lookups.h"
#include "platform/core/clock.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/loading_list/romaneio_comum.h"
#include "stock_query/loading_list/romaneio_statements.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"

namespace stock_query {

TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio = nullptr;
TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento = nullptr;

using romaneio::Executa;
using romaneio::Valor;

namespace {

// Where the grids start (below the toolbar and the top panel), and the middle panel's width,
// which its buttons' captions need in a window.
// The grids' top: under the tool bar and the filters' panel (pnTopo, 62 high).
constexpr int kTopoGrades = 102;
constexpr int kLarguraMeio = 88;

struct Coluna {
  const char* campo;
  const char* titulo;
  int largura;
};

// Columns are appended in the order given, and that order counts:
// rdgNomeSocialRazaoSocialPropertiesChange finds the client-name column by its index.
void Colunas(ui::TDBGrid& grade, std::initializer_list<Coluna> colunas) {
  for (const Coluna& c : colunas) grade.AddColumn(c.campo, c.titulo)->SetWidth(c.largura);
}

}  // namespace

// One flag builds either variant: it picks the form's name, the statement texts and the columns,
// and the plain form alone gets the own-orders checkbox with the BeforeOpen handler that reads it.
TF_AdicionaPedidoRomaneioBase::TF_AdicionaPedidoRomaneioBase(ui::TComponent* owner, bool carregamento)
    : TF_Single_Form5(owner), carregamento_(carregamento) {
  SetName(carregamento ? "F_AdicionaPedidoRomaneioCarregamento" : "F_AdicionaPedidoRomaneio");
  SetCaption(carregamento ? "-" : "Adiciona Pedido ao Romaneio");
  SetBounds(0, 0, 1280, 720);
  SetWindowState(ui::TWindowState::wsMaximized);
  vFiltro_digitacao_pedido = carregamento ? "R" : "";
  // The second argument chooses region over sales team and the third adds the date range. All four
  // texts are kept so that InstalaPedidos can switch between them while the form is open.
  Q_PedidosEquipe = romaneio::Pedidos(carregamento, false, false);
  Q_PedidosRegiao = romaneio::Pedidos(carregamento, true, false);
  Q_PedidoEquipeFiltroData = romaneio::Pedidos(carregamento, false, true);
  Q_PedidoRegiaoFiltroData = romaneio::Pedidos(carregamento, true, true);
  for (db::TQuery* q : {&Q_Pedidos, &Q_Pedido_Romaneio}) q->SetDatabaseName(spine::kDatabaseName);
  // This first text merely echoes three parameters from DUAL; InstalaPedidos replaces it before
  // FormShow opens the query.
  Q_Pedidos.SQL().SetText(
      "SELECT :CODIGO_EMPRESA CODIGO_EMPRESA, :CODIGO_EQUIPE_VENDA CODIGO_EQUIPE_VENDA, :SEQUENCIAL_REGIAO_VENDA "
      "SEQUENCIAL_REGIAO_VENDA FROM DUAL");
  Q_Pedido_Romaneio.SQL().SetText(romaneio::PedidoRomaneio(carregamento));
  DS_Pedidos.SetDataSet(&Q_Pedidos);
  DS_Pedido_Romaneio.SetDataSet(&Q_Pedido_Romaneio);
  if (!carregamento) Q_Pedidos.BeforeOpen = [this](db::TDataSet& d) { Q_PedidosBeforeOpen(d); };
  Q_Pedidos.AfterOpen = [this](db::TDataSet& d) { Q_PedidosAfterOpen(d); };
  Q_Pedido_Romaneio.AfterOpen = [this](db::TDataSet& d) { Q_Pedido_RomaneioAfterOpen(d); };
  Q_Pedido_Romaneio.AfterScroll = [this](db::TDataSet& d) { Q_Pedido_RomaneioAfterScroll(d); };
  // AjustaLayout dereferences the panels, the filter button and the remarks field, so both Cria
  // methods must run before it. OnResize is attached only afterwards, so that no resize reaches it
  // with controls still missing.
  CriaControles();
  CriaGrades();
  AjustaLayout();
  OnResize = [this](ui::TObject*) { AjustaLayout(); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnCloseQuery = [this](ui::TComponent* s, bool& c) { FormCloseQuery(s, c); };
}

TF_AdicionaPedidoRomaneioBase::~TF_AdicionaPedidoRomaneioBase() {
  if (F_AdicionaPedidoRomaneio == this) F_AdicionaPedidoRomaneio = nullptr;
  if (F_AdicionaPedidoRomaneioCarregamento == this) F_AdicionaPedidoRomaneioCarregamento = nullptr;
}

// F_DigitacaoPedido must point to a live order list, since the company, team, region and search
// dates used below are read from it.
TF_DigitacaoPedido& TF_AdicionaPedidoRomaneioBase::Lista() const { return *F_DigitacaoPedido; }

std::string TF_AdicionaPedidoRomaneioBase::Tag() const {
  return carregamento_ ? romaneio::kTagCarregamento : romaneio::kTag;
}

// Places the filter controls from left to right with x as the running left edge. In the plain form
// the name choice starts at 218, the date filter at 458 and the remarks at 788; the twin skips the
// checkbox's 210 pixels, so there they start at 8, 248 and 578.
void TF_AdicionaPedidoRomaneioBase::CriaControles() {
  b_enviar = AddToolButton(carregamento_ ? "b_Enviar" : "b_enviar", "&Enviar Expedição", "Enviar Expedição");
  b_enviar->SetEnabled(false);
  b_enviar->OnClick = [this](ui::TObject* s) { b_EnviarClick(s); };
  b_Romaneio = AddToolButton("b_Romaneio", "Romaneio", "Romaneio");
  b_Romaneio->SetEnabled(false);
  b_Romaneio->OnClick = [this](ui::TObject* s) { b_RomaneioClick(s); };

  pnTopo = ui::Make<ui::TPanel>(this, "pnTopo", this);
  pnTopo->SetAlign(ui::TAlign::alTop);
  pnTopo->SetHeight(62);
  int x = 8;
  if (!carregamento_) {
    // Created in the plain form alone, so code shared with the twin has to test the pointer first,
    // as FormShow and Q_PedidosBeforeOpen do.
    chkMeusPedidos = ui::Make<ui::TCheckBox>(this, "chkMeusPedidos", pnTopo);
    chkMeusPedidos->SetCaption("Visualizar Somente  meus Pedidos");
    chkMeusPedidos->SetBounds(x, 16, 200, 17);
    chkMeusPedidos->OnClick = [this](ui::TObject* s) { chkMeusPedidosClick(s); };
    x += 210;
  }
  auto* rotulo = ui::Make<ui::TLabel>(this, "lbIdentificar", pnTopo);
  rotulo->SetCaption("Identificar clientes por");
  rotulo->SetBounds(x, 4, 160, 14);
  rdgNomeSocialRazaoSocial = ui::Make<ui::TRadioGroup>(this, "rdgNomeSocialRazaoSocial", pnTopo);
  // Tall enough for its items under the group's frame.
  rdgNomeSocialRazaoSocial->SetBounds(x, 18, 230, 42);
  rdgNomeSocialRazaoSocial->SetColumns(2);
  rdgNomeSocialRazaoSocial->SetItems({"Nome Fantasia", "Razão Social"});
  rdgNomeSocialRazaoSocial->SetItemIndex(0);
  rdgNomeSocialRazaoSocial->OnClick = [this](ui::TObject* s) { rdgNomeSocialRazaoSocialPropertiesChange(s); };
  x += 240;
  CHK_FiltroData = ui::Make<ui::TCheckBox>(this, "CHK_FiltroData", pnTopo);
  CHK_FiltroData->SetCaption("Data Entrega");
  CHK_FiltroData->SetBounds(x, 20, 90, 17);
  CHK_FiltroData->OnClick = [this](ui::TObject* s) { CHK_FiltroDataClick(s); };
  EDT_DataInicial = ui::Make<ui::TcxDateEdit>(this, "EDT_DataInicial", pnTopo);
  EDT_DataInicial->SetBounds(x + 92, 18, 90, 21);
  if (!carregamento_) {
    auto* a = ui::Make<ui::TLabel>(this, "lbA", pnTopo);
    a->SetCaption("a");
    a->SetBounds(x + 186, 21, 8, 14);
  }
  EDT_DataFinal = ui::Make<ui::TcxDateEdit>(this, "EDT_DataFinal", pnTopo);
  EDT_DataFinal->SetBounds(x + 198, 18, 90, 21);
  B_Filtrar = ui::Make<ui::TSpeedButton>(this, "B_Filtrar", pnTopo);
  B_Filtrar->SetBounds(x + 292, 17, 24, 23);
  B_Filtrar->Glyph = "filtrar";
  B_Filtrar->SetHint("Filtrar");
  B_Filtrar->OnClick = [this](ui::TObject* s) { B_FiltrarClick(s); };
  x += 330;
  lbObservacoes = ui::Make<ui::TLabel>(this, "lbObservacoes", pnTopo);
  lbObservacoes->SetCaption("Observações");
  lbObservacoes->SetBounds(x, 21, 70, 14);
  Edit1 = ui::Make<ui::TEdit>(this, "Edit1", pnTopo);
  Edit1->SetBounds(x + 74, 18, 380, 21);
  Edit1->SetMaxLength(4000);  // ROMANEIO.OBSERVACOES
  Edit1->SetColor(ui::RGB(255, 255, 200));

  pnRodape = ui::Make<ui::TPanel>(this, "pnRodape", this);
  pnRodape->SetAlign(ui::TAlign::alBottom);
  pnRodape->SetHeight(26);
  auto* qtde = ui::Make<ui::TLabel>(this, "lbQuantidade", pnRodape);
  qtde->SetCaption("Quantidade Pedidos");
  qtde->SetBounds(8, 6, 110, 14);
  Label4 = ui::Make<ui::TLabel>(this, "Label4", pnRodape);
  Label4->SetCaption("0");
  Label4->SetBounds(122, 6, 60, 14);
  auto* peso = ui::Make<ui::TLabel>(this, "lbPeso", pnRodape);
  peso->SetCaption("Peso");
  peso->SetBounds(200, 6, 30, 14);
  Label5 = ui::Make<ui::TLabel>(this, "Label5", pnRodape);
  Label5->SetCaption("0.000");
  Label5->SetBounds(234, 6, 160, 14);
}

void TF_AdicionaPedidoRomaneioBase::CriaGrades() {
  GroupBox1 = ui::Make<ui::TGroupBox>(this, "GroupBox1", this);
  GroupBox1->SetCaption("Pedidos");
  DBGrid1 = ui::Make<ui::TDBGrid>(this, "DBGrid1", GroupBox1);
  DBGrid1->SetAlign(ui::TAlign::alClient);
  DBGrid1->SetDataSource(&DS_Pedidos);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetOptions(DBGrid1->Options() | ui::dgRowSelect | ui::dgMultiSelect);
  DBGrid1->SetHint("Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
  DBGrid1->OnTitleClick = [this](ui::TColumn* c) { CliqueTitulo(c); };
  DBGrid1->OnDblClick = [this](ui::TObject* s) { b_AdicionaClick(s); };
  if (carregamento_)
    Colunas(*DBGrid1, {{"NUMERO_PEDIDO", "Pedido", 60}, {"DATA_ENTREGA", "Entrega", 70}, {"DATA_EMISSAO", "Emissão", 70},
                       {"VALOR_TOTAL", "Valor", 80}, {"CODIGO_CLIENTE", "Código", 50},
                       {"FANTASIA", "Nome Fantasia Cliente", 160}, {"LOCAL_ENTREGA", "Local de Entrega", 200},
                       {"FRETE", "Frete", 40}, {"CEP", "", 70}, {"CIDADE", "Cidade", 120}, {"UF", "", 30},
                       {"BAIRRO", "Bairro", 100}, {"DATA_ENTREGA", "Previsão Embarque", 90},
                       {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80}});
  else
    Colunas(*DBGrid1, {{"NUMERO_PEDIDO", "Pedido", 60}, {"DATA_EMISSAO", "Emissão", 70}, {"DATA_ENTREGA", "Entrega", 70},
                       {"VALOR_TOTAL", "Valor", 80}, {"CODIGO_CLIENTE", "Código", 50},
                       {"FANTASIA", "Nome Fantasia Cliente", 160}, {"LOCAL_ENTREGA", "Local de Entrega", 200},
                       {"CODIGO_MODALIDADE_FRETE", "Frete", 40}, {"CEP", "", 70}, {"CIDADE", "Cidade", 120},
                       {"UF", "", 30}, {"BAIRRO", "Bairro", 100}, {"DESCRICAO_COMPOSICAO", "Tipo Comissão", 90},
                       {"DATA_ENTREGA", "Previsão Embarque", 90}, {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80}});

  pnMeio = ui::Make<ui::TPanel>(this, "pnMeio", this);
  pnMeio->SetWidth(kLarguraMeio);
  // Makes one middle button from a member-function pointer. The click handler copies h because it
  // outlives the call to this helper.
  auto botao = [this](const char* nome, const char* texto, int y, void (TF_AdicionaPedidoRomaneioBase::*h)(ui::TObject*)) {
    auto* b = ui::Make<ui::TButton>(this, nome, pnMeio);
    b->SetCaption(texto);
    b->SetBounds(6, y, kLarguraMeio - 12, 26);
    b->OnClick = [this, h](ui::TObject* s) { (this->*h)(s); };
    return b;
  };
  b_Adiciona_Todos = botao("b_Adiciona_Todos", ">>", 120, &TF_AdicionaPedidoRomaneioBase::b_Adiciona_TodosClick);
  b_Adiciona = botao("b_Adiciona", ">", 152, &TF_AdicionaPedidoRomaneioBase::b_AdicionaClick);
  b_Remove_Todos = botao("b_Remove_Todos", "<<", 200, &TF_AdicionaPedidoRomaneioBase::b_Remove_TodosClick);
  b_Remove = botao("b_Remove", "<", 232, &TF_AdicionaPedidoRomaneioBase::b_RemoveClick);
  b_Remove_Todos->SetEnabled(carregamento_);
  b_Remove->SetEnabled(carregamento_);

  GroupBox2 = ui::Make<ui::TGroupBox>(this, "GroupBox2", this);
  GroupBox2->SetCaption("Romaneio");
  DBGrid2 = ui::Make<ui::TDBGrid>(this, "DBGrid2", GroupBox2);
  DBGrid2->SetAlign(ui::TAlign::alClient);
  DBGrid2->SetDataSource(&DS_Pedido_Romaneio);
  DBGrid2->SetReadOnly(true);
  DBGrid2->SetOptions(DBGrid2->Options() | ui::dgRowSelect | ui::dgMultiSelect);
  if (carregamento_) DBGrid2->OnTitleClick = [this](ui::TColumn* c) { CliqueTitulo(c); };
  const char* frete = carregamento_ ? "FRETE" : "CODIGO_MODALIDADE_FRETE";
  Colunas(*DBGrid2, {{"ORDEM_CARREGAMENTO", "Ord.", 34}, {"NUMERO_PEDIDO", "Pedido", 60}, {"DATA_EMISSAO", "Emissão", 70},
                     {"VALOR_TOTAL", "Valor", 80}, {"CODIGO_CLIENTE", "Código", 50},
                     {"FANTASIA", "Nome Fantasia Cliente", 160}, {"LOCAL_ENTREGA", "Local de Entrega", 200},
                     {frete, "Frete", 40}, {"DATA_ENTREGA", "Previsão Embarque", 90}, {"CIDADE", "Cidade", 120},
                     {"UF", "", 30}, {"BAIRRO", "Bairro", 100}, {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80}});

  pnOrdem = ui::Make<ui::TPanel>(this, "pnOrdem", this);
  pnOrdem->SetWidth(40);
  b_Sobe = ui::Make<ui::TSpeedButton>(this, "b_Sobe", pnOrdem);
  b_Sobe->SetBounds(6, 120, 28, 28);
  b_Sobe->Glyph = "seta_cima";
  b_Sobe->SetCaption("▲");
  b_Sobe->OnClick = [this](ui::TObject* s) { b_SobeClick(s); };
  b_Desce = ui::Make<ui::TSpeedButton>(this, "b_Desce", pnOrdem);
  b_Desce->SetBounds(6, 156, 28, 28);
  b_Desce->Glyph = "seta_baixo";
  b_Desce->SetCaption("▼");
  b_Desce->OnClick = [this](ui::TObject* s) { b_DesceClick(s); };
}

// Splits the width left by the two narrow panels into halves. A client width of 1280 gives (1280 -
// 88 - 40) / 2 = 576: the left grid ends at 576, the buttons at 664, the right grid, 566 wide, at
// 1230 and the order panel at 1270. The max calls keep sizes from going negative in a tiny window.
void TF_AdicionaPedidoRomaneioBase::AjustaLayout() {
  const int meia = std::max(0, (ClientWidth() - pnMeio->Width() - pnOrdem->Width()) / 2);
  const int topo = kTopoGrades;
  const int altura = std::max(0, ClientHeight() - topo - pnRodape->Height());
  GroupBox1->SetBounds(0, topo, meia, altura);
  pnMeio->SetBounds(meia, topo, pnMeio->Width(), altura);
  GroupBox2->SetBounds(meia + pnMeio->Width(), topo, std::max(0, meia - 10), altura);
  pnOrdem->SetBounds(GroupBox2->Left() + GroupBox2->Width(), topo, pnOrdem->Width(), altura);
  // Never over the filter's controls when the form is narrow.
  const int x = std::max(GroupBox2->Left(), B_Filtrar->Left() + B_Filtrar->Width() + 8);
  // In the plain form at a client width of 1280 the filter button ends at 774, so x is 782 and not
  // the right grid's 664. With the label 70 wide the field then starts at 856 and gets 1230 - 856
  // = 374; it is never narrower than 40.
  lbObservacoes->SetLeft(x);
  const int edit = x + lbObservacoes->Width() + 4;
  Edit1->SetBounds(edit, Edit1->Top(), std::max(40, GroupBox2->Left() + GroupBox2->Width() - edit), Edit1->Height());
}

// ---- the two grids' queries ---------------------------------------------------------------------
void TF_AdicionaPedidoRomaneioBase::ParametrosPedidos(bool ateDataFinal) {
  // Fills the parameters of the text InstalaPedidos put in, so it must run after that. Just one of
  // region and team is set, following FIsRegiao, because the text was picked by the same flag.
  TF_DigitacaoPedido& lista = Lista();
  if (FIsRegiao)
    Q_Pedidos.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(core::StrToInt(lista.RegVenda()));
  else
    Q_Pedidos.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(core::Trim(lista.EqpVenda()));
  Q_Pedidos.ParamByName("CODIGO_EMPRESA").SetValue(lista.ComboEmpresa->KeyValue());
  // The twin takes the dates the order list shows; the plain form the list's last search.
  if (carregamento_) {
    Q_Pedidos.ParamByName("DATA").SetAsDate(lista.Data->Date());
    Q_Pedidos.ParamByName("DATA_FINAL").SetAsDate(lista.DataFinal->Date());
  } else {
    Q_Pedidos.ParamByName("DATA").SetValue(lista.MainTable.ParamByName("DATA").Value());
    if (ateDataFinal)
      Q_Pedidos.ParamByName("DATA_FINAL").SetAsDate(lista.DataFinal->Date());
    else
      Q_Pedidos.ParamByName("DATA_FINAL").SetValue(lista.MainTable.ParamByName("DATA_FINAL").Value());
  }
}

// Reads the orders again under the text already installed, so a date range applied by
// B_FiltrarClick stays in force, whereas chkMeusPedidosClick goes back to a text without it.
void TF_AdicionaPedidoRomaneioBase::AtualizaPedidos(bool ateDataFinal) {
  Q_Pedidos.Close();
  ParametrosPedidos(ateDataFinal);
  Q_Pedidos.Open();
}

// Reopens the right list for the current number and refreshes the order count. With no number
// chosen the parameter goes in as null instead of being converted from empty text.
void TF_AdicionaPedidoRomaneioBase::AtualizaRomaneio() {
  Q_Pedido_Romaneio.Close();
  Q_Pedido_Romaneio.ParamByName("CODIGO_EMPRESA").SetValue(Lista().ComboEmpresa->KeyValue());
  Q_Pedido_Romaneio.ParamByName("ROMANEIO").SetValue(
      sequencial_romaneio.empty() ? core::Variant() : core::Variant(core::StrToFloat(sequencial_romaneio)));
  Q_Pedido_Romaneio.Open();
  Label4->SetCaption(Q_Pedido_Romaneio.IsEmpty() ? "" : Q_Pedido_Romaneio.FieldByName("QUANTIDADE_REGISTROS").AsString());
}

// Gets the weight through stored keys instead of a list inside the statement: the rows' keys are
// saved under kChavePeso and PesoRomaneio is built for that key. A null result counts as 0. It
// works only with the right list open and holding rows, so b_RomaneioClick runs AtualizaRomaneio
// first.
void TF_AdicionaPedidoRomaneioBase::AtualizaPesoRomaneio() {
  if (!ListaAberta() || Q_Pedido_Romaneio.IsEmpty()) return;
  const std::vector<double> chaves = romaneio::Chaves(Q_Pedido_Romaneio);
  clausula_in = romaneio::Juntas(chaves);
  romaneio::GuardaChaves(romaneio::kChavePeso, chaves);
  // Removes the stored keys on the way out, after the weight has been read; cleared any earlier,
  // the statement would find none.
  ui::Afterwards limpa([] { spine::LimpaClausulaIn(romaneio::kChavePeso); }, this);
  const core::Variant peso = Valor(romaneio::PesoRomaneio(carregamento_, romaneio::kChavePeso), {});
  Label5->SetCaption(core::FormatFloat("###,###,##0.000", peso.IsNull() ? 0.0 : peso.AsFloat()) + " KG");
}

// Picks one of four texts by two flags: region or team from FIsRegiao, with or without the date
// range from filtroData. The query is left closed, so the caller sets the parameters and opens it.
void TF_AdicionaPedidoRomaneioBase::InstalaPedidos(bool filtroData) {
  Q_Pedidos.Close();
  if (FIsRegiao)
    Q_Pedidos.SQL().SetText(filtroData ? Q_PedidoRegiaoFiltroData : Q_PedidosRegiao);
  else
    Q_Pedidos.SQL().SetText(filtroData ? Q_PedidoEquipeFiltroData : Q_PedidosEquipe);
}

void TF_AdicionaPedidoRomaneioBase::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  AjustaLayout();  // the window has its size by now (maximised)
  existe_romaneio = 0;
  FIsRegiao = vFiltro_digitacao_pedido == "R";
  FIsEquipe = !FIsRegiao;
  int filtrarData = 1;
  // MAX over no rows still yields one row, holding null, so a non-null answer means that keys are
  // stored under 2; FILTRAR_DATA then goes in as 0 instead of 1.
  if (!carregamento_ && !Valor("select max(1) filtrar_por_pedido from velka.clausula_in where chave = 2 ", {}).IsNull())
    filtrarData = 0;
  InstalaPedidos(false);
  ParametrosPedidos();
  if (!carregamento_) Q_Pedidos.ParamByName("FILTRAR_DATA").SetAsInteger(filtrarData);
  Q_Pedidos.Open();
  HabilitaBotaoRomaneio();
  // The permission query is read only after Q_Pedidos was opened, because Q_PedidosBeforeOpen
  // opens it when it isn't active yet. The value 1 ticks the box and locks it, so the user can't
  // untick it.
  if (chkMeusPedidos) {
    const bool meus = Lista().Q_VerificaPermissao.Active() &&
                      Lista().Q_VerificaPermissao.FieldByName("VISUALIZA_PEDIDOS_USUARIO").AsInteger() == 1;
    chkMeusPedidos->SetChecked(meus);
    chkMeusPedidos->SetEnabled(!meus);
  }
  EDT_DataInicial->SetEnabled(CHK_FiltroData->Checked());
  EDT_DataFinal->SetEnabled(CHK_FiltroData->Checked());
  B_Filtrar->SetEnabled(CHK_FiltroData->Checked());
  if (!carregamento_) rdgNomeSocialRazaoSocialPropertiesChange(rdgNomeSocialRazaoSocial);
}

// Runs before each open of the plain form's orders, so the own-orders flag goes along however the
// open was started. The permission query belongs to the order list and is opened here only if it
// isn't active already.
void TF_AdicionaPedidoRomaneioBase::Q_PedidosBeforeOpen(db::TDataSet&) {
  TF_DigitacaoPedido& lista = Lista();
  if (!lista.Q_VerificaPermissao.Active()) {
    lista.Q_VerificaPermissao.ParamByName("USUARIO").SetAsString(spine::RetornaUsuario());
    lista.Q_VerificaPermissao.Open();
  }
  Q_Pedidos.ParamByName("VISUALIZA_PEDIDOS_USUARIO").SetAsInteger(chkMeusPedidos && chkMeusPedidos->Checked() ? 1 : 0);
}

void TF_AdicionaPedidoRomaneioBase::Q_PedidosAfterOpen(db::TDataSet& d) {
  b_Adiciona->SetEnabled(!d.IsEmpty());
  b_Adiciona_Todos->SetEnabled(!d.IsEmpty());
  if (db::TField* f = d.FindField("VALOR_TOTAL")) f->SetDisplayFormat(",0.00");
  if (db::TField* f = d.FindField("PESO_TOTAL_PEDIDO")) f->SetDisplayFormat("###,###0.000");
}

// Sets the remove buttons from the presence of rows, then lets the scroll handler narrow that for
// the current row. The twin also locks B_Sair while there are rows.
void TF_AdicionaPedidoRomaneioBase::Q_Pedido_RomaneioAfterOpen(db::TDataSet& d) {
  const bool linhas = !d.IsEmpty();
  b_Remove->SetEnabled(linhas);
  b_Remove_Todos->SetEnabled(linhas);
  if (carregamento_) B_Sair->SetEnabled(!linhas);
  if (db::TField* f = d.FindField("VALOR_TOTAL")) f->SetDisplayFormat(",0.00");
  if (db::TField* f = d.FindField("PESO_TOTAL_PEDIDO")) f->SetDisplayFormat("###,###0.000");
  if (linhas) Q_Pedido_RomaneioAfterScroll(d);
}

// Sets the buttons that depend on the focused row. An expedited quantity above 0 blocks both
// remove buttons, even the one for all rows. With loading orders 1 to 3, row 1 can only go down,
// row 2 both ways and row 3 only up; a null maximum leaves down enabled.
void TF_AdicionaPedidoRomaneioBase::Q_Pedido_RomaneioAfterScroll(db::TDataSet& d) {
  if (d.IsEmpty()) return;
  const bool semLote = d.FieldByName("QDTE_EXPEDIDO").AsFloat() <= 0;
  b_Remove->SetEnabled(semLote);
  b_Remove_Todos->SetEnabled(semLote);
  const core::Variant maior = Valor(romaneio::kMaiorOrdem, {{"romaneio", d.FieldByName("SEQUENCIAL_ROMANEIO").Value()}});
  const double ordemLinha = d.FieldByName("ORDEM_CARREGAMENTO").AsFloat();
  b_Sobe->SetEnabled(ordemLinha != 1);
  b_Desce->SetEnabled(maior.IsNull() || ordemLinha != maior.AsFloat());
}

void TF_AdicionaPedidoRomaneioBase::chkMeusPedidosClick(ui::TObject*) {
  if (!Q_Pedidos.Active() && !Visible()) return;  // ticked while the form is being shown
  InstalaPedidos(false);
  ParametrosPedidos();
  Q_Pedidos.Open();
  HabilitaBotaoRomaneio();
}

void TF_AdicionaPedidoRomaneioBase::HabilitaBotaoRomaneio() {
  const bool abertos = !Valor(romaneio::kRomaneiosAbertos, {}).IsNull();
  b_Romaneio->SetEnabled(abertos);
  b_Romaneio->SetVisible(abertos);
}

// Only prepares the range: ticking presets both dates to today and frees the controls, but the
// orders are read again by B_FiltrarClick.
void TF_AdicionaPedidoRomaneioBase::CHK_FiltroDataClick(ui::TObject*) {
  const bool marcado = CHK_FiltroData->Checked();
  if (marcado) {
    EDT_DataInicial->SetDate(core::Date());
    EDT_DataFinal->SetDate(core::Date());
  } else {
    EDT_DataInicial->SetDate(0);
    EDT_DataFinal->SetDate(0);
  }
  EDT_DataInicial->SetEnabled(marcado);
  EDT_DataFinal->SetEnabled(marcado);
  B_Filtrar->SetEnabled(marcado);
}

void TF_AdicionaPedidoRomaneioBase::B_FiltrarClick(ui::TObject*) {
  if (!B_Filtrar->Enabled()) return;
  Q_Pedidos.DisableControls();
  // Turns the grid's updates back on even when the open fails; otherwise the grid would stay
  // frozen.
  core::ScopeExit fim([this] { Q_Pedidos.EnableControls(); });
  // The parameters keep their values across the change of text.
  InstalaPedidos(true);
  Q_Pedidos.ParamByName("DATA_INICIAL_FILTRO").SetAsDate(EDT_DataInicial->Date());
  Q_Pedidos.ParamByName("DATA_FINAL_FILTRO").SetAsDate(EDT_DataFinal->Date());
  Q_Pedidos.Open();
}

// Takes the query to sort from the clicked column's own grid, so one handler can serve both grids.
// A data set that is not a TQuery makes the cast null and the click does nothing.
void TF_AdicionaPedidoRomaneioBase::CliqueTitulo(ui::TColumn* Column) {
  if (!Column || !Column->Grid()) return;
  auto* q = dynamic_cast<db::TQuery*>(Column->Grid()->DataSet());
  if (!q) return;
  framework::OrdenaQuery(*q, Column->FieldName(), framework::WhereMarkerRule::WhenNoOrderByMarker);
}

// Switches the client column of both grids between trade name and legal name. Index 5 fits both
// because each column list in CriaGrades puts five columns before it; one more inserted ahead of
// it would make this rename and rebind the wrong column.
void TF_AdicionaPedidoRomaneioBase::rdgNomeSocialRazaoSocialPropertiesChange(ui::TObject*) {
  const bool razao = rdgNomeSocialRazaoSocial->ItemIndex() == 1;
  for (ui::TDBGrid* g : {DBGrid1, DBGrid2}) {
    ui::TColumn* c = g->Columns(5);
    c->Title().Caption = razao ? "Razão Social" : "Nome Fantasia";
    c->SetFieldName(razao ? "RAZAO_SOCIAL_CLIENTE" : "FANTASIA");
  }
}

// ---- the routing system -------------------------------------------------------------------------
namespace {

struct Roteirizacao {
  bool bloqueia = false;
  std::string roteirizador;
};

// Blocks only when the list is marked as integrated (POSSUI_ROTEIRIZACAO = 1) and the user's right
// is not 1; a right read as null counts as denied. A list not found or not integrated returns the
// defaults, which block nothing.
Roteirizacao LeRoteirizacao(const std::string& romaneio) {
  spine::SharedQuery q(romaneio::kVerificaRoteirizacao);
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(core::StrToFloat(romaneio));
  q.Open();
  Roteirizacao r;
  if (q.IsEmpty() || q.FieldByName("POSSUI_ROTEIRIZACAO").AsInteger() != 1) return r;
  r.roteirizador = q.FieldByName("ROTEIRIZADOR").AsString();
  const core::Variant direito = Valor(romaneio::kPermissaoRoteirizacao, {});
  r.bloqueia = direito.IsNull() || direito.AsInteger() != 1;
  return r;
}

}  // namespace

// True lets the caller go on. On false the user has already been warned, so the caller just has to
// stop, as b_RomaneioClick does with EAbort.
bool TF_AdicionaPedidoRomaneioBase::VerificaRoteirizacao(const std::string& numero) {
  const Roteirizacao r = LeRoteirizacao(numero);
  if (!r.bloqueia) return true;
  ui::MessageDlg("Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no " +
                     r.roteirizador + "! Verifique!",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

// Sets all six buttons by the routing right alone, then runs the two event handlers again, because
// the blanket enabling would otherwise allow removing an expedited row or moving the first one up.
// When blocked they are skipped, since they could enable buttons again.
void TF_AdicionaPedidoRomaneioBase::HabilitaBotoesRoteirizacao(const std::string& numero) {
  const bool livre = !LeRoteirizacao(numero).bloqueia;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
    c->SetEnabled(livre);
  // The list's own rules (expedited batches, first and last row) hold over the enabling.
  if (livre && ListaAberta() && !Q_Pedido_Romaneio.IsEmpty()) Q_Pedido_RomaneioAfterScroll(Q_Pedido_Romaneio);
  if (livre) Q_PedidosAfterOpen(Q_Pedidos);
}

// Loads a chosen loading list into the right grid. The right is checked before sequencial_romaneio
// changes, so a refusal leaves the list on screen as it was. HabilitaBotoesRoteirizacao comes
// after AtualizaRomaneio so that its button states win over those set by the opening.
void TF_AdicionaPedidoRomaneioBase::b_RomaneioClick(ui::TObject*) {
  const core::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      romaneio::kPesquisaRomaneio, {{"CODIGO_EMPRESA", Lista().ComboEmpresa->KeyValue()}}, 1, 1, 1, framework::pgWordSearch);
  if (escolhido.IsNull()) return;
  const std::string numero = escolhido.AsString();
  if (!VerificaRoteirizacao(numero)) throw core::EAbort();
  sequencial_romaneio = numero;
  AtualizaRomaneio();
  AtualizaPesoRomaneio();
  GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
  HabilitaBotoesRoteirizacao(numero);
  B_Sair->SetEnabled(false);
  b_enviar->SetEnabled(true);
  if (carregamento_) existe_romaneio = 1;
}

void TF_AdicionaPedidoRomaneioBase::ReposicionaRegistro() {
  // The key is saved before AtualizaRomaneio closes the query, because the old row is gone
  // afterwards; Locate then goes back to the same order, wherever it now stands.
  const core::Variant pedido = Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").Value();
  AtualizaRomaneio();
  Q_Pedido_Romaneio.Locate("SEQUENCIAL_PEDIDO", pedido);
}

// Returns the form to its state without a loading list. The add buttons are left alone, since they
// depend on the orders on offer and not on this list.
void TF_AdicionaPedidoRomaneioBase::FechaRomaneio() {
  Q_Pedido_Romaneio.Close();
  Label4->SetCaption("0");
  Label5->SetCaption("0.000");
  GroupBox2->SetCaption("Romaneio");
  B_Sair->SetEnabled(true);
  b_enviar->SetEnabled(false);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{b_Remove_Todos, b_Remove, b_Sobe, b_Desce}) c->SetEnabled(false);
}

// With no open list or no rows, CanClose stays as it came in. Otherwise it is set to false first,
// so that an error escaping from here leaves the form open. The plain form then sends the list or
// goes to RetiraAoFechar, and the last line permits closing only if the list is no longer open.
void TF_AdicionaPedidoRomaneioBase::FormCloseQuery(ui::TComponent*, bool& CanClose) {
  if (!ListaAberta() || Q_Pedido_Romaneio.IsEmpty()) return;
  CanClose = false;
  try {
    // A list another user dispatched or removed meanwhile keeps nobody here.
    ConfereRomaneioAberto(kNadaAlterado);
    if (carregamento_) return;  // the twin closes once its list is dispatched or emptied
    if (ui::MessageDlg("Deseja enviar o romaneio gerado para expedição ?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) ==
        ui::mrYes)
      b_EnviarClick(b_enviar);
    else
      RetiraAoFechar();
  } catch (const core::EAbort&) {
    // The action told the user why; the form stays open while it still holds the list.
  }
  CanClose = !ListaAberta();
}

// ---- the order list's entry ---------------------------------------------------------------------
namespace {

// The filter and the extra order condition must be in place before FormShow, which derives
// FIsRegiao from the one and installs a text holding the other. The condition replaces the
// kFiltroPedidos marker in the two texts without a date range; an empty one leaves them untouched.
template <class Form>
void MostraRomaneio(Form*& variavel, TF_DigitacaoPedido& lista, const std::string& filtroPedidos) {
  ui::ShowModalOnce(variavel, ui::CreateForm<Form>(&lista), [&](Form& f) {
    f.vFiltro_digitacao_pedido = Publico(lista).vFiltro_digitacao_pedido;
    if (filtroPedidos.empty()) return;
    for (std::string* texto : {&f.Q_PedidosEquipe, &f.Q_PedidosRegiao})
      *texto = core::StringReplace(*texto, romaneio::kFiltroPedidos, filtroPedidos, core::rfReplaceAll);
  });
}

}  // namespace

// Registers the form as the order list's romaneio dialog, so the list can reach it through
// Dialogos() without naming either form class. It has to run before the list first asks for the
// dialog; ordemCarregamento chooses the twin.
void InstalaRomaneio() {
  Dialogos().romaneio = [](TF_DigitacaoPedido& lista, bool ordemCarregamento, const std::string& filtroPedidos) {
    if (ordemCarregamento)
      MostraRomaneio(F_AdicionaPedidoRomaneioCarregamento, lista, filtroPedidos);
    else
      MostraRomaneio(F_AdicionaPedidoRomaneio, lista, filtroPedidos);
  };
}

}  // namespace stock_query
