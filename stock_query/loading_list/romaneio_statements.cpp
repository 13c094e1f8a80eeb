/*
 * Builds the SQL text of the loading-list forms; nothing here runs a statement. Pedidos lists
 * orders that are on no list yet, PedidoRomaneio the orders of one list, and PesoRomaneio weighs
 * orders whose keys were stored in VELKA.CLAUSULA_IN beforehand. The first two share the text
 * fragments for the item value, the order columns and the delivery address, which refer to the
 * outer tables by their full names, so those names must stay unaliased in the queries that use
 * them. The flags decide which conditions, and with them which parameters, a statement contains.
 */
#include "stock_query/loading_list/romaneio_statements.h"

#include <utility>
#include <vector>

namespace stock_query::romaneio {

namespace {

// An item's value: by weight for a unit item of a product weighed in kg, by the quantity shipped
// (the ordered one while nothing is shipped) for another unit item, by the quantity for an item
// sold by weight. The form with loading order asks only the product's unit for the kg.
std::string ValorItem(bool carregamento) {
  // A product with weight unit KG and another unit of measure counts as weighed in kg in the plain
  // form only.
  const std::string kg =
      carregamento ? "PR.CODIGO_UNIDADE_MEDIDA" : "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)";
  // Ten units of 2.5 kg at 4.00 give 100.00 when weighed in kg. Otherwise 10 ordered and 8 shipped
  // give 32.00, and 10 ordered with none shipped give 40.00. Each item is rounded to two places
  // before it is summed, so the order's total is a sum of rounded values.
  return "ROUND(CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
         "                          CASE WHEN " + kg + " = 'KG' THEN IP.QUANTIDADE * PR.PESO_BRUTO * IP.VALOR_UNITARIO\n"
         "                               ELSE DECODE(NVL(IP.QUANTIDADE_EXPEDIDO, 0), 0, IP.QUANTIDADE, IP.QUANTIDADE_EXPEDIDO)"
         " * IP.VALOR_UNITARIO END\n"
         "                     ELSE IP.QUANTIDADE * IP.VALOR_UNITARIO END, 2)";
}

// Correlated with the PEDIDO row of the query around it. An order without items gives NULL, not 0,
// and the callers deal with that themselves.
std::string ValorTotal(const std::string& valorItem) {
  return "(SELECT SUM(" + valorItem + ")\n"
         "                  FROM VELKA_VEN.ITEM_PEDIDO IP, VELKA_VEN.PRODUTO PR\n"
         "                 WHERE IP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO\n"
         "                   AND PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO)";
}

// A marchant order: its agent's commission type composes by pass-through and the agent is the
// client's own entity.
const char* const kEhMarchant = R"SQL(TM.COMPOSICAO = 'R'
                   AND RM.CODIGO_ENTIDADE = CM.CODIGO_ENTIDADE)SQL";

// The order's own columns and those of its client, price table, payment, agent, city, charge kind
// and category, as both grids show them.
const char* const kColunasPedido = R"SQL(PEDIDO.*,
                       ENTIDADE.CPF_CNPJ CGC_CLIENTE,
                       ENTIDADE.NOME RAZAO_SOCIAL_CLIENTE,
                       CLIENTE.NOME_FANTAZIA FANTASIA,
                       SITUACAO_CLIENTE.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,
                       TABELA_PRECO.NUMERO_TABELA,
                       TABELA_PRECO.DESCRICAO DESCRICAO_TABELA_PRECO,
                       CONDICAO_PAGAMENTO.CODIGO_CONDICAO_PAGAMENTO,
                       CONDICAO_PAGAMENTO.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
                       REPRESENTANTE.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,
                       ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
                       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA,
                       CEP.CEP,
                       CIDADE.DESCRICAO CIDADE,
                       CIDADE.UF,
                       ENTIDADE.BAIRRO)SQL";

// DECODE treats NULL as equal to NULL, so an order without its own delivery place takes the
// client's address. An ordinary comparison with = would not match there.
const char* const kLocalEntrega = R"SQL(DECODE(PEDIDO.SEQUENCIAL_LOCAL_ENTREGA, NULL,
                      CLIENTE.ENDERECO || ' - ' || CLIENTE.NUMERO || ' ,' || CLIENTE.CIDADE,
                      LOCAL_ENTREGA.ENDERECO || ' - ' || LOCAL_ENTREGA.NUMERO || ' ,' || LOCAL_ENTREGA.CIDADE) LOCAL_ENTREGA)SQL";

}  // namespace

