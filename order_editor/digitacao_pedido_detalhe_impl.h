#pragma once
// The order editor's own view of its form: every control, the state of one showing and the helpers
// of its units. Only order_editor's files (and the tests that check its state) include it; the
// other folders see the editor through digitacao_pedido_detalhe.h. Its header controls are bound to
// the list's data sources, and each save runs the record editor's transaction over the list's
// query (and so the list's checks).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_editor/pedido_detalhe_liberacao.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace stock_query {
class DigitacaoPedido;
class IEditorGravacao;
}

namespace order_editor {

struct InclusaoBoletim;

class TF_DigitacaoPedidoDetalhe final : public DigitacaoPedidoDetalhe {
 public:
  // `lista` is the running order list, the owner and the keeper of the edited order.
  explicit TF_DigitacaoPedidoDetalhe(stock_query::DigitacaoPedido* lista);
  ~TF_DigitacaoPedidoDetalhe() override;

  stock_query::DigitacaoPedido& Lista() const override { return *lista_; }

  // ---- datasets ----------------------------------------------------------------------------------
  db::TUpdateSQL UpdQ_Item_Pedido{"UpdQ_Item_Pedido"};
  db::TQuery Q_BuscaSituacao{"Q_BuscaSituacao"};
  db::TQuery Q_Cliente{"Q_Cliente"};
  db::TQuery Q_Categoria{"Q_Categoria"};
  db::TQuery Q_EspecieCobranca{"Q_EspecieCobranca"};
  db::TQuery Q_Entidade{"Q_Entidade"};
  db::TQuery Q_UpdateItemPedido{"Q_UpdateItemPedido"};
  db::TQuery Q_ExcluirPedido{"Q_ExcluirPedido"};

  // ---- toolbar and header ------------------------------------------------------------------------
  ui::TSpeedButton* B_FecharPedido;
  ui::TPanel* Panel_Abaixo_DbEdits;
  ui::TPanel* Panel7;
  ui::TDBText* DBText_NumeroPedido;
  ui::TDBText* txtSituacaoPedido;
  ui::TPanel* Panel_Agente_Cliente;
  ui::TDBText* DBText_Empresa;
  ui::TDBEdit* DBEdit_DataEmissao;
  ui::TPanel* Panel_Secao;
  ui::TDBEdit* DBEdit9;
  ui::TSpeedButton* b_secao;
  ui::TPanel* Panel_Categoria_Tabela_Condi_Esp;
  ui::TPanel* pnlDataEntrega;
  ui::TCheckBox* CheckBox1;
  ui::TcxDBDateEdit* AdrockDBDateTimeEdit1;
  ui::TPanel* Panel4;
  ui::TDBEdit* DBEdit3;  // category
  ui::TSpeedButton* b_categoria;
  ui::TDBEdit* DBEdit5;  // price table
  ui::TSpeedButton* b_tabela_preco;
  ui::TDBEdit* DBEdit6;  // payment condition
  ui::TSpeedButton* b_condicao_pagamento;
  ui::TDBEdit* DBEdit11;  // charge kind
  ui::TSpeedButton* b_especie_cobranca;
  ui::TDBEdit* DBEdit4;  // client (entity code)
  ui::TSpeedButton* B_Cliente;
  ui::TDBText* DBText_NomeCliente;
  ui::TSpeedButton* b_representante;
  ui::TDBText* DBText_NomeRepresentante;
  ui::TPanel* Panel_EquipeVenda;
  ui::TSpeedButton* b_EquipeVenda;

  // ---- pages -------------------------------------------------------------------------------------
  ui::TTabSheet *Tab_Produto, *TabSheet1, *Tab_LocalEntrega, *TabFretes, *Tab_Exp, *tabRemessaContaOrdem,
      *tabDistribuicaoRede, *tabComissao;
  ui::TcxGrid* cxGridItens;
  ui::TPanel* pnlBotoesItens;
  ui::TSpeedButton *B_Adiciona, *B_Altera, *B_Exclui, *btnCalcular, *btnLiberarPrecoVenda;
  ui::TGroupBox* gbAdicionaItensBO;
  ui::TPanel* pnlOrdem;
  ui::TPanel* panelPedidoCliente;
  ui::TDBEdit* DBEdit12;  // PEDIDO_CLIENTE
  ui::TPanel* pnlNumeroReservado;
  ui::TDBEdit* edtValorFrete;
  ui::TLabel* lblValorFrete;
  ui::TDBLookupComboBox* dblkModalidadeFrete;
  ui::TcxDBCheckBox* chkCobrarFrete;
  ui::TCheckBox* ckbDistribuicaoRede;

