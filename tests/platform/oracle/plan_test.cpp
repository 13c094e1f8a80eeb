// The translator's plan rewrites change how the engine runs a statement, never its rows: each
// case runs as rewritten and as the dialect alone writes it, and the two must agree row for row.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/translator.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

// The hour is what the DayRanges cases turn on: with :A at 23:00 and :B at 01:00 of the same 15
// January, BETWEEN holds only because both bounds are cut to their day. Compared uncut, the range
// would run backwards and match nothing.
core::Variant Dia(int y, int m, int d, int h) {
  return core::Variant::DateTime(core::EncodeDateTime(y, m, d, h, 0, 0));
}

// Duplicates, NULL names and prices, names apart only by case or accent: what an order or a group
// by name has to place.
const char* const kProdutos =
    "INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME, PRECO) SELECT 4, 'Picanha', 59.9 FROM DUAL UNION ALL "
    "SELECT 5, NULL, 10 FROM DUAL UNION ALL SELECT 6, NULL, NULL FROM DUAL UNION ALL SELECT 7, 'ácem', 10 FROM DUAL "
    "UNION ALL SELECT 8, 'Acem', 10 FROM DUAL UNION ALL SELECT 9, 'picanha', NULL FROM DUAL";
// A session's list of keys, with a NULL among them.
const char* const kLista =
    "INSERT INTO VELKA.LISTA (CHAVE, NUMERO) SELECT 2, 1 FROM DUAL UNION ALL SELECT 2, 3 FROM DUAL "
    "UNION ALL SELECT 2, NULL FROM DUAL UNION ALL SELECT 5, 2 FROM DUAL";
// A negative price, which TRUNC takes towards zero.
const char* const kDevolucao = "INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME, PRECO) VALUES (10, 'Devolução', -1.5)";

// Filled by position in kCases, so the order of the fields is fixed. A new field belongs at the
// end with a default, as binds has, or the existing entries stop lining up.
struct Case {
  // Only a label for the failure trace. It does not switch a rewrite on; that the right one took
  // the statement is shown by the mark.
  const char* rewrite;
  // Runs inside the case's own transaction, so its rows are gone before the next case. The test
  // reads the first character without a null check, so use "" and not a null pointer.
  const char* before;  // a statement run first ("" for none)
  // Handed to the session untranslated, and also to the translator directly to look at the text it
  // gives. A std::string because some entries are joined from the shared pieces below.
  std::string query;
  // In the rewritten text only (blanks aside): the rewrite took the statement. "" for a statement
  // the rewrite must leave as written, whose rows a rewrite would change.
  const char* mark;
  // Used for both runs of the query. The statement in before runs without binds, so its values
  // have to be written out.
  oracle::Binds binds = {};
};

// The grouped view stands first and only the WHERE clause ties it to the two tables. The text ends
// in a blank so that a case can append its own WHERE. This string and kNaLista have to stay above
// kCases, which joins them while it is being initialized: objects of one source file are built in
// the order they are defined.
const std::string kAgrupado =
    "SELECT S.CODIGO, P.NOME, R.SEQUENCIAL_PEDIDO, S.N FROM (SELECT CODIGO, COUNT(*) N FROM VELKA_VEN.PRODUTO "
    "GROUP BY CODIGO) S, VELKA_VEN.PRODUTO P, VELKA_VEN.ROMANEIO_PEDIDO R ";
// Correlated by P.CODIGO, so it only works inside a query that names the product table P. With the
// rows of kLista, key 2 holds 1, 3 and NULL: codes 1 and 3 can match, and the NULL equals no code,
// whether asked by EXISTS or by IN.
const std::string kNaLista = "SELECT 1 FROM VELKA.LISTA WHERE CHAVE = 2 AND NUMERO = P.CODIGO";

