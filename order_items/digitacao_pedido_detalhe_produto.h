#pragma once
// The modal editor of one item of a sales order. It owns no row: it edits the current row of the
// order editor's Q_Item_Pedido through the order editor's data source, reads the order row the
// order list and the order editor share, and its save posts that query, so the order editor's item
// checks run inside it and call back the checks below.
#include <functional>
#include <string>

#include "framework/detail_grid.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace order_editor {
class DigitacaoPedidoDetalhe;
}
namespace stock_query {
class DigitacaoPedido;
}

namespace order_items {

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
class TF_DigitacaoPedidoDetalheProdutoExportacao;
class TF_DigitacaoPedidoDetalheReservaCaixa;
class TF_DigitacaoPedidoDetalheReservaPallet;

class TF_DigitacaoPedidoDetalheProduto : public framework::TF_DetailGrid5 {
 public:
  explicit TF_DigitacaoPedidoDetalheProduto(order_editor::DigitacaoPedidoDetalhe* editor);
  ~TF_DigitacaoPedidoDetalheProduto() override;

  order_editor::DigitacaoPedidoDetalhe& Editor() const { return *editor_; }
  stock_query::DigitacaoPedido& Lista() const;

  // ---- queries -----------------------------------------------------------------------------------
  db::TQuery Q_Parametro_Funcionario{"Q_Parametro_Funcionario"};
  db::TQuery Q_Comissao{"Q_Comissao"};
  db::TQuery Q_TabelaPreco{"Q_TabelaPreco"};
  db::TDataSource dsTabelaPreco{"dsTabelaPreco"};
  db::TQuery Q_Verifica{"Q_Verifica"};
  db::TQuery Q_Linha{"Q_Linha"};
  db::TQuery Q_CodigoProdutoClienteAnterior{"Q_CodigoProdutoClienteAnterior"};
  db::TQuery Q_Estoque_venda{"Q_Estoque_venda"};
  db::TDataSource dsEstoque_venda{"dsEstoque_venda"};
  db::TQuery Q_Disponibilidade{"Q_Disponibilidade"};
  db::TDataSource dsDisponibilidade{"dsDisponibilidade"};
  db::TQuery Q_CriterioExpedicao{"Q_CriterioExpedicao"};
  db::TDataSource DS_CriterioExpedicao{"DS_CriterioExpedicao"};
  db::TUpdateSQL Upd_CriterioExpedicao{"Upd_CriterioExpedicao"};
  db::TQuery Q_Peso{"Q_Peso"};

  // ---- controls ----------------------------------------------------------------------------------
  ui::TPageControl* PageControl1;
  ui::TTabSheet *tsGeral, *tsCriterioExpedicao, *tsCriterioFaturamento, *tsObservacao, *tsExportacao;
  ui::TPanel* pnlProduto;
  ui::TDBEdit* Codigo_Produto;
  ui::TSpeedButton* B_Produto;
  ui::TDBText* DBText1;
  ui::TPanel* pnlTabelaPreco;
  ui::TDBLookupComboBox* cmbTabelaPreco;
  ui::TDBRadioGroup* dbRgTipoUnidadeMedida;
  ui::TDBEdit* DBEdit2;
  ui::TDBText* DBText2;
  ui::TPanel* pnlRefaturamento;
  ui::TDBEdit* edtQtdeExpedido;
  ui::TDBRadioGroup* AdrockDBRadioGroup2;
  ui::TPanel* pnlItemPedidoQtdeAuxiliar;
  ui::TDBEdit* DBEdit10;
  ui::TDBText* DBText5;
  ui::TDBEdit* DBEdit3;
  ui::TLabel* lb_descricao_preco;
  ui::TLabel *lbDesconto, *lbPercDesconto;
  ui::TDBEdit* DBEdit5;
  ui::TLabel *lbComissao, *lbPercComissao;
  ui::TDBEdit* DBEdit1;
  ui::TLabel* lbTituloMedia;
  ui::TLabel* lbMedia;
  ui::TDBText* DBText3;
  ui::TDBText* DBText4;
  ui::TGroupBox* gbEstoqueComercial;
  ui::TDBText *DBTextVolumesComercial, *DBTextQuantidadeComercial, *DBTextUnidadeComercial;
  ui::TSpeedButton* btnAtualizaEstoque;
  ui::TGroupBox* gbEstoqueCota;
  ui::TDBText *DBTextVolumesCota, *DBTextQuantidadeCota, *DBTextUnidadeCota;
  ui::TSpeedButton* SpeedButton1;
  ui::TPanel* PnlItemPedidoCampanhaFIFO;
  ui::TDBEdit* edtI_CamanhaFIFO;
  ui::TSpeedButton* B_Campanha;
  ui::TDBText* DBText13;
  ui::TPanel* pnlProdutoCliente;
  ui::TDBEdit* edtItemPedidoCliente;
  ui::TDBEdit* edtCodigoProdutoCliente;
  // "Critério Expedição"
  ui::TPanel* pnlCriterioItem;
  ui::TDBCheckBox* DBCheckBox1;  // the day's production
  ui::TPanel* pnlDesativarContrato;
  ui::TDBCheckBox* DBCheckBox2;  // no sales-order check
  ui::TLabel* lbOrdemVenda;
  ui::TDBEdit* DBEdit9;
  ui::TSpeedButton* b_OrdemVenda;
  ui::TDBText* DBText6;
  ui::TLabel* lbDestinoAbate;
  ui::TDBEdit* dbedtDestinoAbate;
  ui::TSpeedButton* btnDestinoAbate;
  ui::TDBText* DBTextDestinoAbate;
  ui::TGroupBox* gbFifoFefo;
  ui::TRadioButton* RBDataProducao;
  ui::TRadioButton* RbDataValidade;
  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton *B_Adiciona, *B_Altera, *B_Exclui;
  // "Critério Faturamento"
  ui::TDBEdit* DBEdit4;  // the billing product
  ui::TSpeedButton* b_DescFaturamento;
  ui::TDBText* DBText7;
  ui::TDBEdit* DBEdit6;  // the billing unit
  ui::TSpeedButton* btnUnidade;
  ui::TDBText* DBText8;
  ui::TDBEdit* DBEdit7;  // quantity
  ui::TDBEdit* DBEdit8;  // unit value
  ui::TDBText* DBText9;  // total
  ui::TDBMemo* DBMemo1;
  ui::TPanel* Panel5expindireta;

