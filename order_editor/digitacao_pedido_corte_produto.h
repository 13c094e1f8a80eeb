#pragma once
// The cut of the editor's current item: part of its quantity taken off because it cannot be
// delivered, with why, when and by whom, kept pending until it is put back or discarded.
#include <map>
#include <string>

#include "framework/base_forms.h"
#include "framework/numedit.h"
#include "platform/ui/stdctrls.h"

namespace order_editor {

class DigitacaoPedidoDetalhe;

class TF_DigitacaoPedidoCorteProduto : public framework::TF_Single_Form5 {
 public:
  // `editor`: the running order editor, the owner; its current item is the one cut.
  explicit TF_DigitacaoPedidoCorteProduto(DigitacaoPedidoDetalhe* editor);
  ~TF_DigitacaoPedidoCorteProduto() override;

  ui::TSpeedButton* btnCortarProduto;
  ui::TLabel *lblProduto, *lblQuantidade, *lblValorUnitario, *lblQuantidadeOriginal, *lblQuantidadeCortada;
  framework::TNumEdit* nedtQtdeCortar;
  ui::TLabel* lblUnidadeCortar;
  ui::TMemo* mmJustificativa;

  void FormShow(ui::TObject* Sender);
  void FormKeyUp(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void btnCortarProdutoClick(ui::TObject* Sender);

 private:
  // An item figure: as stored once a cut was refused over another user's, else as the editor read it.
  double Campo(const char* nome) const;
  void MostraQuantidades();
  void LeQuantidadesArmazenadas(const core::Variant& item);
  DigitacaoPedidoDetalhe* editor_;
  std::string mascara_, unidade_;
  std::map<std::string, double, std::less<>> armazenados_;
};

extern TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto;

}  // namespace order_editor
