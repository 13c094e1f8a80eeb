// The dataset layer on the ERP stand-in database: the save protocol, the lost-update check, server
// blocks that commit, connections and field types, as the screens meet them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "erpdb/erpdb.h"
#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "tests/platform/db/stand_in_database.h"

using namespace db;
using core::Variant;
using ::testing::HasSubstr;

namespace {

struct StandInTest : StandInDatabaseTest {
  // What another session sees: the committed state.
  std::string Committed(const std::string& sql) {
    auto s = server->ConnectTrusted(cfg.user);
    auto c = s->Query(sql);
    // Columns are joined by "|" and rows by ";", and a null reads as empty text, so "|0" is a row
    // with a null and then a zero.
    std::string out;
    while (c->Next()) {
      if (!out.empty()) out += ";";
      for (size_t i = 0; i < c->Columns().size(); ++i) out += (i ? "|" : "") + c->Value(i).AsString();
    }
    return out;
  }
  // Uses the tested connection, so it joins a transaction that is open there; outside one its
  // write is committed at once, which the set-up rows rely on.
  void Run(const std::string& sql) {
    TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.ExecSQL();
  }
  // Entities 1 to n, of codes 10, 20... and named the prefix and their number.
  void Entidades(int n, const std::string& prefixo) {
    for (int i = 1; i <= n; ++i)
      Run("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (" + std::to_string(i) +
          ", " + std::to_string(i * 10) + ", '" + prefixo + std::to_string(i) + "', 1)");
  }
};

// Starts with two committed rows, keys 1 and 2, and the query open on the first, so a test can
// edit row 1 without moving.
struct SaveTest : StandInTest {
  TQuery q{"Q_Categoria"};
  TUpdateSQL upd{"UPD_Categoria"};
  void SetUp() override {
    // The database must have its driver and login before the inserts below can run.
    StandInTest::SetUp();
    Run("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (1, 'Venda', 1)");
    Run("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (2, 'Bonificação', 1)");
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("SELECT SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA FROM VELKA_VEN.CATEGORIA_PEDIDO\n"
                    "ORDER BY SEQUENCIAL_CATEGORIA_PEDIDO");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    // `:OLD_` names the value as it was read, so the row is found by its original key even if the
    // key itself was edited.
    upd.ModifySQL().SetText(
        "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = :DESCRICAO, ATIVA = :ATIVA\n"
        "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :OLD_SEQUENCIAL_CATEGORIA_PEDIDO");
    upd.InsertSQL().SetText(
        "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA)\n"
        "VALUES (:SEQUENCIAL_CATEGORIA_PEDIDO, :DESCRICAO, :ATIVA)");
    upd.DeleteSQL().SetText(
        "DELETE VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :OLD_SEQUENCIAL_CATEGORIA_PEDIDO");
    q.Open();
  }
  // The save of a record editor: apply inside a transaction, commit, then forget the entries.
  void Save() {
    database.StartTransaction();
    try {
      q.ApplyUpdates();
      database.Commit();
    } catch (...) {
      // Undoes what was applied and passes the error on. The CommitUpdates below is then skipped,
      // so the edits stay pending for another attempt.
      database.Rollback();
      throw;
    }
    // Only after the commit has succeeded; done earlier, a failed commit would lose the user's
    // edits.
    q.CommitUpdates();
  }
};

TEST_F(SaveTest, ChangesReachTheTablesOnceEvenAfterARolledBackAttempt) {
  q.Edit();
  q.FieldByName("DESCRICAO").SetAsString("Venda à vista");
  q.Post();
  q.Append();
  TQuery seq;
  seq.SetDatabaseName("Data_Base");
  // Adding 10 keeps the new key clear of rows 1 and 2: the sequence's first value, 1, gives 11.
  seq.SQL().SetText("SELECT VELKA_VEN.SQ_CATEGORIA_PEDIDO.NEXTVAL + 10 SEQUENCIAL FROM DUAL");
  seq.Open();
  q.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(seq.FieldByName("SEQUENCIAL").Value());
  q.FieldByName("DESCRICAO").SetAsString("Troca");
  q.FieldByName("ATIVA").SetAsInteger(0);
  q.Post();
  q.Locate("SEQUENCIAL_CATEGORIA_PEDIDO", Variant(2.0));
  q.Delete();

  // One edit, one insert and one delete are applied and then rolled back; the tables must be as
  // before and the three entries still pending.
  database.StartTransaction();
  q.ApplyUpdates();
  database.Rollback();
  EXPECT_EQ(Committed("SELECT DESCRICAO FROM VELKA_VEN.CATEGORIA_PEDIDO ORDER BY SEQUENCIAL_CATEGORIA_PEDIDO"), "Venda;Bonificação");
  EXPECT_TRUE(q.UpdatesPending());

  // The second attempt sends the three changes again, and each must take effect exactly once.
  Save();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Committed("SELECT SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA FROM VELKA_VEN.CATEGORIA_PEDIDO ORDER BY 1"),
            "1|Venda à vista|1;11|Troca|0");
}

