// A piece of query text the server reads in another form: only where the block ends with it, as
// the pattern gives it, and where the tables the other form drops are read nowhere else.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/oracle/stand_in_fixture.h"

namespace oratest {
namespace {

// One query and the result it must give: caso names the case in the test output, sql is what is
// sent, and rows is the text the fixture's Rows makes of the answer.
struct Caso {
  const char* caso;
  const char* sql;
  const char* rows;
};
// GoogleTest finds this by argument type, so it must stay in the namespace of Caso; a failure then
// shows the name of the case.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.caso; }

// Order 300 is the cheap product's: the other form (see the fixture) leaves it out.
const char* const kOutra = "SEQUENCIAL_PEDIDO\n100";
// Taken as written, the query keeps 300, whose product also costs more than 20. The two constants
// differ in that row, which tells which form was read.
const char* const kComoEscrita = "SEQUENCIAL_PEDIDO\n100\n300";

// The first two cases fit the pattern and give the other form's rows; the rest depart from it in
// one way each and must give the rows of the text as written. In the fitting cases the ORDER BY
// stands outside the parentheses, so the inner block really ends where the pattern does.
const std::vector<Caso> kCasos = {
    {"the block as the pattern gives it, in other spacing, case and comments",
     "SELECT * FROM (SELECT r.sequencial_pedido\n  from velka_ven.romaneio_pedido r,   VELKA_VEN.PRODUTO p /* a */\n"
     " WHERE p.codigo = r.ordem_carregamento AND p.preco > 20) ORDER BY 1",
     kOutra},
    {"an expression with a bind, a call and a block of its own, in a block inside another",
     "SELECT x.sequencial_pedido FROM VELKA_VEN.ROMANEIO_PEDIDO x WHERE x.sequencial_pedido IN (SELECT r.sequencial_pedido "
     "FROM VELKA_VEN.ROMANEIO_PEDIDO r, VELKA_VEN.PRODUTO p WHERE p.codigo = r.ordem_carregamento "
     "AND p.preco > NVL(:piso, (SELECT MIN(preco) FROM VELKA_VEN.PRODUTO))) ORDER BY 1",
     kOutra},
    {"the dropped table read by the select list",
     "SELECT * FROM (SELECT r.sequencial_pedido, p.nome FROM VELKA_VEN.ROMANEIO_PEDIDO r, VELKA_VEN.PRODUTO p "
     "WHERE p.codigo = r.ordem_carregamento AND p.preco > 20) ORDER BY 1",
     "SEQUENCIAL_PEDIDO|NOME\n100|Picanha\n300|Costela"},
    {"the dropped table read by an expression",
     "SELECT * FROM (SELECT r.sequencial_pedido FROM VELKA_VEN.ROMANEIO_PEDIDO r, VELKA_VEN.PRODUTO p "
     "WHERE p.codigo = r.ordem_carregamento AND p.preco > p.codigo * 5) ORDER BY 1",
     kComoEscrita},
    {"the conditions in another order",
     "SELECT * FROM (SELECT r.sequencial_pedido FROM VELKA_VEN.ROMANEIO_PEDIDO r, VELKA_VEN.PRODUTO p "
     "WHERE p.preco > 20 AND p.codigo = r.ordem_carregamento) ORDER BY 1",
     kComoEscrita},
    {"a clause after the pattern's end",
     "SELECT r.sequencial_pedido FROM VELKA_VEN.ROMANEIO_PEDIDO r, VELKA_VEN.PRODUTO p "
     "WHERE p.codigo = r.ordem_carregamento AND p.preco > 20 ORDER BY 1",
     kComoEscrita},
    {"one more condition at the end",
     "SELECT * FROM (SELECT r.sequencial_pedido FROM VELKA_VEN.ROMANEIO_PEDIDO r, VELKA_VEN.PRODUTO p "
     "WHERE p.codigo = r.ordem_carregamento AND p.preco > 20 AND r.sequencial_pedido < 1000) ORDER BY 1",
     kComoEscrita},
};

// Adds the case to the usual fixture, so that the test body can reach both GetParam and Rows.
class Equivalentes : public StandInTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(Equivalentes, TheServerReadsTheOtherFormOnlyWhereItGivesTheSameRows) {
  // The bind goes along with each case, though just one query names :piso. There NVL gives 20, the
  // same bound as in the other fitting case.
  EXPECT_EQ(Rows(GetParam().sql, {{"piso", core::Variant(20)}}), GetParam().rows);
}

// Runs the test once for each entry of kCasos; a new case needs no more than a new entry there.
INSTANTIATE_TEST_SUITE_P(Casos, Equivalentes, ::testing::ValuesIn(kCasos));

// :T1 and :T2 stand for whatever aliases the query gives the two tables, and :X1 for an
// expression. In kCargas they are r, p and 20.
const char* const kPadrao =
    "FROM VELKA_VEN.ROMANEIO_PEDIDO :T1, VELKA_VEN.PRODUTO :T2 WHERE :T2.CODIGO = :T1.ORDEM_CARREGAMENTO "
    "AND :T2.PRECO > :X1";
// Has no ORDER BY, since a clause after the pattern's end would make the server read the text as
// written.
const char* const kCargas =
    "SELECT r.sequencial_pedido FROM VELKA_VEN.ROMANEIO_PEDIDO r, VELKA_VEN.PRODUTO p "
    "WHERE p.codigo = r.ordem_carregamento AND p.preco > 20";

class Registros : public StandInTest {
 protected:
  // A server of its own in the same process, whose registry holds the one equivalent.
  static std::shared_ptr<oracle::StandInDatabase> Servidor(const oracle::TextEquivalent& equivalente,
                                                           const std::string& script);
};

// The registry gets its equivalent before the server opens with it. The base rows are one product
// at 30 and order 200 pointing to it, so kCargas as written gives 200. The script runs after them
// and can add rows or the table a form reads.
std::shared_ptr<oracle::StandInDatabase> Registros::Servidor(const oracle::TextEquivalent& equivalente,
                                                             const std::string& script) {
  auto registro = std::make_shared<oracle::RoutineRegistry>();
  registro->AddEquivalent(equivalente);
  auto servidor = oracle::StandInDatabase::Open(":temp:", registro);
  servidor->CreateUser(kUser, kPassword);
  servidor->ConnectTrusted("SYS")->ExecuteScript(
      "CREATE TABLE VELKA_VEN.PRODUTO (CODIGO NUMBER, PRECO NUMBER);\n"
      "CREATE TABLE VELKA_VEN.ROMANEIO_PEDIDO (SEQUENCIAL_PEDIDO NUMBER, ORDEM_CARREGAMENTO NUMBER);\n"
      "INSERT INTO VELKA_VEN.PRODUTO VALUES (2, 30);\n"
      "INSERT INTO VELKA_VEN.ROMANEIO_PEDIDO VALUES (200, 2);\n" + script);
  return servidor;
}

TEST_F(Registros, EachServerReadsTheFormsOfItsOwnRegistry) {
  // Order 201 points to product 1, which this server does not have, so the text as written would
  // leave it out. Getting 201 shows that this server's own form was read.
  auto outro = Servidor({kPadrao, "FROM VELKA_VEN.ROMANEIO_PEDIDO :T1 WHERE :T1.SEQUENCIAL_PEDIDO = 201", ""},
                        "INSERT INTO VELKA_VEN.ROMANEIO_PEDIDO VALUES (201, 1);\n");
  auto sessao = outro->Connect(kUser, kPassword);
  EXPECT_EQ(Rows(kCargas), kOutra);
  EXPECT_EQ(Rows(*sessao, kCargas), "SEQUENCIAL_PEDIDO\n201");
  // Asked once more, the first server must not have taken over the form the second one used for
  // the same text.
  EXPECT_EQ(Rows(kCargas), kOutra);
}

// A file made before the server kept the other form's table reads the text as written.
TEST_F(Registros, AFileWithoutTheKeptTableReadsTheTextAsWritten) {
  const oracle::TextEquivalent caras = {kPadrao, "FROM VELKA_VEN.ROMANEIO_CARO :T1", "VELKA_VEN.ROMANEIO_CARO"};
  // The server and its session are temporaries that live to the end of this statement, long enough
  // for Rows to read from them.
  EXPECT_EQ(Rows(*Servidor(caras, "")->Connect(kUser, kPassword), kCargas), "SEQUENCIAL_PEDIDO\n200");
  // Same equivalent, but now its table exists and holds an order the base rows lack, so 201 can
  // come from the other form alone.
  auto atual = Servidor(caras,
                        "CREATE TABLE VELKA_VEN.ROMANEIO_CARO (SEQUENCIAL_PEDIDO NUMBER);\n"
                        "INSERT INTO VELKA_VEN.ROMANEIO_CARO VALUES (201);\n");
  EXPECT_EQ(Rows(*atual->Connect(kUser, kPassword), kCargas), "SEQUENCIAL_PEDIDO\n201");
}

}  // namespace
}  // namespace oratest
