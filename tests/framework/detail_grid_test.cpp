// The record editor on the list's own query: the save protocol and each of its failure points,
// deleting, the close question, the read-only showing and the rights it enforces.
#include <gtest/gtest.h>

#include "fixture.h"
#include "framework/detail_grid.h"
#include "platform/db/datasource.h"
#include "platform/db/updatesql.h"
#include "platform/ui/dbctrls.h"
#include "tests/support/sessao_repassada.h"

namespace {

using namespace framework;
using Lines = std::vector<std::string>;

// Passes everything to the host's session; can refuse the next commit.
class FlakySession : public testsupport::SessaoRepassada {
 public:
  using SessaoRepassada::SessaoRepassada;
  // The failure comes before the call is passed on, so the wrapped session has committed nothing
  // and the save has a real transaction to roll back. The flag clears itself first, which lets the
  // next save of the same open editor succeed.
  void Commit() override {
    if (failCommit) {
      failCommit = false;
      throw core::EDatabaseError("ORA-02091: transaction rolled back", 2091);
    }
    SessaoRepassada::Commit();
  }
  bool failCommit = false;
};

// A speed button of another class: the read-only showing leaves it alone.
class TExtraButton : public ui::TSpeedButton {
 public:
  using ui::TSpeedButton::TSpeedButton;
};

// An editor with two bound edits, two grids and a button of a derived class. DS has no dataset
// until the fixture attaches the list's query. OnShow is wrapped to log each run before calling
// FormShow, so the tests can count how often the show handler ran.
struct Editor : TF_DetailGrid5 {
  explicit Editor(ui::TComponent* o) : TF_DetailGrid5(o) {
    SetName("Editor");
    EdUser = ui::Make<ui::TDBEdit>(this, "EdUser", this);
    EdUser->SetDataSource(&DS);
    EdUser->SetDataField("USERNAME");
    EdNome = ui::Make<ui::TDBEdit>(this, "EdNome", this);
    EdNome->SetDataSource(&DS);
    EdNome->SetDataField("NOME");
    Grade = ui::Make<ui::TDBGrid>(this, "Grade", this);
    Grade->SetDataSource(&DS);
    GradeDesligada = ui::Make<ui::TDBGrid>(this, "GradeDesligada", this);
    GradeDesligada->SetDataSource(&DS);
    // Disabled and read-only from the start, so a test can tell restoring the former state from
    // simply enabling each grid.
    GradeDesligada->SetEnabled(false);
    GradeDesligada->SetReadOnly(true);
    Extra = ui::Make<TExtraButton>(this, "Extra", ToolBar1);
    SetActiveControl(EdUser);
    OnShow = [this](ui::TObject* s) {
      log.push_back("show");
      FormShow(s);
    };
  }
  db::TDataSource DS;
  ui::TDBEdit *EdUser, *EdNome;
  ui::TDBGrid *Grade, *GradeDesligada;
  TExtraButton* Extra;
  Lines log;
};

// Q plays the list: a query with cached updates whose statements live in U. The editor e works
// directly on Q through DS, and handlers on both sides write to log in the order the save reaches
// them. Setting fail to "post" or "hook" makes the matching handler throw.
class RecordEditor : public fwtest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    flaky = std::make_unique<FlakySession>(*session);
    // The module's database now runs over the wrapper, so a commit made by the editor passes
    // through FlakySession.
    module->Database1.SetHandle(flaky.get());
    Q.SetDatabaseName(spine::kDatabaseName);
    Q.SQL().SetText("SELECT USERNAME, NOME FROM VELKA_RH.FUNCIONARIO ORDER BY USERNAME");
    Q.SetCachedUpdates(true);
    U.InsertSQL().SetText("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME) VALUES (:USERNAME, :NOME)");
    U.ModifySQL().SetText("UPDATE VELKA_RH.FUNCIONARIO SET NOME = :NOME WHERE USERNAME = :OLD_USERNAME");
    U.DeleteSQL().SetText("DELETE FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :OLD_USERNAME");
    Q.SetUpdateObject(&U);
    // The list's own checks, which run inside the editor's save.
    Q.BeforePost = [this](db::TDataSet& d) {
      log.push_back("BeforePost " + d.FieldByName("NOME").AsString());
      if (fail == "post") throw core::Exception("refused by the list");
    };
    Q.AfterPost = [this](db::TDataSet&) { log.push_back("AfterPost"); };
    Q.Open();
    e = ui::CreateForm<Editor>(nullptr);
    e->DS.SetDataSet(&Q);
    // Logs the row count seen by this session at that moment, which tells whether the pending
    // change had already been applied when the hook ran.
    e->OnCommit = [this](bool deleting) {
      log.push_back(std::string("OnCommit ") + (deleting ? "true" : "false") + " rows " +
                    std::to_string(Count("")));
      if (fail == "hook") throw core::Exception("the editor's own work failed");
    };
  }
  // The editor goes before the query it shows, and the plain session is put back before the
  // wrapper is destroyed with the fixture, so the database is not left with a handle to a dead
  // object.
  void TearDown() override {
    ui::TComponent::Free(e);
    Q.Close();
    module->Database1.SetHandle(session.get());
    DatabaseFixture::TearDown();
  }
  // Rows of the table as this session sees them, and as another connection (committed) does.
  int64_t Count(const std::string& user) {
    return Value("SELECT COUNT(*) FROM VELKA_RH.FUNCIONARIO" + (user.empty() ? "" : " WHERE USERNAME = '" + user + "'"))
        .AsInteger();
  }
  int64_t Committed(const std::string& user) {
    // A separate connection sees committed rows only, unlike Count, which also sees what this
    // session has not committed yet.
    auto other = database->Connect(cfg.user, cfg.password);
    return other->QueryValue("SELECT COUNT(*) FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :1", {user}).AsInteger();
  }
  void Rights(int noInsert, int noUpdate, int noDelete) {
    // Nonzero becomes 1, which takes the right away; zero becomes an empty variant, which leaves
    // it.
    auto v = [](int x) { return x ? core::Variant(1) : core::Variant(); };
    session->State().noInsert = v(noInsert);
    session->State().noUpdate = v(noUpdate);
    session->State().noDelete = v(noDelete);
  }
  // Breaks the save at one point: "post" and "hook" through the handlers that read fail, "apply"
  // by pointing the insert at a table that doesn't exist, "commit" through the wrapper's flag. An
  // empty point breaks nothing.
  void Arm(const std::string& point) {
    fail = point;
    if (point == "apply") U.InsertSQL().SetText("INSERT INTO VELKA_RH.NAO_EXISTE (USERNAME) VALUES (:USERNAME)");
    if (point == "commit") flaky->failCommit = true;
  }
  void Disarm() {
    fail.clear();
    U.InsertSQL().SetText("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME) VALUES (:USERNAME, :NOME)");
  }

  std::unique_ptr<FlakySession> flaky;
  db::TQuery Q;
  db::TUpdateSQL U;
  Editor* e = nullptr;
  Lines log;
  std::string fail;
};

