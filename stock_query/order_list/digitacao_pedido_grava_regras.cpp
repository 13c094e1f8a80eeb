// The later save checks of an order (members of TF_DigitacaoPedido): category, limits and
// discounts, invoicing and export, the taxpayer registry, delivery and the active client and
// agent; and the rows the checks write (reserved invoice number, registry occurrence and block).
#include "platform/core/exceptions.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/digitacao_pedido_grava_comum.h"
#include "stock_query/registry/consulta_cadastro.h"

namespace stock_query {

using namespace grava;

namespace {

// Campo hands back the raw Variant so that a Null column can be bound as Null in a statement.
// Texto and Numero convert the value, so use them for comparing or showing it.
core::Variant Campo(const db::TDataSet& d, const char* nome) { return d.FieldByName(nome).Value(); }
std::string Texto(const db::TDataSet& d, const char* nome) { return d.FieldByName(nome).AsString(); }
double Numero(const db::TDataSet& d, const char* nome) { return d.FieldByName(nome).AsFloat(); }
// Null reads as 0, so a lookup that gives Null, a flag stored as NULL and a stored 0 all take the
// same branch in the checks below.
int64_t Inteiro(const core::Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

// Tail of both category statements, tied to their alias CAT and to the parameter CODIGO_EMPRESA. A
// category with PERMISSAO_EMPRESA NULL or 0 passes for every company; with any other value it
// needs a row in CATEGORIA_PEDIDO_EMPRESA for the order's company.
const char* const kCategoriaEmpresa =
    " AND (NVL(CAT.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1 FROM VELKA_VEN.CATEGORIA_PEDIDO_EMPRESA CE "
    "WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = CAT.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = :CODIGO_EMPRESA))";

// Builds the statement that finds the order's category among those linked to an agent or a client.
// The table, column and parameter names are concatenated, so pass literals only; the values are
// bound later. Every result has the same column list, which lets the caller join two of them with
// UNION.
std::string CategoriaDe(const char* tabela, const char* coluna, const char* parametro) {
  return std::string("SELECT /*PRG# 0263*/ CAT.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CAT.DESCRICAO \"Descrição\", "
                     "NVL(CAT.RETORNO_BENEF_TERCEIRO, 0) RETORNO_BENEF_TERCEIRO FROM VELKA_VEN.CATEGORIA_PEDIDO CAT, ") +
         tabela + " L WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = CAT.SEQUENCIAL_CATEGORIA_PEDIDO AND L." + coluna + " = :" +
         parametro + " AND CAT.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA" + kCategoriaEmpresa;
}

}  // namespace

// Steps 22 to 24.
void TF_DigitacaoPedido::ConfereCategoriaPermitida(db::TDataSet& d) {
  // The rule comes from the parameters of the company selected in ComboEmpresa. A Null answer
  // becomes 0, which means the category is checked against the agent's links alone.
  const int64_t filtro = Inteiro(spine::BuscaValor("VELKA_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA",
                                                   ComboEmpresa->KeyValue()));
  const std::string agente = CategoriaDe("VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", "CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE");
  const std::string cliente = CategoriaDe("VELKA_VEN.CATEGORIA_PEDIDO_CLIENTE", "CODIGO_CLIENTE", "CODIGO_CLIENTE");
  std::string sql, mensagem;
  if (filtro == 0) {
    sql = agente;
    mensagem = "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!";
  } else if (filtro == 1) {
    sql = cliente;
    mensagem = "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!";
  } else {
    // Values beyond 3 have no statement of their own: nothing is allowed.
    sql = filtro <= 3 ? agente + " UNION " + cliente : "SELECT 1 FROM DUAL WHERE 1 = 0";
    mensagem = "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!";
  }
  spine::SharedQuery categoria(sql);
  // FindParam is used because the chosen statement holds only some of these parameters: the agent
  // one has no CODIGO_CLIENTE, the client one has no CODIGO_REPRESENTANTE, and the DUAL one has
  // none at all. Names that are not found are passed over.
  for (const auto& [nome, valor] : Parametros{{"CODIGO_REPRESENTANTE", Campo(d, "CODIGO_REPRESENTANTE")},
                                              {"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")},
                                              {"CATEGORIA", Campo(d, "SEQUENCIAL_CATEGORIA_PEDIDO")},
                                              {"CODIGO_EMPRESA", Campo(d, "CODIGO_EMPRESA")}})
    if (db::TParam* p = categoria.Params().FindParam(nome)) p->SetValue(valor);
  categoria.Open();
  if (categoria.IsEmpty()) {
    Informacao(mensagem);
    Pare();
  }
  // This must stay after the empty check. The DUAL statement has no RETORNO_BENEF_TERCEIRO column,
  // but it returns no rows, so Pare has already left the method in that case.
  const bool retornoTerceiro = categoria.FieldByName("RETORNO_BENEF_TERCEIRO").AsInteger() == 1;