  // ---- right-hand side ---------------------------------------------------------------------------
  ui::TGroupBox* gbSituacaoCliente;
  ui::TSpeedButton* btnSituacaoPagamento;
  ui::TGroupBox* gbConsultaSefaz;
  ui::TLabel* txtSituacaoConsultaSefaz;
  ui::TSpeedButton* btnHabilitaPedido;
  ui::TPanel* pnObervacao;
  ui::TGroupBox *gbObservacaoPedido, *gbObservacaoCorpoNota, *gbObservacaoExpedicao, *gbObservacaoFaturamento;
  ui::TDBMemo *DBMemo5, *DBMemo2, *DBMemo1, *DBMemo3;
  ui::TLabel* lblObservacaoNotaRemessa = nullptr;
  ui::TDBMemo* DBMemoObservacaoNotaRemessa = nullptr;
  ui::TPopupMenu* PopupMenu5;

  // ---- state (reset on show) ---------------------------------------------------------------------
  bool sair = false;
  bool Agente_OK = false, Cliente_OK = false, TabelaPreco_OK = false, CondicaoPagamento_OK = false,
       EspeciePagamento_OK = false, NotaDevolucao_Ok = true, Secao_OK = false, QuantidadePrevista_OK = true,
       DataEntrega_OK = true;
  bool vRepresentanteDigitando = false;
  std::string vTipoRepresentante;
  std::string vUpdateItemPedido;
  std::string vUf_Cliente;
  double v_codigo_pais_empresa = 0, v_total_itens_nota = 0;
  bool Categoria_OK = false;
  bool GravandoPedido = false;
  bool FechandoPedido = false;
  int limite_itens_pedido = 0;
  int especie_pagamento_cliente = 0;
  int especie_pagamento_cliente_padrao = 0;
  int qtd_item_expedido = 0;
  double promocional_ate = 0, especial_ate = 0, financeiro_ate = 0;
  double old_sequencial_produto = 0;
  double vcodClienteAntigo = 0, vcodClienteNovo = 0;
  bool vExecutouAtualizacaoLimiteCredCliente = false;
  bool modifica_item = false;
  bool permiteFechar = true;
  bool necessitaAprovacao = false;
  bool exibeMensagem = true;
  int vFiltroCategoriaVenda = 0;
  std::string vFiltro_digitacao_pedido;
  core::Variant vUtilizaLimiteCreditoRpl;
  bool v_gerado_automatico_ordem_transferencia = false;
  bool vPERMITE_LIBERAR_PRECO_VENDA = false;

