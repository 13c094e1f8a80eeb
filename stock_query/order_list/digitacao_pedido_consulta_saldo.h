#pragma once
// The day's sales quota of the order list's company for the list's sales region or sales team,
// per product, with what was sold and what is left, and its printed version.
#include <memory>
#include <string>

#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrids.h"
#include "stock_query/order_list/relatorio_saldo_estoque.h"

namespace stock_query {

class TF_DigitacaoPedidoConsultaSaldo : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoConsultaSaldo(ui::TComponent* owner);
  ~TF_DigitacaoPedidoConsultaSaldo() override;

  db::TQuery Q_ConsultaEstoqueR{"Q_ConsultaEstoqueR"};
  db::TQuery Q_ConsultaEstoqueE{"Q_ConsultaEstoqueE"};
  db::TDataSource DS_ConsultaEstoque{"DS_ConsultaEstoque"};
  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* SpeedButton1;
  // "R" by sales region, "E" by sales team: FILTRO_DIGITACAO_PEDIDO of the list's company.
  std::string vFiltro_digitacao_pedido;
  // The region and team reports over their statements.
  TRelatorioSaldoEstoque RB_RelatorioR, RB_RelatorioE;

  void FormShow(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void RB_RelatorioRBeforePrint() { RB_RelatorioR.CarregaLogotipo(); }
  void RB_RelatorioEBeforePrint() { RB_RelatorioE.CarregaLogotipo(); }
  void ppDetailBand1BeforePrint(report::Band& Banda, int Linha) { RB_RelatorioR.SombreiaLinha(Banda, Linha); }
  void ppDetailBand2BeforePrint(report::Band& Banda, int Linha) { RB_RelatorioE.SombreiaLinha(Banda, Linha); }

 private:
  void Q_ConsultaEstoqueAfterOpen(db::TDataSet& DataSet);
};

extern TF_DigitacaoPedidoConsultaSaldo* F_DigitacaoPedidoConsultaSaldo;

// The order list's stock balance entry: this dialog, created with the list as owner for one showing.
void InstalaConsultaSaldoPedido();

}  // namespace stock_query
