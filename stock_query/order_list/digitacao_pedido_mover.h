#pragma once
// Moves the order list's current order to another company of the user's: the server cancels it in
// its own company and makes a copy of it with its items in the chosen one.
#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"

namespace stock_query {

class TF_DigitacaoPedidoMover : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoMover(ui::TComponent* owner);
  ~TF_DigitacaoPedidoMover() override;

  // The companies the order may move to.
  db::TQuery Q_Empresa{"Q_Empresa"};
  db::TDataSource DS_Empresa{"DS_Empresa"};
  ui::TGroupBox* GroupBox1;  // "Pedido Origem"
  ui::TLabel *lbEmpresa, *lbPedido, *lbAgente, *lbCliente, *lbCategoria, *lbTotalPedido;
  ui::TLabel* lbEmpresaDestino;
  ui::TDBLookupComboBox* ComboEmpresa;
  ui::TSpeedButton* B_Confirmar;

  void FormShow(ui::TObject* Sender);
  void B_ConfirmarClick(ui::TObject* Sender);
};

extern TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover;

// The order list's move entry: this dialog, created with the list as owner for one showing.
void InstalaMoverPedido();

}  // namespace stock_query