// Statements repeat where the bind or the rows change the path. The first BindDecodes statement
// runs with :T as 0, where DECODE yields CODIGO, then as 1 and as NULL, where it falls to the
// default, PRECO. A mark has to be written without blanks, because only the translated text is
// stripped: "GROUPBY(NOMEISNULL)" stands for GROUP BY (NOME IS NULL). It must also be something
// the dialect does not write by itself for that query. An entry whose query has no ORDER BY is
// compared regardless of row order.
const Case kCases[] = {
    {"InlineRoutines", "", "SELECT P.CODIGO, VELKA.PKG_TESTE.PRECO_VEZES(P.CODIGO, 2) X FROM VELKA_VEN.PRODUTO P ORDER BY 1",
     "PV_P"},
    {"InlineRoutines", kProdutos,
     "SELECT P.NOME FROM VELKA_VEN.PRODUTO P WHERE VELKA.PKG_TESTE.PRECO_VEZES(P.CODIGO, DECODE(P.CODIGO, 1, 1, 2)) "
     "> 15 ORDER BY P.NOME",
     "PV_P"},
    {"InlineRoutines", "", "SELECT SUM(VELKA.PKG_TESTE.PRECO_VEZES(P.CODIGO, :F)) T FROM VELKA_VEN.PRODUTO P", "PV_P",
     {{"F", core::Variant(1.5)}}},
    {"EngineNvls", kProdutos,
     "SELECT P.CODIGO, NVL(P.PRECO, 0) A, NVL(P.PRECO, -1.5) B, NVL(P.NOME, ' ') C, NVL(P.PRECO, P.CODIGO) D "
     "FROM VELKA_VEN.PRODUTO P ORDER BY 1",
     "COALESCE("},
    {"EngineNvls", kProdutos, "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE NVL(P.PRECO, :V) > 20 ORDER BY 1",
     "COALESCE(", {{"V", core::Variant(30.0)}}},
    {"EngineNvls", "", "SELECT P.CODIGO, NVL(P.CADASTRO, :D) C FROM VELKA_VEN.PRODUTO P ORDER BY 1", "COALESCE(",
     {{"D", Dia(2026, 3, 1, 0)}}},
    {"EngineNvls", kProdutos, "SELECT NVL(P.NOME, 'sem nome') N, COUNT(*) Q FROM VELKA_VEN.PRODUTO P "
     "GROUP BY NVL(P.NOME, 'sem nome') ORDER BY 1", "COALESCE("},
    {"EngineNvls", kProdutos, "SELECT P.CODIGO, NVL(P.NOME, '') N FROM VELKA_VEN.PRODUTO P ORDER BY 1", ""},
    {"BindDecodes", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO > 0 AND DECODE(:T, 0, P.CODIGO, P.PRECO) BETWEEN 2 AND 30 "
     "ORDER BY 1",
     "ISNULLOR", {{"T", core::Variant(0.0)}}},
    {"BindDecodes", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO > 0 AND DECODE(:T, 0, P.CODIGO, P.PRECO) BETWEEN 2 AND 30 "
     "ORDER BY 1",
     "ISNULLOR", {{"T", core::Variant(1.0)}}},
    {"BindDecodes", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO > 0 AND DECODE(:T, 0, P.CODIGO, P.PRECO) BETWEEN 2 AND 30 "
     "ORDER BY 1",
     "ISNULLOR", {{"T", core::Variant()}}},
    {"BindDecodes", kProdutos,
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE DECODE(:T, 'N', P.NOME, 'C', TO_CHAR(P.CODIGO)) = :V ORDER BY 1",
     "ISNULLOR", {{"T", core::Variant("N")}, {"V", core::Variant("Picanha")}}},
    {"BindDecodes", kProdutos,
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE DECODE(:T, 'N', P.NOME, 'C', TO_CHAR(P.CODIGO)) = :V ORDER BY 1",
     "ISNULLOR", {{"T", core::Variant("C")}, {"V", core::Variant("7")}}},
    {"BindDecodes", "",
     "SELECT R.SEQUENCIAL_PEDIDO FROM VELKA_VEN.ROMANEIO_PEDIDO R JOIN VELKA_VEN.PRODUTO P "
     "ON DECODE(:T, 0, P.CODIGO, P.PRECO) = R.ORDEM_CARREGAMENTO ORDER BY 1",
     "ISNULLOR", {{"T", core::Variant(0.0)}}},
    {"DayRanges", "",
     "SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE TRUNC(CADASTRO) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1", ">=TRUNC(",
     {{"A", Dia(2026, 1, 15, 23)}, {"B", Dia(2026, 1, 15, 1)}}},
    {"DayRanges", "",
     "SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE TRUNC(CADASTRO) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1", ">=TRUNC(",
     {{"A", Dia(2026, 1, 16, 0)}, {"B", Dia(2026, 2, 1, 0)}}},
    {"DayRanges", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE NOT TRUNC(P.CADASTRO) BETWEEN TRUNC(:A) AND TRUNC(:B) "
     "OR P.CODIGO = 3 AND TRUNC(P.CADASTRO) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1",
     ">=TRUNC(", {{"A", Dia(2026, 1, 15, 23)}, {"B", Dia(2026, 1, 31, 0)}}},
    {"DayRanges", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE P.PRECO IS NULL OR TRUNC(P.CADASTRO) BETWEEN TRUNC(:A) AND "
     "TRUNC(:B) ORDER BY 1",
     ">=TRUNC(", {{"A", Dia(2026, 1, 1, 0)}, {"B", Dia(2026, 1, 15, 0)}}},
    {"DayRanges", kDevolucao,
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE TRUNC(P.PRECO) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1", "",
     {{"A", core::Variant(-1.0)}, {"B", core::Variant(-1.0)}}},
    {"ExistsToIn", kLista, "SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (" + kNaLista + ") ORDER BY CODIGO",
     "IN(SELECT"},
    {"ExistsToIn", kLista,
     "SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT * FROM VELKA.LISTA L WHERE P.CODIGO = L.NUMERO "
     "AND L.CHAVE = 5) AND P.CODIGO BETWEEN 1 AND 3",
     "IN(SELECT"},
    {"ExistsToIn", kLista, "SELECT (SELECT COUNT(*) FROM VELKA_VEN.PRODUTO P WHERE EXISTS (" + kNaLista + ")) N FROM DUAL",
     "IN(SELECT"},
    {"PushFilters", kProdutos,
     "SELECT T.* FROM (SELECT P.NOME, NVL(P.PRECO, 0) * 2 V FROM VELKA_VEN.PRODUTO P) T WHERE V > 10 ORDER BY T.NOME",
     "PRODUTO\"PWHERE"},
    {"PushFilters", kProdutos,
     "SELECT * FROM (\nSELECT DISTINCT NOME \"Nome\", PRECO FROM VELKA_VEN.PRODUTO ORDER BY 1 DESC\n)\n"
     "/* Clausula WHERE */\nWHERE Upper(\"Nome\") LIKE '%CA%'\n/* Clausula ORDER BY */",
     "PRODUTOWHERE(UPPER"},
    {"PushFilters", kProdutos,
     "SELECT * FROM (SELECT P.NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO P GROUP BY P.NOME) WHERE NOME LIKE '%a%' "
     "ORDER BY NOME DESC",
     "PRODUTO\"PWHERE"},
    {"SortOnce", kProdutos, "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY NOME DESC",
     "GROUPBY(NOMEISNULL)"},
    {"SortOnce", kProdutos,
     "SELECT SUBSTR(P.NOME, 1, 70) D, P.PRECO C FROM VELKA_VEN.PRODUTO P WHERE P.PRECO > :P GROUP BY P.NOME, "
     "P.PRECO ORDER BY P.NOME, 2 DESC",
     "GROUPBY(P.NOMEISNULL)", {{"P", core::Variant(0.0)}}},
    {"SortOnce", kProdutos,
     "SELECT P.PRECO, COUNT(*) Q FROM VELKA_VEN.PRODUTO P GROUP BY P.PRECO ORDER BY P.PRECO DESC NULLS LAST",
     "GROUPBY(P.PRECOISNULL)"},
    {"TotalsBesideRows", kProdutos,
     "SELECT X.*, SUM(X.PRECO) OVER () T, COUNT(*) OVER () AS N FROM (SELECT P.CODIGO, P.PRECO FROM "
     "VELKA_VEN.PRODUTO P) X ORDER BY X.CODIGO",
     "ora_linhas"},
    {"TotalsBesideRows", kProdutos,
     "SELECT X.*, SUM(X.PRECO) OVER () T FROM (SELECT P.CODIGO, P.PRECO FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO > 1) X",
     "ora_linhas"},
    // Grouped by the product's key and the function's (a call's rows are apart by N).
    {"SingleRowGroups", kProdutos,
     "SELECT P.CODIGO, F.N, SUM(F.QUADRADO) Q, MAX(P.NOME) M, NVL(MIN(P.PRECO), -1) + 1 X FROM VELKA_VEN.PRODUTO P, "
     "TABLE(VELKA_VEN.PKG_TESTE.PPL_FAIXA(P.CODIGO)) F GROUP BY P.CODIGO, F.N ORDER BY 1, 2",
     ",(F.QUADRADO)Q"},
    {"SingleRowGroups", kProdutos,
     "SELECT SUBSTR(P.NOME, 1, 70) D, P.CODIGO C FROM VELKA_VEN.PRODUTO P WHERE P.PRECO > :P GROUP BY P.NOME, "
     "P.CODIGO ORDER BY P.NOME, 2 DESC",
     ">?1ORDERBY", {{"P", core::Variant(0.0)}}},
    // A view keyed by the table's key, and another tied to it by an equality.
    {"SingleRowGroups", kProdutos,
     "SELECT V.CODIGO, SUM(V.PRECO) S, MIN(V.NOME) N FROM (SELECT P.CODIGO, P.PRECO, P.NOME FROM VELKA_VEN.PRODUTO P) V "
     "GROUP BY V.CODIGO",
     ",(V.PRECO)S"},
    {"SingleRowGroups", kProdutos,
     "SELECT P.CODIGO, V.NOME, SUM(V.PRECO) S FROM VELKA_VEN.PRODUTO P, (SELECT X.CODIGO, X.NOME, X.PRECO "
     "FROM VELKA_VEN.PRODUTO X WHERE X.PRECO IS NOT NULL) V WHERE V.CODIGO = P.CODIGO AND P.CODIGO < 9 "
     "GROUP BY P.CODIGO, V.NOME",
     ",(V.PRECO)S"},
    // Groups of several rows: a call's rows under one product, a table without a key, an OR that
    // leaves the view's rows free; and what the rewrite does not read (COUNT, an unnamed SUM).
    {"SingleRowGroups", kProdutos,
     "SELECT P.CODIGO, SUM(F.QUADRADO) Q FROM VELKA_VEN.PRODUTO P, TABLE(VELKA_VEN.PKG_TESTE.PPL_FAIXA(P.CODIGO)) F "
     "GROUP BY P.CODIGO",
     ""},
    {"SingleRowGroups", "INSERT INTO VELKA_VEN.ROMANEIO_PEDIDO VALUES (400, 1)",
     "SELECT P.CODIGO, SUM(R.SEQUENCIAL_PEDIDO) S FROM VELKA_VEN.PRODUTO P, VELKA_VEN.ROMANEIO_PEDIDO R "
     "WHERE R.ORDEM_CARREGAMENTO = P.CODIGO GROUP BY P.CODIGO, R.ORDEM_CARREGAMENTO",
     ""},
    {"SingleRowGroups", kProdutos,
     "SELECT P.CODIGO, SUM(V.PRECO) S FROM VELKA_VEN.PRODUTO P, (SELECT X.CODIGO, X.PRECO FROM VELKA_VEN.PRODUTO X) V "
     "WHERE V.CODIGO = P.CODIGO OR P.CODIGO = 1 GROUP BY P.CODIGO",
     ""},
    // A unique column that may be null: its nulls are one group.
    {"SingleRowGroups", "", "SELECT E.SIGLA, SUM(E.PESO) P FROM VELKA_VEN.EMBALAGEM E GROUP BY E.SIGLA", ""},
    {"SingleRowGroups", kProdutos,
     "SELECT P.CODIGO, COUNT(*) N, SUM(P.PRECO) FROM VELKA_VEN.PRODUTO P GROUP BY P.CODIGO", ""},
    {"GroupedViewFirst", "",
     kAgrupado + "WHERE P.CODIGO = S.CODIGO AND S.CODIGO = R.ORDEM_CARREGAMENTO AND NVL(P.PRECO, 0) BETWEEN 1 AND 100 "
                 "ORDER BY P.NOME DESC",
     "SCROSSJOIN"},
    {"GroupedViewFirst", kProdutos, kAgrupado + "WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO = S.CODIGO",
     "SCROSSJOIN"},
};

