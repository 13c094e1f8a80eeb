// The order's situation in the editor: its text and colour, what may be changed in it, closing
// with the server's validation, the automatic close of orders on a loading list, and reopening.
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// The caption of B_FecharPedido doubles as state: B_FecharPedidoClick closes the order when it
// reads kFechar and otherwise reopens it, and ValidaFecharAutomatico acts only on kFechar. The
// whole text is compared, ampersand included, so code that sets the caption has to use these two
// constants.
constexpr const char* kFechar = "&Fechar";
constexpr const char* kReabrir = "&Reabrir";

// Control never comes back from here, so callers use it as a guard with no else branch, and the
// statements after a call can rely on the refused condition being false.
[[noreturn]] void Recusa(const std::string& texto, ui::TMsgDlgType tipo = ui::TMsgDlgType::mtWarning) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  core::Abort();
}

// The first column is read without testing for an empty result, so the statement must be one that
// always gives a row, as an ungrouped COUNT does.
int ContaLinhas(const std::string& sql, const char* parametro, const core::Variant& valor) {
  spine::SharedQuery q(sql);
  q.ParamByName(parametro).SetValue(valor);
  q.Open();
  return q.Fields(0).AsInteger();
}

// The statement must name its parameter SEQUENCIAL_PEDIDO. An exception from the server passes
// straight through to the caller, which is what FechaPedido relies on to undo the card link.
void Executa(const char* sql, double pedido) {
  spine::SharedQuery q(sql);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
  q.ExecSQL();
}

}  // namespace

// The match is exact, accents and case included. A situation that is not in the table leaves the
// previous colour standing.
void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido() {
  static const std::pair<const char*, ui::TColor> cores[] = {
      {"Pendente", ui::RGB(30, 144, 255)}, {"Incompleto", ui::clRed},   {"Em Expedição", ui::RGB(60, 179, 113)},
      {"Expedido", ui::clGreen},           {"Aprovado", ui::clBlue},    {"Cancelado", ui::RGB(140, 0, 140)},
      {"Faturado", ui::clGray},            {"Reprovado", ui::RGB(255, 111, 40)}};
  const std::string situacao = Texto("SITUACAO_PED");
  for (const auto& [texto, cor] : cores)
    if (situacao == texto) txtSituacaoPedido->SetColor(cor);
}

// The colour and the locks are both worked out from MainTable, not from the query, so the fresh
// texts have to be copied into it before the last two calls.
void TF_DigitacaoPedidoDetalhe::atualizaSituacao() {
  Q_BuscaSituacao.Close();
  Q_BuscaSituacao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
  Q_BuscaSituacao.Open();
  // The row can take values only while it is being edited. Off edit, or when the query finds
  // nothing, the situation already in MainTable decides the colour and the locks.
  if (Editando() && !Q_BuscaSituacao.IsEmpty()) {
    MainTable->FieldByName("SITUACAO_PED").SetValue(Q_BuscaSituacao.FieldByName("SITUACAO_PED").Value());
    MainTable->FieldByName("CONDICAO_PEDIDO").SetValue(Q_BuscaSituacao.FieldByName("CONDICAO_PEDIDO").Value());
  }
  atualizaCorSituacaoPedido();
  HabilitaEdicaoPedido();
}

bool TF_DigitacaoPedidoDetalhe::ExistemPedidosDistribuicao() {
  // A derived order, or one without the network flag, is answered without going to the server.
  if (PedidoDerivado() || MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() != 1) return false;
  return ContaLinhas("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO",
                     "SEQUENCIAL_PEDIDO", Sequencial()) > 0;
}

// Only answers whether the order may be changed and touches no control. A derived, closed or
// invoiced order fails first, and an order that passes everything else still fails once it has a
// NUMERO_LACRE.
bool TF_DigitacaoPedidoDetalhe::alterarPedido() {
  const std::string origem = Lista().origem;
  const std::string condicao = Texto("CONDICAO_PEDIDO");
  if (PedidoDerivado() || MainTable->FieldByName("FECHADO").AsInteger() == 1 || Texto("SITUACAO_PED") == "Faturado")
    return false;
  if (MainTable->FieldByName("PEDIDO_REFATURADO").AsInteger() == 1 && origem != "BO") return false;
  if (condicao == "FATURADO") return false;
  // Cancellation alone does not bar a network order: with three orders pointing to it as their
  // origin the test passes on, with none it ends in false.
  if (condicao == "CANCELADO" && !ExistemPedidosDistribuicao()) return false;
  if (origem != "CA" && origem != "BO") return false;
  return MainTable->FieldByName("NUMERO_LACRE").IsNull();
}

