// VELKA_VEN.PKG_PEDIDO: the server's validation of an order before it is closed, the store
// orders of a chain-store distribution made and undone with it, the due dates of a payment
// condition, the move of an order to another company, and an order moved one place in its loading
// list's loading order.
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/textforms.h"

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// What keeps an order from being closed, in the order the server looks; Null when it may close.
core::Variant ValidarPedido(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  const core::Variant pedido = c.Arg(0);
  struct Regra {
    const char* sql;
    const char* mensagem;
  };
  // Each statement counts the rows that break its rule.
  static const Regra regras[] = {
      {"SELECT COUNT(*) FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1)",
       "Pedido não encontrado."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SITUACAO IN ('C', 'F')",
       "Pedido cancelado ou faturado não pode ser fechado."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :1 AND NOT EXISTS "
       "(SELECT 1 FROM VELKA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE)",
       "Pedido sem cliente."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :1 AND NOT EXISTS "
       "(SELECT 1 FROM VELKA_FIN.REPRESENTANTE R WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE)",
       "Pedido sem agente."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_CATEGORIA_PEDIDO IS NULL",
       "Pedido sem categoria."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL",
       "Pedido sem condição de pagamento."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND ID_ESPECIE_COBRANCA IS NULL",
       "Pedido sem espécie de cobrança."},
      {"SELECT COUNT(*) FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1)",
       "Pedido sem itens."},
      {"SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND NVL(QUANTIDADE, 0) <= 0",
       "Pedido com item de quantidade zerada."},
      {"SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND NVL(VALOR_UNITARIO, 0) <= 0",
       "Pedido com item de valor unitário zerado."},
  };
  for (const Regra& r : regras)
    if (s.QueryValue(r.sql, {pedido}).AsInteger() > 0) return core::Variant(std::string(r.mensagem));
  return core::Variant();
}

// The store orders are made when the distribution order is approved; closing only marks that
// the distribution is due, so here nothing is written for an order without distribution.
void GeraPedidoDistribuicaoRede(oracle::RoutineCall&) {}

// The store orders generated from the order go, with their items.
void DesfazPedidoDistribRede(oracle::RoutineCall& c) {
  const core::Variant pedido = c.Arg(0);
  c.Session().Exec(
      "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
      "(SELECT SEQUENCIAL_PEDIDO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :1)",
      {pedido});
  c.Session().Exec("DELETE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :1", {pedido});
}

// The due dates of the condition's instalments counted from the date, "dd/mm/yyyy" each, in
// instalment order.
core::Variant VencimentoTitulos(oracle::RoutineCall& c) {
  if (c.Arg(0).IsNull() || c.Arg(1).IsNull()) return core::Variant();
  std::unique_ptr<oracle::Cursor> dias = c.Session().Query(
      "SELECT NVL(DIAS, 0) FROM VELKA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :1 ORDER BY NUMERO_PARCELA",
      {c.Arg(1)});
  const double base = std::floor(c.Arg(0).AsFloat());
  std::string texto;
  while (dias->Next()) {
    if (!texto.empty()) texto += " ";
    texto += core::DateToStr(base + dias->Value(0).AsFloat());
  }
  return texto.empty() ? core::Variant() : core::Variant(texto);
}

// The columns of a table, in their order.
std::vector<std::string> Colunas(oracle::StandInSession& s, const std::string& tabela) {
  std::unique_ptr<oracle::Cursor> c = s.Query("SELECT * FROM " + tabela + " WHERE 1 = 0");
  std::vector<std::string> nomes;
  for (const oracle::ColumnInfo& i : c->Columns()) nomes.push_back(i.name);
  return nomes;
}

// INSERT INTO tabela SELECT of the row `chave` of `coluna`, with the columns of `novos` bound
// to :2, :3... in that order and every other column copied.
void CopiaLinha(oracle::StandInSession& s, const std::string& tabela, const std::string& coluna,
                const core::Variant& chave, const std::vector<std::pair<std::string, core::Variant>>& novos) {
  std::string lista, valores;
  for (const std::string& c : Colunas(s, tabela)) {
    std::string valor = c;
    for (size_t i = 0; i < novos.size(); ++i)
      if (novos[i].first == c) valor = ":" + std::to_string(i + 2);
    lista += (lista.empty() ? "" : ", ") + c;
    valores += (valores.empty() ? "" : ", ") + valor;
  }
  std::vector<core::Variant> binds{chave};
  for (const auto& n : novos) binds.push_back(n.second);
  s.Exec("INSERT INTO " + tabela + " (" + lista + ") SELECT " + valores + " FROM " + tabela + " WHERE " + coluna +
             " = :1",
         binds);
}