// The text is put together from the inside out: the innermost SELECT joins and filters the orders,
// the middle one, over X, adds the weight and applies the minimum order value, and the outer one
// only passes the columns on. The minimum has to be tested outside because VALOR_TOTAL and
// PEDIDO_MINIMO are aliases made in the innermost SELECT.
std::string Pedidos(bool carregamento, bool regiao, bool filtroData) {
  const std::string tag = carregamento ? kTagCarregamento : kTag;
  // The marchant orders counted once per group of orders that share a company, issue date and team
  // (or region, and in the plain form delivery date), instead of once per order listed.
  std::vector<std::pair<std::string, std::string>> grupo = {{"TRUNC(PM.DATA_EMISSAO)", "TRUNC(PEDIDO.DATA_EMISSAO)"}};
  // In each pair the first expression belongs to the counting sub-query (PM) and the second to the
  // listed order. The two must describe the same thing, or orders get the count of another group.
  if (!regiao) {
    grupo.push_back({"PM.ID_EQUIPE_VENDA", "PEDIDO.ID_EQUIPE_VENDA"});
  } else {
    grupo.push_back({"PM.SEQUENCIAL_REGIAO_VENDA", "PEDIDO.SEQUENCIAL_REGIAO_VENDA"});
    if (!carregamento) grupo.push_back({"TRUNC(PM.DATA_ENTREGA)", "TRUNC(PEDIDO.DATA_ENTREGA)"});
  }
  // These three strings are filled in step: the sub-query's columns, its GROUP BY and the join
  // condition. The plain region form gets G1 for the issue date, G2 for the region and G3 for the
  // delivery date, and liga then compares QM.G1, QM.G2 and QM.G3 with the order's own values.
  std::string colunas, agrupa, liga;
  for (size_t n = 0; n < grupo.size(); ++n) {
    const std::string nome = "G" + std::to_string(n + 1);
    colunas += grupo[n].first + " " + nome + ", ";
    agrupa += (n ? ", " : "") + grupo[n].first;
    // Each part starts with AND, which is why the join below opens with ON 1 = 1. A NULL on either
    // side never matches, so an order without a region, for example, gets no group and a count of
    // 0.
    liga += "\n                                  AND QM." + nome + " = " + grupo[n].second;
  }
  // The join covers every grouping column, so an order meets at most one QM row and is not
  // multiplied. It is a LEFT JOIN so that orders whose group has no marchant order stay in the
  // list; the NVL on QM.QUANTIDADE turns their count into 0.
  const std::string marchant =
      "                  LEFT JOIN (SELECT " + colunas + "COUNT(*) QUANTIDADE\n"
      "                               FROM VELKA_VEN.PEDIDO PM, VELKA_FIN.REPRESENTANTE RM, VELKA_FIN.TIPO_COMISSAO TM, VELKA_FIN.CLIENTE CM\n"
      "                              WHERE PM.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "                                AND PM.SITUACAO <> 'C'\n"
      "                                AND PM.SEQUENCIAL_ROMANEIO IS NULL\n"
      "                                AND RM.CODIGO_REPRESENTANTE = PM.CODIGO_REPRESENTANTE\n"
      "                                AND TM.ID_TIPO_COMISSAO = RM.ID_TIPO_COMISSAO\n"
      "                                AND CM.CODIGO_CLIENTE = PM.CODIGO_CLIENTE\n"
      "                                AND " + std::string(kEhMarchant) + "\n"
      "                              GROUP BY " + agrupa + ") QM\n"
      "                    ON 1 = 1" + liga + "\n";

  std::string s = "SELECT " + tag + " *\n  FROM (SELECT X.*,\n";
  if (!carregamento)
    s += "               DECODE(X.COMPOSICAO, 'S', 'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'M', 'Margem') DESCRICAO_COMPOSICAO,\n";
  // POSICAO here counts the PEDIDO rows with the order's own key, so it is 1 while that key is
  // unique. It is not a rank, unlike the POSICAO of PedidoRomaneio.
  s += "               VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO(X.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO\n"
       "          FROM (SELECT (SELECT COUNT(*) FROM VELKA_VEN.PEDIDO PP WHERE PP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) POSICAO,\n"
       "                       " + std::string(kColunasPedido) + ",\n"
       "                       " + ValorTotal(ValorItem(carregamento)) + " VALOR_TOTAL,\n"
       "                       NVL((SELECT ECR.PEDIDO_MINIMO FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES ECR\n"
       "                             WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
       "                               AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,\n"
       "                       TIPO_COMISSAO.COMPOSICAO,\n"
       "                       NVL(QM.QUANTIDADE, 0) QTDE_MARCHANT,\n"
       "                       DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,\n"
       "                       " + kLocalEntrega + "\n"
       "                  FROM VELKA_VEN.PEDIDO\n"
       "                  JOIN VELKA_FIN.REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
       "                  JOIN VELKA_FIN.CLIENTE ON CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
       "                  JOIN VELKA_VEN.TABELA_PRECO ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO\n"
       "                  JOIN VELKA_VEN.CONDICAO_PAGAMENTO ON CONDICAO_PAGAMENTO.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
       "                  JOIN VELKA_VEN.CATEGORIA_PEDIDO ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n"
       "                  JOIN VELKA_FIN.ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA\n"
       "                  JOIN VELKA_VEN.ENTIDADE ON ENTIDADE.CODIGO_ENTIDADE = CLIENTE.CODIGO_ENTIDADE\n";
  // Only the team filter reads EQUIPE_VENDA. As an inner join it also drops orders without a team,
  // even when all teams are asked for.
  if (!regiao) s += "                  JOIN VELKA_VEN.EQUIPE_VENDA ON EQUIPE_VENDA.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA\n";
  // Outer joins, because an order may lack a delivery place or its client a known postal code, and
  // it must still be listed.
  s += "                  LEFT JOIN VELKA_FIN.CEP ON CEP.CEP = ENTIDADE.CEP\n"
       "                  LEFT JOIN VELKA_FIN.CIDADE ON CIDADE.ID_CIDADE = CEP.CODIGO_CIDADE\n"
       "                  LEFT JOIN VELKA_FIN.TIPO_COMISSAO ON TIPO_COMISSAO.ID_TIPO_COMISSAO = REPRESENTANTE.ID_TIPO_COMISSAO\n"
       "                  LEFT JOIN VELKA_FIN.LOCAL_ENTREGA ON LOCAL_ENTREGA.SEQUENCIAL_LOCAL_ENTREGA = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA\n" +
       marchant;
  // The plain region form keeps orders whose client has no matching status row; the other forms
  // leave them out.
  s += std::string("                  ") + (regiao && !carregamento ? "LEFT JOIN" : "JOIN") +
       " VELKA_FIN.SITUACAO_CLIENTE ON SITUACAO_CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE = CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE\n";
  s += "                 WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
       "                   AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL\n";
  // The form with loading order excludes situation C alone and does not look at FECHADO. In both
  // forms an order with a NULL SITUACAO drops out, since comparing NULL is never true.
  s += carregamento ? "                   AND PEDIDO.SITUACAO <> 'C'\n"
                    : "                   AND PEDIDO.SITUACAO NOT IN ('C', 'R', 'E')\n"
                      "                   AND PEDIDO.FECHADO = 1\n";
  s += "                   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n";
  // Zero stands for all: the number 0 for regions, the text '0' for teams.
  s += regiao ? "                   AND (PEDIDO.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA OR :SEQUENCIAL_REGIAO_VENDA = 0)\n"
              : "                   AND (EQUIPE_VENDA.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA OR :CODIGO_EQUIPE_VENDA = '0')\n";
  // Here the issue period always applies and :FILTRAR_DATA does not occur in the text; in the
  // other branch a 0 in it switches the period off. Both ends are inclusive. As the issue date is
  // cut to midnight, a :DATA carrying a time of day would lose the orders of its own day.
  if (carregamento || filtroData)
    s += "                   AND TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN :DATA AND :DATA_FINAL\n";
  else
    s += "                   AND (:FILTRAR_DATA = 0 OR TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN :DATA AND :DATA_FINAL)\n";
  // With 0 every user's orders are shown; any other value keeps those entered by the connected
  // database user.
  if (!carregamento)
    s += "                   AND (:VISUALIZA_PEDIDOS_USUARIO = 0 OR PEDIDO.USUARIO_DIGITACAO = USER)\n";
  // The NVL keeps orders that have no SINTEGRA status, because NULL NOT IN (...) is never true.
  // Orders without items are left out by the EXISTS.
  s += "                   AND NVL(PEDIDO.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B')\n"
       "                   AND EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)\n";
  // The delivery range and the marker exclude each other, and the form with loading order has
  // neither unless filtroData is set. The marker is an SQL comment, so the statement is valid even
  // when nothing is put in its place.
  if (filtroData)
    s += "                   AND TRUNC(PEDIDO.DATA_ENTREGA) BETWEEN :DATA_INICIAL_FILTRO AND :DATA_FINAL_FILTRO\n";
  else if (!carregamento)
    s += std::string("                   ") + kFiltroPedidos + "\n";
  // With a minimum of 200 an order of 150 is dropped, unless its client has exactly one row in
  // ESPECIE_COBRANCA_CLIENTE. A total of NULL is replaced by the minimum and so passes, and an
  // agent without a minimum counts as 0.
  s += std::string("                 ORDER BY PEDIDO.") + (carregamento ? "NUMERO_PEDIDO" : "SEQUENCIAL_PEDIDO") + ") X\n"
       "         WHERE NVL(X.VALOR_TOTAL, X.PEDIDO_MINIMO) >= X.PEDIDO_MINIMO\n"
       "            OR (SELECT COUNT(*) FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = X.CODIGO_CLIENTE) = 1\n"
       "         ORDER BY X.SEQUENCIAL_PEDIDO, X.DATA_EMISSAO, X.VALOR_TOTAL, X.CODIGO_CLIENTE, X.FANTASIA, X.LOCAL_ENTREGA)\n";
  return s;
}

