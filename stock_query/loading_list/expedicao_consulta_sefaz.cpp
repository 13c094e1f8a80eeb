/*
 * Decides whether a loading list needs a registry check, runs it order by order in a modal dialog,
 * and offers a login for releasing a list by hand. gerenciaConsultaClienteSefaz stores the list
 * number and opens the dialog; showing it clears the last result, and its first activation starts
 * the run. For an order, a standing block or the person type may settle the outcome; otherwise the
 * registry's answer goes through RegistraResultado, which writes to the database and picks the
 * table row's ending. The outcome stays in bloqueado, sMsg and qtdeNaoConsultado, to be read after
 * the dialog closes.
 */
#include "stock_query/loading_list/expedicao_consulta_sefaz.h"

#include <cstdio>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/application.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/registry/consulta_cadastro.h"

namespace stock_query {

TF_ExpedicaoNovoConsultaClienteSefaz* F_ExpedicaoNovoConsultaClienteSefaz = nullptr;
TF_ExpedicaoLogin* F_ExpedicaoLogin = nullptr;

namespace {

// The inner NVL makes a category with no flag count as requiring the check, and the outer one
// turns a list without orders into 0. Flags of 0, null and 1 give 0 + 1 + 1 = 2, so the list is
// checked.
const char* const kExigeConsulta = R"SQL(SELECT /*PRG #9001*/ NVL(SUM(NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1)), 0) CONSULTA
  FROM VELKA_VEN.PEDIDO P, VELKA_VEN.CATEGORIA_PEDIDO C
 WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO)SQL";

// COUNT(*) OVER () repeats the row total on each row, so the progress bar gets its maximum without
// a second query. For a list with LOCAL_EXPEDICAO 'M' only orders marked 'L' are taken.
// kExigeConsulta has no such filter, so the dialog can open and still find no orders.
const char* const kPedidosConsulta = R"SQL(SELECT /*PRG #9001*/ P.SEQUENCIAL_PEDIDO,
       P.CODIGO_EMPRESA,
       CL.CODIGO_CLIENTE,
       CL.CGC,
       CL.UF,
       CL.TIPO_PESSOA,
       SUBSTR(RPAD(NVL(CL.NOME_FANTAZIA, ' '), 22, ' '), 1, 22) NOME_FANTASIA,
       COUNT(*) OVER () TOTAL
  FROM VELKA_VEN.PEDIDO P, VELKA_VEN.CATEGORIA_PEDIDO C, VELKA_FIN.CLIENTE CL, VELKA_VEN.ROMANEIO R
 WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
   AND C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
   AND NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1
   AND CL.CODIGO_CLIENTE = P.CODIGO_CLIENTE
   AND (NVL(R.LOCAL_EXPEDICAO, ' ') <> 'M' OR P.LOCAL_EXPEDICAO = 'L')
 ORDER BY P.SEQUENCIAL_PEDIDO)SQL";

const char* const kOcorrencia = R"SQL(INSERT /*PRG #9001*/ INTO VELKA_FIN.OCORRENCIA_CLIENTE
  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO,
   USUARIO, ARQUIVO, NOME_ARQUIVO)
VALUES (VELKA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, SYSDATE, 'Z', 0, :HISTORICO, USER,
        :ARQUIVO, :NOME_ARQUIVO))SQL";

// The type 'B' is the value UltimoBloqueioCliente looks for. Once this row is the client's newest,
// later orders of that client take the already-blocked branch and the registry is not asked again.
const char* const kBloqueio = R"SQL(INSERT /*PRG #9001*/ INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE
  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)
VALUES (VELKA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B',
        :CODIGO_CLIENTE, USER, 7))SQL";

// SITUACAO receives 'H' for enabled, 'B' for blocked or 'N' for not checked.
const char* const kSituacaoPedido =
    "UPDATE /*PRG #9001*/ VELKA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = :SITUACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// Oracle sorts nulls first in descending order, so without NULLS LAST an undated row would pass
// for the newest. The id breaks ties between rows of the same second. ROWNUM has to stay outside
// the subquery because it is assigned before ORDER BY takes effect.
const char* const kUltimoBloqueio = R"SQL(SELECT /*PRG# 9001*/ TIPO
  FROM (SELECT TIPO FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE
         WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE
         ORDER BY DATA DESC NULLS LAST, ID_HISTORICO_BLOQUEIO DESC)
 WHERE ROWNUM = 1)SQL";

const char* const kSemConexao =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na Internet.";

