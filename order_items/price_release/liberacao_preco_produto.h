/*
 * Declares a data-entry form that keeps its working state, its database objects and its controls
 * in one class, so the handlers share data through members instead of passing it to each other.
 * The dataset handlers take a TDataSet&, while the button, exit and key handlers take the Sender.
 * The private helpers hold the checks and the lookup, out of reach of callers that use the form
 * from outside.
 */
#pragma once
// The release worksheet: one company, client, representative, table, condition and period fixed
// above, one product a row below with its table price and the price released for them; every row
// saved becomes, or changes, one release.
#include "framework/base_forms.h"
#include "framework/numedit.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace order_items {

// Declared by name only: the class below stores just a pointer to it, so the full definition is
// needed only where that object is created or used.
class TF_LiberacaoPrecoProdutoPadrao;

class TF_LiberacaoPrecoProduto : public framework::TF_Single_Form5 {
 public:
  explicit TF_LiberacaoPrecoProduto(ui::TComponent* owner);
  // The override compiles only because the base destructor is virtual, so deleting the form
  // through a base pointer also runs this one.
  ~TF_LiberacaoPrecoProduto() override;

  double v_codigo_empresa = 0;
  double v_codigo_cliente = 0;
  double v_codigo_representante = 0;
  double v_sequencial_tabela_preco = 0;
  double v_sequencial_condicao_pagamento = 0;
  double v_variacao_unidade_vendida = 0;

  // Held by value, so they live exactly as long as the form. Members are destroyed in reverse
  // order of declaration: the update object goes first, then the data sources, then these queries.
  // Keep the queries first so that they outlive what is declared after them.
  db::TQuery Q_Empresa, Q_Entidade, Q_Parametros, Q_Produtos, Q_PermissaoUsuario;
  db::TDataSource DS_Empresa, DS_Produtos;
  db::TUpdateSQL UPD_Produtos;
  ui::TDBLookupComboBox* dblEmpresa;
  framework::TNumEdit *NumEdit2, *NumEdit1;
  ui::TEdit *NumEdit3, *NumEdit4;
  ui::TLabel *Label5, *Label2, *Label6, *Label9;
  ui::TSpeedButton *SpeedButton8, *SpeedButton2, *SpeedButton3, *SpeedButton4, *b_execute;
  ui::TCheckBox* CheckBox1;
  ui::TcxDateEdit *AdrockDateTimeEdit1, *AdrockDateTimeEdit2;
  ui::TGroupBox* GroupBox2;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* DTVProduto;
  ui::TSpeedButton *B_Adiciona, *B_Exclui, *b_produtos;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem *Incluir1, *Excluir1, *ProdutosPadrao1, *Execute1;
  ui::TPanel* Panel1;
  // Starts null, so code can tell that no such form has been stored yet. As a raw pointer, it
  // frees nothing when this object is destroyed.
  TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao = nullptr;

  void FormShow(ui::TObject* Sender);
  void dblEmpresaClick(ui::TObject* Sender);
  void NumEdit2Exit(ui::TObject* Sender);
  void NumEdit1Exit(ui::TObject* Sender);
  void NumEdit3Exit(ui::TObject* Sender);
  void NumEdit4Exit(ui::TObject* Sender);
  void SpeedButton8Click(ui::TObject* Sender);
  void SpeedButton2Click(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject* Sender);
  void SpeedButton4Click(ui::TObject* Sender);
  void AdrockDateTimeEdit2Exit(ui::TObject* Sender);
  void b_executeClick(ui::TObject* Sender);
  void CheckBox1Click(ui::TObject* Sender);
  void Q_ProdutosBeforeOpen(db::TDataSet& DataSet);
  void Q_ProdutosAfterOpen(db::TDataSet& DataSet);
  void Q_ProdutosAfterScroll(db::TDataSet& DataSet);
  void Q_ProdutosAfterInsert(db::TDataSet& DataSet);
  void Q_ProdutosBeforePost(db::TDataSet& DataSet);
  void B_AdicionaClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void b_produtosClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(ui::TObject* Sender);
  // Key comes by reference, so a change made here is seen by the caller; Shift is a copy.
  void DTVProdutoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DTVProdutoCODIGO_PRODUTOPropertiesValidate(const std::string& codigo);
  void DTVProdutoPESO_MINIMOPropertiesValidate(const std::string& texto);
  void CarregaDadosProduto();
  void DTVProdutoFocusedItemChanged();
  void FormKeyUp(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

  // The company of the list's entry chosen: what is read, written and deleted (0 for "<Todas>").
  double EmpresaSelecionada() const;
  void Atualiza();

 private:
  // Being const, this cannot reassign members, and it sees the queries as const objects too.
  bool Editando() const;
  bool Escolhidos() const;
  void PostaSeEditando();
  void HabilitaBotoes();
  void PeriodoValido();
  void EmpresaParaGravar();
  // saida accepts a member function of this class that takes just a TObject*: NumEdit2Exit fits,
  // Q_ProdutosAfterOpen does not. resultado and coluna are both int, so swapping them still
  // compiles; check their order at each call.
  void Pesquisa(ui::TCustomEdit* edit, const std::string& sql, const std::vector<std::pair<std::string, core::Variant>>& params,
                int resultado, int coluna, void (TF_LiberacaoPrecoProduto::*saida)(ui::TObject*));
};

}  // namespace order_items
