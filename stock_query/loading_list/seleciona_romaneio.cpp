/*
 * Lets the user type or look up the number of an open loading list and passes it to the form in
 * Destino. The lookup and the final check build their SQL in the same method, so a typed number
 * must meet the same conditions as one that was offered. The caller sets vFiltroDigitacaoPedido
 * and Destino before showing the form, then reads cancela or the modal result. On success the
 * number and the flag existe_romaneio are written into Destino before the form closes.
 */
#include "stock_query/loading_list/seleciona_romaneio.h"

#include "framework/lookups.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/ui/menus.h"
#include "platform/ui/services.h"
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"
#include "stock_query/loading_list/romaneio_comum.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace stock_query {

TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio = nullptr;

namespace {

// A list is offered while it has no seal, is at most 90 days old, is still open and belongs to
// the company of the form that asks: a dispatched list or another company's takes no more orders.
const char* const kCondicoes = R"SQL(
   AND R.NUMERO_LACRE IS NULL
   AND TRUNC(R.DATA) >= TRUNC(SYSDATE) - 90
   AND NVL(R.EXPEDIDO, 0) = 0
   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL";

// Must end inside its WHERE clause, as kCondicoes continues it with AND; the same holds for
// kEquipe.
const char* const kRegiao = R"SQL(SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO "Romaneio", R.DATA "Data", RV.NOME "Região de Venda"
  FROM VELKA_VEN.ROMANEIO R, VELKA_FIN.REGIAO_VENDA RV, VELKA_FIN.REGIAO_USUARIO RU
 WHERE RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA
   AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA
   AND RU.USUARIO = R.USUARIO_VISTO)SQL";

// The team is found through the orders on the list, so a list still without orders does not appear
// in this mode. DISTINCT reduces the orders of one team to one row, but a list with orders of two
// teams can show up twice.
const char* const kEquipe = R"SQL(SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO "Romaneio", R.DATA "Data", E.DESCRICAO "Equipe de Venda"
  FROM VELKA_VEN.ROMANEIO R, VELKA_VEN.PEDIDO P, VELKA_VEN.EQUIPE_VENDA_USUARIO EU, VELKA_VEN.EQUIPE_VENDA E
 WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO
   AND EU.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA
   AND E.ID_EQUIPE_VENDA = EU.ID_EQUIPE_VENDA
   AND EU.USERNAME = R.USUARIO_VISTO)SQL";

}  // namespace

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(ui::TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoSelecionaRomaneio");
  SetCaption("Selecione o Romaneio");
  SetBounds(0, 0, 300, 130);
  SetPosition(ui::TPosition::poScreenCenter);
  B_Sair->SetCaption("&Ok");
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  SpeedButton3 = AddToolButton("SpeedButton3", "&Cancel", "Cancelar");
  SpeedButton3->OnClick = [this](ui::TObject* s) { SpeedButton3Click(s); };
  // Enter confirms here, where the base form's item closes with Esc.
  Sair1->SetCaption("C&onfirma");
  Sair1->SetShortCut(ui::TextToShortCut("Enter"));
  Label1 = ui::Make<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("Romaneio");
  Label1->SetBounds(12, 60, 60, 14);
  NumEdit1 = ui::Make<framework::TNumEdit>(this, "NumEdit1", this);
  NumEdit1->SetBounds(76, 56, 150, 21);
  Label1->SetFocusControl(NumEdit1);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->SetAlignment(ui::TAlignment::taRightJustify);
  SpeedButton1 = ui::Make<ui::TSpeedButton>(this, "SpeedButton1", this);
  SpeedButton1->SetBounds(230, 55, 23, 23);
  SpeedButton1->Glyph = "pesquisa";
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  SetActiveControl(NumEdit1);
}

TF_DigitacaoPedidoSelecionaRomaneio::~TF_DigitacaoPedidoSelecionaRomaneio() {
  // Clears the global only if it points to this instance, so destroying one form does not lose the
  // pointer to another.
  if (F_DigitacaoPedidoSelecionaRomaneio == this) F_DigitacaoPedidoSelecionaRomaneio = nullptr;
}

std::string TF_DigitacaoPedidoSelecionaRomaneio::Romaneios(bool comNumero) const {
  // Any mode other than "R" selects by sales team.
  std::string sql = std::string(vFiltroDigitacaoPedido == "R" ? kRegiao : kEquipe) + kCondicoes;
  if (comNumero) sql += "\n   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";
  return sql + "\n/* Clausula WHERE */";
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(ui::TObject*) {
  NumEdit1->SetFocus();
  // Without a Destino the company is Null, and the comparison with CODIGO_EMPRESA then matches no
  // list.
  const core::Variant empresa = Destino ? Destino->Lista().EmpresaEscolhida() : core::Variant();
  const core::Variant escolhido =
      framework::F_PesquisaGlobal5->Open(Romaneios(false), {{"CODIGO_EMPRESA", empresa}}, 1, 2, 3, framework::pgWordSearch);
  // A Null result leaves the number already typed in place.
  if (!escolhido.IsNull()) NumEdit1->SetValue(escolhido.AsFloat());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(ui::TObject*) {
  const double numero = NumEdit1->Value();
  const core::Variant empresa = Destino ? Destino->Lista().EmpresaEscolhida() : core::Variant();
  // The first column is the list's own number, so Null means that no list qualified. Returning
  // without a modal result keeps the form open for another try.
  if (romaneio::Valor(Romaneios(true), {{"CODIGO_EMPRESA", empresa}, {"SEQUENCIAL_ROMANEIO", numero}}).IsNull()) {
    ui::MessageDlg("Atenção! Romaneio não encontrado.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (Destino) {
    // The form takes the number as text, so 1234 arrives as "1234".
    Destino->sequencial_romaneio = core::FloatToStr(numero);
    Destino->existe_romaneio = 1;
  }
  cancela = 0;
  SetModalResult(ui::mrOk);
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(ui::TObject*) {
  cancela = 1;
  SetModalResult(ui::mrCancel);
}

}  // namespace stock_query