void TF_DigitacaoPedidoDetalhe::HabilitaEdicaoPedido() {
  // A failure half-way must not leave a closed or invoiced order open to changes: everything is
  // locked first and unlocked only by the rules that hold, and the failure is reported.
  HabilitaEdicao(false);
  HabilitaColunasDistribuicao(false);
  const std::string origem = Lista().origem;
  // From any other origin the order can just be looked at, so leaving and the payment situation
  // are all that is given back after the general lock.
  if (origem != "CA" && origem != "BO") {
    B_Sair->SetEnabled(true);
    btnSituacaoPagamento->SetEnabled(true);
    return;
  }
  const std::string condicao = Texto("CONDICAO_PEDIDO");
  const bool fechado = MainTable->FieldByName("FECHADO").AsInteger() == 1;
  // A re-invoiced order counts as open only from "BO": with PEDIDO_REFATURADO at 1 and FECHADO at
  // 0, origin "CA" gives false and "BO" gives true, provided the condition is neither FATURADO nor
  // CANCELADO.
  const bool aberto = !fechado && condicao != "FATURADO" && condicao != "CANCELADO" &&
                      (MainTable->FieldByName("PEDIDO_REFATURADO").AsInteger() != 1 || origem == "BO");
  const bool derivado = PedidoDerivado();
  const bool distribuicao = MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1;
  HabilitaColunasDistribuicao(distribuicao && aberto);
  if (aberto) {
    B_FecharPedido->SetCaption(kFechar);
    // A derived order skips the general unlocking and gets back just the controls named one by one
    // below.
    if (!derivado) HabilitaEdicao(true);
    // With no client loaded the box is free. Once one is loaded, it needs a CGC_MATRIZ.
    ckbDistribuicaoRede->SetEnabled(
        !derivado && (!Q_Cliente.Active() || Q_Cliente.IsEmpty() || !Q_Cliente.FieldByName("CGC_MATRIZ").IsNull()));
    const bool inserindo = MainTable->State() == db::dsInsert;
    DBEdit9->SetEnabled(inserindo);
    b_secao->SetEnabled(inserindo);
    CorCampo(DBEdit9, inserindo);
    // The price table is chosen only while the order has no items.
    const bool semItens = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty();
    DBEdit5->SetEnabled(semItens && !derivado);
    b_tabela_preco->SetEnabled(semItens && !derivado);
    DBEdit6->SetEnabled(semItens && !derivado);
    b_condicao_pagamento->SetEnabled(semItens && !derivado);
    B_FecharPedido->SetEnabled(true);
    // The item buttons keep what the items' own rules give them (the current item's, then the
    // billing method's), as the set-up applied them before this enabling and a reload would.
    if (Q_Item_Pedido.Active()) Q_Item_PedidoAfterScroll(Q_Item_Pedido);
    AjustaBotoesItensFaturamento();
  } else {
    // Only a closed order gets the reopening caption; one that is locked for another reason, such
    // as cancellation, keeps the caption it had.
    if (fechado) {
      B_FecharPedido->SetCaption(kReabrir);
      cxGridItens->SetEnabled(true);
      btnSituacaoPagamento->SetEnabled(true);
    }
    B_Sair->SetEnabled(true);
    // A cancelled network order keeps the button: CANCELADO with distribuicao true gives enabled,
    // with false disabled. FATURADO disables it in both cases.
    B_FecharPedido->SetEnabled(!(condicao == "CANCELADO" && !distribuicao) && condicao != "FATURADO");
    exibeMensagem = false;
    const int devolvidas = ContaLinhas(
        "SELECT COUNT(*) FROM VELKA_MAT.NOTA_SAIDA NS, VELKA_NFE.NOTA_FISCAL NF "
        "WHERE NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
        "AND NF.SITUACAO = 'D'",
        "SEQUENCIAL_PEDIDO", Sequencial());
    // One note in situation 'D' is enough to give back the memo and the save button, although the
    // rest of the order stays locked.
    if (devolvidas > 0) {
      DBMemo5->SetEnabled(true);
      B_Grava->SetEnabled(true);
      exibeMensagem = true;
    }
    // The item buttons follow the current item again (a closed order's items can be looked at).
    if (Q_Item_Pedido.Active()) Q_Item_PedidoAfterScroll(Q_Item_Pedido);
  }
  // This comes after the general enabling because it narrows what that gave to the charge kind
  // fields. A closed order is left out, so especie_pagamento_cliente keeps its earlier value
  // there.
  if (!MainTable->FieldByName("ID_ESPECIE_COBRANCA").IsNull() && !fechado) {
    spine::SharedQuery q(
        "SELECT COUNT(DISTINCT ECC.ID_ESPECIE_COBRANCA) FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE ECC "
        "WHERE ECC.CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "AND VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ECC.ID_ESPECIE_COBRANCA, :CONDICAO) = 1");
    q.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
    q.ParamByName("CONDICAO").SetValue(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
    q.Open();
    especie_pagamento_cliente = q.Fields(0).AsInteger();
    const db::TQuery& par = Lista().Q_Parametros;
    const db::TField* busca = par.Active() ? par.FindField("BUSCA_ESPECIE_COBRANCA_VENDA") : nullptr;
    // Exactly one permitted kind leaves nothing to choose, so the field is locked; a count of 0 or
    // 2 leaves it free if the order is open and not derived. A parameter that is absent counts as
    // switched off.
    const bool livre = especie_pagamento_cliente != 1 && !derivado && aberto && (!busca || busca->AsInteger() == 0);
    DBEdit11->SetEnabled(livre);
    b_especie_cobranca->SetEnabled(livre);
    if (livre) CorCampo(DBEdit11, true);
  }
  // Placed last so that it overrides the branches above: a derived order can be neither closed nor
  // reopened from here, but its delivery date stays editable until it is invoiced.
  if (derivado) {
    B_FecharPedido->SetEnabled(false);
    if (condicao != "FATURADO") {
      CheckBox1->SetChecked(!MainTable->FieldByName("DATA_ENTREGA").IsNull());
      spine::HabilitaControles(pnlDataEntrega, true);
    }
  }
}

// Refusals inside the steps leave by exception, so the refresh at the end runs only when closing
// or reopening was not refused.
void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(ui::TObject*) {
  if (B_FecharPedido->Caption() == kFechar) {
    if (MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1) PostaDistribuicaoRede();
    FechandoPedido = true;
    // The flag has to fall even when validation or closing throws, otherwise later actions would
    // still see a closing in progress.
    core::ScopeExit fim([this] { FechandoPedido = false; });
    ValidaPedidoMinimo();
    FechaPedido();
    // FechaPedido can return without closing when the order is not in edit, so the flag in the
    // row, not the mere return, tells whether it went through.
    if (MainTable->FieldByName("FECHADO").AsInteger() == 1) {
      if (MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1) {
        // The situation is read again because the server block may have changed it, while
        // MainTable still holds the earlier text.
        Q_BuscaSituacao.Close();
        Q_BuscaSituacao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
        Q_BuscaSituacao.Open();
        const std::string situacao = Q_BuscaSituacao.FieldByName("SITUACAO_PED").AsString();
        if (situacao == "Pendente")
          ui::MessageDlg("Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo que no "
                         "momento da aprovação a distribuição será gerada automativamente!",
                         ui::TMsgDlgType::mtWarning, ui::mbOK);
        else if (situacao == "Cancelado")
          ui::MessageDlg("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.",
                         ui::TMsgDlgType::mtInformation, ui::mbOK);
      }
      Close();
    }
  } else {
    ReabrirPedido();
  }
  btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == kFechar && !PedidoDerivado());
  atualizaSituacao();
}

