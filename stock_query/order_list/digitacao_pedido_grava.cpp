// The order's consistency gate (members of TF_DigitacaoPedido): the checks that run before an
// order header is posted, in their order, each refusing with its message and the silent abort.
// Everything here runs inside the editor's save transaction, so the rows written on the way
// (reserved invoice number, registry occurrence and block, removed distribution rows) go with a
// refused or failed save.
#include "stock_query/order_list/digitacao_pedido_grava.h"

#include <set>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/digitacao_pedido_grava_comum.h"
#include "stock_query/order_list/permissoes_pedido.h"

namespace stock_query {

namespace {

// Registered from outside and not owned here. It may be null, so the checks below test it before
// use and skip or change what depends on the editor's controls.
IEditorGravacao* editorGravacao = nullptr;

}  // namespace

IEditorGravacao* EditorGravacao() { return editorGravacao; }
void DefineEditorGravacao(IEditorGravacao* editor) { editorGravacao = editor; }

namespace grava {

// Parameters are bound by name, so one that occurs twice in a statement, such as :TABELA in the
// price table check, is passed once.
void Abre(spine::SharedQuery& q, Parametros parametros) {
  for (const auto& [nome, valor] : parametros) q.ParamByName(nome).SetValue(valor);
  q.Open();
}

// Only the presence of a row counts, which is why the callers simply select 1.
bool Existe(const std::string& sql, Parametros parametros) {
  spine::SharedQuery q(sql);
  Abre(q, parametros);
  return !q.IsEmpty();
}

// Returns the first column of the first row, so the caller's ORDER BY decides which row counts. A
// missing row and a null column both come back as null and cannot be told apart.
core::Variant Valor(const std::string& sql, Parametros parametros) {
  spine::SharedQuery q(sql);
  Abre(q, parametros);
  return q.IsEmpty() ? core::Variant() : q.Fields(0).Value();
}

// Binds the parameters itself because Abre would open the statement as a query, while this one is
// executed without a result set.
void Executa(const std::string& sql, Parametros parametros) {
  spine::SharedQuery q(sql);
  for (const auto& [nome, valor] : parametros) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

// Leaves by exception, so nothing after it runs. The checks rely on this: they write no return
// after a refusal and go on as if the condition held.
void Pare() { core::Abort(); }
void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }
void Informacao(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void Caixa(const std::string& texto, const std::string& caption) {
  ui::MessageBox(texto, caption, ui::MB_OK | ui::MB_ICONWARNING);
}

// Returns false when there is no editor, no windowed control of that name, or the control cannot
// take the focus now. The caller can then try another control.
bool Foca(const char* nome) {
  IEditorGravacao* e = EditorGravacao();
  auto* c = e ? dynamic_cast<ui::TWinControl*>(e->Componente(nome)) : nullptr;
  if (!c || !c->CanFocus()) return false;
  c->SetFocus();
  return true;
}

bool Inserindo(const db::TDataSet& d) { return d.State() == db::dsInsert; }
bool Editando(const db::TDataSet& d) { return d.State() == db::dsEdit; }
// Compares the stored value with the current one and is true only while editing. It is false for a
// new row, so a check that must also cover inserts has to test Inserindo as well.
bool Alterou(const db::TDataSet& d, const char* campo) {
  if (!Editando(d)) return false;
  const db::TField& f = d.FieldByName(campo);
  return !(f.OldValue() == f.Value());
}

}  // namespace grava

using namespace grava;

namespace {

core::Variant Campo(const db::TDataSet& d, const char* nome) { return d.FieldByName(nome).Value(); }
std::string Texto(const db::TDataSet& d, const char* nome) { return d.FieldByName(nome).AsString(); }
double Numero(const db::TDataSet& d, const char* nome) { return d.FieldByName(nome).AsFloat(); }

// The address rows of steps 4 and 5: the postal code, its city and the city's IBGE code.
void ConfereEndereco(spine::SharedQuery& q, const std::string& semCep, const std::string& semCidade) {
  // No row means nothing to judge, so the check passes. Callers therefore have to write statements
  // that still return a row when the postal code or city is missing.
  if (q.IsEmpty()) return;
  q.Last();
  // The order of the three tests matters. A missing postal code also leaves the city null through
  // the outer joins, so testing the city first would blame the postal code register for a gap in
  // the customer's data.
  if (q.FieldByName("CEP").IsNull()) {
    Aviso(semCep);
    Pare();
  }
  if (q.FieldByName("ID_CIDADE").IsNull()) {
    Aviso(semCidade + "\rCEP: " + q.FieldByName("CEP").AsString());
    Pare();
  }
  if (q.FieldByName("CODIGO_MUNICIPIO_IBGE").IsNull()) {
    Aviso("Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
          q.FieldByName("ID_CIDADE").AsString() + " - " + q.FieldByName("DESCRICAO").AsString());
    Pare();
  }
}

}  // namespace

// The order of the calls is part of the logic, as later steps read what earlier ones store.
// ConfereRegiaoEEquipe fills in a missing region and ConfereClienteTabelaECondicao stores the
// payment condition's key; ConfereEspecieERegiao then uses both. A refusal in one step keeps the
// following ones from running.
void TF_DigitacaoPedido::MainTableBeforePost(db::TDataSet& DataSet) {
  if (vSelecao || !validarGravacaoPedido) return;
  ConfereCategoriaEEndereco(DataSet);
  ConfereRegiaoEEquipe(DataSet);
  ConfereClienteTabelaECondicao(DataSet);
  ConfereEspecieERegiao(DataSet);
  ConfereCategoriaPermitida(DataSet);
  ConfereLimitesEDescontos(DataSet);
  ConfereFaturamentoEExportacao(DataSet);
  ConfereCadastroEOrigem(DataSet);
  ConfereEntregaEAtivos(DataSet);
}

// Steps 1 to 5.
void TF_DigitacaoPedido::ConfereCategoriaEEndereco(db::TDataSet& d) {
  // An existing order is tested only when its category changes, so an order whose category has
  // since become inactive can still be edited and saved.
  if (Inserindo(d) || Alterou(d, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    if (!spine::CategoriaPedidoAtiva(Numero(d, "SEQUENCIAL_CATEGORIA_PEDIDO"))) {
      Foca("DBEdit3");
      Pare();
    }
  }
  // The freight type is derived on each checked save and replaces whatever the field held: modes
  // 1, 2 and 4 give "F", any other, such as 0 or 3, gives "C".
  const int modalidade = static_cast<int>(d.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger());
  d.FieldByName("TIPO_FRETE").SetAsString(modalidade == 1 || modalidade == 2 || modalidade == 4 ? "F" : "C");

  // The items were entered under the former category, so a change has to be checked against all of
  // them. The query returns the items whose ICMS group has no entry for the order's destination
  // and the new category. A product without a group is returned too, since a null group matches
  // nothing, and the outer join keeps it in the list.
  if (Editando(d) && !d.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull() && Alterou(d, "SEQUENCIAL_CATEGORIA_PEDIDO")) {
    spine::SharedQuery itens(R"SQL(SELECT /*PRG# 0263*/ PR.CODIGO_PRODUTO, SUBSTR(PR.DESCRICAO, 1, 20) DESCRICAO, G.CODIGO_GRUPO_ICMS
  FROM VELKA_VEN.ITEM_PEDIDO IT
  JOIN VELKA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  LEFT JOIN VELKA_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS
 WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND NOT EXISTS (SELECT 1
                     FROM VELKA_VEN.ITEM_GRUPO_ICMS IG
                    WHERE IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS
                      AND IG.DESTINO = :DESTINO
                      AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO)
 ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO)SQL");
    Abre(itens, {{"SEQUENCIAL_PEDIDO", Campo(d, "SEQUENCIAL_PEDIDO")},
                 {"DESTINO", Campo(d, "CODIGO_REGIAO_UF")},
                 {"SEQUENCIAL_CATEGORIA_PEDIDO", Campo(d, "SEQUENCIAL_CATEGORIA_PEDIDO")}});
    if (!itens.IsEmpty()) {
      // Each listed item with its own group: one group for all of them would name the wrong one.
      std::string produtos, grupos;
      std::set<std::string> vistos;
      for (; !itens.Eof(); itens.Next()) {
        produtos += itens.FieldByName("CODIGO_PRODUTO").AsString() + " " + itens.FieldByName("DESCRICAO").AsString() + "\r";
        const std::string grupo = itens.FieldByName("CODIGO_GRUPO_ICMS").AsString();
        // insert reports whether the group is new, so each is named once, in the order found:
        // items with groups 10, 20 and 10 give "10, 20". An item without a group appears only
        // among the products.
        if (!grupo.empty() && vistos.insert(grupo).second) grupos += (grupos.empty() ? "" : ", ") + grupo;
      }
      Caixa("Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria " +
                Texto(d, "SEQUENCIAL_CATEGORIA_PEDIDO") + " e destino " + Texto(d, "CODIGO_REGIAO_UF") +
                "\rGrupo ICMS: " + grupos + "\rProdutos: \r" + produtos,
            Caption());
      Pare();
    }
  }

  // Without a customer there is no address to check. Any step added below this line is skipped for
  // such an order.
  if (d.FieldByName("CODIGO_CLIENTE").IsNull()) return;
  // The outer joins keep the row when the postal code is not registered or has no city, which lets
  // ConfereEndereco name the missing link. With inner joins the row would vanish and the check
  // would pass.
  spine::SharedQuery entidade(R"SQL(SELECT /*PRG# 0263*/ E.CODIGO_ENTIDADE, E.CEP, CID.ID_CIDADE, CID.DESCRICAO, CID.CODIGO_MUNICIPIO_IBGE
  FROM VELKA_VEN.ENTIDADE E
  JOIN VELKA_FIN.CLIENTE C ON C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE
  LEFT JOIN VELKA_FIN.CEP CEP ON CEP.CEP = E.CEP
  LEFT JOIN VELKA_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.CODIGO_CIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_CLIENTE)SQL");
  Abre(entidade, {{"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}});
  ConfereEndereco(entidade, "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
                  "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!");
  // The customer record has a postal code of its own, apart from the entity's, so it goes through
  // the same three tests with its own messages.
  spine::SharedQuery cliente(R"SQL(SELECT /*PRG# 0263*/ C.CEP, CID.ID_CIDADE, CID.DESCRICAO, CID.CODIGO_MUNICIPIO_IBGE
  FROM VELKA_FIN.CLIENTE C
  LEFT JOIN VELKA_FIN.CEP CEP ON CEP.CEP = C.CEP
  LEFT JOIN VELKA_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.CODIGO_CIDADE
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)SQL");
  Abre(cliente, {{"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}});
  ConfereEndereco(cliente, "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
                  "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!");
}

// Steps 6 to 10.
void TF_DigitacaoPedido::ConfereRegiaoEEquipe(db::TDataSet& d) {
  // Null and 0 both count as no region and are replaced by the customer's. A region already on the
  // order is kept, even if the customer's differs.
  if (d.FieldByName("SEQUENCIAL_REGIAO_VENDA").IsNull() || Numero(d, "SEQUENCIAL_REGIAO_VENDA") == 0) {
    const core::Variant regiao =
        spine::BuscaValor("VELKA_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE"));
    if (regiao.IsNull()) {
      Informacao(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe "
                 "uma região \r na tela de seleção de pedidos.");
      Pare();
    }
    // Must be stored before the permission checks, which read the region from this field.
    d.FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
  }

  IEditorGravacao* editor = EditorGravacao();
  auto* reservado = editor ? dynamic_cast<ui::TControl*>(editor->Componente("pnlNumeroReservado")) : nullptr;
  // The reserved number matters only while its panel is visible. Without an editor or the panel,
  // the whole step is skipped.
  if (reservado && reservado->Visible()) {
    // A number above zero needs a series, and one made of blanks counts as empty. This comes
    // before geraRegistroNumeroReservado so that an incomplete pair is never registered.
    if (Numero(d, "NUMERO_RESERVADO_NOTA") > 0 && core::Trim(Texto(d, "SERIE_RESERVADO_NOTA")).empty()) {
      Aviso("O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!");
      Pare();
    }
    geraRegistroNumeroReservado();
  }

  const std::string usuario = core::Trim(spine::RetornaUsuario());
  const bool todasRegioes = VeTodasAsRegioes(Q_VerificaPermissao);
  if (vFiltro_digitacao_pedido == "R") {
    // A user who sees all regions only needs the region to exist; any other user also needs a row
    // in REGIAO_USUARIO linking them to it.
    const bool permitida =
        todasRegioes
            ? Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO",
                     {{"REGIAO", Campo(d, "SEQUENCIAL_REGIAO_VENDA")}})
            : Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.REGIAO_VENDA RV, VELKA_FIN.REGIAO_USUARIO RU "
                     "WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA AND RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO "
                     "AND RU.USUARIO = :USUARIO",
                     {{"REGIAO", Campo(d, "SEQUENCIAL_REGIAO_VENDA")}, {"USUARIO", core::Variant(usuario)}});
    if (!permitida) {
      Erro("Região de Venda não permitida para o usuário! ");
      Pare();
    }
  }

  if (vFiltro_digitacao_pedido != "E") {
    // Outside the team filter the order keeps no team, so an ID left from before is overwritten.
    d.FieldByName("ID_EQUIPE_VENDA").SetAsString("");
  } else {
    const std::string equipe = core::Trim(Texto(d, "CODIGO_EQUIPE_VENDA"));
    if (equipe.empty()) {
      Informacao("Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.");
      Pare();
    }
    // One query does two jobs: it turns the typed code into the team's ID and description, and it
    // tests that the user belongs to the team. An empty result can mean either failure, hence the
    // wording of the message.
    spine::SharedQuery q("SELECT /*PRG #0263*/ EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO FROM VELKA_VEN.EQUIPE_VENDA EQP, "
                         "VELKA_VEN.EQUIPE_VENDA_USUARIO EQU WHERE EQU.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA "
                         "AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA AND EQU.USERNAME = :USUARIO");
    Abre(q, {{"CODIGO_EQUIPE_VENDA", core::Variant(equipe)}, {"USUARIO", core::Variant(usuario)}});
    if (q.IsEmpty()) {
      Informacao("O usuário \"" + spine::RetornaUsuario() +
                 "\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe de venda não "
                 "existe.\r\rInforme uma Equipe de Venda válida!");
      // Moving the focus is only a convenience. An exception from it is swallowed so that the save
      // still ends in the silent abort and not in another error.
      try {
        Foca("dbEquipeVenda");
      } catch (const std::exception&) {
      }
      Pare();
    }
    d.FieldByName("ID_EQUIPE_VENDA").SetValue(q.FieldByName("ID_EQUIPE_VENDA").Value());
    d.FieldByName("DESCRICAO_EQUIPE_VENDA").SetValue(q.FieldByName("DESCRICAO").Value());
    // The team is bound, not written into the text: the user types it.
    if (!Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.EQUIPE_VENDA_MEMBRO M, "
                "VELKA_VEN.EQUIPE_VENDA_USUARIO U, VELKA_VEN.EQUIPE_VENDA EQP "
                "WHERE M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND M.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA "
                "AND U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA AND U.USERNAME = :USUARIO "
                "AND R.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA",
                {{"USUARIO", core::Variant(usuario)},
                 {"CODIGO_ENTIDADE_REPRESENTANTE", Campo(d, "CODIGO_ENTIDADE_REPRESENTANTE")},
                 {"CODIGO_EQUIPE_VENDA", core::Variant(equipe)}})) {
      Aviso("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !");
      try {
        // Falls back to the page control both when DBEdit1 cannot take the focus and when trying
        // raises an exception. Whatever happens here, Pare still follows.
        if (!Foca("DBEdit1")) Foca("PageControl1");
      } catch (const std::exception&) {
        try {
          Foca("PageControl1");
        } catch (const std::exception&) {
        }
      }
      Pare();
    }
  }
  // Reached only when no check above refused, so a refused save leaves the former value in place.
  codigo_agente = Numero(d, "CODIGO_REPRESENTANTE");
}

// Steps 11 to 19.
void TF_DigitacaoPedido::ConfereClienteTabelaECondicao(db::TDataSet& d) {
  // Orders with charge type "CT" skip the block check. For the others the newest history entry
  // decides, the higher ID winning on equal dates: a "B" followed by a later entry of another type
  // no longer blocks. A customer without history passes.
  if (Texto(d, "TIPO_ESPECIE_COBRANCA") != "CT") {
    const core::Variant tipo = Valor(
        "SELECT /*PRG# 0263*/ TIPO FROM VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC",
        {{"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}});
    if (!tipo.IsNull() && tipo.AsString() == "B") {
      Erro("Não é possível realizar esta operação com um Cliente Bloqueado!");
      Pare();
    }
  }
  // Only a link with neither an exclusion date nor an exclusion user counts as current.
  if (!Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE "
              "AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND DATA_EXCLUSAO IS NULL AND USUARIO_EXCLUSAO IS NULL",
              {{"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}, {"CODIGO_REPRESENTANTE", Campo(d, "CODIGO_REPRESENTANTE")}})) {
    Erro("Esse Cliente não é deste Representante!");
    Pare();
  }

  // With decentralised price tables, the company narrows the search by table number; otherwise the
  // number alone identifies the table.
  const bool descentralizada = Q_Parametros.Active() && Q_Parametros.FieldByName("TABELA_PRECO_DESCENTRALIZADA").AsInteger() == 1;
  const core::Variant tabela =
      descentralizada ? Valor("SELECT /*PRG# 0263*/ SEQUENCIAL_TABELA_PRECO FROM VELKA_VEN.TABELA_PRECO "
                              "WHERE NUMERO_TABELA = :NUMERO_TABELA AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
                              {{"NUMERO_TABELA", Campo(d, "NUMERO_TABELA")},
                               {"CODIGO_EMPRESA", Q_Empresa.FieldByName("CODIGO_EMPRESA").Value()}})
                      : Valor("SELECT /*PRG# 0263*/ SEQUENCIAL_TABELA_PRECO FROM VELKA_VEN.TABELA_PRECO "
                              "WHERE NUMERO_TABELA = :NUMERO_TABELA",
                              {{"NUMERO_TABELA", Campo(d, "NUMERO_TABELA")}});
  // A number that finds no table is stored as 0 and not as null. The key is then read back from
  // the field, so the checks below use exactly what will be posted.
  d.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(tabela.IsNull() ? core::Variant(0) : tabela);
  const core::Variant chaveTabela = Campo(d, "SEQUENCIAL_TABELA_PRECO");

  // The latest occurrence decides, so a table blocked once and given another status later is
  // accepted, as is one without occurrences.
  const core::Variant situacaoTabela = Valor(
      "SELECT /*PRG# 0263*/ SITUACAO FROM VELKA_VEN.OCORRENCIA_TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :TABELA "
      "ORDER BY DATA DESC",
      {{"TABELA", chaveTabela}});
  if (!situacaoTabela.IsNull() && situacaoTabela.AsString() == "B") {
    Erro("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    Pare();
  }

  IEditorGravacao* editor = EditorGravacao();
  auto* botaoTabela = editor ? dynamic_cast<ui::TControl*>(editor->Componente("B_TabelaPreco")) : nullptr;
  // The link is required only while the price table button is enabled. Either side of the UNION is
  // enough: the table may belong to the representative or to the customer.
  if (botaoTabela && botaoTabela->Enabled() &&
      !Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_VEN.TABELA_PRECO_REPRESENTANTE WHERE SEQUENCIAL_TABELA_PRECO = :TABELA "
              "AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE "
              "UNION SELECT 1 FROM VELKA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE "
              "AND SEQUENCIAL_TABELA_PRECO = :TABELA",
              {{"TABELA", chaveTabela},
               {"CODIGO_REPRESENTANTE", Campo(d, "CODIGO_REPRESENTANTE")},
               {"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}})) {
    Aviso("Essa Tabela de Preço não pertence a este Representante!");
    Pare();
  }

  // The key is looked up from the typed code on each checked save, replacing the one the order
  // held. If the result is null, it equals nothing in SQL, so the next query finds no row and the
  // order is refused there.
  d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
      .SetValue(spine::BuscaValor("VELKA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                  "CODIGO_CONDICAO_PAGAMENTO", Campo(d, "CODIGO_CONDICAO_PAGAMENTO")));
  const core::Variant condicao = Campo(d, "SEQUENCIAL_CONDICAO_PAGAMENTO");
  // The condition is authorised through the customer's situation, not for the customer directly.
  // An entry without a company holds for all companies, one with a company only for that one.
  if (!Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.CONDICAO_SITUACAO CS, VELKA_FIN.CLIENTE C "
              "WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE "
              "AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :CODIGO_EMPRESA) "
              "AND EXISTS (SELECT 1 FROM VELKA_VEN.PARCELA_CONDICAO PC WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO)",
              {{"CONDICAO", condicao}, {"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}, {"CODIGO_EMPRESA", Campo(d, "CODIGO_EMPRESA")}})) {
    Erro("Esta Condição de Pagamento não é autorizada para este Cliente!");
    Pare();
  }
  if (!Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO",
              {{"CONDICAO", condicao}})) {
    Erro("Esta Condição de Pagamento não possui parcelas cadastradas !");
    Pare();
  }
  // The table's price type decides where the condition must be found: for 'CA' among the table's
  // own conditions, for 'CO' on at least one of its price items, while 'UN' accepts any condition.
  // One branch returning a row is enough.
  if (!Existe(R"SQL(SELECT /*PRG#270*/ 1
  FROM VELKA_VEN.TABELA_PRECO TP, VELKA_VEN.TABELA_PRECO_CONDICAO TC
 WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO AND TP.TIPO_PRECO = 'CA'
   AND TP.NUMERO_TABELA = :NUMERO_TABELA AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO
UNION
SELECT 1
  FROM VELKA_VEN.TABELA_PRECO TP, VELKA_VEN.ITEM_PRECO IP
 WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO AND TP.TIPO_PRECO = 'CO'
   AND TP.NUMERO_TABELA = :NUMERO_TABELA AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO
UNION
SELECT 1 FROM VELKA_VEN.TABELA_PRECO TP WHERE TP.TIPO_PRECO = 'UN' AND TP.NUMERO_TABELA = :NUMERO_TABELA)SQL",
              {{"NUMERO_TABELA", Campo(d, "NUMERO_TABELA")}, {"CONDICAO", condicao}})) {
    Aviso("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    Pare();
  }
}

// Steps 20 and 21.
void TF_DigitacaoPedido::ConfereEspecieERegiao(db::TDataSet& d) {
  IEditorGravacao* editor = EditorGravacao();
  if (Q_Parametros.FieldByName("BUSCA_ESPECIE_COBRANCA_VENDA").AsInteger() == 0) {
    const core::Variant especie = Campo(d, "ID_ESPECIE_COBRANCA");
    const core::Variant condicao = Campo(d, "SEQUENCIAL_CONDICAO_PAGAMENTO");
    // A nonzero setting in the editor checks the charge type against the customer's list. Zero, or
    // no editor at all, checks it against the representative's. Both ways also ask the database
    // package whether the type goes with the payment condition.
    if (editor && editor->especie_pagamento_cliente() != 0) {
      if (!Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE ID_ESPECIE_COBRANCA = :ESPECIE "
                  "AND CODIGO_CLIENTE = :CODIGO_CLIENTE "
                  "AND VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, :CONDICAO) = 1",
                  {{"ESPECIE", especie}, {"CODIGO_CLIENTE", Campo(d, "CODIGO_CLIENTE")}, {"CONDICAO", condicao}})) {
        Erro("Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!");
        // The field is enabled before Foca is called, because a disabled control cannot take the
        // focus and the user would have no way to correct the value there.
        if (auto* campo = dynamic_cast<ui::TWinControl*>(editor->Componente("DBEdit11"))) {
          campo->SetEnabled(true);
          campo->SetColor(ui::clWhite);
        }
        Foca("DBEdit11");
        Pare();
      }
    } else if (!Existe("SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = :ESPECIE "
                       "AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE "
                       "AND VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, :CONDICAO) = 1",
                       {{"ESPECIE", especie}, {"CODIGO_REPRESENTANTE", Campo(d, "CODIGO_REPRESENTANTE")}, {"CONDICAO", condicao}})) {
      Erro("Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!");
      Pare();
    }
  }

  // The rest concerns sales regions only, so orders under another filter are done here.
  if (vFiltro_digitacao_pedido != "R") return;
  const core::Variant regiao = Campo(d, "SEQUENCIAL_REGIAO_VENDA");
  // Reuses the form's own query, closing it before the parameters change. It stays open afterwards
  // with the result of the last call.
  auto especiesDaRegiao = [&](const core::Variant& especie) {
    Q_EspecieCobranca.Close();
    Q_EspecieCobranca.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
    Q_EspecieCobranca.ParamByName("ID_ESPECIE_COBRANCA").SetValue(especie);
    Q_EspecieCobranca.Open();
    return !Q_EspecieCobranca.IsEmpty();
  };
  // The first call probes the region with 0. If that finds nothing, the second call is not made
  // and any charge type passes; otherwise the order's own type must be found too.
  if (especiesDaRegiao(core::Variant(0)) && !especiesDaRegiao(Campo(d, "ID_ESPECIE_COBRANCA"))) {
    Erro("Espécie de Cobrança não permitida para esta Região de Venda! ");
    Pare();
  }
  const core::Variant usuario(core::Trim(spine::RetornaUsuario()));
  // Shared by both branches below. The second one appends a condition that refers to the alias RR,
  // so the alias has to stay and the text has to end inside the WHERE clause.
  const char* const agenteDaRegiao =
      "SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.REGIAO_REPRESENTANTE RR, VELKA_FIN.REPRESENTANTE R "
      "WHERE RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO "
      "AND R.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE";
  const char* const regiaoDoUsuario =
      "SELECT /*PRG# 0263*/ 1 FROM VELKA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO AND USUARIO = :USUARIO";
  // In this branch agent and user are tested one after the other, so each refusal has its own
  // message.
  if (VeTodasAsRegioes(Q_VerificaPermissao)) {
    if (!Existe(agenteDaRegiao, {{"REGIAO", regiao}, {"CODIGO_ENTIDADE_REPRESENTANTE", Campo(d, "CODIGO_ENTIDADE_REPRESENTANTE")}})) {
      Informacao("Este agente não é permitido para a região do cliente!");
      Pare();
    }
    // Passing VeTodasAsRegioes is not enough by itself: a user whose VISUALIZAR_REGIOES is 0 still
    // needs a personal link to the region.
    if (Q_VerificaPermissao.FieldByName("VISUALIZAR_REGIOES").AsInteger() == 0 &&
        !Existe(regiaoDoUsuario, {{"REGIAO", regiao}, {"USUARIO", usuario}})) {
      Informacao("Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda");
      Pare();
    }
  } else if (!Existe(std::string(agenteDaRegiao) +
                         " AND EXISTS (SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                         "RR.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = :USUARIO)",
                     {{"REGIAO", regiao},
                      {"CODIGO_ENTIDADE_REPRESENTANTE", Campo(d, "CODIGO_ENTIDADE_REPRESENTANTE")},
                      {"USUARIO", usuario}})) {
    // Agent and user were tested in a single query here, so the message has to name both possible
    // causes.
    Informacao("Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ");
    Pare();
  }
}

}  // namespace stock_query
