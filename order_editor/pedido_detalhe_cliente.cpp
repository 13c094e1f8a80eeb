// The client of an order: its lookup, its exit (the agent's link and region, the client load, the
// delivery place, the sales region, the commercial defaults, the address registry, the new order's
// walk to the first missing field), the client or chain credit figures and the F3 rule of the
// header's code fields.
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

// With the agent's links and ORDER BY 2 the server reads it from ENTIDADE_CLIENTE_REPRESENTANTE (an
// equivalent of erpdb/routines/velka_ven_entidade_cliente_representante.cpp, kept by TG_*_REP_* triggers).
const char* const kClientesPesquisa =
    "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.RAZAO_SOCIAL \"Razão Social\", "
    "E.CPF_CNPJ \"CNPJ\" FROM VELKA_VEN.V_ENTIDADE E, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR "
    "WHERE C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
// A link counts only while both exclusion columns are null. VerificaVinculoCliente spells out the
// same condition in its own SQL, so a change here has to be made there as well, or the lookup
// would offer clients that the exit refuses.
const char* const kVinculoDoRepresentante =
    " AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
const char* const kRegiaoDoPedido = " AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO";
// Reads the list stored under key 2, so PreencheRegioesRepresentante must have run for the same
// agent before a query with this fragment is opened.
const char* const kRegioesDoRepresentante =
    " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = 2)";

// IN-list key 2: the agent's regions, or the single value 0 when he has none.
void PreencheRegioesRepresentante(const core::Variant& representante) {
  // Emptied first, or the regions of the agent handled before would still be matched.
  spine::LimpaClausulaIn(2);
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ SEQUENCIAL_REGIAO_VENDA FROM VELKA_FIN.REGIAO_REPRESENTANTE "
      "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE");
  q.ParamByName("REPRESENTANTE").SetValue(representante);
  q.Open();
  if (q.IsEmpty()) spine::InsereClausulaIn(2, core::Variant(0));
  for (q.First(); !q.Eof(); q.Next()) spine::InsereClausulaIn(2, q.Fields(0).Value());
}

// The address registry behind a CEP: the CEP itself, its city and the city's IBGE code.
void VerificaCep(const std::string& sql, const core::Variant& chave, const char* semCep, const char* semCidade) {
  // Follows the chain from CEP to city to IBGE code and refuses at the first gap. The queries use
  // left joins, so a missing link arrives as a null column in an existing row and the message can
  // name the register to correct.
  spine::SharedQuery q(sql);
  q.ParamByName("CHAVE").SetValue(chave);
  q.Open();
  // No row at all passes without a message; only a row with a gap is refused.
  if (q.IsEmpty()) return;
  q.Last();
  // The order matters: without a CEP the city columns are null as well, so testing the city first
  // would blame the wrong register.
  if (q.FieldByName("CEP").IsNull()) Recusa(semCep);
  if (q.FieldByName("ID_CIDADE").IsNull()) Recusa(std::string(semCidade) + q.FieldByName("CEP").AsString());
  if (q.FieldByName("CODIGO_MUNICIPIO_IBGE").IsNull())
    Recusa("Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
           q.FieldByName("ID_CIDADE").AsString() + " - " + q.FieldByName("DESCRICAO").AsString());
}

// Both queries must return the four column names that VerificaCep reads. This one takes the
// entity's CEP and is keyed by entity code; the next takes the client's own CEP, keyed by client
// code.
const char* const kCepEntidade =
    "SELECT /*PRG#270*/ E.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE FROM VELKA_VEN.ENTIDADE E "
    "JOIN VELKA_FIN.CLIENTE C ON C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE "
    "LEFT JOIN VELKA_FIN.CEP CE ON CE.CEP = E.CEP LEFT JOIN VELKA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE "
    "WHERE E.CODIGO_ENTIDADE = :CHAVE";
const char* const kCepCliente =
    "SELECT /*PRG#270*/ C.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE FROM VELKA_FIN.CLIENTE C "
    "LEFT JOIN VELKA_FIN.CEP CE ON CE.CEP = C.CEP LEFT JOIN VELKA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE "
    "WHERE C.CODIGO_CLIENTE = :CHAVE";

}  // namespace