TEST_F(RecordEditor, SaveOrderAndEveryFailurePointRollsBackAndKeepsTheRecord) {
  int n = 0;
  // In the order in which a save passes them, after a first round without failure. Each round uses
  // its own user, NOVO1 to NOVO5, so the counts of one cannot hide a leftover of another.
  for (std::string point : {"", "post", "apply", "hook", "commit"}) {
    SCOPED_TRACE("failure at " + (point.empty() ? std::string("none") : point));
    std::string user = "NOVO" + std::to_string(++n);
    log.clear();
    ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
      ui.Type(user);
      ui.Tab();
      ui.Type("Nome");
      if (!point.empty()) {
        Arm(point);
        ui.Key(static_cast<ui::Word>('S'), ui::ssCtrl);
        EXPECT_EQ(ui.Exceptions().size(), 1u) << "the failure is shown";
        EXPECT_EQ(e->ModalResult(), ui::mrNone) << "the editor stays open";
        EXPECT_TRUE(Q.State() == db::dsEdit || Q.State() == db::dsInsert);
        // A refusal in BeforePost happens before the record enters the cache, so nothing is
        // pending; at the later points the posted record is in the cache and has to stay there for
        // the retry.
        EXPECT_EQ(Q.UpdatesPending(), point != "post") << "the cache is kept";
        EXPECT_EQ(Count(user), 0) << "rolled back";
        EXPECT_FALSE(module->Database1.InTransaction());
        Disarm();
        log.clear();
        // The driver collects shown exceptions over the whole test, and the check above expects
        // exactly one per round.
        const_cast<std::vector<std::string>&>(ui.Exceptions()).clear();
      }
      // The only save of the first round, and the retry in the others; it must close the editor
      // and write the row once.
      ui.Key(static_cast<ui::Word>('S'), ui::ssCtrl);
    });
    e->NovoRegistro(Q);
    EXPECT_EQ(Committed(user), 1) << "written once";
    EXPECT_FALSE(Q.UpdatesPending());
    if (point.empty()) {
      // Count("") is read after the save, yet equals the number the hook logged, because the
      // insert had been applied before OnCommit ran.
      EXPECT_EQ(log, (Lines{"BeforePost Nome", "AfterPost", "OnCommit false rows " + std::to_string(Count(""))}));
    }
  }
}