  // The client is matched by its entity code, not by CODIGO_CLIENTE, and the link to the agent
  // must carry neither an exclusion date nor an exclusion user. The row found here also supplies
  // the entity, code and name used by the third-party check.
  spine::SharedQuery clienteAgente(
      "SELECT /*PRG# 0263*/ C.CODIGO_CLIENTE \"Código\", C.NOME_FANTAZIA \"Fantasia\", C.RAZAO_SOCIAL \"Razão Social\", "
      "C.CGC \"CNPJ\", C.CODIGO_ENTIDADE FROM VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR "
      "WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE "
      "AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND C.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_CLIENTE "
      "ORDER BY C.NOME_FANTAZIA");
  Abre(clienteAgente, {{"CODIGO_REPRESENTANTE", Campo(d, "CODIGO_REPRESENTANTE")},
                       {"CODIGO_ENTIDADE_CLIENTE", Campo(d, "CODIGO_ENTIDADE_CLIENTE")}});
  if (clienteAgente.IsEmpty()) {
    Informacao("Este Cliente não pertence ao Agente informado! ");
    Pare();
  }
  if (retornoTerceiro) {
    // V_ALMOXARIFADO is keyed by ID_ENTIDADE while the client row carries CODIGO_ENTIDADE, so the
    // code is translated first. The lookup then returns its own search column, because only the
    // existence of a warehouse row matters.
    const core::Variant entidade = Valor(
        "SELECT /*PRG# 0263*/ ID_ENTIDADE FROM VELKA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
        {{"CODIGO_ENTIDADE", clienteAgente.FieldByName("CODIGO_ENTIDADE").Value()}});
    if (spine::BuscaValor("VELKA_MAT.V_ALMOXARIFADO", "ID_ENTIDADE_RELACIONADA", "ID_ENTIDADE_RELACIONADA", entidade).IsNull()) {
      Erro("Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro " +
           clienteAgente.FieldByName("Código").AsString() + " - " + clienteAgente.FieldByName("Razão Social").AsString());
      Pare();
    }
  }

