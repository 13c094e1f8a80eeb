// The loading-list forms' actions: orders put on the list (">", ">>", a double click), taken off
// ("<", "<<"), moved in the loading order, and the list dispatched. What an action writes it writes
// in one transaction after its checks, so that a refused or interrupted action leaves no empty list
// and no loading-order numbers behind, and an order another session took meanwhile is skipped and
// named instead of being moved from one list to another.
#include <algorithm>
#include <map>
#include <set>

#include "framework/protocolos.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"
#include "stock_query/loading_list/expedicao_consulta_sefaz.h"
#include "stock_query/loading_list/romaneio_comum.h"
#include "stock_query/loading_list/romaneio_statements.h"
#include "stock_query/loading_list/seleciona_romaneio.h"
#include "stock_query/order_list/digitacao_pedido.h"

namespace stock_query {

using romaneio::Executa;
using romaneio::Valor;

namespace {

const char* const kSelecione = "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !";
const char* const kMarchantErro = " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ";
// Callers complete this sentence by appending `textoMarchant`, which ends in ", ", and the words
// "não serão incluidos no romaneio!". With orders 12 and 15 the user reads "Os pedidos: 12, 15,
// não serão...".
const char* const kMarchantInfo =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: ";

// Shows the message and then throws the silent abort, so control does not come back to the caller
// and no `return` is needed after a call. A transaction open in the caller is left without its
// commit.
[[noreturn]] void Erro(const std::string& texto) {
  ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK);
  throw core::EAbort();
}
// Unlike `Erro`, this returns. A caller that must stop after it has to return or throw `EAbort`
// itself.
void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }


}  // namespace

// One order to be linked, with who put it on the list and when.
struct Inclusao {
  double pedido;
  // The connected user when the client has no debt; for an overdue client, the user that the order
  // list's debt check left in `usuarioInclusaoRomaneio`.
  std::string usuario;
  core::TDateTime data;
};

// The working state of one click on ">" or ">>". `Adiciona` fills the rows and the current order,
// `DefineRomaneio` the list's data, `IncluiPedidosRomaneio` the `inclusoes`, and `GravaAdicao`
// writes them, so the steps must run in that order.
struct TF_AdicionaPedidoRomaneioBase::Adicao {
  bool todos = false;
  bool aberta = false;  // a list was open in the form when the action started
  // `normais` and `marchants` split the rows taken; `tomados` is what the marchant rule lets
  // through, and the later steps work on it alone.
  std::vector<double> normais, marchants, tomados;
  std::string textoMarchant;
  // Runs parallel to `tomados`: entry i belongs to order i. Whoever changes `tomados` must rebuild
  // this too.
  std::vector<std::pair<double, double>> clientes;  // per key: client and company
  // The current available order (a new list takes its company, dates, region and freight).
  core::Variant empresa, emissao, regiao, frete, pedidoAtual;
  // Describes the grid's current row, which with ">" need not be one of the selected rows.
  bool atualMarchant = false;
  double atualQtdeMarchant = 0;
  std::string atualComposicao;
  // Set when a list is to be made. Until `GravaAdicao` inserts the row, such a list has neither a
  // key nor a record.
  bool listaNova = false;
  core::Variant objetoCusto;
  // A subset of `tomados` in the same order; it is shorter when an overdue client's order was
  // turned down.
  std::vector<Inclusao> inclusoes;
  int maior = 0;  // the highest loading-order number of the list
};

// Reads the stored state afresh, without looking at the grid. `NVL` turns an empty `EXPEDIDO` into
// 0, which leaves Null to mean that the list's row no longer exists.
TF_AdicionaPedidoRomaneioBase::Situacao TF_AdicionaPedidoRomaneioBase::SituacaoRomaneio() const {
  const core::Variant expedido =
      Valor("SELECT /*PRG# 0231*/ NVL(EXPEDIDO, 0) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
            {{"ROMANEIO", core::StrToFloat(sequencial_romaneio)}});
  if (expedido.IsNull()) return Situacao::Excluido;
  return expedido.AsInteger() != 0 ? Situacao::Expedido : Situacao::Aberto;
}

// Returns only while the list is open. It stands before the writes of the actions, and in
// `GravaAdicao` and `RetiraPedidos` it is asked once more inside the transaction, because the user
// may have spent time on questions since the first look.
void TF_AdicionaPedidoRomaneioBase::ConfereRomaneioAberto(const char* fim) {
  const Situacao s = SituacaoRomaneio();
  if (s != Situacao::Aberto) DeixaRomaneio(s, fim);
}

void TF_AdicionaPedidoRomaneioBase::DeixaRomaneio(Situacao s, const char* fim) {
  // Copied before the form lets go of the list, so that the message can still name it.
  const std::string numero = sequencial_romaneio;
  // The form lets go of the list first, so that whatever the user does next (leave, pick another
  // list) finds it free.
  LiberaRomaneio();
  Erro("O Romaneio " + numero +
       (s == Situacao::Excluido ? " não existe mais." : " já foi enviado para expedição por outro usuário.") + fim);
}

void TF_AdicionaPedidoRomaneioBase::LiberaRomaneio() {
  FechaRomaneio();
  HabilitaBotaoRomaneio();
  AtualizaPedidos();
}

