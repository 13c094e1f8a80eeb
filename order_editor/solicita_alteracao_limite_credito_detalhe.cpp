/*
 * Edits one credit-limit request on the list's own dataset: the input fields are bound to the
 * list's data source, so the row shown here is the list's current row. From an order, DadosCliente
 * inserts a row, fills in the client, locks the client controls and shows the form modally.
 * FormShow then sets masks and locks by the row's state and reads the live credit figures; saving
 * validates before the base class is called, and FormClose lifts the locks for the next showing.
 * One query copies registry data into the row, the other feeds the figures and is never written
 * back. MainTable must point at the list's dataset before the form is shown.
 */
#include "order_editor/solicita_alteracao_limite_credito_detalhe.h"

#include "order_editor/solicita_alteracao_limite_credito.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/db/number_limit.h"
#include "platform/ui/services.h"
#include "spine/shared_query.h"

namespace order_editor {

namespace {

// The live figures of the client's credit; no order category is given here, so the tolerance
// reads 0.
const char* const kSqlSituacaoCliente = R"SQL(SELECT /*PRG#270*/ C.CODIGO_CLIENTE,
       C.CGC_MATRIZ,
       SC.DESCRICAO DESCRICAO_SITUACAO,
       V.CREDITO VALOR_CREDITO_TOTAL,
       V.DEBITO VALOR_DEBITO_FINANCEIRO,
       V.PENDENTES VALOR_DEBITO_PED_EXIBICAO,
       NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
       NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM VELKA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,
       V.CREDITO * V.FATOR VALOR_TOLERANCIA_CTG,
       V.CREDITO + V.CREDITO * V.FATOR - V.DEBITO - V.PENDENTES VALOR_DISPONIVEL_EXIBICAO
  FROM VELKA_FIN.CLIENTE C
  LEFT JOIN VELKA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
  LEFT JOIN (SELECT NVL(VELKA_FIN.PKG_CLIENTE.LIMITE_CREDITO(:CODIGO_CLIENTE), 0) CREDITO,
                    NVL(VELKA_FIN.PKG_CLIENTE.VALOR_DEBITO(:CODIGO_CLIENTE), 0) DEBITO,
                    NVL(VELKA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:CODIGO_CLIENTE, 0, 0), 0) PENDENTES,
                    NVL((SELECT CAT.TOLERANCIA FROM VELKA_VEN.CATEGORIA_PEDIDO CAT
                          WHERE CAT.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0) / 100 FATOR
               FROM DUAL WHERE ROWNUM <= 1) V ON 1 = 1
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)SQL";

// DBE_CodigoExit copies these columns into fields of the same name in the request row, so a column
// renamed here must be renamed there and in the list's query too.
const char* const kSqlCliente = R"SQL(SELECT /*PRG#270*/ CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA
  FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE)SQL";

// Left edge of the labels, left edge of the fields and height of the fields. A label is 110 - 8 -
// 4 = 98 wide, which leaves a gap of 4 before its field.
constexpr int kRotulo = 8, kCampo = 110, kAltura = 21;

// Shows the text and leaves by an exception, so the caller's remaining steps do not run. Whatever
// a refusal needs, such as moving the focus, must be done before the call.
[[noreturn]] void Recusa(const std::string& texto) {
  ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK);
  core::Abort();
}

}  // namespace

