/*
 * Asks for the reason of a cancellation, undoes the order's card payment and then cancels the
 * order in the database. InstalaCancelamentoPedido puts the dialog in the table of dialogues, and
 * the order list's Cancela_Pedido opens it from there with the order's key. The payment comes
 * first on purpose: an error at the checkout raises before the database routine is called, so the
 * order stays uncancelled and the dialog is not closed by the handler.
 */
#include "stock_query/order_list/digitacao_pedido_cancelamento.h"

#include "checkout/corvanta_checkout.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/modal_form.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"

namespace stock_query {

TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento = nullptr;

namespace {

// Reason 1 is not offered. The added row 0 is a blank that ORDER BY 1 puts first; FormShow selects
// it and btnConfirmarClick refuses it, so the user has to choose.
const char* const kSqlMotivo = R"SQL(SELECT /*PRG# 0263*/ SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO
  FROM VELKA_VEN.MOTIVO_CANCELAMENTO
 WHERE SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1
UNION ALL
SELECT 0, ' ' FROM DUAL
 ORDER BY 1)SQL";

// The left join keeps an order without a charge type in the result. Its TIPO is then null, and the
// order is treated as one not paid by card.
const char* const kSqlCartaoPedido = R"SQL(SELECT /*PRG# 0263*/ P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO,
       EC.TIPO, EC.TIPO_INTEGRACAO_API
  FROM VELKA_VEN.PEDIDO P
  LEFT JOIN VELKA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

// The block commits by itself, so the cancellation, along with whatever the session had pending,
// cannot be rolled back afterwards.
const char* const kSqlCancelar = R"SQL(BEGIN /*PRG# 0263*/
  VELKA_VEN.PKG_PEDIDO.CANCELAR(sequencial_pedido => :SEQUENCIAL_PEDIDO, data => :DATA,
                                sequencial_motivo => :SEQUENCIAL_MOTIVO);
  COMMIT;
END;)SQL";

using Operacao = std::string (checkout::TCorvantaCheckout::*)(const std::string&, std::string&);

// One call of the checkout client on a module of its own; what it raises stops the cancellation
// under the name of the call.
std::string Chama(Operacao operacao, const char* prefixo, const std::string& pedido, std::string& json) {
  try {
    checkout::TCorvantaCheckout checkout;
    return (checkout.*operacao)(pedido, json);
  } catch (const std::exception& e) {
    throw core::Exception(prefixo + std::string("\r") + e.what());
  }
}

// A void or a deletion the processor did not confirm would leave the card charged, or the link
// payable, on a cancelled order: it stops the cancellation as an error would.
void ExigeOK(const std::string& resultado, const char* prefixo) {
  if (resultado != "OK") throw core::Exception(prefixo + std::string("\r") + resultado);
}

}  // namespace

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(ui::TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoCancelamento");
  SetCaption("Motivo Cancelamento Pedido");
  B_Sair->SetHint("Fechar tela");
  btnConfirmar = AddToolButton("btnConfirmar", "&Confirmar", "Confirmar o Cancelamento");
  btnConfirmar->OnClick = [this](ui::TObject* s) { btnConfirmarClick(s); };
  Q_Motivo.SetDatabaseName(spine::kDatabaseName);
  Q_Motivo.SQL().SetText(kSqlMotivo);
  DS_Motivo.SetDataSet(&Q_Motivo);
  lblMotivo = ui::Make<ui::TLabel>(this, "lblMotivo", this);
  lblMotivo->SetCaption("Motivo");
  cmbMotivo = ui::Make<ui::TDBLookupComboBox>(this, "cmbMotivo", this);
  cmbMotivo->SetListSource(&DS_Motivo);
  cmbMotivo->KeyField = "SEQUENCIAL_MOTIVO_CANCELAMENTO";
  cmbMotivo->ListField = "DESCRICAO";
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

TF_DigitacaoPedidoCancelamento::~TF_DigitacaoPedidoCancelamento() {
  // Cleared only if it still points to this form, so that freeing one dialog does not lose the
  // pointer to another.
  if (F_DigitacaoPedidoCancelamento == this) F_DigitacaoPedidoCancelamento = nullptr;
}

void TF_DigitacaoPedidoCancelamento::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  Q_Motivo.Close();
  Q_Motivo.Open();
  cmbMotivo->SetKeyValue(core::Variant(0));
}