  const std::string situacao = Texto(d, "SITUACAO_PED");
  // Applies only to an existing order that is shipped or being shipped and whose category changes.
  // New orders, other situations and edits that keep the category skip the comparison.
  if (Editando(d) && (situacao == "Expedido" || situacao == "Em Expedição") && Alterou(d, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    const db::TField& cat = d.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    // Null and 0 count as the same setting here. Going from a category with NULL to one with 0 is
    // accepted; going from 0 to 1, or back, is refused.
    auto consistencia = [](const core::Variant& c) {
      return Inteiro(spine::BuscaValor("VELKA_VEN.CATEGORIA_PEDIDO", "GERA_CONSISTENCIA_ENTRADA", "SEQUENCIAL_CATEGORIA_PEDIDO", c));
    };
    if (consistencia(cat.OldValue()) != consistencia(cat.Value())) {
      Informacao("Não é permitido alterar a Categoria Pedido " + cat.OldValue().AsString() + " para categoria " +
                 cat.AsString() +
                 ", pois divergem no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera "
                 "Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja necessário gere um "
                 "novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de \"Exportação "
                 "Produtos Expedidos\".");
      Pare();
    }
  }
}

// Steps 25 to 29.
void TF_DigitacaoPedido::ConfereLimitesEDescontos(db::TDataSet& d) {
  IEditorGravacao* editor = EditorGravacao();
  // Leaving here skips more than the limits: without an editor the delivery place and the
  // commercial section of the record also stay as they are.
  if (!editor) return;
  // A change of charge kind or condition also feeds the credit figures (a card order is exempt),
  // so it is checked again as a change of value, client or category is.
  const bool credito = (Inserindo(d) && Numero(d, "VALOR_TOTAL") != 0) || Alterou(d, "VALOR_TOTAL") ||
                       Alterou(d, "CODIGO_CLIENTE") || Alterou(d, "SEQUENCIAL_CATEGORIA_PEDIDO") ||
                       Alterou(d, "ID_ESPECIE_COBRANCA") || Alterou(d, "SEQUENCIAL_CONDICAO_PAGAMENTO");
  // The credit check runs only when one of the inputs above changed, or for a new order with a
  // value other than 0. The per-order limit that follows has no such condition and is asked on
  // every save that gets this far.
  if (credito && editor->UltrapassouLimiteCredito(false, 0)) {
    Caixa("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !", ".:: Advertência ::.");
    Pare();
  }
  if (editor->UltrapassouLimitePedido(0)) {
    Caixa("Valor do Pedido Ultrapassou o limite por pedido do Cliente !", ".:: Advertência ::.");
    Pare();
  }
  // Each row pairs the editor's maximum with the column it caps. A maximum of 0 means no cap, and
  // the cap itself is allowed: with a maximum of 5, a discount of 5 passes and 5.5 is refused. The
  // first discount over its cap ends the save.
  const struct {
    double maximo;
    const char* campo;
    const char* mensagem;
  } descontos[] = {
      {editor->promocional_ate(), "DESCONTO_PROMOCIONAL",
       "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
      {editor->especial_ate(), "DESCONTO_ESPECIAL", "O desconto especial informado é maior que o desconto especial máximo permitido."},
      {editor->financeiro_ate(), "DESCONTO_DUPLICATA",
       "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
  };
  for (const auto& desconto : descontos)
    if (desconto.maximo != 0 && Numero(d, desconto.campo) > desconto.maximo) {
      Erro(desconto.mensagem);
      Pare();
    }
  // The editor's choice overwrites the column on every save, so having no place chosen writes Null
  // over a stored one.
  d.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(editor->LocalEntrega());

  const int64_t secoes = Inteiro(Valor("SELECT /*PRG #0263*/ COUNT(*) FROM VELKA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE",
                                       {{"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}}));
  // A section is kept only when the client has sections and the chosen one is among them. For a
  // client without sections a leftover value, for instance from the previous client, is cleared
  // without a message; a wrong section for a client that has some stops the save.
  if (secoes > 0 && !d.FieldByName("ID_SECAO_COMERCIAL").IsNull()) {
    if (!Existe("SELECT /*PRG #0263*/ 1 FROM VELKA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE "
                "AND ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL",
                {{"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}, {"ID_SECAO_COMERCIAL", Campo(d, "ID_SECAO_COMERCIAL")}})) {
      Erro("Seção inválida para o cliente informado !");
      Pare();
    }
  } else {
    d.FieldByName("ID_SECAO_COMERCIAL").Clear();
  }
}

// Steps 30 to 33.
void TF_DigitacaoPedido::ConfereFaturamentoEExportacao(db::TDataSet& d) {
  // The editor may be null here. The SUFRAMA and transmitted-invoice checks still run without it,
  // while the platform and export checks need it.
  IEditorGravacao* editor = EditorGravacao();
  const core::Variant categoria = Campo(d, "SEQUENCIAL_CATEGORIA_PEDIDO");
  if (Inteiro(Valor("SELECT /*PRG# 0263*/ NVL(VALIDA_SUFRAMA, 0) FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
                    {{"CATEGORIA", categoria}})) == 1) {
    spine::SharedQuery q("SELECT /*PRG# 0263*/ SUFRAMA, TRUNC(DATA_VALIDADE_SUFRAMA) VALIDADE FROM VELKA_FIN.CLIENTE "
                         "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    Abre(q, {{"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}});
    // Both sides are compared as whole days, so the registration is still accepted on its last day
    // and refused from the next one. Clients with a blank SUFRAMA number are not tested.
    if (!q.IsEmpty() && !core::Trim(q.FieldByName("SUFRAMA").AsString()).empty() &&
        core::DateOf(spine::DataHoraServidor()) > q.FieldByName("VALIDADE").AsDateTime()) {
      Erro("A data de validade SUFRAMA deste cliente venceu dia " + core::DateToStr(q.FieldByName("VALIDADE").AsDateTime()) +
           "!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não valide clientes suframa.");
      // The flag has to be set before Pare, which does not return.
      if (editor) editor->SetCategoria_OK(false);
      Pare();
    }
  }

  // The conditions run from cheap to costly: the configuration is read only for an edited platform
  // order whose editor is not in item modification, and the distribution query runs only after
  // that.
  if (Editando(d) && editor && !editor->modifica_item() && Numero(d, "PEDIDO_PLATAFORMA") == 1 &&
      spine::RetornaConfiguracao("UTILIZA_PEDIDO_PLATAFORMA").AsString() == "1") {
    // An aggregate without GROUP BY returns one row even when nothing matches, and then the SUM is
    // NULL, so the count is tested first. TEM_NOTA counts distribution items, not invoices: three
    // items in a grouping with one live invoice give 3. Invoices with situation 'C' are ignored,
    // and one with no situation counts as live.
    spine::SharedQuery q(R"SQL(SELECT /*PRG# 0263*/ COUNT(*) TEM_DISTRIBUICAO,
       SUM(CASE WHEN EXISTS (SELECT 1 FROM VELKA_MAT.NOTA_SAIDA NS
                              WHERE NS.SEQUENCIAL_PEDIDO = DP.SEQUENCIAL_PEDIDO AND NVL(NS.SITUACAO, 'X') <> 'C') THEN 1 ELSE 0 END) TEM_NOTA
  FROM VELKA_VEN.DISTRIBUICAO_PEDIDO DP, VELKA_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP
 WHERE IDP.ID_DISTRIBUICAO_PEDIDO = DP.ID_DISTRIBUICAO_PEDIDO
   AND IDP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
    Abre(q, {{"SEQUENCIAL_PEDIDO", Campo(d, "SEQUENCIAL_PEDIDO")}});
    // Any invoiced grouping locks the order, however many there are.
    if (q.FieldByName("TEM_DISTRIBUICAO").AsInteger() != 0 && q.FieldByName("TEM_NOTA").AsInteger() > 0) {
      Erro("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!");
      Pare();
    }
  }

  // P.SITUACAO is read from the table, so before the post it is still the stored situation, not
  // the one being typed. The order must be stored as 'F' and have an NF record whose situation is
  // anything but 'D', NULL included.
  if (Alterou(d, "SITUACAO") &&
      Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_VEN.PEDIDO P, VELKA_MAT.NOTA_SAIDA NS, VELKA_NFE.NOTA_FISCAL NF "
             "WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA "
             "AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.SITUACAO = 'F' AND NVL(NF.SITUACAO, 'X') <> 'D'",
             {{"SEQUENCIAL_PEDIDO", Campo(d, "SEQUENCIAL_PEDIDO")}})) {
    Erro("Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!");
    Pare();
  }

  auto* exportacao = editor ? dynamic_cast<ui::TTabSheet*>(editor->Componente("Tab_Exp")) : nullptr;
  // A non-null exportacao implies an editor, which is why TemItens is called without another test;
  // keep that condition first. The two queries come last, so they run only when the export tab is
  // visible and the order has items.
  if (exportacao && exportacao->TabVisible() && editor->TemItens() &&
      Inteiro(Valor("SELECT /*PRG# 0263*/ NVL(VENDA_EXPORTACAO_INDIRETA, 0) FROM VELKA_VEN.CATEGORIA_PEDIDO "
                    "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
                    {{"CATEGORIA", categoria}})) > 0 &&
      !d.FieldByName("SEQUENCIAL_PORTO").IsNull() &&
      !Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_VEN.PORTO WHERE SEQUENCIAL_PORTO = :PORTO", {{"PORTO", Campo(d, "SEQUENCIAL_PORTO")}})) {
    Aviso("ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por favor verifique.");
    // The page is brought to the front before the focus is requested, since a control on a hidden
    // page cannot take it.
    if (auto* paginas = dynamic_cast<ui::TPageControl*>(editor->Componente("PageControl1"))) paginas->SetActivePageIndex(5);
    Foca("DBEdit14");
    Pare();
  }
}

// Steps 34 to 40.
void TF_DigitacaoPedido::ConfereCadastroEOrigem(db::TDataSet& d) {
  IEditorGravacao* editor = EditorGravacao();
  // An edit that touches neither client nor category keeps the stored SITUACAO_SINTEGRA and makes
  // no new query.
  if (Inserindo(d) || Alterou(d, "CODIGO_CLIENTE") || Alterou(d, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    if (editor && editor->ativaConsultaSEFAZ(Numero(d, "SEQUENCIAL_CATEGORIA_PEDIDO"))) {
      // Besides returning the letter, this call can insert an occurrence and a block for the
      // client. The letter is stored on the order, and a 'B' does not stop the save at this point.
      const std::string situacao = VerificaSituacaoSefazCliente(ComboEmpresa->KeyValue().AsFloat(), Numero(d, "CODIGO_CLIENTE"));
      d.FieldByName("SITUACAO_SINTEGRA").SetAsString(situacao);
      if (auto* texto = dynamic_cast<ui::TLabel*>(editor->Componente("txtSituacaoConsultaSefaz")))
        texto->SetCaption(situacao == "F"   ? "HABILITADO PELO USUÁRIO"
                          : situacao == "H" ? "HABILITADO"
                          : situacao == "B" ? "NÃO HABILITADO - VENDA BLOQUEADA!"
                                            : "Não foi possível consultar...");
      // The manual release is offered only for "N", when there was no usable answer. An enabled
      // client does not need it, and a blocked one does not get it.
      if (auto* botao = dynamic_cast<ui::TControl*>(editor->Componente("btnHabilitaPedido"))) botao->SetEnabled(situacao == "N");
    } else {
      // When there is no editor, or it does not ask for the query for this category, the order is
      // stored as enabled.
      d.FieldByName("SITUACAO_SINTEGRA").SetAsString("H");
    }
  }
  MarcaOrigemRefaturamento(d);
  if (vFiltro_digitacao_pedido == "E" && Texto(d, "ORIGEM") == "R" && d.FieldByName("CODIGO_EQUIPE_VENDA").IsNull()) {
    Aviso("Atenção! Informe a Equipe de Venda!");
    Pare();
  }
  if (Inserindo(d) || Alterou(d, "CODIGO_EMPRESA") || Alterou(d, "CODIGO_CLIENTE") || Alterou(d, "CODIGO_REPRESENTANTE") ||
      Alterou(d, "ID_ESPECIE_COBRANCA") || Alterou(d, "SEQUENCIAL_CONDICAO_PAGAMENTO") || Alterou(d, "ID_SECAO_COMERCIAL")) {
    // The query is closed first so that Open runs it again with the new parameters instead of
    // keeping the rows of the previous combination.
    Q_AcordoComercial.Close();
    Q_AcordoComercial.ParamByName("CODIGO_EMPRESA").SetValue(Campo(d, "CODIGO_EMPRESA"));
    Q_AcordoComercial.ParamByName("CODIGO_CLIENTE").SetValue(Campo(d, "CODIGO_CLIENTE"));
    Q_AcordoComercial.ParamByName("CODIGO_REPRESENTANTE").SetValue(Campo(d, "CODIGO_REPRESENTANTE"));
    Q_AcordoComercial.ParamByName("SEQ_ESPECIE_COBRANCA").SetValue(Campo(d, "ID_ESPECIE_COBRANCA"));
    Q_AcordoComercial.ParamByName("SEQ_CONDICAO_PAGAMENTO").SetValue(Campo(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    // Unlike the other parameters, the section is bound as a number and not as a raw Variant, so
    // an order without a section does not send NULL to the comparison.
    Q_AcordoComercial.ParamByName("ID_SECAO_COMERCIAL").SetAsFloat(Numero(d, "ID_SECAO_COMERCIAL"));
    Q_AcordoComercial.Open();
    const bool acordo = !Q_AcordoComercial.IsEmpty();
    // Without an agreement both columns are set to Null, so the discount of an earlier client or
    // payment condition does not remain on the order.
    d.FieldByName("CONDICAO_DESCONTO_VALOR").SetValue(acordo ? Q_AcordoComercial.FieldByName("VALOR").Value() : core::Variant());
    d.FieldByName("CONDICAO_DESCONTO_ACRESCER")
        .SetValue(acordo ? Q_AcordoComercial.FieldByName("ACRESCER").Value() : core::Variant());
  }
  auto* devolucao = editor ? dynamic_cast<ui::TControl*>(editor->Componente("pnlNotaDevolucao")) : nullptr;
  // The visible panel is the signal that the category requires a return invoice. A missing or
  // hidden panel makes the field optional.
  if (d.FieldByName("NOTA_DEVOLUCAO").IsNull() && devolucao && devolucao->Visible()) {
    Erro("Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!");
    Foca("DBNotaDevolucao");
    Pare();
  }
  // The sales sector follows the region and replaces whatever was there. With region 0 the sector
  // is left alone.
  if (Numero(d, "SEQUENCIAL_REGIAO_VENDA") != 0)
    d.FieldByName("SEQUENCIAL_SETOR_VENDA")
        .SetValue(spine::BuscaValor("VELKA_FIN.REGIAO_VENDA", "SEQUENCIAL_SETOR_VENDA", "SEQUENCIAL_REGIAO_VENDA",
                                    Campo(d, "SEQUENCIAL_REGIAO_VENDA")));
  // A new order has no earlier value, so it counts as 0 and cannot trigger the delete. Only a
  // change from 1 to 0 or Null removes the network distribution rows, and it does so for all items
  // of the order.
  const int64_t antes = Inserindo(d) ? 0 : Inteiro(d.FieldByName("DISTRIBUICAO_REDE").OldValue());
  if (Inteiro(Campo(d, "DISTRIBUICAO_REDE")) == 0 && antes == 1)
    Executa("DELETE /*PRG# 0263*/ FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO IN "
            "(SELECT SEQUENCIAL_ITEM_PEDIDO FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)",
            {{"SEQUENCIAL_PEDIDO", Campo(d, "SEQUENCIAL_PEDIDO")}});
}

// Steps 41 to 44.
void TF_DigitacaoPedido::ConfereEntregaEAtivos(db::TDataSet& d) {
  IEditorGravacao* editor = EditorGravacao();
  // While Q_Parametros is closed the layout counts as 0, and the delivery date is then not
  // required.
  const int64_t layout = Q_Parametros.Active() ? Q_Parametros.FieldByName("LAYOUT_EXPORTACAO_DADOS").AsInteger() : 0;
  if ((layout == 3 || layout == 5) && d.FieldByName("DATA_ENTREGA").IsNull()) {
    Informacao("É necessário informar a data de entrega!");
    if (auto* entrega = editor ? dynamic_cast<ui::TCheckBox*>(editor->Componente("CheckBox1")) : nullptr) entrega->SetChecked(true);
    Foca("AdrockDBDateTimeEdit1");
    Pare();
  }
  // An entity that cannot be found counts as inactive (it used to fail converting an empty code).
  auto ativa = [](const char* tabela, const char* chave, const core::Variant& codigo) {
    // The table and key column are concatenated and come from literals in the calls below; only
    // the code is bound. The Null test must come before AsFloat, so that EntidadeAtiva is asked
    // only about an entity that was found.
    const core::Variant id = Valor(std::string("SELECT /*PRG# 0263*/ E.ID_ENTIDADE FROM ") + tabela +
                                       " T, VELKA_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = T.CODIGO_ENTIDADE AND T." + chave +
                                       " = :CODIGO",
                                   {{"CODIGO", codigo}});
    return !id.IsNull() && spine::EntidadeAtiva(id.AsFloat()) == 1;
  };
  const core::Variant cliente = Campo(d, "CODIGO_CLIENTE");
  // A Null or 0 code means there is no client to verify, so it passes here. The agent is treated
  // the same way below.
  if (!cliente.IsNull() && cliente.AsFloat() != 0 && !ativa("VELKA_FIN.CLIENTE", "CODIGO_CLIENTE", cliente)) {
    Erro("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    Pare();
  }
  const core::Variant agente = Campo(d, "CODIGO_REPRESENTANTE");
  if (!agente.IsNull() && agente.AsFloat() != 0 && !ativa("VELKA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", agente)) {
    Erro("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    Pare();
  }
  const int64_t modalidade = d.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger();
  // Freight may be charged to the client only with modality 0 or 3. Modality 1 with
  // COBRAR_FRETE_VENDA at 1 is refused, while modality 1 without the charge passes.
  if (modalidade != 0 && modalidade != 3 && d.FieldByName("COBRAR_FRETE_VENDA").AsInteger() == 1) {
    Erro("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ");
    Pare();
  }
}

// The client's situation in the taxpayer registry for the order. A registry that gives no usable
// answer (-1: unreachable, misconfigured, no registration) is "N", not checked, like an error of
// the query: that leaves the manual release open and never passes the client as enabled.
std::string TF_DigitacaoPedido::VerificaSituacaoSefazCliente(double codigoEmpresa, double codigoCliente) {
  spine::SharedQuery q("SELECT /*PRG# 0263*/ CGC, UF, TIPO_PESSOA FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
  Abre(q, {{"CODIGO_CLIENTE", core::Variant(codigoCliente)}});
  // Only clients of type "J" are looked up in the registry. The others count as enabled, with no
  // call and no occurrence row.
  if (q.FieldByName("TIPO_PESSOA").AsString() != "J") return "H";
  const std::string cnpj = q.FieldByName("CGC").AsString();
  int resultado = 9;
  std::string xml;
  try {
    // The form is created on the first query and reused afterwards, so its XML is copied right
    // after the call, before another query can replace it.
    if (!F_SEFAZ) F_SEFAZ = new TF_SEFAZ(this);
    resultado = F_SEFAZ->ConsultaCNPJ(cnpj, q.FieldByName("UF").AsString(), codigoEmpresa);
    xml = F_SEFAZ->XMLCadastro.XML;
  } catch (const std::exception&) {
    return "N";
  }
  // The rows are written outside the try block, so a failing insert reaches the caller as an error
  // instead of being turned into "N".
  switch (resultado) {
    case TF_SEFAZ::kHabilitado:
    case TF_SEFAZ::kUFSemWebservice:
      RegistraOcorrenciaSefaz(cnpj, xml, codigoCliente);
      return "H";
    // A refused client gets both rows: the occurrence that keeps the answer's XML, then the block.
    // Results that end in "N" write neither.
    case TF_SEFAZ::kNaoHabilitado:
      RegistraOcorrenciaSefaz(cnpj, xml, codigoCliente);
      RegistraBloqueioSefaz(codigoCliente);
      return "B";
    default:
      return "N";
  }
}

void TF_DigitacaoPedido::RegistraOcorrenciaSefaz(const std::string& cnpj, const std::string& xml, double codigoCliente) {
  spine::SharedQuery q(R"SQL(INSERT /*PRG# 0263*/ INTO VELKA_FIN.OCORRENCIA_CLIENTE
  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO,
   NOME_ARQUIVO, ARQUIVO)
VALUES
  (VELKA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, SYSDATE, 'Z', 0, 'Consulta Automática Sefaz', USER,
   :NOME_ARQUIVO, :ARQUIVO))SQL");
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  // The name is the CNPJ followed by day, month and year without separators, so two queries for
  // one client on the same day share a name. The day comes from the application's clock, while
  // DATA and DATA_CRIACAO come from the database.
  q.ParamByName("NOME_ARQUIVO").SetAsString(cnpj + core::FormatDateTime("ddmmyyyy", core::Now()) + ".xml");
  db::TParam& arquivo = q.ParamByName("ARQUIVO");
  // The XML is bound as memo data because an answer can be longer than an ordinary text parameter
  // is meant to carry.
  arquivo.SetDataType(db::TFieldType::ftMemo);
  arquivo.SetAsString(xml);
  q.ExecSQL();
}

// Adds a line to the block history only; no column of the client record is changed here. Each call
// inserts a new row, without looking for an earlier block.
void TF_DigitacaoPedido::RegistraBloqueioSefaz(double codigoCliente) {
  Executa("INSERT /*PRG# 0263*/ INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, "
          "CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) VALUES (VELKA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, "
          "'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)",
          {{"CODIGO_CLIENTE", core::Variant(codigoCliente)}});
}

// The invoice number typed on the order, set aside for it. Numbering is per company and series,
// and an inutilised range covers every number in it, so another reservation is looked for there.
void TF_DigitacaoPedido::geraRegistroNumeroReservado() {
  // Works on the current row of MainTable, not on a dataset passed in, so it must be positioned on
  // the order and SEQUENCIAL_PEDIDO must already have its value.
  const db::TQuery& m = MainTable;
  const core::Variant pedido = Campo(m, "SEQUENCIAL_PEDIDO");
  // The order's previous reservation is removed first. A changed number therefore leaves no old
  // row behind, and clearing the number releases it through the early return below.
  Executa("DELETE /*PRG# 0263*/ FROM VELKA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          {{"SEQUENCIAL_PEDIDO", pedido}});
  const double numero = Numero(m, "NUMERO_RESERVADO_NOTA");
  if (numero == 0) return;
  // A range from 100 to 120 catches 110, and a row without NUMERO_FINAL covers just its first
  // number. The NVL to -1 keeps rows that belong to no order in the search, because comparing NULL
  // with <> would drop them.
  const core::Variant motivo = Valor(
      "SELECT /*PRG# 0263*/ MOTIVO FROM VELKA_MAT.INUTILIZACAO_NFE WHERE SERIE = :SERIE AND CODIGO_EMPRESA = :CODIGO_EMPRESA "
      "AND :NUMERO BETWEEN NUMERO_INICIAL AND NVL(NUMERO_FINAL, NUMERO_INICIAL) AND NVL(SEQUENCIAL_PEDIDO, -1) <> :SEQUENCIAL_PEDIDO",
      {{"SERIE", Campo(m, "SERIE_RESERVADO_NOTA")},
       {"CODIGO_EMPRESA", Campo(m, "CODIGO_EMPRESA")},
       {"NUMERO", core::Variant(numero)},
       {"SEQUENCIAL_PEDIDO", pedido}});
  if (!motivo.IsNull()) {
    Aviso("Numeração de Nota Fiscal Reservada não permitida! " + motivo.AsString() + "! Verifique!");
    Pare();
  }
  // The reservation is stored as a range of one number, so :NUMERO fills both ends. MOTIVO is what
  // another order sees when it tries the same number: if order 500 holds it, order 501 is refused
  // with a message naming order 500.
  Executa("INSERT /*PRG# 0263*/ INTO VELKA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, "
          "MOTIVO, USUARIO_CRIACAO, DATA_CRIACAO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES "
          "(VELKA_MAT.SQ_INUTILIZACAO_NFE.NEXTVAL, :SERIE, :NUMERO, :NUMERO, :MOTIVO, USER, SYSDATE, :CODIGO_EMPRESA, "
          ":SEQUENCIAL_PEDIDO)",
          {{"SERIE", Campo(m, "SERIE_RESERVADO_NOTA")},
           {"NUMERO", core::Variant(numero)},
           {"MOTIVO", core::Variant("Numeração Reservada para o Pedido " + Texto(m, "SEQUENCIAL_PEDIDO"))},
           {"CODIGO_EMPRESA", Campo(m, "CODIGO_EMPRESA")},
           {"SEQUENCIAL_PEDIDO", pedido}});
}

}  // namespace stock_query