// Keeps a reference to the list and binds the fields to its data source, so the list must outlive
// this form. The controls are created here once and reused by every showing.
TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(
    ui::TComponent* owner, TF_Solicita_Alteracao_Limite_Credito& lista)
    : TF_DetailGrid5(owner), lista_(lista) {
  SetName("F_Solicita_Alteracao_Limite_Credito_Detalhe");
  SetCaption("Detalhes Solicitação de Limite de Crédito");
  SetBounds(0, 0, 640, 470);
  for (db::TQuery* q : {&Q_Situacao_Cliente, &Q_Cliente}) q->SetDatabaseName(spine::kDatabaseName);
  Q_Situacao_Cliente.SQL().SetText(kSqlSituacaoCliente);
  // Hooked before the first opening, so the money formats are set again each time the figures are
  // read.
  Q_Situacao_Cliente.AfterOpen = [this](db::TDataSet& d) { Q_Situacao_ClienteAfterOpen(d); };
  DS_Situacao_Cliente.SetDataSet(&Q_Situacao_Cliente);
  Q_Cliente.SQL().SetText(kSqlCliente);
  CriaCampos();
  CriaSituacaoCliente();
  // These three handlers call the TF_DetailGrid5 method of the same name themselves; leaving out
  // that call would drop the base class's part of saving, showing or closing.
  B_Grava->OnClick = [this](ui::TObject* s) { B_GravaClick(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::CriaCampos() {
  db::TDataSource* ds = &lista_.DS_MainTable;
  // The 3 added to the top lowers the caption to the level of the text in the taller field beside
  // it.
  auto rotulo = [this](const char* nome, const char* titulo, int topo) {
    auto* l = ui::Ctl<ui::TLabel>(this, nome, this, titulo);
    l->SetBounds(kRotulo, topo + 3, kCampo - kRotulo - 4, 17);
    return l;
  };
  auto campo = [this, ds](const char* nome, const char* nomeCampo, int topo, int largura) {
    auto* e = ui::Bound<ui::TDBEdit>(this, nome, this, ds, nomeCampo);
    e->SetBounds(kCampo, topo, largura, kAltura);
    return e;
  };
  lblCodigo = rotulo("lblCodigo", "Cliente", 40);
  DBE_Codigo = campo("DBE_Codigo", "CODIGO_CLIENTE", 40, 80);
  // Leaving the code loads the client's registry data. Code that sets the client without the user
  // leaving this field has to call the same handler.
  DBE_Codigo->OnExit = [this](ui::TObject* s) { DBE_CodigoExit(s); };
  B_ProcuraCliente = ui::Ctl<ui::TSpeedButton>(this, "B_ProcuraCliente", this);
  B_ProcuraCliente->SetBounds(kCampo + 82, 40, 23, kAltura);
  B_ProcuraCliente->OnClick = [this](ui::TObject* s) { B_ProcuraClienteClick(s); };
  lblCGC = rotulo("lblCGC", "CNPJ ", 66);
  DBE_CGC = campo("DBE_CGC", "CGC", 66, 160);
  lblRazaoSocial = rotulo("lblRazaoSocial", "Razão Social ", 92);
  DBE_RazaoSocial = campo("DBE_RazaoSocial", "RAZAO_SOCIAL", 92, 500);
  lblNomeFantasia = rotulo("lblNomeFantasia", "Nome Fantasia", 118);
  DBE_NomeFantasia = campo("DBE_NomeFantasia", "NOME_FANTAZIA", 118, 500);
  // DBE_CodigoExit fills these from the client's registry, so they are shown but not typed in, and
  // the Tab key passes them by.
  for (ui::TDBEdit* e : {DBE_CGC, DBE_RazaoSocial, DBE_NomeFantasia}) {
    e->SetReadOnly(true);
    e->SetTabStop(false);
  }
  lblLimiteSolicitado = rotulo("lblLimiteSolicitado", "Limite Solicitado", 144);
  DBE_LimiteSolicitado = campo("DBE_LimiteSolicitado", "VALOR_SOLICITADO", 144, 120);
  DBE_LimiteSolicitado->OnExit = [this](ui::TObject*) { ConfiguraMascaraValorSolicitado(); };
  lblMotivo = rotulo("lblMotivo", "Motivo", 170);
  DBM_Motivo = ui::Bound<ui::TDBMemo>(this, "DBM_Motivo", this, ds, "MOTIVO");
  DBM_Motivo->SetBounds(kCampo, 170, 500, 50);
  // Stops typing at 128 characters; text put into the field by code does not pass through this
  // limit.
  DBM_Motivo->SetMaxLength(128);

  gbEstaSolicitacao = ui::Ctl<ui::TGroupBox>(this, "gbEstaSolicitacao", this, "Esta Solicitação");
  gbEstaSolicitacao->SetBounds(kRotulo, 228, 616, 74);
  // Makes a caption and, 92 to its right, the bound text: x = 8 puts the text at 100. The caption
  // is named after the text with "lbl" in front and is not kept in a member.
  auto texto = [this, ds](const char* nome, const char* titulo, const char* nomeCampo, int x, int y, int largura) {
    ui::Ctl<ui::TLabel>(this, (std::string("lbl") + nome).c_str(), gbEstaSolicitacao, titulo)->SetBounds(x, y, 90, 17);
    auto* t = ui::Bound<ui::TDBText>(this, nome, gbEstaSolicitacao, ds, nomeCampo);
    t->SetBounds(x + 92, y, largura, 17);
    return t;
  };
  DBT_Situacao = texto("DBT_Situacao", "Situação", "INFO_SITUACAO", 8, 20, 110);
  DBT_Origem = texto("DBT_Origem", "Origem", "ORIGEM_SOLICITACAO", 310, 20, 200);
  DBT_Usuario = texto("DBT_Usuario", "Solicitado Por", "USUARIO", 8, 44, 110);
  // Has no caption of its own: it follows the user's name, which runs from 100 to 210, and ends at
  // 302, just before the second column at 310.
  DBT_DataSituacao = ui::Bound<ui::TDBText>(this, "DBT_DataSituacao", gbEstaSolicitacao, ds, "DATA_SITUACAO");
  DBT_DataSituacao->SetBounds(212, 44, 90, 17);
  DBT_UsuarioAprovacao = texto("DBT_UsuarioAprovacao", "Aprovado Por", "USUARIO_APROVACAO", 310, 44, 200);
  DBT_Situacao->Font()->SetStyle(ui::fsBold);
}

// Builds the figures as a table of two columns, client and network, from the list of rows below.
// FormShow hides the network column when the client has no head office registered.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::CriaSituacaoCliente() {
  gbSituacaoCliente = ui::Ctl<ui::TGroupBox>(this, "gbSituacaoCliente", this, "Situação do Cliente");
  gbSituacaoCliente->SetBounds(kRotulo, 308, 616, 150);
  lblCliente = ui::Ctl<ui::TLabel>(this, "lblCliente", gbSituacaoCliente, "Cliente");
  lblCliente->SetBounds(140, 16, 110, 17);
  lblRede = ui::Ctl<ui::TLabel>(this, "lblRede", gbSituacaoCliente, "Rede");
  lblRede->SetBounds(260, 16, 110, 17);
  // The last two members are addresses of the form's pointers, through which the loop stores the
  // controls it creates. A row added here therefore needs its two pointers declared in the class.
  struct Linha {
    const char* titulo;
    const char* cliente;
    const char* rede;
    const char* campoCliente;
    const char* campoRede;
    ui::TDBText** c;
    ui::TDBText** r;
  };
  // The order limit is the one row whose two columns read different fields; the other rows bind
  // both columns to the same one.
  const Linha linhas[] = {
      {"Limite Crédito", "dbLimiteCreditoC", "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL", &dbLimiteCreditoC, &dbLimiteCreditoR},
      {"Débito", "dbDebitoC", "dbDebitoR", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO", &dbDebitoC, &dbDebitoR},
      {"Saldo", "dbSaldoC", "dbSaldoR", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO", &dbSaldoC, &dbSaldoR},
      {"Limite p/ Pedido", "dbLimitePedidoC", "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE", &dbLimitePedidoC, &dbLimitePedidoR},
      {"Pedidos Pendentes", "dbPedPendenteC", "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO", &dbPedPendenteC, &dbPedPendenteR},
      {"Tolerância Categ.", "dbTolCategC", "dbTolCategR", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG", &dbTolCategC, &dbTolCategR}};
  int y = 34;
  // Rows are 18 apart from 34 on, so the sixth starts at 124 and ends at 141, inside the box's
  // height of 150. A further row needs a taller box.
  for (const Linha& l : linhas) {
    ui::Ctl<ui::TLabel>(this, (std::string("lbl") + l.cliente).c_str(), gbSituacaoCliente, l.titulo)->SetBounds(8, y, 125, 17);
    *l.c = ui::Bound<ui::TDBText>(this, l.cliente, gbSituacaoCliente, &DS_Situacao_Cliente, l.campoCliente);
    (*l.c)->SetBounds(140, y, 110, 17);
    *l.r = ui::Bound<ui::TDBText>(this, l.rede, gbSituacaoCliente, &DS_Situacao_Cliente, l.campoRede);
    (*l.r)->SetBounds(260, y, 110, 17);
    for (ui::TDBText* t : {*l.c, *l.r}) t->SetAlignment(ui::TAlignment::taRightJustify);
    y += 18;
  }
  dbDescricaoSituacao = ui::Bound<ui::TDBText>(this, "dbDescricaoSituacao", gbSituacaoCliente, &DS_Situacao_Cliente, "DESCRICAO_SITUACAO");
  dbDescricaoSituacao->SetBounds(390, 34, 210, 17);
  dbDescricaoSituacao->Font()->SetStyle(ui::fsBold);
}

// Sets the captions and the tax number's mask for a person (F) or a company (J). Any other value,
// the empty one included, leaves the former captions and mask in place. The 0 in the mask's second
// part keeps the punctuation out of the stored value: 12345678901 is shown as 123.456.789-01.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::MascarasPorTipoPessoa(const std::string& tipo) {
  db::TField* cgc = MainTable ? MainTable->FindField("CGC") : nullptr;
  if (tipo == "F") {
    lblCGC->SetCaption("CPF ");
    lblRazaoSocial->SetCaption("Nome ");
    if (cgc) cgc->SetEditMask("999.999.999-99;0;_");
  } else if (tipo == "J") {
    lblCGC->SetCaption("CNPJ ");
    lblRazaoSocial->SetCaption("Razão Social ");
    if (cgc) cgc->SetEditMask("99.999.999/9999-99;0;_");
  }
}

// Switches all the ways to change the client or start another request together: the code, the
// search button, and the New button with its menu item.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::HabilitaEdicaoCliente(bool habilita) {
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBE_Codigo), static_cast<ui::TControl*>(B_ProcuraCliente),
                          static_cast<ui::TControl*>(B_Novo)})
    c->SetEnabled(habilita);
  Novo1->SetEnabled(habilita);
}

// Sets MainTable first, because the exit handler and FormShow work through it. The call returns
// after the form is closed, and by then the request has either been saved or is dropped below.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(const std::string& AOrigem, double ACodigoCliente) {
  MainTable = &lista_.MainTable;
  MainTable->Close();
  MainTable->Open();
  MainTable->Insert();
  MainTable->FieldByName("CODIGO_CLIENTE").SetValue(core::Variant(static_cast<int64_t>(ACodigoCliente)));
  MainTable->FieldByName("ORIGEM").SetValue(AOrigem);
  MainTable->FieldByName("ORIGEM_SOLICITACAO").SetValue(TextoOrigem(AOrigem));
  // Setting the field by code does not fire the control's exit, so the handler is called here to
  // bring the client's name, tax number and masks into the new row.
  DBE_CodigoExit(DBE_Codigo);
  // The order has fixed the client. FormShow's own lock covers rows in edit state, and this one is
  // in insert state, so it is locked here.
  HabilitaEdicaoCliente(false);
  ShowModal();
  // Left without saving: the new row goes, nothing of it stays in the list's cache.
  if (MainTable->State() == db::dsInsert || MainTable->State() == db::dsEdit) MainTable->Cancel();
  MainTable->CancelUpdates();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(ui::TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // What the limit's own form ("###,###,##0.00") shows, nine digits before the comma and two
  // after, is what may be asked for: a larger value is refused where it is typed.
  db::LimitToColumn(MainTable->FieldByName("VALOR_SOLICITADO"), "Limite Solicitado", 11, 2);
  // Taken from the row itself, since an existing request may be shown without its client code
  // having been left.
  MascarasPorTipoPessoa(MainTable->FieldByName("TIPO_PESSOA").AsString());
  // An existing request keeps its client, and once approved its value and reason as well. A new
  // row, being in insert state, skips this block.
  if (MainTable->State() == db::dsEdit) {
    if (gbEstaSolicitacao->CanFocus()) SetActiveControl(gbEstaSolicitacao);
    HabilitaEdicaoCliente(false);
    // The credit department has decided: what was asked stays as it was.
    const bool aprovada = MainTable->FieldByName("SITUACAO").AsString() == "A";
    for (ui::TControl* c : {static_cast<ui::TControl*>(DBE_LimiteSolicitado), static_cast<ui::TControl*>(DBM_Motivo),
                            static_cast<ui::TControl*>(B_Grava)})
      c->SetEnabled(!aprovada);
    Grava1->SetEnabled(!aprovada);
  }
  Q_Situacao_Cliente.Close();
  Q_Situacao_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  // With a null category the tolerance factor is 0. A credit of 10,000 with a debit of 3,000 and
  // 2,000 in pending orders then shows a tolerance of 0 and a balance of 5,000.
  Q_Situacao_Cliente.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(core::Variant());
  Q_Situacao_Cliente.Open();
  // Red marks a pending request; every other text, the empty one included, is navy.
  DBT_Situacao->Font()->SetColor(MainTable->FieldByName("INFO_SITUACAO").AsString() == "Pendente" ? ui::clRed
                                                                                                   : ui::clNavy);
  // The network column needs a client that was found and has a head office. The empty result is
  // tested first, so no field is read from a missing row.
  const bool rede = !Q_Situacao_Cliente.IsEmpty() && !Q_Situacao_Cliente.FieldByName("CGC_MATRIZ").IsNull();
  for (ui::TControl* c : {static_cast<ui::TControl*>(lblRede), static_cast<ui::TControl*>(dbLimiteCreditoR),
                          static_cast<ui::TControl*>(dbDebitoR), static_cast<ui::TControl*>(dbSaldoR),
                          static_cast<ui::TControl*>(dbLimitePedidoR), static_cast<ui::TControl*>(dbPedPendenteR),
                          static_cast<ui::TControl*>(dbTolCategR)})
    c->SetVisible(rede);
  // Starts at the client code, or at the requested value when the client is locked. For an
  // approved request both are disabled and the focus stays where it was put above.
  if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus()) SetActiveControl(DBE_Codigo);
  else if (DBE_LimiteSolicitado->Enabled() && DBE_LimiteSolicitado->CanFocus()) SetActiveControl(DBE_LimiteSolicitado);
  // A row still in browse state gets its registry data read afresh, and the handler leaves it in
  // edit state.
  if (MainTable->State() == db::dsBrowse) DBE_CodigoExit(DBE_Codigo);
  ConfiguraMascaraValorSolicitado();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(ui::TObject* Sender, ui::TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  // The base class may refuse the close. The form then stays open on the same request, so its
  // locks must stay too.
  if (Action == ui::TCloseAction::caNone) return;
  // The form is not rebuilt between requests, so the locks of this one would otherwise carry over
  // to the next.
  HabilitaEdicaoCliente(true);
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBE_LimiteSolicitado), static_cast<ui::TControl*>(DBM_Motivo),
                          static_cast<ui::TControl*>(B_Grava)})
    c->SetEnabled(true);
  Grava1->SetEnabled(true);
  B_ProcuraCliente->SetVisible(true);
}

