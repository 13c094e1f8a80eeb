// The order editor's set-up on show: what the company's switches, the user's rights and the
// order's state let it show and change, and the agent a user who is one types orders for.
#include <algorithm>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

using detalhe::Numero;


// Takes the switch from the order list's parameters query when that is open, has a row and carries
// the column. Otherwise it is looked up in the table by the edited order's company, so MainTable
// must then stand on the order.
core::Variant TF_DigitacaoPedidoDetalhe::Parametro(const char* coluna) {
  const db::TQuery& par = Lista().Q_Parametros;
  if (par.Active() && !par.IsEmpty())
    if (const db::TField* f = par.FindField(coluna)) return f->Value();
  return spine::BuscaValor("VELKA_VEN.PARAMETROS", coluna, "CODIGO_EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value());
}

// ---- set-up on show -----------------------------------------------------------------------------

// A code typed into the header that is no number is refused naming the field by the caption the
// user reads beside it, not by its column.
void TF_DigitacaoPedidoDetalhe::NomeiaCamposCabecalho() {
  // The first name of each pair is the dataset's field, the second the caption on the screen; a
  // caption changed on the form must be changed here as well.
  static constexpr std::pair<const char*, const char*> kLegendas[] = {
      {"CODIGO_ENTIDADE_CLIENTE", "Cliente"},
      {"CODIGO_ENTIDADE_REPRESENTANTE", "Agente"},
      {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria"},
      {"NUMERO_TABELA", "Tabela Preço"},
      {"CODIGO_CONDICAO_PAGAMENTO", "Condição Pagamento"},
      {"ID_ESPECIE_COBRANCA", "Espécie Cobrança"},
      {"ID_SECAO_COMERCIAL", "Seção"},
      {"CODIGO_EQUIPE_VENDA", "Equipe de Venda"},
      {"DATA_ENTREGA", "Data Entrega"},
      {"SEQUENCIAL_PORTO", "Porto Origem"},
      {"CODIGO_CLIENTE_REMESSA", "Cliente Nota Remessa"},
      {"PEDIDO_CLIENTE", "Pedido Cliente"}};
  // FindField gives null for a field the dataset lacks, so such a pair is passed over instead of
  // raising.
  for (const auto& [campo, legenda] : kLegendas)
    if (db::TField* f = MainTable->FindField(campo)) f->SetDisplayLabel(legenda);
}

// The order of the steps matters: the base form's show comes first, then the flags and the
// company's switches, then the client, credit and item data, and at the end the enabling and the
// sizing, which depend on what was loaded and made visible before.
void TF_DigitacaoPedidoDetalhe::FormShow(ui::TObject* Sender) {
  framework::TF_DetailGrid5::FormShow(Sender);
  OnCommit = [this](bool excluindo) { GravaObservacoesPedido(excluindo); };
  NomeiaCamposCabecalho();
  stock_query::DigitacaoPedido& lista = Lista();
  // These two are not opposites: a dataset that is only browsing makes both false. Such an order
  // still gets its client's state read below, but not the steps kept for editing.
  const bool editando = MainTable->State() == db::dsEdit;
  const bool inserindo = MainTable->State() == db::dsInsert;
  AjustaColunasTabelaPreco();
  UsaCreditoAoVivo();

  db::TQuery& obs = lista.Q_Observacoes;
  obs.Close();
  obs.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  obs.Open();
  // The notes are put into editing at once so that they accept typing; the commit hook set above
  // then calls GravaObservacoesPedido.
  if (obs.State() != db::dsEdit) obs.Edit();
  ValidaIndiceDolar();

  // The flags start over at each showing; the auxiliary quantity one is filled again further down
  // when an existing order is edited.
  vExigeInfPedidoCompraXML = 0;
  vExigeInfQtdeAuxiliar = 0;
  GravandoPedido = false;
  permiteFechar = true;
  exibeMensagem = true;
  const std::string tipoQtde = Texto("TIPO_QTDE_NEGOCIADA");
  const bool variacao = Texto("VARIACAO_UNIDADE_VENDIDA") == "1";
  // Both need the unit variation to be "1", and at most one can be true: type "P" turns on the
  // first, "I" the second, and another type leaves both off.
  lista.vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao;
  lista.vQtdeNegociadaPorItem = tipoQtde == "I" && variacao;

  // A new order is left out here, so its export page is not decided at this point. For the others
  // only the state "EX" shows the page; a client with no state counts as an empty text and hides
  // it.
  if (!inserindo) {
    const core::Variant uf =
        spine::BuscaValor("VELKA_FIN.CLIENTE", "UF", "CODIGO_CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value());
    vUf_Cliente = uf.IsNull() ? std::string() : uf.AsString();
    Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
  }
  AplicaSubOperacaoCategoria();
  // The statement in use is kept before it may be replaced: when the switch is not zero, item
  // updates go through the text held by Q_UpdateItemPedido instead.
  vUpdateItemPedido = UpdQ_Item_Pedido.ModifySQL().Text();
  UpdQ_Item_Pedido.ModifySQL().SetText(Inteiro(Parametro("ALTERA_COMISSAO_ITEM_PEDIDO")) != 0
                                           ? Q_UpdateItemPedido.SQL().Text()
                                           : vUpdateItemPedido);
  const int corpo = Inteiro(Parametro("PED_EXIBIR_OBS_CORPO"));
  const int faturamento = Inteiro(Parametro("PED_EXIBIR_OBS_FATURAMENTO"));
  gbObservacaoCorpoNota->SetVisible(corpo == 1);
  gbObservacaoFaturamento->SetVisible(faturamento == 1);
  // The panel is split evenly: two boxes always count and each switch set to 1 adds another. With
  // the first switch 1 and the second 0, a panel 900 wide gives 900 / 3 = 300 to each box. The
  // switches enter the sum as they are, so this relies on their being 0 or 1.
  for (ui::TGroupBox* g : {gbObservacaoPedido, gbObservacaoCorpoNota, gbObservacaoExpedicao, gbObservacaoFaturamento})
    g->SetWidth(pnObervacao->Width() / (corpo + faturamento + 2));
  const bool cortes = Inteiro(Parametro("CORTE_AUTOMATICO_PEDIDO")) != 0;
  // The menu items are found by component name, so renaming one in the form would quietly leave it
  // out; the two buttons follow the same switch.
  for (const char* nome : {"ListadeCortes1", "CortarProduto1"})
    if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent(nome))) {
      m->SetVisible(cortes);
      m->SetEnabled(cortes);
    }
  for (ui::TSpeedButton* b : {btnListaCortesProdutos, btnCortarProdutoPedido}) {
    b->SetVisible(cortes);
    b->SetEnabled(cortes);
  }

  vFiltroCategoriaVenda = Inteiro(Parametro("FILTRO_CATEGORIA_PEDIDO"));
  const core::Variant filtro = Parametro("FILTRO_DIGITACAO_PEDIDO");
  vFiltro_digitacao_pedido = filtro.IsNull() ? std::string() : filtro.AsString();
  Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == "E");
  // The typing starts at the sales team when the company filters by it ("E"), else at DBEdit1.
  // CanFocus is asked first because a hidden or disabled control cannot take the focus.
  if (ui::TWinControl* primeiro = vFiltro_digitacao_pedido == "E" ? static_cast<ui::TWinControl*>(dbEquipeVenda) : DBEdit1;
      primeiro->CanFocus())
    SetActiveControl(primeiro);
  limite_itens_pedido = Inteiro(spine::RetornaConfiguracao("LIMITE_ITENS_PEDIDO"));
  pnlNumeroReservado->SetVisible(false);
  // Read before the first routine that needs them (the reserved numbering below).
  v_codigo_pais_empresa = Inteiro(spine::RetornaConfiguracao("CODIGO_PAIS_EMPRESA"));
  v_total_itens_nota = Inteiro(spine::RetornaConfiguracao("TOTAL_ITENS_NOTA"));
  vUtilizaLimiteCreditoRpl = Parametro("UTILIZA_LIMITE_CREDITO_RPL");
  vcodClienteAntigo = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsFloat();
  pnlOrdem->SetVisible(lista.vGerarRomaneioPedido == 0);

  // The header checks begin as not passed. Later steps of this method settle some of them again,
  // such as Agente_OK in AgenteDoUsuario, so this reset has to stay ahead of those calls.
  modifica_item = Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK =
      EspeciePagamento_OK = Secao_OK = false;
  NotaDevolucao_Ok = QuantidadePrevista_OK = true;
  // The delivery date begins as accepted unless the export layout is 3.
  DataEntrega_OK = Inteiro(Parametro("LAYOUT_EXPORTACAO_DADOS")) != 3;
  // The category can be changed only while the order's situation is not "F" and PedidoDerivado
  // says no; field, search button and colour go together.
  const bool categoriaLivre = Texto("SITUACAO") != "F" && !PedidoDerivado();
  DBEdit3->SetEnabled(categoriaLivre);
  b_categoria->SetEnabled(categoriaLivre);
  CorCampo(DBEdit3, categoriaLivre);
  Panel_Secao->SetVisible(false);

  if (editando) {
    Visualiza_Descontos();
    vExigeInfQtdeAuxiliar = Inteiro(MainTable->FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").Value());
    // The client is read by entity and company together, and the steps down to
    // ExibeLimitesClienteRede run with that row loaded. The limit is labelled per day only for
    // type "D"; another type, or no client found, gives the label per order.
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Value());
    Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    Q_Cliente.Open();
    Q_ClienteAfterOpen(Q_Cliente);
    VerificaNumeracaoNFReservada();
    Label20->SetCaption(!Q_Cliente.IsEmpty() && Q_Cliente.FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D" ? "Limite p/ Dia"
                                                                                                          : "Limite p/ Pedido");
    ExibeLimitesClienteRede();
  } else {
    TabSheet1->SetTabVisible(false);
    tabRemessaContaOrdem->SetTabVisible(false);
  }
  // The second argument tells whether the order already names a delivery place: 0 when the field
  // is null, 1 otherwise.
  AbreLocalEntrega(core::Variant(0), MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").IsNull() ? 0 : 1);
  vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaCreditoCliente();
  AbreItens();
  sair = false;
  if (editando) {
    // Counts the client's charge kinds that the server's package permits with the order's payment
    // condition. Only whether there is one matters, so a count of 3 is kept as 1.
    spine::SharedQuery q(
        "SELECT /*PRG#270*/ COUNT(*) FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "AND VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ECC.ID_ESPECIE_COBRANCA, :CONDICAO) = 1");
    q.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
    q.ParamByName("CONDICAO").SetValue(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
    q.Open();
    especie_pagamento_cliente = q.Fields(0).AsInteger() > 0 ? 1 : 0;
  }
  {
    // Set quietly: its click would refresh the credit figures, which the showing leaves to the client.
    ui::TNotifyEvent clique = std::move(CheckBox1->OnClick);
    CheckBox1->OnClick = nullptr;
    CheckBox1->SetChecked(!MainTable->FieldByName("DATA_ENTREGA").IsNull());
    CheckBox1->OnClick = std::move(clique);
  }
  AtualizaDataEntrega();
  btnHabilitaPedido->SetEnabled(Texto("SITUACAO_SINTEGRA") == "N");
  txtSituacaoConsultaSefaz->SetCaption(Texto("DESCRICAO_SITUACAO_SINTEGRA"));
  const core::Variant vejoFrete = spine::BuscaValor("VELKA_RH.FUNCIONARIO", "VISUALIZA_FRETE_PEDIDO", "USERNAME",
                                                    core::Variant(spine::RetornaUsuario()));
  // Freight needs both the company's switch and the user's own right to be 1; either one alone
  // leaves the three controls hidden.
  const bool frete = Inteiro(Parametro("UTILIZA_FRETE_PEDIDO")) == 1 && Inteiro(vejoFrete) == 1;
  for (ui::TControl* c : {static_cast<ui::TControl*>(chkCobrarFrete), static_cast<ui::TControl*>(lblValorFrete),
                          static_cast<ui::TControl*>(edtValorFrete)})
    c->SetVisible(frete);
  AjustaBotoesItensFaturamento();

  if (editando) {
    // Locked the way the editor's enabling unlocks them (read-only fields, disabled buttons).
    for (ui::TDBEdit* c : {DBEdit1, DBEdit4}) {
      CorCampo(c, false);
      c->SetReadOnly(true);
    }
    b_representante->SetEnabled(false);
    B_Cliente->SetEnabled(false);
  }
  // Must come after the reset of the header checks, because on a new order it sets Agente_OK and
  // fills or clears the agent fields.
  AgenteDoUsuario();
  B_Altera->SetEnabled(true);
  // Only the registry box's showing is guarded: a failure there hides it.
  try {
    gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(Numero(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO"))));
  } catch (const std::exception&) {
    gbConsultaSefaz->SetVisible(false);
  }
  const bool boletim = lista.origem == "BO";
  gbAdicionaItensBO->SetVisible(boletim);
  for (const char* nome : {"IncluirProdutoBoletim1", "IncluirProdutoComposicao1"})
    if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent(nome))) m->SetVisible(boletim);
  // The bulletin's box is usable only for an order that came from one ("BO"), while the form is
  // editing and before the order is "Faturado".
  spine::HabilitaControles(gbAdicionaItensBO, boletim && Editando() && Texto("SITUACAO_PED") != "Faturado");
  const bool notaDevolucao = editando && !MainTable->FieldByName("NOTA_DEVOLUCAO").IsNull();
  pnlNotaDevolucao->SetVisible(notaDevolucao);
  // Replaces the value given at the reset: an existing order that names a return note starts with
  // this check not passed.
  NotaDevolucao_Ok = !notaDevolucao;

  const core::Variant permite = spine::BuscaValor("VELKA_RH.FUNCIONARIO", "PERMITE_LIBERAR_PRECO_VENDA", "USERNAME",
                                                  core::Variant(spine::RetornaUsuario()));
  ExibeQuantidadeNegociada();
  vPERMITE_LIBERAR_PRECO_VENDA = Inteiro(permite) == 1;
  const bool variacaoUnidade = detalhe::Numero(MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA")) > 0;
  for (const char* coluna : {"cxGridItensDBTVNUMERO_ITENS", "cxGridItensDBTVPRECO_MINIMO"})
    if (auto* c = Find<ui::TcxGridColumn>(coluna)) c->SetVisible(variacaoUnidade);
  // The close button's caption serves as the order's state here, so changing the text "&Fechar"
  // where it is set would also disable this button.
  btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" && !PedidoDerivado());
  btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
  AtualizaPrecoMinimoItens();
  const bool distribuicao = MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1;
  ckbDistribuicaoRede->SetChecked(distribuicao);
  tabDistribuicaoRede->SetTabVisible(distribuicao);
  if (distribuicao) AbreItemDistribuicaoRede();

  // The general enabling runs before the exceptions below for the charge kind, the client's order
  // number and the view-only mode, so that those have the last word on their controls.
  HabilitaEdicaoPedido();
  atualizaCorSituacaoPedido();
  BuscaModalidadeFretePadrao();
  dblkModalidadeFrete->SetKeyValue(MainTable->FieldByName("CODIGO_MODALIDADE_FRETE").Value());
  // The close-up handler is called by hand, since the key was set from code and no list was
  // dropped down.
  dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
  // Measures what is visible, so it has to follow the steps above that show or hide the return
  // note panel and the registry box.
  AjustaPaineisCabecalho();
  AjustaSolicitaCredito();
  AjustaPainelSituacaoCliente();
  // With this switch on, the charge kind cannot be typed or searched for, and the field takes the
  // colour of a locked one.
  if (Inteiro(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) == 1) {
    DBEdit11->SetEnabled(false);
    b_especie_cobranca->SetEnabled(false);
    CorCampo(DBEdit11, false);
  }
  if (PermiteAlterarPedidoCliente()) {
    DBEdit12->SetReadOnly(false);
    DBEdit12->SetEnabled(true);
  }
  // The delivery page shows once, so that its controls are laid out, and the items come first.
  if (Tab_LocalEntrega->TabVisible()) PageControl1->SetActivePage(Tab_LocalEntrega);
  PageControl1->SetActivePage(Tab_Produto);
  ExibeSituacaoPagamento();
  vValidarCotaEstoqueComercial = Texto("UTILIZA_COTA_ESTOQUE") == "1";
  AbreHistoricoReentrega();

  // View only: nothing can be saved or added, from the menus or the tool bar alike.
  if (stock_query::vVisualizaPedido || lista.origem == "CO") {
    // The exit button is enabled explicitly, so that an order opened just for viewing can still be
    // left.
    B_Sair->SetEnabled(true);
    for (const char* nome : {"Novo1", "Grava1", "Adiciona2", "Exclui2"})
      if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent(nome))) m->SetEnabled(false);
    for (ui::TSpeedButton* b : {B_Grava, B_Novo, B_Adiciona, B_Exclui}) b->SetEnabled(false);
  }
  VerificaOrdemTransferencia(Sequencial());
  BloqueiaPedidoOrdemTransferencia();
  // Uses the state read at the start of the showing and is set last, so the steps above still see
  // the value it had before.
  pedidoExistente_ = editando;
}

// Fits the header panels to what shows in them, closing the gaps that hidden controls would leave.
// It can be called again after a visibility change, as the heights are added up from zero.
void TF_DigitacaoPedidoDetalhe::AjustaPaineisCabecalho() {
  int altura = 0;
  for (ui::TControl* c : {static_cast<ui::TControl*>(Panel4), static_cast<ui::TControl*>(pnlNotaDevolucao),
                          static_cast<ui::TControl*>(pnlDataEntrega)})
    if (c->Visible()) altura += c->Height();
  // The registry box needs at least 170: visible parts adding up to 115 are raised to 170, while
  // 200 stays 200.
  if (gbConsultaSefaz->Visible()) altura = std::max(altura, 170);
  Panel_Categoria_Tabela_Condi_Esp->SetHeight(altura);
  int cabecalho = 0;
  // Added up after the height above is set, so a child resized there counts with its new height.
  for (ui::TControl* c : Panel_Abaixo_DbEdits->ControlList())
    if (c->Visible()) cabecalho += c->Height();
  Panel_Abaixo_DbEdits->SetHeight(cabecalho);
}

// Stacks the parts of the client's situation box and sizes the box around them. Controls found by
// name may be missing and are then skipped.
void TF_DigitacaoPedidoDetalhe::AjustaPainelSituacaoCliente() {
  if (ui::TControl* vencimentos = dynamic_cast<ui::TControl*>(FindComponent("pnlVencimentos"))) {
    ui::TControl* solicita = dynamic_cast<ui::TControl*>(FindComponent("B_SolicitaCredito"));
    // Without a visible credit request button its height is taken off the 35: a hidden button 25
    // high leaves 10, while a form with no such button keeps 35.
    vencimentos->SetHeight(solicita && solicita->Visible() ? 35 : 35 - (solicita ? solicita->Height() : 0));
  }
  if (ui::TControl* situacao = dynamic_cast<ui::TControl*>(FindComponent("pnlSituacao"))) situacao->SetHeight(116);
  // First of two measures of the box: a fixed 168 plus the payment and due-date panels when
  // visible. The larger of this and the stacked controls' end is used below.
  int altura = 168;
  for (const char* nome : {"pnlSituacaoPagamento", "pnlVencimentos"})
    if (auto* c = dynamic_cast<ui::TControl*>(FindComponent(nome)); c && c->Visible()) altura += c->Height();
  // Under the figures, one below the other, what shows of the card's payment, the refresh of the
  // replicated figures, the supplier's logo and the credit request; the box grows to hold them.
  int topo = 166;
  for (ui::TControl* c : {static_cast<ui::TControl*>(pnlSituacaoPagamento), static_cast<ui::TControl*>(dbObsAtualizacaoLimiteCredito),
                          static_cast<ui::TControl*>(pnlLogoAnaliseCredito), static_cast<ui::TControl*>(B_SolicitaCredito)}) {
    // A hidden control takes no room, so the next one moves up. With a payment panel 20 high and a
    // credit button 25 high as the only ones showing, their tops are 166 and 190 and the next top
    // would be 219, so the box gets at least 223.
    if (!c || !c->Visible()) continue;
    c->SetTop(topo);
    // The refresh button stands in the same row as its text, so it takes the same top and adds no
    // height of its own.
    if (c == dbObsAtualizacaoLimiteCredito) btnAtualizaLimiteCredito->SetTop(topo);
    topo += c->Height() + 4;
  }
  gbSituacaoCliente->SetHeight(std::max(altura, topo + 4));
  // Placed from the new height of the box above it, so this must stay after that height is set.
  gbConsultaSefaz->SetTop(gbSituacaoCliente->Top() + gbSituacaoCliente->Height());
}

// Finds out whether the database user is an agent and, on a new order, fills in the agent from it.
// The two fields set first are refreshed for existing orders too.
void TF_DigitacaoPedidoDetalhe::AgenteDoUsuario() {
  // USER is the name of the Oracle session, so the result depends on who is connected and needs no
  // parameter. The employee and the agent are matched through the entity they share; a user who is
  // no agent gets no row.
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ R.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, R.NOME_FANTASIA FANTASIA, R.VENDA_PADRAO "
      "FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.ENTIDADE E, VELKA_RH.FUNCIONARIO F "
      "WHERE E.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE AND F.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND F.USERNAME = USER");
  q.Open();
  vRepresentanteDigitando = !q.IsEmpty();
  vTipoRepresentante = vRepresentanteDigitando ? q.FieldByName("TIPO_AGENTE").AsString() : std::string();
  // An order that already exists keeps the agent it was saved with, whoever opens it.
  if (MainTable->State() != db::dsInsert) return;
  const char* campos[][2] = {{"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_ENTIDADE"},
                             {"CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE"},
                             {"NOME_FANTASIA_REPRESENTANTE", "FANTASIA"},
                             {"FORMA_PEDIDO", "VENDA_PADRAO"}};
  // Each pair is the order's field and the query's column it is copied from. For a user who is no
  // agent all four are cleared, so no agent left by earlier steps remains on the new order.
  for (const auto& c : campos) {
    db::TField& f = MainTable->FieldByName(c[0]);
    if (vRepresentanteDigitando) f.SetValue(q.FieldByName(c[1]).Value());
    else f.Clear();
  }
  // An agent taken from the user counts as checked; otherwise the check stays open until an agent
  // is given.
  Agente_OK = vRepresentanteDigitando;
}

}  // namespace order_editor
