#pragma once
// The editor of one credit-limit request: the row of the request list's query, with the client's
// registry data and live credit figures beside it. From an order it opens on a new request.
#include <string>

#include "framework/detail_grid.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace order_editor {

class TF_Solicita_Alteracao_Limite_Credito;

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public framework::TF_DetailGrid5 {
 public:
  TF_Solicita_Alteracao_Limite_Credito_Detalhe(ui::TComponent* owner, TF_Solicita_Alteracao_Limite_Credito& lista);

  db::TQuery Q_Situacao_Cliente{"Q_Situacao_Cliente"};
  db::TDataSource DS_Situacao_Cliente;
  db::TQuery Q_Cliente{"Q_Cliente"};

  ui::TLabel *lblCodigo, *lblCGC, *lblRazaoSocial, *lblNomeFantasia, *lblLimiteSolicitado, *lblMotivo;
  ui::TDBEdit* DBE_Codigo;
  ui::TSpeedButton* B_ProcuraCliente;
  ui::TDBEdit *DBE_CGC, *DBE_RazaoSocial, *DBE_NomeFantasia;
  ui::TDBEdit* DBE_LimiteSolicitado;
  ui::TDBMemo* DBM_Motivo;
  ui::TGroupBox* gbEstaSolicitacao;
  ui::TDBText *DBT_Situacao, *DBT_Usuario, *DBT_DataSituacao, *DBT_UsuarioAprovacao, *DBT_Origem;
  ui::TGroupBox* gbSituacaoCliente;
  ui::TLabel *lblCliente, *lblRede;
  // One row a figure: the client's column and the network's.
  ui::TDBText *dbLimiteCreditoC, *dbDebitoC, *dbSaldoC, *dbLimitePedidoC, *dbPedPendenteC, *dbTolCategC;
  ui::TDBText *dbLimiteCreditoR, *dbDebitoR, *dbSaldoR, *dbLimitePedidoR, *dbPedPendenteR, *dbTolCategR;
  ui::TDBText* dbDescricaoSituacao;

  // Opens a new request of `origem` for the client on the list's query and shows it modally.
  void DadosCliente(const std::string& AOrigem, double ACodigoCliente);

  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void B_GravaClick(ui::TObject* Sender);
  void B_ProcuraClienteClick(ui::TObject* Sender);
  void DBE_CodigoExit(ui::TObject* Sender);
  void Q_Situacao_ClienteAfterOpen(db::TDataSet& DataSet);
  void ConfiguraMascaraValorSolicitado();

 private:
  TF_Solicita_Alteracao_Limite_Credito& lista_;
  void CriaCampos();
  void CriaSituacaoCliente();
  void MascarasPorTipoPessoa(const std::string& tipo);
  // The controls that a request from an order or an existing request locks, unlocked again.
  void HabilitaEdicaoCliente(bool habilita);
  // A requested value the credit department could read: present and not negative.
  void ValidaSolicitacao();
};

}  // namespace order_editor