// Compares the stored orders with the grid as sets of (order, loading number). Row order does not
// matter, but a swap does: stored (10,1) (11,2) against shown (10,2) (11,1) counts as changed.
// With the grid closed the shown set is empty, so one stored order is enough to report a change.
bool TF_AdicionaPedidoRomaneioBase::RomaneioMudou() {
  spine::SharedQuery q(
      "SELECT /*PRG# 0231*/ SEQUENCIAL_PEDIDO, NVL(ORDEM_CARREGAMENTO, 0) ORDEM_CARREGAMENTO FROM VELKA_VEN.PEDIDO "
      "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("ROMANEIO").SetAsFloat(core::StrToFloat(sequencial_romaneio));
  q.ParamByName("CODIGO_EMPRESA").SetValue(Lista().EmpresaEscolhida());
  q.Open();
  std::set<std::pair<double, double>> gravados, mostrados;
  for (; !q.Eof(); q.Next())
    gravados.insert({q.Fields(0).AsFloat(), q.Fields(1).AsFloat()});
  db::TQuery& l = Q_Pedido_Romaneio;
  if (l.Active())
    for (int r = 0; r < l.RecordCount(); ++r) {
      const core::Variant ordem = l.RowValue(r, l.FieldByName("ORDEM_CARREGAMENTO"));
      // A Null number counts as 0, matching the `NVL` in the statement; otherwise an order without
      // a number would look changed each time.
      mostrados.insert({l.RowValue(r, l.FieldByName("SEQUENCIAL_PEDIDO")).AsFloat(), ordem.IsNull() ? 0.0 : ordem.AsFloat()});
    }
  return gravados != mostrados;
}

// Runs when a dispatch finds that the grid is out of date. It reads both grids again and then ends
// in an abort on either path, so the user has to press the dispatch button again after seeing the
// stored orders.
void TF_AdicionaPedidoRomaneioBase::MostraRomaneioGravado() {
  const std::string numero = sequencial_romaneio;
  AtualizaPedidos();
  AtualizaRomaneio();
  // The other user took the last order off. The empty list is deleted and the form emptied before
  // the message, since there is nothing left to dispatch.
  if (Q_Pedido_Romaneio.IsEmpty()) {
    EsvaziaRomaneio();
    Erro("Os pedidos do Romaneio " + numero + " foram retirados por outro usuário. Nada foi enviado para expedição.");
  }
  AtualizaPesoRomaneio();
  Informa("O Romaneio " + numero + " foi alterado por outro usuário e agora mostra os pedidos gravados. "
          "Confira-os antes de enviá-lo para expedição.");
  throw core::EAbort();
}

// Tests the current row of `q`. `Adiciona` repeats the same two conditions row by row, so a change
// to the rule has to be made in both places.
bool TF_AdicionaPedidoRomaneioBase::EhMarchant(const db::TQuery& q) const {
  return q.FieldByName("COMPOSICAO").AsString() == "R" && q.FieldByName("QTDE_MARCHANT").AsFloat() > 0;
}

// The `IS NOT NULL` filter makes a category without a cost object give the same answer as no
// matching category: Null. A new list takes its cost object from here.
core::Variant TF_AdicionaPedidoRomaneioBase::RetornaObjetoCusto(double pedido) {
  return Valor("SELECT /*PRG# 0231*/ C.CODIGO_OBJETO_CUSTO FROM VELKA_VEN.PEDIDO P, VELKA_VEN.CATEGORIA_PEDIDO C "
               "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
               "AND C.CODIGO_OBJETO_CUSTO IS NOT NULL",
               {{"SEQUENCIAL_PEDIDO", pedido}});
}

// For a list that is already stored: its cost object is read from its row. While a new list is
// being prepared it has no row yet, so that path passes the value to `ValidaObjetoCustoDe`
// directly.
void TF_AdicionaPedidoRomaneioBase::ValidaObjetoCusto(const std::vector<double>& pedidos, double romaneio) {
  const core::Variant objeto = Valor(
      "SELECT /*PRG# 0231*/ CODIGO_OBJETO_CUSTO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
      {{"ROMANEIO", romaneio}});
  ValidaObjetoCustoDe(pedidos, objeto);
}

// Checks all the orders with one statement. A missing cost object counts as 0 on both sides, so an
// order without one fits a list without one and clashes with a list that has one. With list object
// 5 and orders 101 (5), 102 (none) and 103 (7), both 102 and 103 differ; `MIN` picks 102 for the
// message.
void TF_AdicionaPedidoRomaneioBase::ValidaObjetoCustoDe(const std::vector<double>& pedidos, const core::Variant& objeto) {
  if (pedidos.empty()) return;
  // The keys go into `VELKA.CLAUSULA_IN` and the statement reads them back with `CHAVE = 3`, so
  // that literal and `kChaveObjetoCusto` must stay equal.
  romaneio::GuardaChaves(romaneio::kChaveObjetoCusto, pedidos);
  // Set up before the query, so that the keys are cleared when the check refuses as well as when
  // it passes.
  ui::Afterwards limpa([] { spine::LimpaClausulaIn(romaneio::kChaveObjetoCusto); }, this);
  const core::Variant diferente = Valor(
      "SELECT /*PRG# 0231*/ MIN(P.SEQUENCIAL_PEDIDO) FROM VELKA_VEN.PEDIDO P, VELKA_VEN.CATEGORIA_PEDIDO C "
      "WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
      "AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = 3) "
      "AND NVL(C.CODIGO_OBJETO_CUSTO, 0) <> NVL(:OBJETO, 0)",
      {{"OBJETO", objeto}});
  if (!diferente.IsNull())
    Erro("A categoria do pedido (" + diferente.AsString() + ") não possui o mesmo objeto de custo do romaneio!");
}

// Writes a single number and checks neither gaps nor duplicates; keeping the sequence right is up
// to the caller. In `GravaAdicao` it runs before the commit, so number and link are stored
// together.
void TF_AdicionaPedidoRomaneioBase::AtualizaOrdemCarregamento(double pedido, int numero) {
  Executa("UPDATE /*PRG# 0231*/ VELKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
          {{"ORDEM", numero}, {"SEQUENCIAL_PEDIDO", pedido}});
}

// The row's position is its target number. Rows numbered 1, 2, 4, 5 cause two updates, 4 to 3 and
// 5 to 4, and then a second read; the first two rows are not written.
void TF_AdicionaPedidoRomaneioBase::Renumera() {
  // The read has to come first: the loop compares against the grid, and orders just linked or
  // taken off must already be reflected there.
  AtualizaRomaneio();
  const db::TField& chave = Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO");
  const db::TField& numero = Q_Pedido_Romaneio.FieldByName("ORDEM_CARREGAMENTO");
  bool mudou = false;
  for (int r = 0; r < Q_Pedido_Romaneio.RecordCount(); ++r)
    if (Q_Pedido_Romaneio.RowValue(r, numero).IsNull() || Q_Pedido_Romaneio.RowValue(r, numero).AsFloat() != r + 1) {
      AtualizaOrdemCarregamento(Q_Pedido_Romaneio.RowValue(r, chave).AsFloat(), r + 1);
      mudou = true;
    }
  // Numbers already in the list's order leave it as it was read.
  if (mudou) AtualizaRomaneio();
}

// ---- adding -------------------------------------------------------------------------------------
bool TF_AdicionaPedidoRomaneioBase::DefineRomaneio(Adicao& a) {
  // Settles which list receives the orders without writing anything. False means that the user
  // backed out or that the routing check refused; a marchant conflict throws instead.
  DigitacaoPedido& lista = Lista();
  // The question is put only to users with the `ALTERAR_PEDIDOS` permission. For the others the
  // condition fails at its first half and they go straight to a new list.
  if (lista.PermissaoUsuario("ALTERAR_PEDIDOS") == 1 &&
      ui::MessageDlg("Deseja gerar um novo romaneio? ", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
    // The picker works on this form through `Destino`. `Adiciona` cleared `sequencial_romaneio`
    // beforehand, so the key read after the dialog is the one chosen in it.
    const bool escolheu = ui::ShowModalOnce(
        F_DigitacaoPedidoSelecionaRomaneio, ui::CreateForm<TF_DigitacaoPedidoSelecionaRomaneio>(this),
        [this](TF_DigitacaoPedidoSelecionaRomaneio& p) {
          p.vFiltroDigitacaoPedido = vFiltro_digitacao_pedido;
          p.Destino = this;
        },
        [](TF_DigitacaoPedidoSelecionaRomaneio& p) { return p.cancela == 0; });
    if (!escolheu) return false;
    if (!VerificaRoteirizacao(sequencial_romaneio)) return false;
    // A picked list that already holds a marchant order takes no further orders.
    if (Valor(romaneio::kMarchant, {{"SEQUENCIAL_ROMANEIO", core::StrToFloat(sequencial_romaneio)}}).AsFloat() > 0)
      Erro(kMarchantErro);
    a.objetoCusto = Valor("SELECT /*PRG# 0231*/ CODIGO_OBJETO_CUSTO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                          {{"R", core::StrToFloat(sequencial_romaneio)}});
    return true;
  }
  // Only the intention is recorded here. The key and the row are made in `GravaAdicao`, so a
  // refusal by the checks in between leaves no empty list behind.
  a.listaNova = true;
  // The new list inherits the cost object of the current order, and the other orders are then
  // measured against it.
  a.objetoCusto = RetornaObjetoCusto(a.pedidoAtual.AsFloat());
  // The freight comes from the current order, else from the company's `FRETE_PADRAO`, else it is
  // "0". Each path ends in text, so the insert gets the same kind of value.
  if (a.frete.IsNull()) {
    const core::Variant padrao =
        Valor(std::string("SELECT ") + Tag() + " P.FRETE_PADRAO FROM VELKA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
              {{"CODIGO_EMPRESA", a.empresa}});
    a.frete = padrao.IsNull() ? core::Variant("0") : core::Variant(padrao.AsString());
  } else {
    a.frete = a.frete.AsString();
  }
  return true;
}

void TF_AdicionaPedidoRomaneioBase::IncluiPedidosRomaneio(Adicao& a) {
  // Turns `tomados` into `inclusoes`. An overdue client's order that is turned down is simply left
  // out, and the remaining orders go on.
  DigitacaoPedido& lista = Lista();
  // The clients with no debt are found for all the orders at once; those are put on the list by
  // the connected user, and only an overdue client's order goes through the check one by one
  // (its question is asked per order).
  std::map<double, std::vector<double>> clientesPorEmpresa;
  // Grouped by company because the debt lookup takes one company per call.
  for (const auto& [cliente, empresa] : a.clientes) clientesPorEmpresa[empresa].push_back(cliente);
  std::set<std::pair<double, double>> devedores;
  for (auto& [empresa, clientes] : clientesPorEmpresa) {
    // `unique` removes only neighbouring duplicates, hence the sort. A client with three orders is
    // looked up once.
    std::sort(clientes.begin(), clientes.end());
    clientes.erase(std::unique(clientes.begin(), clientes.end()), clientes.end());
    for (double c : romaneio::ClientesInadimplentes(clientes, empresa)) devedores.insert({c, empresa});
  }
  std::string usuario;
  core::TDateTime data = 0;
  // User and server time are fetched unless no order can need them. `devedores` holds distinct
  // pairs and `clientes` one entry per order, so a single order with a debt-free client already
  // makes the first smaller. With three orders of clients 7, 7 and 8, all overdue, 2 < 3 fetches
  // them needlessly, but they are never missing when needed.
  if (devedores.size() < a.clientes.size()) {
    usuario = core::Trim(spine::RetornaUsuario());
    data = spine::DataHoraServidor();
  }
  // Relies on `clientes[i]` describing `tomados[i]`.
  for (size_t i = 0; i < a.tomados.size(); ++i) {
    const auto [cliente, empresa] = a.clientes[i];
    if (!devedores.count({cliente, empresa}))
      a.inclusoes.push_back({a.tomados[i], usuario, data});
    else if (lista.validaClienteInadimplenteRomaneio(cliente, empresa))
      a.inclusoes.push_back({a.tomados[i], lista.usuarioInclusaoRomaneio, lista.dataInclusaoRomaneio});
  }
}

// Runs one addition from start to end: takes the rows, applies the marchant rule, settles the
// list, checks cost object and debt, and leaves the writing to `GravaAdicao`. Leaving before that
// last call writes no order and no list.
void TF_AdicionaPedidoRomaneioBase::Adiciona(bool todos) {
  Adicao a;
  a.todos = todos;
  // Kept from the start because the right grid may be opened during the writing, while the
  // numbering and the final refresh depend on how things stood at the click.
  a.aberta = ListaAberta();
  clausula_in.clear();
  count = 0;
  sequencialPedidosIncluir.clear();
  if (todos) {
    if (carregamento_ && Q_Pedidos.Active() && !Q_Pedidos.IsEmpty() && Q_Pedidos.FieldByName("QTDE_MARCHANT").AsFloat() > 1)
      Erro(kMarchantErro);
    // ">>" means the orders free now, so the left grid is read again first. Going to the first row
    // makes that order the one a new list takes its data from.
    AtualizaPedidos();
    Q_Pedidos.First();
  } else if (DBGrid1->SelectedRows().Count() == 0) {
    Erro(kSelecione);
  }
  // Placed after the refresh, which may have left the grid empty.
  if (!Q_Pedidos.Active() || Q_Pedidos.IsEmpty()) return;  // nothing to add
  // The current row is copied now because the refreshes after writing read the grid again and the
  // row may no longer be there.
  a.pedidoAtual = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value();
  a.empresa = Q_Pedidos.FieldByName("CODIGO_EMPRESA").Value();
  a.emissao = Q_Pedidos.FieldByName("DATA_EMISSAO").Value();
  a.regiao = Q_Pedidos.FieldByName("SEQUENCIAL_REGIAO_VENDA").Value();
  a.frete = Q_Pedidos.FieldByName("CODIGO_MODALIDADE_FRETE").Value();
  a.atualMarchant = EhMarchant(Q_Pedidos);
  a.atualQtdeMarchant = Q_Pedidos.FieldByName("QTDE_MARCHANT").AsFloat();
  a.atualComposicao = Q_Pedidos.FieldByName("COMPOSICAO").AsString();

  // The rows taken: every one, or the selected in selection order (in grid order in the twin).
  std::vector<int> linhas;
  if (todos) {
    for (int r = 0; r < Q_Pedidos.RecordCount(); ++r) linhas.push_back(r);
  } else {
    // The outer loop follows the selection, so clicking row 5 and then row 2 gives 5, 2, and
    // numbers are handed out in that sequence. The twin sorts this to 2, 5.
    for (int i = 0; i < DBGrid1->SelectedRows().Count(); ++i)
      for (int r = 0; r < Q_Pedidos.RecordCount(); ++r)
        if (Q_Pedidos.RowBookmark(r) == DBGrid1->SelectedRows().Items(i)) linhas.push_back(r);
    if (carregamento_) std::sort(linhas.begin(), linhas.end());
  }
  // Filled for all the rows taken, since which of them end up in `tomados` is decided further
  // down.
  std::map<double, std::pair<double, double>> clienteDe;  // per key: client and company
  std::vector<double> todas;
  for (int r : linhas) {
    auto v = [&](const char* campo) { return Q_Pedidos.RowValue(r, Q_Pedidos.FieldByName(campo)); };
    const double chave = v("SEQUENCIAL_PEDIDO").AsFloat();
    const bool marchant = v("COMPOSICAO").AsString() == "R" && v("QTDE_MARCHANT").AsFloat() > 0;
    (marchant ? a.marchants : a.normais).push_back(chave);
    if (marchant) a.textoMarchant += core::FloatToStr(chave) + ", ";
    todas.push_back(chave);
    clienteDe[chave] = {v("CODIGO_CLIENTE").AsFloat(), v("CODIGO_EMPRESA").AsFloat()};
  }
  // Clears before filling, and follows the order of the keys given; this is what keeps `clientes`
  // parallel to `tomados`.
  auto clientesDe = [&](const std::vector<double>& chaves) {
    a.clientes.clear();
    for (double c : chaves) a.clientes.push_back(clienteDe[c]);
  };

  // The marchant rule: a marchant order goes on a list of its own.
  if (carregamento_) {
    // For ">" in the twin: one marchant order selected by itself passes, while two of them, or one
    // together with a normal order, are refused whole.
    if (!todos && (a.marchants.size() >= 2 || (a.marchants.size() == 1 && todas.size() > 1))) Erro(kMarchantErro);
    if (!todos && a.aberta && Q_Pedido_Romaneio.RecordCount() > 0 &&
        Q_Pedido_Romaneio.FieldByName("MARCHANT").AsFloat() > 0 && a.atualComposicao == "R") {
      Informa("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ");
      throw core::EAbort();
    }
    a.tomados = todas;
  } else if (!a.aberta) {
    // Without an open list, marchant orders give way to normal ones: normal 101 with marchants 102
    // and 103 takes 101 and names the other two. Marchant 102 alone gets the list to itself, and
    // 102 with 103 alone is refused.
    if (a.marchants.size() >= 2 && a.normais.empty()) Erro(kMarchantErro);
    if (!a.marchants.empty() && !a.normais.empty()) Informa(kMarchantInfo + a.textoMarchant + "não serão incluidos no romaneio!");
    a.tomados = a.normais.empty() ? a.marchants : a.normais;
  } else {
    // An open list that holds a marchant order accepts nothing more, normal orders included.
    if (!Q_Pedido_Romaneio.IsEmpty() && Q_Pedido_Romaneio.FieldByName("MARCHANT").AsFloat() > 0) {
      Informa("O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ");
      throw core::EAbort();
    }
    if (a.atualMarchant) {
      Informa(kMarchantInfo + a.textoMarchant + "não serão incluidos no romaneio!");
      if (a.normais.empty()) throw core::EAbort();
    }
    a.tomados = a.normais;
  }
  if (a.tomados.empty()) return;
  clientesDe(a.tomados);

  // The list: the open one, or a new or picked one (nothing is written before the checks pass).
  if (!a.aberta) {
    // The key of an earlier list must not survive: either the picker sets a new one or it stays
    // empty until `GravaAdicao` numbers the new list.
    sequencial_romaneio.clear();
    if (!DefineRomaneio(a)) throw core::EAbort();
  } else {
    a.objetoCusto = Valor("SELECT /*PRG# 0231*/ CODIGO_OBJETO_CUSTO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                          {{"R", core::StrToFloat(sequencial_romaneio)}});
  }
  // Comes before the debt check, so that the user is not asked about clients of orders that would
  // be refused here anyway.
  ValidaObjetoCustoDe(a.tomados, a.objetoCusto);
  IncluiPedidosRomaneio(a);
  // If all the orders were turned down in the debt check, stopping here also keeps a new list from
  // being created without orders.
  if (a.inclusoes.empty()) return;
  GravaAdicao(a);
}

// Writes the list, the links and the numbers as one unit, then refreshes the form. The inner block
// ends the transaction before the final message and the refresh of the left grid; leaving it
// without `Commit` undoes the writes.
void TF_AdicionaPedidoRomaneioBase::GravaAdicao(Adicao& a) {
  std::vector<double> pulados;
  bool listaLida = false;  // the list's grid holds what the transaction wrote
  {
    db::Transaction<db::TDatabase> t(framework::BaseCompartilhada());
    if (a.listaNova) {
      sequencial_romaneio = core::FloatToStr(spine::ProximoSequencial("VELKA_VEN.SQ_ROMANEIO"));
      // `EXPEDIDO` 0 marks the list as open. `USUARIO_VISTO` matters later: `ExcluiRomaneioVazio`
      // removes an emptied list only for the user recorded here.
      Executa(std::string("Insert ") + Tag() +
                  " Into Velka_Ven.Romaneio (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA, "
                  "USUARIO_VISTO, CODIGO_OBJETO_CUSTO, CODIGO_MODALIDADE_FRETE, EXPEDIDO) "
                  "Values (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, SYSDATE, :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA, :USUARIO_VISTO, "
                  ":CODIGO_OBJETO_CUSTO, :CODIGO_MODALIDADE_FRETE, 0)",
              {{"SEQUENCIAL_ROMANEIO", core::StrToFloat(sequencial_romaneio)},
               {"CODIGO_EMPRESA", a.empresa},
               {"DATA_SAIDA", a.emissao},
               {"SEQUENCIAL_REGIAO_VENDA", a.regiao},
               {"USUARIO_VISTO", spine::RetornaUsuario()},
               {"CODIGO_OBJETO_CUSTO", a.objetoCusto},
               {"CODIGO_MODALIDADE_FRETE", a.frete}});
    } else {
      ConfereRomaneioAberto(kNadaAlterado);
    }
    const double romaneio = core::StrToFloat(sequencial_romaneio);
    // Read before the links are written, because orders linked with a number would raise the
    // maximum.
    a.maior = static_cast<int>(Valor(romaneio::kOrdemCarregamento, {{"sequencial_romaneio", romaneio}}).AsInteger());
    // One entry per element of `inclusoes`, used by the same index in the loop. A Null entry makes
    // the update's `NVL` keep the order's present number.
    const std::vector<core::Variant> numeros = NumerosAdicao(a);
    int ligados = 0;
    for (size_t i = 0; i < a.inclusoes.size(); ++i) {
      const Inclusao& inc = a.inclusoes[i];
      // Only an order still on no list and not cancelled is taken.
      const int64_t n = Executa(
          "update /*PRG# 0231*/ velka_ven.pedido set sequencial_romaneio = :SEQUENCIAL_ROMANEIO, "
          "usuario_inclusao_romaneio = :USUARIO, data_inclusao_romaneio = :DATA, "
          "ordem_carregamento = NVL(:ORDEM, ordem_carregamento) "
          "where sequencial_pedido = :SEQUENCIAL_PEDIDO and sequencial_romaneio is null and situacao <> 'C'",
          {{"SEQUENCIAL_ROMANEIO", romaneio},
           {"USUARIO", inc.usuario},
           {"DATA", core::Variant::DateTime(inc.data)},
           {"ORDEM", numeros[i]},
           {"SEQUENCIAL_PEDIDO", inc.pedido}});
      // No row updated means that the order was put on a list or cancelled by another session
      // after the grid was read. It is reported, not forced.
      if (n == 0) pulados.push_back(inc.pedido);
      else ++ligados;
      // These two record each order tried, skipped ones included, while `count` holds those really
      // linked: three tried and one skipped gives three keys and a count of 2.
      clausula_in += (clausula_in.empty() ? "" : ",") + core::FloatToStr(inc.pedido);
      sequencialPedidosIncluir.push_back(inc.pedido);
    }
    count = ligados;
    if (ligados == 0) {
      // Nothing linked: a list made for it goes with the transaction.
      Informa(MensagemPulados(pulados));
      // Cleared after the message, which quotes the number. Otherwise the form would keep the key
      // of a list that was rolled back.
      if (a.listaNova) sequencial_romaneio.clear();
      return;
    }
    // Renumbering before the commit means that no other session sees the new links with
    // provisional numbers.
    if (RenumeraAposAdicao(a)) {
      Renumera();
      listaLida = true;
    } else if (carregamento_ && a.aberta && !a.todos && existe_romaneio == 0) {
      // Every order added gets the number of orders the list holds now.
      const core::Variant n = Valor("SELECT /*PRG# 6544*/ COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R "
                                    "AND CODIGO_EMPRESA = :E",
                                    {{"R", romaneio}, {"E", a.empresa}});
      // Skipped orders are passed over because they may sit on another list, whose numbering must
      // not be touched. With 4 orders on the list, 3 tried and 1 skipped, the count is 6 and both
      // added orders get 6.
      for (const Inclusao& inc : a.inclusoes)
        if (std::find(pulados.begin(), pulados.end(), inc.pedido) == pulados.end())
          AtualizaOrdemCarregamento(inc.pedido, static_cast<int>(n.AsInteger()));
    }
    t.Commit();
  }
  // Told after the commit, so that the transaction does not stay open while the user reads.
  if (!pulados.empty()) Informa(MensagemPulados(pulados));
  GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
  AtualizaPedidos(a.todos && a.aberta);
  // `Renumera` leaves the grid as stored, so a second read is spared in that case.
  if (!listaLida) AtualizaRomaneio();
  if (a.aberta && existe_romaneio == 0) Q_Pedido_Romaneio.Last();
  AtualizaPesoRomaneio();
  B_Sair->SetEnabled(false);
  b_enviar->SetEnabled(true);
}

std::string TF_AdicionaPedidoRomaneioBase::MensagemPulados(const std::vector<double>& pulados) {
  // Quotes `sequencial_romaneio`, so it must be built while that key is still set.
  return "Os pedidos " + romaneio::Juntas(pulados, ", ") +
         " já foram incluídos em outro romaneio ou cancelados por outro usuário e não foram incluídos no romaneio " +
         sequencial_romaneio + ".";
}

// The loading-order number each order gets as it is linked (Null: left as it is, the list is
// renumbered afterwards).
std::vector<core::Variant> TF_AdicionaPedidoRomaneioBase::NumerosAdicao(const Adicao& a) {
  std::vector<core::Variant> v;
  const int n = static_cast<int>(a.tomados.size());
  int ultimo = a.maior;
  // For ">>" on the open list the count goes on from the last row shown. `Last` also moves the
  // grid's cursor.
  if (a.aberta && existe_romaneio == 0 && a.todos && !Q_Pedido_Romaneio.IsEmpty()) {
    Q_Pedido_Romaneio.Last();
    ultimo = static_cast<int>(Q_Pedido_Romaneio.FieldByName("ORDEM_CARREGAMENTO").AsInteger());
  }
  for (int i = 1; i <= static_cast<int>(a.inclusoes.size()); ++i) {
    if (carregamento_) {
      // In the twin, ">>" on an open list counts upwards: after 5, two orders get 6 and 7.
      // Otherwise all share one number past the highest, so 4 on the list plus 3 taken gives 7 to
      // each; unless `existe_romaneio` is set, `GravaAdicao` then replaces it.
      if (a.todos && a.aberta) v.emplace_back(existe_romaneio == 1 ? a.maior + i : ultimo + i);
      else v.emplace_back(a.maior + n);
    } else if (a.todos) {
      // In the plain form, ">>" on a list not open at the start counts from 1; on an open one it
      // goes on from the highest number or from the last row.
      v.emplace_back(!a.aberta ? i : existe_romaneio == 1 ? a.maior + i : ultimo + i);
    } else {
      // Null is acceptable with `existe_romaneio` 0 because `RenumeraAposAdicao` is then true for
      // ">" in this form, and `Renumera` gives the final numbers.
      v.push_back(existe_romaneio == 1 ? core::Variant(a.maior + i) : core::Variant());
    }
  }
  return v;
}

// Decides whether the list is numbered 1..n afterwards. A set `existe_romaneio` rules it out. The
// plain form renumbers except after ">>" on an open list, whose numbers already follow on; the
// twin renumbers only when no list was open at the start.
bool TF_AdicionaPedidoRomaneioBase::RenumeraAposAdicao(const Adicao& a) const {
  if (existe_romaneio != 0) return false;
  if (carregamento_) return !a.aberta;
  return !a.aberta || !a.todos;
}

void TF_AdicionaPedidoRomaneioBase::b_AdicionaClick(ui::TObject*) {
  // A double click on an order adds it as well, so the button's state is enforced here and not
  // left to the button.
  if (!b_Adiciona->Enabled()) return;
  Adiciona(false);
}

void TF_AdicionaPedidoRomaneioBase::b_Adiciona_TodosClick(ui::TObject*) {
  if (!b_Adiciona_Todos->Enabled()) return;
  Adiciona(true);
}

// ---- taking off ---------------------------------------------------------------------------------
void TF_AdicionaPedidoRomaneioBase::RetiraPedidos(const std::vector<int>& linhas) {
  // `linhas` are row positions in the grid as it stands, so callers must not read the grid again
  // between choosing the rows and this call. Keys left under this group are cleared first; they
  // would otherwise be taken off too.
  spine::LimpaClausulaIn(romaneio::kChaveRemocao);
  ui::Afterwards limpa([] { spine::LimpaClausulaIn(romaneio::kChaveRemocao); }, this);
  db::TQuery& q = Q_Pedido_Romaneio;
  std::vector<double> chaves;
  // All the rows are checked before anything is written, so one invoiced or expedited order
  // refuses the whole removal.
  for (int r : linhas) {
    const std::string chave = q.RowValue(r, q.FieldByName("SEQUENCIAL_PEDIDO")).AsString();
    if (q.RowValue(r, q.FieldByName("SITUACAO")).AsString() == "F")
      Erro("Operação não Permitida! O Pedido (" + chave + "), está Faturado!");
    // Shipping has picked batches for the order: it stays on its list.
    if (q.RowValue(r, q.FieldByName("ITEM_EXPEDIDO")).AsFloat() > 0)
      Erro("Operação não Permitida! O Pedido (" + chave + ") possui itens expedidos!");
    chaves.push_back(core::StrToFloat(chave));
  }
  if (chaves.empty()) return;
  db::Transaction<db::TDatabase> t(framework::BaseCompartilhada());
  ConfereRomaneioAberto(kNadaAlterado);
  romaneio::GuardaChaves(romaneio::kChaveRemocao, chaves);
  // `chave = 0` must match `kChaveRemocao`. The condition on the list's key leaves alone an order
  // that another session has meanwhile moved elsewhere.
  Executa(std::string("update ") + Tag() +
              " velka_ven.pedido set sequencial_romaneio = NULL, ordem_carregamento = 0 "
              "where sequencial_pedido in (select numero from velka.clausula_in where chave = 0) "
              "and sequencial_romaneio = :SEQUENCIAL_ROMANEIO",
          {{"SEQUENCIAL_ROMANEIO", core::StrToFloat(sequencial_romaneio)}});
  t.Commit();
}

// The conditions are part of the statement, so calling this for a list that still has orders, or
// that belongs to another user, deletes nothing.
void TF_AdicionaPedidoRomaneioBase::ExcluiRomaneioVazio() {
  std::string sql = std::string("DELETE ") + Tag() +
                    " FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND USUARIO_VISTO = USER "
                    "AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO)";
  if (carregamento_)
    sql += " AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_ROMANEIO I WHERE I.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO)";
  Executa(sql, {{"SEQUENCIAL_ROMANEIO", core::StrToFloat(sequencial_romaneio)}});
}

// The delete goes first because it needs the key that the form is about to let go of.
void TF_AdicionaPedidoRomaneioBase::EsvaziaRomaneio() {
  ExcluiRomaneioVazio();
  EsvaziaRomaneioNoForm();
}

void TF_AdicionaPedidoRomaneioBase::b_RemoveClick(ui::TObject*) {
  if (!b_Remove->Enabled() || !ListaAberta()) return;
  ConfereRomaneioAberto(kNadaAlterado);
  if (DBGrid2->SelectedRows().Count() == 0) Erro(kSelecione);
  std::vector<int> linhas;
  for (int r = 0; r < Q_Pedido_Romaneio.RecordCount(); ++r)
    for (int i = 0; i < DBGrid2->SelectedRows().Count(); ++i)
      if (Q_Pedido_Romaneio.RowBookmark(r) == DBGrid2->SelectedRows().Items(i)) linhas.push_back(r);
  // An emptied list has been deleted by now, so there is no weight or numbering left to update.
  if (RetiraEAtualiza(linhas)) return;
  AtualizaPesoRomaneio();
  // Closes the gap: taking the second of four orders off leaves 1, 3, 4, which become 1, 2, 3.
  Renumera();
}

// Emptiness is judged on the fresh read, not on the rows removed, so an order that another user
// added keeps the list alive.
bool TF_AdicionaPedidoRomaneioBase::RetiraEAtualiza(const std::vector<int>& linhas) {
  RetiraPedidos(linhas);
  AtualizaPedidos();
  AtualizaRomaneio();
  if (!Q_Pedido_Romaneio.IsEmpty()) return false;
  EsvaziaRomaneio();
  return true;
}

void TF_AdicionaPedidoRomaneioBase::b_Remove_TodosClick(ui::TObject*) {
  if (!ListaAberta()) return;
  // All of the list is what is stored, orders another user put on it included.
  ConfereRomaneioAberto(kNadaAlterado);
  if (RomaneioMudou()) AtualizaRomaneio();
  std::vector<int> linhas;
  for (int r = 0; r < Q_Pedido_Romaneio.RecordCount(); ++r) {
    // The plain form takes all the rows. The twin takes those with nothing in `QDTE_EXPEDIDO` plus
    // the selected ones, and these still face the checks in `RetiraPedidos`.
    bool selecionada = !carregamento_;
    if (carregamento_) {
      selecionada = Q_Pedido_Romaneio.RowValue(r, Q_Pedido_Romaneio.FieldByName("QDTE_EXPEDIDO")).AsFloat() == 0;
      for (int i = 0; i < DBGrid2->SelectedRows().Count(); ++i)
        selecionada = selecionada || Q_Pedido_Romaneio.RowBookmark(r) == DBGrid2->SelectedRows().Items(i);
    }
    if (selecionada) linhas.push_back(r);
  }
  RetiraPedidos(linhas);
  AtualizaPedidos();
  AtualizaRomaneio();
  // In the twin some orders may remain. The stored list is then kept, but the form lets go of it
  // in either case.
  if (Q_Pedido_Romaneio.IsEmpty()) ExcluiRomaneioVazio();
  EsvaziaRomaneioNoForm();
}

void TF_AdicionaPedidoRomaneioBase::RetiraAoFechar() {
  ConfereRomaneioAberto(kNadaAlterado);
  AtualizaRomaneio();  // the orders as stored
  db::TQuery& q = Q_Pedido_Romaneio;
  std::vector<int> livres;
  std::vector<double> ficam;
  // Splits by the same two conditions that `RetiraPedidos` refuses on, so the free rows pass its
  // checks and the others do not block the closing.
  for (int r = 0; r < q.RecordCount(); ++r) {
    if (q.RowValue(r, q.FieldByName("SITUACAO")).AsString() == "F" || q.RowValue(r, q.FieldByName("ITEM_EXPEDIDO")).AsFloat() > 0)
      ficam.push_back(q.RowValue(r, q.FieldByName("SEQUENCIAL_PEDIDO")).AsFloat());
    else
      livres.push_back(r);
  }
  if (RetiraEAtualiza(livres)) return;
  // Reached only when some orders stay on the list; the removed ones may have left gaps in their
  // numbers.
  Renumera();
  const std::string numero = sequencial_romaneio;
  FechaRomaneio();
  Informa("O Romaneio " + numero + " continua aberto com os pedidos " + romaneio::Juntas(ficam, ", ") +
          ", que possuem itens expedidos ou estão faturados. Escolha-o novamente para enviá-lo para expedição.");
}

// Touches the form alone, not the stored list. `LiberaRomaneio` goes through
// `HabilitaBotaoRomaneio` instead, whereas here the button is disabled and hidden outright.
void TF_AdicionaPedidoRomaneioBase::EsvaziaRomaneioNoForm() {
  FechaRomaneio();
  b_Romaneio->SetEnabled(false);
  b_Romaneio->SetVisible(false);
}

// ---- loading order ------------------------------------------------------------------------------
void TF_AdicionaPedidoRomaneioBase::MoveOrdem(const char* procedimento) {
  if (!ListaAberta() || Q_Pedido_Romaneio.IsEmpty()) return;
  ConfereRomaneioAberto(kNadaAlterado);
  // A procedure name cannot be a bind variable, so it is joined into the text; the two callers
  // pass literals. The block commits by itself, so this must not be called while other writes on
  // the same connection await their commit.
  Executa(std::string("BEGIN\nVELKA_VEN.PKG_PEDIDO.") + procedimento +
              "(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);\nCOMMIT;\nEND;",
          {{"SEQUENCIAL_ROMANEIO", Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value()},
           {"SEQUENCIAL_PEDIDO", Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").Value()}});
  ReposicionaRegistro();
}

// The move applies to the grid's current row, not to a multiple selection.
void TF_AdicionaPedidoRomaneioBase::b_SobeClick(ui::TObject*) {
  if (b_Sobe->Enabled()) MoveOrdem("ADIANTA_ORDEM_CARREGAMENTO");
}

void TF_AdicionaPedidoRomaneioBase::b_DesceClick(ui::TObject*) {
  if (b_Desce->Enabled()) MoveOrdem("RETARDA_ORDEM_CARREGAMENTO");
}

// ---- dispatch -----------------------------------------------------------------------------------
void TF_AdicionaPedidoRomaneioBase::b_EnviarClick(ui::TObject*) {
  // The order of the steps matters: the list is compared with what is stored, then freight and
  // Sefaz are checked, and only then does the short transaction mark it as dispatched. The user's
  // questions all come before that transaction.
  DigitacaoPedido& lista = Lista();
  const double romaneio = core::StrToFloat(sequencial_romaneio);
  // What is sent is what the user sees: a list another user dispatched, removed or changed since
  // the form read it is shown as it now stands instead.
  ConfereRomaneioAberto(kEnvioRecusado);
  if (RomaneioMudou()) MostraRomaneioGravado();
  if (!lista.ValidaTipoFretePedidoRomaneio(romaneio)) throw core::EAbort();
  {
    auto* consulta = ui::CreateForm<TF_ExpedicaoNovoConsultaClienteSefaz>(this);
    F_ExpedicaoNovoConsultaClienteSefaz = consulta;
    // The guard frees the query form and resets its global pointer on each way out, the aborts
    // below included.
    core::ScopeExit libera([] { ui::FreeAndNil(F_ExpedicaoNovoConsultaClienteSefaz); });
    const double daLinha = ListaAberta() && !Q_Pedido_Romaneio.IsEmpty()
                               ? Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()
                               : romaneio;
    consulta->gerenciaConsultaClienteSefaz(daLinha);
    // A blocked client ends the dispatch with no choice offered. Orders that could not be
    // consulted may go on, but only after the user agrees and `validarPedidosSemConsulta` accepts
    // them.
    if (consulta->bloqueado)
      Erro("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + sequencial_romaneio + ") possui Cliente(s) Bloqueado(s). \r" +
           consulta->sMsg);
    if (consulta->qtdeNaoConsultado > 0) {
      if (ui::MessageDlg("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?",
                         ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw core::EAbort();
      if (!consulta->validarPedidosSemConsulta()) throw core::EAbort();
    }
  }
  // The dispatch commits whatever the shared connection holds open, as the system always has.
  bool semParametros = false, jaExpedido = false;
  try {
    db::RunInTransaction(framework::BaseCompartilhada(), [&] {
      if (!carregamento_) {
        // Only the plain form depends on this parameter. A company without a parameter row cannot
        // dispatch, and the value 1 runs `kInverteOrdem` first.
        spine::SharedQuery q(
            " select /*PRG# 0231*/ utiliza_ordem_entrega from velka_ven.parametros where codigo_empresa = :CODIGO_EMPRESA");
        q.ParamByName("CODIGO_EMPRESA").SetValue(lista.EmpresaEscolhida());
        q.Open();
        semParametros = q.IsEmpty();
        if (semParametros) throw core::EAbort();
        // Shares the transaction with the update below, so a list found already dispatched also
        // gets its order change rolled back.
        if (q.Fields(0).AsInteger() == 1) Executa(romaneio::kInverteOrdem, {{"p_sequencial_romaneio", romaneio}});
      }
      // A list another session dispatched while this one checked it is not dispatched again.
      jaExpedido = Executa(std::string("update ") + Tag() +
                               " velka_ven.romaneio set expedido = 1, observacoes = :OBSERVACOES "
                               "where sequencial_romaneio = :SEQUENCIAL_ROMANEIO and nvl(expedido, 0) = 0",
                           {{"OBSERVACOES", Edit1->Text()}, {"SEQUENCIAL_ROMANEIO", romaneio}}) == 0;
      if (jaExpedido) throw core::EAbort();
    });
  } catch (const core::EAbort&) {
    // Told after the rollback, so that no question waits on an open transaction.
    if (semParametros) {
      ui::MessageDlg("É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
    }
    // The state is read again to choose between "no longer exists" and "already dispatched", as
    // the update touches no row in both cases. `DeixaRomaneio` throws, so the rethrow below serves
    // the other aborts.
    if (jaExpedido) DeixaRomaneio(SituacaoRomaneio(), kEnvioRecusado);
    throw;
  }
  // Reached only after the commit; a refused dispatch keeps the observations typed in `Edit1`.
  FechaRomaneio();
  HabilitaBotaoRomaneio();
  Edit1->SetText("");
}

}  // namespace stock_query