TEST_F(RecordEditor, ASaveCommitsATransactionThatWasAlreadyOpen) {
  // The pending row belongs to a transaction the editor did not start. The save takes part in it
  // and commits it, so PENDENTE becomes visible to other connections together with the edit.
  module->Database1.StartTransaction();
  spine::SharedQuery q("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME) VALUES ('PENDENTE', 'x')");
  q.ExecSQL();
  ASSERT_EQ(Committed("PENDENTE"), 0);
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    ui.Focus(*e->EdNome);
    ui.Type("Outro nome");
    ui.Key(static_cast<ui::Word>('S'), ui::ssCtrl);
  });
  Q.Locate("USERNAME", cfg.user);
  e->AlteraRegistro(Q);
  EXPECT_EQ(Committed("PENDENTE"), 1);
  EXPECT_FALSE(module->Database1.InTransaction());
}

TEST_F(RecordEditor, DeleteAsksOrTakesTheCallersAnswer) {
  struct Case {
    bool pergunta;
    int answer;
    bool deleted;
  } cases[] = {{true, ui::mrNo, false}, {true, ui::mrYes, true}, {false, ui::mrNo, false}, {false, ui::mrYes, true}};
  for (const Case& c : cases) {
    Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME) VALUES ('APAGAR')");
    Q.Close();
    Q.Open();
    ASSERT_TRUE(Q.Locate("USERNAME", "APAGAR"));
    ui.ClearDialogs();
    if (c.pergunta) ui.Answer(c.answer);
    log.clear();
    // With a question, the caller's answer is passed as mrYes even when the dialog gets mrNo, so
    // the kept row in the first case proves that the dialog decides. Without one, the third
    // argument decides alone.
    e->ExcluiRegistro(Q, c.pergunta, c.pergunta ? ui::mrYes : c.answer);
    EXPECT_EQ(ui.Dialogs().size(), c.pergunta ? 1u : 0u);
    if (c.pergunta) {
      EXPECT_EQ(ui.Dialogs()[0].request.text, "Deseja excluir registro?");
    }
    EXPECT_EQ(Committed("APAGAR"), c.deleted ? 0 : 1);
    // The hook runs after the delete was applied: the table held two rows, and one is left when it
    // counts.
    EXPECT_EQ(log, c.deleted ? Lines{"OnCommit true rows 1"} : Lines{});
    Exec("DELETE FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = 'APAGAR'");
  }
}

