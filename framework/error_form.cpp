/*
 * Turns a caught exception into something the user can read, along one of two routes chosen by the
 * raw text. An ordinary message goes to the server for translation and is shown in a modal box,
 * with the raw text kept beside it for copying. A message carrying the accounting tag instead runs
 * a server block, opens a list of inconsistencies if the table holds rows, and clears that table
 * afterwards. TranslateException is the way in and relies on the global form pointer, doing
 * nothing while it is null.
 */
#include "framework/error_form.h"

#include "framework/report_hooks.h"
#include "platform/core/scope_exit.h"
#include "platform/core/textforms.h"
#include "platform/ui/extctrls.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace framework {

// Null until a form is assigned to it; TranslateException tests it on each call, so an exception
// raised before that is not shown here.
TF_Erro* F_Erro = nullptr;

namespace {
// Searched for anywhere in the raw message, not just at its start, because database errors usually
// put codes and prefixes before their text.
constexpr const char* kAccountingTag = "CTB_ONLINE";

// The raw text is bound as a parameter, so quotes inside an error message cannot break the select.
// A failure of the query itself, such as a lost connection, must not replace the error being
// reported, hence the fallback to the raw text.
std::string TranslatedMessage(const std::string& raw) {
  try {
    spine::SharedQuery q("select VELKA.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q.Params()[0].SetAsString(raw);
    q.Open();
    return q.FieldByName("mensagem").AsString();
  } catch (const std::exception&) {
    // Without the server's translation the user still has to see what went wrong.
    return raw;
  }
}

// Runs a server block that returns no rows. Unlike TranslatedMessage it lets a failure through to
// its caller.
void RunAccountingBlock(const std::string& block) {
  spine::SharedQuery q(block);
  q.ExecSQL();
}
}  // namespace

TF_Erro::TF_Erro(ui::TComponent* owner) : TF_Form5(owner) {
  SetName("F_Erro");
  SetCaption("Erro");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetPosition(ui::TPosition::poScreenCenter);
  // The controls are placed by hand within these 460 by 190 pixels: the memo ends at 56 + 390 =
  // 446 and the button at 366 + 80 = 446, so their right edges line up. A change of size means
  // moving them too.
  SetBounds(0, 0, 460, 190);
  auto* background = ui::Make<ui::TImage>(this, "Image1", this);
  background->SetAlign(ui::TAlign::alClient);
  background->SetStretch(true);
  // A borderless window has no title bar: its caption and icon are drawn on it.
  auto* icone = ui::Make<ui::TImage>(this, "Image2", this);
  icone->Glyph = "error";
  icone->SetBounds(14, 12, 32, 32);
  auto* titulo = ui::Make<ui::TLabel>(this, "lblTitulo", this);
  // Copied once from the window's caption, so SetCaption has to come before this line, and a later
  // change of caption would not reach the drawn title.
  titulo->SetCaption(Caption());
  titulo->Font()->SetStyle(ui::fsBold);
  titulo->SetBounds(56, 20, 380, 16);
  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  Copiarinformaestcnicas1 = PopupMenu1->AddItem(this, "Copiarinformaestcnicas1", "Copiar informações técnicas");
  Copiarinformaestcnicas1->OnClick = [this](ui::TObject* s) { Copiarinformaestcnicas1Click(s); };
  // A speed button does not take the keyboard focus, so Enter is bound to this menu item, which
  // runs the same handler as the button.
  Fechar1 = PopupMenu1->AddItem(this, "Fechar1", "Fechar", ui::TextToShortCut("Enter"));
  Fechar1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  Memo1 = ui::Make<ui::TMemo>(this, "Memo1", this);
  Memo1->SetReadOnly(true);
  Memo1->SetPopupMenu(PopupMenu1);
  Memo1->SetBounds(56, 44, 390, 106);
  SpeedButton1 = ui::Make<ui::TSpeedButton>(this, "SpeedButton1", this);
  SpeedButton1->SetBounds(366, 158, 80, 24);
  SpeedButton1->SetCaption("&OK");
  SpeedButton1->SetFlat(true);
  SpeedButton1->SetCursor(ui::crHandPoint);
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
}

// Setting a modal result is what ends the ShowModal call waiting in Translate.
void TF_Erro::SpeedButton1Click(ui::TObject*) { SetModalResult(ui::mrOk); }

// Puts the shown and the raw text together on the clipboard. Both parts are the same when the
// translation failed and the raw message was shown.
void TF_Erro::Copiarinformaestcnicas1Click(ui::TObject*) {
  std::string text = "****** Mensagem Exibida ******\r\n" + Memo1->Text() + "\r\n\r\n" +
                     "****** Mensagem Técnica ******\r\n" + sMensagemTecnica;
  ui::Clipboard().SetText(text);
}

void TranslateException(ui::TObject* sender, const std::exception& e) {
  if (F_Erro) F_Erro->Translate(sender, e);
}

// The tag decides the route. Without it the message box is shown and the method returns early;
// with it neither Memo1 nor sMensagemTecnica is touched.
void TF_Erro::Translate(ui::TObject*, const std::exception& E) {
  std::string raw = E.what();
  if (raw.find(kAccountingTag) == std::string::npos) {
    // Stored before ShowModal, because the copy command reads it while the box is still open.
    sMensagemTecnica = raw;
    Memo1->SetText(TranslatedMessage(raw));
    ShowModal();
    return;
  }

  // Has to run before the list's query is opened below, so that the query reads the table as this
  // block leaves it.
  RunAccountingBlock("BEGIN VELKA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
  // Holds an exception from the list until the cleanup has run; it is thrown again at the end, so
  // the caller still learns of it.
  std::exception_ptr failure;
  try {
    // Shown only when it holds rows, so made and freed here rather than by MostraUmaVez.
    auto* list = ui::CreateForm<TF_ProcessarContabilizacaoInconsistencia>(Owner());
    // Frees the form when the try block is left, normally or by an exception. The rows are
    // therefore deleted only after the user has closed the list and its query is gone.
    core::ScopeExit free([list] { ui::TComponent::Free(list); });
    // Open does nothing on a query that is already open, so it is closed first to force a fresh
    // read.
    list->Q_Inconsistencia.Close();
    list->Q_Inconsistencia.Open();
    if (!list->Q_Inconsistencia.IsEmpty()) list->ShowModal();
  } catch (...) {
    failure = std::current_exception();
  }
  // The next accounting error must start from an empty list, whatever happened above.
  RunAccountingBlock(
      "BEGIN VELKA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; "
      "DELETE FROM VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
  if (failure) std::rethrow_exception(failure);
}

// ---- TF_ProcessarContabilizacaoInconsistencia ----------------------------------------------------
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(ui::TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  SetCaption("Inconsistências Contábeis");
  Q_Inconsistencia.SetName("Q_Inconsistencia");
  Q_Inconsistencia.SetDatabaseName(spine::kDatabaseName);
  // DESCRICAO is the first 250 characters of DESCRICAO_ERRO, a short form for the grid; the full
  // text still comes with I.*.
  Q_Inconsistencia.SQL().SetText(
      "SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO\n"
      "FROM VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO I\n"
      "ORDER BY I.DATA, I.ESPECIE");
  DS_Inconsistencia.SetName("DS_Inconsistencia");
  DS_Inconsistencia.SetDataSet(&Q_Inconsistencia);
  B_Imprime = AddToolButton("B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Imprime->OnClick = [this](ui::TObject* s) { B_ImprimeClick(s); };
  cxGrid1 = ui::Make<ui::TcxGrid>(this, "cxGrid1", this);
  cxGrid1->SetAlign(ui::TAlign::alClient);
  cxGrid1DBTableView1 = ui::Make<ui::TcxGridDBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1->AddLevel("cxGrid1Level1")->SetGridView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->DataController().SetDataSource(&DS_Inconsistencia);
  cxGrid1DBTableView1->OptionsView.Footer = true;
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1DBTableView1->OptionsData.Editing = false;
  // Each field name must match a column of the select above. The order here is the order on
  // screen, and the first entry also carries the footer total.
  struct Coluna {
    const char *name, *caption, *field;
  } colunas[] = {{"colEmpresa", "Empresa", "CODIGO_EMPRESA"}, {"colData", "Data", "DATA"},
                 {"colChave", "Chave", "CHAVE"},              {"colEspecie", "Espécie", "ESPECIE"},
                 {"colDocumento", "Documento", "DOCUMENTO"},  {"colDescricao", "Descrição", "DESCRICAO"}};
  for (const Coluna& c : colunas) {
    auto* column = cxGrid1DBTableView1->CreateColumn(c.name);
    column->SetCaption(c.caption);
    column->SetFieldName(c.field);
  }
  // Columns(0) is colEmpresa, the first one created by the loop, so the row count appears under
  // the company column.
  cxGrid1DBTableView1->DataController().AddFooterSummary(ui::TcxSummaryKind::skCount, "CODIGO_EMPRESA", "Total:,0",
                                                         cxGrid1DBTableView1->Columns(0));
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(ui::TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  core::Variant empresa = spine::RetornaEmpresa();
  // A null company is looked up as 0, since a null Variant has no number to pass on.
  sEmpresaContabil = spine::RetornaNomeEmpresa(empresa.IsNull() ? 0 : empresa.AsFloat());
  std::string hoje = core::DateToStr(spine::DataHoraServidor());
  // Both ends of the period are the same day, taken from DataHoraServidor.
  sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(ui::TObject* Sender) { TF_Single_Form5::FormShow(Sender); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(ui::TObject*) {
  // The print hook is optional, and without one the click does nothing. It receives the whole form
  // and so can reach the query and the two heading texts.
  if (Reports().printInconsistencies) Reports().printInconsistencies(*this);
}

}  // namespace framework