// The row endings, 17 and 12 columns wide as the head.
const char* const kHabilitado = " HABILITADO      |     NÃO    |";
const char* const kBloqueado = " BLOQUEADO       |     SIM    |";
// For a client already blocked before this order was reached; kNaoConsultado below is for one the
// registry gave no usable answer about, which blocks nobody.
const char* const kNaoConsultadoBloqueado = " NAO CONSULTADO  |     SIM    |";
const char* const kNaoConsultado = " NAO CONSULTADO  |     NÃO    |";
// The text fills its 17 columns exactly, hence no leading blank.
const char* const kSemWebservice = "UF sem Webservice|     NÃO    |";

// Pads on the left: "1234" at width 8 gets four blanks. Longer text comes back whole, pushing the
// row's later columns right rather than losing digits; the size test also keeps the unsigned
// subtraction from wrapping.
std::string Direita(const std::string& s, size_t largura) {
  return s.size() >= largura ? s : std::string(largura - s.size(), ' ') + s;
}

// Parameters are bound by name, so each name must match a placeholder in the SQL, while their
// order in the list is free.
void Executa(const char* sql, const std::vector<std::pair<const char*, core::Variant>>& params) {
  spine::SharedQuery q(sql);
  for (const auto& [nome, valor] : params) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

}  // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(ui::TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ExpedicaoNovoConsultaClienteSefaz");
  SetCaption("Consulta Cliente Sefaz");
  SetBounds(0, 0, 640, 440);
  SetPosition(ui::TPosition::poScreenCenter);
  pnTopo = ui::Make<ui::TPanel>(this, "pnTopo", this);
  pnTopo->SetAlign(ui::TAlign::alTop);
  pnTopo->SetHeight(52);
  lblConsultandoRomaneio = ui::Make<ui::TLabel>(this, "lblConsultandoRomaneio", pnTopo);
  lblConsultandoRomaneio->SetCaption("Consultando Romaneio...");
  lblConsultandoRomaneio->SetBounds(8, 6, 600, 14);
  barraProgressoConsulta = ui::Make<ui::TProgressBar>(this, "barraProgressoConsulta", pnTopo);
  barraProgressoConsulta->SetBounds(8, 24, 616, 18);
  redtResultado = ui::Make<ui::TRichEdit>(this, "redtResultado", this);
  redtResultado->SetAlign(ui::TAlign::alClient);
  redtResultado->SetReadOnly(true);
  redtResultado->SetScrollBars(ui::TScrollStyle::ssVertical);
  // Wrapping off and a fixed-width font keep the plain-text table's columns aligned.
  redtResultado->SetWordWrap(false);
  redtResultado->Font()->SetName("Courier New");
  F_SEFAZ = ui::CreateForm<TF_SEFAZ>(this);
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnActivate = [this](ui::TObject* s) { FormActivate(s); };
}

