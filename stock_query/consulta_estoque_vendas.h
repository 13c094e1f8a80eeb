#pragma once
// The stock-for-sales screen: per family, line and product the stock figures in the user's base
// (physical stock or the sales quota), filtered by warehouse, region or sector, campaign and
// delivery date, and below them the order items behind the focused product.
#include <memory>
#include <string>

#include "framework/base_forms.h"
#include "framework/grid_status.h"
#include "framework/numedit.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "stock_query/stock_statements.h"

namespace stock_query {

class TF_ConsultaEstoqueVendas : public framework::TF_Consult_Form5 {
 public:
  explicit TF_ConsultaEstoqueVendas(ui::TComponent* owner);
  ~TF_ConsultaEstoqueVendas() override;

  // ---- data ------------------------------------------------------------------------------------
  db::TQuery Q_Consulta{"Q_Consulta"};
  db::TUpdateSQL UPD_Consulta{"UPD_Consulta"};  // no statements: edits stay in the query's cache
  db::TDataSource DS_Consulta{"DS_Consulta"};
  db::TQuery Q_ConsultaDetalhe{"Q_ConsultaDetalhe"};
  db::TDataSource DS_ConsultaDetalhe{"DS_ConsultaDetalhe"};
  db::TQuery Q_AtualizaGrid{"Q_AtualizaGrid"};
  db::TQuery QR_CampanhaFIFO{"QR_CampanhaFIFO"};
  db::TDataSource DS_CampanhaFIFO{"DS_CampanhaFIFO"};
  db::TQuery Q_Funcionario{"Q_Funcionario"};
  db::TQuery Q_ParametroVenda{"Q_ParametroVenda"};
  db::TQuery Q_AtualizaEstoque{"Q_AtualizaEstoque"};
  db::TQuery Q_ConsultaRel{"Q_ConsultaRel"};

  // Grid states kept across one search; nullptr when none is held.
  std::unique_ptr<framework::TcxGridStatus> LayoutConsulta;
  std::unique_ptr<framework::TcxGridStatus> LayoutDetalhe;

  // ---- tool bar and menu -----------------------------------------------------------------------
  ui::TSpeedButton* B_DetalhePedido;
  ui::TSpeedButton* b_AtualizarEstoque;
  ui::TSpeedButton* SeparadorImprimir;
  ui::TSpeedButton* B_Imprimir;
  ui::TMenuItem* Localizar1;
  ui::TMenuItem* DetalhesPedido1;
  ui::TMenuItem* Imprimir1;

  // ---- filters ---------------------------------------------------------------------------------
  ui::TPanel* Pn_Topo;
  ui::TLabel* LbCodigoAlmoxarifado;
  ui::TMemo* Memo1;
  ui::TSpeedButton* b_Almoxarifado;
  ui::TLabel* LbAlmoxarifado;
  ui::TGroupBox* Pn_Filtro;
  ui::TPanel* Pnl_Campanha;
  ui::TLabel* Lbl_Campanha;
  ui::TDBLookupComboBox* DBLkCB_Campanha;
  ui::TPanel* Pnl_Regiao;
  ui::TLabel* Lbl_Regiao;
  framework::TNumEdit* NumEdit1;
  ui::TSpeedButton* SpeedButton1;
  ui::TLabel* l_DescVenda;
  ui::TRadioGroup* RG_BaseEstoque;
  ui::TGroupBox* Gb_AtualizacaoAutomatica;
  ui::TSpeedButton* B_LigaTimer;
  ui::TLabel* lblAtualizacaoAutomatica;
  ui::TTimer* TimerAtualiacaoAuto;
  ui::TPanel* PnlDataEntrega;
  ui::TLabel* LbDataEntrega;
  ui::TcxDateEdit* cxDataEntrega;
  ui::TCheckBox* ckbProducao_Disponivel;
  ui::TLabel* LbEstoqueAtualizado;
  ui::TLabel* lbl_ultimaAtualizacaoJob;

  // ---- grids -----------------------------------------------------------------------------------
  ui::TcxStyleRepository* cxStyleRepository1;
  ui::TcxStyle* StyleConteudo;
  ui::TcxStyle* StyleVermelho;
  ui::TcxStyle* StylePreto;
  ui::TcxStyle* StyleBranco;
  ui::TcxGrid* grdFamiliaGrupo;
  ui::TcxGridDBBandedTableView* DBTVConsulta;
  ui::TcxGridLevel* grdFamiliaGrupoLevel1;
  ui::TSplitter* Splitter1;
  ui::TcxGrid* grdPedidos;
  ui::TcxGridDBBandedTableView* DBTVConsultaDetalhe;
  ui::TcxGridLevel* grdPedidosLevel1;

