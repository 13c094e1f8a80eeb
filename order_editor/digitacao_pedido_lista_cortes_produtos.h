#pragma once
// The cuts of the edited order's client (or of the order alone) still waiting: ticked ones are
// put back into the edited order when today's stock allows, or discarded for good; and the cuts
// discarded before.
#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace order_editor {

class DigitacaoPedidoDetalhe;

// The key of VELKA.CLAUSULA_IN that carries the chosen cut items to the server.
constexpr int kChaveCortes = 19;

class TF_DigitacaoPedidoListaCortesProdutos : public framework::TF_Single_Form5 {
 public:
  // `editor`: the running order editor, the owner; its order receives what is put back.
  explicit TF_DigitacaoPedidoListaCortesProdutos(DigitacaoPedidoDetalhe* editor);
  ~TF_DigitacaoPedidoListaCortesProdutos() override;

  db::TQuery Q_Pendentes{"Q_Pendentes"};
  db::TUpdateSQL UPD_Pendentes{"UPD_Pendentes"};
  db::TDataSource DS_Pendentes{"DS_Pendentes"};
  db::TQuery Q_Descartados{"Q_Descartados"};
  db::TDataSource DS_Descartados{"DS_Descartados"};
  ui::TSpeedButton *btnRecuperar, *btnDescartar;
  ui::TRadioGroup* rdgTipoFiltro;
  ui::TPageControl* pgcCortes;
  ui::TTabSheet *tbsPendentes, *tbsDescartados;
  ui::TcxGrid *cxGridPendentes, *cxGridDescartados;
  ui::TcxGridDBBandedTableView *cxGridPendentesDBBTV, *cxGridDescartadosDBBTV;
  ui::TSpeedButton *btnSelecionarTodos, *btnDesmarcarTodos, *btnInverterSelecao;

  void FormShow(ui::TObject* Sender);
  void rdgTipoFiltroClick(ui::TObject* Sender);
  void Q_PendentesBeforeOpen(db::TDataSet& DataSet);
  void Q_DescartadosBeforeOpen(db::TDataSet& DataSet);
  void Q_PendentesAfterOpen(db::TDataSet& DataSet);
  void Q_DescartadosAfterOpen(db::TDataSet& DataSet);
  void btnSelecionarTodosClick(ui::TObject* Sender);
  void btnDesmarcarTodosClick(ui::TObject* Sender);
  void btnInverterSelecaoClick(ui::TObject* Sender);
  void btnDescartarClick(ui::TObject* Sender);
  void btnRecuperarClick(ui::TObject* Sender);

 private:
  void CriaPendentes();
  void CriaDescartados();
  void AbreListas();
  void FiltroDaLista(db::TDataSet& DataSet);
  // Every row of the pending grid gets the tick `marca` gives it from the one it has.
  void Marca(int (*marca)(int));
  // Walks the pending list with the redraw off and comes back to the current row: each ticked
  // row goes to `ticado`. The number of ticked rows.
  int PercorreMarcados(const std::function<void(db::TDataSet&)>& ticado);
  DigitacaoPedidoDetalhe* editor_;
};

extern TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos;

}  // namespace order_editor