// The editor's comment-only statements are never sent; a statement of nothing that is sent is invalid.
TEST_F(SaveTest, ACommentOnlyUpdateStatementWritesNothing) {
  // The edit still makes a pending entry, but its statement holds only a comment.
  upd.ModifySQL().SetText("/* inserido para permitir alterar */");
  q.Edit();
  q.FieldByName("DESCRICAO").SetAsString("Outra");
  q.Post();
  // Sending nothing must not be taken for an update that found no row, which would raise the
  // conflict error.
  EXPECT_NO_THROW(Save());
  EXPECT_EQ(Committed("SELECT DESCRICAO FROM VELKA_VEN.CATEGORIA_PEDIDO ORDER BY SEQUENCIAL_CATEGORIA_PEDIDO"),
            "Venda;Bonificação");
  try {
    // Run directly rather than through an update object, such a text does go to the server and
    // gets its error.
    Run("-- nada");
    FAIL() << "ran";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "ORA-00900: invalid SQL statement");
  }
}

TEST_F(SaveTest, ARowChangedByAnotherSessionFailsTheApplyAndKeepsTheEdit) {
  q.Edit();
  q.FieldByName("DESCRICAO").SetAsString("Minha");
  q.Post();
  auto other = server->ConnectTrusted(cfg.user);
  // The modify will now match no row, which is how the save learns of the conflict.
  other->Exec("DELETE VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
  try {
    Save();
    FAIL() << "saved";
  } catch (const core::EDatabaseError& e) {
    EXPECT_THAT(e.Message(), HasSubstr("alterado ou excluído por outro usuário"));
  }
  EXPECT_TRUE(q.UpdatesPending());
  q.First();
  EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "Minha");
  // The failed save must not leave its transaction open for the next one.
  EXPECT_FALSE(database.InTransaction());
}

// The first case is refused although this session edited only DESCRICAO: the statement also sets
// ATIVA and would write the 1 it had read over the other session's 0. In the third case the other
// session stored the very value being saved, so nothing would be lost and the save goes through.
TEST_F(SaveTest, AColumnAnotherSessionChangedSinceTheReadRefusesTheSaveAndNothingIsWritten) {
  const char* key = " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1";
  struct Case {
    std::string other;  // what another session commits between this session's read and its save
    bool refused;
    const char* stored;  // row 1 afterwards
  } cases[] = {
      {std::string("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET ATIVA = 0") + key, true, "Venda|0"},
      {std::string("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Outra'") + key, true, "Outra|1"},
      {std::string("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Minha'") + key, false, "Minha|1"},
      {"", false, "Minha|1"},
  };
  auto other = server->ConnectTrusted(cfg.user);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other.empty() ? "nobody else" : c.other);
    // Puts the row back to 'Venda' and 1 before each case; the reopen below then makes these the
    // values the save is checked against.
    other->Exec(std::string("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Venda', ATIVA = 1") + key);
    q.Close();
    q.Open();
    q.Edit();
    q.FieldByName("DESCRICAO").SetAsString("Minha");
    q.Post();
    if (!c.other.empty()) other->Exec(c.other);
    if (c.refused) {
      try {
        Save();
        ADD_FAILURE() << "saved";
      } catch (const core::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Falha na gravação: nenhum registro foi alterado; o registro foi alterado ou excluído por outro usuário");
      }
      EXPECT_TRUE(q.UpdatesPending()) << "the edit is kept";
      EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "Minha");
      // Drops the refused edit, so the next case does not start with it pending.
      q.CancelUpdates();
    } else {
      EXPECT_NO_THROW(Save());
    }
    EXPECT_EQ(Committed(std::string("SELECT DESCRICAO, ATIVA FROM VELKA_VEN.CATEGORIA_PEDIDO") + key), c.stored);
  }
}

