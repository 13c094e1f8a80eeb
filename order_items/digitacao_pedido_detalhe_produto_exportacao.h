#pragma once
// One entry invoice an item of an indirect export refers to, with the exported quantity and the
// export registration (R.E.). It edits the item editor's Q_ItemPedidoExportacao, handed over by
// the framework's record operations; an invoice is taken only when it was bought for export, is
// of the item's material and still has a balance.
#include <string>

#include "framework/detail_grid.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace order_items {

class TF_DigitacaoPedidoDetalheProduto;

// The entry invoice lines bought for export (CFOP 1501, 2501) of the material of the product
// :CODIGO_PRODUTO with their balance, the item :SEQUENCIAL_ITEM_PEDIDO's other references
// (all but :ID_ITEM_PEDIDO_EXPORTACAO) left out; the balance leaves out that row too.
std::string SqlNotasEntradaExportacao();

class TF_DigitacaoPedidoDetalheProdutoExportacao : public framework::TF_DetailGrid5 {
 public:
  explicit TF_DigitacaoPedidoDetalheProdutoExportacao(TF_DigitacaoPedidoDetalheProduto* item);

  ui::TDBEdit* DBEditnota;
  ui::TSpeedButton* btnNE;
  ui::TDBText *DBTextNota, *DBTextSerie, *DBTextDataEntrada, *DBTextFornecedor;
  ui::TDBEdit* DBEditRE;
  ui::TDBEdit* DBEditQuantidade;

  void FormCreate(ui::TObject* Sender);
  void btnNEClick(ui::TObject* Sender);
  void DBEditnotaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEditnotaExit(ui::TObject* Sender);
  // The balance the row's invoice still has for the item's material; 0 when it has none.
  double SaldoNota();

 private:
  // The row's invoice among those the lookup offers (no row: not offered).
  void LeNota(db::TQuery& q);
  TF_DigitacaoPedidoDetalheProduto* item_;
};

}  // namespace order_items