std::string PedidoRomaneio(bool carregamento) {
  const std::string tag = carregamento ? kTagCarregamento : kTag;
  // Orders on a list are shown even without items, so the missing sum becomes 0 here; Pedidos
  // leaves such orders out instead.
  const std::string valor = "NVL(" + ValorTotal(ValorItem(carregamento)) + ", 0)";
  // Counts the lot rows recorded for the order's items, not the quantities in them.
  const std::string expedidoPedido =
      "(SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO_LOTE L, VELKA_VEN.ITEM_PEDIDO IL\n"
      "                 WHERE IL.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND L.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO)";
  // In the plain form an order with loading order 0 or NULL is sorted as 9999, so 2, 0, 1 come out
  // as 1, 2, 0. With loading order the bare value is used: 0 comes first, and NULL last by
  // Oracle's ascending default.
  const std::string ordem = carregamento ? "X.ORDEM_CARREGAMENTO" : "DECODE(NVL(X.ORDEM_CARREGAMENTO, 0), 0, 9999, X.ORDEM_CARREGAMENTO)";
  // The further columns settle ties between equal loading orders; ROW_NUMBER still gives every row
  // its own position.
  const std::string ordemPor = ordem + ", X.NUMERO_PEDIDO, X.DATA_EMISSAO, X.VALOR_TOTAL, X.CODIGO_CLIENTE, " +
                               (carregamento ? "X.FANTASIA, " : "") + "X.LOCAL_ENTREGA";
  // For two orders with 2 and 3 lot rows, QDTE_EXPEDIDO is 5 on both rows in the plain form, and 2
  // and 3 in the form with loading order. The orders are already on the list, so most joins are
  // outer ones that tolerate missing details; the charge kind and the client's entity are still
  // required. :ROMANEIO occurs several times and is one value throughout.
  std::string s =
      "SELECT " + tag + " Y.*,\n"
      "       VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO(Y.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO\n"
      "  FROM (SELECT X.*,\n"
      "               ROW_NUMBER() OVER (ORDER BY " + ordemPor + ") POSICAO,\n" +
      (carregamento ? "               X.ITEM_EXPEDIDO QDTE_EXPEDIDO\n" : "               SUM(X.ITEM_EXPEDIDO) OVER () QDTE_EXPEDIDO\n") +
      "          FROM (SELECT " + kColunasPedido + ",\n"
      "                       DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,\n"
      "                       " + kLocalEntrega + ",\n"
      "                       " + valor + " VALOR_TOTAL,\n"
      "                       " + expedidoPedido + " ITEM_EXPEDIDO,\n"
      // Every row is of the list :ROMANEIO: its counts are the list's, asked once.
      "                       (SELECT COUNT(*) FROM VELKA_VEN.PEDIDO PQ WHERE PQ.SEQUENCIAL_ROMANEIO = :ROMANEIO) QUANTIDADE_REGISTROS,\n"
      "                       (SELECT COUNT(*)\n"
      "                          FROM VELKA_VEN.PEDIDO PM, VELKA_FIN.REPRESENTANTE RM, VELKA_FIN.TIPO_COMISSAO TM, VELKA_FIN.CLIENTE CM\n"
      "                         WHERE PM.SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
      "                           AND RM.CODIGO_REPRESENTANTE = PM.CODIGO_REPRESENTANTE\n"
      "                           AND TM.ID_TIPO_COMISSAO = RM.ID_TIPO_COMISSAO\n"
      "                           AND CM.CODIGO_CLIENTE = PM.CODIGO_CLIENTE\n"
      "                           AND " + kEhMarchant + ") MARCHANT\n"
      "                  FROM VELKA_VEN.PEDIDO\n"
      "                  LEFT JOIN VELKA_FIN.REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
      "                  LEFT JOIN VELKA_FIN.CLIENTE ON CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
      "                  LEFT JOIN VELKA_VEN.TABELA_PRECO ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO\n"
      "                  LEFT JOIN VELKA_VEN.CONDICAO_PAGAMENTO ON CONDICAO_PAGAMENTO.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
      "                  LEFT JOIN VELKA_VEN.CATEGORIA_PEDIDO ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n"
      "                  LEFT JOIN VELKA_FIN.SITUACAO_CLIENTE ON SITUACAO_CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE = CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE\n"
      "                  JOIN VELKA_FIN.ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA\n"
      "                  JOIN VELKA_VEN.ENTIDADE ON ENTIDADE.CODIGO_ENTIDADE = CLIENTE.CODIGO_ENTIDADE\n"
      "                  LEFT JOIN VELKA_FIN.CEP ON CEP.CEP = ENTIDADE.CEP\n"
      "                  LEFT JOIN VELKA_FIN.CIDADE ON CIDADE.ID_CIDADE = CEP.CODIGO_CIDADE\n"
      "                  LEFT JOIN VELKA_FIN.LOCAL_ENTREGA ON LOCAL_ENTREGA.SEQUENCIAL_LOCAL_ENTREGA = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA\n"
      "                 WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
      "                   AND PEDIDO.SEQUENCIAL_ROMANEIO > 0\n"
      "                   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "                   AND PEDIDO.SEQUENCIAL_ROMANEIO = :ROMANEIO) X) Y\n"
      " ORDER BY Y.POSICAO\n";
  return s;
}

