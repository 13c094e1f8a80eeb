// The global routines that reach the database, on a fresh stand-in with a few fixture rows.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/db/query.h"
#include "platform/ui/translation.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "tests/spine/spine_fixture.h"

namespace {

using namespace spine;
using spine::testing::SpineDb;

// Runs f and gives back the text of the exception it throws. When nothing is thrown the result is
// a fixed marker, so a comparison with an expected message fails with a readable reason. An
// exception that does not derive from std::exception passes through to the caller.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

class Routines : public SpineDb {
 protected:
  // The base SetUp has to run first, because the UPDATE below relies on a row for company 1 that
  // is not inserted here. The tests count on these rows: companies 1 and 2, entities 10 and 11,
  // and categories 1 (active) and 2 (inactive).
  void SetUp() override {
    SpineDb::SetUp();
    Admin().Exec("UPDATE VELKA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Frigorífico Modelo Ltda' WHERE CODIGO_EMPRESA = 1");
    Admin().Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) "
                 "VALUES (2, 'Comércio de Carnes ação', 'COM')");
    Admin().Exec("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (10, 1, 'A', 1)");
    // ATIVA is NULL here rather than 0. EntidadeAtiva must treat that as inactive, and
    // BuscaValores must turn it into empty text.
    Admin().Exec("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (11, 2, 'B', NULL)");
    Admin().Exec("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) "
                 "VALUES (1, 'Venda', 1)");
    Admin().Exec("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) "
                 "VALUES (2, 'Antiga', 0)");
    erp_.module->SetEmpresa(1);
    // Cleared last, so the statements of the set-up do not enter the counts and the empty-log
    // checks of the tests.
    log_.Clear();
  }
};

TEST_F(Routines, CompanyUserAndConfiguration) {
  // Names come back in upper case, accented letters included: "ação" becomes "AÇÃO". A company
  // that does not exist gives empty text, not an exception.
  EXPECT_EQ(RetornaNomeEmpresa(1), "FRIGORÍFICO MODELO LTDA");
  EXPECT_EQ(RetornaNomeEmpresa(2), "COMÉRCIO DE CARNES AÇÃO");
  EXPECT_EQ(RetornaNomeEmpresa(999), "");
  EXPECT_EQ(RetornaRamoAtividade(1), "FRIG");
  EXPECT_EQ(RetornaRamoAtividade(999), "");
  // The lookups above have logged queries, so the log must be emptied before checking that zero
  // and negative codes are answered without one.
  log_.Clear();
  EXPECT_EQ(RetornaNomeEmpresa(0), "<Todas>");
  EXPECT_EQ(RetornaNomeEmpresa(-1), "<Todas>");
  EXPECT_TRUE(log_.statements.empty()) << "no query for the pseudo company";

  EXPECT_EQ(RetornaUsuario(), HostState().user);
  EXPECT_EQ(RetornaCodigoUsuario(), HostState().userId);
  // Guards the comparison above: two unset ids would also be equal, both being zero.
  EXPECT_NE(RetornaCodigoUsuario(), 0);

  EXPECT_EQ(RetornaEmpresa(), core::Variant(1));
  EXPECT_EQ(RetornaEmpresa().Type(), core::VarType::Integer);
  erp_.module->SetEmpresa(2);
  EXPECT_EQ(RetornaEmpresa(), core::Variant(2));
  // The log was last cleared before the "<Todas>" checks, and RetornaEmpresa has been called three
  // times since. Three statements mean each call asks the database again, which is why the change
  // to company 2 is seen at once.
  EXPECT_EQ(log_.CountStarting("select VELKA.PKG_VELKA.Get_Empresa EMPRESA from dual"), 3);

  EXPECT_EQ(RetornaConfiguracao("ESTOQUE_ON_LINE"), core::Variant(0));
  EXPECT_EQ(log_.statements.back(), "SELECT ESTOQUE_ON_LINE FROM VELKA.CONFIG_VELKA");
  // Every screen that offers the method C's billing asks this one rule.
  for (const auto& [metodo, c] : std::vector<std::pair<const char*, bool>>{
           {"'METODO_C'", true}, {"'METODO_A'", false}, {"'metodo_c'", false}, {"NULL", false}}) {
    // The method is spliced in as SQL text, so the strings in the list carry their own quotes and
    // NULL stands bare. The expected values show that the comparison is case-sensitive and that
    // NULL counts as false.
    Admin().Exec(std::string("UPDATE VELKA.CONFIG_VELKA SET CALCULO_FATURAMENTO = ") + metodo);
    EXPECT_EQ(CalculoFaturamentoMetodoC(), c) << metodo;
  }
  // A missing configuration row and a missing column differ: without the row the answers are false
  // and a null Variant, while an unknown column still raises EDatabaseError.
  Admin().Exec("DELETE FROM VELKA.CONFIG_VELKA");
  EXPECT_FALSE(CalculoFaturamentoMetodoC());
  EXPECT_TRUE(RetornaConfiguracao("ESTOQUE_ON_LINE").IsNull());
  EXPECT_THROW(RetornaConfiguracao("NADA"), core::EDatabaseError);

  // Entity 10 is active, 11 has a NULL flag and 12 does not exist; the last two both give 0.
  struct Entity {
    double id;
    int64_t expected;
  } entities[] = {{10, 1}, {11, 0}, {12, 0}};
  for (const Entity& e : entities) EXPECT_EQ(EntidadeAtiva(e.id), e.expected) << e.id;

  core::TDateTime t = core::EncodeDateTime(2026, 3, 14, 9, 26, 53);
  // With a fixed clock on the database the result can be compared with t itself; the machine's own
  // time would not match.
  erp_.database->SetClock(std::make_shared<core::FixedClock>(t));
  EXPECT_DOUBLE_EQ(DataHoraServidor(), t);
}