  // ---- state -------------------------------------------------------------------------------------
  double sequencial_produto = 0;
  double vSequencialTabelaPreco = 0;
  bool vMultiTabelaAppPedido = false;
  double Codigo_Almoxarifado = 0;
  std::string Old_produto, New_produto;
  double Old_quantidade = 0, New_quantidade = 0;
  int situacao_alteracao = 0, criterio = 0;
  bool AlteraPreco = false;
  bool Gravou = false;
  int ChkFormaExpedicaoOLD = -1;
  double Quantidade = 0;
  double OldComissao = 0;
  double v_preco_tabela = 0;
  double xPeso = 0, MediaPeso = 0;
  int MediaQuantidade = 0;
  std::string vUnidadeMedida;
  int vVisualizaCriterioFat = 0;
  // The criterion being edited: addition or change, the changed row's quantity, the item's volumes.
  bool criterioAdicao = true;
  double quantidadeAntiga = 0;
  double quantidade_pedido = 0;
  // The criterion editor while an add, change or delete of a criterion runs.
  TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao* F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;

  // ---- the editor (digitacao_pedido_detalhe_produto.cpp) -----------------------------------------
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key);
  void B_NovoClick(ui::TObject* Sender);
  void B_GravaClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void HabilitaEdicaoPedido();
  void VerificaExpedicao();
  bool ValidaPermissaoUsuario(double Value);
  void FocaEditAposMensagem();
  // Saves an item being edited through this editor's own save (its checks, total and rights) and
  // puts it back into edit, for a side page whose rows need the item stored. Returns only when
  // the item is stored; a refusal or a failed save has told the user and stops the caller.
  void SalvaItemAntes();

  // ---- product entry (produto_item.cpp) ----------------------------------------------------------
  void Codigo_ProdutoEnter(ui::TObject* Sender);
  void Codigo_ProdutoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void Codigo_ProdutoExit(ui::TObject* Sender);
  void RecusaProdutoDesconhecido(db::TField& codigo);
  void B_ProdutoClick(ui::TObject* Sender);
  void cmbTabelaPrecoCloseUp(ui::TObject* Sender);
  void cmbTabelaPrecoExit(ui::TObject* Sender);
  bool PermiteAlterarPreco(double tabela);
  void HabilitaFormaExpedicao();
  bool PermiteAlterarFormaExpedicao();
  int BloqueiaFormaExpedicao(double empresa);
  void AbreTabelasPreco();

  // ---- FIFO sales campaign (campanha_item.cpp) ---------------------------------------------------
  void OfereceCampanha();
  void B_CampanhaClick(ui::TObject* Sender);
  void edtI_CamanhaFIFOKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void edtI_CamanhaFIFOExit(ui::TObject* Sender);
  bool CampanhaValidaProduto(const std::string& codigoProduto);