TF_ExpedicaoNovoConsultaClienteSefaz::~TF_ExpedicaoNovoConsultaClienteSefaz() {
  // The global is cleared only if it points to this instance, so destroying another one leaves it
  // intact.
  if (F_ExpedicaoNovoConsultaClienteSefaz == this) F_ExpedicaoNovoConsultaClienteSefaz = nullptr;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // Resetting the flag at each showing lets a reused dialog check again.
  consultou_ = false;
  LimpaResultado();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(ui::TObject*) {
  if (consultou_) return;
  // Activation can fire again whenever the window regains focus, and the run itself pumps
  // messages. The flag is therefore set before the run starts; set afterwards, a nested activation
  // could begin a second check inside the first.
  consultou_ = true;
  executaConsultaSefaz();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::LimpaResultado() {
  barraProgressoConsulta->SetPosition(0);
  lblConsultandoRomaneio->SetCaption("");
  redtResultado->SetText("");
}

void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio) {
  romaneioConsulta = romaneio;
  if (RomaneioExigeConsulta(romaneio)) {
    ShowModal();
    return;
  }
  // Without the dialog no run resets these results, so they are cleared here; otherwise the caller
  // would read those of the previous list. sMsg is meaningful only when bloqueado is true.
  bloqueado = false;
  qtdeNaoConsultado = 0;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz() { ConsultaClientesRomaneio(romaneioConsulta); }

bool TF_ExpedicaoNovoConsultaClienteSefaz::RomaneioExigeConsulta(double romaneio) {
  spine::SharedQuery q(kExigeConsulta);
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  q.Open();
  return q.FieldByName("CONSULTA").AsFloat() > 0;
}

std::string TF_ExpedicaoNovoConsultaClienteSefaz::UltimoBloqueioCliente(double cliente) {
  spine::SharedQuery q(kUltimoBloqueio);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
  q.Open();
  // A client with no history yields "N". The caller tests only for "B", so any other type counts
  // as not blocked.
  return q.IsEmpty() ? "N" : q.FieldByName("TIPO").AsString();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::Linha(const std::string& texto, ui::TColor cor) {
  redtResultado->AddColoredLine(texto, cor);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::ConsultaClientesRomaneio(double romaneio) {
  // Reset ahead of the empty-list return, so a list without orders ends as neither blocked nor
  // unchecked.
  bloqueado = false;
  qtdeNaoConsultado = 0;
  sMsg.clear();
  spine::SharedQuery q(kPedidosConsulta);
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  q.Open();
  if (q.IsEmpty()) {
    redtResultado->SetText("NÃO EXISTEM PEDIDOS PARA CONSULTAR");
    return;
  }
  barraProgressoConsulta->SetMin(0);
  barraProgressoConsulta->SetMax(static_cast<int>(q.FieldByName("TOTAL").AsInteger()));
  barraProgressoConsulta->SetPosition(0);
  lblConsultandoRomaneio->SetCaption("Consultando o Romaneio... " + core::FloatToStr(romaneio));
  Linha(kBordaSefaz, ui::clBlack);
  Linha(kTituloSefaz, ui::clBlack);
  Linha(kBordaSefaz, ui::clBlack);
  // Joins client codes with a carriage return, so 15 and 27 become "15\r27". A client with two
  // orders in the list is added once for each.
  auto acrescentaBloqueado = [this](const std::string& cliente) {
    bloqueado = true;
    sMsg += (sMsg.empty() ? "" : "\r") + cliente;
  };
  for (; !q.Eof(); q.Next()) {
    barraProgressoConsulta->StepIt();
    // Lets the dialog repaint between queries, which otherwise hold the interface thread.
    ui::Application().ProcessMessages();
    const double pedido = q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    const double cliente = q.FieldByName("CODIGO_CLIENTE").AsFloat();
    const std::string codigoCliente = q.FieldByName("CODIGO_CLIENTE").AsString();
    const std::string inicio = "|" + Direita(q.FieldByName("SEQUENCIAL_PEDIDO").AsString(), 8) + "|" +
                               Direita(codigoCliente, 8) + "-" + q.FieldByName("NOME_FANTASIA").AsString() + "|";
    // Tested before the person type, so a blocked individual is reported as blocked too. This
    // branch asks nothing and writes nothing to the database.
    if (UltimoBloqueioCliente(cliente) == "B") {
      Linha(inicio + kNaoConsultadoBloqueado, ui::clRed);
      acrescentaBloqueado(codigoCliente);
      continue;
    }
    // Anyone who is not a company counts as enabled without a registry call, and no occurrence is
    // recorded.
    if (q.FieldByName("TIPO_PESSOA").AsString() != "J") {
      AtualizaSituacaoSefazPedido(pedido, "H");
      Linha(inicio + kHabilitado, ui::clGreen);
      continue;
    }
    // The try covers a single order, so a failed query or write costs that row only and the loop
    // goes on.
    try {
      const std::string cnpj = q.FieldByName("CGC").AsString();
      const std::string uf = q.FieldByName("UF").AsString();
      const double empresa = q.FieldByName("CODIGO_EMPRESA").AsFloat();
      const int resultado = ConsultaRegistro ? ConsultaRegistro(cnpj, uf, empresa) : F_SEFAZ->ConsultaCNPJ(cnpj, uf, empresa);
      std::string fim;
      ui::TColor cor = ui::clBlack;
      // Recording comes before the row is shown, so a failed write produces the error line instead
      // of a result that was not stored.
      RegistraResultado(resultado, pedido, cliente, cnpj, fim, cor);
      Linha(inicio + fim, cor);
      if (resultado == TF_SEFAZ::kNaoHabilitado) acrescentaBloqueado(codigoCliente);
    } catch (const core::EAbort&) {
      // Rethrown ahead of the general handler, so an abort ends the whole run instead of counting
      // as one failed check.
      throw;
    } catch (const std::exception&) {
      Linha("***ERRO NA CONSULTA A SEFAZ***", ui::clRed);
      // A client whose check broke off was not checked: it needs the supervisor's release.
      qtdeNaoConsultado += 1;
    }
  }
  Linha(kBordaSefaz, ui::clBlack);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::RegistraResultado(int resultado, double pedido, double cliente,
                                                             const std::string& cnpj, std::string& fim, ui::TColor& cor) {
  switch (resultado) {
    case TF_SEFAZ::kHabilitado:
    // A state without a web service cannot be asked, so its client passes as enabled: the order
    // gets 'H' and qtdeNaoConsultado does not grow. Only the row's text tells the two cases apart.
    case TF_SEFAZ::kUFSemWebservice:
      RegistraOcorrenciaExpedicao(cliente, cnpj, "Consulta Automática Sefaz");
      AtualizaSituacaoSefazPedido(pedido, "H");
      fim = resultado == TF_SEFAZ::kHabilitado ? kHabilitado : kSemWebservice;
      cor = ui::clGreen;
      return;
    case TF_SEFAZ::kNaoHabilitado:
      RegistraOcorrenciaExpedicao(cliente, cnpj, "Consulta Automática Sefaz");
      RegistraBloqueioExpedicao(cliente);
      AtualizaSituacaoSefazPedido(pedido, "B");
      fim = kBloqueado;
      cor = ui::clRed;
      return;
    default:
      // No usable answer (the registry unreachable, unset or answering nonsense) is no proof that
      // the client is enabled: the client counts as not checked, as at the order's save.
      RegistraOcorrenciaExpedicao(cliente, cnpj, kSemConexao);
      AtualizaSituacaoSefazPedido(pedido, "N");
      fim = kNaoConsultado;
      cor = ui::clBlack;
      // Counts orders, not clients: one client with two unanswered orders adds 2.
      qtdeNaoConsultado += 1;
      return;
  }
}

// Takes the XML that F_SEFAZ holds at that moment, so it must run after this client's query and
// before the next one.
void TF_ExpedicaoNovoConsultaClienteSefaz::RegistraOcorrenciaExpedicao(double cliente, const std::string& cnpj,
                                                                      const std::string& historico) {
  const std::string& xml = F_SEFAZ->XMLCadastro.XML;
  core::Variant arquivo, nome;
  // File and name are set together or both left unset. The name is the CNPJ followed by the
  // server's day, month and year, so a client's files from the same day share one name.
  if (!xml.empty()) {
    arquivo = xml;
    nome = cnpj + core::FormatDateTime("ddmmyyyy", spine::DataHoraServidor()) + ".xml";
  }
  Executa(kOcorrencia, {{"CODIGO_CLIENTE", cliente}, {"HISTORICO", historico}, {"ARQUIVO", arquivo}, {"NOME_ARQUIVO", nome}});
}

void TF_ExpedicaoNovoConsultaClienteSefaz::RegistraBloqueioExpedicao(double cliente) {
  Executa(kBloqueio, {{"CODIGO_CLIENTE", cliente}});
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AtualizaSituacaoSefazPedido(double pedido, const std::string& situacao) {
  Executa(kSituacaoPedido, {{"SITUACAO", situacao}, {"SEQUENCIAL_PEDIDO", pedido}});
}

// The right is checked first and the login opens only if it is there. A user without it gets a
// warning and an EAbort, not a false return, so callers must let the abort through.
bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
  spine::SharedQuery q("SELECT /*PRG #9001*/ LIBERA_PEDIDO_SEM_SINTEGRA FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(core::Trim(spine::RetornaUsuario()));
  q.Open();
  // The empty test must come first, since there is no row to read a field from otherwise. A null
  // or anything but 1 is a refusal.
  if (q.IsEmpty() || q.Fields(0).IsNull() || q.Fields(0).AsInteger() != 1) {
    ui::MessageDlg("Usuário sem permissão para Liberar Romaneio", ui::TMsgDlgType::mtWarning, ui::mbOK);
    throw core::EAbort();
  }
  return framework::ConfirmaLogin(F_ExpedicaoLogin, this, [](TF_ExpedicaoLogin& f) { return f.Conectou(); });
}

// ---- TF_ExpedicaoLogin ------------------------------------------------------------------------
TF_ExpedicaoLogin::TF_ExpedicaoLogin(ui::TComponent* owner) : TF_Login_Confirmacao(owner) {
  SetName("F_ExpedicaoLogin");
  SetCaption("Login");
  Label2->SetCaption("&Usuário");
  Label3->SetCaption("&Senha");
  Database_Login.SetDatabaseName("Database_Login");
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  // The base's activation would put the session user back after a failed try.
  OnActivate = nullptr;
  Senha->OnExit = [this](ui::TObject* s) { SenhaExit(s); };
  // Enter moves on as in the base dialog; only Esc is the edits' own.
  Senha->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { UsuarioKeyDown(s, k, sh); };
}

void TF_ExpedicaoLogin::FormShow(ui::TObject* Sender) {
  TF_Login_Confirmacao::FormShow(Sender);
  Usuario->SetText(spine::RetornaUsuario());
  // Cleared at each showing, so an earlier successful login cannot count for a later release.
  conectou = false;
  SetActiveControl(Senha);
}

void TF_ExpedicaoLogin::SenhaExit(ui::TObject*) {
  // Leaving the password field with text in it submits the login. Once a modal result is set the
  // dialog is already closing, and the test keeps that loss of focus from clicking OK again.
  if (!Senha->Text().empty() && ModalResult() == ui::mrNone) B_OK->Click();
}

}  // namespace stock_query