TEST_F(Routines, CategoriaPedidoAtivaTellsWhyItRefuses) {
  struct Case {
    double categoria;
    bool expected;
    const char* message;  // nullptr: no dialog
    unsigned icon;
  } cases[] = {
      {0, true, nullptr, 0},
      {1, true, nullptr, 0},
      {3, false, "Categoria não cadastrada!", ui::MB_ICONWARNING},
      {2, false, "Atenção! Esta categoria está desativada!", ui::MB_ICONERROR},
  };
  // Dialogs and log are emptied for each case, so what is found afterwards belongs to this one
  // call.
  for (const Case& c : cases) {
    ui_->ClearDialogs();
    log_.Clear();
    EXPECT_EQ(CategoriaPedidoAtiva(c.categoria), c.expected) << c.categoria;
    // Category 0 is accepted without asking the database. Category 1 is accepted too, but only
    // after its row has been looked up.
    if (c.categoria == 0) {
      EXPECT_TRUE(log_.statements.empty());
    }
    if (!c.message) {
      EXPECT_TRUE(ui_->Dialogs().empty()) << c.categoria;
      continue;
    }
    // Has to be an ASSERT: the next line takes element 0, which does not exist if no dialog was
    // shown.
    ASSERT_EQ(ui_->Dialogs().size(), 1u) << c.categoria;
    const ui::MessageRequest& r = ui_->Dialogs()[0].request;
    EXPECT_EQ(r.text, c.message);
    EXPECT_EQ(r.caption, "Atenção");
    EXPECT_TRUE(r.messageBox);
    EXPECT_EQ(r.buttons, ui::mbOK);
    // The table holds the Windows icon flag, while the recorded request holds a dialog kind. Only
    // the error and warning flags reach this line, since the cases without a message have already
    // continued.
    EXPECT_EQ(r.kind, c.icon == ui::MB_ICONERROR ? ui::TMsgDlgType::mtError : ui::TMsgDlgType::mtWarning);
  }
}