// A column the query shows worked out from elsewhere is checked against the field that read it as
// stored: without that the save of a row nobody else touched is refused.
TEST_F(SaveTest, AColumnReadUnderAnotherNameIsCheckedAgainstWhatWasStored) {
  const char* key = " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1";
  struct Case {
    bool mapped;        // the check told which field holds the stored column
    const char* other;  // what another session commits between the read and the save
    bool refused;
  } cases[] = {
      {false, "", true},
      {true, "", false},
      {true, "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Outra'", true},
  };
  auto other = server->ConnectTrusted(cfg.user);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mapped ? "mapped, " : "not mapped, ") + c.other);
    other->Exec(std::string("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Venda'") + key);
    // Lives for one case only; the query is given its usual update object again at the end of the
    // loop, before this one is destroyed.
    TUpdateSQL mostrada{"UPD_Mostrada"};
    mostrada.ModifySQL().SetText(
        "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = :DESCRICAO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
        ":OLD_SEQUENCIAL_CATEGORIA_PEDIDO");
    // Links the column the statement sets to the field that reads it unaltered; the column name
    // may be in another letter case.
    if (c.mapped) mostrada.CheckColumnAgainst("descricao", "DESCRICAO_GRAVADA");
    q.Close();
    q.SetUpdateObject(&mostrada);
    // The shown field reads 'VENDA' while 'Venda' is stored. Comparing those two makes an
    // untouched row look changed, as the unmapped case shows.
    q.SQL().SetText("SELECT SEQUENCIAL_CATEGORIA_PEDIDO, UPPER(DESCRICAO) DESCRICAO, DESCRICAO DESCRICAO_GRAVADA "
                    "FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    q.Open();
    q.Edit();
    q.FieldByName("DESCRICAO").SetAsString("Minha");
    q.Post();
    if (*c.other) other->Exec(std::string(c.other) + key);
    if (c.refused) {
      EXPECT_THROW(Save(), core::EDatabaseError);
      q.CancelUpdates();
    } else {
      EXPECT_NO_THROW(Save());
    }
    // A refused save leaves what was there: the other session's 'Outra' if it wrote, else the
    // 'Venda' set at the start of the case.
    EXPECT_EQ(Committed(std::string("SELECT DESCRICAO FROM VELKA_VEN.CATEGORIA_PEDIDO") + key),
              c.refused ? (*c.other ? "Outra" : "Venda") : "Minha");
    q.Close();
    q.SetUpdateObject(&upd);
  }
}

TEST_F(SaveTest, ASaveAppliedTwiceInItsTransactionIsNoConflictWithItself) {
  q.Edit();
  q.FieldByName("ATIVA").SetAsInteger(0);
  q.Post();
  database.StartTransaction();
  q.ApplyUpdates();
  // The row now holds the 0 written by the first apply and not the 1 that was read; that
  // difference is the session's own work and must not be refused.
  EXPECT_NO_THROW(q.ApplyUpdates());
  database.Commit();
  EXPECT_EQ(Committed("SELECT ATIVA FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1"), "0");
}

// The COMMIT inside the block ends the transaction that the client still believes it has open, and
// stores the 'A' row written before it as well.
TEST_F(StandInTest, CommitAfterAServerBlockCommittedIsNoError) {
  database.StartTransaction();
  Run("INSERT INTO VELKA.PREFERENCIA_USUARIO (USERNAME, ID_PREFERENCIA_USUARIO) VALUES ('A', 1)");
  // The form writes the assignment with a doubled colon; :N stays a parameter.
  TQuery block;
  block.SetDatabaseName("Data_Base");
  block.SQL().SetText("DECLARE v NUMBER ::= :N; BEGIN\n"
                      "  INSERT INTO VELKA.PREFERENCIA_USUARIO (USERNAME, ID_PREFERENCIA_USUARIO) VALUES ('B', v);\n"
                      "  COMMIT;\n"
                      "END;");
  block.ParamByName("N").SetAsInteger(2);
  block.ExecSQL();
  // Nothing is left to commit on the server, yet the client's own commit, and a rollback after it,
  // must pass quietly.
  EXPECT_NO_THROW(database.Commit());
  EXPECT_NO_THROW(database.Rollback());
  EXPECT_EQ(Committed("SELECT USERNAME, ID_PREFERENCIA_USUARIO FROM VELKA.PREFERENCIA_USUARIO ORDER BY 1"), "A|1;B|2");
}

