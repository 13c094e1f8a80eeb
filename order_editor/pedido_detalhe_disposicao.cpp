// Where the editor's controls sit: the header fields in rows with their captions at the left, the
// client's situation in a column at the right, the observations along the bottom and the pages
// in what is left.
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

constexpr int kLinha = 26;       // one header row
constexpr int kRotulo = 8;       // left of a caption
constexpr int kCampo = 130;      // left of a code field
constexpr int kLarguraCodigo = 72;
constexpr int kBotao = 23;
constexpr int kAlturaCampo = 21;
constexpr int kLateral = 340;    // the right-hand column
constexpr int kObservacoes = 96;

// A caption and its code field, lookup button and description on one row from `topo`.
void Linha(ui::TComponent* dono, ui::TWinControl* painel, const char* nome, const char* titulo, int topo,
           ui::TControl* campo, ui::TControl* botao, ui::TControl* descricao, int largura = kLarguraCodigo) {
  ui::Ctl<ui::TLabel>(dono, nome, painel, titulo)->SetBounds(kRotulo, topo + 4, kCampo - kRotulo - 4, 17);
  int x = kCampo;
  if (campo) {
    campo->SetBounds(x, topo + 1, largura, kAlturaCampo);
    x += largura + 2;
  }
  if (botao) {
    botao->SetBounds(x, topo + 1, kBotao, kAlturaCampo);
    x += kBotao + 6;
  }
  if (descricao) descricao->SetBounds(x, topo + 4, 420, 17);
}