// Adds nothing to the fixture; it names the suite. Inside the test a bare Plan means this class,
// which is why the translator's enumeration is written out as oracle::sql::Plan.
class Plan : public StandInTest {};

// The translator's view of the fixture's catalog, as its sessions give it.
struct Catalogo : oracle::sql::Catalog {
  // Keeps references only, so the database and the session must outlive it. The test builds it
  // from the fixture's own two and drops it at the end of the test body.
  Catalogo(const oracle::StandInDatabase& db, const oracle::sql::Catalog& session) : db_(db), session_(session) {}
  // Compared exactly, so the name has to come in upper case. A case that names a third schema
  // needs it added here, or the translation checked in the test would not know it as a schema.
  bool IsSchema(const std::string& u) const override { return u == "VELKA" || u == "VELKA_VEN"; }
  // Routines and packages are asked of the database's registry, while unique keys below are asked
  // of the session.
  const oracle::Routine* FindRoutine(const std::string& u) const override { return db_.Routines().Find(u); }
  bool IsPackage(const std::string& u) const override { return db_.Routines().IsPackage(u); }
  // TRUNC takes numbers as well as dates in Oracle, so a translator that turns it into a range of
  // days has to know which of the two a column holds.
  bool IsDateColumn(const std::string& u) const override { return db_.IsDateColumnName(u); }
  // LISTA is the one session table these cases read, and it is matched with its schema. Another
  // one used in kCases would have to be named here too.
  bool IsSessionTable(const std::string& u) const override { return u == "VELKA.LISTA"; }
  // One inner list per key, holding that key's columns, so a key of several columns stays
  // together. Grouping by a whole key is what can leave one row in each group, where SUM(V.PRECO)
  // is just V.PRECO, as the mark ",(V.PRECO)S" shows.
  std::vector<std::vector<std::string>> UniqueKeys(const std::string& u) const override {
    return session_.UniqueKeys(u);
  }

