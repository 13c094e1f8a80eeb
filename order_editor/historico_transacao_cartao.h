#pragma once
// The card transactions of one order as the card processor answered them: each link, payment
// query, capture and void, with its status and the processor's reason.
#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/cxgrid.h"

namespace order_editor {

class TF_HistoricoTransacaoPagamento : public framework::TF_Single_Form5 {
 public:
  explicit TF_HistoricoTransacaoPagamento(ui::TComponent* owner);
  ~TF_HistoricoTransacaoPagamento() override;

  db::TQuery Q_HistoricoTransacaoPagamento{"Q_HistoricoTransacaoPagamento"};
  db::TDataSource DS_HistoricoTransacaoPagamento{"DS_HistoricoTransacaoPagamento"};
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  double VSequencialPedido = 0;

  void SetSequencialPedido(double ASequencialPedido) { VSequencialPedido = ASequencialPedido; }
  void FormShow(ui::TObject* Sender);
  void Q_HistoricoTransacaoPagamentoAfterOpen(db::TDataSet& DataSet);
};

extern TF_HistoricoTransacaoPagamento* F_HistoricoTransacaoPagamento;

}  // namespace order_editor
