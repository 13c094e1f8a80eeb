/*
 * Lists credit limit requests by period and client, and hands their creation, change and deletion
 * to a detail form that works on the same query. The constructor sets up statements, handlers and
 * controls; FormCreate sets the period and creates the detail form; FormShow opens the list, then
 * tests the permissions and closes the form if one is missing. AbreSolicitacoes binds the filter
 * and reopens the list for the form events and buttons that reload it. New rows get their defaults
 * from MainTableAfterInsert.
 */
#include "order_editor/solicita_alteracao_limite_credito.h"

#include "framework/lookups.h"
#include "order_editor/solicita_alteracao_limite_credito_detalhe.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_editor {

namespace {
// The company's switch and the user's right to ask, 0 when either has no row; `usuario` is how
// the statement names the user.
std::string SqlPermissao(const char* usuario) {
  // Selecting both values from DUAL gives one row even when neither table has a match, so callers
  // can read the fields without an empty test. `usuario` is pasted into the text, so pass only a
  // fixed bind name or expression, as the two constants below do.
  return std::string(R"SQL(SELECT /*PRG#270*/
       NVL((SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO FROM VELKA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA), 0) ATIVAR_CONTROLE_ANALI_CREDITO,
       NVL((SELECT A.SOLICITAR_CREDITO FROM VELKA_VEN.PERMISSAO_ANALISE_CREDITO A
             WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND A.USUARIO = )SQL") +
         usuario + "), 0) SOLICITAR_CREDITO\n  FROM DUAL";
}
}  // namespace

// The list binds the user it was opened for; the order editor asks for the connected one.
const std::string kSqlPermissaoSolicitaCredito = SqlPermissao(":USUARIO");
// USER is Oracle's session user, so this variant has no :USUARIO to bind, only the company.
const std::string kSqlPermissaoBotaoSolicitaCredito = SqlPermissao("USER");

namespace {

// No filter given (a request opened from an order) reads no rows: the period is null.
const char* const kSqlSolicitacoes = R"SQL(SELECT /*PRG#270*/ L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO,
       L.VALOR_SOLICITADO, L.MOTIVO, L.SITUACAO, L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.VALOR_APROVADO,
       L.VALOR_RECOMENDADO, L.OBSERVACAO, L.SEQUENCIAL_SITUACAO_CLIENTE, L.SITUACAO_APROVADA, L.DATA_APROVACAO,
       L.USUARIO_APROVACAO, L.ORIGEM, C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA,
       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada') INFO_SITUACAO,
       DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo', 'ES', 'Entidade Solicitação',
              'PD', 'Pedido Desktop', 'PW', 'Pedido Web', 'FC', 'Perfil Cliente') ORIGEM_SOLICITACAO
  FROM VELKA_FIN.LIMITE_SOLICITACAO L, VELKA_FIN.CLIENTE C
 WHERE C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
   AND (:CODIGO_CLIENTE = 0 OR L.CODIGO_CLIENTE = :CODIGO_CLIENTE)
   AND L.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY L.DATA)SQL";

// Only the reason and the amount are written; edits to other fields of the row do not reach the
// table. The OLD_ prefix binds the key as it was before the edit.
const char* const kSqlModifica = R"SQL(UPDATE /*PRG#270*/ VELKA_FIN.LIMITE_SOLICITACAO
   SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO
 WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO)SQL";

// The client data and the two description fields come from the list's query and are not stored;
// MainTableAfterInsert supplies the key, date, user, situation and origin bound here.
const char* const kSqlInsere = R"SQL(INSERT /*PRG#270*/ INTO VELKA_FIN.LIMITE_SOLICITACAO
  (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO, VALOR_SOLICITADO, SITUACAO, ORIGEM)
VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, :SITUACAO, :ORIGEM))SQL";

const char* const kSqlExclui = R"SQL(DELETE /*PRG#270*/ FROM VELKA_FIN.LIMITE_SOLICITACAO
 WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO)SQL";

const char* const kSqlPesquisaCliente = R"SQL(SELECT /*PRG# 9086*/ CODIGO_CLIENTE "Código", RAZAO_SOCIAL "Razão Social", CGC "CNPJ"
  FROM VELKA_FIN.CLIENTE)SQL";

const char* const kSqlRazaoSocial = "SELECT /*PRG#270*/ RAZAO_SOCIAL FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE";

void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }

}  // namespace

// Repeats the DECODE of the list's query for rows that have not been read from the server yet;
// change both together. 'PW' gives "Pedido Web", and an unknown code an empty text.
std::string TextoOrigem(const std::string& origem) {
  static const std::pair<const char*, const char*> origens[] = {
      {"MA", "Manual"},         {"TE", "Telemarketing"},  {"EN", "Entidade Novo"}, {"ES", "Entidade Solicitação"},
      {"PD", "Pedido Desktop"}, {"PW", "Pedido Web"},     {"FC", "Perfil Cliente"}};
  for (const auto& [codigo, texto] : origens)
    if (origem == codigo) return texto;
  return {};
}

