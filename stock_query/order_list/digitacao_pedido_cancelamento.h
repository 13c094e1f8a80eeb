#pragma once
// Cancels one order of the order list for a reason, first voiding its card payment and deleting
// its payment link at the card processor when the order is paid by card through the checkout.
#include <string>

#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"

namespace stock_query {

class TF_DigitacaoPedidoCancelamento : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoCancelamento(ui::TComponent* owner);
  ~TF_DigitacaoPedidoCancelamento() override;

  db::TQuery Q_Motivo{"Q_Motivo"};
  db::TDataSource DS_Motivo{"DS_Motivo"};
  ui::TLabel* lblMotivo;
  ui::TDBLookupComboBox* cmbMotivo;
  ui::TSpeedButton* btnConfirmar;
  // The key of the order to cancel, set before the dialog is shown.
  double pedido = 0;

  void FormShow(ui::TObject* Sender);
  void btnConfirmarClick(ui::TObject* Sender);
  // The order's card payment undone at the processor; false when the order must not be cancelled.
  bool CancelaPagamentoCartao(const std::string& AIdPedido);
};

extern TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento;

// The order list's cancellation entry: this dialog, created with the list as owner for one showing.
void InstalaCancelamentoPedido();

}  // namespace stock_query