TEST_F(RecordEditor, AFailedDeleteBringsTheRowBackAndTheDeleteRightIsEnforced) {
  U.DeleteSQL().SetText("DELETE FROM VELKA_RH.NAO_EXISTE WHERE USERNAME = :OLD_USERNAME");
  Q.Locate("USERNAME", cfg.user);
  // Called without the third argument, whose default must mean yes, since the delete gets as far
  // as the missing table.
  EXPECT_THROW(e->ExcluiRegistro(Q, false), core::EDatabaseError);
  EXPECT_TRUE(Q.Locate("USERNAME", cfg.user)) << "the row is back";
  EXPECT_FALSE(Q.UpdatesPending());
  EXPECT_EQ(Committed(cfg.user), 1);

  U.DeleteSQL().SetText("DELETE FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :OLD_USERNAME");
  Rights(0, 0, 1);
  // The missing right gives one dialog and then EAbort, the exception that stops an action without
  // a message of its own.
  EXPECT_THROW(e->ExcluiRegistro(Q, false), core::EAbort);
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text, "Você não tem permissão para excluir registros nesta tela.");
  EXPECT_EQ(Committed(cfg.user), 1);
}

TEST_F(RecordEditor, TheCloseQuestionYesNoCancel) {
  Q.Locate("USERNAME", cfg.user);
  std::string original = Q.FieldByName("NOME").AsString();
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    ui.Focus(*e->EdNome);
    // Puts the caret at the end so that the typing is appended; the later checks rely on original
    // plus the added text.
    e->EdNome->SetSelStart(e->EdNome->TextLength());
    ui.Type(" alterado");
    // Answers are queued before the key that opens the dialog, because the dialog is shown and
    // answered within Escape.
    ui.Answer(ui::mrCancel);
    ui.Escape();
    EXPECT_EQ(e->ModalResult(), ui::mrNone) << "Cancel keeps the editor open";
    EXPECT_EQ(Q.FieldByName("NOME").AsString(), original + " alterado");
    ui.Answer(ui::mrNo);
    ui.Escape();
  });
  e->AlteraRegistro(Q);
  ASSERT_EQ(ui.Dialogs().size(), 2u);
  EXPECT_EQ(ui.Dialogs()[0].request.text, "Dados alterados. Deseja gravar o registro?");
  EXPECT_EQ(ui.Dialogs()[0].request.buttons, ui::mbYesNoCancel);
  EXPECT_EQ(Q.FieldByName("NOME").AsString(), original) << "No discards";
  EXPECT_FALSE(Q.UpdatesPending());

  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    ui.Focus(*e->EdNome);
    e->EdNome->SetSelStart(e->EdNome->TextLength());
    ui.Type("!");
    // Breaks the update so that Yes leads to a failing save; after the statement is restored the
    // same answer has to succeed with the edit still in place.
    U.ModifySQL().SetText("UPDATE VELKA_RH.NAO_EXISTE SET NOME = :NOME");
    ui.Answer(ui::mrYes);
    ui.Escape();
    EXPECT_EQ(e->ModalResult(), ui::mrNone) << "a failing save keeps the editor open";
    EXPECT_EQ(ui.Exceptions().size(), 1u);
    U.ModifySQL().SetText("UPDATE VELKA_RH.FUNCIONARIO SET NOME = :NOME WHERE USERNAME = :OLD_USERNAME");
    ui.Answer(ui::mrYes);
    ui.Escape();
  });
  e->AlteraRegistro(Q);
  EXPECT_EQ(Value("SELECT NOME FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :1", {cfg.user}).AsString(), original + "!");
}