  // ---- price (preco_item.cpp) --------------------------------------------------------------------
  double DeterminaPrecoItem(const std::string& codigoProduto, double tabela);
  static double ArredondaValor(int decimais, double valor);
  bool validaTabelaPrecoItem();

  // ---- quantity, totals and commission (quantidade_item.cpp) -------------------------------------
  void DBEdit2Enter(ui::TObject* Sender);
  void DBEdit2Exit(ui::TObject* Sender);
  void DBEdit3Exit(ui::TObject* Sender);
  void DBEdit5Exit(ui::TObject* Sender);
  void DBEdit5KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit1Exit(ui::TObject* Sender);
  void Valor_Total();
  void AvancaNovoItem(bool avanca);
  void ComissaoProduto();

  // ---- box and pallet reservations (reservas_item.cpp) ------------------------------------------
  db::TQuery Q_ReservaPallet{"Q_ReservaPallet"};
  db::TQuery Q_ReservaCaixa{"Q_ReservaCaixa"};
  db::TQuery Q_Reserva{"Q_Reserva"};
  db::TDataSource DS_ReservaPallet{"DS_ReservaPallet"};
  db::TDataSource DS_ReservaCaixa{"DS_ReservaCaixa"};
  ui::TGroupBox* gbReservas;
  ui::TDBGrid *grdReservaPallet, *grdReservaCaixa;
  ui::TSpeedButton *btnReservaPallet, *btnExcluiReservaPallet, *btnReservaCaixa, *btnExcluiReservaCaixa;
  ui::TLabel *lbTotalItemReserva, *lbFaltamReserva;
  TF_DigitacaoPedidoDetalheReservaPallet* F_DigitacaoPedidoDetalheReservaPallet = nullptr;
  TF_DigitacaoPedidoDetalheReservaCaixa* F_DigitacaoPedidoDetalheReservaCaixa = nullptr;
  void AtualizaDadosReserva();
  // The item's volumes still without a reservation (whole numbers; 0 or less when none).
  int ReservaEmAberto();
  void btnReservaPalletClick(ui::TObject* Sender);
  void btnExcluiReservaPalletClick(ui::TObject* Sender);
  void btnReservaCaixaClick(ui::TObject* Sender);
  void btnExcluiReservaCaixaClick(ui::TObject* Sender);

  // ---- referenced entry invoices of an indirect export (exportacao_item.cpp) ---------------------
  db::TQuery Q_ItemPedidoExportacao{"Q_ItemPedidoExportacao"};
  db::TUpdateSQL Upd_ItemPedidoExportacao{"Upd_ItemPedidoExportacao"};
  db::TDataSource DS_ItemPedidoExportacao{"DS_ItemPedidoExportacao"};
  ui::TDBEdit* edtDrawnback;
  ui::TcxGrid* cxGridExportacao;
  ui::TcxGridDBTableView* cxGridExportacaoDBTV;
  ui::TSpeedButton *btnincluiNEEXP, *btnAlteraItemExp, *btnexcluiItemExp;
  ui::TLabel *lbUnidadeExp, *lbQuantidadeExp;
  TF_DigitacaoPedidoDetalheProdutoExportacao* F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
  void ConfiguraAbaExportacao();
  // Stops the caller (an abort) while the stored references do not add up to the item's kilos.
  void validaQuantidadeExpIndireta();
  void PageControl1Change(ui::TObject* Sender);
  void btnincluiNEEXPClick(ui::TObject* Sender);
  void btnAlteraItemExpClick(ui::TObject* Sender);
  void btnexcluiItemExpClick(ui::TObject* Sender);
  void Q_ItemPedidoExportacaoAfterInsert(db::TDataSet& DataSet);
  void Q_ItemPedidoExportacaoBeforePost(db::TDataSet& DataSet);
  void Q_ItemPedidoExportacaoAfterOpen(db::TDataSet& DataSet);
  // The item's quantity in kilos as it stands in the editor, at three decimals.
  double QuilosItem();

