#pragma once
// The small record editor of one shipping criterion of an item: a production or expiry date range,
// or a batch number, with a quantity. It has no query of its own: the item editor hands it its
// criteria query, and its controls show that query through the item editor's data source.
#include "framework/detail_grid.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace order_items {

class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao : public framework::TF_DetailGrid5 {
 public:
  explicit TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(TF_DigitacaoPedidoDetalheProduto* item);

  ui::TPanel* pnlData;
  ui::TcxDBDateEdit* cxDBDateEdit1;  // "Data Inicial"
  ui::TcxDBDateEdit* cxDBDateEdit2;  // the final date
  ui::TPanel* pnlLote;
  ui::TDBEdit* DBEdit1;  // "Número Lote"
  ui::TDBEdit* DBEdit2;  // "Quantidade"

  void FormShow(ui::TObject* Sender);
  void B_GravaClick(ui::TObject* Sender);

 private:
  // Shows the message, focuses the edit and stops the save.
  [[noreturn]] void Recusa(const char* texto, ui::TWinControl* campo);
  TF_DigitacaoPedidoDetalheProduto* item_;
};

}  // namespace order_items