// A new row holds its defaults (of the new-record handler and of the show) before the user types:
// left untouched it is dropped without a question, also the next one a save starts; typed into, it asks.
TEST_F(RecordEditor, AnUntouchedNewRecordWithItsDefaultsIsLeftWithoutTheQuestion) {
  Q.OnNewRecord = [](db::TDataSet& d) { d.FieldByName("USERNAME").SetAsString("PADRAO"); };
  // The replaced handler is kept and called first, so Editor's own show still runs before the
  // default is set.
  const ui::TNotifyEvent mostra = e->OnShow;
  e->OnShow = [&](ui::TObject* s) {
    mostra(s);
    if (Q.State() == db::dsInsert) Q.FieldByName("NOME").SetAsString("Sem nome");
  };
  struct Caso {
    bool outro;          // "Novo" saved a first record and started another
    const char* digita;  // typed into the name, none: untouched
    bool pergunta;
  } casos[] = {{false, "", false}, {false, "x", true}, {true, "", false}, {true, "x", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.outro ? "after Novo, " : "") + (*c.digita ? "typed" : "untouched"));
    ui.ClearDialogs();
    ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
      if (c.outro) {
        // Replaces the default, so the record saved by B_Novo is PRIMEIRO and the count of PADRAO
        // below stays 0 unless an abandoned row was written.
        Q.FieldByName("USERNAME").SetAsString("PRIMEIRO");
        ui.Click(*e->B_Novo);
      }
      if (*c.digita) {
        ui.Focus(*e->EdNome);
        ui.Type(c.digita);
      }
      if (c.pergunta) ui.Answer(ui::mrNo);
      ui.Escape();
      EXPECT_NE(e->ModalResult(), ui::mrNone);
    });
    e->NovoRegistro(Q);
    EXPECT_EQ(ui.Dialogs().size(), c.pergunta ? 1u : 0u);
    EXPECT_EQ(Count("PADRAO"), 0);
    // Cleared so that the next round can insert PRIMEIRO again.
    Value("DELETE FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = 'PRIMEIRO'");
  }
}

TEST_F(RecordEditor, ReadOnlyShowingForAUserWithoutTheUpdateRightAndItsUndoing) {
  Rights(0, 1, 0);
  Q.Locate("USERNAME", cfg.user);
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    for (ui::TSpeedButton* b : {e->B_Novo, e->B_Grava}) EXPECT_FALSE(b->Enabled()) << b->Name();
    EXPECT_TRUE(e->B_Sair->Enabled());
    EXPECT_TRUE(e->Extra->Enabled()) << "only speed buttons of exactly that class";
    for (ui::TMenuItem* m : {e->Novo1, e->Grava1, e->Adiciona1, e->Modifica1, e->Exclui1})
      EXPECT_FALSE(m->Enabled()) << m->Name();
    EXPECT_TRUE(e->Sair1->Enabled());
    EXPECT_TRUE(e->Grade->ReadOnly());
    ui.Focus(*e->EdNome);
    ui.Type("x");
    ui.Escape();
  });
  e->AlteraRegistro(Q);
  EXPECT_TRUE(ui.Dialogs().empty()) << "nothing is asked on close";
  EXPECT_EQ(Q.State(), db::dsBrowse);
  EXPECT_EQ(e->log, Lines{"show"});

  // The same editor is shown again with full rights, so whatever the read-only showing switched
  // off must have been restored, without enabling what the form itself had disabled.
  Rights(0, 0, 0);
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    EXPECT_TRUE(e->B_Grava->Enabled());
    EXPECT_TRUE(e->Grava1->Enabled());
    EXPECT_FALSE(e->Grade->ReadOnly());
    EXPECT_FALSE(e->GradeDesligada->Enabled()) << "a grid the form disabled stays disabled";
    EXPECT_TRUE(e->GradeDesligada->ReadOnly());
    ui.Escape();
  });
  e->NovoRegistro(Q);
  EXPECT_EQ(e->log, (Lines{"show", "show"})) << "the show handler is back";
  EXPECT_EQ(Q.State(), db::dsBrowse) << "the untouched new row is cancelled";
}

TEST_F(RecordEditor, NoInsertRightRefusesANewRecord) {
  Rights(1, 0, 0);
  // Refused before anything is shown or started: no modal form appears, and the query is still in
  // browse state.
  EXPECT_THROW(e->NovoRegistro(Q), core::EAbort);
  EXPECT_TRUE(ui.ModalLog().empty());
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text, "Você não tem permissão para incluir registros nesta tela.");
  EXPECT_EQ(Q.State(), db::dsBrowse);
}