TEST_F(StandInTest, ConnectsByItsParamsRunsAfterConnectAndRefusesAWrongPassword) {
  std::vector<std::string> prepared;
  // These queries find the database by name and run on the connection just made, so it must
  // already count as connected when the handler is called.
  database.AfterConnect = [&](TDatabase& d) {
    TQuery role;
    role.SetDatabaseName(d.DatabaseName());
    role.SQL().SetText("SET ROLE VELKA_USER IDENTIFIED BY \"" + cfg.rolePassword + "\"");
    role.ExecSQL();
    role.SQL().SetText("BEGIN VELKA.SET_NLS_PARAMETERS; END;");
    role.ExecSQL();
    prepared.push_back(d.Handle()->UserName());
  };
  TQuery q;
  q.SetDatabaseName("DATA_BASE");
  q.SQL().SetText("SELECT USER FROM DUAL");
  // Nothing has opened the database explicitly: opening the query connects it and so runs the
  // handler.
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), cfg.user);
  // One entry shows that the handler ran once, although it ran queries of its own on the same
  // database.
  EXPECT_EQ(prepared, std::vector<std::string>{cfg.user});

  TDatabase second{"Database_Senha"};
  // A name of its own, so lookups by database name cannot mix the two up.
  second.SetDatabaseName("Data_Base_Senha");
  second.SetDriver(driver.get());
  second.Params().Assign(database.Params());
  // Only the password differs from the login that has just worked, so the refusal can come from
  // nothing else.
  second.Params().SetValue("PASSWORD", "errada");
  try {
    second.Open();
    FAIL() << "connected";
  } catch (const core::EDatabaseError& e) {
    EXPECT_THAT(e.Message(), HasSubstr("ORA-01017"));
  }
  EXPECT_FALSE(second.Connected());
}

TEST_F(StandInTest, FieldTypesAndBindsFromTheServer) {
  // `:P` is given no value and so goes in as null; the field types checked below do not depend on
  // it.
  Run("INSERT INTO VELKA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA) "
      "VALUES (1, USER, 'F_Teste', :P)");
  TQuery q;
  q.SetDatabaseName("Data_Base");
  // The second table has no rows and no join condition, so the product of the two tables is empty
  // while the columns still describe themselves.
  q.SQL().SetText(
      "SELECT P.ID_PREFERENCIA_USUARIO, P.FORM, P.PREFERENCIA, I.DATA, I.DESCRICAO_ERRO, SYSDATE AGORA\n"
      "FROM VELKA.PREFERENCIA_USUARIO P, VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO I\n"
      "WHERE P.USERNAME = :USUARIO AND NVL(:VAZIO, 'nulo') = 'nulo' AND P.ID_PREFERENCIA_USUARIO = :ID");
  q.ParamByName("USUARIO").SetAsString(cfg.user);
  // Sent as null, which NVL turns into 'nulo'; the condition therefore holds.
  q.ParamByName("VAZIO").SetAsString("");
  q.ParamByName("ID").SetAsString("1");  // a text the server converts
  q.Open();
  EXPECT_TRUE(q.IsEmpty());  // no inconsistency rows; the types come from the statement
  // Number columns become float fields, whole-number keys included.
  EXPECT_EQ(q.FieldByName("ID_PREFERENCIA_USUARIO").DataType(), ftFloat);
  EXPECT_EQ(q.FieldByName("FORM").DataType(), ftString);
  EXPECT_EQ(q.FieldByName("FORM").Size(), 100);
  EXPECT_EQ(q.FieldByName("PREFERENCIA").DataType(), ftBlob);
  EXPECT_EQ(q.FieldByName("DATA").DataType(), ftDateTime);
  EXPECT_EQ(q.FieldByName("DESCRICAO_ERRO").DataType(), ftMemo);
  EXPECT_EQ(q.FieldByName("AGORA").DataType(), ftDateTime);
}

