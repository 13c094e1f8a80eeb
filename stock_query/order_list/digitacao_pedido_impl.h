#pragma once
// The sales-order list's own view of its form: the company's orders with their items, searched by
// period, situation, field and typed value. Shown as a screen, or created unseen by the stock
// query, which runs only its creation, its main query and its change action. Only order_list's
// files (and the tests that check its state) include it; the order screens see the list through
// digitacao_pedido.h.
#include <array>
#include <string>
#include <vector>

#include "stock_query/order_list/digitacao_pedido.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace stock_query {

class TF_SEFAZ;

struct TRetornoPedido {
  int idRoteirizador = 0;
  int idRoteirizadorPedido = 0;
};

class TF_DigitacaoPedido final : public DigitacaoPedido {
 public:
  explicit TF_DigitacaoPedido(ui::TComponent* owner);
  ~TF_DigitacaoPedido() override;

  // ---- datasets --------------------------------------------------------------------------------
  db::TQuery Q_VerificaPermissao{"Q_VerificaPermissao"};
  db::TQuery Q_EspecieCobranca{"Q_EspecieCobranca"};
  db::TQuery Q_AcordoComercial{"Q_AcordoComercial"};
  db::TUpdateSQL UPD_Observacoes{"UPD_Observacoes"};
  db::TQuery Q_Nota_Saida{"Q_Nota_Saida"};
  db::TQuery Q_VerificaBoletimOcorrencia{"Q_VerificaBoletimOcorrencia"};
  db::TQuery Q_Funcionario{"Q_Funcionario"};
  db::TQuery Q_ItemPedido{"Q_ItemPedido"};
  db::TDataSource DS_ItemPedido{"DS_ItemPedido"};

  // ---- menu and buttons ------------------------------------------------------------------------
  ui::TMenuItem* Localiza1;
  ui::TMenuItem* Estoque1;
  ui::TcxButton* cxButton1;
  ui::TPanel* Panel1;
  ui::TBitBtn* B_Carregamento;
  ui::TBitBtn* B_Cancela;
  ui::TBitBtn* B_MoverPedido;
  ui::TPanel* pnlBottom;
  ui::TSpeedButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao, *btnExportaExcel, *b_Expandir, *b_Retrair;
  ui::TPanel *pnlEquipeVenda, *pnlRegiaoVenda;
  ui::TLabel *lblEqpVenda, *Label10;

  // ---- search panel ----------------------------------------------------------------------------
  ui::TPanel* pnTop;
  ui::TLabel* lbEmpresa;
  ui::TDBLookupComboBox* ComboEmpresa;
  ui::TComboBox* ComboTipoData;
  ui::TLabel* lbPeriodo;
  ui::TComboBox* ComboPeriodo;
  ui::TPanel* pnData;
  ui::TcxDateEdit* Data;
  ui::TLabel* lb1;
  ui::TcxDateEdit* DataFinal;
  ui::TLabel* lbPesquisa;
  ui::TComboBox* ComboCampo;
  ui::TComboBox* ComboOperador;
  ui::TEdit* Word_Search;
  ui::TPanel* pnPesqCliente;
  ui::TSpeedButton* btnPesquisaCliente;
  ui::TLabel* lbCliente;
  ui::TPanel* pnPesqEquipeVendas;
  ui::TSpeedButton* btnPesqEquipeVendas;
  ui::TLabel* lbEquipeVendas;
  ui::TPanel* pnPesqRegiaoVenda;
  ui::TSpeedButton* btnPesqRegiaoVenda;
  ui::TLabel* lbRegiaoVenda;
  ui::TPanel* pnl_aguardando_liberacao_preco;
  ui::TCheckBox* cb_somente_aguardando_liberacao;
  ui::TGroupBox* gbSituacoes;
  ui::TCheckBox* cbSituacoes;
  ui::TCheckBox *cbIncompletos, *cbPendentes, *cbAprovados, *cbEmExpedicao, *cbFaturados, *cbCancelados,
      *cbReprovados, *cbExpedidos;