TEST_F(RecordEditor, SaveAndInsertAnotherRunsTheShowHandlerAgain) {
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    ui.Type("PRIMEIRO");
    ui.Click(*e->B_Novo);
    EXPECT_EQ(Count("PRIMEIRO"), 1);
    EXPECT_EQ(Q.State(), db::dsInsert);
    EXPECT_EQ(ui.FocusedName(), "EdUser");
    ui.Escape();
  });
  e->NovoRegistro(Q);
  EXPECT_EQ(e->log, (Lines{"show", "show"}));
  EXPECT_EQ(Committed("PRIMEIRO"), 1);
}

TEST_F(RecordEditor, TheTypedValueIsInTheRecordBeforeThePostAndTheExitHandlerRunsOnce) {
  int exits = 0;
  e->EdNome->OnExit = [&](ui::TObject* s) {
    EXPECT_EQ(s, e->EdNome);
    ++exits;
  };
  Q.Locate("USERNAME", cfg.user);
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    ui.Focus(*e->EdNome);
    e->EdNome->SelectAll();
    ui.Type("Digitado");
    // The focus is still in the edit, so the save itself has to move the text into the record and
    // run OnExit, before BeforePost reads the field.
    ui.Key(static_cast<ui::Word>('S'), ui::ssCtrl);
  });
  e->AlteraRegistro(Q);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(log.front(), "BeforePost Digitado");
  EXPECT_EQ(Committed(cfg.user), 1);
}

}  // namespace

namespace {

TEST_F(RecordEditor, ASaveNestedInTheListsAfterPostCommitsEarlyAndTheOuterCommitIsANoOp) {
  // The header editor saves its own query from inside the item's after-post, as the order screens do.
  db::TQuery header;
  db::TUpdateSQL headerUpdates;
  header.SetDatabaseName(spine::kDatabaseName);
  header.SQL().SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA");
  header.SetCachedUpdates(true);
  headerUpdates.ModifySQL().SetText(
      "UPDATE VELKA_FIS.EMPRESA SET RAZAO_SOCIAL = :RAZAO_SOCIAL WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
  header.SetUpdateObject(&headerUpdates);
  header.Open();
  header.Edit();
  header.FieldByName("RAZAO_SOCIAL").SetAsString("CABECALHO GRAVADO");
  auto* headerEditor = ui::CreateForm<Editor>(nullptr);
  headerEditor->MainTable = &header;
  // Runs within the item's save. Both queries go through the same database, so the inner Grava
  // commits the shared transaction, and the outer save still has to finish without an exception
  // and get its own row written.
  Q.AfterPost = [&](db::TDataSet&) { headerEditor->Grava(); };

  Q.Locate("USERNAME", cfg.user);
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    ui.Focus(*e->EdNome);
    ui.Type("Item gravado");
    ui.Key(static_cast<ui::Word>('S'), ui::ssCtrl);
  });
  e->AlteraRegistro(Q);
  EXPECT_TRUE(ui.Exceptions().empty());
  EXPECT_FALSE(module->Database1.InTransaction());
  auto other = database->Connect(cfg.user, cfg.password);
  EXPECT_EQ(other->QueryValue("SELECT RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").AsString(),
            "CABECALHO GRAVADO");
  EXPECT_EQ(other->QueryValue("SELECT NOME FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :1", {cfg.user}).AsString(),
            "Item gravado");
  ui::TComponent::Free(headerEditor);
}