// The keys must be stored under `chave` before the statement runs. With no keys the sum is NULL
// rather than 0, and a key stored twice counts once because IN only tests membership.
std::string PesoRomaneio(bool carregamento, int chave) {
  const std::string in = "(SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = " + std::to_string(chave) + ")";
  // Computes the weight from the items: one of type P counts its quantity as weight, the others
  // quantity times gross weight. A P item of 12.5 and 4 units of 3 kg give 24.5; an item with an
  // unknown weight adds 0.
  if (carregamento)
    return "SELECT /*PRG# 6544*/ SUM(NVL(DECODE(ITEM_PEDIDO.TIPO_UNIDADE_MEDIDA, 'P',\n"
           "       ITEM_PEDIDO.QUANTIDADE, PRODUTO.PESO_BRUTO * ITEM_PEDIDO.QUANTIDADE),0)) PESO_TOTAL_PEDIDO\n"
           "  FROM VELKA_VEN.PEDIDO, VELKA_VEN.ITEM_PEDIDO, VELKA_VEN.PRODUTO\n"
           " WHERE ITEM_PEDIDO.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO\n"
           "   AND PRODUTO.SEQUENCIAL_PRODUTO = ITEM_PEDIDO.SEQUENCIAL_PRODUTO\n"
           "   AND PEDIDO.SEQUENCIAL_PEDIDO IN " + in + "\n";
  // The plain form leaves the weight of each order to the same database function that fills
  // PESO_TOTAL_PEDIDO in the grids.
  return "SELECT /*PRG# 0231*/ SUM(PESO_TOTAL_PEDIDO) PESO_TOTAL_PEDIDO\n"
         "  FROM (SELECT VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO(PEDIDO.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO\n"
         "          FROM VELKA_VEN.PEDIDO\n"
         "         WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
         "           AND PEDIDO.SEQUENCIAL_PEDIDO IN " + in + ")\n";
}