// ---- lookup --------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_ClienteClick(ui::TObject*) {
  if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
  const core::Variant representante = MainTable->FieldByName("CODIGO_REPRESENTANTE").Value();
  const double regiao = Numero(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA"));
  std::string sql = kClientesPesquisa;
  Parametros parametros;
  bool sairDoCampo = false;  // the variants by region leave the field; the others only resolve the agent
  // Outside mode "R" the list is limited by the agent alone, or not at all when the order has
  // none. In mode "R" with an agent, the region narrows it further.
  if (vFiltro_digitacao_pedido != "R") {
    if (!representante.IsNull()) {
      sql += kVinculoDoRepresentante;
      parametros.push_back({"REPRESENTANTE", representante});
    }
  } else if (!MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").IsNull()) {
    sql += kVinculoDoRepresentante;
    parametros.push_back({"REPRESENTANTE", representante});
    // A region already on the order wins; only without one are all regions of the agent accepted.
    if (regiao != 0) {
      sql += kRegiaoDoPedido;
      parametros.push_back({"REGIAO", core::Variant(regiao)});
    } else {
      PreencheRegioesRepresentante(representante);
      sql += kRegioesDoRepresentante;
    }
    sairDoCampo = true;
  }
  // Appended last, after the optional conditions, and sorts by the second column, the trade name.
  const core::Variant escolhido = detalhe::Pesquisa(sql + " ORDER BY 2", parametros, 1, 2, 3);
  if (escolhido.IsNull()) return;
  PoeEmEdicao();
  MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").SetValue(escolhido);
  // Where the agent is already settled the normal exit runs in full. Otherwise the region and
  // agent are looked up from the client first, and that method calls the exit itself when it fills
  // in the agent.
  if (sairDoCampo) DBEdit4Exit(B_Cliente);
  else BuscaRegiaoRepresentanteCliente();
}

// ---- exit ----------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit4Enter(ui::TObject*) {
  // Remembers the code on entry. DBEdit4Exit compares it with the code on leaving to tell a
  // changed client from a mere pass through the field.
  vcodClienteAntigo = Numero(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE"));
}

// Everything about the client starts here: both datasets are reopened for the entity code, and the
// client code, name and state are copied for the later steps. It has to run before any code that
// reads Q_Cliente or CODIGO_CLIENTE.
void TF_DigitacaoPedidoDetalhe::CarregaCliente() {
  const core::Variant entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Value();
  Q_Entidade.Close();
  Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(entidade);
  Q_Entidade.Open();
  Q_Cliente.Close();
  Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(entidade);
  Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
  Q_Cliente.Open();
  // Its after-open rule runs for the header's own openings; the credit refresh's re-reads keep the flags.
  Q_ClienteAfterOpen(Q_Cliente);
  // A row alone is not enough; the client code must be filled too.
  const bool existe = !Q_Cliente.IsEmpty() && !Q_Cliente.FieldByName("CODIGO_CLIENTE").IsNull();
  MainTable->FieldByName("CODIGO_CLIENTE").SetValue(existe ? Q_Cliente.FieldByName("CODIGO_CLIENTE").Value() : core::Variant(0));
  MainTable->FieldByName("NOME_CLIENTE").SetValue(existe ? Q_Cliente.FieldByName("NOME").Value() : core::Variant());
  // Emptied for an entity that is no client, so the export rules do not use the state of the
  // client before.
  vUf_Cliente = existe ? Q_Cliente.FieldByName("UF").AsString() : std::string();
  // An entity that is no client would carry client 0 into every later step.
  if (!existe) Recusa("Cliente não cadastrado!");
}

// Replaces the order's region by the one in the client's register. A client without a region
// leaves both fields empty and is then refused, so callers go on only with a region in place.
void TF_DigitacaoPedidoDetalhe::RegiaoDoCliente() {
  const core::Variant regiao = spine::BuscaValor("VELKA_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE",
                                                 MainTable->FieldByName("CODIGO_CLIENTE").Value());
  MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
  MainTable->FieldByName("REGIAO_VENDA")
      .SetValue(regiao.IsNull() ? core::Variant()
                                : spine::BuscaValor("VELKA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", regiao));
  if (regiao.IsNull())
    Recusa(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe "
           "uma região \r na tela de seleção de pedidos.",
           ui::TMsgDlgType::mtInformation);
}