 private:
  const oracle::StandInDatabase& db_;
  const oracle::sql::Catalog& session_;
};

// Lets a mark match however the translator lays out its text. Only the space and the line feed go;
// a tab would stay. Blanks inside quoted literals are lost as well, which does no harm because the
// result is searched and not run.
std::string SemBrancos(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

// Rows in the order of their text, for a statement that orders none.
std::string Ordenadas(const std::string& rows) {
  // The first line is the header and stays on top; only the lines after it are sorted, so
  // "N\nb\na" becomes "N\na\nb". Text with a header alone comes back without a line feed, which
  // the test's check for an empty result relies on.
  std::istringstream in(rows);
  std::string header, line;
  std::getline(in, header);
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // Sorted but not made unique: a row that one run gives twice and the other once still makes the
  // texts differ.
  std::sort(lines.begin(), lines.end());
  for (const auto& l : lines) header += "\n" + l;
  return header;
}

// Each case is checked in two ways. The translator is called directly to see that the rewrite did
// or did not take the statement, and then the session runs the query with rewrites on and off.
// Without the first check, a rewrite that stopped applying would still pass, since both runs would
// be the same statement.
TEST_F(Plan, EachRewriteGivesTheRowsOfTheStatementAsWritten) {
  // One catalog serves the whole table of cases, as they insert rows but define no tables or
  // routines.
  const Catalogo catalogo(*db, s->impl());
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.rewrite) + ": " + c.query);
    const std::string rewritten = oracle::sql::Translate(c.query, catalogo).sql;
    const std::string plain = oracle::sql::Translate(c.query, catalogo, oracle::sql::Plan::AsWritten).sql;
    if (*c.mark) {
      EXPECT_NE(SemBrancos(rewritten).find(c.mark), std::string::npos) << rewritten;
      // A mark found in the plain text too would prove nothing about the rewrite.
      EXPECT_EQ(SemBrancos(plain).find(c.mark), std::string::npos) << plain;
    } else {
      // Compared whole, blanks included. The DayRanges case on PRECO shows why such statements are
      // left alone: TRUNC(-1.5) is -1 and lies between -1 and -1, whereas a range from -1 up to
      // but not including 0 would lose the row.
      EXPECT_EQ(rewritten, plain);
    }
    // Opened before the preparing insert so that the rollback takes it back. Otherwise the second
    // case with kProdutos would add codes 4 to 9 on top of those of the first.
    s->StartTransaction();
    try {
      if (*c.before) Exec(c.before);
      // This run counts on rewrites being on, so every way through the loop has to leave them on.
      std::string asRewritten = Rows(c.query, c.binds);
      // Same session and same transaction as the run before, so both see the same rows and the
      // plan is the only difference.
      s->SetPlanRewrites(false);
      std::string asWritten = Rows(c.query, c.binds);
      s->SetPlanRewrites(true);
      // A plain text search: an ORDER BY in a subquery or in a comment counts as well, and then
      // the rows must agree in order too. The PushFilters case that sorts inside its view is
      // compared that way.
      if (c.query.find("ORDER BY") == std::string::npos) {
        asRewritten = Ordenadas(asRewritten);
        asWritten = Ordenadas(asWritten);
      }
      EXPECT_EQ(asRewritten, asWritten);
      // Two empty results would agree trivially. Every row adds a line feed after the header, so
      // its absence means that the case tested nothing.
      EXPECT_NE(asWritten.find('\n'), std::string::npos) << "no row to compare";
    } catch (const core::EDatabaseError& e) {
      // The error may have come from the second run, with rewrites switched off. Left off, the
      // later cases would compare the plain statement with itself.
      s->SetPlanRewrites(true);
      ADD_FAILURE() << e.Message() << "\n" << e.Statement();
    }
    // Reached after a caught error as well, so a failed case does not leave its transaction open
    // for the next one.
    s->Rollback();
  }
}

}  // namespace
}  // namespace oratest
