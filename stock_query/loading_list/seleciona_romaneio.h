#pragma once
// The picker of an existing loading list, for a user who chose not to make a new one: the number
// typed or looked up; a list that qualifies goes to the loading-list form that asked.
#include <string>

#include "framework/base_forms.h"
#include "framework/numedit.h"

namespace stock_query {

class TF_AdicionaPedidoRomaneioBase;

class TF_DigitacaoPedidoSelecionaRomaneio : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoSelecionaRomaneio(ui::TComponent* owner);
  ~TF_DigitacaoPedidoSelecionaRomaneio() override;

  std::string vFiltroDigitacaoPedido = "R";
  // 1 unless a list was chosen with "&Ok" (the close box cancels too).
  int cancela = 1;
  // The loading-list form the number goes to.
  TF_AdicionaPedidoRomaneioBase* Destino = nullptr;

  ui::TLabel* Label1;
  framework::TNumEdit* NumEdit1;
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* SpeedButton3;

  void SpeedButton1Click(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject* Sender);

  // The lists offered in the mode (region or sales team), `comNumero` with the typed one only.
  std::string Romaneios(bool comNumero) const;
};

extern TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio;

}  // namespace stock_query
