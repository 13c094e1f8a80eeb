#pragma once
// The stores of the chain the order's client belongs to, ticked to share the order's items
// among them (50 at most); the confirmation gives each newly ticked store a slot of the order's
// distribution rows and takes the slot of an unticked one away.
#include <string>

#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxgrid.h"

namespace order_editor {

class DigitacaoPedidoDetalhe;

constexpr int kLojasDistribuicaoRede = 50;
// `molde` once a slot (1 to `ate`), each with the slot's number in place of every '#', joined by
// `separador`.
std::string PorSlotDistribuicao(const std::string& molde, const char* separador, int ate = kLojasDistribuicaoRede);
// The slots in use of the order (`sequencial_pedido`): CODIGO_CLIENTE, COLUNA, one select a slot.
std::string SqlSlotsDistribuicaoRede();
// The block that sets (`:CODIGO_CLIENTE`) or clears the store of one slot on every distribution
// row of the order (`:SEQUENCIAL_PEDIDO`) and commits.
std::string SqlDefineLojaDistribuicao(int slot, bool limpa);

class TF_DigitacaoPedidoDetalhesRedeLojas : public framework::TF_Single_Form5 {
 public:
  // `editor`: the running order editor, the owner and the keeper of the order.
  explicit TF_DigitacaoPedidoDetalhesRedeLojas(DigitacaoPedidoDetalhe* editor);
  ~TF_DigitacaoPedidoDetalhesRedeLojas() override;

  db::TQuery Q_RedesLojas{"Q_RedesLojas"};
  db::TUpdateSQL UPD_RedesLojas{"UPD_RedesLojas"};
  db::TDataSource DS_RedesLojas{"DS_RedesLojas"};
  db::TQuery Q_LocalizaColuna{"Q_LocalizaColuna"};
  ui::TSpeedButton* B_Adicionar;
  ui::TcxGrid* cxGridRedesLojas;
  ui::TcxGridDBTableView* cxGridRedesLojasDBTV;
  int qtdeAdicionada = 0;

  void FormShow(ui::TObject* Sender);
  void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(ui::TObject* Sender);
  void cxGridRedesLojasDBTVCustomDrawCell(ui::TcxGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                          const ui::TcxGridCellInfo& AViewInfo, bool& ADone);
  void B_AdicionarClick(ui::TObject* Sender);
  void GravaLojasSelecionadas();

 private:
  double Pedido() const;
  // The first slot no store holds, preferably one that holds no quantity either; 0 when none.
  int SlotLivre();
  void Executa(const std::string& sql, const core::Variant& loja);
  DigitacaoPedidoDetalhe* editor_;
};

extern TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas;

}  // namespace order_editor