// True lets the cancellation go on, also when there is nothing to undo: the order was not found,
// is not of type "CT" or has no link. False stops it after the user was told why. A failure at the
// checkout comes out as an exception.
bool TF_DigitacaoPedidoCancelamento::CancelaPagamentoCartao(const std::string& AIdPedido) {
  spine::SharedQuery q(kSqlCartaoPedido);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
  q.Open();
  if (q.IsEmpty() || q.FieldByName("TIPO").AsString() != "CT") return true;
  if (q.FieldByName("TIPO_INTEGRACAO_API").AsInteger() != 1) {
    // Such an order is not cancelled here; the user must not take the closing dialog for a success.
    ui::MessageDlg("O pedido não foi cancelado: a Espécie de Cobrança Cartão de Crédito do pedido não está "
                   "configurada para o Checkout Corvanta.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (core::Trim(q.FieldByName("ID_LINK").AsString()).empty()) return true;
  std::string numero = core::Trim(q.FieldByName("ORDER_NUMBER_LINK").AsString());
  const bool anulado = q.FieldByName("CARTAO_SITUACAO").AsString() == "C";
  std::string json;
  // The checkout is asked for the number only when the order does not hold it. An answer other
  // than "OK" is no error here: the number stays empty, the void is skipped and only the link is
  // deleted.
  if (numero.empty() && Chama(&checkout::TCorvantaCheckout::ConsultarPagamentoIDLink,
                              "Erro cancelamento Corvanta (ConsultarPagamentoIDLink) ", AIdPedido, json) == "OK")
    numero = checkout::TCorvantaCheckout::getCamposJsonString(json, "orderNumber");
  // A transaction already voided (an earlier attempt whose cancellation then failed) is not voided again.
  if (!numero.empty() && !anulado) {
    const char* prefixo = "Erro cancelamento Corvanta (CancelarTransacao) ";
    json.clear();
    ExigeOK(Chama(&checkout::TCorvantaCheckout::CancelarTransacao, prefixo, AIdPedido, json), prefixo);
  }
  const char* prefixo = "Erro cancelamento Corvanta(ExcluirLinkPagamento) ";
  json.clear();
  // The link is deleted for every order that gets this far, with or without a transaction, and
  // after the void.
  ExigeOK(Chama(&checkout::TCorvantaCheckout::ExcluirLinkPagamento, prefixo, AIdPedido, json), prefixo);
  return true;
}

void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(ui::TObject*) {
  const core::Variant motivo = cmbMotivo->KeyValue();
  if (motivo.IsNull() || motivo.AsInteger() == 0) {
    ui::MessageDlg("É Necessário Informar o Motivo de Cancelamento!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    // Leaves before Close, so the dialog stays open for the user to choose a reason.
    core::Abort();
  }
  // On false nothing is cancelled, yet the dialog still closes, as the message was already shown.
  if (CancelaPagamentoCartao(core::FloatToStr(pedido))) {
    spine::SharedQuery q(kSqlCancelar);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    q.ParamByName("DATA").SetValue(core::Variant::DateTime(spine::DataHoraServidor()));
    q.ParamByName("SEQUENCIAL_MOTIVO").SetValue(motivo);
    q.ExecSQL();
  }
  Close();
}

// Has to run before the first cancellation, since Cancela_Pedido calls whatever stands in this
// entry. The key is handed over through `pedido`, which the payment step and the database routine
// both read.
void InstalaCancelamentoPedido() {
  Dialogos().cancelamento = [](TF_DigitacaoPedido& lista, double pedido) {
    ui::ShowModalOnce(F_DigitacaoPedidoCancelamento, ui::CreateForm<TF_DigitacaoPedidoCancelamento>(&lista),
                      [pedido](TF_DigitacaoPedidoCancelamento& d) { d.pedido = pedido; });
  };
}

}  // namespace stock_query