// The order is saved before it is checked, so a refusal further down leaves it open but with the
// typed changes stored.
void TF_DigitacaoPedidoDetalhe::FechaPedido() {
  PostaDistribuicaoRede();
  if (!Editando()) return;
  // An unticked box means no delivery date, and it must be cleared before the save that follows.
  if (!CheckBox1->Checked()) MainTable->FieldByName("DATA_ENTREGA").Clear();
  Grava();
  PoeEmEdicao();
  if (tabRemessaContaOrdem->TabVisible() && MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").AsFloat() <= 0)
    Recusa("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.");
  // Items may simply not have been loaded yet, so they are opened once before an empty set is
  // taken as a refusal.
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) AbreItens();
  if (Q_Item_Pedido.IsEmpty()) Recusa("Atenção! É Necessário informar os itens do pedido.");
  // A forecast above the item total blocks the closing: 100 against 80 is refused, 80 against 80
  // passes.
  if (Lista().vExibirQtdeNegociadaMixProduto &&
      MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat() >
          Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat())
    Recusa("Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista "
           "para realizar o Fechamento do Pedido!",
           ui::TMsgDlgType::mtError);
  // The card link is created before the server block runs, so a failure there has to remove it;
  // the original exception is then thrown on to the caller.
  const bool link = GeraSuperLinkCartao();
  // The block commits on its own; the save before it left nothing pending on the session.
  try {
    Executa(kSqlFechaPedido, Sequencial());
  } catch (const std::exception& e) {
    if (link) ExcluiLinkAposFalha(e);
    throw;
  }
  // Once closed, the forecast is brought to the item total, rounded to 0 places, and the save
  // below stores it.
  if (Lista().vExibirQtdeNegociadaMixProduto) {
    const double total = Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat();
    MainTable->FieldByName("QUANTIDADE_PREVISTA").SetValue(spine::ArredondaDecimais(0, total));
  }
  Grava();
  PoeEmEdicao();
  MainTable->FieldByName("FECHADO").SetValue(1);
  btnCalcular->SetEnabled(false);
  B_FecharPedido->SetCaption(kReabrir);
  exibeMensagem = false;
}

