#pragma once
// The list of credit-limit requests of a period, of one client or of all; it holds the requests'
// query and update statements that its record editor works on. The order editor only creates it
// to make a request for the order's client.
#include <string>

#include "framework/entry_grid.h"
#include "framework/numedit.h"
#include "platform/db/query.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace order_editor {

class TF_Solicita_Alteracao_Limite_Credito_Detalhe;

// The company's credit-analysis switch and the user's right to ask for credit, one row always.
extern const std::string kSqlPermissaoSolicitaCredito;
extern const std::string kSqlPermissaoBotaoSolicitaCredito;

class TF_Solicita_Alteracao_Limite_Credito : public framework::TF_EntryGrid5 {
 public:
  explicit TF_Solicita_Alteracao_Limite_Credito(ui::TComponent* owner);
  ~TF_Solicita_Alteracao_Limite_Credito() override;

  db::TQuery Q_ValidaUsuario{"Q_ValidaUsuario"};
  db::TQuery Q_Cliente{"Q_Cliente"};
  ui::TPanel* pnlFiltro;
  ui::TLabel *lblPeriodo, *lblA, *lblTituloCliente, *lblCliente;
  ui::TcxDateEdit *dtInicio, *dtFinal;
  framework::TNumEdit* edtCliente;
  ui::TSpeedButton* B_ClienteSolicitaLimite;
  ui::TcxGrid* gridManutencaoCredito;
  ui::TcxGridDBBandedTableView* gridManutencaoCreditoDBBandedTableView1;
  ui::TMenuItem* Localiza1;
  // Created with the list and freed with it.
  TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void B_NovoClick(ui::TObject* Sender);
  void B_AlteraClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void Localiza1Click(ui::TObject* Sender);
  void B_ClienteSolicitaLimiteClick(ui::TObject* Sender);
  void edtClienteExit(ui::TObject* Sender);
  void edtClienteKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void MainTableAfterInsert(db::TDataSet& DataSet);
  void MainTableAfterOpen(db::TDataSet& DataSet);
  void gridManutencaoCreditoDBBandedTableView1CellDblClick();

  // The request query re-opened with the client and the period on screen.
  void AbreSolicitacoes();

 private:
  void CriaFiltro();
  void CriaGrade();
};

// The text a request's origin is shown as; empty for an unknown one.
std::string TextoOrigem(const std::string& origem);

// The client lookup of both forms ("/*PRG# 9086*/"): the chosen code, or Null.
core::Variant PesquisaClienteSolicitacao();

}  // namespace order_editor