// Returns quietly when the agent has a valid link to the client. Otherwise it warns, moves the
// focus back and aborts, which keeps DBEdit4Exit from loading the client.
void TF_DigitacaoPedidoDetalhe::VerificaVinculoCliente() {
  const core::Variant representante = MainTable->FieldByName("CODIGO_REPRESENTANTE").Value();
  db::TField& entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE");
  std::string sql =
      "SELECT /*PRG#270*/ COUNT(*) FROM VELKA_FIN.CLIENTE_REPRESENTANTE CR, VELKA_FIN.CLIENTE C "
      "WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND C.CODIGO_ENTIDADE = :ENTIDADE_CLIENTE"
      " AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
  Parametros parametros{{"ENTIDADE_CLIENTE", entidade.Value()}, {"REPRESENTANTE", representante}};
  const bool porRegiao = vFiltro_digitacao_pedido == "R";
  if (porRegiao) {
    const db::TField& regiao = MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA");
    // The order's region is a fair test only while the client is the same. Going from client 120
    // to 340 with region 7 on the order, the 7 came with 120, so 340 is tested against all regions
    // of the agent.
    if (Numero(regiao) != 0 && vcodClienteAntigo == vcodClienteNovo) {
      sql += kRegiaoDoPedido;
      parametros.push_back({"REGIAO", regiao.Value()});
    } else {
      PreencheRegioesRepresentante(representante);
      sql += kRegioesDoRepresentante;
    }
  }
  if (ContaLinhas(sql, parametros) > 0) return;
  if (!porRegiao) {
    ui::MessageDlg("Este Cliente não é deste Representante!", ui::TMsgDlgType::mtWarning, ui::mbOK);
  } else {
    ui::MessageDlg("Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    // Only in region mode is the code wiped; in the other modes it stays in the field for the user
    // to correct.
    entidade.Clear();
  }
  if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
  core::Abort();
}

void TF_DigitacaoPedidoDetalhe::VerificaEnderecoCliente() {
  const core::Variant cliente = MainTable->FieldByName("CODIGO_CLIENTE").Value();
  if (cliente.IsNull()) return;
  // The entity is looked up by the client's code: the two codes are kept equal.
  VerificaCep(kCepEntidade, cliente, "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
              "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: ");
  VerificaCep(kCepCliente, cliente, "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
              "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: ");
}

// First finds the agent if it is missing, then checks the link, loads the client and brings in his
// defaults. Most steps need a changed record, while the credit refresh and the test for an
// inactive entity at the end also run without a change.
void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(ui::TObject*) {
  db::TField& entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE");
  // The state goes with the client, since the export rule in AplicaSubOperacaoCategoria would
  // otherwise still see the old one.
  if (core::Trim(DBEdit4->Text()).empty() || entidade.IsNull()) {
    if (Editando()) {
      MainTable->FieldByName("CODIGO_CLIENTE").Clear();
      MainTable->FieldByName("NOME_CLIENTE").Clear();
      vUf_Cliente.clear();
    }
    return;
  }
  const bool semRepresentante = MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").IsNull();
  // This call may fill in the agent and run this same exit again from inside. The agent's field is
  // therefore read afresh below and semRepresentante is not reused.
  if (semRepresentante && spine::RegistroAlterado(MainTable)) BuscaRegiaoRepresentanteCliente();
  vcodClienteNovo = entidade.AsFloat();
  if (!MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").IsNull() && !entidade.IsNull() &&
      spine::RegistroAlterado(MainTable)) {
    // Before any field is cleared or loaded, so a refused client leaves the rest of the header as
    // it was.
    VerificaVinculoCliente();
    if (!sair) {
      // The accepted kinds can depend on the client, so the kind of the previous one must not
      // survive the change.
      MainTable->FieldByName("ID_ESPECIE_COBRANCA").Clear();
      // The kind's type and name go with it, so that a stale card type never outlives the kind.
      MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").Clear();
      MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").Clear();
      // The limits, the caption, the defaults and the export tab below all read what this loads.
      CarregaCliente();
      Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
      ExibeLimitesClienteRede();
      Label20->SetCaption(Q_Cliente.FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D" ? "Limite p/ Dia"
                                                                                         : "Limite p/ Pedido");
      Visualiza_Descontos();
      // Safe to raise only here, because CarregaCliente refuses an entity that is no client.
      Cliente_OK = true;
      AbreLocalEntrega(core::Variant(0), MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA").IsNull() ? 0 : 1);
      // The order's region is kept only when it is filled and the client did not change. Region 7
      // with the same client stays; region 0 or another client takes the region from the register.
      if (!(Numero(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")) != 0 && vcodClienteAntigo == vcodClienteNovo))
        RegiaoDoCliente();
      CategoriaDoCliente();
      // A client with sections gets no price table from here, in line with Q_ClienteAfterOpen,
      // which disables the table field for him on a new order.
      if (Q_Cliente.FieldByName("TEM_SECAO").AsInteger() <= 0) TabelaDoCliente();
      CondicaoDoCliente();
      EspecieDoCliente();
      // Comes after the defaults, so a bad address is reported with the header already filled; the
      // refusal still prevents the walk to the first item.
      VerificaEnderecoCliente();
      ExibeSituacaoPagamento();
      AjustaPainelSituacaoCliente();
      if (MainTable->State() == db::dsInsert && Agente_OK) PercorreCabecalho();
    }
    ExibeQuantidadeNegociada();
  }
  // Again: the client's defaults above may have changed what the discounts depend on.
  Visualiza_Descontos();
  if (vcodClienteAntigo != vcodClienteNovo) {
    // Reset before AtualizaCreditoCliente runs below, so the refresh for a new client starts with
    // the flag down.
    vExecutouAtualizacaoLimiteCredCliente = false;
    BuscaModalidadeFretePadrao();
  }
  if (!core::Trim(DBEdit4->Text()).empty()) AtualizaCreditoCliente();
  if (!Cliente_OK) return;
  const core::Variant id = Q_Cliente.Active() && !Q_Cliente.IsEmpty() ? Q_Cliente.FieldByName("ID_ENTIDADE").Value()
                                                                      : core::Variant();
  // Any answer other than 1 is refused, and a client without a row is asked for as id 0. The test
  // stands outside the block for changed records, so a client deactivated later is caught when the
  // field is next left.
  if (spine::EntidadeAtiva(id.IsNull() ? 0 : id.AsFloat()) != 1)
    Recusa("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
           ui::TMsgDlgType::mtError);
}

// ---- the new order's walk ------------------------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::CabecalhoValidado() const {
  // Each flag is owned by the check of its own field. All of them must hold before an exit may
  // start the first item, so a new required field needs its flag added here and a step in
  // PercorreCabecalho.
  return Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK && CondicaoPagamento_OK &&
         EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK;
}

// Goes through the header in the order of the table and stops at the first step that is not
// complete. With client and section done but no category, the focus goes to DBEdit3 and the later
// steps are not looked at.
void TF_DigitacaoPedidoDetalhe::PercorreCabecalho() {
  struct Passo {
    bool ok;
    const char* campo;  // null: nothing to focus
  };
  // The flags are copied when the table is built, so it must be built after the checks that set
  // them, as DBEdit4Exit does by calling this last.
  const Passo passos[] = {{Cliente_OK, "DBEdit4"},           {Secao_OK, "DBEdit9"},
                          {Categoria_OK, "DBEdit3"},         {TabelaPreco_OK, "DBEdit5"},
                          {CondicaoPagamento_OK, "DBEdit6"}, {EspeciePagamento_OK, "DBEdit11"},
                          {NotaDevolucao_Ok, "DBNotaDevolucao"}, {DataEntrega_OK, nullptr},
                          {QuantidadePrevista_OK, "edtQuantidadePrevista"}};
  for (const Passo& p : passos) {
    if (p.ok) continue;
    if (p.campo)
      if (auto* c = dynamic_cast<ui::TWinControl*>(FindComponent(p.campo)); c && c->CanFocus()) SetActiveControl(c);
    // Leaves even when nothing could take the focus, as with the delivery date, so an incomplete
    // header never reaches the first item.
    return;
  }
  RegraPrimeiroItem();
}

// Clicks the add button, so the first item starts by the same route as when the user presses it.
// The extra group and menu entries appear only when the list was opened with origin "BO".
void TF_DigitacaoPedidoDetalhe::RegraPrimeiroItem() {
  B_Adiciona->Click();
  if (Lista().origem != "BO") return;
  gbAdicionaItensBO->SetVisible(true);
  for (const char* nome : {"IncluirProdutoBoletim1", "IncluirProdutoComposicao1"})
    if (auto* m = dynamic_cast<ui::TMenuItem*>(FindComponent(nome))) m->SetVisible(true);
  // The group is shown even on an invoiced order, but its controls are then disabled.
  spine::HabilitaControles(gbAdicionaItensBO, Texto("SITUACAO_PED") != "Faturado");
}

// ---- region and agent of the client --------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::BuscaRegiaoRepresentanteCliente() {
  db::TField& entidade = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE");
  // The client is loaded first because RegiaoDoCliente reads CODIGO_CLIENTE, and the region it
  // writes is in turn a parameter of the query below.
  if (!entidade.IsNull() && spine::RegistroAlterado(MainTable) && !sair) CarregaCliente();
  RegiaoDoCliente();
  // The inner select lists the client's agents in the region and the subquery counts the same set
  // as QTDE_AGENTE. The filters are written out twice and must be changed together, or the count
  // would no longer match the rows.
  spine::SharedQuery q(
      "SELECT /*PRG#270*/ X.*, (SELECT COUNT(*) FROM (SELECT DISTINCT EC.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE "
      "FROM VELKA_VEN.ENTIDADE EC, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR, VELKA_FIN.REPRESENTANTE R, "
      "VELKA_VEN.ENTIDADE ER, VELKA_FIN.REGIAO_REPRESENTANTE RR, VELKA_FIN.REGIAO_VENDA RV "
      "WHERE C.CODIGO_ENTIDADE = EC.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
      "AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE "
      "AND ER.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
      "AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA "
      "AND EXISTS (SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA) "
      "AND RV.SEQUENCIAL_REGIAO_VENDA = :regiao_venda AND EC.CODIGO_ENTIDADE = :codigo_entidade)) QTDE_AGENTE "
      "FROM (SELECT DISTINCT EC.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE "
      "FROM VELKA_VEN.ENTIDADE EC, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR, VELKA_FIN.REPRESENTANTE R, "
      "VELKA_VEN.ENTIDADE ER, VELKA_FIN.REGIAO_REPRESENTANTE RR, VELKA_FIN.REGIAO_VENDA RV "
      "WHERE C.CODIGO_ENTIDADE = EC.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
      "AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE "
      "AND ER.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
      "AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA "
      "AND EXISTS (SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA) "
      "AND RV.SEQUENCIAL_REGIAO_VENDA = :regiao_venda AND EC.CODIGO_ENTIDADE = :codigo_entidade) X");
  q.ParamByName("regiao_venda").SetValue(MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").Value());
  q.ParamByName("codigo_entidade").SetValue(entidade.Value());
  q.Open();
  // Covers a client with no valid link as well as one whose agents do not serve the region. Abort
  // also stops the exit or lookup that called this method.
  if (q.IsEmpty()) {
    ui::MessageDlg("Não existe Representante relacionado com este cliente!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (DBEdit4->CanFocus()) SetActiveControl(DBEdit4);
    else if (Panel_AgenteCliente->CanFocus()) SetActiveControl(Panel_AgenteCliente);
    core::Abort();
  }
  // As kept: only a field that already shows an agent takes the client's single one.
  if (core::Trim(DBEdit1->Text()).empty() || q.FieldByName("QTDE_AGENTE").AsInteger() != 1) return;
  // Filled before DBEdit4Exit is called, because that exit comes back to this method while the
  // agent's entity is null.
  MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetValue(q.FieldByName("ENTIDADE_REPRESENTANTE").Value());
  // The agent's exit runs ahead of the client's, since the client's link check needs the agent
  // already settled.
  DBEdit1Exit(nullptr);
  DBEdit4Exit(nullptr);
}

// ---- client or chain figures ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ExibeLimitesClienteRede() {
  // The chain figures apply when the client has a parent CNPJ and is not marked to ignore its
  // credit limit. Exactly one of the two sets of figures is visible; the debit text exists only
  // for the chain.
  const bool rede = Q_Cliente.Active() && !Q_Cliente.IsEmpty() && !Q_Cliente.FieldByName("CGC_MATRIZ").IsNull() &&
                    Q_Cliente.FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ").AsInteger() != 1;
  for (ui::TDBText* t : {dbLimiteCreditoR, dbTolLimiteCreditoR, dbSaldoR, dbLimitePedidoR, dbPedPendenteR, dbDebitoR})
    t->SetVisible(rede);
  for (ui::TDBText* t : {dbLimiteCreditoC, dbTolLimiteCreditoC, dbSaldoC, dbLimitePedidoC, dbPedPendenteC})
    t->SetVisible(!rede);
  if (rede) {
    ckbDistribuicaoRede->SetEnabled(!PedidoDerivado());
  } else {
    // Unticked as well as disabled, so a choice made for a chain client does not carry over to one
    // without a chain.
    ckbDistribuicaoRede->SetChecked(false);
    ckbDistribuicaoRede->SetEnabled(false);
  }
}

void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen(db::TDataSet& q) {
  const bool comLinha = !q.IsEmpty();
  // The client dataset may be opened while there is no main table yet, hence the null test before
  // the state is asked.
  if (MainTable && Editando()) {
    const int secoes = comLinha ? static_cast<int>(q.FieldByName("TEM_SECAO").AsInteger()) : 0;
    Panel_Secao->SetVisible(secoes > 0);
    // Sections rule out typing a price table, but the field is switched only on a new order; for a
    // stored one only the section panel follows.
    if (MainTable->State() == db::dsInsert) {
      DBEdit5->SetEnabled(secoes <= 0);
      b_tabela_preco->SetEnabled(secoes <= 0);
      CorCampo(DBEdit5, secoes <= 0);
    }
  }
  // Outside the editing test, so the rule is also current when an order is just viewed; no row
  // gives 0.
  vExigeInfPedidoCompraXML = comLinha ? static_cast<int>(q.FieldByName("EXIGE_INF_PEDIDO_COMPRA_XML").AsInteger()) : 0;
}

// ---- F3 and Esc ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::CampoCodigoKeyDown(ui::TComponent* Sender, ui::Word& Key, ui::TShiftState) {
  // Esc in the client field goes back to the agent, or to the panel when the agent's field cannot
  // take the focus. Other fields get no Esc handling here.
  if (Key == ui::VK_ESCAPE && Sender == DBEdit4) {
    if (DBEdit1->CanFocus()) SetActiveControl(DBEdit1);
    else if (Panel_AgenteCliente->CanFocus()) SetActiveControl(Panel_AgenteCliente);
    return;
  }
  if (Key != ui::VK_F3) return;
  // Pairs each code field with the name of its lookup button. A field left out of this table
  // simply ignores F3.
  const std::pair<ui::TComponent*, const char*> botoes[] = {
      {DBEdit4, "B_Cliente"},        {DBEdit1, "b_representante"}, {dbEquipeVenda, "b_EquipeVenda"},
      {DBEdit9, "b_secao"},          {DBEdit3, "B_Categoria"},     {DBEdit5, "B_TabelaPreco"},
      {DBEdit6, "B_CondicaoPagamento"}, {DBEdit11, "B_EspeciePagamento"}, {FindComponent("DBNotaDevolucao"), "b_nota_dev"},
      {DBEdit14, "b_porto"},         {DBEdit15, "SpeedButton4"}};
  for (const auto& [campo, nome] : botoes) {
    if (campo != Sender) continue;
    // Found by name at run time, so renaming a button on the form without changing the table
    // silently turns its F3 off.
    auto* botao = dynamic_cast<ui::TSpeedButton*>(FindComponent(nome));
    // A disabled lookup does nothing, the remittance client's too: a locked order stays locked.
    if (botao && botao->Enabled()) botao->Click();
    return;
  }
}

}  // namespace order_editor