// Does nothing unless the order is on a loading list and still offers closing.
void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico() {
  if (gbAdicionaItensBO->Visible()) return;
  // The loading list is read from the table itself, so a value not yet refreshed in MainTable does
  // not matter.
  const core::Variant romaneio =
      spine::BuscaValor("VELKA_VEN.PEDIDO", "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_PEDIDO", core::Variant(Sequencial()));
  if (B_FecharPedido->Caption() != kFechar || romaneio.IsNull() || romaneio.AsFloat() <= 0) return;
  PoeEmEdicao();
  // Going through the button gives the same validation and messages as a manual close, and the
  // form may be closed when this returns. FechaPedido needs the edit state set just before.
  B_FecharPedido->Click();
}

// All refusals stand before the first server statement, so a refused reopening changes nothing.
void TF_DigitacaoPedidoDetalhe::ReabrirPedido() {
  // Off edit nothing would be reopened, and a caption reading "&Fechar" would say otherwise.
  if (!Editando()) Recusa("Atenção! O pedido não está em edição e não pode ser reaberto.");
  const core::Variant direito = spine::BuscaValor("VELKA_RH.FUNCIONARIO", "PERMITE_REABRIR_PEDIDO", "USERNAME",
                                                  core::Variant(spine::RetornaUsuario()));
  // A user with no matching row counts as having no right.
  if (direito.IsNull() || direito.AsInteger() != 1)
    Recusa("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!");
  // The charge kind is read for this order, not taken from whatever the query last held.
  if (EspecieCartao() && !core::Trim(Texto("CARTAO_SITUACAO")).empty())
    Recusa(kPreAutorizacaoEnviada,
           ui::TMsgDlgType::mtError);
  const std::string numero = Texto("NUMERO_PEDIDO");
  if (ContaLinhas("SELECT COUNT(*) FROM VELKA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :PEDIDO", "PEDIDO",
                  core::Variant(Sequencial())) > 0)
    Recusa("Operação não permitida! O Pedido " + numero + " é proveniente de uma transferência e não pode ser alterado nesta tela.",
           ui::TMsgDlgType::mtError);
  // The loading list bars reopening only when it has both a plate and a seal number; one of them
  // alone does not. The test is skipped while the bulletin item group is visible.
  if (!gbAdicionaItensBO->Visible() &&
      ContaLinhas("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO R, VELKA_VEN.PEDIDO P "
                  "WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO = :PEDIDO "
                  "AND R.PLACA_VEICULO IS NOT NULL AND R.NUMERO_LACRE IS NOT NULL",
                  "PEDIDO", core::Variant(Sequencial())) > 0)
    Recusa("Operação não permitida! O Pedido " + numero + " já teve seu romaneio encerrado ao receber o lacre.",
           ui::TMsgDlgType::mtError);
  // An order that has generated others goes through its own server block. Its controls are not
  // unlocked here; the refresh in B_FecharPedidoClick does that.
  if (ExistemPedidosDistribuicao()) {
    Executa(kSqlReabrePedidoDistribuicao, Sequencial());
    MainTable->FieldByName("FECHADO").SetValue(0);
  } else {
    // The server goes first: if it throws, FECHADO in the row still says closed.
    Executa(kSqlReabrePedido, Sequencial());
    MainTable->FieldByName("FECHADO").SetValue(0);
    if (PedidoDerivado()) {
      spine::HabilitaControles(pnlDataEntrega, true);
    } else {
      HabilitaEdicao(true);
      cxGridItens->SetEnabled(true);
    }
    PoeEmEdicao();
  }
  btnCalcular->SetEnabled(false);
  B_FecharPedido->SetCaption(kFechar);
  exibeMensagem = true;
}

// Only records the answer; BloqueiaPedidoOrdemTransferencia acts on it, so this has to run first
// for the same order.
void TF_DigitacaoPedidoDetalhe::VerificaOrdemTransferencia(double sequencial_pedido) {
  v_gerado_automatico_ordem_transferencia =
      ContaLinhas("SELECT COUNT(*) FROM VELKA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :PEDIDO", "PEDIDO",
                  core::Variant(sequencial_pedido)) > 0;
}

// HabilitaEdicaoPedido does not itself test this flag, so the lock has to be applied after it.
void TF_DigitacaoPedidoDetalhe::BloqueiaPedidoOrdemTransferencia() {
  if (!v_gerado_automatico_ordem_transferencia) return;
  HabilitaEdicao(false);
  B_Sair->SetEnabled(true);
  ui::MessageDlg("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
                 "visualizar os dados",
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace order_editor