// A column that only its values can type (an expression null on the first rows) gets the type of
// the value that comes later, with every row's value; one never filled is text; a field defined in
// code keeps its own type.
TEST_F(StandInTest, ExpressionFieldsTypedByALaterRow) {
  Entidades(4, "E");
  // With entities 1 to 4, METADE is null until row 4, where 4 / 2 gives 2; GRITO is null until row
  // 3, which gives "E3!"; NADA is null throughout and so ends up as text.
  const std::string sql =
      "SELECT ID_ENTIDADE, CASE WHEN ID_ENTIDADE > 3 THEN ID_ENTIDADE / 2 END METADE,\n"
      "       CASE WHEN ID_ENTIDADE > 2 THEN NOME || '!' END GRITO, NULL * ID_ENTIDADE NADA, ID_ENTIDADE * 2 DOBRO\n"
      "  FROM VELKA_VEN.ENTIDADE ORDER BY ID_ENTIDADE";
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(sql);
  q.Open();
  EXPECT_EQ(q.FieldByName("METADE").DataType(), ftFloat);
  EXPECT_EQ(q.FieldByName("GRITO").DataType(), ftString);
  EXPECT_EQ(q.FieldByName("NADA").DataType(), ftString);
  EXPECT_EQ(q.FieldByName("DOBRO").DataType(), ftFloat);
  std::vector<std::string> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.push_back(q.FieldByName("METADE").AsString() + "|" + q.FieldByName("GRITO").AsString() + "|" +
                   (q.FieldByName("NADA").IsNull() ? "null" : "?"));
  EXPECT_EQ(rows, (std::vector<std::string>{"||null", "||null", "|E3!|null", "2|E4!|null"}));
  EXPECT_DOUBLE_EQ(q.FieldByName("METADE").AsFloat(), 2);

  TQuery defined;
  defined.SetDatabaseName("Data_Base");
  defined.SQL().SetText(sql);
  // Defining one field leaves the others to the statement: GRITO is still there, typed by its
  // values, while METADE shows its 2 as text.
  defined.AddField("METADE", ftString, 10);
  defined.Open();
  EXPECT_EQ(defined.FieldByName("METADE").DataType(), ftString);
  EXPECT_EQ(defined.FieldByName("GRITO").DataType(), ftString);
  defined.Last();
  EXPECT_EQ(defined.FieldByName("METADE").AsString(), "2");
}

// The rows a query holds are the values its cursor reads, cell for cell, whether it reads every
// row at its open or as they are asked for: numbers, dates, texts long and short, a blob, nulls, a
// column typed by its first value (text) that later holds numbers, and one typed only by a later
// row (the rows before it read ahead).
TEST_F(StandInTest, ARowHoldsWhatItsCursorReadsCellForCell) {
  auto s = server->ConnectTrusted(cfg.user);
  // The length 6 is given because the bytes hold a zero, where a plain C string would end.
  s->Exec("INSERT INTO VELKA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA) "
          "VALUES (1, USER, 'F_Teste', :1)",
          {Variant::Blob(std::string("by\0tes", 6))});
  Entidades(4, "Entidade ");
  // Only entity 1 has a joined preference, so the blob and FORM are null on the other rows. MISTO
  // is the name on row 1 and 2 * 1.5 = 3 on row 2; TARDE is null on rows 1 and 2 and a number from
  // row 3 on.
  const std::string sql =
      "SELECT E.ID_ENTIDADE, E.NOME, E.ID_ENTIDADE / 3 TERCO, -E.ID_ENTIDADE * 1.25 NEGATIVO, NULL NADA,\n"
      "       RPAD(E.NOME, 300, '*') LONGO, TO_DATE('2026-03-10', 'YYYY-MM-DD') + E.ID_ENTIDADE / 4 DIA,\n"
      "       CASE WHEN E.ID_ENTIDADE = 1 THEN E.NOME ELSE E.ID_ENTIDADE * 1.5 END MISTO,\n"
      "       CASE WHEN E.ID_ENTIDADE > 2 THEN E.ID_ENTIDADE END TARDE, P.PREFERENCIA, P.FORM\n"
      "  FROM VELKA_VEN.ENTIDADE E LEFT JOIN VELKA.PREFERENCIA_USUARIO P ON P.ID_PREFERENCIA_USUARIO = E.ID_ENTIDADE\n"
      " ORDER BY E.ID_ENTIDADE";
  std::vector<std::vector<Variant>> lidos;
  // The reference is read straight from a cursor of another session, without the dataset layer.
  for (auto c = s->Query(sql); c->Next();) {
    lidos.emplace_back();
    for (size_t i = 0; i < c->Columns().size(); ++i) lidos.back().push_back(c->Value(i));
  }
  ASSERT_EQ(lidos.size(), 4u);
  // This check and the next prove that the sample really holds the hard cells; without them the
  // comparison below could pass on plain data.
  ASSERT_EQ(lidos[0][9].Type(), core::VarType::Blob);
  ASSERT_EQ(lidos[1][7].Type(), core::VarType::String) << "a number in a column typed as text";
  for (const bool aPedido : {false, true}) {
    TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.SetFetchOnDemand(aPedido);
    q.Open();
    ASSERT_EQ(q.FieldCount(), static_cast<int>(lidos[0].size()));
    size_t linha = 0;
    for (q.First(); !q.Eof(); q.Next(), ++linha) {
      // Stops before reading past the reference if the query yields too many rows; the count after
      // the loop catches too few.
      ASSERT_LT(linha, lidos.size());
      for (int i = 0; i < q.FieldCount(); ++i)
        EXPECT_EQ(q.Fields(i).Value(), lidos[linha][static_cast<size_t>(i)])
            << (aPedido ? "on demand, " : "") << "row " << linha << ", " << q.Fields(i).FieldName();
    }
    EXPECT_EQ(linha, lidos.size());
  }
}