// Gives 0 for a list without orders, where kMaiorOrdem gives NULL; the column and parameter names
// differ between the two as well.
const char* const kOrdemCarregamento =
    "SELECT /*PRG# 0231*/ NVL(MAX(ORDEM_CARREGAMENTO), 0) ORDEM_CARREGAMENTO FROM VELKA_VEN.PEDIDO "
    "WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio";

// Repeats the condition of kEhMarchant in its own text, so a change to what counts as a marchant
// order has to be made in both places.
const char* const kMarchant = R"SQL(SELECT /*PRG# 0231*/ COUNT(*) QUANTIDADE
  FROM VELKA_VEN.PEDIDO PM, VELKA_FIN.REPRESENTANTE RM, VELKA_FIN.TIPO_COMISSAO TM, VELKA_FIN.CLIENTE CM
 WHERE PM.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND RM.CODIGO_REPRESENTANTE = PM.CODIGO_REPRESENTANTE
   AND TM.ID_TIPO_COMISSAO = RM.ID_TIPO_COMISSAO
   AND CM.CODIGO_CLIENTE = PM.CODIGO_CLIENTE
   AND TM.COMPOSICAO = 'R'
   AND RM.CODIGO_ENTIDADE = CM.CODIGO_ENTIDADE)SQL";