  // ---- grid ------------------------------------------------------------------------------------
  ui::TcxStyleRepository* cxStyleRepository1;
  ui::TcxStyle *cxStyle1, *cxStyle2, *cxStyle3, *cxStyle4;
  ui::TcxGrid* grd_Pedido;
  ui::TcxGridLevel* lvl_Pedido;
  ui::TcxGridDBBandedTableView* view_Pedido;
  ui::TcxGridLevel* lvl_ItemPedido;
  ui::TcxGridDBBandedTableView* view_ItemPedido;
  ui::TcxGridColumn* view_PedidoSELECIONA;
  ui::TcxGridColumn* view_PedidoNOME_CLIENTE;

  // The text colours of the rows of each situation.
  static constexpr ui::TColor kCorEmExpedicao = ui::RGB(0, 255, 128);
  static constexpr ui::TColor kCorSelecao = 6956042;

  // ---- fields ----------------------------------------------------------------------------------
  bool vSelecao = false;
  bool validarGravacaoPedido = false;
  int v_controla_numeracao_pedido = 0;
  std::string vCalculoFaturamento;
  std::string SqlItemPedido, MainTableOriginal;
  std::string Log;
  double codigo_agente = 0;
  double CODIGO_CLIENTE_REFATURAMENTO = 0;
  bool ChamadaTelaDetalhe = false;

  // ---- creation, showing, grid -----------------------------------------------------------------
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void Q_EmpresaAfterOpen(db::TDataSet& DataSet);
  void Q_EmpresaAfterScroll(db::TDataSet& DataSet);
  void MainTableAfterOpen(db::TDataSet& DataSet);
  // The hidden band's columns for the fields no band shows, made once.
  void ColunasOcultas(db::TDataSet& DataSet);
  void MainTableBeforeEdit(db::TDataSet& DataSet) { vSelecao = false; }
  void CarregaItensPedidos();
  void Q_ItemPedidoBeforeOpen(db::TDataSet& DataSet);
  void view_PedidoCustomDrawCell(ui::TcxGridTableView* Sender, ui::TcxCanvas& ACanvas, const ui::TcxGridCellInfo& AViewInfo,
                                 bool& ADone);
  void view_ItemPedidoCustomDrawCell(ui::TcxGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                     const ui::TcxGridCellInfo& AViewInfo, bool& ADone);
  void view_PedidoSELECIONAPropertiesEditValueChanged(ui::TObject* Sender) { vSelecao = true; }
  void MarcaTodosPedidos(int Valor);
  void InverteSelecaoPedidos();
  int ContaPedidosSelecionados();
  void b_ExpandirClick(ui::TObject* Sender);
  void b_RetrairClick(ui::TObject* Sender);
  std::string EqpVenda() override;
  std::string RegVenda() override;
  core::Variant EmpresaEscolhida() const override;
  core::TDateTime DataInicialEscolhida() const override;
  core::TDateTime DataFinalEscolhida() const override;
  int PermissaoUsuario(const char* coluna) override;
  void visualizaPedido(bool Visualiza);

  // ---- search ----------------------------------------------------------------------------------
  void B_LocalizaClick(ui::TObject* Sender);
  void ComboEmpresaCloseUp(ui::TObject* Sender);
  void ComboPeriodoCloseUp(ui::TObject* Sender);
  void ComboCampoCloseUp(ui::TObject* Sender);
  void Word_SearchChange(ui::TObject* Sender);
  void Word_SearchEnter(ui::TObject* Sender);
  void Word_SearchKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void Word_SearchExit(ui::TObject* Sender);
  void btnPesquisaClienteClick(ui::TObject* Sender);
  void btnPesqEquipeVendasClick(ui::TObject* Sender);
  void btnPesqRegiaoVendaClick(ui::TObject* Sender);
  void BuscaPermissaoUsuario();
  void HabilitaFiltroPeriodo(bool Habilita);
  void cbSituacaoClick(ui::TObject* Sender);  // the eight situation boxes
  void verificaTodasSituacoes();
  void cbSituacoesClick(ui::TObject* Sender);
  void cb_somente_aguardando_liberacaoClick(ui::TObject* Sender) { B_Localiza->Click(); }
  void cxButton1Click(ui::TObject* Sender);