  // ---- life cycle --------------------------------------------------------------------------------
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormActivate(ui::TObject* Sender);
  void FormCloseQuery(ui::TComponent* Sender, bool& CanClose);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void B_NovoClick(ui::TObject* Sender);
  void B_GravaClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void PageControl1Change(ui::TObject* Sender);
  void CheckBox1Click(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1Enter(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1Exit(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1PropertiesChange(ui::TObject* Sender);
  // Asks to drop a returned-goods order with a zero-priced item; false keeps the editor open.
  bool ExcluiPedidoPrecoZerado();
  // The client-situation box as high as its visible panels, the registry box below it.
  void AjustaPainelSituacaoCliente();
  void cxDBCheckBox1PropertiesChange(ui::TObject* Sender);
  void GravaObservacoesPedido(bool excluindo);
  void AtualizaDataEntrega();
  void ValidaPedidoCliente();
  bool PermiteAlterarPedidoCliente();

  // ---- situation, closing, reopening -------------------------------------------------------------
  void B_FecharPedidoClick(ui::TObject* Sender);
  void FechaPedido();
  void ReabrirPedido();
  void ValidaFecharAutomatico();
  void atualizaSituacao();
  void atualizaCorSituacaoPedido();
  void HabilitaEdicaoPedido();
  bool ExistemPedidosDistribuicao();
  bool alterarPedido() override;
  void VerificaOrdemTransferencia(double sequencial_pedido);
  void BloqueiaPedidoOrdemTransferencia();

  // ---- header fields -----------------------------------------------------------------------------
  void DBEdit4Exit(ui::TObject* Sender);
  void DBEdit1Exit(ui::TObject* Sender);
  void DBEdit6Exit(ui::TObject* Sender);
  void DBEdit11Exit(ui::TObject* Sender);
  // The minimum order value of the charge kind for the agent (aborts when refused).
  void ValidaPedidoMinimo();
  // A client load's defaults: category, price table and charge kind.
  void CategoriaDoCliente();
  void TabelaDoCliente();
  void EspecieDoCliente();
  // A new order's agent from the user's own link to an agent.
  void AgenteDoUsuario();

  // ---- card payment ------------------------------------------------------------------------------
  ui::TPanel* pnlSituacaoPagamento;
  ui::TLabel* lblSituacaoPagamento;
  ui::TDBText* txtSituacaoPagamento;
  // The payment link of a card order served by the checkout, asked for once the order is saved
  // and the server accepts it; a failure raises "Erro ao comunicar com a Corvanta " and the reason.
  // True when a link was created.
  bool GeraSuperLinkCartao();
  // Deletes the order's payment link at the processor; refused once the client paid through it.
  bool ExcluiSuperLinkCartao();
  void btnSituacaoPagamentoClick(ui::TObject* Sender);
  // Why a card order whose client was already asked to pay can be neither reopened nor unlinked.
  static constexpr const char* kPreAutorizacaoEnviada =
      "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
      "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!";
  // The payment-situation panel, for card orders only.
  void ExibeSituacaoPagamento();

  // ---- credit, order and daily limits (pedido_detalhe_limites.cpp) ------------------------------
  db::TQuery Q_Credito_Cliente{"Q_Credito_Cliente"};
  db::TDataSource DS_Credito_Cliente{"DS_Credito_Cliente"};
  db::TQuery Q_Pedidos_Dia{"Q_Pedidos_Dia"};
  ui::TDBMemo* dbObsAtualizacaoLimiteCredito = nullptr;
  ui::TSpeedButton* btnAtualizaLimiteCredito = nullptr;
  bool UltrapassouLimiteCredito(bool atualizaItem, double valorPendente);
  bool UltrapassouLimitePedido(double valorPendente);
  bool UltrapassouLimiteDia(double valorPendente);
  void AtualizaCreditoCliente();
  void Q_Credito_ClienteAfterOpen(db::TDataSet& DataSet);
  void btnAtualizaLimiteCreditoClick(ui::TObject* Sender);
  // One client occurrence ('O'), written at once on the shared session: it is part of whatever
  // transaction the caller has open.
  void RegistraOcorrenciaCliente(const std::string& historico, double codigoCliente);
  // The credit panel's figures and the datasets behind them (called by the constructor).
  void CriaLimites();
  void AtualizaHistoricoCredito();

  // ---- taxpayer-registry switch (pedido_detalhe_sintegra.cpp) -----------------------------------
  // Whether orders of the category are checked against the registry (category 0 always).
  bool ativaConsultaSEFAZ(double categoriaPedido);
  // The release of an order the registry gave no answer for, confirmed by a supervisor who holds
  // the right, with its reason as a client occurrence stored together with the order.
  void btnHabilitaPedidoClick(ui::TObject* Sender);

  // ---- header lookups and exits: client, category / condition / charge kind, agent / team /
  // delivery (each group a unit of its own) -----------------------------------------------------
  db::TQuery Q_LocalEntrega{"Q_LocalEntrega"};
  db::TDataSource DS_LocalEntrega{"DS_LocalEntrega"};
  db::TQuery Q_ModalidadePadrao{"Q_ModalidadePadrao"};
  db::TDataSource DS_ModalidadePadrao{"DS_ModalidadePadrao"};
  ui::TLabel* Label20;
  ui::TDBText *dbLimiteCreditoC, *dbTolLimiteCreditoC, *dbSaldoC, *dbLimitePedidoC, *dbPedPendenteC, *dbDebitoC;
  ui::TDBText *dbLimiteCreditoR, *dbTolLimiteCreditoR, *dbSaldoR, *dbLimitePedidoR, *dbPedPendenteR, *dbDebitoR;
  ui::TDBText* DBText1;  // category
  ui::TDBText* DBText4;  // payment condition
  ui::TDBText* DBText5;  // charge kind
  ui::TDBText* DBText_Secao;
  ui::TDBText* DBText_EquipeVenda;
  ui::TDBText *DBText25, *DBText26, *DBText27, *DBText28, *DBText29;
  ui::TDBLookupComboBox* DBLookupComboBox2;
  ui::TSpeedButton* B_Local_Entrega;
  ui::TLabel *lb_bairro_local_entrega, *lb_cidade_local_entrega, *lb_cep_local_entrega, *lb_uf_local_entrega;
  ui::TCheckBox *check_enderecoprincipal, *check_outro;
  ui::TDBEdit* DBEdit14;  // port
  ui::TSpeedButton* b_porto;
  ui::TDBText* DBText_Porto;
  ui::TDBEdit* DBEdit15;  // remittance client
  ui::TSpeedButton* SpeedButton4;
  ui::TDBText* DBText_ClienteRemessa;

  void CriaCamposCabecalho();
  void B_ClienteClick(ui::TObject* Sender);
  void DBEdit4Enter(ui::TObject* Sender);
  void Q_ClienteAfterOpen(db::TDataSet& DataSet);
  void BuscaRegiaoRepresentanteCliente();
  void ExibeLimitesClienteRede();
  // F3 on a header code field runs its lookup; Esc in the client field goes on to the agent.
  void CampoCodigoKeyDown(ui::TComponent* Sender, ui::Word& Key, ui::TShiftState Shift);
  // Every header flag of a new order is set.
  bool CabecalhoValidado() const;
  // The first item of a new order, once its header is complete.
  void RegraPrimeiroItem();

  void B_CategoriaClick(ui::TObject* Sender);
  void DBEdit3Exit(ui::TObject* Sender);
  void AplicaSubOperacaoCategoria();
  void Q_CategoriaAfterOpen(db::TDataSet& DataSet);
  void B_CondicaoPagamentoClick(ui::TObject* Sender);
  void HabilitaCondicaoPagamento();
  void B_EspeciePagamentoClick(ui::TObject* Sender);
  double buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento, double codigoCategoria, double codigoCliente,
                                    double codigoEmpresa);
  void DBEdit12Exit(ui::TObject* Sender);
  void VerificaNumeracaoNFReservada();
  // A new order's payment condition from the client's credit situation and the price table.
  void CondicaoDoCliente();

  void b_representanteClick(ui::TObject* Sender);
  std::string RetornaEquipeVendaRepresentante(double codigoRepresentante);
  void b_EquipeVendaClick(ui::TObject* Sender);
  void dbEquipeVendaExit(ui::TObject* Sender);
  void b_secaoClick(ui::TObject* Sender);
  void DBEdit9Exit(ui::TObject* Sender);
  void B_Local_EntregaClick(ui::TObject* Sender);
  void check_enderecoprincipalClick(ui::TObject* Sender);
  void check_outroClick(ui::TObject* Sender);
  void DBLookupComboBox2CloseUp(ui::TObject* Sender);
  void b_portoClick(ui::TObject* Sender);
  void DBEdit14Exit(ui::TObject* Sender);
  void SpeedButton4Click(ui::TObject* Sender);
  void DBEdit15Exit(ui::TObject* Sender);
  void BuscaModalidadeFretePadrao();
  void dblkModalidadeFreteCloseUp(ui::TObject* Sender);
  // The client's delivery places again, the main address or another place checked.
  void AbreLocalEntrega(const core::Variant& local, int localEntrega);
  void MostraLocalEntrega();

  // ---- set-up on show: item buttons, credit request, redelivery history, commissions and the
  // credit figures (pedido_detalhe_campos.cpp, pedido_detalhe_exibicao.cpp) ------------------------
  db::TQuery Q_ValidaBotaoSolicitaCredito{"Q_ValidaBotaoSolicitaCredito"};
  db::TQuery Q_HistoricoReentrega{"Q_HistoricoReentrega"};
  db::TDataSource DS_HistoricoReentrega{"DS_HistoricoReentrega"};
  db::TQuery Q_ItemComissao{"Q_ItemComissao"};
  db::TDataSource DS_ItemComissao{"DS_ItemComissao"};
  ui::TSpeedButton* B_SolicitaCredito = nullptr;
  ui::TPageControl* PgC_LocalEntrega = nullptr;
  ui::TTabSheet *TbS_Local = nullptr, *TbS_HistoricoReentrega = nullptr;
  ui::TcxGrid* cxGridHistoricoReentrega = nullptr;
  ui::TcxGrid* cxGridComissao = nullptr;
  ui::TDBText *DBText_SituacaoCliente = nullptr, *DBText_Vencimentos = nullptr, *DBText_MinimoParcela = nullptr;
  void CriaExibicao();
  void CriaFigurasCredito();
  // The price-table columns of the grid by the company's multi-table switch.
  void AjustaColunasTabelaPreco();
  void NomeiaCamposCabecalho();
  // Under the "METODO_C" billing the item buttons follow the order's invoicing and origin.
  void AjustaBotoesItensFaturamento();
  void AjustaSolicitaCredito();
  void PermissaoSolicitaCredito();
  void B_SolicitaCreditoClick(ui::TObject* Sender);
  // A kit item of a re-invoiced order replaced by its components.
  ui::TSpeedButton* b_Composicao = nullptr;
  db::TQuery Q_Composicao{"Q_Composicao"};
  db::TQuery Q_ExisteComposicao{"Q_ExisteComposicao"};
  db::TQuery Q_ExisteFilho{"Q_ExisteFilho"};
  void CriaComposicao();
  void b_ComposicaoClick(ui::TObject* Sender);
  // Product cuts: the current item cut, the pending cuts put back or discarded; the items, their
  // weight and the client's credit read again after either, also when it failed.
  ui::TSpeedButton *btnCortarProdutoPedido = nullptr, *btnListaCortesProdutos = nullptr;
  void CriaCortes();
  void btnCortarProdutoPedidoClick(ui::TObject* Sender);
  void btnListaCortesProdutosClick(ui::TObject* Sender);
  void VerificaLimitesRecuperacao(double valor) override;
  void RecarregaAposCorte();
  // A button of the bulletin panel, disabled until the panel is enabled, and its popup item.
  ui::TSpeedButton* BotaoBoletim(const char* nome, const char* titulo, const char* dica, int x, const char* menu,
                                 const ui::TNotifyEvent& clique);
  // The re-invoicing of the bulletin's products (pedido_detalhe_refaturamento.cpp) and the
  // return note (pedido_detalhe_nota_devolucao.cpp).
  ui::TSpeedButton* B_AdicionaItens = nullptr;
  std::unique_ptr<InclusaoBoletim> inclusaoBoletim_;
  void CriaRefaturamento();
  void B_AdicionaItensClick(ui::TObject* Sender);
  // 'B' refused; 'N' only once a supervisor released the order with a reason.
  bool SintegraPermiteRefaturamento();
  // One item per bulletin product the order lacks; the counts for the message shown once the
  // run is stored. A failed write throws (the run goes back whole).
  std::string IncluiProdutosBoletim(double boletim);
  // The order as the run stored it, and what may still be done with it.
  void MostraPedidoRefaturado();
  void Q_IncluirItemRefaturamentoBeforePost(db::TDataSet& DataSet);
  void Q_IncluirItemRefaturamentoAfterPost(db::TDataSet& DataSet);
  ui::TDBEdit* DBNotaDevolucao = nullptr;
  ui::TSpeedButton* b_nota_dev = nullptr;
  ui::TDBText* DBText_NotaDevolucao = nullptr;
  std::string nro_nota_Dev;
  void CriaNotaDevolucao();
  void DBNotaDevolucaoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_nota_devClick(ui::TObject* Sender);
  void DBNotaDevolucaoExit(ui::TObject* Sender);
  void AbreHistoricoReentrega();
  void AbreItemComissao();
  void Q_ItemComissaoAfterOpen(db::TDataSet& DataSet);
  // The "Saldo" colours and the credit request button of freshly read figures.
  void ExibeFigurasCredito(db::TDataSet& DataSet);
  // The credit query back on its live text.
  void UsaCreditoAoVivo();

  void AbreItens() override;
  // The items read again after the item editor, unless its close already read them and nothing
  // was written since: that second read could show nothing new.
  void ReabreItens();

  // ---- items through the item editor (pedido_detalhe_itens.cpp) ----------------------------------
  db::TQuery Q_Peso{"Q_Peso"};
  db::TDataSource DSQ_Peso{"DSQ_Peso"};
  db::TQuery Q_VerificaTabelaPrecoCliente{"Q_VerificaTabelaPrecoCliente"};
  void B_AdicionaClick(ui::TObject* Sender);
  void B_AlteraClick(ui::TObject* Sender);
  void cxGridItensDBTVDblClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void Q_Item_PedidoBeforeInsert(db::TDataSet& DataSet);
  void Q_Item_PedidoAfterInsert(db::TDataSet& DataSet);
  std::string alimentaSqlTabelaPreco(const std::string& tipo) override;
  void BindTabelaPreco(db::TQuery& query) override;
  // Whether the order's category works with stock quotas, into vValidarCotaEstoqueComercial.
  void AtualizaCotaEstoqueComercial();
  void AbrePeso();
  // The edit controls of the header, pages and observations, on or off together.
  void HabilitaEdicao(bool habilita);
  // The colour of a header field that may (window) or may not (menu) be typed in.
  static void CorCampo(ui::TWinControl* campo, bool habilitado);

  // ---- items: grid, pricing and checks of a saved item, price table, discounts, negotiated
  // quantities (the item editor's own side is apart) -----------------------------------------------
  ui::TcxGridDBTableView* cxGridItensDBTV = nullptr;
  ui::TcxHintStyleController* cxHintStyleController1 = nullptr;
  ui::TPanel* pnlMensagemGrid = nullptr;
  ui::TLabel* lblMensagemGrid = nullptr;
  db::TQuery Q_LiberacaoPreco{"Q_LiberacaoPreco"};
  // The grid's minimum price of each item (by item key), kept by the grid and not in the dataset;
  // filled again whenever the items are read, each when its row is drawn.
  std::map<double, double> vPrecoMinimoItens;
  bool vPrecoMinimoAberto = false;
  db::TQuery Q_PrecoMinimo{"Q_PrecoMinimo"};
  // The item's minimum price on the grid (none for a closed order); `linha` is the item's row.
  std::optional<double> PrecoMinimoItem(int linha);
  ui::TcxGridDataRow* vRegistroHint = nullptr;
  ui::TGroupBox* gbQtdeNegociadaMixProduto = nullptr;
  ui::TDBEdit* edtQuantidadePrevista = nullptr;
  ui::TDBText* DBText9 = nullptr;  // RESTANTE_MIX_PRODUTO
  // The price-release list, for the editor's whole life.
  std::unique_ptr<ILiberacaoPreco> F_LiberacaoPreco;

  void CriaItensPedido();
  void CriaGradeItens();
  // What the item being deleted takes off the order's working total (0 for a cancelled item).
  double vValorItemExcluido = 0;
  void Q_Item_PedidoBeforeOpen(db::TDataSet& DataSet);
  void Q_Item_PedidoAfterOpen(db::TDataSet& DataSet);
  void Q_Item_PedidoAfterScroll(db::TDataSet& DataSet);
  void Q_Item_PedidoBeforePost(db::TDataSet& DataSet);
  void Q_Item_PedidoAfterPost(db::TDataSet& DataSet);
  void Q_Item_PedidoBeforeDelete(db::TDataSet& DataSet);
  void Q_Item_PedidoAfterDelete(db::TDataSet& DataSet);
  void cxGridItensDBTVCustomDrawCell(ui::TcxGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                     const ui::TcxGridCellInfo& AViewInfo, bool& ADone);
  void cxGridItensDBTVMouseMove(ui::TObject* Sender, ui::TShiftState Shift, int X, int Y);
  void cxGridItensDBTVMouseLeave(ui::TObject* Sender);
  // The order's items stored in the database (the cache not counted).
  double QuantidadeItensPedido(double seqPedido);
  static double ArredondaValor(int decimais, double valor);
  static double TruncaValor(int decimais, double valor);
  static double Truncar(double Valor);
  // A typed unit price below a table's price, both at four places.
  static bool PrecoAbaixoDe(double unitario, double preco);
  bool ValidaTabelaPreco();
  void VerificaPrecoMaximo(double unitario, double tabela, double liberado, double maximo);
  void AbrePrecoTabela(double sequencial_tabela_preco, double sequencial_produto, double codigo_empresa,
                       double codigo_cliente, double sequencial_condicao_pagamento, double sequencial_linha_,
                       double sequencial_regiao_venda, double codigo_representante, double especie_cobranca,
                       double id_secao_comercial, double peso, double quantidade_prevista,
                       double sequencial_item_pedido, double id_campanha_fifo, core::TDateTime data);
  // The negotiated quantity's group, and the grid's minimum prices.
  void ExibeQuantidadeNegociada();
  void edtQuantidadePrevistaExit(ui::TObject* Sender);
  void btnCalcularClick(ui::TObject* Sender);
  void AtualizaPrecoMinimoItens();
  void btnLiberarPrecoVendaClick(ui::TObject* Sender);
  void CriaLiberacaoPreco();
  // The price table field and the discount tab.
  void B_TabelaPrecoClick(ui::TObject* Sender);
  void DBEdit5KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit5Exit(ui::TObject* Sender);
  void ValidaIndiceDolar();
  void Visualiza_Descontos();
  void CriaDescontos();
  struct Desconto {
    ui::TLabel* rotulo = nullptr;
    ui::TDBEdit* campo = nullptr;
    ui::TLabel* percentual = nullptr;
  };
  Desconto descontoPromocional_, descontoEspecial_, descontoFinanceiro_;
  ui::TLabel* lblSuframa = nullptr;

  // ---- distribution to a chain's stores (pedido_detalhe_distribuicao.cpp) -------------------------
  db::TQuery Q_ItemDistribuicaoRede{"Q_ItemDistribuicaoRede"};
  db::TUpdateSQL UPD_ItemDistribuicaoRede{"UPD_ItemDistribuicaoRede"};
  db::TDataSource DS_ItemDistribuicaoRede{"DS_ItemDistribuicaoRede"};
  db::TQuery Q_LocalizaColuna{"Q_LocalizaColuna"};
  ui::TPanel* pnlDistribuicaoRede = nullptr;  // above the items: the order's flag
  ui::TPanel* pnlDestinos = nullptr;
  ui::TSpeedButton* btnDestinos = nullptr;
  ui::TcxGrid* cxGridDistribuicaoRede = nullptr;
  ui::TcxGridDBBandedTableView* cxGridDistribuicaoRedeDBBTV = nullptr;
  void CriaDistribuicaoRede();
  // The quantity column of a slot (1 to 50).
  ui::TcxGridColumn* ColunaDistribuicao(int slot) const;
  void HabilitaColunasDistribuicao(bool habilita);
  void AbreItemDistribuicaoRede();
  // A pending edit of the grid posted (and so written).
  void PostaDistribuicaoRede();
  void ckbDistribuicaoRedeClick(ui::TObject* Sender);
  void AtualizaGridDistribuicaoRede();
  void PreencheDistribuicaoRede();
  // The current row's distributed total with `novoValor` in slot `coluna` (0: none replaced).
  double calculaTotalDistribuido(const core::Variant& novoValor, int coluna);
  void cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(int coluna, core::Variant& DisplayValue,
                                                               std::string& ErrorText, bool& Error);
  void Q_ItemDistribuicaoRedeAfterOpen(db::TDataSet& DataSet);
  void Q_ItemDistribuicaoRedeBeforePost(db::TDataSet& DataSet);
  void Q_ItemDistribuicaoRedeAfterPost(db::TDataSet& DataSet);
  void cxGridDistribuicaoRedeExit(ui::TObject* Sender);
  void btnDestinosClick(ui::TObject* Sender);

  // ---- layout (pedido_detalhe_disposicao.cpp) ---------------------------------------------------
  ui::TPanel* pnlLateral = nullptr;    // the client's situation, at the right
  ui::TPanel* pnlPrincipal = nullptr;  // the header and the pages
  void DispoeControles();

  // ---- the credit-analysis supplier's logo, for a client whose credit is theirs -----------------
  db::TQuery Q_LogoAnaliseCredito{"Q_LogoAnaliseCredito"};
  db::TDataSource DsLogoAnaliseCredito{"DsLogoAnaliseCredito"};
  ui::TPanel* pnlLogoAnaliseCredito = nullptr;
  ui::TImage* imgLogoAnaliseCredito = nullptr;
  void ExibeLogoAnaliseCredito(bool analiseExterna);

 private:
  void CriaCabecalho();
  void CriaPaginas();
  void CriaLateral();
  void CriaDatasets();
  void CriaPainelCartao();
  // Q_EspecieCobranca re-read for the order's charge kind; true for a card.
  bool EspecieCartao();
  bool IntegradoCheckout() const;
  // After a close that failed once the link existed: the link is deleted again (or both failures
  // are raised together).
  void ExcluiLinkAposFalha(const std::exception& falha);
  void CriaItens();
  // Creates the item editor for one add, change or delete of an item and frees it afterwards.
  void ComEditorItem(ui::TSpeedButton* botao, const std::function<void()>& acao);
  // The order row is in edit or insert.
  bool Editando() const;
  bool PedidoDerivado() const;
  double Sequencial() const;
  std::string Texto(const char* campo) const;
  void PoeEmEdicao();
  // The "Fechar o pedido?" question of save and new.
  void PerguntaFecharPedido();
  // One save of an item, run as its named steps (pedido_detalhe_itens_grava.cpp).
  struct GravacaoItem;
  // `atualizaItem` off: the current item row is left as it is (there may be none).
  void VerificaLimitesItem(bool inserindo, double mudanca, bool atualizaItem = true);
  // The payment-condition lock and the client's credit figures, after the items changed.
  void AtualizaDependentesItens();
  void ConverteQuantidadeRefaturada(db::TDataSet& item);
  void AbrePrecoItem(db::TQuery& consulta, int linha, double quantidade);
  void AbrePrecoTabelaEm(db::TQuery& consulta, double sequencial_tabela_preco, double sequencial_produto,
                         double codigo_empresa, double codigo_cliente, double sequencial_condicao_pagamento,
                         double sequencial_linha_, double sequencial_regiao_venda, double codigo_representante,
                         double especie_cobranca, double id_secao_comercial, double peso, double quantidade_prevista,
                         double sequencial_item_pedido, double id_campanha_fifo, core::TDateTime data);
  // The order row saved (or its changes dropped when the order may not change) and back in edit.
  void SalvaOuCancelaPedido(bool modifica);
  // The company keeps price tables per company.
  bool TabelaPorEmpresa() const;
  // What the chosen table switches on: the negotiated-quantity flags and the grid's columns.
  void AplicaTabela(const std::string& tipo, double variacao);

  // Parts of the header exits.
  void CarregaCliente();
  void RegiaoDoCliente();
  void VerificaVinculoCliente();
  void VerificaEnderecoCliente();
  void PercorreCabecalho();
  int VisualizarPedidos();
  void VerificaRepresentante();
  void AbreCategoria();
  void EspecieCalculada();
  void EspecieDaEntidade();
  // The header panels as high as their visible parts.
  void AjustaPaineisCabecalho();

  db::TDatabase& BaseDeDados();
  // A column of the company's parameters (the list's row, else read for the order's company).
  core::Variant Parametro(const char* coluna);
  static int Inteiro(const core::Variant& v) { return v.IsNull() ? 0 : static_cast<int>(v.AsInteger()); }

  stock_query::DigitacaoPedido* lista_;
  // The order was stored before this showing (it was opened for change, not inserted).
  bool pedidoExistente_ = false;
};

// What the order list's save handlers read of a shown editor.
std::unique_ptr<stock_query::IEditorGravacao> CriaEditorGravacao(TF_DigitacaoPedidoDetalhe& f);


}  // namespace order_editor
