#pragma once
// The products the release worksheet always offers, whether or not they have a release yet.
#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"

namespace order_items {

class TF_LiberacaoPrecoProdutoPadrao : public framework::TF_Single_Form5 {
 public:
  explicit TF_LiberacaoPrecoProdutoPadrao(ui::TComponent* owner);
  ~TF_LiberacaoPrecoProdutoPadrao() override;

  db::TQuery Q_ProdutosPadrao;
  db::TDataSource DataSource1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel1;
  ui::TSpeedButton* B_Adiciona;
  ui::TSpeedButton* B_Exclui;

  void FormShow(ui::TObject* Sender);
  void B_AdicionaClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);

 private:
  void Reabre();
};

// The products that are not default ones, as the product lookups list them ("Código", "Descrição").
const char* SqlPesquisaProdutosNaoPadrao();

}  // namespace order_items