TEST_F(Routines, BuscaValorSplicesCheckedNamesAndBindsTheValue) {
  // A key matches as number 2 or as text "2". A null Variant comes back both when no row has the
  // key (77) and when the extra condition rejects the row: company 2 has 'COM', so RAMO_ATIVIDADE
  // = 'FRIG' leaves nothing.
  struct Case {
    const char *tabela, *campo, *chave;
    core::Variant valor;
    const char* condicao;
    core::Variant expected;
  } cases[] = {
      {"VELKA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 2, "", "Comércio de Carnes ação"},
      {"VELKA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "2", "", "Comércio de Carnes ação"},
      {"VELKA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 77, "", core::Variant()},
      {"VELKA_FIS.EMPRESA", "RAMO_ATIVIDADE", "CODIGO_EMPRESA", 1, "RAMO_ATIVIDADE = 'FRIG'", "FRIG"},
      {"VELKA_FIS.EMPRESA", "RAMO_ATIVIDADE", "CODIGO_EMPRESA", 2, "RAMO_ATIVIDADE = 'FRIG'", core::Variant()},
      {"velka_ven.entidade", "nome, ativa", "id_entidade", 10, "", "A"},  // the first column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuscaValor(c.tabela, c.campo, c.chave, c.valor, c.condicao), c.expected)
        << c.campo << " " << c.valor.AsString() << " " << c.condicao;
  }
  log_.Clear();
  // AND binds tighter than OR, so without the parentheses checked below "OR 1 = 1" would match
  // every company, not just the one asked for. The key value itself travels as the bind :1.
  BuscaValor("VELKA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 1, "RAMO_ATIVIDADE = 'FRIG' OR 1 = 1");
  ASSERT_EQ(log_.statements.size(), 1u);
  EXPECT_EQ(log_.statements[0],
            "SELECT RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\n"
            "AND (RAMO_ATIVIDADE = 'FRIG' OR 1 = 1)");

  // Names that are not plain identifiers never reach the database.
  log_.Clear();
  // Each row spoils one of the three names in turn: table, field, key. This way a check left out
  // for any one of them shows up.
  const char* bad[][3] = {
      {"VELKA_FIS.EMPRESA WHERE 1 = 1 --", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
      {"VELKA_FIS.EMPRESA", "(SELECT PASSWORD FROM DUAL)", "CODIGO_EMPRESA"},
      {"VELKA_FIS.EMPRESA", "RAZAO_SOCIAL", "1 = 1 OR CODIGO_EMPRESA"},
  };
  // Both lookups must refuse the name. The empty log after the loop proves that the refusal comes
  // before any statement is sent.
  for (auto& b : bad) {
    EXPECT_NE(Message([&] { BuscaValor(b[0], b[1], b[2], 1); }).find("Nome inválido no comando SQL"), std::string::npos);
    EXPECT_THROW(BuscaValores(b[0], b[1], b[2], 1, ""), core::Exception);
  }
  EXPECT_TRUE(log_.statements.empty());
}

TEST_F(Routines, BuscaValoresGivesEveryColumnAsText) {
  // Entity 11 supplies the three kinds of result wanted here: a text, a NULL and a number. The
  // parameters follow the order of the field list and take their names from it.
  std::unique_ptr<db::TParams> p =
      BuscaValores("VELKA_VEN.ENTIDADE", "NOME, ATIVA, CODIGO_ENTIDADE", "ID_ENTIDADE", 11);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Count(), 3);
  EXPECT_EQ((*p)[0].Name(), "NOME");
  EXPECT_EQ((*p)[0].AsString(), "B");
  EXPECT_EQ((*p)[0].DataType(), db::ftString);
  EXPECT_EQ((*p)[1].Name(), "ATIVA");
  EXPECT_EQ((*p)[1].Value(), core::Variant(""));  // null comes back as empty text
  EXPECT_EQ((*p)[2].AsString(), "2");
  // The value reads as "2" through AsString, yet the parameter keeps a numeric type; only the NOME
  // column is checked as ftString.
  EXPECT_EQ((*p)[2].DataType(), db::ftFloat);
  for (int i = 0; i < p->Count(); ++i) EXPECT_EQ((*p)[i].ParamType(), db::ptInputOutput);

  // No row means a null pointer, not an empty parameter list, so callers must test the result.
  // Entity 99 does not exist; entity 10 does, but its ATIVA is 1 and the condition asks for 0.
  EXPECT_EQ(BuscaValores("VELKA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", 99), nullptr);
  EXPECT_EQ(BuscaValores("VELKA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", 10, "ATIVA = 0"), nullptr);
}

TEST_F(Routines, ProximoSequencialNamesTheMissingSequence) {
  // The starting number is not assumed; only the step of one between two calls is checked. The
  // second call has blanks around the name, and the logged statement shows they are trimmed before
  // the SQL is built.
  double first = ProximoSequencial("VELKA.SQ_PREFERENCIA_USUARIO");
  EXPECT_EQ(ProximoSequencial("  VELKA.SQ_PREFERENCIA_USUARIO "), first + 1);
  EXPECT_EQ(log_.statements.back(), "SELECT VELKA.SQ_PREFERENCIA_USUARIO.NEXTVAL SEQUENCIAL FROM DUAL");

  // A name that is no valid identifier gets the same message as a sequence that is missing. The
  // message uses the trimmed name, so blanks and the tab vanish, and an empty name leaves two
  // spaces in a row.
  struct Case {
    const char *nome, *message;
  } cases[] = {
      {"VELKA.SQ_NADA", "Sequence VELKA.SQ_NADA não existe!"},
      {"  VELKA.SQ_NADA\t", "Sequence VELKA.SQ_NADA não existe!"},
      {"", "Sequence  não existe!"},
      {"DUAL; DROP TABLE X", "Sequence DUAL; DROP TABLE X não existe!"},
  };
  for (const Case& c : cases) EXPECT_EQ(Message([&] { ProximoSequencial(c.nome); }), c.message) << c.nome;
}

TEST_F(Routines, ClausulaInStoresEachKindInItsColumn) {
  core::TDateTime day = core::EncodeDate(2026, 12, 15);
  core::TDateTime moment = core::EncodeDateTime(2026, 12, 15, 8, 30, 0);
  // Integer, fractional and currency values go to NUMERO, text to CARACTER, and dates, with or
  // without a time, to DATA. The other two value columns stay null.
  InsereClausulaIn(1, 42);
  InsereClausulaIn(1, 2.5);
  InsereClausulaIn(1, core::Variant::Currency(10.25));
  InsereClausulaIn(1, "FRIG");
  InsereClausulaIn(1, core::Variant::DateTime(day));
  InsereClausulaIn(1, core::Variant::DateTime(moment));
  // A row under another number, there to show that LimpaClausulaIn(1) leaves it alone: seven rows
  // go in, six are deleted and one remains.
  InsereClausulaIn(2, 7);

  auto rows = erp_.session->Query("SELECT CHAVE, NUMERO, DATA, CARACTER FROM VELKA.CLAUSULA_IN");
  std::vector<std::vector<core::Variant>> got;
  while (rows->Next()) got.push_back({rows->Value(0), rows->Value(1), rows->Value(2), rows->Value(3)});
  core::Variant N;
  std::vector<std::vector<core::Variant>> expected = {
      {1, 42, N, N},
      {1, 2.5, N, N},
      {1, 10.25, N, N},
      {1, N, N, "FRIG"},
      {1, N, core::Variant::DateTime(day), N},
      {1, N, core::Variant::DateTime(moment), N},
      {2, 7, N, N},
  };
  // Must stop the test on a mismatch, because the loops below index both lists by the size of got.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (size_t j = 0; j < 4; ++j)
      EXPECT_EQ(got[i][j].AsString(), expected[i][j].AsString()) << "row " << i << " column " << j;

  // Other kinds are refused before anything is written.
  log_.Clear();
  // A boolean, a null and a blob have no column to go to. The empty log afterwards shows they are
  // refused before any INSERT.
  for (const core::Variant& v : {core::Variant(true), core::Variant(), core::Variant::Blob("x")})
    EXPECT_EQ(Message([&] { InsereClausulaIn(3, v); }), "Tipo de dado inválido!") << core::VarTypeName(v.Type());
  EXPECT_TRUE(log_.statements.empty());

  LimpaClausulaIn(1);
  EXPECT_EQ(log_.statements.back(), "DELETE VELKA.CLAUSULA_IN WHERE CHAVE = :Chave");
  EXPECT_EQ(erp_.session->QueryValue("SELECT COUNT(*) FROM VELKA.CLAUSULA_IN").AsInteger(), 1);
  EXPECT_EQ(erp_.session->QueryValue("SELECT CHAVE FROM VELKA.CLAUSULA_IN").AsInteger(), 2);
}

// A list is written whole, in order, under its number, a few hundred values a statement; one
// value of a kind the table cannot hold refuses the whole list before anything is written.
TEST_F(Routines, ClausulaInTakesAListOfAnyLengthWholeAndInOrder) {
  const core::TDateTime day = core::EncodeDate(2026, 12, 15);
  // Gives n consecutive integers starting at from: numbers(3, 1) is 1, 2, 3.
  auto numbers = [](int n, int from) {
    std::vector<core::Variant> v;
    for (int i = 0; i < n; ++i) v.emplace_back(from + i);
    return v;
  };
  std::vector<core::Variant> mixed = numbers(3, 1);
  mixed.insert(mixed.end(), {core::Variant("FRIG"), core::Variant::DateTime(day), core::Variant(2.5)});
  // A statement takes up to 250 values of one kind, and a change of kind starts a new one. So 251
  // values need 2 statements, and 2601 need 11: ten full ones and a last one with 101. The mixed
  // list splits into 1, 2, 3, then "FRIG", then the date, then 2.5, which makes 4. An empty list
  // sends nothing.
  struct Case {
    const char* what;
    std::vector<core::Variant> values;
    size_t statements;
  } cases[] = {
      {"none", {}, 0},
      {"one", numbers(1, 7), 1},
      {"a statement's worth", numbers(250, 1000), 1},
      {"one more than a statement", numbers(251, 1000), 2},
      {"thousands", numbers(2601, 5000), 11},
      {"kinds in turn", mixed, 4},
  };
  for (const Case& c : cases) {
    // Removes the previous case's rows before the log is cleared, so the DELETE is not counted
    // among the statements of the insert.
    LimpaClausulaIn(4);
    log_.Clear();
    InsereClausulaIn(4, c.values);
    EXPECT_EQ(log_.statements.size(), c.statements) << c.what;
    // Each row fills just one of the three value columns, so the nested NVL picks out the one that
    // is set. ROWID order stands for the order of insertion, which must match the order of the
    // list.
    auto rows = erp_.session->Query(
        "SELECT NVL(TO_CHAR(NUMERO), NVL(CARACTER, TO_CHAR(DATA, 'DD/MM/YYYY'))) FROM VELKA.CLAUSULA_IN "
        "WHERE CHAVE = 4 ORDER BY ROWID");
    std::vector<std::string> got, expected;
    while (rows->Next()) got.push_back(rows->Value(0).AsString());
    // The date is spelled out by hand to match the DD/MM/YYYY mask in the query above; the other
    // kinds use their own text.
    for (const core::Variant& v : c.values)
      expected.push_back(v.Type() == core::VarType::DateTime ? "15/12/2026" : v.AsString());
    EXPECT_EQ(got, expected) << c.what;
  }

  LimpaClausulaIn(4);
  std::vector<core::Variant> bad = numbers(300, 1);
  // Index 260 lies past the first 250 values. If kinds were checked statement by statement, the
  // first batch would already be written when the null turned up; the empty log and the zero count
  // rule that out.
  bad[260] = core::Variant();
  log_.Clear();
  EXPECT_EQ(Message([&] { InsereClausulaIn(4, bad); }), "Tipo de dado inválido!");
  EXPECT_TRUE(log_.statements.empty());
  EXPECT_EQ(erp_.session->QueryValue("SELECT COUNT(*) FROM VELKA.CLAUSULA_IN WHERE CHAVE = 4").AsInteger(), 0);
}

TEST_F(Routines, LeParametrosSessaoBDEReadsTheHostRowsOnce) {
  // No rows: empty text, and the table is left alone. The rows are the host session's own.
  erp_.session->Exec("INSERT INTO VELKA.VELKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRO', 'x', 1)");
  EXPECT_EQ(LeParametrosSessaoBDE(), "");
  // The only row has a name without the *BDE* prefix, so there is nothing to consume and no DELETE
  // may be sent.
  EXPECT_EQ(log_.CountStarting("delete"), 0);

  // The third value is the sort key, deliberately out of step with the order of insertion.
  // "X*BDE*" has the marker in the wrong place and "*bde*LOWER" has it in lower case, so neither
  // is picked up.
  struct Row {
    const char* name;
    const char* value;
    int order;
  } rows[] = {
      {"*BDE*USER NAME", "VENDAS", 2}, {"*BDE*SERVER NAME", "erp", 1}, {"*BDE*LANGUAGE", "", 4},
      {"*BDE*PASSWORD", "s=1", 3},     {"X*BDE*", "y", 0},             {"*bde*LOWER", "z", 5},
      {"*BDE*DEFAULT*BDE* COMPANY", "12", 6},
  };
  for (const Row& r : rows)
    erp_.session->Exec("INSERT INTO VELKA.VELKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)",
                {r.name, r.value, r.order});
  // Lines come out by N_VALUE, with every "*BDE*" removed from the name: "*BDE*DEFAULT*BDE*
  // COMPANY" becomes "DEFAULT COMPANY". A value may hold "=" itself, and an empty one still gives
  // its line. Five of the eight rows are used and deleted, leaving three, so the second call
  // returns empty text.
  EXPECT_EQ(LeParametrosSessaoBDE(),
            "SERVER NAME=erp\nUSER NAME=VENDAS\nPASSWORD=s=1\nLANGUAGE=\nDEFAULT COMPANY=12");
  EXPECT_EQ(erp_.session->QueryValue("SELECT COUNT(*) FROM VELKA.VELKA_SESSION").AsInteger(), 3);  // the others stay
  EXPECT_EQ(LeParametrosSessaoBDE(), "");
}

TEST_F(Routines, LogoOfTheSessionCompanyOrNothing) {
  EXPECT_EQ(RetornaLogotipoEmpresa(), nullptr);  // no logo stored

  // The text after the eight leading bytes is no real image, so the logo is recognised by how it
  // begins, and the stored bytes must come back unchanged.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-a-picture";
  Admin().Exec("UPDATE VELKA_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 2", {core::Variant::Blob(png)});
  Admin().Exec("UPDATE VELKA_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1",
               {core::Variant::Blob("not a picture")});
  // Company 1 is still the session company and now has a blob, but its content is not a known
  // picture, which gives the same null result as no logo.
  EXPECT_EQ(RetornaLogotipoEmpresa(), nullptr);
  erp_.module->SetEmpresa(2);
  std::unique_ptr<TBitmap> logo = RetornaLogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->bytes, png);

  // Failures are swallowed: the company function is gone.
  erp_.module->Database1.SetHandle(nullptr);
  // The handle has been dropped and the server name points to a path that does not exist, so a new
  // connection cannot be made. The caller must get a null pointer, not an exception.
  erp_.module->Database1.Params().SetValue("SERVER NAME", "/nonexistent/folder/db");
  EXPECT_EQ(RetornaLogotipoEmpresa(), nullptr);
}

TEST_F(Routines, SubstituiSqlWorksLineByLine) {
  db::TQuery q;
  q.SQL().Assign(std::vector<std::string>{"SELECT *", "FROM VELKA_FIS.EMPRESA /* Clausula", "WHERE */", "WHERE /*W*/ 1 = 1 /*W*/"});
  // The search text spans a line break. It does occur across the second and third lines, but each
  // line is searched on its own, so nothing matches and all four lines stay.
  SubstituiSQL(q, "/* Clausula\nWHERE */", "X");
  EXPECT_EQ(q.SQL().Count(), 4);
  EXPECT_EQ(q.SQL()[1], "FROM VELKA_FIS.EMPRESA /* Clausula");
  // Both occurrences in the last line are replaced, not just the first.
  SubstituiSQL(q, "/*W*/", "AND");
  EXPECT_EQ(q.SQL()[3], "WHERE AND 1 = 1 AND");
  // An empty search text must change nothing.
  SubstituiSQL(q, "", "nada");
  EXPECT_EQ(q.SQL()[0], "SELECT *");
}

TEST_F(Routines, RegistroAlteradoLooksAtTheCurrentRecord) {
  Admin().Exec("UPDATE VELKA_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1", {core::Variant::Blob("BMxx")});
  // Builds a closed query; the caller opens it when needed. Cached updates keep the edits made by
  // the cases in the query instead of writing them to the table.
  auto query = [](const std::string& where) {
    auto q = std::make_unique<SharedQuery>("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM VELKA_FIS.EMPRESA " +
                                           where);
    q->SetCachedUpdates(true);
    return q;
  };
  // A null pointer, a closed query and an open one without rows all count as unchanged; none of
  // them may throw.
  EXPECT_FALSE(RegistroAlterado(nullptr));
  auto closed = query("");
  EXPECT_FALSE(RegistroAlterado(closed.get()));
  auto empty = query("WHERE 1 = 0");
  empty->Open();
  EXPECT_FALSE(RegistroAlterado(empty.get()));

  // Being in edit or insert state is not enough: a value has to differ. Writing the same text or
  // number again is no change, and neither is a new record with all fields null. Blobs are the
  // exception: writing the same bytes "BMxx" again does count as a change.
  struct Case {
    const char* what;
    std::function<void(db::TQuery&)> act;
    bool expected;
  } cases[] = {
      {"browse with a blob loaded", [](db::TQuery&) {}, false},
      {"edit, nothing changed", [](db::TQuery& q) { q.Edit(); }, false},
      {"edit, same text written again",
       [](db::TQuery& q) {
         q.Edit();
         q.FieldByName("RAZAO_SOCIAL").SetAsString(q.FieldByName("RAZAO_SOCIAL").AsString());
       },
       false},
      {"edit, a name changed",
       [](db::TQuery& q) {
         q.Edit();
         q.FieldByName("RAZAO_SOCIAL").SetAsString("Outra");
       },
       true},
      {"edit, number written as the same value", [](db::TQuery& q) {
         q.Edit();
         q.FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
       },
       false},
      {"edit, blob rewritten",
       [](db::TQuery& q) {
         q.Edit();
         q.FieldByName("LOGOTIPO").SetValue(core::Variant::Blob("BMxx"));
       },
       true},
      {"insert, all null", [](db::TQuery& q) { q.Append(); }, false},
      {"insert, one value",
       [](db::TQuery& q) {
         q.Append();
         q.FieldByName("RAZAO_SOCIAL").SetAsString("Nova");
       },
       true},
  };
  // Each case opens its own query, so an edit left pending by one cannot influence the next.
  for (const Case& c : cases) {
    auto q = query("WHERE CODIGO_EMPRESA = 1");
    q->Open();
    c.act(*q);
    EXPECT_EQ(RegistroAlterado(q.get()), c.expected) << c.what;
  }
  // A record being inserted into an empty result is still a record.
  empty->Append();
  // The query was opened further up with no rows, and Append gives it a current record, so the
  // answer turns from false to true.
  empty->FieldByName("RAZAO_SOCIAL").SetAsString("Nova");
  EXPECT_TRUE(RegistroAlterado(empty.get()));
}

}  // namespace

namespace {

TEST(DataModule, LoadsTheGridTranslationFileBesideTheHostWhenThereIsOne) {
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char tmpl[] = "/tmp/spine-host-XXXXXX";
  std::string folder = ::mkdtemp(tmpl);
  // The language is the zero-based position of the chosen section: Portuguese is second of three
  // and gives 1, while a file with English alone gives 0. A file without sections still makes the
  // localizer active, but with -1, the same index as when there is no file.
  struct Case {
    const char* content;  // nullptr: no file
    bool active;
    int language;
  } cases[] = {
      {nullptr, false, -1},
      {"[English]\nx=1\n", true, 0},
      {"[English]\nx=1\n[Portuguese]\nx=2\ncxSGridNewItemRowInfoText=Nova linha aqui\n[Spanish]\nx=3\n", true, 1},
      {"; nothing but a comment\n", true, -1},
  };
  for (const Case& c : cases) {
    std::string file = folder + "/traducaodevexpress.ini";
    // Drops the file of the previous case, so each case sees only its own content. On the first
    // pass there is nothing to remove and the result is ignored.
    std::remove(file.c_str());
    if (c.content) {
      FILE* f = std::fopen(file.c_str(), "w");
      std::fputs(c.content, f);
      std::fclose(f);
    }
    auto* module = ui::CreateForm<spine::TDataModule_Library>(nullptr, spine::ConnectionSettings{}, folder);
    EXPECT_EQ(module->cxLocalizer.Active(), c.active) << (c.content ? c.content : "(no file)");
    EXPECT_EQ(module->cxLocalizer.LanguageIndex(), c.language) << (c.content ? c.content : "(no file)");
    EXPECT_EQ(module->Database1.Params().Values("DEFAULT COMPANY"), "1");
    // The grids draw their own texts through the loaded translation.
    const bool translated = c.language == 1;
    // Only the three-section file translates this key under the chosen language. In the other
    // cases the default passed as second argument comes back.
    EXPECT_EQ(ui::GridText("cxSGridNewItemRowInfoText", "Clique aqui"), translated ? "Nova linha aqui" : "Clique aqui");
    // None of the files has this key, so the default must survive even while a translation is
    // loaded.
    EXPECT_EQ(ui::GridText("cxSGridNoDataInfo", "<Nenhum>"), "<Nenhum>");
    ui::TComponent::Free(module);
    // GridText is a free function, so a loaded translation reaches beyond the module. Freeing the
    // module has to withdraw it, or it would leak into later cases and tests.
    EXPECT_EQ(ui::GridText("cxSGridNewItemRowInfoText", "Clique aqui"), "Clique aqui");
  }
  // rmdir removes only an empty folder, so the file must go first.
  std::remove((folder + "/traducaodevexpress.ini").c_str());
  ::rmdir(folder.c_str());
}

TEST(DataModule, TheRolePasswordNeverAppearsInAFailedStatement) {
  // A password made of letters, digits and underscores that starts with a letter goes in bare. A
  // dot or a leading digit makes it an invalid plain identifier, so it is put in double quotes.
  EXPECT_EQ(spine::SetRoleStatement("Abc_123"), "SET ROLE VELKA_USER IDENTIFIED BY Abc_123");
  EXPECT_EQ(spine::SetRoleStatement("velka.role.demo"), "SET ROLE VELKA_USER IDENTIFIED BY \"velka.role.demo\"");
  EXPECT_EQ(spine::SetRoleStatement("1abc"), "SET ROLE VELKA_USER IDENTIFIED BY \"1abc\"");
  // Empty text, a double quote and a line break are refused even though quoting exists: a double
  // quote, for one, would end the quoted form early.
  for (const char* bad : {"", "a\"b", "a\nb"}) {
    try {
      spine::SetRoleStatement(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const core::Exception& e) {
      // The whole message is compared, which shows that it is a fixed text and does not repeat the
      // rejected password.
      EXPECT_EQ(std::string(e.what()), "A senha do papel VELKA_USER não está configurada ou é inválida.");
    }
  }
}

}  // namespace
