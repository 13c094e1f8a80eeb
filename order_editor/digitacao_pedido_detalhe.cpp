/*
 * Builds the order editor's form and runs its life from creation to closing, working on the order
 * that is current in the list that opened it. The header fields are bound to the list's main
 * table, while the items come from a cached query of the editor's own that is opened for the
 * order's key. Saving, starting a new order and closing run the same validations first, and a
 * validation refuses by raising an abort, which leaves the order unsaved. The flags sair,
 * permiteFechar and GravandoPedido are shared state between these handlers. At the end an adapter
 * class offers the form to the list through the IEditorPedido interface and is installed as a
 * factory.
 */
#include "order_editor/digitacao_pedido_detalhe_impl.h"

#include <string>
#include <tuple>

#include "framework/protocolos.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "order_editor/refaturamento.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido.h"
#include "stock_query/order_list/digitacao_pedido_grava.h"

namespace order_editor {

// EditorPedido's constructor points this at its form; FormDestroy and the destructor reset it if
// it still names that form.
TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe = nullptr;

using ui::Bound;
using ui::Ctl;

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(stock_query::DigitacaoPedido* lista)
    : DigitacaoPedidoDetalhe(lista), lista_(lista) {
  SetName("F_DigitacaoPedidoDetalhe");
  SetCaption("Detalhe Pedido");
  B_FecharPedido = Ctl<ui::TSpeedButton>(this, "B_FecharPedido", ToolBar1, "&Fechar");
  B_FecharPedido->SetHint("Fechar Pedido");
  B_FecharPedido->SetShowHint(true);
  B_FecharPedido->SetBounds(0, 0, 70, 26);  // a tool-bar button's size, as the others get it
  B_FecharPedido->OnClick = [this](ui::TObject* s) { B_FecharPedidoClick(s); };
  // The order of these calls matters. CriaCamposCabecalho fills panels made by CriaCabecalho, tab
  // sheets made by CriaPaginas and the credit box made by CriaLateral, so it has to come after all
  // three. A builder moved ahead of the one that makes its parent would use a pointer that is not
  // set yet.
  CriaDatasets();
  CriaCabecalho();
  CriaPaginas();
  CriaDistribuicaoRede();
  CriaLateral();
  CriaLimites();
  CriaItens();
  CriaItensPedido();
  CriaCamposCabecalho();
  CriaExibicao();
  DispoeControles();
  B_Novo->OnClick = [this](ui::TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](ui::TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  // The form's own events are connected after the builders, so the handlers can count on the
  // controls and datasets being there.
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnActivate = [this](ui::TObject* s) { FormActivate(s); };
  OnCloseQuery = [this](ui::TComponent* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](ui::TObject* s) { FormDestroy(s); };
}

TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe() {
  // Compared first, so that destroying an old editor does not wipe the pointer to a newer one.
  if (F_DigitacaoPedidoDetalhe == this) F_DigitacaoPedidoDetalhe = nullptr;
}

void TF_DigitacaoPedidoDetalhe::CriaDatasets() {
  for (db::TQuery* q : {&Q_Item_Pedido, &Q_BuscaSituacao, &Q_Cliente, &Q_Categoria, &Q_EspecieCobranca, &Q_Entidade,
                        &Q_UpdateItemPedido, &Q_ExcluirPedido})
    q->SetDatabaseName(spine::kDatabaseName);
  Q_Item_Pedido.SQL().SetText(SqlItemPedido());
  // The types of both parameters are fixed once here; AbreItens later sets only their values.
  Q_Item_Pedido.ParamByName("V_INDICE_DOLAR").SetDataType(db::TFieldType::ftFloat);
  Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetDataType(db::TFieldType::ftFloat);
  // With cached updates, changes to items stay in memory until they are applied, and then go
  // through the modify and delete statements of UpdQ_Item_Pedido. No insert statement is set here.
  Q_Item_Pedido.SetCachedUpdates(true);
  Q_Item_Pedido.SetUpdateObject(&UpdQ_Item_Pedido);
  UpdQ_Item_Pedido.ModifySQL().SetText(kSqlModificaItemPedido);
  // PESO_BRUTO shows the product's weight; the item's own is read as PESO_BRUTO_ITEM.
  UpdQ_Item_Pedido.CheckColumnAgainst("PESO_BRUTO", "PESO_BRUTO_ITEM");
  UpdQ_Item_Pedido.DeleteSQL().SetText(kSqlExcluiItemPedido);
  DSQ_Item_Pedido.SetDataSet(&Q_Item_Pedido);
  Q_UpdateItemPedido.SQL().SetText(kSqlModificaItemPedidoComissao);
  Q_BuscaSituacao.SQL().SetText(SqlBuscaSituacao());
  Q_Cliente.SQL().SetText(kSqlCliente);
  Q_Categoria.SQL().SetText(kSqlCategoria);
  Q_EspecieCobranca.SQL().SetText(kSqlEspecieCobranca);
  Q_Entidade.SQL().SetText(kSqlEntidade);
  Q_ExcluirPedido.SQL().SetText(kSqlExcluirItensPedido);
  // These two queries supply the lists of the delivery place and freight mode combo boxes, each
  // through its own data source.
  for (db::TQuery* q : {&Q_LocalEntrega, &Q_ModalidadePadrao}) q->SetDatabaseName(spine::kDatabaseName);
  Q_LocalEntrega.SQL().SetText(kSqlLocalEntrega);
  DS_LocalEntrega.SetDataSet(&Q_LocalEntrega);
  Q_ModalidadePadrao.SQL().SetText(kSqlModalidadePadrao);
  DS_ModalidadePadrao.SetDataSet(&Q_ModalidadePadrao);
}

// Gives the header controls made by CriaCabecalho their remaining handlers and description texts,
// then fills the delivery, export and remittance pages. A new header field usually touches both
// methods.
void TF_DigitacaoPedidoDetalhe::CriaCamposCabecalho() {
  db::TDataSource* ds = &Lista().DS_MainTable;
  DBEdit4->OnEnter = [this](ui::TObject* s) { DBEdit4Enter(s); };
  B_Cliente->OnClick = [this](ui::TObject* s) { B_ClienteClick(s); };
  b_representante->OnClick = [this](ui::TObject* s) { b_representanteClick(s); };
  b_EquipeVenda->OnClick = [this](ui::TObject* s) { b_EquipeVendaClick(s); };
  dbEquipeVenda->OnExit = [this](ui::TObject* s) { dbEquipeVendaExit(s); };
  DBText_EquipeVenda = Bound<ui::TDBText>(this, "DBText_EquipeVenda", Panel_EquipeVenda, ds, "DESCRICAO_EQUIPE_VENDA");
  b_secao->OnClick = [this](ui::TObject* s) { b_secaoClick(s); };
  DBEdit9->OnExit = [this](ui::TObject* s) { DBEdit9Exit(s); };
  DBText_Secao = Bound<ui::TDBText>(this, "DBText_Secao", Panel_Secao, ds, "DESCRICAO_SECAO_COMERCIAL");
  b_categoria->OnClick = [this](ui::TObject* s) { B_CategoriaClick(s); };
  DBEdit3->OnExit = [this](ui::TObject* s) { DBEdit3Exit(s); };
  DBText1 = Bound<ui::TDBText>(this, "DBText1", Panel4, ds, "DESCRICAO_CATEGORIA_PEDIDO");
  b_condicao_pagamento->OnClick = [this](ui::TObject* s) { B_CondicaoPagamentoClick(s); };
  DBText4 = Bound<ui::TDBText>(this, "DBText4", Panel4, ds, "DESCRICAO_CONDICAO_PAGAMENTO");
  b_especie_cobranca->OnClick = [this](ui::TObject* s) { B_EspeciePagamentoClick(s); };
  DBText5 = Bound<ui::TDBText>(this, "DBText5", Panel4, ds, "DESCRICAO_ESPECIE_COBRANCA");
  DBEdit12->OnExit = [this](ui::TObject* s) { DBEdit12Exit(s); };

  // Page "Entrega": the client's address and the delivery place, and the redelivery history.
  PgC_LocalEntrega = Ctl<ui::TPageControl>(this, "PgC_LocalEntrega", Tab_LocalEntrega);
  PgC_LocalEntrega->SetAlign(ui::TAlign::alClient);
  // Each tuple carries the address of the member to fill, so one loop can create the sheet and
  // store it in TbS_Local or TbS_HistoricoReentrega.
  for (auto [folha, nome, titulo] : {std::tuple{&TbS_Local, "TbS_Local", "Local"},
                                     std::tuple{&TbS_HistoricoReentrega, "TbS_HistoricoReentrega", "Histórico Reentrega"}}) {
    *folha = Ctl<ui::TTabSheet>(this, nome, PgC_LocalEntrega, titulo);
    (*folha)->SetPageControl(PgC_LocalEntrega);
  }
  ui::TWinControl* local = TbS_Local;
  const char* enderecos[][2] = {{"DBText25", "ENDERECO_CLIENTE"}, {"DBText26", "BAIRRO_CLIENTE"}, {"DBText27", "CIDADE_CLIENTE"},
                                {"DBText28", "CEP_CLIENTE"},      {"DBText29", "UF_CLIENTE"}};
  // Runs parallel to enderecos: entry i of both must mean the same control, as index 0 pairs
  // DBText25 with ENDERECO_CLIENTE. A row added to one needs its partner in the other and a higher
  // loop bound.
  ui::TDBText** textos[] = {&DBText25, &DBText26, &DBText27, &DBText28, &DBText29};
  for (int i = 0; i < 5; ++i)
    *textos[i] = Bound<ui::TDBText>(this, enderecos[i][0], local, &DS_LocalEntrega, enderecos[i][1]);
  // The combo box writes the chosen place's key to the order and shows its address from
  // DS_LocalEntrega; KeyField and ListField are columns of that list, not of the order.
  DBLookupComboBox2 = Bound<ui::TDBLookupComboBox>(this, "DBLookupComboBox2", local, ds, "SEQUENCIAL_LOCAL_ENTREGA");
  DBLookupComboBox2->SetListSource(&DS_LocalEntrega);
  DBLookupComboBox2->KeyField = "SEQUENCIAL_LOCAL_ENTREGA";
  DBLookupComboBox2->ListField = "ENDERECO_LOCAL_ENTREGA";
  DBLookupComboBox2->OnCloseUp = [this](ui::TObject* s) { DBLookupComboBox2CloseUp(s); };
  // The same handler runs on leaving, so a place chosen with the keyboard, without closing a
  // dropped list, is handled too.
  DBLookupComboBox2->OnExit = [this](ui::TObject* s) { DBLookupComboBox2CloseUp(s); };
  B_Local_Entrega = Ctl<ui::TSpeedButton>(this, "B_Local_Entrega", local);
  B_Local_Entrega->OnClick = [this](ui::TObject* s) { B_Local_EntregaClick(s); };
  lb_bairro_local_entrega = Ctl<ui::TLabel>(this, "lb_bairro_local_entrega", local);
  lb_cidade_local_entrega = Ctl<ui::TLabel>(this, "lb_cidade_local_entrega", local);
  lb_cep_local_entrega = Ctl<ui::TLabel>(this, "lb_cep_local_entrega", local);
  lb_uf_local_entrega = Ctl<ui::TLabel>(this, "lb_uf_local_entrega", local);
  // An address may contain an ampersand, which a label would otherwise take as the mark of a
  // shortcut letter.
  for (ui::TLabel* l : {lb_bairro_local_entrega, lb_cidade_local_entrega, lb_cep_local_entrega, lb_uf_local_entrega})
    l->SetShowAccelChar(false);  // the place's data
  check_enderecoprincipal = Ctl<ui::TCheckBox>(this, "check_enderecoprincipal", local, "Endereço Principal");
  check_enderecoprincipal->OnClick = [this](ui::TObject* s) { check_enderecoprincipalClick(s); };
  check_outro = Ctl<ui::TCheckBox>(this, "check_outro", local, "Outro");
  check_outro->OnClick = [this](ui::TObject* s) { check_outroClick(s); };

  // Page "Exportação" and "Remessa por Conta e Ordem".
  DBEdit14 = Bound<ui::TDBEdit>(this, "DBEdit14", Tab_Exp, ds, "SEQUENCIAL_PORTO");
  DBEdit14->OnExit = [this](ui::TObject* s) { DBEdit14Exit(s); };
  b_porto = Ctl<ui::TSpeedButton>(this, "b_porto", Tab_Exp);
  b_porto->OnClick = [this](ui::TObject* s) { b_portoClick(s); };
  DBText_Porto = Bound<ui::TDBText>(this, "DBText_Porto", Tab_Exp, ds, "DESCRICAO_PORTO");
  DBEdit15 = Bound<ui::TDBEdit>(this, "DBEdit15", tabRemessaContaOrdem, ds, "CODIGO_CLIENTE_REMESSA");
  DBEdit15->OnExit = [this](ui::TObject* s) { DBEdit15Exit(s); };
  SpeedButton4 = Ctl<ui::TSpeedButton>(this, "SpeedButton4", tabRemessaContaOrdem);
  SpeedButton4->OnClick = [this](ui::TObject* s) { SpeedButton4Click(s); };
  DBText_ClienteRemessa = Bound<ui::TDBText>(this, "DBText_ClienteRemessa", tabRemessaContaOrdem, ds, "RAZAO_CLIENTE_REMESSA");
  lblObservacaoNotaRemessa =
      Ctl<ui::TLabel>(this, "lblObservacaoNotaRemessa", tabRemessaContaOrdem, "Observação Dados Adic. Nota Remessa");
  DBMemoObservacaoNotaRemessa = Bound<ui::TDBMemo>(this, "DBMemoObservacaoNotaRemessa", tabRemessaContaOrdem,
                                                   &Lista().DS_Observacoes, "OBSERVACAO_NOTA_REMESSA");

  // Needs gbSituacaoCliente, which CriaLateral made earlier in the constructor.
  CriaFigurasCredito();

  // The ten code fields share one key handler, which receives the field as its sender. DBEdit12 is
  // not among them: the client's order number is free text, not a code.
  for (ui::TWinControl* campo : std::initializer_list<ui::TWinControl*>{DBEdit4, DBEdit1, dbEquipeVenda, DBEdit9, DBEdit3, DBEdit5,
                                                                        DBEdit6, DBEdit11, DBEdit14, DBEdit15})
    campo->OnKeyDown = [this](ui::TComponent* s, ui::Word& k, ui::TShiftState st) { CampoCodigoKeyDown(s, k, st); };
}

// The client's credit figures in two columns, its own and its chain's, one row a figure.
void TF_DigitacaoPedidoDetalhe::CriaFigurasCredito() {
  ui::TGroupBox* g = gbSituacaoCliente;
  db::TDataSource* credito = &DS_Credito_Cliente;
  // Rows of 15 from under the caption, so that the figures fit the box's own 168.
  constexpr int kTitulo = 8, kCliente = 118, kRede = 212, kLargura = 100, kAltura = 15;
  Ctl<ui::TLabel>(this, "lblCliente", g, "Cliente")->SetBounds(kCliente, 16, kLargura, kAltura);
  Ctl<ui::TLabel>(this, "lblRede", g, "Rede")->SetBounds(kRede, 16, kLargura, kAltura);
  Label20 = Ctl<ui::TLabel>(this, "Label20", g, "Limite p/ Pedido");
  // Describes one row of the box: its title, the names of the two text controls, the fields they
  // show and the members that receive them. The members are passed by address because the controls
  // do not exist until the loop below creates them.
  struct Linha {
    const char* titulo;  // null: Label20
    const char *cliente, *rede, *campoCliente, *campoRede;
    ui::TDBText **figuraCliente, **figuraRede;
  };
  const Linha linhas[] = {
      {"Limite Crédito", "dbLimiteCreditoC", "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL", &dbLimiteCreditoC, &dbLimiteCreditoR},
      {"Débito", "dbDebitoC", "dbDebitoR", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO", &dbDebitoC, &dbDebitoR},
      {"Saldo", "dbSaldoC", "dbSaldoR", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO", &dbSaldoC, &dbSaldoR},
      {nullptr, "dbLimitePedidoC", "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE", &dbLimitePedidoC, &dbLimitePedidoR},
      {"Pedidos Pendentes", "dbPedPendenteC", "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO", &dbPedPendenteC, &dbPedPendenteR},
      {"Tolerância Categ.", "dbTolLimiteCreditoC", "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG", &dbTolLimiteCreditoC, &dbTolLimiteCreditoR},
  };
  // Six rows of 15 from 31 end at 121. The situation, due dates and minimum instalment lines
  // follow at 121, 136 and 151, so the last one ends at 166, just inside the 168. One more row
  // would not fit.
  int topo = 31;
  for (const Linha& l : linhas) {
    // The label's name comes from the client figure's name, so "dbSaldoC" gives "lbldbSaldoC". The
    // row without a title uses Label20, which was created above and stays reachable as a member.
    ui::TLabel* titulo = l.titulo ? Ctl<ui::TLabel>(this, (std::string("lbl") + l.cliente).c_str(), g, l.titulo) : Label20;
    titulo->SetBounds(kTitulo, topo, kCliente - kTitulo, kAltura);
    *l.figuraCliente = Bound<ui::TDBText>(this, l.cliente, g, credito, l.campoCliente);
    (*l.figuraCliente)->SetBounds(kCliente, topo, kLargura, kAltura);
    *l.figuraRede = Bound<ui::TDBText>(this, l.rede, g, credito, l.campoRede);
    (*l.figuraRede)->SetBounds(kRede, topo, kLargura, kAltura);
    for (ui::TDBText* figura : {*l.figuraCliente, *l.figuraRede}) figura->SetAlignment(ui::TAlignment::taRightJustify);
    topo += kAltura;
  }
  DBText_SituacaoCliente = Bound<ui::TDBText>(this, "DBText_SituacaoCliente", g, credito, "DESCRICAO_SITUACAO");
  // The width is 212 + 100 - 8 = 304, from the title column to the right edge of the chain's
  // column, as this text belongs to neither column.
  DBText_SituacaoCliente->SetBounds(kTitulo, topo, kRede + kLargura - kTitulo, kAltura);
  topo += kAltura;
  Ctl<ui::TLabel>(this, "lblVencimentos", g, "Vencimentos")->SetBounds(kTitulo, topo, kCliente - kTitulo, kAltura);
  DBText_Vencimentos = Bound<ui::TDBText>(this, "DBText_Vencimentos", g, credito, "VENCIMENTOS");
  DBText_Vencimentos->SetBounds(kCliente, topo, kRede + kLargura - kCliente, kAltura);
  topo += kAltura;
  Ctl<ui::TLabel>(this, "lblMinimoParcela", g, "Mínimo Parcela")->SetBounds(kTitulo, topo, kCliente - kTitulo, kAltura);
  DBText_MinimoParcela = Bound<ui::TDBText>(this, "DBText_MinimoParcela", g, &Lista().DS_MainTable, "DESCR_VALOR_MIN_PARCELA");
  DBText_MinimoParcela->SetBounds(kCliente, topo, kLargura, kAltura);
  // The figures stand right-aligned in their column: the minimum's text comes padded to its mask's width.
  DBText_MinimoParcela->SetAlignment(ui::TAlignment::taRightJustify);
  // The two column headings are not kept in members, so they are looked up by component name; the
  // names must match those used above.
  for (const char* titulo : {"lblCliente", "lblRede"}) Find<ui::TLabel>(titulo)->SetAlignment(ui::TAlignment::taRightJustify);
}

// Creates the header's panels and fields from top to bottom. Some get their events here and the
// others in CriaCamposCabecalho, so look in both places for a field's handlers.
void TF_DigitacaoPedidoDetalhe::CriaCabecalho() {
  db::TDataSource* ds = &Lista().DS_MainTable;
  Panel_Abaixo_DbEdits = Ctl<ui::TPanel>(this, "Panel_Abaixo_DbEdits", this);
  Panel_Abaixo_DbEdits->SetAlign(ui::TAlign::alTop);
  Panel7 = Ctl<ui::TPanel>(this, "Panel7", Panel_Abaixo_DbEdits);
  DBText_NumeroPedido = Bound<ui::TDBText>(this, "DBText_NumeroPedido", Panel7, ds, "NUMERO_PEDIDO");
  txtSituacaoPedido = Bound<ui::TDBText>(this, "txtSituacaoPedido", Panel7, ds, "SITUACAO_PED");
  txtSituacaoPedido->Font()->SetColor(ui::clWhite);
  txtSituacaoPedido->Font()->SetStyle(ui::fsBold);

  Panel_Agente_Cliente = Ctl<ui::TPanel>(this, "Panel_Agente_Cliente", Panel_Abaixo_DbEdits);
  DBText_Empresa = Bound<ui::TDBText>(this, "DBText_Empresa", Panel_Agente_Cliente, &Lista().DsQ_Empresa, "RAZAO_SOCIAL");
  DBEdit_DataEmissao = Bound<ui::TDBEdit>(this, "DBEdit_DataEmissao", Panel_Agente_Cliente, ds, "DATA_EMISSAO");
  DBEdit_DataEmissao->SetReadOnly(true);

  Panel_Secao = Ctl<ui::TPanel>(this, "Panel_Secao", Panel_Abaixo_DbEdits);
  DBEdit9 = Bound<ui::TDBEdit>(this, "DBEdit9", Panel_Secao, ds, "ID_SECAO_COMERCIAL");
  b_secao = Ctl<ui::TSpeedButton>(this, "b_secao", Panel_Secao);

  Panel_AgenteCliente = Ctl<ui::TPanel>(this, "Panel_AgenteCliente", Panel_Abaixo_DbEdits);
  DBEdit4 = Bound<ui::TDBEdit>(this, "DBEdit4", Panel_AgenteCliente, ds, "CODIGO_ENTIDADE_CLIENTE");
  DBEdit4->OnExit = [this](ui::TObject* s) { DBEdit4Exit(s); };
  B_Cliente = Ctl<ui::TSpeedButton>(this, "B_Cliente", Panel_AgenteCliente);
  DBText_NomeCliente = Bound<ui::TDBText>(this, "DBText_NomeCliente", Panel_AgenteCliente, ds, "NOME_CLIENTE");
  DBEdit1 = Bound<ui::TDBEdit>(this, "DBEdit1", Panel_AgenteCliente, ds, "CODIGO_ENTIDADE_REPRESENTANTE");
  DBEdit1->OnExit = [this](ui::TObject* s) { DBEdit1Exit(s); };
  b_representante = Ctl<ui::TSpeedButton>(this, "b_representante", Panel_AgenteCliente);
  DBText_NomeRepresentante =
      Bound<ui::TDBText>(this, "DBText_NomeRepresentante", Panel_AgenteCliente, ds, "NOME_FANTASIA_REPRESENTANTE");

  Panel_EquipeVenda = Ctl<ui::TPanel>(this, "Panel_EquipeVenda", Panel_Abaixo_DbEdits);
  dbEquipeVenda = Bound<ui::TDBEdit>(this, "dbEquipeVenda", Panel_EquipeVenda, ds, "CODIGO_EQUIPE_VENDA");
  b_EquipeVenda = Ctl<ui::TSpeedButton>(this, "b_EquipeVenda", Panel_EquipeVenda);

  Panel_Categoria_Tabela_Condi_Esp = Ctl<ui::TPanel>(this, "Panel_Categoria_Tabela_Condi_Esp", Panel_Abaixo_DbEdits);
  pnlNotaDevolucao = Ctl<ui::TPanel>(this, "pnlNotaDevolucao", Panel_Categoria_Tabela_Condi_Esp);
  // Shown only for a category that asks for the return invoice.
  pnlNotaDevolucao->SetVisible(false);
  pnlDataEntrega = Ctl<ui::TPanel>(this, "pnlDataEntrega", Panel_Categoria_Tabela_Condi_Esp);
  CheckBox1 = Ctl<ui::TCheckBox>(this, "CheckBox1", pnlDataEntrega, "Data Entrega");
  CheckBox1->OnClick = [this](ui::TObject* s) { CheckBox1Click(s); };
  AdrockDBDateTimeEdit1 = Bound<ui::TcxDBDateEdit>(this, "AdrockDBDateTimeEdit1", pnlDataEntrega, ds, "DATA_ENTREGA");
  AdrockDBDateTimeEdit1->OnEnter = [this](ui::TObject* s) { AdrockDBDateTimeEdit1Enter(s); };
  AdrockDBDateTimeEdit1->OnExit = [this](ui::TObject* s) { AdrockDBDateTimeEdit1Exit(s); };
  Panel4 = Ctl<ui::TPanel>(this, "Panel4", Panel_Categoria_Tabela_Condi_Esp);
  DBEdit3 = Bound<ui::TDBEdit>(this, "DBEdit3", Panel4, ds, "SEQUENCIAL_CATEGORIA_PEDIDO");
  // Here and for the price table, payment condition and charge type buttons the component name is
  // not the member's name: a search by name has to ask for "B_Categoria", not "b_categoria".
  b_categoria = Ctl<ui::TSpeedButton>(this, "B_Categoria", Panel4);
  DBEdit5 = Bound<ui::TDBEdit>(this, "DBEdit5", Panel4, ds, "NUMERO_TABELA");
  b_tabela_preco = Ctl<ui::TSpeedButton>(this, "B_TabelaPreco", Panel4);
  DBEdit6 = Bound<ui::TDBEdit>(this, "DBEdit6", Panel4, ds, "CODIGO_CONDICAO_PAGAMENTO");
  DBEdit6->OnExit = [this](ui::TObject* s) { DBEdit6Exit(s); };
  b_condicao_pagamento = Ctl<ui::TSpeedButton>(this, "B_CondicaoPagamento", Panel4);
  DBEdit11 = Bound<ui::TDBEdit>(this, "DBEdit11", Panel4, ds, "ID_ESPECIE_COBRANCA");
  DBEdit11->OnExit = [this](ui::TObject* s) { DBEdit11Exit(s); };
  b_especie_cobranca = Ctl<ui::TSpeedButton>(this, "B_EspeciePagamento", Panel4);
  FirstTabField = DBEdit1;
}

// Creates the page control with its tab sheets and fills the item, delivery and freight pages. The
// sheets come first because the builders called at the end, and CriaCamposCabecalho later, put
// controls on them.
void TF_DigitacaoPedidoDetalhe::CriaPaginas() {
  db::TDataSource* ds = &Lista().DS_MainTable;
  PageControl1 = Ctl<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetAlign(ui::TAlign::alClient);
  PageControl1->OnChange = [this](ui::TObject* s) { PageControl1Change(s); };
  // Creates a sheet and attaches it to PageControl1; being a child of the page control is not
  // relied on to make it a page.
  auto pagina = [this](const char* name, const char* caption) {
    auto* t = Ctl<ui::TTabSheet>(this, name, PageControl1, caption);
    t->SetPageControl(PageControl1);
    return t;
  };
  Tab_Produto = pagina("Tab_Produto", "&Produtos");
  TabSheet1 = pagina("TabSheet1", "&Descontos");
  Tab_LocalEntrega = pagina("Tab_LocalEntrega", "&Entrega");
  TabFretes = pagina("TabFretes", "&Fretes");
  Tab_Exp = pagina("Tab_Exp", "E&xportação");
  tabRemessaContaOrdem = pagina("tabRemessaContaOrdem", "Remessa por Conta e Ordem");
  tabDistribuicaoRede = pagina("tabDistribuicaoRede", "Distribuição Rede");
  tabComissao = pagina("tabComissao", "Comissão");
  // Shown only for a category that sends goods on someone else's account.
  tabRemessaContaOrdem->SetTabVisible(false);

  CriaGradeItens();
  pnlBotoesItens = Ctl<ui::TPanel>(this, "pnlBotoesItens", Tab_Produto);
  B_Adiciona = Ctl<ui::TSpeedButton>(this, "B_Adiciona", pnlBotoesItens, "Adiciona");
  B_Altera = Ctl<ui::TSpeedButton>(this, "B_Altera", pnlBotoesItens, "Altera");
  B_Exclui = Ctl<ui::TSpeedButton>(this, "B_Exclui", pnlBotoesItens, "Exclui");
  btnCalcular = Ctl<ui::TSpeedButton>(this, "btnCalcular", pnlBotoesItens, "Calcular");
  btnLiberarPrecoVenda = Ctl<ui::TSpeedButton>(this, "btnLiberarPrecoVenda", pnlBotoesItens);
  btnLiberarPrecoVenda->SetHint("Liberar Preço de Venda");
  gbAdicionaItensBO = Ctl<ui::TGroupBox>(this, "gbAdicionaItensBO", Tab_Produto);
  gbAdicionaItensBO->SetVisible(false);

  pnlOrdem = Ctl<ui::TPanel>(this, "pnlOrdem", Tab_LocalEntrega);
  panelPedidoCliente = Ctl<ui::TPanel>(this, "panelPedidoCliente", Tab_LocalEntrega);
  DBEdit12 = Bound<ui::TDBEdit>(this, "DBEdit12", panelPedidoCliente, ds, "PEDIDO_CLIENTE");
  pnlNumeroReservado = Ctl<ui::TPanel>(this, "pnlNumeroReservado", Tab_LocalEntrega);
  pnlNumeroReservado->SetVisible(false);

  // The value and the freight mode side by side under their captions, the check box below them.
  lblValorFrete = Ctl<ui::TLabel>(this, "lblValorFrete", TabFretes, "Valor do Frete ");
  lblValorFrete->SetBounds(8, 10, 100, 14);
  edtValorFrete = Bound<ui::TDBEdit>(this, "edtValorFrete", TabFretes, ds, "VALOR_FRETE");
  edtValorFrete->SetBounds(8, 26, 100, 21);
  Ctl<ui::TLabel>(this, "lblModalidadeFrete", TabFretes, "Modalidade Frete")->SetBounds(120, 10, 200, 14);
  dblkModalidadeFrete = Bound<ui::TDBLookupComboBox>(this, "dblkModalidadeFrete", TabFretes, ds, "CODIGO_MODALIDADE_FRETE");
  dblkModalidadeFrete->SetBounds(120, 26, 240, 21);
  dblkModalidadeFrete->SetListSource(&DS_ModalidadePadrao);
  dblkModalidadeFrete->KeyField = "CODIGO_MODALIDADE_FRETE";
  dblkModalidadeFrete->ListField = "DESC_MODALIDADE";
  dblkModalidadeFrete->OnCloseUp = [this](ui::TObject* s) { dblkModalidadeFreteCloseUp(s); };
  chkCobrarFrete = Bound<ui::TcxDBCheckBox>(this, "chkCobrarFrete", TabFretes, ds, "COBRAR_FRETE_VENDA");
  chkCobrarFrete->SetCaption("Cobrar Frete do Cliente");
  chkCobrarFrete->SetBounds(8, 56, 200, 17);
  // The box stores "1" or "0" in COBRAR_FRETE_VENDA, and cxDBCheckBox1PropertiesChange tests the
  // field for 1, so the two have to change together.
  chkCobrarFrete->ValueChecked = "1";
  chkCobrarFrete->ValueUnchecked = "0";
  chkCobrarFrete->OnClick = [this](ui::TObject* s) { cxDBCheckBox1PropertiesChange(s); };

  // Only the items and their shortcuts are made here, no click handlers. The entries captioned "-"
  // are separator lines.
  PopupMenu5 = ui::Make<ui::TPopupMenu>(this, "PopupMenu5");
  PopupMenu5->AddItem(this, "Adiciona2", "&Adiciona", ui::TextToShortCut("Ins"));
  PopupMenu5->AddItem(this, "Modifica2", "&Modifica", ui::TextToShortCut("Ctrl+Enter"));
  PopupMenu5->AddItem(this, "Exclui2", "Exclui", ui::TextToShortCut("Ctrl+Del"));
  PopupMenu5->AddItem(this, "N1", "-", 0);
  PopupMenu5->AddItem(this, "ListadeCortes1", "Lista de Cortes de Produtos", 0);
  PopupMenu5->AddItem(this, "CortarProduto1", "Cortar Produto", 0);
  PopupMenu5->AddItem(this, "N2", "-", 0);
  PopupMenu5->AddItem(this, "IncluirProdutoBoletim1", "Incluir Produto do Boletim Ocorrência", 0);
  PopupMenu5->AddItem(this, "IncluirProdutoComposicao1", "Incluir Produto Composição", 0);
  // cxGridItens has to exist by now, so CriaGradeItens must stay above this line.
  cxGridItens->SetPopupMenu(PopupMenu5);
  CriaComposicao();
  CriaCortes();
  CriaRefaturamento();
  CriaNotaDevolucao();
}

void TF_DigitacaoPedidoDetalhe::CriaLateral() {
  db::TDataSource* obs = &Lista().DS_Observacoes;
  gbSituacaoCliente = Ctl<ui::TGroupBox>(this, "gbSituacaoCliente", this, "Situação do Cliente ");
  CriaPainelCartao();
  gbConsultaSefaz = Ctl<ui::TGroupBox>(this, "gbConsultaSefaz", this, "Situação Cliente Sefaz");
  txtSituacaoConsultaSefaz = Ctl<ui::TLabel>(this, "txtSituacaoConsultaSefaz", gbConsultaSefaz);
  btnHabilitaPedido = Ctl<ui::TSpeedButton>(this, "btnHabilitaPedido", gbConsultaSefaz, "&Habilitar Pedido");
  btnHabilitaPedido->OnClick = [this](ui::TObject* s) { btnHabilitaPedidoClick(s); };
  pnObervacao = Ctl<ui::TPanel>(this, "pnObervacao", this);
  // Makes a captioned group box with a memo bound to one observation field. The box is returned
  // and the memo comes back through m. The memo numbers do not follow the order on screen: the
  // order's own observation is DBMemo5, the invoice body's DBMemo2, which matters in
  // PageControl1Change.
  auto memo = [&](const char* box, const char* caption, const char* name, const char* field, ui::TDBMemo*& m) {
    auto* g = Ctl<ui::TGroupBox>(this, box, pnObervacao, caption);
    m = Bound<ui::TDBMemo>(this, name, g, obs, field);
    return g;
  };
  gbObservacaoPedido = memo("gbObservacaoPedido", " Observações do Pedido ", "DBMemo5", "OBSERVACAO_PEDIDO", DBMemo5);
  gbObservacaoCorpoNota =
      memo("gbObservacaoCorpoNota", " Observações do Corpo da Nota  ", "DBMemo2", "OBSERVACAO_CORPO_NOTA", DBMemo2);
  gbObservacaoExpedicao = memo("gbObservacaoExpedicao", " Observações de Expedição ", "DBMemo1", "OBSERVACAO", DBMemo1);
  gbObservacaoFaturamento = memo("gbObservacaoFaturamento", " Observações Faturamento", "DBMemo3", "OBSERVACAO_NOTA", DBMemo3);
}

// ---- helpers -------------------------------------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::Editando() const {
  // Also answers false while there is no main table, so handlers that fire early can ask without a
  // check of their own.
  return MainTable && (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert);
}

// An order counts as derived when it records the order it came from. If the query does not select
// that field, it counts as not derived. MainTable must be set.
bool TF_DigitacaoPedidoDetalhe::PedidoDerivado() const {
  const db::TField* f = MainTable->FindField("SEQUENCIAL_PEDIDO_ORIGEM");
  return f && !f->IsNull();
}

double TF_DigitacaoPedidoDetalhe::Sequencial() const { return MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsFloat(); }

std::string TF_DigitacaoPedidoDetalhe::Texto(const char* campo) const {
  const db::TField* f = MainTable->FindField(campo);
  return f ? f->AsString() : std::string();
}

db::TDatabase& TF_DigitacaoPedidoDetalhe::BaseDeDados() {
  return framework::BaseDe(*MainTable);
}

void TF_DigitacaoPedidoDetalhe::PoeEmEdicao() {
  // Only a browsing table is switched to edit; one that is inserting stays so, and a new order is
  // not mistaken for a change to an existing one.
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
}

// Changes only the colour; enabling or disabling the control is up to the caller.
void TF_DigitacaoPedidoDetalhe::CorCampo(ui::TWinControl* campo, bool habilitado) {
  campo->SetColor(habilitado ? ui::clWindow : ui::clMenu);
}

void TF_DigitacaoPedidoDetalhe::HabilitaEdicao(bool habilita) {
  // Covers the header, the delivery, freight, export and remittance pages, the item buttons, the
  // observations and the chain distribution panel. The item grid itself is not in the list, so
  // HabilitaEdicao does not touch it. The casts give the braced list one element type.
  for (ui::TWinControl* c : {static_cast<ui::TWinControl*>(Panel_Abaixo_DbEdits), static_cast<ui::TWinControl*>(Tab_LocalEntrega),
                             static_cast<ui::TWinControl*>(TabFretes), static_cast<ui::TWinControl*>(Tab_Exp),
                             static_cast<ui::TWinControl*>(tabRemessaContaOrdem), static_cast<ui::TWinControl*>(pnlBotoesItens),
                             static_cast<ui::TWinControl*>(pnObervacao), static_cast<ui::TWinControl*>(pnlDistribuicaoRede)})
    spine::HabilitaControles(c, habilita);
}

void TF_DigitacaoPedidoDetalhe::AbreItens() {
  // Closed first because new parameter values take effect only when the query is opened again.
  Q_Item_Pedido.Close();
  Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_Item_Pedido.ParamByName("V_INDICE_DOLAR").SetValue(vIndiceDolar);
  Q_Item_Pedido.Open();
}

// Reopens the items only when the order or the dollar index has changed or the query reports that
// it would read something else; otherwise the open rows stay as they are and the query is not run
// again.
void TF_DigitacaoPedidoDetalhe::ReabreItens() {
  const db::TParam& pedido = Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO");
  const db::TParam& indice = Q_Item_Pedido.ParamByName("V_INDICE_DOLAR");
  const bool mesmos = pedido.Value() == MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value() && indice.Value() == vIndiceDolar;
  if (!mesmos || !Q_Item_Pedido.WouldReadSame()) AbreItens();
}

// ---- life cycle ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FormCreate(ui::TObject* Sender) {
  v_gerado_automatico_ordem_transferencia = false;
  framework::TF_DetailGrid5::FormCreate(Sender);
  promocional_ate = especial_ate = financeiro_ate = 0;
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(ui::TObject*) {
  // Done here as well as in the destructor, with the same comparison, so the pointer is already
  // cleared once the destroy event has run.
  if (F_DigitacaoPedidoDetalhe == this) F_DigitacaoPedidoDetalhe = nullptr;
}

void TF_DigitacaoPedidoDetalhe::GravaObservacoesPedido(bool excluindo) {
  db::TQuery& obs = Lista().Q_Observacoes;
  // An order being deleted has no row left for its observations, so a pending text is simply not
  // written.
  if (excluindo) return;
  if (obs.State() == db::dsEdit) obs.Post();
  // The observations are a cached query of their own: posted alone they would never reach the
  // order row, so they are written here, inside the order's save; and again after a save that was
  // rolled back, since their cache is kept until the save commits.
  if (obs.UpdatesPending()) obs.ApplyUpdates();
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(ui::TObject* Sender) {
  // Both flags are set before the inherited handler, since that call may already lead to the
  // closing events that read them.
  GravandoPedido = false;
  sair = true;
  framework::TF_DetailGrid5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoDetalhe::PerguntaFecharPedido() {
  // An order that already has a SEQUENCIAL_ROMANEIO is saved without the question.
  if (!MainTable->FieldByName("SEQUENCIAL_ROMANEIO").IsNull()) return;
  if (ui::MessageDlg("Fechar o pedido?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) FechaPedido();
}

// Validates, offers to close the order and then lets the inherited handler save it.
// ValidaPedidoCliente refuses with an abort, so on a refusal neither the question nor the save is
// reached. The distribution among the chain is posted first, so that pending input there is part
// of what gets saved.
void TF_DigitacaoPedidoDetalhe::B_GravaClick(ui::TObject* Sender) {
  PostaDistribuicaoRede();
  GravandoPedido = true;
  // Resets the flag however the method is left; a validation that aborts would otherwise leave the
  // editor marked as saving.
  core::ScopeExit fim([this] { GravandoPedido = false; });
  ValidaPedidoMinimo();
  ValidaPedidoCliente();
  ValidaFecharAutomatico();
  PerguntaFecharPedido();
  framework::TF_DetailGrid5::B_GravaClick(Sender);
  // Reached only when the save returned without an exception. Emptying the cache any earlier would
  // lose the observations if the save were rolled back.
  Lista().Q_Observacoes.CommitUpdates();
}

// Saves the current order like B_GravaClick and goes on to a new one. Client and representative
// are enabled first, because the order being left may have had them locked and the new one needs
// both.
void TF_DigitacaoPedidoDetalhe::B_NovoClick(ui::TObject* Sender) {
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBEdit1), static_cast<ui::TControl*>(b_representante),
                          static_cast<ui::TControl*>(DBEdit4), static_cast<ui::TControl*>(B_Cliente)})
    c->SetEnabled(true);
  GravandoPedido = true;
  // Runs on success and on abort alike, so the next order starts with the client's credit limit
  // marked as not yet updated.
  core::ScopeExit fim([this] {
    GravandoPedido = false;
    vExecutouAtualizacaoLimiteCredCliente = false;
  });
  ValidaPedidoMinimo();
  ValidaPedidoCliente();
  // With the filter "R" typing starts at the representative, otherwise at the sales team.
  ui::TWinControl* foco = vFiltro_digitacao_pedido == "R" ? static_cast<ui::TWinControl*>(DBEdit1) : dbEquipeVenda;
  if (foco->CanFocus()) SetActiveControl(foco);
  ValidaFecharAutomatico();
  PerguntaFecharPedido();
  framework::TF_DetailGrid5::B_NovoClick(Sender);
  Lista().Q_Observacoes.CommitUpdates();
}

// Checks on each activation that the order's charge type is allowed for its client. If the client
// has rows in ESPECIE_COBRANCA_CLIENTE, one of them must match; only a client without rows is
// judged by the representative's table. A new order, one without a charge type, and a set-up where
// the parameter is not 0 are left alone.
void TF_DigitacaoPedidoDetalhe::FormActivate(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormActivate(Sender);
  if (!MainTable || MainTable->State() == db::dsInsert) return;
  const db::TQuery& par = Lista().Q_Parametros;
  // A closed parameter query or a missing field leaves busca null, and the check then goes ahead;
  // only a value other than 0 switches it off.
  const db::TField* busca = par.Active() ? par.FindField("BUSCA_ESPECIE_COBRANCA_VENDA") : nullptr;
  if (busca && busca->AsInteger() != 0) return;
  if (MainTable->FieldByName("ID_ESPECIE_COBRANCA").IsNull()) return;
  spine::SharedQuery q(
      "SELECT /*PRG# 0263*/ COUNT(*) TOTAL, "
      "SUM(CASE WHEN ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA THEN 1 ELSE 0 END) AUTORIZADA "
      "FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q.ParamByName("ID_ESPECIE_COBRANCA").SetValue(MainTable->FieldByName("ID_ESPECIE_COBRANCA").Value());
  q.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  q.Open();
  // A client with three rows, one of them matching, gives TOTAL 3 and AUTORIZADA 1 and passes;
  // three rows without a match give 0 and are refused without asking the representative's table.
  // With no rows the SUM is null, but then TOTAL is 0 and the query below decides.
  bool autorizada = q.FieldByName("AUTORIZADA").AsInteger() > 0;
  if (q.FieldByName("TOTAL").AsInteger() == 0) {
    spine::SharedQuery r(
        "SELECT /*PRG# 0263*/ COUNT(*) FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES "
        "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");
    r.ParamByName("ID_ESPECIE_COBRANCA").SetValue(MainTable->FieldByName("ID_ESPECIE_COBRANCA").Value());
    r.ParamByName("CODIGO_REPRESENTANTE").SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").Value());
    r.Open();
    autorizada = r.Fields(0).AsInteger() > 0;
  }
  if (autorizada) return;
  ui::MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente!", ui::TMsgDlgType::mtError, ui::mbOK);
  // The field may be locked for this order, so it is opened and focused to let the user choose
  // another charge type.
  DBEdit11->SetEnabled(true);
  b_especie_cobranca->SetEnabled(true);
  DBEdit11->SetColor(ui::clWhite);
  if (DBEdit11->CanFocus()) SetActiveControl(DBEdit11);
  // Ends the activation without a second message, as the user has just seen one.
  core::Abort();
}

// Orders of a returned-goods bulletin with a zero-priced item are dropped when left, if the user agrees.
bool TF_DigitacaoPedidoDetalhe::ExcluiPedidoPrecoZerado() {
  // True means the editor may be left. Orders from another origin and orders without open items
  // have nothing to ask about.
  if (Lista().origem != "BO" || !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return true;
  // A half-made item change is dropped before the loop moves through the rows.
  if (Q_Item_Pedido.State() != db::dsBrowse) Q_Item_Pedido.Cancel();
  for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
    // The first item without a positive price settles it: with prices 5, 0 and 0 the question
    // comes once, at the second item. Answering no keeps the editor open, and yes deletes the
    // whole order, not just the item.
    if (Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat() > 0) continue;
    if (ui::MessageDlg("Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. Deseja continuar?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return false;
    spine::SharedQuery q(kSqlExcluiPedidoBoletim);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
    q.ExecSQL();
    // The order is gone: its header's pending changes have nothing left to be saved to.
    Cancela();
    return true;
  }
  return true;
}

// Decides whether the form may close. The minimum order and client order number are checked again
// here, as the form can be closed without saving, but not for an order already marked FECHADO.
void TF_DigitacaoPedidoDetalhe::FormCloseQuery(ui::TComponent*, bool& CanClose) {
  sair = true;
  GravandoPedido = true;
  if (MainTable && MainTable->FieldByName("FECHADO").AsInteger() != 1) {
    try {
      ValidaPedidoMinimo();
      ValidaPedidoCliente();
    } catch (const core::EAbort&) {
      // The validation has already told the user why, so the abort ends here and becomes a refusal
      // to close. Other exceptions pass through.
      CanClose = false;
      GravandoPedido = false;
      return;
    }
  }
  GravandoPedido = false;
  // The order of the operands matters: ExcluiPedidoPrecoZerado may delete the order, so it must
  // not run when permiteFechar already forbids closing.
  CanClose = permiteFechar && ExcluiPedidoPrecoZerado();
}

void TF_DigitacaoPedidoDetalhe::FormClose(ui::TObject* Sender, ui::TCloseAction& Action) {
  // Remembered before the inherited handler, which can move the list to another order; the
  // comparison below needs the key as it was.
  const double pedido = Sequencial();
  if (exibeMensagem) framework::TF_DetailGrid5::FormClose(Sender, Action);
  // The inherited handler has turned the closing down, so the order stays open in the editor and
  // nothing more is done to it.
  if (Action == ui::TCloseAction::caNone) return;
  // A new order given up leaves the list on another order, which is not this editor's to close.
  if (Sequencial() == pedido) ValidaFecharAutomatico();
  sair = true;
  // Client and representative are unlocked again for origin "CA", so that the lock does not
  // outlast this order.
  if (Lista().origem == "CA")
    for (ui::TControl* c : {static_cast<ui::TControl*>(DBEdit1), static_cast<ui::TControl*>(b_representante),
                            static_cast<ui::TControl*>(DBEdit4), static_cast<ui::TControl*>(B_Cliente)})
      c->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalhe::PageControl1Change(ui::TObject*) {
  if (PageControl1->CanFocus()) SetActiveControl(PageControl1);
  // The order and invoice body observations can be changed only while the order has no invoicing
  // date. A query without that field counts as not invoiced.
  const bool semFaturamento = MainTable->FindField("DATA_FATURAMENTO") == nullptr ||
                              MainTable->FieldByName("DATA_FATURAMENTO").IsNull();
  DBMemo5->SetEnabled(semFaturamento);
  DBMemo2->SetEnabled(semFaturamento);
  // The distribution and commission pages load their data when they are opened, so it is fresh
  // each time and costs nothing while they stay hidden.
  if (PageControl1->ActivePage() == tabDistribuicaoRede) AtualizaGridDistribuicaoRede();
  if (PageControl1->ActivePage() == tabComissao) AbreItemComissao();
}

// Brings the date edit in line with the check box. Unticking empties the date, though only while
// the order is being edited, since its fields cannot be written otherwise. The edit is greyed but
// not disabled here; AdrockDBDateTimeEdit1Enter does that once the user tries to enter it.
void TF_DigitacaoPedidoDetalhe::AtualizaDataEntrega() {
  if (CheckBox1->Checked()) {
    AdrockDBDateTimeEdit1->SetEnabled(true);
    AdrockDBDateTimeEdit1->SetColor(ui::clWindow);
  } else {
    if (Editando()) MainTable->FieldByName("DATA_ENTREGA").Clear();
    AdrockDBDateTimeEdit1->SetColor(ui::clMenu);
  }
}

void TF_DigitacaoPedidoDetalhe::CheckBox1Click(ui::TObject*) {
  // A click outside editing, such as one caused by the form setting the box itself, must change
  // neither the date nor the credit figures.
  if (!MainTable || !Editando()) return;
  AtualizaDataEntrega();
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter(ui::TObject*) {
  // Without the tick the order has no delivery date, so entering the edit disables it and clears
  // what it may hold.
  if (CheckBox1->Checked()) return;
  AdrockDBDateTimeEdit1->SetEnabled(false);
  if (Editando()) MainTable->FieldByName("DATA_ENTREGA").Clear();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit(ui::TObject* Sender) {
  // The date reaches the order when the edit is left: that is when it has changed here.
  AdrockDBDateTimeEdit1PropertiesChange(Sender);
  AtualizaCreditoCliente();
  DataEntrega_OK = !MainTable->FieldByName("DATA_ENTREGA").IsNull();
  // On a new order the delivery date can be the last header field: once the header is valid, the
  // editor goes straight on to adding the first item.
  if (MainTable->State() == db::dsInsert && CabecalhoValidado()) B_Adiciona->Click();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1PropertiesChange(ui::TObject*) {
  // A derived order's delivery date is the one thing it may change: it is saved at once.
  if (!PedidoDerivado() || B_FecharPedido->Enabled() || !MainTable->Modified()) return;
  // Saving ends the edit state, so the order is put back into it at once and the user can change
  // the date again.
  Grava();
  PoeEmEdicao();
}

void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange(ui::TObject*) {
  // A refused change leaves the editor unopened while the list searches again under it.
  if (!MainTable || !MainTable->Active()) return;
  // A null here is not 1 and so counts as freight not charged.
  const db::TField& cobrar = MainTable->FieldByName("COBRAR_FRETE_VENDA");
  if (cobrar.AsInteger() != 1) {
    edtValorFrete->SetReadOnly(true);
    edtValorFrete->SetColor(ui::clBtnFace);
    // Freight that is not charged must not keep a value. The test for more than 0 avoids writing
    // to an order that has none, which would mark it as modified for nothing.
    if (Editando() && MainTable->FieldByName("VALOR_FRETE").AsFloat() > 0) MainTable->FieldByName("VALOR_FRETE").SetValue(0);
  } else if (MainTable->FieldByName("FECHADO").AsInteger() == 0) {
    // Unlocked only while FECHADO is 0; for a closed order with charged freight the edit stays as
    // it was.
    edtValorFrete->SetReadOnly(false);
    edtValorFrete->SetColor(ui::clWhite);
  }
}

// Demands the client's order number when the client's set-up asks for it and the order has items.
// Blanks and "S/N" count as not filled in, also with spaces around them, because the text is
// trimmed first. When the rule does not apply, the flags are left untouched.
void TF_DigitacaoPedidoDetalhe::ValidaPedidoCliente() {
  if (vExigeInfPedidoCompraXML != 1 || !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return;
  const std::string pedido = core::Trim(Texto("PEDIDO_CLIENTE"));
  if (!pedido.empty() && pedido != "S/N") {
    sair = permiteFechar = true;
    return;
  }
  ui::MessageDlg("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!",
                 ui::TMsgDlgType::mtError, ui::mbOK);
  // permiteFechar at false is what keeps FormCloseQuery from closing the form; it stays so until a
  // later call finds the number and sets it to true. The flags have to be set before the abort,
  // which leaves the method.
  GravandoPedido = sair = permiteFechar = false;
  core::Abort();
}

// Only a derived order qualifies, and only while the query finds none of its invoices with
// document type 1 and situation 'A'.
bool TF_DigitacaoPedidoDetalhe::PermiteAlterarPedidoCliente() {
  if (!PedidoDerivado()) return false;
  spine::SharedQuery q(
      "SELECT COUNT(*) FROM VELKA_NFE.NOTA_FISCAL NF, VELKA_MAT.NOTA_SAIDA NS "
      "WHERE NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
      "AND NF.TIPO_DOCUMENTO = 1 AND NF.SITUACAO = 'A'");
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
  q.Open();
  return q.Fields(0).AsInteger() == 0;
}

// ---- the list's entry ----------------------------------------------------------------------------

namespace {

// Ties one editor form to the list: it creates the form and its save handler, makes both known to
// the rest of the program and withdraws them when the list drops the object. The calls of the
// interface are passed straight to the form.
class EditorPedido : public stock_query::IEditorPedido {
 public:
  explicit EditorPedido(stock_query::TF_DigitacaoPedido& lista)
      : form_(ui::CreateForm<TF_DigitacaoPedidoDetalhe>(&stock_query::Publico(lista))), gravacao_(CriaEditorGravacao(*form_)) {
    F_DigitacaoPedidoDetalhe = form_;
    stock_query::DefineEditorGravacao(gravacao_.get());
  }
  ~EditorPedido() override {
    // Withdrawn only if it is still the registered one, so that another editor's handler is not
    // removed. This comes before the form is freed because the handler works on the form. The
    // handler object itself goes after this body, when the form no longer exists, so its
    // destructor must not use it.
    if (stock_query::EditorGravacao() == gravacao_.get()) stock_query::DefineEditorGravacao(nullptr);
    ui::TComponent::Free(form_);
  }
  void DesabilitaHabilitarPedido() override { form_->btnHabilitaPedido->SetEnabled(false); }
  void NovoRegistro(db::TQuery& MainTable) override { form_->NovoRegistro(MainTable); }
  void AlteraRegistro(db::TQuery& MainTable) override { form_->AlteraRegistro(MainTable); }

 private:
  // Declared before gravacao_ on purpose: members are initialised in this order, and the save
  // handler is built from the form.
  TF_DigitacaoPedidoDetalhe* form_;
  std::unique_ptr<stock_query::IEditorGravacao> gravacao_;
};

}  // namespace

// Registers the factory with which the list makes its editor; each call builds a new form, owned
// by the returned object. AssembleLibrary calls this after InstalaDialogos, and that order should
// be kept so that this entry is not set before the dialogs are installed.
void InstalaEditorPedido() {
  stock_query::Dialogos().editor = [](stock_query::TF_DigitacaoPedido& lista) {
    return std::make_unique<EditorPedido>(lista);
  };
}

}  // namespace order_editor
