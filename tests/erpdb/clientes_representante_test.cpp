// The entities of each agent's clients, kept with the names the lookups show, and the order
// editor's client lookup of an agent that the server reads from them: after every kind of write to
// entities, clients and links, the kept rows are what the join gives, and the lookup shows the rows
// of its statement as written, in its order (names without a value last, ties as they fall); only
// the lookup's own text is read from the kept rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "tests/erpdb/escritas.h"
#include "tests/erpdb/sessao_demo.h"

namespace {

constexpr int kAgente = 9001, kOutroAgente = 9002, kSemClientes = 9003;

// Entities with a trade name, with the name alone, with neither (shown last), two of one trade
// name (a tie), two rows of one code, two alike but for their flag (one row in the lookup), one in
// lower case, one without clients; clients of one entity, of none, of a code no entity has; links
// open and excluded by date or by user.
const char* const kCadastro[] = {
    "INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, RAZAO_SOCIAL, CPF_CNPJ, ATIVA) "
    "SELECT 101, 501, 'ALFA NOME', 'ALFA', 'ALFA LTDA', '111', 1 FROM DUAL UNION ALL "
    "SELECT 102, 502, 'BETA NOME', NULL, NULL, '222', 1 FROM DUAL UNION ALL "
    "SELECT 103, 503, NULL, NULL, NULL, '333', 1 FROM DUAL UNION ALL "
    "SELECT 104, 504, 'GAMA', 'ALFA', 'GAMA SA', '444', 0 FROM DUAL UNION ALL "
    "SELECT 105, 504, 'GAMA DOIS', 'ZETA', 'ZETA SA', '445', 1 FROM DUAL UNION ALL "
    "SELECT 106, 506, 'DELTA', 'delta', NULL, NULL, 1 FROM DUAL UNION ALL "
    "SELECT 107, 507, 'SEM CLIENTE', 'SEM CLIENTE', 'SEM CLIENTE SA', '777', 1 FROM DUAL UNION ALL "
    "SELECT 108, 508, NULL, NULL, NULL, '888', 1 FROM DUAL UNION ALL "
    "SELECT 109, 509, 'IGUAL', 'IGUAL', 'IGUAL SA', '999', 1 FROM DUAL UNION ALL "
    "SELECT 110, 509, 'IGUAL', 'IGUAL', 'IGUAL SA', '999', 0 FROM DUAL",
    "INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, RAZAO_SOCIAL) "
    "SELECT 201, 501, 'C1' FROM DUAL UNION ALL SELECT 202, 502, 'C2' FROM DUAL UNION ALL "
    "SELECT 203, 503, 'C3' FROM DUAL UNION ALL SELECT 204, 504, 'C4' FROM DUAL UNION ALL "
    "SELECT 205, 504, 'C5' FROM DUAL UNION ALL SELECT 206, 506, 'C6' FROM DUAL UNION ALL "
    "SELECT 208, 508, 'C8' FROM DUAL UNION ALL SELECT 209, 509, 'C9' FROM DUAL UNION ALL "
    "SELECT 210, NULL, 'C10' FROM DUAL UNION ALL SELECT 211, 599, 'C11' FROM DUAL",
    "INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DATA_EXCLUSAO, USUARIO_EXCLUSAO) "
    "SELECT 201, 9001, NULL, NULL FROM DUAL UNION ALL SELECT 202, 9001, NULL, NULL FROM DUAL UNION ALL "
    "SELECT 203, 9001, NULL, NULL FROM DUAL UNION ALL SELECT 204, 9001, NULL, NULL FROM DUAL UNION ALL "
    "SELECT 205, 9001, NULL, NULL FROM DUAL UNION ALL SELECT 206, 9001, NULL, NULL FROM DUAL UNION ALL "
    "SELECT 208, 9001, SYSDATE, NULL FROM DUAL UNION ALL SELECT 209, 9001, NULL, NULL FROM DUAL UNION ALL "
    "SELECT 210, 9001, NULL, NULL FROM DUAL UNION ALL SELECT 211, 9001, NULL, NULL FROM DUAL UNION ALL "
    "SELECT 201, 9002, NULL, NULL FROM DUAL UNION ALL SELECT 203, 9002, NULL, 'FULANO' FROM DUAL UNION ALL "
    "SELECT 206, 9002, NULL, NULL FROM DUAL",
};

using erpdbtest::Escrita;
using erpdbtest::NomeDoCaso;

const std::vector<Escrita> kEscritas = {
    {"nothing written", {}},
    {"an entity's trade name changed", {"UPDATE VELKA_VEN.ENTIDADE SET FANTASIA = 'OMEGA' WHERE ID_ENTIDADE = 101"}},
    {"an entity's trade name cleared: its name shows",
     {"UPDATE VELKA_VEN.ENTIDADE SET FANTASIA = NULL WHERE ID_ENTIDADE = 101"}},
    {"the name changed of an entity without a trade name",
     {"UPDATE VELKA_VEN.ENTIDADE SET NOME = 'BETA NOVO' WHERE ID_ENTIDADE = 102"}},
    {"an entity's document and flag changed",
     {"UPDATE VELKA_VEN.ENTIDADE SET CPF_CNPJ = '000', ATIVA = 0 WHERE ID_ENTIDADE = 101"}},
    {"an entity moved to another client's code", {"UPDATE VELKA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 506 WHERE ID_ENTIDADE = 101"}},
    {"an entity moved to a code without clients, another of its old code staying",
     {"UPDATE VELKA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 777 WHERE ID_ENTIDADE = 104"}},
    {"an entity renumbered", {"UPDATE VELKA_VEN.ENTIDADE SET ID_ENTIDADE = 1101 WHERE ID_ENTIDADE = 101"}},
    {"an entity deleted, another of its code staying", {"DELETE FROM VELKA_VEN.ENTIDADE WHERE ID_ENTIDADE = 104"}},
    {"an entity written after its client",
     {"INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (111, 599, 'TARDIA', 1)"}},
    {"every entity's trade name written at once", {"UPDATE VELKA_VEN.ENTIDADE SET FANTASIA = NOME"}},
    {"an entity written again with the values it has",
     {"UPDATE VELKA_VEN.ENTIDADE SET ID_ENTIDADE = ID_ENTIDADE, CODIGO_ENTIDADE = CODIGO_ENTIDADE, NOME = NOME, "
      "FANTASIA = FANTASIA, RAZAO_SOCIAL = RAZAO_SOCIAL, CPF_CNPJ = CPF_CNPJ, ATIVA = ATIVA WHERE ID_ENTIDADE = 105"}},
    {"a client written after its link",
     {"INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (212, 9002)",
      "INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE) VALUES (212, 507)"}},
    {"a client moved to another entity", {"UPDATE VELKA_FIN.CLIENTE SET CODIGO_ENTIDADE = 507 WHERE CODIGO_CLIENTE = 201"}},
    {"a client's entity cleared", {"UPDATE VELKA_FIN.CLIENTE SET CODIGO_ENTIDADE = NULL WHERE CODIGO_CLIENTE = 202"}},
    {"a client renumbered away from its links", {"UPDATE VELKA_FIN.CLIENTE SET CODIGO_CLIENTE = 2201 WHERE CODIGO_CLIENTE = 201"}},
    {"a client deleted, another of its entity staying", {"DELETE FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 204"}},
    {"both clients of an entity deleted", {"DELETE FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE IN (204, 205)"}},
    {"a link added", {"INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (202, 9002)"}},
    {"a link excluded by date",
     {"UPDATE VELKA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE WHERE CODIGO_CLIENTE = 201 "
      "AND CODIGO_REPRESENTANTE = 9001"}},
    {"a link excluded by user",
     {"UPDATE VELKA_FIN.CLIENTE_REPRESENTANTE SET USUARIO_EXCLUSAO = 'FULANO' WHERE CODIGO_CLIENTE = 206 "
      "AND CODIGO_REPRESENTANTE = 9002"}},
    {"a link's exclusion undone",
     {"UPDATE VELKA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = NULL WHERE CODIGO_CLIENTE = 208",
      "UPDATE VELKA_FIN.CLIENTE_REPRESENTANTE SET USUARIO_EXCLUSAO = NULL WHERE CODIGO_CLIENTE = 203"}},
    {"a link moved to another agent",
     {"UPDATE VELKA_FIN.CLIENTE_REPRESENTANTE SET CODIGO_REPRESENTANTE = 9003 WHERE CODIGO_CLIENTE = 201 "
      "AND CODIGO_REPRESENTANTE = 9002"}},
    {"a link moved to another client",
     {"UPDATE VELKA_FIN.CLIENTE_REPRESENTANTE SET CODIGO_CLIENTE = 209 WHERE CODIGO_CLIENTE = 206 "
      "AND CODIGO_REPRESENTANTE = 9002"}},
    {"one of two links to an entity deleted",
     {"DELETE FROM VELKA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = 205 AND CODIGO_REPRESENTANTE = 9001"}},
    {"every link of an agent deleted", {"DELETE FROM VELKA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 9001"}},
};

// The kept rows and the join they stand for, row for row, every column as text, in one order.
const char* const kMantidas =
    "SELECT CODIGO_REPRESENTANTE || '|' || CODIGO_CLIENTE || '|' || ID_ENTIDADE || '|' || CODIGO_ENTIDADE || '|' || "
    "FANTASIA || '|' || RAZAO_SOCIAL || '|' || CPF_CNPJ || '|' || ATIVA FROM VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE "
    "ORDER BY 1";
const char* const kJuncao =
    "SELECT CR.CODIGO_REPRESENTANTE || '|' || CR.CODIGO_CLIENTE || '|' || E.ID_ENTIDADE || '|' || E.CODIGO_ENTIDADE "
    "|| '|' || E.FANTASIA || '|' || E.RAZAO_SOCIAL || '|' || E.CPF_CNPJ || '|' || E.ATIVA "
    "FROM VELKA_VEN.V_ENTIDADE E, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR "
    "WHERE C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
    "AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL ORDER BY 1";

// The order editor's lookup as it opens it (its statement inside the dialog's own), and with the
// dialog's word search on the trade name; {DE} is the statement's FROM list.
const char* const kPesquisa =
    "SELECT * FROM (\nSELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", "
    "E.RAZAO_SOCIAL \"Razão Social\", E.CPF_CNPJ \"CNPJ\" FROM {DE} WHERE C.CODIGO_ENTIDADE = E.CODIGO_ENTIDADE "
    "AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CR.DATA_EXCLUSAO IS "
    "NULL AND CR.USUARIO_EXCLUSAO IS NULL ORDER BY 2\n)\n{BUSCA}";
const char* const kDeComoNaTela = "VELKA_VEN.V_ENTIDADE E, VELKA_FIN.CLIENTE C, VELKA_FIN.CLIENTE_REPRESENTANTE CR";
// The dialog's search line for a word of the trade name.
const char* const kBusca = "WHERE Upper(\"Fantasia\") LIKE '%A%'";
// The same tables in another order: a text the server reads as written.
const char* const kDeComoEscrita = "VELKA_FIN.CLIENTE C, VELKA_VEN.V_ENTIDADE E, VELKA_FIN.CLIENTE_REPRESENTANTE CR";

std::string Troca(std::string sql, const std::string& marca, const std::string& texto) {
  sql.replace(sql.find(marca), marca.size(), texto);
  return sql;
}

std::string Pesquisa(const char* de, const std::string& busca) {
  return Troca(Troca(kPesquisa, "{DE}", de), "{BUSCA}", busca);
}

class ClientesRepresentante : public ::testing::Test, protected erpdbtest::SessaoDemo {
 protected:
  void SetUp() override {
    for (const char* sql : kCadastro) s->Exec(sql);
  }
  std::vector<std::string> Linhas(const std::string& sql) {
    std::vector<std::string> out;
    for (auto c = s->Query(sql); c->Next();) out.push_back(c->Value(0).AsString());
    return out;
  }
  // The lookup's rows, each its four columns as text.
  std::vector<std::vector<std::string>> Lidas(const std::string& sql, int agente) {
    oracle::Binds binds = {{"REPRESENTANTE", core::Variant(agente)}};
    std::vector<std::vector<std::string>> out;
    for (auto c = s->Execute(sql, binds); c->Next();) {
      out.emplace_back();
      for (size_t i = 0; i < 4; ++i) out.back().push_back(c->Value(i).IsNull() ? "<null>" : c->Value(i).AsString());
    }
    return out;
  }
  // The same rows as the statement as written, in its order by the trade name; rows of one name
  // may come in any order.
  void ExpectSameAsWritten(const std::string& busca, int agente) {
    SCOPED_TRACE("agent " + std::to_string(agente) + (busca.empty() ? "" : ", " + busca));
    auto lidas = Lidas(Pesquisa(kDeComoNaTela, busca), agente);
    auto escritas = Lidas(Pesquisa(kDeComoEscrita, busca), agente);
    std::vector<std::string> nomesLidos, nomesEscritos;
    for (const auto& r : lidas) nomesLidos.push_back(r[1]);
    for (const auto& r : escritas) nomesEscritos.push_back(r[1]);
    EXPECT_EQ(nomesLidos, nomesEscritos);
    std::sort(lidas.begin(), lidas.end());
    std::sort(escritas.begin(), escritas.end());
    EXPECT_EQ(lidas, escritas);
  }
};

TEST_F(ClientesRepresentante, TheLookupShowsItsRowsInNameOrderNamelessLast) {
  const std::vector<std::vector<std::string>> esperadas = {
      {"501", "ALFA", "ALFA LTDA", "111"},      {"504", "ALFA", "GAMA SA", "444"},  {"502", "BETA NOME", "BETA NOME", "222"},
      {"509", "IGUAL", "IGUAL SA", "999"},      {"504", "ZETA", "ZETA SA", "445"},  {"506", "delta", "DELTA", "<null>"},
      {"503", "<null>", "<null>", "333"}};
  auto lidas = Lidas(Pesquisa(kDeComoNaTela, ""), kAgente);
  // The two of one trade name in either order.
  if (lidas.size() > 1 && lidas[0][0] == "504") std::swap(lidas[0], lidas[1]);
  EXPECT_EQ(lidas, esperadas);
}

class Escritas : public ClientesRepresentante, public ::testing::WithParamInterface<Escrita> {};

TEST_P(Escritas, TheKeptRowsAndTheLookupFollowEveryWrite) {
  for (const char* sql : GetParam().sql) s->Exec(sql);
  ASSERT_FALSE(Linhas(kJuncao).empty());
  EXPECT_EQ(Linhas(kMantidas), Linhas(kJuncao));
  for (int agente : {kAgente, kOutroAgente, kSemClientes})
    for (const std::string busca : {"", kBusca, "WHERE \"CNPJ\" > '3'"})
      ExpectSameAsWritten(busca, agente);
}

INSTANTIATE_TEST_SUITE_P(Casos, Escritas, ::testing::ValuesIn(kEscritas), NomeDoCaso<Escrita>);

struct Texto {
  const char* caso;
  std::string sql;
  bool mantidas;  // read from the kept rows
};
void PrintTo(const Texto& t, std::ostream* os) { *os << t.caso; }

const char* const kCondicaoNoCliente = " AND C.CODIGO_CLIENTE > 0 ORDER BY 2";
const std::vector<Texto> kTextos = {
    {"the lookup as the screen opens it", Pesquisa(kDeComoNaTela, ""), true},
    {"with the dialog's word search", Pesquisa(kDeComoNaTela, kBusca), true},
    {"the tables in another order", Pesquisa(kDeComoEscrita, ""), false},
    {"without DISTINCT", Troca(Pesquisa(kDeComoNaTela, ""), "DISTINCT ", ""), false},
    {"in another order", Troca(Pesquisa(kDeComoNaTela, ""), "ORDER BY 2", "ORDER BY 1"), false},
    {"a column of the client shown", Troca(Pesquisa(kDeComoNaTela, ""), "E.CPF_CNPJ", "C.CGC"), false},
    {"every column of the entity shown",
     Troca(Pesquisa(kDeComoNaTela, ""), "E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\"", "E.*, E.FANTASIA"), false},
    {"a condition on the client", Troca(Pesquisa(kDeComoNaTela, ""), " ORDER BY 2", kCondicaoNoCliente), false},
    {"a condition on the client and the word search",
     Troca(Pesquisa(kDeComoNaTela, kBusca), " ORDER BY 2", kCondicaoNoCliente), false},
    {"the links excluded by user too", Troca(Pesquisa(kDeComoNaTela, ""), " AND CR.USUARIO_EXCLUSAO IS NULL", ""), false},
};

class Textos : public ClientesRepresentante, public ::testing::WithParamInterface<Texto> {};

// With the agent's kept rows gone, the statements read from them show none.
TEST_P(Textos, OnlyTheLookupsOwnTextIsReadFromTheKeptRows) {
  s->Exec("DELETE FROM VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :1", {core::Variant(kAgente)});
  EXPECT_EQ(Lidas(GetParam().sql, kAgente).empty(), GetParam().mantidas);
}

INSTANTIATE_TEST_SUITE_P(Casos, Textos, ::testing::ValuesIn(kTextos), NomeDoCaso<Texto>);

}  // namespace