  static constexpr ui::TColor kCorConteudo = 16762052;

  // ---- handlers --------------------------------------------------------------------------------
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TComponent* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void ValidaDataEntrega();
  void QR_CampanhaFIFOBeforeOpen(db::TDataSet& DataSet);
  void Q_ConsultaAfterOpen(db::TDataSet& DataSet);
  void Q_ConsultaDetalheAfterOpen(db::TDataSet& DataSet);
  void b_AlmoxarifadoClick(ui::TObject* Sender);
  void Memo1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void Memo1Change(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void NumEdit1Exit(ui::TObject* Sender);
  void RG_BaseEstoqueClick(ui::TObject* Sender);
  void ckbProducao_DisponivelClick(ui::TObject* Sender);
  void DBTVConsultaKeyUp(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBTVConsultaStylesGetContentStyle(ui::TcxGridTableView* Sender, ui::TcxCustomGridRow* ARecord,
                                         ui::TcxGridColumn* AItem, ui::TcxStyle*& AStyle);
  void DBTVConsultaCanFocusRecord(ui::TcxGridTableView* Sender, ui::TcxCustomGridRow* ARecord, bool& AAllow);
  void DBTVConsultaDetalheCanFocusRecord(ui::TcxGridTableView* Sender, ui::TcxCustomGridRow* ARecord,
                                         bool& AAllow);
  // ---- the actions that lead out of the screen or read the stock again ----------------------------
  // The order behind the focused order-detail row, in the order editor; the figures again when
  // the order changed.
  void B_DetalhePedidoClick(ui::TObject* Sender);
  void DBTVConsultaDetalheCellDblClick(ui::TcxGridTableView* Sender, ui::TcxCustomGridRow* ARecord,
                                       ui::TcxGridColumn* AItem, bool& AHandled);
  void b_AtualizarEstoqueClick(ui::TObject* Sender);
  void B_LigaTimerClick(ui::TObject* Sender);
  void TimerAtualiacaoAutoTimer(ui::TObject* Sender);
  void B_ImprimirClick(ui::TObject* Sender);
  void Q_ConsultaRelAfterOpen(db::TDataSet& DataSet);
  void DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTEPropertiesStartClick(ui::TObject* Sender);

  // Whether the order of the focused detail row now reads otherwise than the detail shows it.
  bool PedidoAlterado(db::TQuery& Detalhe);
  // Runs the stock-update job; the label of its last run is refreshed also when it fails.
  void AtualizaEstoque();
  // The period of the automatic refresh, which its status text names.
  static constexpr unsigned kPeriodoAtualizacao = 60000;

  // ---- routines --------------------------------------------------------------------------------
  // Lists the memo's warehouses under the key of VELKA.CLAUSULA_IN (0 when the memo is empty).
  void PreencheAlmoxarifados(int Chave);
  // When the stock job last ran, as text; empty when it cannot be read.
  std::string UltimaAtualizacaoEstoque();
  // Refreshes the focused product's physical figures when its orders no longer add up to them.
  void AtualizaTotaisProduto();
  void ExibeBandaCampanha();
  // Puts the focus, the product query and the order details on one product row.
  void FocaProduto();

  // The filters as the screen holds them now.
  FiltroConsulta Filtro() const;
  // COTA_ESTOQUE_SEGMENTAR of the current company ("" when none).
  std::string CotaEstoqueSegmentar() const;

 private:
  void CriaFiltros();
  void CriaGradeConsulta();
  void CriaGradeDetalhe();
  // The bands and panels of the base (0 physical, 1 quota); `mudancaBase` only from the base change.
  void AplicaLayout(int base, bool mudancaBase);
  bool CorteAutomatico() const;
  void CriaAcoes();
  // The refresh after an order changed (the grid states kept until the next search).
  void AtualizaAposPedido();

  // Counts one of the screen's actions as running while it lives: the automatic refresh waits
  // until none runs.
  class TAcao {
   public:
    explicit TAcao(TF_ConsultaEstoqueVendas& f) : f_(f) { ++f_.acoes_; }
    ~TAcao() { --f_.acoes_; }
    TAcao(const TAcao&) = delete;
    TAcao& operator=(const TAcao&) = delete;

   private:
    TF_ConsultaEstoqueVendas& f_;
  };
  int acoes_ = 0;
};

}  // namespace stock_query
