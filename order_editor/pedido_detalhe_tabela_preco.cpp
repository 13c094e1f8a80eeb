// The order's price table, typed or chosen, checked against blocks and against the tables the
// client or the agent may use, what it switches on, and the discounts the order may carry.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

namespace {

// An absent field and a null one both count as 0, so the discount tests can compare figures
// without checking each one.
double Numero(const db::TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }

// The discounts of an order's client and agent: the agent's grants, the client's free-trade-zone
// registration and the server's discount figures with their maxima.
const char* const kSqlDescontos = R"SQL(SELECT /*PRG#270*/ r.desconto_promocional, r.desconto_concedido, r.desconto_especial,
       c.permitir_desconto_especial cliente_permite_especial, c.suframa, c.Data_Validade_Suframa,
       (SELECT MAX(g.desconto_suframa) FROM VELKA_VEN.item_grupo_icms g
         WHERE g.sequencial_categoria_pedido = :sequencial_categoria_pedido AND g.destino = e.codigo_regiao_uf) aliquota_suframa,
       VELKA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL(:codigo_empresa, :codigo_representante, :codigo_cliente, :especie_cobranca, :condicao_pagamento) valor_desconto_promocional,
       VELKA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL_ATE(:codigo_empresa, :codigo_representante, :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_promocional_ate,
       VELKA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_ESPECIAL(:codigo_empresa, :codigo_representante, :codigo_cliente, :especie_cobranca, :condicao_pagamento) valor_desconto_especial,
       VELKA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_ESPECIAL_ATE(:codigo_empresa, :codigo_representante, :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_especial_ate,
       VELKA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_FINANCEIRO(:codigo_empresa, :codigo_representante, :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_financeiro,
       VELKA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_FINANCEIRO_ATE(:codigo_empresa, :codigo_representante, :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_financeiro_ate
  FROM VELKA_FIN.REPRESENTANTE r, VELKA_FIN.CLIENTE c
  LEFT JOIN VELKA_MAT.ESTADO e ON e.uf = c.uf
 WHERE r.codigo_representante = :codigo_representante
   AND c.codigo_cliente = :codigo_cliente)SQL";

// The tables of this number the order may use: the agent's when the client has none of its own,
// and the client's own.
std::string SqlTabelaPermitida(bool porEmpresa) {
  // The filter goes into both halves of the union, and the CODIGO_EMPRESA parameter exists only
  // when it is asked for. The caller must bind it under the same condition.
  const std::string empresa = porEmpresa ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "";
  // Nulls become 'I' and 0, with which AplicaTabela turns both negotiated-quantity switches off
  // and hides the columns.
  const std::string colunas =
      " SELECT /*PRG#270*/ T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, "
      "NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA ";
  // A client with any table of its own loses the agent's tables altogether. If the agent has 10
  // and 20 and the client has its own 20, then 10 gives no row and 20 comes from the second half.
  return colunas +
         "FROM VELKA_VEN.TABELA_PRECO T, VELKA_VEN.TABELA_PRECO_REPRESENTANTE TR "
         "WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO_TABELA "
         "AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE "
         "AND NOT EXISTS (SELECT 1 FROM VELKA_FIN.CLIENTE_TABELA_PRECO CT WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE)" +
         empresa + " UNION ALL" + colunas +
         "FROM VELKA_VEN.TABELA_PRECO T, VELKA_FIN.CLIENTE_TABELA_PRECO CT "
         "WHERE CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO_TABELA "
         "AND CT.CODIGO_CLIENTE = :CODIGO_CLIENTE" + empresa;
}

}  // namespace

// With the parameters not open, or without this field, prices are treated as common to the
// companies.
bool TF_DigitacaoPedidoDetalhe::TabelaPorEmpresa() const {
  const db::TField* f = Lista().Q_Parametros.Active() ? Lista().Q_Parametros.FindField("TABELA_PRECO_DESCENTRALIZADA")
                                                      : nullptr;
  return f && f->AsInteger() == 1;
}

// Creates the discount controls that Visualiza_Descontos later uses without testing their
// pointers, so it has to run before it.
void TF_DigitacaoPedidoDetalhe::CriaDescontos() {
  b_tabela_preco->OnClick = [this](ui::TObject* s) { B_TabelaPrecoClick(s); };
  DBEdit5->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { DBEdit5KeyDown(s, k, sh); };
  DBEdit5->OnExit = [this](ui::TObject* s) { DBEdit5Exit(s); };
  db::TDataSource* ds = &Lista().DS_MainTable;
  // The set is passed by reference so that the label, field and percent sign created here can
  // later be shown or hidden together.
  auto desconto = [&](const char* rotulo, const char* caption, const char* edit, const char* campo, const char* perc,
                      Desconto& d) {
    d.rotulo = ui::Make<ui::TLabel>(this, rotulo, TabSheet1);
    d.rotulo->SetCaption(caption);
    d.campo = ui::Make<ui::TDBEdit>(this, edit, TabSheet1);
    d.campo->SetDataSource(ds);
    d.campo->SetDataField(campo);
    d.percentual = ui::Make<ui::TLabel>(this, perc, TabSheet1);
    d.percentual->SetCaption("%");
  };
  desconto("lblDescontoPromocional", "Desconto Promocional", "DBEdit2", "DESCONTO_PROMOCIONAL", "lblPercPromocional",
           descontoPromocional_);
  desconto("lblDescontoEspecial", "Desconto Especial", "DBEdit7", "DESCONTO_ESPECIAL", "lblPercEspecial", descontoEspecial_);
  desconto("lblDescontoFinanceiro", "Desconto Financeiro", "DBEdit8", "DESCONTO_DUPLICATA", "lblPercFinanceiro",
           descontoFinanceiro_);
  lblSuframa = ui::Make<ui::TLabel>(this, "lblSuframa", TabSheet1);
  lblSuframa->SetCaption("* Desconto referênte ao Suframa");
  lblSuframa->SetVisible(false);
}

// ---- the price table -------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick(ui::TObject*) {
  if (DBEdit5->CanFocus()) SetActiveControl(DBEdit5);
  const std::string sql = alimentaSqlTabelaPreco("L");
  std::vector<std::pair<std::string, core::Variant>> parametros;
  const std::string maiusculo = core::UpperCase(sql);
  // The lookup statement varies, so only the parameters it really names are passed. The search is
  // made on an upper-case copy, which lets a lower-case ":codigo_cliente" be found too.
  for (const char* nome : {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA"}) {
    if (maiusculo.find(std::string(":") + nome) == std::string::npos) continue;
    const std::string n = nome;
    // The company comes from the company query, while client and agent come from the order being
    // edited.
    parametros.emplace_back(n, n == "CODIGO_EMPRESA" ? Lista().Q_Empresa.FieldByName("CODIGO_EMPRESA").Value()
                                                     : MainTable->FieldByName(n).Value());
  }
  core::Variant numero = framework::F_PesquisaGlobal5->Open(sql, parametros, 2, 1, 3, framework::pgWordSearch);
  // A null result means nothing was chosen, and the order is left as it was, without even entering
  // edit.
  if (numero.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("NUMERO_TABELA").SetValue(numero);
  // Setting the value from code does not fire the exit event, so the handler is called directly to
  // put a chosen table through the same checks as a typed one.
  DBEdit5Exit(DBEdit5);
}

// The key goes through the button and respects its state, so it opens nothing once the table may
// no longer be changed, for example when the order has items.
void TF_DigitacaoPedidoDetalhe::DBEdit5KeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == 114 && b_tabela_preco->Enabled()) b_tabela_preco->Click();
}

// Type 'P' with variation 1 turns on the product-mix switch, which FechaPedido tests against the
// forecast; type 'I' with 1 turns on the per-item one. The columns need only a variation above 0,
// so 'P' with 2 shows them with both switches off. The switches live in the list form, not in this
// one.
void TF_DigitacaoPedidoDetalhe::AplicaTabela(const std::string& tipo, double variacao) {
  Lista().vExibirQtdeNegociadaMixProduto = tipo == "P" && variacao == 1;
  Lista().vQtdeNegociadaPorItem = tipo == "I" && variacao == 1;
  for (const char* coluna : {"cxGridItensDBTVNUMERO_ITENS", "cxGridItensDBTVPRECO_MINIMO"})
    if (auto* c = Find<ui::TcxGridColumn>(coluna)) c->SetVisible(variacao > 0);
}

// Runs in stages: refuse a blocked or foreign table, copy what the table switches on, fill in the
// description, then add the first item if the header is complete. The refusals abort, so the later
// stages can take the table as accepted.
void TF_DigitacaoPedidoDetalhe::DBEdit5Exit(ui::TObject*) {
  db::TQuery& cab = *MainTable;
  db::TField& numero = cab.FieldByName("NUMERO_TABELA");
  if (core::Trim(DBEdit5->Text()).empty()) {
    if (Editando()) cab.FieldByName("DESCRICAO_TABELA_PRECO").SetAsString("");
    return;
  }
  if (numero.DisplayText().empty()) return;
  const bool porEmpresa = TabelaPorEmpresa();
  const core::Variant empresa = Lista().Q_Empresa.FieldByName("CODIGO_EMPRESA").Value();
  // Focus returns to the number before the abort, so the user can correct it at once and nothing
  // below runs.
  auto recusa = [this](const char* texto) {
    ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (DBEdit5->CanFocus()) SetActiveControl(DBEdit5);
    core::Abort();
  };
  // Only a changed row is checked, so passing through the field of a stored order does not refuse
  // a table that was blocked later. A number of 0 is not checked either.
  if (numero.AsFloat() != 0 && spine::RegistroAlterado(&cab)) {
    spine::SharedQuery bloqueio(
        "SELECT /*PRG#270*/ O.SITUACAO FROM VELKA_VEN.OCORRENCIA_TABELA_PRECO O, VELKA_VEN.TABELA_PRECO T "
        "WHERE O.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO_TABELA "
        "ORDER BY O.DATA DESC");
    bloqueio.ParamByName("NUMERO_TABELA").SetAsString(numero.AsString());
    bloqueio.Open();
    // The rows come newest first, so only the latest occurrence counts: a 'B' followed by a newer
    // occurrence of another kind no longer blocks. A table without occurrences passes.
    if (!bloqueio.IsEmpty() && bloqueio.Fields(0).AsString() == "B")
      recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    spine::SharedQuery permitida(SqlTabelaPermitida(porEmpresa));
    permitida.ParamByName("NUMERO_TABELA").SetAsString(numero.AsString());
    permitida.ParamByName("CODIGO_REPRESENTANTE").SetValue(cab.FieldByName("CODIGO_REPRESENTANTE").Value());
    permitida.ParamByName("CODIGO_CLIENTE").SetValue(cab.FieldByName("CODIGO_CLIENTE").Value());
    if (porEmpresa) permitida.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    permitida.Open();
    // No row means the table belongs neither to the client nor, where the client has none of its
    // own, to the agent.
    if (permitida.IsEmpty()) recusa("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
    const std::string tipo = permitida.FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
    const double variacao = permitida.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat();
    // Applied after both refusals, so a refused table does not alter the switches or the columns.
    AplicaTabela(tipo, variacao);
    PoeEmEdicao();
    // TIPO_PRECO may be missing from the order's query and is then skipped; the two fields below
    // are required.
    if (db::TField* f = cab.FindField("TIPO_PRECO")) f->SetValue(permitida.FieldByName("TIPO_PRECO").Value());
    cab.FieldByName("VARIACAO_UNIDADE_VENDIDA").SetAsFloat(variacao);
    cab.FieldByName("TIPO_QTDE_NEGOCIADA").SetAsString(tipo);
  }
  // This country setting brings in the company filter even when tables are not kept by company,
  // and also the index lookup further down.
  const bool pais5860 = spine::RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860";
  // The company is bound, not written into the statement.
  spine::SharedQuery tabela(std::string("SELECT /*PRG#270*/ DESCRICAO FROM VELKA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO_TABELA") +
                            (porEmpresa || pais5860 ? " AND CODIGO_EMPRESA = :CODIGO_EMPRESA" : ""));
  tabela.ParamByName("NUMERO_TABELA").SetValue(numero.Value());
  // Bound under the same condition that put the parameter in the statement; the two must change
  // together.
  if (porEmpresa || pais5860) tabela.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  tabela.Open();
  // A number that is not found gives a null description, which later clears the one shown.
  core::Variant descricao = tabela.IsEmpty() ? core::Variant() : tabela.Fields(0).Value();
  if (pais5860) {
    spine::SharedQuery indice(
        " SELECT I.DESCRICAO, I.CODIGO_INDICE, NVL(P.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, "
        "NVL(P.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA  FROM VELKA_VEN.TABELA_PRECO P, VELKA_FIN.INDICE I "
        "WHERE P.NUMERO_TABELA = :NUMERO_TABELA AND p.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.CODIGO_INDICE = I.CODIGO_INDICE");
    indice.ParamByName("NUMERO_TABELA").SetAsString(numero.AsString());
    indice.ParamByName("CODIGO_EMPRESA").SetAsString(empresa.AsString());
    indice.Open();
    // Reset to 0 when the table has no index, so that the index of a previously chosen table does
    // not linger.
    vIndiceDolar = indice.IsEmpty() ? 0 : indice.FieldByName("CODIGO_INDICE").AsFloat();
    if (!indice.IsEmpty()) {
      // The index name is joined to the table's: "Varejo" and "Real" would show as "Varejo -
      // Real".
      descricao = descricao.AsString() + " - " + indice.FieldByName("DESCRICAO").AsString();
      const std::string tipo = indice.FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
      const double variacao = indice.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat();
      // Done here as well because the block above is skipped for an unchanged row; for a changed
      // one, these values replace those set there.
      AplicaTabela(tipo, variacao);
      PoeEmEdicao();
      cab.FieldByName("VARIACAO_UNIDADE_VENDIDA").SetAsFloat(variacao);
      cab.FieldByName("TIPO_QTDE_NEGOCIADA").SetAsString(tipo);
    }
  }
  // Off edit the description cannot be written, but the switches and the flag below are still
  // brought up to date.
  if (Editando()) cab.FieldByName("DESCRICAO_TABELA_PRECO").SetValue(descricao);
  TabelaPreco_OK = true;
  ExibeQuantidadeNegociada();
  // Only an order being inserted, with all the header checks passed, goes straight on to its first
  // item. With one flag still false, or with an order already stored, nothing is added.
  if (cab.State() == db::dsInsert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
      CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK) {
    B_Adiciona->Click();
    if (Lista().origem == "BO") {
      gbAdicionaItensBO->SetVisible(true);
      // The menu items are looked up by name and skipped when the form does not have them.
      for (const char* item : {"IncluirProdutoBoletim1", "IncluirProdutoComposicao1"})
        if (auto* m = Find<ui::TMenuItem>(item)) m->SetVisible(true);
      spine::HabilitaControles(gbAdicionaItensBO, Texto("SITUACAO_PED") != "Faturado");
    }
  }
}

// Refreshes only the index, without the checks and row changes of DBEdit5Exit. It takes the
// company from the order itself, not from the company query, and outside the configured country
// leaves the value alone.
void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar() {
  if (spine::RetornaConfiguracao("CODIGO_PAIS_EMPRESA").AsString() != "5860") return;
  spine::SharedQuery indice(
      "SELECT /*PRG#270*/ I.CODIGO_INDICE FROM VELKA_VEN.TABELA_PRECO P, VELKA_FIN.INDICE I "
      "WHERE P.NUMERO_TABELA = :NUMERO_TABELA AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.CODIGO_INDICE = I.CODIGO_INDICE");
  indice.ParamByName("NUMERO_TABELA").SetValue(MainTable->FieldByName("NUMERO_TABELA").Value());
  indice.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
  indice.Open();
  // A table without an index gives 0, as in DBEdit5Exit.
  vIndiceDolar = indice.IsEmpty() ? 0 : indice.Fields(0).AsFloat();
}

// ---- discounts -------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos() {
  db::TQuery& cab = *MainTable;
  spine::SharedQuery q(kSqlDescontos);
  q.ParamByName("codigo_empresa").SetValue(Lista().Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  q.ParamByName("codigo_representante").SetValue(cab.FieldByName("CODIGO_REPRESENTANTE").Value());
  q.ParamByName("codigo_cliente").SetValue(cab.FieldByName("CODIGO_CLIENTE").Value());
  q.ParamByName("especie_cobranca").SetValue(cab.FieldByName("ID_ESPECIE_COBRANCA").Value());
  q.ParamByName("condicao_pagamento").SetValue(cab.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  q.ParamByName("sequencial_categoria_pedido").SetValue(cab.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  q.Open();
  auto v = [&q](const char* c) { return Numero(q.FindField(c)); };
  // The maxima are stored before the early return below, so they are up to date even when the
  // discount page stays hidden.
  promocional_ate = v("desconto_promocional_ate");
  especial_ate = v("desconto_especial_ate");
  financeiro_ate = v("desconto_financeiro_ate");
  // The registration needs a number and a validity date. The emission loses its time of day so
  // that the last valid day still counts: 45000.6 becomes 45000, which is not after a validity of
  // 45000.
  const bool suframa = !q.IsEmpty() && !core::Trim(q.FieldByName("suframa").AsString()).empty() &&
                       !q.FieldByName("Data_Validade_Suframa").IsNull() &&
                       std::floor(cab.FieldByName("DATA_EMISSAO").AsDateTime()) <=
                           q.FieldByName("Data_Validade_Suframa").AsDateTime();
  const bool concedePromocional = v("desconto_promocional") == 1, concedeFinanceiro = v("desconto_concedido") == 1;
  // The special discount needs both sides to agree; the client's permission or the agent's grant
  // alone is not enough.
  const bool especial = v("cliente_permite_especial") == 1 && v("desconto_especial") == 1;
  // With nothing granted and no figure to apply, the page is hidden and the order's discount
  // fields are left untouched.
  if (!concedePromocional && v("valor_desconto_promocional") <= 0 && !concedeFinanceiro && v("desconto_financeiro") <= 0 &&
      !suframa && !especial) {
    TabSheet1->SetTabVisible(false);
    return;
  }
  TabSheet1->SetTabVisible(true);
  // An invoiced order shows its discounts but keeps them as they are.
  const bool grava = Lista().MainTable.FieldByName("SITUACAO").AsString() != "F";
  // All writes to the discount fields pass through here, so an invoiced order keeps its values,
  // and is not put into edit, while its controls are still shown or hidden.
  auto escreve = [&](const char* campo, double valor) {
    if (!grava) return;
    PoeEmEdicao();
    cab.FieldByName(campo).SetAsFloat(valor);
  };
  auto mostra = [](Desconto& d, bool visivel) {
    d.rotulo->SetVisible(visivel);
    d.campo->SetVisible(visivel);
    d.percentual->SetVisible(visivel);
  };
  // A figure of 0 or less leaves the earlier step as it stands. With no promotional grant and a
  // server figure of 5, the field is first hidden and set to 0, then set to 5, shown and locked.
  auto fixa = [&](Desconto& d, const char* campo, double valor) {
    if (valor <= 0) return;
    escreve(campo, valor);
    mostra(d, true);
    d.campo->SetEnabled(false);
  };
  lblSuframa->SetVisible(suframa);
  // The free-trade-zone registration comes before the agent's grant: its rate, or 0 if there is
  // none, fills the promotional discount and the field is locked, with the label telling where it
  // came from.
  if (suframa) {
    mostra(descontoPromocional_, true);
    descontoPromocional_.campo->SetEnabled(false);
    escreve("DESCONTO_PROMOCIONAL", v("aliquota_suframa"));
  } else if (!concedePromocional) {
    mostra(descontoPromocional_, false);
    escreve("DESCONTO_PROMOCIONAL", 0);
  } else {
    // With the agent's grant the field is opened and nothing is written, so a discount already
    // typed is kept.
    mostra(descontoPromocional_, true);
    descontoPromocional_.campo->SetEnabled(true);
  }
  // This also runs after the registration branch, so a positive figure wins there too: a rate of 7
  // followed by a server figure of 3 leaves 3.
  fixa(descontoPromocional_, "DESCONTO_PROMOCIONAL", v("valor_desconto_promocional"));
  mostra(descontoFinanceiro_, concedeFinanceiro);
  // Without the grant, a value left from an earlier client or agent would stay in the order
  // unseen, so it is zeroed.
  if (!concedeFinanceiro) escreve("DESCONTO_DUPLICATA", 0);
  fixa(descontoFinanceiro_, "DESCONTO_DUPLICATA", v("desconto_financeiro"));
  // Follows the same two steps as the financial discount, with the joint permission of client and
  // agent in place of the grant.
  mostra(descontoEspecial_, especial);
  if (!especial) escreve("DESCONTO_ESPECIAL", 0);
  fixa(descontoEspecial_, "DESCONTO_ESPECIAL", v("valor_desconto_especial"));
}

}  // namespace order_editor