TEST_F(RecordEditor, TheLaterOfTwoUsersSavingOneRecordIsRefusedAndKeepsItsEdits) {
  // Each editor writes both columns back, as the update statements of the screens do.
  const char* modify =
      "UPDATE VELKA_RH.FUNCIONARIO SET NOME = :NOME, VISUALIZAR_PEDIDOS = :VISUALIZAR_PEDIDOS "
      "WHERE USERNAME = :OLD_USERNAME";
  const char* select = "SELECT USERNAME, NOME, VISUALIZAR_PEDIDOS FROM VELKA_RH.FUNCIONARIO ORDER BY USERNAME";
  // A known start value: the final "/0" shows that the second user's 1 was not written.
  Exec("UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = :1", {cfg.user});
  U.ModifySQL().SetText(modify);
  Q.SQL().SetText(select);
  Q.Open();
  // The second user: a connection of his own, his own list query and editor.
  auto secondSession = database->Connect(cfg.user, cfg.password);
  // Its own database name ties Q2 to the second session instead of the module's.
  db::TDatabase second("Database2");
  second.SetDatabaseName("Data_Base_2");
  second.SetHandle(secondSession.get());
  db::TQuery Q2;
  db::TUpdateSQL U2;
  Q2.SetDatabaseName("Data_Base_2");
  Q2.SQL().SetText(select);
  Q2.SetCachedUpdates(true);
  U2.ModifySQL().SetText(modify);
  Q2.SetUpdateObject(&U2);
  Q2.Open();
  auto* e2 = ui::CreateForm<Editor>(nullptr);
  e2->DS.SetDataSet(&Q2);
  // Both queries hold the row before either saves, so Q2 keeps the old name. Its update writes
  // both columns and would put that name back over the first user's, although the second user
  // changed just VISUALIZAR_PEDIDOS.
  ASSERT_TRUE(Q.Locate("USERNAME", cfg.user));
  ASSERT_TRUE(Q2.Locate("USERNAME", cfg.user));
  std::string original = Q.FieldByName("NOME").AsString();

  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    ui.Focus(*e->EdNome);
    e->EdNome->SelectAll();
    ui.Type("Nome do primeiro");
    ui.Key(static_cast<ui::Word>('S'), ui::ssCtrl);
  });
  e->AlteraRegistro(Q);
  ASSERT_TRUE(ui.Exceptions().empty());

  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    Q2.FieldByName("VISUALIZAR_PEDIDOS").SetAsInteger(1);
    ui.Key(static_cast<ui::Word>('S'), ui::ssCtrl);
    ASSERT_EQ(ui.Exceptions().size(), 1u);
    EXPECT_EQ(ui.Exceptions()[0],
              "Falha na gravação: nenhum registro foi alterado; o registro foi alterado ou excluído por outro usuário");
    EXPECT_EQ(e2->ModalResult(), ui::mrNone) << "the editor stays open";
    EXPECT_EQ(Q2.FieldByName("VISUALIZAR_PEDIDOS").AsInteger(), 1) << "the edits are kept";
    EXPECT_EQ(Q2.FieldByName("NOME").AsString(), original);
    EXPECT_TRUE(Q2.UpdatesPending());
    ui.Answer(ui::mrNo);
    ui.Escape();

  });
  e2->AlteraRegistro(Q2);
  auto other = database->Connect(cfg.user, cfg.password);
  EXPECT_EQ(other->QueryValue("SELECT NOME || '/' || VISUALIZAR_PEDIDOS FROM VELKA_RH.FUNCIONARIO "
                              "WHERE USERNAME = :1", {cfg.user}).AsString(),
            "Nome do primeiro/0")
      << "the first save's values are intact";
  // Freed before Q2, the query its data source points at.
  ui::TComponent::Free(e2);
  Q2.Close();
}

TEST_F(RecordEditor, ConsultingARecordDisablesSavingWhileShown) {
  ui.ExpectModal("Editor", [&](ui::TCustomForm&) {
    for (ui::TSpeedButton* b : {e->B_Grava, e->B_Novo}) EXPECT_FALSE(b->Enabled()) << b->Name();
    for (ui::TMenuItem* m : {e->Grava1, e->Novo1}) EXPECT_FALSE(m->Enabled()) << m->Name();
    ui.Escape();
  });
  // No right is taken away in this test, so the disabled buttons come from ConsultaRegistro itself
  // and have to be enabled again once it returns.
  e->ConsultaRegistro(Q);
  EXPECT_TRUE(e->B_Grava->Enabled());
  EXPECT_TRUE(e->Novo1->Enabled());
  EXPECT_EQ(Q.State(), db::dsBrowse);
}

}  // namespace