// The sequence of the company's order keys, as its new orders take them.
std::string SequenciaPedido(oracle::StandInSession& s, const core::Variant& empresa) {
  std::string nome = s.QueryValue("SELECT SQ_PEDIDO FROM VELKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :1", {empresa})
                         .AsString();
  for (char ch : nome)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '.' && ch != '$') nome.clear();
  return nome.empty() ? "VELKA_VEN.SQ_PEDIDO" : nome;
}

// The order goes to the other company: a copy of it with its items there, under that company's
// next order key (its number too, as a new order's), and the order itself cancelled by the user.
void MoverPedidoEmpresa(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  const core::Variant pedido = c.Arg(0), destino = c.Arg(1);
  std::unique_ptr<oracle::Cursor> origem =
      s.Query("SELECT CODIGO_EMPRESA, SITUACAO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {pedido});
  if (!origem->Next()) oracle::RaiseApplicationError(20001, "Pedido não encontrado.");
  if (origem->Value(1).AsString() == "C") oracle::RaiseApplicationError(20001, "Pedido cancelado não pode ser movido.");
  if (destino.IsNull() || destino.AsFloat() == origem->Value(0).AsFloat() ||
      s.QueryValue("SELECT COUNT(*) FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1", {destino}).AsInteger() == 0)
    oracle::RaiseApplicationError(20001, "Empresa destino inválida.");
  const core::Variant chave = s.QueryValue("SELECT " + SequenciaPedido(s, destino) + ".NEXTVAL FROM DUAL");
  CopiaLinha(s, "VELKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", pedido,
             {{"SEQUENCIAL_PEDIDO", chave}, {"NUMERO_PEDIDO", chave}, {"CODIGO_EMPRESA", destino}});
  std::vector<core::Variant> itens;
  std::unique_ptr<oracle::Cursor> i = s.Query(
      "SELECT SEQUENCIAL_ITEM_PEDIDO FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 ORDER BY 1", {pedido});
  while (i->Next()) itens.push_back(i->Value(0));
  for (const core::Variant& item : itens)
    CopiaLinha(s, "VELKA_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", item,
               {{"SEQUENCIAL_ITEM_PEDIDO", s.QueryValue("SELECT VELKA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL")},
                {"SEQUENCIAL_PEDIDO", chave}});
  s.Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = USER "
         "WHERE SEQUENCIAL_PEDIDO = :1",
         {pedido});
}

// The order changes places with the one next to it in its list's loading order (earlier by one, or
// later by one); the first stays first and the last stays last, so the numbers stay 1 to n.
void MoveOrdemCarregamento(oracle::RoutineCall& c, int passo) {
  oracle::StandInSession& s = c.Session();
  const core::Variant romaneio = c.Arg(0), pedido = c.Arg(1);
  const core::Variant ordem = s.QueryValue(
      "SELECT ORDEM_CARREGAMENTO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_ROMANEIO = :2",
      {pedido, romaneio});
  if (ordem.IsNull()) return;
  const double destino = ordem.AsFloat() + passo;
  const double ultimo =
      s.QueryValue("SELECT NVL(MAX(ORDEM_CARREGAMENTO), 0) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :1", {romaneio})
          .AsFloat();
  if (destino < 1 || destino > ultimo) return;
  s.Exec("UPDATE VELKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :1 WHERE SEQUENCIAL_ROMANEIO = :2 AND ORDEM_CARREGAMENTO = :3",
         {ordem, romaneio, destino});
  s.Exec("UPDATE VELKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :1 WHERE SEQUENCIAL_PEDIDO = :2", {destino, pedido});
}
void AdiantaOrdemCarregamento(oracle::RoutineCall& c) { MoveOrdemCarregamento(c, -1); }
void RetardaOrdemCarregamento(oracle::RoutineCall& c) { MoveOrdemCarregamento(c, +1); }

}  // namespace

void Register_velka_ven_pkg_pedido(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", ValidarPedido);
  r.AddFunction("VELKA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS", VencimentoTitulos);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE", GeraPedidoDistribuicaoRede);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", DesfazPedidoDistribRede);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA", MoverPedidoEmpresa);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO", AdiantaOrdemCarregamento);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO", RetardaOrdemCarregamento);
}
