// The order's card payment at the card processor: the payment link created when a card order is
// closed, its deletion, and the payment-situation panel with the history of the transactions.
#include "checkout/corvanta_checkout.h"
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/historico_transacao_cartao.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/modal_form.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

using Operacao = std::string (checkout::TCorvantaCheckout::*)(const std::string&, std::string&);

// One call of the checkout client, on a module of its own that is gone before the result is
// looked at; anything but "OK" is raised with the checkout's own text after the prefix by which
// the user knows the processor's errors.
void ChamaCheckout(Operacao operacao, const std::string& pedido) {
  try {
    std::string resultado;
    {
      checkout::TCorvantaCheckout checkout;
      std::string json;
      resultado = (checkout.*operacao)(pedido, json);
    }
    if (resultado != "OK") throw core::Exception(resultado);
  } catch (const std::exception& e) {
    throw core::Exception("Erro ao comunicar com a Corvanta \r" + std::string(e.what()));
  }
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::CriaPainelCartao() {
  pnlSituacaoPagamento = ui::Make<ui::TPanel>(this, "pnlSituacaoPagamento", gbSituacaoCliente);
  lblSituacaoPagamento = ui::Make<ui::TLabel>(this, "lblSituacaoPagamento", pnlSituacaoPagamento);
  lblSituacaoPagamento->SetCaption("Situação Pagamento");
  txtSituacaoPagamento = ui::Make<ui::TDBText>(this, "txtSituacaoPagamento", pnlSituacaoPagamento);
  txtSituacaoPagamento->SetDataSource(&Lista().DS_MainTable);
  txtSituacaoPagamento->SetDataField("DESCRICAO_CARTAO_SITUACAO");
  btnSituacaoPagamento = ui::Make<ui::TSpeedButton>(this, "btnSituacaoPagamento", pnlSituacaoPagamento);
  btnSituacaoPagamento->SetHint("Consultar Histórico das Transações de Pagamento");
  btnSituacaoPagamento->SetShowHint(true);
  btnSituacaoPagamento->OnClick = [this](ui::TObject* s) { btnSituacaoPagamentoClick(s); };
}

void TF_DigitacaoPedidoDetalhe::ExibeSituacaoPagamento() {
  pnlSituacaoPagamento->SetVisible(Texto("TIPO_ESPECIE_COBRANCA") == "CT");
}

bool TF_DigitacaoPedidoDetalhe::EspecieCartao() {
  Q_EspecieCobranca.Close();
  Q_EspecieCobranca.ParamByName("ID_ESPECIE_COBRANCA").SetValue(MainTable->FieldByName("ID_ESPECIE_COBRANCA").Value());
  Q_EspecieCobranca.Open();
  return !Q_EspecieCobranca.IsEmpty() && Q_EspecieCobranca.FieldByName("TIPO").AsString() == "CT";
}

bool TF_DigitacaoPedidoDetalhe::IntegradoCheckout() const {
  return Q_EspecieCobranca.FieldByName("TIPO_INTEGRACAO_API").AsInteger() == 1;
}

bool TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao() {
  if (Editando()) {
    Grava();
    PoeEmEdicao();
  }
  if (!EspecieCartao() || !IntegradoCheckout()) return false;
  // The server's refusal must come before the processor holds a link for an order that stays open.
  spine::SharedQuery valida(kSqlValidaPedido);
  valida.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
  valida.ExecSQL();
  ChamaCheckout(&checkout::TCorvantaCheckout::CriarLinkPagamento, Texto("SEQUENCIAL_PEDIDO"));
  return true;
}

void TF_DigitacaoPedidoDetalhe::ExcluiLinkAposFalha(const std::exception& falha) {
  try {
    ChamaCheckout(&checkout::TCorvantaCheckout::ExcluirLinkPagamento, Texto("SEQUENCIAL_PEDIDO"));
  } catch (const std::exception& e) {
    // The close failed and the link is still live at the processor: the user must hear of both.
    throw core::Exception(std::string(falha.what()) + "\r" + e.what());
  }
}

bool TF_DigitacaoPedidoDetalhe::ExcluiSuperLinkCartao() {
  if (!EspecieCartao()) return false;
  const core::Variant numero =
      spine::BuscaValor("VELKA_VEN.PEDIDO", "ORDER_NUMBER_LINK", "SEQUENCIAL_PEDIDO", core::Variant(Sequencial()));
  if (!numero.IsNull() && !numero.AsString().empty())
    throw core::Exception(kPreAutorizacaoEnviada);
  if (!IntegradoCheckout()) return false;
  ChamaCheckout(&checkout::TCorvantaCheckout::ExcluirLinkPagamento, Texto("SEQUENCIAL_PEDIDO"));
  return false;
}

void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(ui::TObject*) {
  ui::ShowModalOnce(F_HistoricoTransacaoPagamento, ui::CreateForm<TF_HistoricoTransacaoPagamento>(this),
                    [this](TF_HistoricoTransacaoPagamento& f) { f.SetSequencialPedido(Sequencial()); });
}

}  // namespace order_editor
