// Who sells and where the goods go: the agent of the order with his region or sales-team check,
// the sales team, the client's commercial section, the delivery place, the port of an export
// order, the remittance client and the freight modality.
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace order_editor {

using detalhe::ContaLinhas;
using detalhe::Numero;
using detalhe::Parametros;
using detalhe::Recusa;

namespace {

// A team code the user may have typed: set unless empty or "0".
bool TemEquipe(const std::string& codigo) {
  // Blanks are cut before the test, so "  " and " 0 " both count as no team, while "00" counts as
  // one. Callers trim the code again when they bind it, because this function returns only the
  // answer.
  const std::string c = core::Trim(codigo);
  return !c.empty() && c != "0";
}

// The agents of the sales teams the user works in.
const char* const kRepresentantesEquipe =
    "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\", "
    "R.RAZAO_SOCIAL \"Razão Social\" FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.V_ENTIDADE E, "
    "VELKA_VEN.EQUIPE_VENDA_MEMBRO M, VELKA_VEN.EQUIPE_VENDA EQ, VELKA_VEN.EQUIPE_VENDA_USUARIO U "
    "WHERE E.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
    "AND EQ.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA AND U.ID_EQUIPE_VENDA = EQ.ID_EQUIPE_VENDA AND U.USERNAME = USER";

// The agents of regions users work in (the user's own ones without the right to see every region).
const char* const kRepresentantesRegiao =
    "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" "
    "FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.V_ENTIDADE E, VELKA_FIN.REGIAO_REPRESENTANTE RR, "
    "VELKA_FIN.REGIAO_VENDA RV, VELKA_FIN.REGIAO_USUARIO RU "
    "WHERE E.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
    "AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA "
    "AND (:VISUALIZAR_PEDIDOS <> 0 OR RU.USUARIO = USER)";

// Appended to kRepresentantesRegiao, whose alias R it refers to. It has to follow an existing
// WHERE and precede the ORDER BY. A link between client and agent counts only while both its
// exclusion date and its exclusion user are null.
const char* const kDoClienteDoPedido =
    " AND EXISTS (SELECT 1 FROM VELKA_FIN.CLIENTE_REPRESENTANTE CR, VELKA_FIN.CLIENTE C "
    "WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
    "AND C.CODIGO_ENTIDADE = :ENTIDADE_CLIENTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL)";

// The agent's regions among the regions users work in.
const char* const kRegiaoRepresentante =
    "SELECT /*PRG#270*/ COUNT(*) FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.ENTIDADE E, VELKA_FIN.REGIAO_REPRESENTANTE RR, "
    "VELKA_FIN.REGIAO_USUARIO RU WHERE E.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE "
    "AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
    "AND RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA AND (:VISUALIZAR_PEDIDOS <> 0 OR RU.USUARIO = USER)";

// Begins at FROM so that each caller puts its own select list in front, using the alias EQ. It
// ends inside the WHERE, so further AND conditions can be added behind it.
const char* const kEquipesDoUsuario =
    "FROM VELKA_VEN.EQUIPE_VENDA EQ, VELKA_VEN.EQUIPE_VENDA_USUARIO U WHERE U.ID_EQUIPE_VENDA = EQ.ID_EQUIPE_VENDA "
    "AND U.USERNAME = USER";

}  // namespace

// ---- agent ---------------------------------------------------------------------------------------

int TF_DigitacaoPedidoDetalhe::VisualizarPedidos() {
  // The result is bound to :VISUALIZAR_PEDIDOS in the region queries, where a non-zero value
  // switches off the RU.USUARIO = USER test. The join to REGIAO_USUARIO stays even then, so a
  // region without a user row matches for nobody.
  const core::Variant v = spine::BuscaValor("VELKA_RH.FUNCIONARIO", "VISUALIZAR_PEDIDOS", "USERNAME",
                                            core::Variant(spine::RetornaUsuario()));
  return Inteiro(v);
}

// Builds the agent list from the filter in force: regions for "R", sales teams for any other
// value. The SQL text and the parameter list grow together, so each condition added must bring its
// own parameter. The choice then goes through the same exit rule as a typed code, which checks it
// and loads the agent's data.
void TF_DigitacaoPedidoDetalhe::b_representanteClick(ui::TObject*) {
  if (DBEdit1->CanFocus()) SetActiveControl(DBEdit1);
  std::string sql;
  Parametros parametros;
  // Stays true on the team path, so the client's exit rule runs there even when the order has no
  // client yet. On the region path it follows the client field.
  bool comCliente = true;
  if (vFiltro_digitacao_pedido != "R") {
    sql = kRepresentantesEquipe;
    const std::string equipe = Texto("CODIGO_EQUIPE_VENDA");
    // An order that already has a team narrows the list to that team; without one, the agents of
    // all the user's teams are offered.
    if (TemEquipe(equipe)) {
      sql += " AND EQ.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA";
      parametros.push_back({"CODIGO_EQUIPE_VENDA", core::Variant(core::Trim(equipe))});
    }
  } else {
    sql = kRepresentantesRegiao;
    parametros.push_back({"VISUALIZAR_PEDIDOS", core::Variant(VisualizarPedidos())});
    const double regiao = Numero(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA"));
    // Zero stands for an order without a region. The list then covers every region the user may
    // see instead of searching for a region numbered 0.
    if (regiao != 0) {
      sql += " AND RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO";
      parametros.push_back({"REGIAO", core::Variant(regiao)});
    }
    // With a client on the order, only agents linked to that client are offered. Without one the
    // condition is left out altogether, since comparing with a null entity would match no row and
    // empty the list.
    comCliente = !MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").IsNull();
    if (comCliente) {
      sql += kDoClienteDoPedido;
      parametros.push_back({"ENTIDADE_CLIENTE", MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Value()});
    }
  }
  // Column 2 is the trade name in both lists. The first number after the parameters is the
  // position of the code column, here the entity code in column 1, and that is the value stored
  // below.
  const core::Variant escolhido = detalhe::Pesquisa(sql + " ORDER BY 2", parametros, 1, 2, 3);
  // A null result means nothing was chosen. Leaving before PoeEmEdicao keeps the order out of edit
  // mode.
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(escolhido);
  // The exit rule reads the agent from MainTable and ignores its sender, so the field must be
  // written before this call. It also has to come before the client's rule below, so that the
  // agent's own code and name are already on the order by then.
  DBEdit1Exit(nullptr);
  if (comCliente) DBEdit4Exit(b_representante);
}

// Accepts by returning and refuses by breaking off the operation, so DBEdit1Exit calls it before
// it loads anything. It only reads the order: after a refusal the typed agent is still in the
// field for the user to correct.
void TF_DigitacaoPedidoDetalhe::VerificaRepresentante() {
  const db::TField& entidade = MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE");
  // Nothing is checked for an empty agent, an unchanged order or while sair is set, so a stored
  // order can be walked through even if the user's regions or teams no longer cover its agent.
  if (Numero(entidade) == 0 || !spine::RegistroAlterado(MainTable) || sair) return;
  if (vFiltro_digitacao_pedido == "R") {
    const int visualizar = VisualizarPedidos();
    Parametros p{{"CODIGO_ENTIDADE_REPRESENTANTE", entidade.Value()}, {"VISUALIZAR_PEDIDOS", core::Variant(visualizar)}};
    const db::TField& regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
    // Without a region on the order, one shared region is enough; with one, that very region must
    // match. Take an agent in regions 3 and 7 and a user who works only in 7 and may not see all
    // orders: an order without region counts 1 and passes, an order for region 3 counts 0 and is
    // refused.
    if (Numero(regiao) == 0) {
      if (ContaLinhas(kRegiaoRepresentante, p) == 0)
        Recusa("Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões nas "
               "regiões de venda para o usuário ! ");
      return;
    }
    // The region parameter is added only now because the count above has no placeholder for it.
    // The longer SQL below does.
    p.push_back({"SEQUENCIAL_REGIAO_VENDA", regiao.Value()});
    if (ContaLinhas(std::string(kRegiaoRepresentante) + " AND RR.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA", p) > 0)
      return;
    ui::MessageDlg(visualizar != 0
                       ? "Este representante não está relacionado com a região de venda ou \rnão há permissões na região "
                         "de venda para o usuário ! "
                       : "Este representante não está relacionado com pelo a região de venda ou \rnão há permissões nas "
                         "região de venda para o usuário ! ",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (DBEdit1->CanFocus()) SetActiveControl(DBEdit1);
    core::Abort();
  }
  // Filter values other than "R" and "E" reach the end without any check. For "E" the agent must
  // be a member of a team the user belongs to, and of the order's own team when that is set.
  if (vFiltro_digitacao_pedido == "E") {
    std::string sql =
        "SELECT COUNT(*) FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.EQUIPE_VENDA_MEMBRO M, VELKA_VEN.EQUIPE_VENDA EQ, "
        "VELKA_VEN.EQUIPE_VENDA_USUARIO U WHERE R.CODIGO_ENTIDADE = :codigo_entidade_representante "
        "AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND EQ.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA "
        "AND U.ID_EQUIPE_VENDA = EQ.ID_EQUIPE_VENDA AND U.USERNAME = USER";
    Parametros p{{"codigo_entidade_representante", entidade.Value()}};
    const std::string equipe = Texto("CODIGO_EQUIPE_VENDA");
    if (TemEquipe(equipe)) {
      sql += " AND EQ.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA";
      p.push_back({"CODIGO_EQUIPE_VENDA", core::Variant(core::Trim(equipe))});
    }
    if (ContaLinhas(sql, p) > 0) return;
    ui::MessageDlg("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    // While vRepresentanteDigitando is set the focus stays where it is. The refusal itself does
    // not depend on it: the abort follows either way.
    if (!vRepresentanteDigitando && DBEdit1->CanFocus()) SetActiveControl(DBEdit1);
    core::Abort();
  }
}

// Runs in a fixed order: check the agent, open his entity, copy his data to the order, refresh the
// discounts, and finally refuse an inactive entity. It is called both when the field is left and
// by the search button, so a change here affects both ways of entering an agent.
void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(ui::TObject*) {
  db::TField& entidade = MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE");
  VerificaRepresentante();
  // Leaving the field of an untouched order loads nothing: the agent's defaults would otherwise
  // overwrite what the stored order holds (an empty way of selling becoming the agent's) and mark
  // an order the user never changed as changed.
  const bool alterado = spine::RegistroAlterado(MainTable);
  // Opened for unchanged orders too, because the activity check at the end reads ID_ENTIDADE from
  // this query. Closing it first makes the new parameter take effect.
  if (Numero(entidade) != 0) {
    Q_Entidade.Close();
    Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(entidade.Value());
    Q_Entidade.Open();
  }
  if (Numero(entidade) != 0 && alterado) {
    // The user types an entity code, but the team and client links are keyed by the agent code.
    // This query translates one into the other, and the order keeps both.
    spine::SharedQuery r(
        "SELECT /*PRG#270*/ R.CODIGO_REPRESENTANTE, R.NOME_FANTASIA, R.VENDA_PADRAO FROM VELKA_FIN.REPRESENTANTE R "
        "WHERE R.CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
    r.ParamByName("CODIGO_ENTIDADE").SetValue(entidade.Value());
    r.Open();
    // An entity without an agent row is refused here, not left to a failed conversion later.
    if (r.IsEmpty()) {
      if (DBEdit1->CanFocus()) SetActiveControl(DBEdit1);
      Recusa("Representante não cadastrado!");
    }
    MainTable->FieldByName("CODIGO_REPRESENTANTE").SetValue(r.FieldByName("CODIGO_REPRESENTANTE").Value());
    MainTable->FieldByName("NOME_FANTASIA_REPRESENTANTE").SetValue(r.FieldByName("NOME_FANTASIA").Value());
    MainTable->FieldByName("FORMA_PEDIDO").SetValue(r.FieldByName("VENDA_PADRAO").Value());
    // A team already on the order is kept. Only an empty one is filled, and only under the "E"
    // filter, with the one team that fits the agent. The team's exit rule then adds its
    // description and ID, which are not set here.
    if (core::Trim(Texto("CODIGO_EQUIPE_VENDA")).empty() && vFiltro_digitacao_pedido == "E") {
      MainTable->FieldByName("CODIGO_EQUIPE_VENDA")
          .SetValue(core::Variant(RetornaEquipeVendaRepresentante(r.FieldByName("CODIGO_REPRESENTANTE").AsFloat())));
      dbEquipeVendaExit(nullptr);
    }
  } else if (Numero(entidade) == 0 && Editando()) {
    for (const char* f : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
      MainTable->FieldByName(f).Clear();
  }
  Visualiza_Descontos();
  Agente_OK = Q_Entidade.Active() && !Q_Entidade.IsEmpty();
  // ID_ENTIDADE is read only after Agente_OK has shown that the query is open and holds a row; the
  // order of the two conditions matters.
  if (Agente_OK && spine::EntidadeAtiva(Q_Entidade.FieldByName("ID_ENTIDADE").AsFloat()) != 1)
    Recusa("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
           ui::TMsgDlgType::mtError);
}

// Gives a team only when the choice is unambiguous. If the agent and the user share teams 10 and
// 20, QTDE is 2 and the result is an empty string; if they share only 10, it is "10". The count
// goes by distinct team code, so two team rows with the same code still count as one. Passing 0
// drops the agent condition and looks at all the user's teams.
std::string TF_DigitacaoPedidoDetalhe::RetornaEquipeVendaRepresentante(double codigoRepresentante) {
  spine::SharedQuery q(
      "SELECT X.*, (SELECT COUNT(DISTINCT Y.CODIGO_EQUIPE_VENDA) FROM (SELECT EQ.CODIGO_EQUIPE_VENDA FROM VELKA_VEN.EQUIPE_VENDA EQ, "
      "VELKA_VEN.EQUIPE_VENDA_MEMBRO M, VELKA_VEN.EQUIPE_VENDA_USUARIO U WHERE M.ID_EQUIPE_VENDA = EQ.ID_EQUIPE_VENDA "
      "AND U.ID_EQUIPE_VENDA = EQ.ID_EQUIPE_VENDA AND U.USERNAME = USER "
      "AND (:REPRESENTANTE = 0 OR M.CODIGO_REPRESENTANTE = :REPRESENTANTE)) Y) QTDE "
      "FROM (SELECT DISTINCT EQ.ID_EQUIPE_VENDA, EQ.CODIGO_EQUIPE_VENDA, EQ.DESCRICAO FROM VELKA_VEN.EQUIPE_VENDA EQ, "
      "VELKA_VEN.EQUIPE_VENDA_MEMBRO M, VELKA_VEN.EQUIPE_VENDA_USUARIO U WHERE M.ID_EQUIPE_VENDA = EQ.ID_EQUIPE_VENDA "
      "AND U.ID_EQUIPE_VENDA = EQ.ID_EQUIPE_VENDA AND U.USERNAME = USER "
      "AND (:REPRESENTANTE = 0 OR M.CODIGO_REPRESENTANTE = :REPRESENTANTE)) X");
  q.ParamByName("REPRESENTANTE").SetValue(codigoRepresentante);
  q.Open();
  // QTDE is a column of each team row, so with no team there is no row to read it from. The empty
  // test must therefore come first.
  if (q.IsEmpty() || q.FieldByName("QTDE").AsInteger() != 1) return {};
  return q.FieldByName("CODIGO_EQUIPE_VENDA").AsString();
}

// ---- sales team ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick(ui::TObject*) {
  // The list holds only the user's own teams. Assigning the field in code does not make the
  // control lose focus, so the exit rule is called by hand at the end to fill the description and
  // ID.
  if (dbEquipeVenda->CanFocus()) SetActiveControl(dbEquipeVenda);
  const core::Variant escolhido = detalhe::Pesquisa(
      std::string("SELECT DISTINCT /*PRG#270*/ EQ.CODIGO_EQUIPE_VENDA \"Código\", EQ.DESCRICAO \"Descrição\" ") +
          kEquipesDoUsuario + " ORDER BY 2",
      {}, 1, 2, 1);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("CODIGO_EQUIPE_VENDA").SetValue(escolhido);
  dbEquipeVendaExit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit(ui::TObject*) {
  const db::TField& equipe = MainTable->FieldByName("CODIGO_EQUIPE_VENDA");
  // An untouched order keeps its stored description and ID; they are looked up again only after a
  // change.
  if (equipe.IsNull() || !spine::RegistroAlterado(MainTable)) return;
  // The lookup is limited to the user's teams, so a code outside them gives no row even if the
  // team exists.
  spine::SharedQuery q(std::string("SELECT /*PRG#270*/ EQ.ID_EQUIPE_VENDA, EQ.DESCRICAO ") + kEquipesDoUsuario +
                       " AND EQ.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA");
  q.ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(equipe.AsString());
  q.Open();
  // Both fields are written even when no row was found, then with null. Otherwise the description
  // and ID of the previous team would remain beside the new code.
  MainTable->FieldByName("DESCRICAO_EQUIPE_VENDA").SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("DESCRICAO").Value());
  MainTable->FieldByName("ID_EQUIPE_VENDA").SetValue(q.IsEmpty() ? core::Variant() : q.FieldByName("ID_EQUIPE_VENDA").Value());
}

// ---- commercial section --------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_secaoClick(ui::TObject*) {
  if (DBEdit9->CanFocus()) SetActiveControl(DBEdit9);
  // The description comes first in this list and the code second, hence the 2 as the first number
  // where the agent search passes 1. Only sections tied to the order's client are offered.
  const core::Variant escolhido = detalhe::Pesquisa(
      "SELECT /*PRG#270*/ S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\" FROM VELKA_VEN.SECAO_COMERCIAL S "
      "WHERE EXISTS (SELECT 1 FROM VELKA_VEN.SECAO_COMERCIAL_CLIENTE SC WHERE SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL "
      "AND SC.CODIGO_CLIENTE = :CODIGO_CLIENTE)",
      {{"CODIGO_CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()}}, 2, 1, 3);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("ID_SECAO_COMERCIAL").SetValue(escolhido);
  DBEdit9Exit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::DBEdit9Exit(ui::TObject*) {
  const db::TField& secao = MainTable->FieldByName("ID_SECAO_COMERCIAL");
  if (secao.IsNull() || !spine::RegistroAlterado(MainTable)) return;
  // The price table belongs to the pair of section and client, so the same section can bring
  // different tables for different clients. The LEFT JOIN keeps the row of a section without a
  // price table; its table columns then come back null and replace those on the order.
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ S.DESCRICAO, T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA "
      "FROM VELKA_VEN.SECAO_COMERCIAL_CLIENTE SC JOIN VELKA_VEN.SECAO_COMERCIAL S ON S.ID_SECAO_COMERCIAL = SC.ID_SECAO_COMERCIAL "
      "LEFT JOIN VELKA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = SC.SEQUENCIAL_TABELA_PRECO "
      "WHERE SC.ID_SECAO_COMERCIAL = :SECAO AND SC.CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q.ParamByName("SECAO").SetValue(core::Variant(Numero(secao)));
  q.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  q.Open();
  if (q.IsEmpty()) return;
  MainTable->FieldByName("DESCRICAO_SECAO_COMERCIAL").SetValue(q.FieldByName("DESCRICAO").Value());
  MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
  MainTable->FieldByName("NUMERO_TABELA").SetValue(q.FieldByName("NUMERO_TABELA").Value());
  MainTable->FieldByName("DESCRICAO_TABELA_PRECO").SetValue(q.FieldByName("DESCRICAO_TABELA").Value());
  Secao_OK = TabelaPreco_OK = true;
}

// ---- delivery place ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::AbreLocalEntrega(const core::Variant& local, int localEntrega) {
  Q_LocalEntrega.Close();
  Q_LocalEntrega.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_LocalEntrega.ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(local);
  Q_LocalEntrega.ParamByName("LOCAL_ENTREGA").SetValue(localEntrega);
  // Checking a box runs its rule, which opens the places again for that box.
  if (localEntrega == 0) check_enderecoprincipal->SetChecked(true);
  else check_outro->SetChecked(true);
  // If the box already had this state and its rule did not run, the query is still closed and
  // opens here with the parameters bound above. If the rule did run, it has bound its own values,
  // with 0 as the place.
  if (!Q_LocalEntrega.Active()) Q_LocalEntrega.Open();
  MostraLocalEntrega();
}

// Shows whichever row the query stands on, so a caller with a chosen place must locate it first. A
// closed or empty query blanks the four labels, so no address of an earlier client stays on
// screen.
void TF_DigitacaoPedidoDetalhe::MostraLocalEntrega() {
  const bool mostra = Q_LocalEntrega.Active() && !Q_LocalEntrega.IsEmpty();
  const std::pair<ui::TLabel*, const char*> rotulos[] = {{lb_bairro_local_entrega, "BAIRRO_LOCAL_ENTREGA"},
                                                         {lb_cidade_local_entrega, "CIDADE_LOCAL_ENTREGA"},
                                                         {lb_cep_local_entrega, "CEP_LOCAL_ENTREGA"},
                                                         {lb_uf_local_entrega, "UF_LOCAL_ENTREGA"}};
  for (const auto& [rotulo, campo] : rotulos)
    rotulo->SetCaption(mostra ? Q_LocalEntrega.FieldByName(campo).AsString() : std::string());
}

namespace {

// The rule both boxes share once their state is set: the places again, their labels when a place is chosen.
void ReabreLocais(TF_DigitacaoPedidoDetalhe& f, int localEntrega) {
  f.Q_LocalEntrega.Close();
  f.Q_LocalEntrega.ParamByName("CODIGO_CLIENTE").SetValue(f.MainTable->FieldByName("CODIGO_CLIENTE").Value());
  f.Q_LocalEntrega.ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(0);
  f.Q_LocalEntrega.ParamByName("LOCAL_ENTREGA").SetValue(localEntrega);
  f.Q_LocalEntrega.Open();
  // The combo's key decides, not the place stored on the order. Reopening loses the row position,
  // so the chosen place has to be located again before its labels are shown.
  if (f.DBLookupComboBox2->KeyValue().IsNull()) {
    for (ui::TLabel* l : {f.lb_bairro_local_entrega, f.lb_cidade_local_entrega, f.lb_cep_local_entrega, f.lb_uf_local_entrega})
      l->SetCaption("");
  } else {
    f.Q_LocalEntrega.Locate("SEQUENCIAL_LOCAL_ENTREGA", f.DBLookupComboBox2->KeyValue());
    f.MostraLocalEntrega();
  }
}

}  // namespace

// The two boxes exclude each other, and each handler sets the other box. The chain ends once both
// have their final state, because the second handler assigns this box the value it already has.
// Only the checked box stays enabled, so the user switches over by unchecking it.
void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick(ui::TObject*) {
  const bool principal = check_enderecoprincipal->Checked();
  check_outro->SetEnabled(!principal);
  check_outro->SetChecked(!principal);
  B_Local_Entrega->SetEnabled(!principal);
  // The combo's choice is cleared; the order's own place is written only by a choice.
  if (principal) DBLookupComboBox2->SetKeyValue(core::Variant());
  ReabreLocais(*this, principal ? 0 : 1);
}

// Mirror of the handler above, with one division of work: this one enables the combo, the other
// one the search button. A complete switch needs both to run. The last argument follows the same
// coding as there, 1 for the other address and 0 for the main one.
void TF_DigitacaoPedidoDetalhe::check_outroClick(ui::TObject*) {
  const bool outro = check_outro->Checked();
  DBLookupComboBox2->SetEnabled(outro);
  check_enderecoprincipal->SetEnabled(!outro);
  check_enderecoprincipal->SetChecked(!outro);
  if (!outro) DBLookupComboBox2->SetKeyValue(core::Variant());
  ReabreLocais(*this, outro ? 1 : 0);
}

void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick(ui::TObject*) {
  // Places are listed by client, so a client is required first. If the client field cannot take
  // the focus, the panel around it is tried before the operation is broken off.
  if (Numero(MainTable->FieldByName("CODIGO_CLIENTE")) == 0) {
    ui::MessageDlg("É necessário informar o Cliente!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
    else if (Panel_AgenteCliente->CanFocus()) SetActiveControl(Panel_AgenteCliente);
    core::Abort();
  }
  if (DBLookupComboBox2->CanFocus()) SetActiveControl(DBLookupComboBox2);
  // The place number is the fourth column, hence the 4. The user recognises a place by the
  // registration, tax number and company name in front of it.
  const core::Variant escolhido = detalhe::Pesquisa(
      "SELECT /*PRG#270*/ L.NUMERO_MATRICULA \"Matrícula\", L.CNPJ_COBRANCA \"Cnpj\", L.RAZAO_SOCIAL \"Razão Social\", "
      "L.SEQUENCIAL_LOCAL_ENTREGA \"Local\" FROM VELKA_FIN.LOCAL_ENTREGA L WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE "
      "ORDER BY L.NUMERO_MATRICULA",
      {{"CODIGO_CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").Value()}}, 4, 1, 3);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(escolhido);
  // The query is reopened for the chosen place before the combo gets its key, so that the close-up
  // rule called last can find the row and fill the labels. The 1 is the value the other-address
  // box uses.
  Q_LocalEntrega.Close();
  Q_LocalEntrega.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_LocalEntrega.ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetValue(escolhido);
  Q_LocalEntrega.ParamByName("LOCAL_ENTREGA").SetValue(1);
  Q_LocalEntrega.Open();
  DBLookupComboBox2->SetKeyValue(escolhido);
  DBLookupComboBox2CloseUp(DBLookupComboBox2);
}

void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2CloseUp(ui::TObject*) {
  if (!DBLookupComboBox2->KeyValue().IsNull() && Q_LocalEntrega.Active())
    Q_LocalEntrega.Locate("SEQUENCIAL_LOCAL_ENTREGA", DBLookupComboBox2->KeyValue());
  // Without a choice the labels are emptied directly. MostraLocalEntrega would show the query's
  // current row, which nobody picked.
  if (DBLookupComboBox2->KeyValue().IsNull()) {
    for (ui::TLabel* l : {lb_bairro_local_entrega, lb_cidade_local_entrega, lb_cep_local_entrega, lb_uf_local_entrega})
      l->SetCaption("");
    return;
  }
  MostraLocalEntrega();
}

// ---- port and remittance client ------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_portoClick(ui::TObject*) {
  if (DBEdit14->CanFocus()) SetActiveControl(DBEdit14);
  const core::Variant escolhido = detalhe::Pesquisa(
      "SELECT SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Descrição\", UF \"UF\" FROM VELKA_VEN.PORTO ORDER BY DESCRICAO", {},
      1, 2, 1);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("SEQUENCIAL_PORTO").SetValue(core::Variant(escolhido.AsFloat()));
  DBEdit14Exit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14Exit(ui::TObject*) {
  // The edit's text decides whether there is anything to look up, while the key itself is taken
  // from the field.
  if (core::Trim(DBEdit14->Text()).empty()) return;
  const core::Variant d = spine::BuscaValor("VELKA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO",
                                            core::Variant(Numero(MainTable->FieldByName("SEQUENCIAL_PORTO"))));
  MainTable->FieldByName("DESCRICAO_PORTO").SetValue(d);
}

void TF_DigitacaoPedidoDetalhe::SpeedButton4Click(ui::TObject*) {
  if (DBEdit15->CanFocus()) SetActiveControl(DBEdit15);
  // DISTINCT is needed because the join gives one row per agent link: a client with three agents
  // would otherwise appear three times. NVL falls back to the plain name where the trade or
  // company name is missing.
  std::string sql =
      "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", NVL(E.FANTASIA, E.NOME) \"Fantasia\", "
      "NVL(E.RAZAO_SOCIAL, E.NOME) \"Razão Social\", E.CPF_CNPJ \"CNPJ\" FROM VELKA_VEN.ENTIDADE E, VELKA_FIN.CLIENTE C, "
      "VELKA_FIN.CLIENTE_REPRESENTANTE CR WHERE C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
  Parametros p;
  const core::Variant representante = MainTable->FieldByName("CODIGO_REPRESENTANTE").Value();
  // With an agent on the order, only clients with a live link to him are offered. Without one both
  // conditions are dropped, and so is the parameter.
  if (!representante.IsNull()) {
    sql += " AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
    p.push_back({"REPRESENTANTE", representante});
  }
  const core::Variant escolhido = detalhe::Pesquisa(sql + " ORDER BY 2", p, 1, 2, 3);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").SetValue(escolhido);
  DBEdit15Exit(nullptr);
}

// Confirms the code by finding the client's name through a live link with the order's agent. When
// none is found, the user gets a message and both name and code are cleared; no exception is
// raised, so leaving the field goes on.
void TF_DigitacaoPedidoDetalhe::DBEdit15Exit(ui::TObject*) {
  db::TField& remessa = MainTable->FieldByName("CODIGO_CLIENTE_REMESSA");
  if (remessa.IsNull()) return;
  // The remittance client is typed by its entity code, which the demo keeps equal to its client code.
  const core::Variant nome = detalhe::Valor(
      "SELECT /*PRG#270*/ E.NOME FROM VELKA_FIN.CLIENTE C, VELKA_VEN.ENTIDADE E, VELKA_FIN.CLIENTE_REPRESENTANTE CR "
      "WHERE C.CODIGO_CLIENTE = :CLIENTE AND E.CODIGO_ENTIDADE = C.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
      "AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL",
      {{"CLIENTE", core::Variant(Numero(remessa))}, {"REPRESENTANTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").Value()}});
  if (!nome.IsNull()) {
    MainTable->FieldByName("RAZAO_CLIENTE_REMESSA").SetValue(nome);
    return;
  }
  ui::MessageDlg("Cliente não Encontrado", ui::TMsgDlgType::mtError, ui::mbOK);
  MainTable->FieldByName("RAZAO_CLIENTE_REMESSA").Clear();
  remessa.Clear();
}

// ---- freight -------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::BuscaModalidadeFretePadrao() {
  Q_ModalidadePadrao.Close();
  Q_ModalidadePadrao.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
  Q_ModalidadePadrao.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_ModalidadePadrao.Open();
  // Only an order being inserted receives the default. A stored order keeps its modality, though
  // the query has been opened for it as well.
  if (Q_ModalidadePadrao.IsEmpty() || MainTable->State() != db::dsInsert) return;
  Q_ModalidadePadrao.First();
  const core::Variant codigo = Q_ModalidadePadrao.FieldByName("CODIGO_MODALIDADE_FRETE").Value();
  MainTable->FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(codigo);
  dblkModalidadeFrete->SetKeyValue(codigo);
  // The close-up rule must run before the charge flag is written, because it may set the flag to 0
  // and lock the box. The default is then written unless the box is both disabled and read-only.
  // With modality 1 and a default of 1, a box locked in both ways keeps the 0; otherwise the 1 is
  // written.
  const bool cobrar = Q_ModalidadePadrao.FieldByName("COBRAR_FRETE_VENDA").AsInteger() == 1;
  dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
  if (!(!chkCobrarFrete->Enabled() && chkCobrarFrete->ReadOnly))
    MainTable->FieldByName("COBRAR_FRETE_VENDA").SetValue(cobrar ? 1 : 0);
}

void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(ui::TObject*) {
  const db::TField& modalidade = MainTable->FieldByName("CODIGO_MODALIDADE_FRETE");
  const double codigo = Numero(modalidade);
  // Freight can be charged only with no modality, 0 or 3. Code 1, for instance, sets the flag to 0
  // and disables the box, while code 3 leaves the flag alone and enables the box as long as
  // FECHADO is 0. The flag is touched only in edit mode, so merely displaying an order does not
  // change it.
  if (!modalidade.IsNull() && codigo != 0 && codigo != 3) {
    if (Editando()) MainTable->FieldByName("COBRAR_FRETE_VENDA").SetValue(0);
    chkCobrarFrete->SetEnabled(false);
  } else {
    chkCobrarFrete->SetEnabled(MainTable->FieldByName("FECHADO").AsInteger() == 0);
  }
  cxDBCheckBox1PropertiesChange(chkCobrarFrete);
}

}  // namespace order_editor
