// How an order is sold and charged: the category with its sub-operation, the payment condition
// with the lock once the order has items, the charge kind with the company's computed default,
// the minimum order value of the agent's charge kind, and the client's order number.
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/transaction.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

using detalhe::ContaLinhas;
using detalhe::Numero;
using detalhe::Parametros;
using detalhe::Recusa;

namespace {

// Expects the charge kind table under the alias E and a bound :CONDICAO. The lookup, the exit
// check and the computed default all append it, so the three agree on which kinds a condition
// accepts.
const char* const kPermitidaCondicao =
    "VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, :CONDICAO) = 1";

// Active, and allowed for the order's company (every company, or one of those it lists).
const char* const kCategoriaDaEmpresa =
    " AND C.ATIVA = 1 AND (NVL(C.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1 FROM VELKA_VEN.CATEGORIA_PEDIDO_EMPRESA CE "
    "WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = :EMPRESA))";

// With a situation row of no company or the order's, and at least one instalment.
const char* const kCondicaoAutorizada =
    " AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :EMPRESA) "
    "AND EXISTS (SELECT 1 FROM VELKA_VEN.PARCELA_CONDICAO PC WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)";

// Only the flag text "1" formats the value. Anything else, an empty flag included, gives "Não há"
// whatever the amount: "1" with 1500 gives the number grouped by thousands with two decimals, "0"
// with 1500 gives "Não há".
std::string TextoMinimo(const std::string& valida, const std::string& valor) {
  return valida == "1" ? core::FormatFloat(",0.00", detalhe::Numero(valor)) : std::string("Não há");
}

}  // namespace