void Painel(ui::TPanel* p, int ordem, int altura) {
  p->SetAlign(ui::TAlign::alTop);
  p->SetBounds(0, ordem, 100, altura);  // alTop panels stack by their top: `ordem` keeps their order
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::DispoeControles() {
  SetBounds(0, 0, 1240, 780);

  // The observations along the bottom; their boxes get their widths on show.
  pnObervacao->SetAlign(ui::TAlign::alBottom);
  // Its width as the form gives it: the show shares it among the boxes.
  pnObervacao->SetBounds(0, 0, Width() - 8, kObservacoes);
  for (ui::TGroupBox* g : {gbObservacaoPedido, gbObservacaoCorpoNota, gbObservacaoExpedicao, gbObservacaoFaturamento}) {
    g->SetAlign(ui::TAlign::alLeft);
    g->SetWidth(300);
  }
  for (ui::TDBMemo* m : {DBMemo5, DBMemo2, DBMemo1, DBMemo3}) m->SetAlign(ui::TAlign::alClient);

  // The client's situation at the right, the registry's answer below it.
  pnlLateral = ui::Make<ui::TPanel>(this, "pnlLateral", this);
  pnlLateral->SetAlign(ui::TAlign::alRight);
  pnlLateral->SetWidth(kLateral);
  gbSituacaoCliente->SetParent(pnlLateral);
  gbSituacaoCliente->SetBounds(4, 4, kLateral - 8, 260);
  gbConsultaSefaz->SetParent(pnlLateral);
  gbConsultaSefaz->SetBounds(4, 268, kLateral - 8, 70);
  txtSituacaoConsultaSefaz->SetBounds(8, 22, 180, 17);
  pnlSituacaoPagamento->SetBounds(8, 166, kLateral - 24, 28);
  lblSituacaoPagamento->SetBounds(4, 6, 110, 17);
  txtSituacaoPagamento->SetBounds(116, 6, 150, 17);
  btnSituacaoPagamento->SetBounds(kLateral - 54, 2, 24, 24);
  dbObsAtualizacaoLimiteCredito->SetBounds(8, 166, kLateral - 52, 40);
  btnAtualizaLimiteCredito->SetBounds(kLateral - 40, 166, 24, 24);
  pnlLogoAnaliseCredito->SetBounds(8, 166, kLateral - 24, 44);
  B_SolicitaCredito->SetBounds(8, 166, 140, 24);
  btnHabilitaPedido->SetBounds(196, 18, 124, 24);

  // Page "Remessa por Conta e Ordem": the remittance client, the remittance note's text below it.
  DBEdit15->SetBounds(kCampo, 9, kLarguraCodigo, kAlturaCampo);
  SpeedButton4->SetBounds(kCampo + kLarguraCodigo + 2, 9, kBotao, kAlturaCampo);
  DBText_ClienteRemessa->SetBounds(kCampo + kLarguraCodigo + kBotao + 8, 12, 420, 17);
  lblObservacaoNotaRemessa->SetBounds(kRotulo, 40, 260, 17);
  DBMemoObservacaoNotaRemessa->SetBounds(kRotulo, 58, 600, 90);

  // The header and the pages in what is left.
  pnlPrincipal = ui::Make<ui::TPanel>(this, "pnlPrincipal", this);
  pnlPrincipal->SetAlign(ui::TAlign::alClient);
  Panel_Abaixo_DbEdits->SetParent(pnlPrincipal);
  PageControl1->SetParent(pnlPrincipal);

  Painel(Panel7, 0, kLinha);
  ui::Ctl<ui::TLabel>(this, "lblNumeroPedido", Panel7, "Pedido")->SetBounds(kRotulo, 5, 60, 17);
  DBText_NumeroPedido->SetBounds(kCampo, 5, 90, 17);
  txtSituacaoPedido->SetBounds(kCampo + 100, 3, 200, 20);

  Painel(Panel_Agente_Cliente, 1, kLinha);
  Linha(this, Panel_Agente_Cliente, "lblEmpresa", "Empresa", 0, nullptr, nullptr, nullptr);
  DBText_Empresa->SetBounds(kCampo, 4, 360, 17);
  ui::Ctl<ui::TLabel>(this, "lblDataEmissao", Panel_Agente_Cliente, "Emissão")->SetBounds(490, 4, 56, 17);
  DBEdit_DataEmissao->SetBounds(548, 1, 140, kAlturaCampo);

  Painel(Panel_Secao, 2, kLinha);
  Linha(this, Panel_Secao, "lblSecao", "Seção", 0, DBEdit9, b_secao, DBText_Secao);

  Painel(Panel_AgenteCliente, 3, 2 * kLinha);
  Linha(this, Panel_AgenteCliente, "lblClienteCabecalho", "Cliente", 0, DBEdit4, B_Cliente, DBText_NomeCliente);
  Linha(this, Panel_AgenteCliente, "lblAgente", "Agente", kLinha, DBEdit1, b_representante, DBText_NomeRepresentante);

  Painel(Panel_EquipeVenda, 4, kLinha);
  Linha(this, Panel_EquipeVenda, "lblEquipeVenda", "Equipe de Venda", 0, dbEquipeVenda, b_EquipeVenda, DBText_EquipeVenda);

  Painel(Panel_Categoria_Tabela_Condi_Esp, 5, 5 * kLinha);
  Painel(pnlNotaDevolucao, 0, kLinha);
  Linha(this, pnlNotaDevolucao, "lblNotaDevolucao", "Chave Nota Devolução", 0, DBNotaDevolucao, b_nota_dev,
        DBText_NotaDevolucao);
  Painel(pnlDataEntrega, 1, kLinha);
  CheckBox1->SetBounds(kRotulo, 4, kCampo - kRotulo - 4, 17);
  AdrockDBDateTimeEdit1->SetBounds(kCampo, 1, 110, kAlturaCampo);
  Painel(Panel4, 2, 4 * kLinha);
  Linha(this, Panel4, "lblCategoria", "Categoria", 0, DBEdit3, b_categoria, DBText1);
  auto* tabela = ui::Bound<ui::TDBText>(this, "DBText_TabelaPreco", Panel4, &Lista().DS_MainTable, "DESCRICAO_TABELA_PRECO");
  Linha(this, Panel4, "lblTabelaPreco", "Tabela Preço", kLinha, DBEdit5, b_tabela_preco, tabela);
  Linha(this, Panel4, "lblCondicaoPagamento", "Condição Pagamento", 2 * kLinha, DBEdit6, b_condicao_pagamento, DBText4);
  Linha(this, Panel4, "lblEspecieCobranca", "Espécie Cobrança", 3 * kLinha, DBEdit11, b_especie_cobranca, DBText5);

  // The products page: the items fill it, their buttons under them.
  cxGridItens->SetAlign(ui::TAlign::alClient);
  pnlBotoesItens->SetAlign(ui::TAlign::alBottom);
  pnlBotoesItens->SetHeight(32);
  int x = 4;
  for (ui::TSpeedButton* b : {B_Adiciona, B_Altera, B_Exclui, btnCalcular, btnLiberarPrecoVenda, btnCortarProdutoPedido,
                              btnListaCortesProdutos}) {
    b->SetBounds(x, 4, b == B_Adiciona || b == B_Altera || b == B_Exclui || b == btnCalcular ? 90 : 150, 24);
    x += b->Width() + 4;
  }
  // A button of a picture in the original: its hint names it.
  if (btnLiberarPrecoVenda->Caption().empty()) btnLiberarPrecoVenda->SetCaption(btnLiberarPrecoVenda->Hint());
  gbAdicionaItensBO->SetAlign(ui::TAlign::alBottom);
  gbAdicionaItensBO->SetHeight(60);

  // The delivery page: the client's order number and the reserved invoice above the places.
  Painel(pnlOrdem, 0, kLinha);
  Painel(panelPedidoCliente, 1, kLinha);
  Linha(this, panelPedidoCliente, "lblPedidoCliente", "Pedido Cliente", 0, DBEdit12, nullptr, nullptr, 160);
  Painel(pnlNumeroReservado, 2, kLinha);
  check_enderecoprincipal->SetBounds(kRotulo, 8, 140, 17);
  check_outro->SetBounds(kRotulo + 150, 8, 80, 17);
  DBLookupComboBox2->SetBounds(kRotulo, 32, 460, kAlturaCampo);
  B_Local_Entrega->SetBounds(kRotulo + 464, 32, kBotao, kAlturaCampo);
  int topo = 60;
  for (ui::TControl* c : {static_cast<ui::TControl*>(DBText25), static_cast<ui::TControl*>(DBText26),
                          static_cast<ui::TControl*>(DBText27), static_cast<ui::TControl*>(DBText28),
                          static_cast<ui::TControl*>(DBText29)}) {
    c->SetBounds(kRotulo, topo, 460, 17);
    topo += 18;
  }
  topo = 60;
  for (ui::TControl* c : {static_cast<ui::TControl*>(lb_bairro_local_entrega), static_cast<ui::TControl*>(lb_cidade_local_entrega),
                          static_cast<ui::TControl*>(lb_cep_local_entrega), static_cast<ui::TControl*>(lb_uf_local_entrega)}) {
    c->SetBounds(kRotulo + 480, topo, 300, 17);
    topo += 18;
  }
}

}  // namespace order_editor