  // ---- actions ---------------------------------------------------------------------------------
  void B_NovoClick(ui::TObject* Sender);
  void B_AlteraClick(ui::TObject* Sender);
  void Altera1Click(ui::TObject* Sender);
  void view_PedidoCellDblClick(ui::TcxGridTableView* Sender, ui::TcxCustomGridRow* ACellViewInfo,
                               ui::TcxGridColumn* AColumn, bool& AHandled);
  void Exclui1Click(ui::TObject* Sender) {}
  void B_CancelaClick(ui::TObject* Sender);
  void Cancela_Pedido(double pedido);
  void B_MoverPedidoClick(ui::TObject* Sender);
  void B_PrintClick(ui::TObject* Sender);
  void B_Pesquisa_PrincipalClick(ui::TObject* Sender);
  void B_CarregamentoClick(ui::TObject* Sender);
  void btnExportaExcelClick(ui::TObject* Sender);
  void view_PedidoFocusedRecordChanged(ui::TcxGridTableView* Sender, ui::TcxCustomGridRow* APrevFocusedRecord,
                                       ui::TcxCustomGridRow* AFocusedRecord);
  bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) override;
  bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa) override;
  void AtualizaListaPedidos();
  // The routing integration of an order: none in this installation (both ids 0).
  TRetornoPedido verificaPedidoTemRoteirizador(double codigoEmpresa, double sequencialPedido);

  // ---- the save of an order (digitacao_pedido_grava*.cpp, digitacao_pedido_apos_gravar.cpp) ----
  // The list's own registry query, made when first needed.
  TF_SEFAZ* F_SEFAZ = nullptr;
  void MainTableNewRecord(db::TDataSet& DataSet);
  void MainTableAfterInsert(db::TDataSet& DataSet);
  void MainTableBeforePost(db::TDataSet& DataSet);
  void MainTableAfterPost(db::TDataSet& DataSet);
  void MainTableAfterCancel(db::TDataSet& DataSet);
  void MainTableBeforeDelete(db::TDataSet& DataSet);
  void verificaPedidoPedentes();
  void verificaPedidoEntregaFutura();
  void MarcaOrigemRefaturamento(db::TDataSet& DataSet);
  // "H" enabled, "B" blocked, "N" not checked; writes the registry's occurrence and block.
  std::string VerificaSituacaoSefazCliente(double codigoEmpresa, double codigoCliente);
  void RegistraOcorrenciaSefaz(const std::string& cnpj, const std::string& xml, double codigoCliente);
  void RegistraBloqueioSefaz(double codigoCliente);
  void geraRegistroNumeroReservado();
  // `dias` working days after `data`, as the finance package moves each day.
  core::TDateTime CalculaDataLimiteDiasUteis(int dias, core::TDateTime data, const core::Variant& empresa);
  void Registra_Log_Velka(std::string& log, const std::string& action, const std::string& form);
  void excluiPedido(double codigoEmpresa, double sequencialPedido);
  void excluiIntegracao(double codigoEmpresa, double sequencialPedido);
  void excluiPedidoRoteirizador(double codigoEmpresa, double idRoteirizadorPedido);

  // The rows the grid shows (after its own filter), as records of MainTable in display order.
  std::vector<int> RegistrosVisiveis() const;

 private:
  void CriaPesquisa();
  void CriaSituacoes();
  void CriaGrade();
  void CriaBotoes();
  void CriaDatasets();
  // The search again with the filters on screen, then the order with the key focused.
  void PesquisaELocaliza(const core::Variant& chave);
  // The cancel state of the order in the current row of MainTable.
  bool PedidoCancelado() const;
  void AbreVerificaPermissao();
  // The save checks, by group of steps.
  void ConfereCategoriaEEndereco(db::TDataSet& d);
  void ConfereRegiaoEEquipe(db::TDataSet& d);
  void ConfereClienteTabelaECondicao(db::TDataSet& d);
  void ConfereEspecieERegiao(db::TDataSet& d);
  void ConfereCategoriaPermitida(db::TDataSet& d);
  void ConfereLimitesEDescontos(db::TDataSet& d);
  void ConfereFaturamentoEExportacao(db::TDataSet& d);
  void ConfereCadastroEOrigem(db::TDataSet& d);
  void ConfereEntregaEAtivos(db::TDataSet& d);
  // The eight situation boxes in the order the search lists them.
  std::array<ui::TCheckBox*, 8> Situacoes() const;
};

// The text colour of the situation box that stands for a situation (clDefault for most).
ui::TColor CorDaSituacao(const std::string& situacao);

extern TF_DigitacaoPedido* F_DigitacaoPedido;
// The currency-index code of the current price table.
extern double vCodigoIndiceMoeda;

}  // namespace stock_query