// ---- category ------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_CategoriaClick(ui::TObject*) {
  if (DBEdit3->CanFocus()) SetActiveControl(DBEdit3);
  // The same builder serves the exit check in DBEdit3Exit with another extra condition. An empty
  // text means there is no candidate list to show, so the lookup does not open.
  const std::string candidatos = SqlCategorias(vFiltroCategoriaVenda, kCategoriaDaEmpresa);
  if (candidatos.empty()) return;
  const core::Variant escolhido = detalhe::Pesquisa(
      "SELECT CODIGO \"Código\", DESCRICAO \"Descrição\", PADRAO \"Padrão\" FROM (" + candidatos + ")",
      {{"REPRESENTANTE", core::Variant(Numero(MainTable->FieldByName("CODIGO_REPRESENTANTE")))},
       {"CLIENTE", core::Variant(Numero(MainTable->FieldByName("CODIGO_CLIENTE")))},
       {"EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value()}},
      1, 2, 3);
  // Tested before PoeEmEdicao, so leaving the lookup without a choice does not touch the order.
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(escolhido);
  // The exit is called by hand so that a picked category goes through the same checks and side
  // effects as a typed one.
  DBEdit3Exit(nullptr);
}

// A changed, non-zero code is applied first (tabs, name) and validated afterwards. A failed
// validation ends in Abort, so nothing below it runs, neither the first item nor the computed
// charge kind.
void TF_DigitacaoPedidoDetalhe::DBEdit3Exit(ui::TObject*) {
  db::TField& categoria = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
  if (core::Trim(DBEdit3->Text()).empty() || categoria.IsNull()) {
    if (Editando()) MainTable->FieldByName("DESCRICAO_CATEGORIA_PEDIDO").Clear();
    return;
  }
  const double codigo = Numero(categoria);
  // Read once, ahead of the writes below, because the last line of the method needs the same
  // answer to decide whether the charge kind is computed again.
  const bool alterado = spine::RegistroAlterado(MainTable);
  if (codigo != 0 && alterado) {
    AplicaSubOperacaoCategoria();
    MainTable->FieldByName("DESCRICAO_CATEGORIA_PEDIDO")
        .SetValue(spine::BuscaValor("VELKA_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                                    core::Variant(codigo), "ativa = 1"));
    // :PEDIDO carries the category code here, not an order number. The builder's own filter still
    // applies, so a row comes back only for an active category that this client or agent may use.
    const std::string sql = SqlCategorias(vFiltroCategoriaVenda, " AND C.ATIVA = 1 AND C.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO");
    // When the builder gives no SQL, a query without rows takes its place. Categoria_OK then turns
    // false and the user gets the ordinary warning, with no separate path for that case.
    spine::SharedQuery q(sql.empty() ? std::string("SELECT 1 FROM DUAL WHERE 1 = 0") : sql);
    detalhe::Abre(q, {{"REPRESENTANTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").Value()},
                      {"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()},
                      {"PEDIDO", core::Variant(codigo)}});
    Categoria_OK = !q.IsEmpty();
    AtualizaCreditoCliente();  // the figures depend on the category
    // Categoria_OK comes first because it says that q has a row; without one there is no flag to
    // read.
    const bool notaFalta = Categoria_OK && q.FieldByName("FATURAMENTO_PRODUTO_FALTA").AsInteger() == 1;
    if (!notaFalta) MainTable->FieldByName("NOTA_DEVOLUCAO").Clear();
    pnlNotaDevolucao->SetVisible(notaFalta);
    // With FATURAMENTO_PRODUTO_FALTA at 1 the return note becomes a required header field: the
    // panel shows and this flag drops to false, which makes CabecalhoValidado fail. For other
    // categories the note is cleared and the flag is true at once.
    NotaDevolucao_Ok = !notaFalta;
    if (!Categoria_OK) {
      ui::MessageDlg("Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se "
                     "está ativa!",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      if (DBEdit3->CanFocus()) SetActiveControl(DBEdit3);
      core::Abort();
    }
    AbreCategoria();
    gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(codigo));
    // The exits of category, condition and charge kind all end in this test, so the first item
    // opens from whichever of them completes the header of a new order. Orders already stored
    // never start an item this way.
    if (MainTable->State() == db::dsInsert && CabecalhoValidado()) RegraPrimeiroItem();
  }
  // Outside the block above on purpose of order: these two also run when the record is unchanged
  // or the code is 0, so the panels match the category whenever the field is left.
  VerificaNumeracaoNFReservada();
  AjustaPaineisCabecalho();
  // Comes last because the computed kind depends on the category just accepted. An unchanged
  // record keeps the kind it has.
  if (Inteiro(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) == 1 && alterado) EspecieCalculada();
}

// Closing before the new parameter value makes the open read the current category.
// Q_CategoriaAfterOpen is called by hand, so the auxiliary quantity and stock quota flags are
// refreshed on each opening made through here.
void TF_DigitacaoPedidoDetalhe::AbreCategoria() {
  Q_Categoria.Close();
  Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
      .SetValue(core::Variant(Numero(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO"))));
  Q_Categoria.Open();
  Q_CategoriaAfterOpen(Q_Categoria);
}

// Shows or hides the export and remittance tabs for the category and clears the fields behind a
// tab that no longer applies, so that the order does not keep values the user can't see. Fields
// are cleared only while the record is being edited; the tabs change in any case.
void TF_DigitacaoPedidoDetalhe::AplicaSubOperacaoCategoria() {
  AbreCategoria();
  // Without a category row there is no sub-operation to read, so the export side is switched off
  // and the method leaves before the field reads below.
  if (Q_Categoria.IsEmpty()) {
    Tab_Exp->SetTabVisible(false);
    if (Editando()) MainTable->FieldByName("SEQUENCIAL_PORTO").Clear();
    return;
  }
  // Either side is enough: a category with another sub-operation still counts as export when the
  // client's state is "EX". vUf_Cliente is filled by CarregaCliente, so the client has to be
  // loaded for that half to work.
  const bool exporta = Q_Categoria.FieldByName("SUB_OPERACAO").AsString() == "EXP" || vUf_Cliente == "EX";
  Tab_Exp->SetTabVisible(exporta);
  if (!exporta && Editando()) MainTable->FieldByName("SEQUENCIAL_PORTO").Clear();
  const bool remessa = Q_Categoria.FieldByName("GERAR_NOTA_REMESSA").AsInteger() == 1;
  tabRemessaContaOrdem->SetTabVisible(remessa);
  // From here on the code only removes remittance data. It must not run for a category that issues
  // the remittance note, nor on a record that is merely being viewed.
  if (remessa || !Editando()) return;
  MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").Clear();
  // The observations belong to the order list, not to this form, so the dataset may be closed or
  // already in edit. It is touched only when open and holding a remittance note text.
  db::TQuery& obs = Lista().Q_Observacoes;
  if (obs.Active() && !core::Trim(obs.FieldByName("OBSERVACAO_NOTA_REMESSA").AsString()).empty()) {
    // A dataset already in edit or insert keeps its state. The cleared text is not posted here; it
    // stays pending in the list's dataset.
    if (obs.State() == db::dsBrowse) obs.Edit();
    obs.FieldByName("OBSERVACAO_NOTA_REMESSA").Clear();
  }
}

void TF_DigitacaoPedidoDetalhe::Q_CategoriaAfterOpen(db::TDataSet& q) {
  // The billing method is read here: on the stock query's road the list never read it.
  const core::Variant metodo = spine::RetornaConfiguracao("CALCULO_FATURAMENTO");
  const bool porMetodoM = !metodo.IsNull() && metodo.AsString() == "METODO_M";
  // The column counts only under METODO_M. A null setting, another method or an empty query all
  // give 0, so a value from the previous category never lingers.
  vExigeInfQtdeAuxiliar =
      !q.IsEmpty() && porMetodoM ? static_cast<int>(q.FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").AsInteger()) : 0;
  // FindField gives null where a column is absent, while FieldByName would raise. A query without
  // this column therefore just means no quota check.
  const db::TField* cota = q.FindField("UTILIZA_COTA_ESTOQUE");
  vValidarCotaEstoqueComercial = !q.IsEmpty() && cota && cota->AsInteger() == 1;
}

void TF_DigitacaoPedidoDetalhe::VerificaNumeracaoNFReservada() {
  // For other country codes the panel is left as it stands and the query is spared.
  if (v_codigo_pais_empresa != 5860) return;
  const core::Variant usa = detalhe::Valor(
      "SELECT /*PRG#270*/ nvl(UTILIZA_NUMERACAO_NF_RESERVADA,0) FROM VELKA_VEN.CATEGORIA_PEDIDO "
      "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
      {{"CATEGORIA", core::Variant(Numero(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")))}});
  // The query turns a null column into 0, so only a category explicitly marked with 1 shows the
  // panel.
  pnlNumeroReservado->SetVisible(Inteiro(usa) == 1);
}

// ---- payment condition ---------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick(ui::TObject*) {
  if (DBEdit6->CanFocus()) SetActiveControl(DBEdit6);
  // The list is bound to the client, the company and the price table of the order, so these should
  // be filled before the lookup is opened.
  const core::Variant escolhido = detalhe::Pesquisa(
      "SELECT DESCRICAO \"Descrição\", CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (" +
          SqlCondicoesCliente(kCondicaoAutorizada) + ")",
      {{"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()},
       {"EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value()},
       {"NUMERO_TABELA", core::Variant(Texto("NUMERO_TABELA"))}},
      2, 1, 3);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(escolhido);
  // Only the code was written above. The exit fills the name and the internal key and runs the
  // checks.
  DBEdit6Exit(nullptr);
}

// Turns the typed code into the condition's internal key, then runs three counts: allowed for the
// client's situation, has instalments, belongs to the price table. The code after each count
// relies on Recusa not returning.
void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(ui::TObject*) {
  const std::string codigo = core::Trim(Texto("CODIGO_CONDICAO_PAGAMENTO"));
  if (codigo.empty()) {
    if (Editando())
      for (const char* f : {"DESCRICAO_CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO"}) MainTable->FieldByName(f).Clear();
    return;
  }
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM VELKA_VEN.CONDICAO_PAGAMENTO "
      "WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO");
  q.ParamByName("CODIGO").SetAsString(codigo);
  q.Open();
  // A code "0" that no condition has is passed over silently.
  if ((q.IsEmpty() && codigo == "0") || !spine::RegistroAlterado(MainTable)) return;
  // An unknown code empties both name and key. The null key matches no row in the first count
  // below, so the code is refused there without a test of its own.
  MainTable->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("DESCRICAO").Value());
  MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
      .SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  // Must be read after the two writes above; earlier it would be the key of the previous
  // condition.
  const core::Variant chave = MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value();
  // Lowered before the checks, so any refusal leaves the header marked as incomplete.
  CondicaoPagamento_OK = false;
  // One list serves all three counts although each query names only some of the parameters: the
  // second uses just :CODIGO. ContaLinhas must accept names that its SQL lacks.
  const Parametros p{{"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()},
                     {"EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value()},
                     {"CHAVE", chave},
                     {"CODIGO", core::Variant(codigo)},
                     {"NUMERO_TABELA", core::Variant(Texto("NUMERO_TABELA"))}};
  // Authorisation goes through the client's situation, which must be linked to this condition. The
  // shared fragment adds the company and the instalment rule, so :EMPRESA has to be in the list.
  if (ContaLinhas("SELECT /*PRG# 270*/ COUNT(*) FROM VELKA_FIN.CONDICAO_SITUACAO CS, VELKA_FIN.CLIENTE CL, "
                  "VELKA_VEN.CONDICAO_PAGAMENTO CP WHERE CS.SEQUENCIAL_SITUACAO_CLIENTE = CL.SEQUENCIAL_SITUACAO_CLIENTE "
                  "AND CL.CODIGO_CLIENTE = :CLIENTE AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO "
                  "AND CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CHAVE" + std::string(kCondicaoAutorizada),
                  p) == 0)
    Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!", ui::TMsgDlgType::mtError);
  // Searches the instalments by the typed code, while the fragment used in the count above
  // searches them by the internal key.
  if (ContaLinhas("SELECT /*PRG#270*/ COUNT(*) FROM VELKA_VEN.PARCELA_CONDICAO PC WHERE PC.CODIGO_CONDICAO_PAGAMENTO = :CODIGO", p) ==
      0)
    Recusa("Esta Condição de Pagamento não possui parcelas cadastradas !");
  if (ContaLinhas("SELECT COUNT(*) FROM (" + SqlCondicoesCliente(" AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CHAVE") + ")", p) == 0)
    Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
  // Reached only when all three counts found rows; the discounts and the credit figures below
  // therefore work with an accepted condition.
  CondicaoPagamento_OK = true;
  if (MainTable->State() == db::dsInsert && CabecalhoValidado()) RegraPrimeiroItem();
  Visualiza_Descontos();
  AtualizaCreditoCliente();
}

// The condition is free only while the order has no items: one item is enough to disable the field
// and its button. A closed item dataset counts as no items, so the state depends on when this is
// called.
void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento() {
  const bool livre = !Q_Item_Pedido.Active() || Q_Item_Pedido.RecordCount() <= 0;
  DBEdit6->SetEnabled(livre);
  b_condicao_pagamento->SetEnabled(livre);
  CorCampo(DBEdit6, livre);
}

// ---- charge kind ---------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick(ui::TObject*) {
  if (DBEdit11->CanFocus()) SetActiveControl(DBEdit11);
  // With a non-zero setting the kind is not chosen by hand, so the lookup stays shut.
  if (Inteiro(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0) return;
  // One flag decides whose list of kinds rules, the client's or the agent's. DBEdit11Exit makes
  // the same choice, and the two must stay in step or the lookup would offer kinds that the exit
  // refuses.
  const bool doCliente = especie_pagamento_cliente != 0;
  // Both link tables share the :DONO parameter, so only the bound field differs. A type missing
  // from the DECODE list is shown with its raw code.
  const std::string sql =
      std::string("SELECT /*PRG#270*/ DISTINCT E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\", "
                  "DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', "
                  "'CT', 'Cartão de Crédito', E.TIPO) \"Tipo\" FROM VELKA_FIN.ESPECIE_COBRANCA E, ") +
      (doCliente ? "VELKA_FIN.ESPECIE_COBRANCA_CLIENTE L WHERE L.CODIGO_CLIENTE = :DONO"
                 : "VELKA_FIN.ESPECIE_COBRANCA_REPRES L WHERE L.CODIGO_REPRESENTANTE = :DONO") +
      " AND L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND " + kPermitidaCondicao;
  const Parametros p{
      {"DONO", MainTable->FieldByName(doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").Value()},
      {"CONDICAO", core::Variant(Numero(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")))}};
  // Counted first so that an empty list is explained to the user, naming the client or the agent,
  // instead of opening an empty lookup.
  if (ContaLinhas("SELECT COUNT(*) FROM (" + sql + ")", p) == 0)
    Recusa(doCliente ? "As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!"
                     : "As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, verifique!");
  const core::Variant escolhido = detalhe::Pesquisa(sql, p, 2, 1, 3);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(escolhido);
  DBEdit11Exit(nullptr);
}

// Checks the kind twice, against the payment condition and against the list of the client or
// agent, and raises EspeciePagamento_OK only after both. Kind 0 or an unchanged record leaves
// before any of this.
void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(ui::TObject*) {
  const db::TField& especie = MainTable->FieldByName("ID_ESPECIE_COBRANCA");
  if (core::Trim(DBEdit11->Text()).empty() || especie.IsNull()) {
    if (Editando())
      for (const char* f : {"DESCRICAO_ESPECIE_COBRANCA", "TIPO_ESPECIE_COBRANCA", "DESCR_VALOR_MIN_PARCELA"})
        MainTable->FieldByName(f).Clear();
    return;
  }
  if (Numero(especie) == 0 || !spine::RegistroAlterado(MainTable)) return;
  const double condicao = Numero(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO"));
  // The permission function needs a condition to test against, so without one this whole block is
  // skipped.
  if (condicao > 0) {
    spine::SharedQuery q(
        std::string("SELECT /*PRG#270*/ E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, E.VALOR_MINIMO_PARCELA "
                    "FROM VELKA_FIN.ESPECIE_COBRANCA E WHERE E.ID_ESPECIE_COBRANCA = :ID AND ") +
        kPermitidaCondicao);
    detalhe::Abre(q, {{"ID", especie.Value()}, {"CONDICAO", core::Variant(condicao)}});
    if (q.IsEmpty()) {
      ui::MessageDlg("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      // Set before Abort, since nothing after Abort runs.
      EspeciePagamento_OK = false;
      MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").Clear();
      MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA").Clear();
      core::Abort();
    }
    MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetValue(q.FieldByName("DESCRICAO").Value());
    MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetValue(q.FieldByName("TIPO").Value());
    MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA")
        .SetValue(TextoMinimo(q.FieldByName("VALIDA_MINIMO_PARCELAS").AsString(), q.FieldByName("VALOR_MINIMO_PARCELA").AsString()));
  }
  // Ownership matters only when the kind is chosen by hand. A computed kind may come from past
  // orders or from the company default, which need not be in the list of the client or agent.
  if (Inteiro(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) == 0) {
    const bool doCliente = especie_pagamento_cliente != 0;
    const bool registrada =
        doCliente ? ContaLinhas("SELECT /*PRG#270*/ COUNT(*) FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE "
                                "WHERE ID_ESPECIE_COBRANCA = :ID AND CODIGO_CLIENTE = :DONO",
                                {{"ID", especie.Value()}, {"DONO", MainTable->FieldByName("CODIGO_CLIENTE").Value()}}) > 0
                  : ContaLinhas("SELECT /*PRG#270*/ COUNT(*) FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES "
                                "WHERE ID_ESPECIE_COBRANCA = :ID AND CODIGO_REPRESENTANTE = :DONO",
                                {{"ID", especie.Value()}, {"DONO", MainTable->FieldByName("CODIGO_REPRESENTANTE").Value()}}) > 0;
    if (!registrada) {
      EspeciePagamento_OK = false;
      Recusa(doCliente ? "Essa Espécie Cobrança não é autorizada para este Cliente!"
                       : "Essa Espécie Cobrança não é deste Representante!");
    }
  }
  EspeciePagamento_OK = true;
  // Read after the type was written above, so it reflects the kind just accepted and not the
  // previous one.
  const bool cartao = Texto("TIPO_ESPECIE_COBRANCA") == "CT";
  ExibeSituacaoPagamento();
  AjustaPainelSituacaoCliente();
  // Only a null card status gets the initial text; a status already recorded on the order is kept.
  if (cartao && Editando() && MainTable->FieldByName("DESCRICAO_CARTAO_SITUACAO").IsNull())
    MainTable->FieldByName("DESCRICAO_CARTAO_SITUACAO").SetValue(core::Variant("Aguardando geração do link."));
  if (MainTable->State() == db::dsInsert && CabecalhoValidado()) RegraPrimeiroItem();
  if (CheckBox1->CanFocus()) SetActiveControl(CheckBox1);
}

// Tries three sources in turn: the client's own kinds that the condition allows, with his default
// first; the newest order in situation 'F' of the same client, category and company; the company
// parameter. Returns 0 when none gives a kind.
double TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento, double codigoCategoria,
                                                             double codigoCliente, double codigoEmpresa) {
  core::Variant id = detalhe::Valor(
      std::string("SELECT E.ID_ESPECIE_COBRANCA FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE L, VELKA_FIN.ESPECIE_COBRANCA E "
                  "WHERE L.CODIGO_CLIENTE = :CLIENTE AND E.ID_ESPECIE_COBRANCA = L.ID_ESPECIE_COBRANCA AND ") +
          kPermitidaCondicao + " ORDER BY NVL(L.PADRAO, 0) DESC",
      {{"CLIENTE", core::Variant(codigoCliente)}, {"CONDICAO", core::Variant(sequencialCondicaoPagamento)}});
  // Only a client without a usable kind gets here. NVL makes a newest order without a kind answer
  // 0, which leads on to the company parameter and not to an older order.
  if (id.IsNull())
    id = detalhe::Valor(
        "SELECT NVL(P.ID_ESPECIE_COBRANCA, 0) FROM VELKA_VEN.PEDIDO P WHERE P.CODIGO_CLIENTE = :CLIENTE "
        "AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND P.SITUACAO = 'F' AND P.CODIGO_EMPRESA = :EMPRESA "
        "ORDER BY P.DATA_CRIACAO DESC",
        {{"CLIENTE", core::Variant(codigoCliente)},
         {"CATEGORIA", core::Variant(codigoCategoria)},
         {"EMPRESA", core::Variant(codigoEmpresa)}});
  const double escolhida = id.IsNull() ? 0 : id.AsFloat();
  if (escolhida != 0) return escolhida;
  const core::Variant padrao = Parametro("ID_ESPECIE_COBRANCA_PADRAO");
  return padrao.IsNull() ? 0 : padrao.AsFloat();
}

// Overwrites whatever kind the order had, without asking, and then locks the field and its button
// because the value is now computed.
void TF_DigitacaoPedidoDetalhe::EspecieCalculada() {
  // Category and client are taken from the text of the edit fields, not from the record. DBEdit4
  // shows the entity code, which can stand in for the client code as long as the two are equal.
  const double id = buscaEspecieCobrancaPadrao(
      Numero(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")), Numero(DBEdit3->Text()), Numero(DBEdit4->Text()),
      Numero(MainTable->FieldByName("CODIGO_EMPRESA")));
  MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(id);
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA FROM VELKA_FIN.ESPECIE_COBRANCA "
      "WHERE ID_ESPECIE_COBRANCA = :ID");
  q.ParamByName("ID").SetValue(id);
  q.Open();
  MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("DESCRICAO").Value());
  // The type comes with the kind, so that a card type never outlives a change of kind.
  MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("TIPO").Value());
  if (!q.IsEmpty())
    MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA")
        .SetValue(TextoMinimo(q.FieldByName("VALIDA_MINIMO_PARCELAS").AsString(), q.FieldByName("VALOR_MINIMO_PARCELA").AsString()));
  DBEdit11->SetReadOnly(true);
  b_especie_cobranca->SetEnabled(false);
}

// ---- the client's order number -------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit12Exit(ui::TObject*) {
  if (!PermiteAlterarPedidoCliente() || MainTable->FieldByName("PEDIDO_CLIENTE").IsNull()) return;
  // Written by the order's own save (as text, in its transaction) rather than a number of its own.
  if (!spine::RegistroAlterado(MainTable)) return;
  // Saves the whole order, not just this number, then returns to edit mode so that the user can go
  // on typing.
  Grava();
  PoeEmEdicao();
}

// ---- minimum order value of the agent's charge kind ----------------------------------------------

void TF_DigitacaoPedidoDetalhe::ValidaPedidoMinimo() {
  // Both members are state left for other code. exibeMensagem stays true on every early return and
  // Abort, and turns false only when the method reaches its end.
  qtd_item_expedido = 0;
  exibeMensagem = true;
  // The minimum is stored per agent and kind, so it does not apply when the kinds come from the
  // client.
  if (especie_pagamento_cliente != 0) return;
  // Counts items marked as dispatched whose dispatched quantity is zero or null. Any such item
  // switches off the minimum value refusal below.
  qtd_item_expedido = ContaLinhas(
      "SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
      "AND EXPEDIDO = 1 AND NVL(QUANTIDADE_EXPEDIDO, 0) = 0",
      {{"SEQUENCIAL_PEDIDO", core::Variant(Sequencial())}});
  spine::SharedQuery minimo(
      "SELECT /*PRG# 0263*/ PEDIDO_MINIMO FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES "
      "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");
  minimo.ParamByName("ID_ESPECIE_COBRANCA").SetValue(MainTable->FieldByName("ID_ESPECIE_COBRANCA").Value());
  minimo.ParamByName("CODIGO_REPRESENTANTE").SetValue(MainTable->FieldByName("CODIGO_REPRESENTANTE").Value());
  minimo.Open();
  const bool semItens = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty();
  // Nothing to compare, so leave. With items counted above the method goes on even without a
  // minimum row: the minimum is then 0, the refusal is skipped and the save branch may run.
  if ((minimo.IsEmpty() || semItens) && qtd_item_expedido == 0) return;
  const double pedidoMinimo = minimo.IsEmpty() ? 0 : minimo.Fields(0).AsFloat();
  const double total = semItens ? 0 : Q_Item_Pedido.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat();
  // With a minimum of 500 and a total of 350 the order is refused; a total of exactly 500 passes.
  // The test bites only during a save or a close, so ordinary typing is not interrupted.
  if (pedidoMinimo > total && qtd_item_expedido == 0 && (GravandoPedido || FechandoPedido)) {
    const std::string texto = "O Valor do pedido está abaixo do valor mínimo ( " +
                              core::FormatFloat("##,###,##0.00", pedidoMinimo) + " ) para a Espécie Pagamento ( " +
                              Texto("ID_ESPECIE_COBRANCA") + " )!";
    // While the user is not leaving there is no choice to offer: the save or close is called off
    // and Abort stops the caller.
    if (!sair) {
      ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK);
      GravandoPedido = permiteFechar = FechandoPedido = false;
      core::Abort();
    }
    // Leaving below the minimum: the user keeps typing, or leaves without saving. The items of an
    // order that was there before this editor opened it are never deleted; a new order's go in one
    // transaction of their own.
    if (ui::MessageDlg(texto + "\rDeseja continuar digitando o pedido?", ui::TMsgDlgType::mtError, ui::mbOKCancel) ==
        ui::mrOk) {
      // sair is lowered too, so the form no longer regards itself as closing and typing can
      // continue.
      GravandoPedido = sair = permiteFechar = FechandoPedido = false;
      core::Abort();
    }
    if (!pedidoExistente_) {
      db::RunInTransaction(BaseDeDados(), [this] {
        Q_ExcluirPedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Sequencial());
        Q_ExcluirPedido.ExecSQL();
      });
    }
    // The pending edits are dropped after the stored items are gone, and only then is the form
    // allowed to close.
    Cancela();
    permiteFechar = true;
    FechandoPedido = false;
  } else if (Editando() && !sair) {
    // Reached when the refusal did not apply, with the record in edit and the user staying: the
    // order is saved and reopened for editing.
    Grava();
    PoeEmEdicao();
    permiteFechar = true;
  }
  exibeMensagem = false;
}

}  // namespace order_editor