// One order in situation E or R is enough to make POSSUI_ROTEIRIZACAO 1. An order without an
// integration row is read as P and counts as 0. Having no GROUP BY, the query returns one row even
// for a list without orders, with both columns NULL.
const char* const kVerificaRoteirizacao = R"SQL(SELECT /*PRG# 0231*/
       MAX(CASE WHEN NVL(PI.SITUACAO_INTEGRACAO, 'P') IN ('E', 'R') THEN 1 ELSE 0 END) POSSUI_ROTEIRIZACAO,
       MAX(DECODE(NVL(PA.LAYOUT_EXPORTACAO_DADOS, 0), 1, 'Roteirizador', 2, 'Roteirizador Visilog', 3, 'Pathfind', '')) ROTEIRIZADOR
  FROM VELKA_VEN.PEDIDO P
  LEFT JOIN VELKA_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN VELKA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)SQL";

// Returns no row when the connected database user has no FUNCIONARIO record.
const char* const kPermissaoRoteirizacao =
    "SELECT /*PRG# 0231*/ PERMITE_ALTERAR_ROM_INTEGRADO FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = USER";

const char* const kMaiorOrdem =
    "select /*PRG# 0231*/ max(ordem_carregamento) ordem from velka_ven.pedido\n where sequencial_romaneio = :romaneio";

// The answer lies in whether a row comes back, not in its value. A list whose EXPEDIDO is NULL
// does not count as open here.
const char* const kRomaneiosAbertos =
    "SELECT /*PRG# 0231*/ 1 FROM velka_ven.romaneio WHERE usuario_visto = USER AND expedido = 0";

const char* const kPesquisaRomaneio =
    "SELECT /*PRG# 0231*/ SEQUENCIAL_ROMANEIO \"Romaneio\", DATA \"Data\" FROM VELKA_VEN.ROMANEIO "
    "WHERE USUARIO_VISTO = USER AND EXPEDIDO = 0 AND CODIGO_EMPRESA = :CODIGO_EMPRESA";

// Renumbers the list from 1 while walking it from the highest loading order down: 1, 2, 3 become
// 3, 2, 1, and gaps close, so 2, 5, 9 also become 3, 2, 1. Oracle puts NULL first in a descending
// sort, so orders without a loading order get the lowest numbers. The loop reads the rows as they
// stood when it opened, so its updates do not disturb the sequence. There is no COMMIT, which
// leaves that to the caller's transaction.
const char* const kInverteOrdem = R"SQL(DECLARE
  V_ORDEM NUMBER ::= 0;
BEGIN
  FOR R IN (SELECT /*PRG# 0231*/ SEQUENCIAL_PEDIDO FROM VELKA_VEN.PEDIDO
             WHERE SEQUENCIAL_ROMANEIO = :p_sequencial_romaneio
             ORDER BY ORDEM_CARREGAMENTO DESC) LOOP
    V_ORDEM ::= V_ORDEM + 1;
    UPDATE /*PRG# 0231*/ VELKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = V_ORDEM WHERE SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO;
  END LOOP;
END;)SQL";

}  // namespace stock_query::romaneio