core::Variant PesquisaClienteSolicitacao() {
  return framework::F_PesquisaGlobal5->Open(std::string(kSqlPesquisaCliente) + " ORDER BY RAZAO_SOCIAL", {}, 1, 2, 3,
                                            framework::pgWordSearch);
}

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(ui::TComponent* owner)
    : TF_EntryGrid5(owner) {
  SetName("F_Solicita_Alteracao_Limite_Credito");
  SetCaption("Solicitação de Limite de Crédito");
  SetBounds(0, 0, 980, 520);
  MainTable.SQL().SetText(kSqlSolicitacoes);
  MainTable.AfterInsert = [this](db::TDataSet& d) { MainTableAfterInsert(d); };
  MainTable.AfterOpen = [this](db::TDataSet& d) { MainTableAfterOpen(d); };
  UPD_MainTable.ModifySQL().SetText(kSqlModifica);
  UPD_MainTable.InsertSQL().SetText(kSqlInsere);
  UPD_MainTable.DeleteSQL().SetText(kSqlExclui);
  for (db::TQuery* q : {&Q_ValidaUsuario, &Q_Cliente}) q->SetDatabaseName(spine::kDatabaseName);
  Q_ValidaUsuario.SQL().SetText(kSqlPermissaoSolicitaCredito);
  Q_Cliente.SQL().SetText(kSqlRazaoSocial);
  // These general filter controls are hidden in favour of the panel built by CriaFiltro, whose
  // values AbreSolicitacoes binds.
  B_Filtro->SetVisible(false);
  Filtro1->SetVisible(false);
  B_Novo->OnClick = [this](ui::TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](ui::TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::TObject* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  Localiza1 = PopupMenu1->AddItem(this, "Localiza1", "&Localiza", ui::TextToShortCut("F9"));
  Localiza1->OnClick = [this](ui::TObject* s) { Localiza1Click(s); };
  CriaFiltro();
  CriaGrade();
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
}

TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito() {
  // The editor works on this list's query and data source: it goes first.
  ui::FreeAndNil(F_Solicita_Alteracao_Limite_Credito_Detalhe);
}

void TF_Solicita_Alteracao_Limite_Credito::CriaFiltro() {
  pnlFiltro = ui::Ctl<ui::TPanel>(this, "pnlFiltro", this);
  pnlFiltro->SetAlign(ui::TAlign::alTop);
  pnlFiltro->SetBounds(0, 40, 980, 40);
  lblPeriodo = ui::Ctl<ui::TLabel>(this, "lblPeriodo", pnlFiltro, "Período");
  lblPeriodo->SetBounds(8, 12, 50, 17);
  dtInicio = ui::Ctl<ui::TcxDateEdit>(this, "dtInicio", pnlFiltro);
  dtInicio->SetBounds(60, 9, 96, 21);
  lblA = ui::Ctl<ui::TLabel>(this, "lblA", pnlFiltro, "a");
  lblA->SetBounds(162, 12, 10, 17);
  dtFinal = ui::Ctl<ui::TcxDateEdit>(this, "dtFinal", pnlFiltro);
  dtFinal->SetBounds(176, 9, 96, 21);
  lblTituloCliente = ui::Ctl<ui::TLabel>(this, "lblTituloCliente", pnlFiltro, "Cliente");
  lblTituloCliente->SetBounds(290, 12, 44, 17);
  edtCliente = ui::Ctl<framework::TNumEdit>(this, "edtCliente", pnlFiltro);
  edtCliente->SetDecimals(0);
  edtCliente->SetShowSeparator(false);
  edtCliente->SetBounds(338, 9, 72, 21);
  lblTituloCliente->SetFocusControl(edtCliente);
  edtCliente->OnExit = [this](ui::TObject* s) { edtClienteExit(s); };
  edtCliente->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { edtClienteKeyDown(s, k, sh); };
  B_ClienteSolicitaLimite = ui::Ctl<ui::TSpeedButton>(this, "B_ClienteSolicitaLimite", pnlFiltro);
  B_ClienteSolicitaLimite->SetBounds(412, 9, 23, 21);
  B_ClienteSolicitaLimite->OnClick = [this](ui::TObject* s) { B_ClienteSolicitaLimiteClick(s); };
  lblCliente = ui::Ctl<ui::TLabel>(this, "lblCliente", pnlFiltro, "< Todos >");
  lblCliente->SetBounds(442, 12, 400, 17);
}

// Builds a view for display only: with editing, inserting and deleting off, changes go through the
// detail form.
void TF_Solicita_Alteracao_Limite_Credito::CriaGrade() {
  gridManutencaoCredito = ui::Make<ui::TcxGrid>(this, "gridManutencaoCredito", this);
  gridManutencaoCredito->SetAlign(ui::TAlign::alClient);
  auto* v = ui::Make<ui::TcxGridDBBandedTableView>(this, "gridManutencaoCreditoDBBandedTableView1");
  gridManutencaoCreditoDBBandedTableView1 = v;
  cxGridBandTV = v;
  gridManutencaoCredito->AddLevel("gridManutencaoCreditoLevel1")->SetGridView(v);
  v->OptionsData.Editing = false;
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  v->OptionsView.GroupByBox = false;
  v->DataController().SetDataSource(&DS_MainTable);
  // Bands are numbered in the order they are added, and the column table below refers to them as 0
  // and 1, so do not reorder these calls.
  v->AddBand("Solicitação");
  v->AddBand("Aprovação");
  struct Coluna {
    const char* nome;
    int banda;
    const char* titulo;
    const char* campo;
    int largura;
  };
  // Captions such as "Valor" and "Data" occur in both bands; the component and field names tell
  // them apart: colValor reads VALOR_SOLICITADO, colValorAprovado reads VALOR_APROVADO.
  const Coluna colunas[] = {
      {"colID", 0, "ID", "ID_LIMITE_SOLICITACAO", 50},        {"colOrigem", 0, "Origem", "ORIGEM_SOLICITACAO", 100},
      {"colCodigo", 0, "Código Cliente", "CODIGO_CLIENTE", 80}, {"colRazao", 0, "Razão Social", "RAZAO_SOCIAL", 200},
      {"colData", 0, "Data", "DATA", 110},                      {"colUsuario", 0, "Usuário", "USUARIO", 80},
      {"colMotivo", 0, "Motivo", "MOTIVO", 180},                {"colValor", 0, "Valor", "VALOR_SOLICITADO", 90},
      {"colValorAprovado", 1, "Valor", "VALOR_APROVADO", 90},   {"colDataAprovacao", 1, "Data", "DATA_APROVACAO", 110},
      {"colUsuarioAprovacao", 1, "Usuário", "USUARIO_APROVACAO", 80},
      {"colSituacao", 1, "Situação", "INFO_SITUACAO", 90}};
  for (const Coluna& c : colunas) {
    ui::TcxGridDBBandedColumn* col = v->CreateColumn(std::string("gridManutencaoCreditoDBBandedTableView1") + c.nome, c.banda);
    col->SetCaption(c.titulo);
    col->SetFieldName(c.campo);
    col->SetWidth(c.largura);
  }
  v->OnCellDblClick = [this](ui::TcxGridTableView*, ui::TcxCustomGridRow*, ui::TcxGridColumn*, bool& feito) {
    gridManutencaoCreditoDBBandedTableView1CellDblClick();
    feito = true;
  };
  // A pending request in red; the selected row white on the selection colour.
  v->OnCustomDrawCell = [](ui::TcxGridTableView* vista, ui::TcxCanvas& canvas, const ui::TcxGridCellInfo& celula, bool&) {
    // Compares the displayed text, which the query's DECODE and MainTableAfterInsert both spell
    // "Pendente"; a change of wording there would lose the red.
    if (vista->DataController().FieldValue(celula.RecordIndex, "INFO_SITUACAO").AsString() == "Pendente")
      canvas.Font.Color = ui::clRed;
    // Comes after the red so that a selected pending row ends up white on the dark background.
    if (celula.Selected) {
      canvas.Font.Color = ui::clWhite;
      canvas.Brush.Color = ui::RGB(10, 36, 106);
    }
    canvas.FillRect();
  };
}

// The server's clock supplies the day, with the time cut off, so the period starts as today by the
// server's date and not the workstation's.
void TF_Solicita_Alteracao_Limite_Credito::FormCreate(ui::TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  const core::TDateTime hoje = core::DateOf(spine::DataHoraServidor());
  dtInicio->SetDate(hoje);
  dtFinal->SetDate(hoje);
  F_Solicita_Alteracao_Limite_Credito_Detalhe = ui::CreateForm<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(this, *this);
}

// Closes, binds and reopens, so the list shows the filter as it is now. Client 0 stands for all
// clients. The query adds one day to the final date: a period from the 10th to the 10th also takes
// in a request made at 15:00 that day.
void TF_Solicita_Alteracao_Limite_Credito::AbreSolicitacoes() {
  MainTable.Close();
  MainTable.ParamByName("CODIGO_CLIENTE").SetValue(core::Variant(static_cast<int64_t>(edtCliente->Value())));
  MainTable.ParamByName("DATA_INICIO").SetAsDate(dtInicio->Date());
  MainTable.ParamByName("DATA_FINAL").SetAsDate(dtFinal->Date());
  MainTable.Open();
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(ui::TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  AbreSolicitacoes();
  Q_ValidaUsuario.Close();
  Q_ValidaUsuario.ParamByName("CODIGO_EMPRESA").SetValue(spine::RetornaEmpresa());
  Q_ValidaUsuario.ParamByName("USUARIO").SetValue(spine::RetornaUsuario());
  Q_ValidaUsuario.Open();
  // The company's switch is tested before the user's right, so one message appears at most, and
  // either failure closes the form.
  if (Q_ValidaUsuario.FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO").AsInteger() == 0) {
    Erro("Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
         "Crédito\" estiver marcado. Por favor, verifique!");
    Close();
  } else if (Q_ValidaUsuario.FieldByName("SOLICITAR_CREDITO").AsInteger() == 0) {
    Erro("Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em "
         "Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito.");
    Close();
  }
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(ui::TObject* Sender, ui::TCloseAction& Action) {
  TF_EntryGrid5::FormClose(Sender, Action);
  MainTable.Close();
}

// Reloads whatever the outcome of the entry; a saved request shows only if it fits the current
// filter.
void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(ui::TObject*) {
  F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(MainTable);
  AbreSolicitacoes();
}

// An empty list has no current row to edit, so the click is ignored. Unlike a new entry, a change
// does not reload the list.
void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(ui::TObject*) {
  if (MainTable.IsEmpty()) return;
  F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(ui::TObject*) {
  if (MainTable.IsEmpty()) return;
  F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(MainTable, true);
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(ui::TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  AbreSolicitacoes();
  // A click that leaves the focus in the client field does not fire its exit event, so the name is
  // refreshed by hand.
  edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::Localiza1Click(ui::TObject*) { B_Localiza->Click(); }

// Setting the value from code does not fire the exit event either, so the handler is called
// directly to look up the name. A null choice leaves the code and the label as they were.
void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(ui::TObject*) {
  if (edtCliente->CanFocus()) SetActiveControl(edtCliente);
  const core::Variant escolhido = PesquisaClienteSolicitacao();
  if (escolhido.IsNull()) return;
  edtCliente->SetValue(escolhido.AsFloat());
  edtClienteExit(edtCliente);
}

// There are three outcomes: 0 stands for all clients and skips the query, a known code shows its
// name, and an unknown one warns, goes back to 0 and returns the focus to the field.
void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(ui::TObject*) {
  const int64_t codigo = static_cast<int64_t>(edtCliente->Value());
  if (codigo == 0) {
    lblCliente->SetCaption("< Todos >");
    return;
  }
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(codigo);
  Q_Cliente.Open();
  if (!Q_Cliente.IsEmpty()) {
    lblCliente->SetCaption(Q_Cliente.FieldByName("RAZAO_SOCIAL").AsString());
    return;
  }
  ui::MessageDlg("Cliente não Cadastrado no Sistema!", ui::TMsgDlgType::mtWarning, ui::mbOK);
  edtCliente->SetValue(0);
  lblCliente->SetCaption("< Todos >");
  if (edtCliente->CanFocus()) SetActiveControl(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3) B_ClienteSolicitaLimite->Click();
}

// Fills what the insert needs beyond the client, reason and amount. Codes and their texts are set
// in pairs because the DECODEs run only on the server: 'P' goes with "Pendente", 'MA' with
// "Manual".
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(db::TDataSet& DataSet) {
  DataSet.FieldByName("ID_LIMITE_SOLICITACAO").SetValue(spine::ProximoSequencial("VELKA_FIN.SQ_LIMITE_SOLICITACAO"));
  DataSet.FieldByName("DATA").SetValue(core::Variant::DateTime(spine::DataHoraServidor()));
  DataSet.FieldByName("USUARIO").SetValue(spine::RetornaUsuario());
  DataSet.FieldByName("SITUACAO").SetValue("P");
  DataSet.FieldByName("INFO_SITUACAO").SetValue("Pendente");
  DataSet.FieldByName("ORIGEM").SetValue("MA");
  DataSet.FieldByName("ORIGEM_SOLICITACAO").SetValue(TextoOrigem("MA"));
}

// The formats are set here because the fields can be looked up once the query is open, and they
// are applied again on each reload.
void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(db::TDataSet& DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  for (const char* campo : {"VALOR_SOLICITADO", "VALOR_APROVADO"}) DataSet.FieldByName(campo).SetDisplayFormat("###,###,##0.00");
  DataSet.FieldByName("VALOR_SOLICITADO").SetDisplayLabel("Limite Solicitado");
}

// Goes through the button so that its empty-list test applies to a double-click too.
void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CellDblClick() { B_Altera->Click(); }

}  // namespace order_editor