  // ---- unit, average weight and stock (peso_estoque_item.cpp) ------------------------------------
  void CalculaPesoMedio();
  void Estoque_Vendas(const std::string& codigoProduto);
  void AbreDisponibilidade();
  void dbRgTipoUnidadeMedidaClick(ui::TObject* Sender);
  void dbRgTipoUnidadeMedidaExit(ui::TObject* Sender);
  void AdrockDBRadioGroup2Click(ui::TObject* Sender);
  void btnAtualizaEstoqueClick(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void Q_Estoque_vendaAfterOpen(db::TDataSet& DataSet);
  void Q_DisponibilidadeAfterOpen(db::TDataSet& DataSet);

  // ---- shipping criteria (criterio_expedicao_item.cpp) -------------------------------------------
  void AbreCriteriosExpedicao();
  void ConfiguraCriterioExpedicao();
  void AjustaColunasCriterio();
  void b_adicionaClick(ui::TObject* Sender);
  void b_alteraClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void RBDataProducaoClick(ui::TObject* Sender);
  void RbDataValidadeClick(ui::TObject* Sender);
  void Q_CriterioExpedicaoAfterInsert(db::TDataSet& DataSet);
  void Q_CriterioExpedicaoBeforePost(db::TDataSet& DataSet);
  void Q_CriterioExpedicaoAfterPost(db::TDataSet& DataSet);
  void Q_CriterioExpedicaoAfterDelete(db::TDataSet& DataSet);
  void Q_CriterioExpedicaoAfterOpen(db::TDataSet& DataSet);
  void b_OrdemVendaClick(ui::TObject* Sender);
  void DBEdit9Exit(ui::TObject* Sender);
  void DBEdit9KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBCheckBox2Click(ui::TObject* Sender);
  void btnDestinoAbateClick(ui::TObject* Sender);
  void dbedtDestinoAbateExit(ui::TObject* Sender);
  void dbedtDestinoAbateKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

  // ---- billing criteria (criterio_faturamento_item.cpp) ------------------------------------------
  void b_DescFaturamentoClick(ui::TObject* Sender);
  void DBEdit4KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit4Exit(ui::TObject* Sender);
  void btnUnidadeClick(ui::TObject* Sender);
  void DBEdit6KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit6Exit(ui::TObject* Sender);
  void DBEdit7Exit(ui::TObject* Sender);
  void DBEdit8Exit(ui::TObject* Sender);
  void CalculaValorFaturamento();

 private:
  void CriaQueries();
  void CriaGeral();
  void CriaPaginas();
  void CriaCriterioExpedicao();
  void CriaCriterioFaturamento();
  void AbreAbaCriterioExpedicao();
  void AbreAbaCriterioFaturamento();
  // Runs a criterion editor action with the editor made for it and released after it.
  // The item is saved first when `salvaItem`; the criteria are read again after it when `reabre`.
  void ComEditorCriterio(const std::function<void(framework::TF_DetailGrid5&)>& acao, bool salvaItem, bool reabre);
  void MostraDestinoAbate(bool mostra);
  bool PoeEscolhido(const core::Variant& escolhido, const char* campo);
  void TravaOrdemVenda(bool desativada);
  double QuantidadeVolumesPedido();
  void CriaEstoque();
  void CriaReservas();
  struct Lugar {
    int left, top, width, height;
  };
  // A button of a side page, with its hint, bound to one of this editor's handlers.
  ui::TSpeedButton* BotaoPagina(ui::TWinControl* pai, const char* nome, const char* texto, const char* dica,
                                Lugar lugar, void (TF_DigitacaoPedidoDetalheProduto::*handler)(ui::TObject*));
  void CriaExportacao();
  void AbreExportacao();
  void ExcluiReserva(db::TQuery& reservas, const char* tabela, const char* chave, const std::string& pergunta);
  void PosicionaGeral();
  void LiberaProduto(bool inserindo);
  void TravasDoPedido();
  void ControlesComissao();
  // The user's rights and the order's state, checked inside every save of the item.
  void ConfereGravacao();
  // The save's checks around `grava` (with the export invoices' sum when `conferirExportacao`);
  // false when another user's save held the database (told).
  bool GravaItem(const std::function<void()>& grava, bool conferirExportacao);
  void RegistroEmUso();
  void TrocaTabelaPreco(bool passoProduto);
  bool Reentrega();
  // The item row (the order editor's Q_Item_Pedido) and the order row.
  db::TQuery& Item() const;
  db::TQuery& Pedido() const;
  bool Inserindo() const;
  bool Editando() const;
  void PoeItemEmEdicao();
  double Numero(const char* campo) const;
  std::string Texto(const char* campo) const;
  bool Origem(const char* origem) const;

  order_editor::DigitacaoPedidoDetalhe* editor_;
  // Set while the Enter on an empty code closes the editor (the key preview is off meanwhile).
  bool saindoPeloCodigo_ = false;
  struct Salvando;
  bool salvando_ = false;
};

// The order editor's item editor, installed by the library (library/library.cpp).
void InstalaEditorItemPedido();

}  // namespace order_items