// Refuses a missing value, a negative value or a missing client, in that order, and returns
// normally if none applies. Zero is accepted: 0.00 passes, -0.01 does not.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ValidaSolicitacao() {
  const db::TField& valor = MainTable->FieldByName("VALOR_SOLICITADO");
  // Called before Recusa, which does not return, so that the user is back in the field at fault.
  auto volta = [this] {
    if (DBE_LimiteSolicitado->CanFocus()) SetActiveControl(DBE_LimiteSolicitado);
  };
  // Tested before the sign, because a null value reads as 0 and would pass that test.
  if (valor.IsNull()) {
    volta();
    Recusa("Informe o Limite Solicitado!");
  }
  if (valor.AsFloat() < 0) {
    volta();
    Recusa("O Limite Solicitado não pode ser negativo!");
  }
  if (MainTable->FieldByName("CODIGO_CLIENTE").IsNull()) Recusa("Informe o Cliente da Solicitação!");
}

// A refusal in ValidaSolicitacao leaves by exception, so the base class's save is not reached.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_GravaClick(ui::TObject* Sender) {
  ExecutaOnExit();
  ValidaSolicitacao();
  TF_DetailGrid5::B_GravaClick(Sender);
  // Acts when the base class has left a new row in insert state: Post puts it in the dataset's
  // cache and ApplyUpdates sends it to the database.
  if (MainTable->State() == db::dsInsert) {
    MainTable->Post();
    MainTable->ApplyUpdates();
  }
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(ui::TObject*) {
  if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus()) SetActiveControl(DBE_Codigo);
  const core::Variant escolhido = PesquisaClienteSolicitacao();
  // Null means nothing was chosen, and the row stays as it was.
  if (escolhido.IsNull()) return;
  // A field can be set only in edit or insert state; a new row is already in insert state and must
  // not be switched.
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
  MainTable->FieldByName("CODIGO_CLIENTE").SetValue(escolhido);
  DBE_CodigoExit(DBE_Codigo);
}

