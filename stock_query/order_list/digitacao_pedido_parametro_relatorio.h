#pragma once
// The order print dialog: the orders marked in the order list printed or previewed in one of four
// layouts ("Venda", "Venda (Matricial)" on a dot-matrix printer, "Distribuição", and model B when
// the company prints that way), one per page, two per page or continuously; the orders printed
// are marked so, and "Somente Pedidos não Impressos" leaves them out of a later distribution print.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/print_form5.h"
#include "platform/db/query.h"
#include "platform/report/dataset_rows.h"
#include "platform/report/page_report.h"
#include "platform/ui/stdctrls.h"
#include "stock_query/order_list/pedido_matricial.h"
#include "stock_query/order_list/relatorio_pedidos.h"

namespace stock_query {

class TF_DigitacaoPedido;

class TF_DigitacaoPedidoParametroRelatorio : public framework::TF_Print_Form5 {
 public:
  explicit TF_DigitacaoPedidoParametroRelatorio(ui::TComponent* owner);
  ~TF_DigitacaoPedidoParametroRelatorio() override;

  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TRadioGroup* RadioGroup1;
  ui::TRadioGroup* RadioGroup2;
  ui::TCheckBox* CheckBox2;
  ui::TSaveDialog* SaveDialog1;

  db::TQuery Q_Pedidos{"Q_Pedidos"};
  db::TQuery Q_ItemPedido{"Q_ItemPedido"};
  db::TQuery Q_Pedido_Impresso{"Q_Pedido_Impresso"};
  report::TPageReport Report1, Report2, RepModeloB;

  int vQtdePedidos = 1;
  // The list whose orders print (its current row decides model B, its company the label).
  TF_DigitacaoPedido* Lista = nullptr;

  void FormShow(ui::TObject* Sender);
  void RadioGroup1Click(ui::TObject* Sender);
  void RadioGroup2Click(ui::TObject* Sender);
  void B_ImprimeClick(ui::TObject* Sender);
  void ReportBeforePrint(report::TPageReport& Report);
  void ppGroupHeaderBand1AfterPrint(const report::PrintContext& Context);
  void ppDetailBand4BeforePrint(report::Band& Banda, const report::PrintContext& Context, bool& Print);
  void ppGroupFooterBand1BeforePrint(report::Band& Banda);

  // The dot-matrix pages of the orders of Q_Pedidos, as ImprimePedidoMatricial lays them out.
  report::TextPages PaginasMatriciais();
  // Orders marked as printed by the last print, by key.
  const std::set<double>& PedidosMarcados() const { return marcados_; }

 private:
  FormatoPagina Formato() const { return static_cast<FormatoPagina>(RadioGroup2->ItemIndex()); }
  bool ModeloB() const;
  void AbrePedidos();
  // The orders to print, filtered to those not printed when asked; false, said to the user, when none is left.
  bool AbrePedidosAImprimir();
  void AbreItens();
  void ImprimeRelatorio(ui::TObject* Sender, report::TPageReport& Report);
  void ImprimeMatricial(bool Visualizar);
  void Imprimiu(const report::Document& Doc, const report::PrintOptions& Opcoes);
  void MarcaImpressos(const std::vector<double>& Pedidos);
  void PreparaRelatorio(report::TPageReport& Report);

  report::DataSetRows pedidos_{Q_Pedidos}, itens_{Q_ItemPedido};
  report::MasterDetailRows linhas_;
  // While the pages are produced: the order being printed, its items so far, its notes, and the
  // pages each order is on.
  double pedidoAtual_ = 0;
  int itemAtual_ = 0;
  bool divergencia_ = false;
  std::string observacaoPedido_, usuarioPedido_;
  std::map<double, std::set<int>> paginasPedido_;
  std::set<double> marcados_;
};

extern TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio;

// The order list's print entry: this dialog, with the list as owner, for one showing.
void InstalaImpressaoPedidos();

}  // namespace stock_query