TEST_F(StandInTest, DetailFollowsTheMasterOverRealTables) {
  Run("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1, 10, 'Ana', 1)");
  Run("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (2, 20, 'Bia', 0)");
  Run("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (3, 30, 'Caio', 1)");
  TQuery master, detail;
  TDataSource ds;
  master.SetDatabaseName("Data_Base");
  // Two rows without a table, ATIVA 1 and then 0, for the detail's `:ATIVA` to follow.
  master.SQL().SetText("SELECT 1 ATIVA FROM DUAL UNION ALL SELECT 0 FROM DUAL");
  ds.SetDataSet(&master);
  detail.SetDatabaseName("Data_Base");
  // The names come back joined in one cell, so a single field shows which rows the detail read:
  // Ana and Caio are active, Bia is not.
  detail.SQL().SetText("SELECT WM_CONCAT(NOME) NOMES FROM (SELECT NOME FROM VELKA_VEN.ENTIDADE "
                       "WHERE ATIVA = :ATIVA ORDER BY NOME)");
  detail.SetDataSource(&ds);
  master.Open();
  detail.Open();
  EXPECT_EQ(detail.FieldByName("NOMES").AsString(), "Ana,Caio");
  master.Next();
  EXPECT_EQ(detail.FieldByName("NOMES").AsString(), "Bia");
}

}  // namespace

// Whether opening the query again would read what it holds: only while nothing was written since
// its open, by its session or any other, with its parameters and rows as they were.
TEST_F(StandInTest, AQueryTellsWhetherReadingAgainCouldShowAnythingNew) {
  Run("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (1, 'Venda', 1)");
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("SELECT DESCRICAO FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE ATIVA = :ATIVA");
  q.SetCachedUpdates(true);
  EXPECT_FALSE(q.WouldReadSame()) << "closed";
  // Set before the open, since a later change of a parameter counts as a difference.
  q.ParamByName("ATIVA").SetAsInteger(1);
  q.Open();
  EXPECT_TRUE(q.WouldReadSame());
  // Goes through ExecSQL like the writes below, so merely running a statement on the session must
  // not count as a write.
  Run("SELECT COUNT(*) FROM VELKA_VEN.CATEGORIA_PEDIDO");
  EXPECT_TRUE(q.WouldReadSame()) << "a read writes nothing";
  Run("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET ATIVA = 1 WHERE 1 = 0");
  EXPECT_TRUE(q.WouldReadSame()) << "an update of no row changes nothing";

  // Each change alone must turn the answer to false. The two writes come from the tested session
  // and from another one; the other three touch only the query itself.
  struct Caso {
    const char* what;
    std::function<void()> change;
  } casos[] = {
      {"its own session wrote", [&] { Run("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Vendas'"); }},
      {"another session committed",
       [&] {
         auto s = server->ConnectTrusted(cfg.user);
         s->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET DESCRICAO = 'Venda'");
       }},
      {"a parameter changed", [&] { q.ParamByName("ATIVA").SetAsInteger(0); }},
      {"a row is being edited", [&] { q.Edit(); }},
      {"a row was changed and posted",
       [&] {
         q.Edit();
         q.FieldByName("DESCRICAO").SetAsString("Outra");
         q.Post();
       }},
  };
  for (const Caso& c : casos) {
    q.Close();
    q.ParamByName("ATIVA").SetAsInteger(1);
    q.Open();
    // Confirms a clean start, so the false below can only come from this case's change.
    ASSERT_TRUE(q.WouldReadSame()) << c.what;
    c.change();
    EXPECT_FALSE(q.WouldReadSame()) << c.what;
    // An open edit is cancelled first and then the posted changes are dropped, so the next case
    // reopens with nothing pending.
    if (q.State() != dsBrowse) q.Cancel();
    q.CancelUpdates();
  }
}

