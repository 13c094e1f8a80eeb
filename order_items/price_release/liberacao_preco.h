#pragma once
// The list of one company's price releases: it owns the dataset the releases are read and written
// through, the company's settings and the save rule of a release. The order editor drives it
// unseen to open the release of its current item.
#include <memory>

#include "framework/entry_grid.h"
#include "order_editor/pedido_detalhe_liberacao.h"
#include "platform/ui/dbctrls.h"

namespace order_items {

class TF_LiberacaoPrecoDetalhe;
class TF_LiberacaoPrecoProduto;

// The layout of the list: grid, company combo and the worksheet panel.
class TCF_LiberacaoPreco : public framework::TF_EntryGrid5 {
 public:
  explicit TCF_LiberacaoPreco(ui::TComponent* owner);
  ~TCF_LiberacaoPreco() override;

  ui::TPanel* Panel1;
  ui::TDBLookupComboBox* DBLookupComboBox1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel2;
  ui::TSpeedButton* SpeedButton1;
  db::TQuery Q_Empresa;
  db::TDataSource DS_Empresa;
};

class TF_LiberacaoPreco : public TCF_LiberacaoPreco {
 public:
  explicit TF_LiberacaoPreco(ui::TComponent* owner);
  ~TF_LiberacaoPreco() override;

  db::TQuery Q_Parametros;
  db::TQuery Q_PermissaoUsuario;
  TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe = nullptr;
  TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto = nullptr;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void B_NovoClick(ui::TObject* Sender);
  void MainTableAfterInsert(db::TDataSet& DataSet);
  void MainTableAfterOpen(db::TDataSet& DataSet);
  void MainTableBeforePost(db::TDataSet& DataSet);
  void SpeedButton1Click(ui::TObject* Sender);

  // 1 when price tables belong to a company (the company's setting).
  bool TabelaPrecoDescentralizada() const;
  // The company in the combo.
  core::Variant EmpresaSelecionada() const;

 private:
  void RegraAlcada(db::TDataSet& d);
  void RecalculaPrecoAnterior(db::TDataSet& d);
};

// What the order editor uses of the list; the list is made for it and never shown by it.
std::unique_ptr<order_editor::ILiberacaoPreco> CriaLiberacaoPreco(ui::TComponent* owner);
// Installs the release forms for the order editor.
void InstalaLiberacaoPrecoPedido();

}  // namespace order_items