// Copies the client's registry data into the request row. For an unknown code the four fields
// become null, so no former client's name stays beside the new code, while the code itself is
// kept.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(ui::TObject*) {
  if (!MainTable) return;
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Cliente.Open();
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
  for (const char* campo : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA", "TIPO_PESSOA"})
    MainTable->FieldByName(campo).SetValue(Q_Cliente.IsEmpty() ? core::Variant() : Q_Cliente.FieldByName(campo).Value());
  MascarasPorTipoPessoa(Q_Cliente.IsEmpty() ? std::string() : Q_Cliente.FieldByName("TIPO_PESSOA").AsString());
}

// Sets the format by column name, so each name listed must stay a column of the figures' query. A
// zero is shown as 0.00.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen(db::TDataSet& DataSet) {
  for (const char* campo : {"VALOR_CREDITO_TOTAL", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_PED_EXIBICAO",
                            "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE", "VALOR_TOLERANCIA_CTG",
                            "VALOR_DISPONIVEL_EXIBICAO"})
    DataSet.FieldByName(campo).SetDisplayFormat("#,###,###,##0.00");
}

// Affects the display alone; the number of digits accepted is set in FormShow.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado() {
  if (MainTable) MainTable->FieldByName("VALOR_SOLICITADO").SetDisplayFormat("###,###,##0.00");
}

}  // namespace order_editor