// A query may show a row of its own making for a record not stored yet (blanks where the insert
// stores nothing), and its modify then writes the row that the same save inserts first. That row
// is held to nothing: no other session can have changed it. A row someone else stored is still.
TEST_F(SaveTest, ARowShownBeforeItWasStoredIsWrittenWhenThisSaveInsertedIt) {
  struct Case {
    const char* name;
    const char* other;  // what another session commits between the read and the save
    double inserted;    // the key this save inserts first (0: none)
    bool refused;
    const char* stored;  // the key 5's row afterwards
  } cases[] = {
      {"this save inserts it", "", 5, false, "Nova|1"},
      {"another session stored it", "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (5, 0)",
       0, true, "|0"},
      {"this save inserts another row",
       "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (5, 0)", 6, true, "|0"},
  };
  auto other = server->ConnectTrusted(cfg.user);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what earlier cases left under keys 5 and 6; rows 1 and 2 of the fixture stay.
    other->Exec("DELETE VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO >= 5");
    TQuery shown{"Q_Mostrada"};
    TUpdateSQL shownUpd{"UPD_Mostrada"};
    shown.SetDatabaseName("Data_Base");
    // While key 5 is not stored, the second half supplies a made-up row with a blank description;
    // once it is stored, only the real row is shown. The three `:K` are one parameter, set once.
    shown.SQL().SetText(
        "SELECT DESCRICAO, SEQUENCIAL_CATEGORIA_PEDIDO FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :K\n"
        "UNION ALL SELECT ' ', :K FROM DUAL\n"
        "WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :K)");
    shown.SetCachedUpdates(true);
    shown.SetUpdateObject(&shownUpd);
    // The comment and alias here, and the comment in the insert below, make the two statements
    // name the same table in different ways; the row must still be recognised as the one just
    // inserted.
    shownUpd.ModifySQL().SetText("UPDATE /*x*/ VELKA_VEN.CATEGORIA_PEDIDO C SET C.DESCRICAO = :DESCRICAO\n"
                                 "WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :OLD_SEQUENCIAL_CATEGORIA_PEDIDO");
    shown.ParamByName("K").SetAsFloat(5);
    shown.Open();
    shown.Edit();
    shown.FieldByName("DESCRICAO").SetAsString("Nova");
    shown.Post();
    // Leaves DESCRICAO out, so the stored row holds a null where the shown row had a blank; a
    // plain comparison with what was read would refuse the save.
    upd.InsertSQL().SetText(
        "INSERT /*y*/ INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (:SEQUENCIAL_CATEGORIA_PEDIDO, 1)");
    // With key 5 the save inserts the very row that is then modified; with 6 it inserts a
    // different one, which must not excuse the conflict on 5.
    if (c.inserted) {
      q.Append();
      q.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(c.inserted);
      q.Post();
    }
    // Comes after the query was opened, so `shown` still holds its made-up row while key 5 now
    // belongs to the other session.
    if (*c.other) other->Exec(c.other);
    database.StartTransaction();
    try {
      // The insert must go before the modify, which would otherwise find no row to write, and both
      // share one transaction.
      q.ApplyUpdates();
      shown.ApplyUpdates();
      database.Commit();
      EXPECT_FALSE(c.refused) << "saved";
    } catch (const core::EDatabaseError& e) {
      // Also undoes the insert of key 6 in the last case, which had already been applied when the
      // modify was refused.
      database.Rollback();
      EXPECT_TRUE(c.refused) << e.Message();
    }
    // Needed after a success too: the inserted row is still pending here, as CommitUpdates was not
    // called, and the next case would apply it again.
    q.CancelUpdates();
    EXPECT_EQ(Committed("SELECT DESCRICAO, ATIVA FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 5"),
              c.stored);
  }
}
