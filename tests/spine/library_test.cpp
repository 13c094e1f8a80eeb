// The library's life cycle: start-up, the hand-over of the host's session, the stock query entry
// and the tear-down, with stand-ins for the shared forms that log what happens to them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/core/textforms.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "spine/global_routines.h"
#include "spine/life_cycle.h"
#include "spine/shared_query.h"
#include "tests/spine/spine_fixture.h"

namespace {

using namespace spine;
using spine::testing::RecordingDriver;
using spine::testing::RecordingSession;
using spine::testing::StatementLog;

// One log shared by the form destructors, the registered functions and the error translator, so
// the order of events across them can be compared as a single list. It lives for the whole run, so
// the fixture clears it before each test.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Logs its own destruction and marks it when the data module's variable is already null, so a
// wrong order in the tear-down shows up in the text of the event.
class TF_Shared : public ui::TForm {
 public:
  explicit TF_Shared(ui::TComponent* owner) : ui::TForm(owner) {}
  ~TF_Shared() override { Events().push_back("free " + Name() + (DataModule_Library ? "" : " (no data module)")); }
};

constexpr int kSharedFormCount = 5;
// Slot i is filled by the create function and emptied by the free function registered for the same
// index, and it takes its name from kSharedNames[i].
ui::TCustomForm* SharedVariables[kSharedFormCount] = {};
const char* const kSharedNames[kSharedFormCount] = {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                                   "F_PesquisaGlobal5Report", "F_Erro"};

// Stand-ins for what the library registers when it is put together.
void RegisterTestUnits() {
  for (int i = 0; i < kSharedFormCount; ++i) {
    // The index is captured by value, so each pair of functions keeps its own slot after the loop
    // has ended.
    RegisterSharedForm(
        [i](ui::TComponent* owner) {
          // The suffix appears only if the data module already exists. The start-up test expects
          // the bare names, which fixes that the forms are created before the module.
          Events().push_back(std::string("create ") + kSharedNames[i] + (DataModule_Library ? " (after the module)" : ""));
          SharedVariables[i] = ui::CreateForm<TF_Shared>(owner);
          SharedVariables[i]->SetName(kSharedNames[i]);
          EXPECT_EQ(SharedVariables[i]->Owner(), &ui::Application());
        },
        [i] { ui::FreeAndNil(SharedVariables[i]); });
  }
  // Only the message is logged, so a test can see that an exception reached the error form without
  // any window.
  RegisterErrorTranslator([](ui::TComponent*, const std::exception& e) { Events().push_back(std::string("translate ") + e.what()); });
}

// Counts its living instances and logs its destruction, which lets the tests detect a leaked form
// or a wrong order on exit.
class TF_ConsultaEstoqueVendas : public ui::TForm {
 public:
  explicit TF_ConsultaEstoqueVendas(ui::TComponent* owner) : ui::TForm(owner) { ++alive; }
  ~TF_ConsultaEstoqueVendas() override {
    --alive;
    Events().push_back("free stock query");
  }
  // Static, so it carries over from one test to the next; the StockEntry fixture sets it back to
  // zero.
  static inline int alive = 0;
};

// Runs the library against a fresh database with two separate records: driver_ logs what goes
// through connections the library opens itself, and hostLog_ what goes through the host's session
// once the recorder is handed over. Comparing the two shows which connection served a query.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    Events().clear();
    cfg_ = erpdb::DefaultSettings();
    db_ = erpdb::CreateFreshDatabase(cfg_);
    standIn_ = erpdb::MakeDriver();
    driver_ = std::make_unique<RecordingDriver>(*standIn_);
    db::TDatabase::SetDefaultDriver(driver_.get());
    // The environment must be ready before LibraryStartup, which is when the library takes its
    // settings.
    SetSettings(cfg_.rolePassword);
    host_ = db_->Connect(cfg_.user, cfg_.password);
    // The host prepares its own session with the role and company 7. That number differs from the
    // defaults and parameters used in the tests, so a hand-over that altered the company would be
    // noticed.
    host_->Exec("SET ROLE VELKA_USER IDENTIFIED BY \"" + cfg_.rolePassword + "\"");
    host_->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(7); END;");
    hostRecorder_ = std::make_unique<RecordingSession>(*host_, hostLog_);
    ui_ = std::make_unique<ui::testing::TestDriver>();
    // Start-up creates the forms registered so far, so registration has to come first.
    RegisterTestUnits();
    LibraryStartup();
  }
  void TearDown() override {
    LibraryExit();
    // Drops the registrations, since the next test's SetUp registers the same units again.
    ClearLibraryUnits();
    core::SetClock(nullptr);
    ui_.reset();
    db::TDatabase::SetDefaultDriver(nullptr);
    hostRecorder_.reset();
    host_.reset();
    driver_.reset();
    standIn_.reset();
    db_.reset();
    for (const char* name : {"ESTOQUEVENDAS_SETTINGS", "ESTOQUEVENDAS_SERVER_NAME", "ESTOQUEVENDAS_USER_NAME",
                             "ESTOQUEVENDAS_PASSWORD", "ESTOQUEVENDAS_ROLE_PASSWORD"})
      ::unsetenv(name);
  }
  // The built-in parameters of the library come from the settings; here, the environment.
  void SetSettings(const std::string& rolePassword) {
    ::setenv("ESTOQUEVENDAS_SETTINGS", "/nonexistent/library.ini", 1);
    ::setenv("ESTOQUEVENDAS_SERVER_NAME", db_->Path().c_str(), 1);
    ::setenv("ESTOQUEVENDAS_USER_NAME", cfg_.user.c_str(), 1);
    ::setenv("ESTOQUEVENDAS_PASSWORD", cfg_.password.c_str(), 1);
    ::setenv("ESTOQUEVENDAS_ROLE_PASSWORD", rolePassword.c_str(), 1);
  }
  // Written through the host's own session: the rows are private to it.
  void HostRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    // The position in the list becomes N_VALUE, starting at 1, so the rows are read back in the
    // order given unless a test changes it.
    int order = 1;
    for (const auto& [name, value] : rows)
      host_->Exec("INSERT INTO VELKA.VELKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)",
                   {core::Variant("*BDE*" + name), core::Variant(value), core::Variant(order++)});
  }
  // Looked up through the module on each call, because LibraryExit destroys the module and
  // LibraryStartup makes another; a reference must not be kept across the two.
  db::TDatabase& Database1() { return DataModule_Library->Database1; }
  int64_t BdeRows() {
    // Uses the host session directly and not its recorder, so the count does not appear in
    // hostLog_.
    return host_->QueryValue("SELECT COUNT(*) FROM VELKA.VELKA_SESSION WHERE NAME LIKE '*BDE*%'").AsInteger();
  }

  erpdb::Settings cfg_;
  std::shared_ptr<oracle::StandInDatabase> db_;
  std::unique_ptr<oracle::StandInDriver> standIn_;
  std::unique_ptr<RecordingDriver> driver_;
  std::unique_ptr<oracle::StandInSession> host_;
  // Declared before the recorder that writes to it, so it is destroyed after it.
  StatementLog hostLog_;
  std::unique_ptr<RecordingSession> hostRecorder_;
  std::unique_ptr<ui::testing::TestDriver> ui_;
};

TEST_F(Library, StartsInOrderAndExitFreesTheFormsBeforeTheDataModule) {
  EXPECT_EQ(Events(), (std::vector<std::string>{"create F_PesquisaGlobal", "create F_PesquisaGlobal2",
                                                "create F_PesquisaGlobal5", "create F_PesquisaGlobal5Report",
                                                "create F_Erro"}));
  // None of the events above carries the suffix for an existing module, so the module came after
  // the last form.
  ASSERT_NE(DataModule_Library, nullptr);
  EXPECT_EQ(DataModule_Library->Owner(), &ui::Application());
  EXPECT_EQ(Database1().DatabaseName(), "Data_Base");
  EXPECT_EQ(Database1().DriverName(), "ORACLE");
  EXPECT_FALSE(Database1().LoginPrompt);
  // Start-up only sets the parameters; no connection is opened until a query needs one or the host
  // hands over its session.
  EXPECT_EQ(Database1().Handle(), nullptr);
  EXPECT_EQ(Database1().Params().Values("DEFAULT COMPANY"), "1");
  EXPECT_EQ(Database1().Params().Values("SERVER NAME"), db_->Path());
  EXPECT_EQ(core::DefaultFormatSettings().ShortDateFormat, "dd/mm/yyyy");
  // A day and month that differ, both below 13, show that the day is written first: 3 February
  // gives 03/02/2026.
  EXPECT_EQ(core::DateToStr(core::EncodeDate(2026, 2, 3)), "03/02/2026");

  Events().clear();
  // Records whether the global variable was already null while the module was being destroyed. The
  // list below expects that it was, and that the five forms went before.
  DataModule_Library->OnDestroy = [](ui::TComponent*) {
    Events().push_back(std::string("free DataModule_Library") + (DataModule_Library ? "" : " (variable cleared)"));
  };
  LibraryExit();
  EXPECT_EQ(Events(), (std::vector<std::string>{"free F_PesquisaGlobal", "free F_PesquisaGlobal2",
                                                "free F_PesquisaGlobal5", "free F_PesquisaGlobal5Report",
                                                "free F_Erro", "free DataModule_Library (variable cleared)"}));
  EXPECT_EQ(DataModule_Library, nullptr);
  for (ui::TCustomForm* f : SharedVariables) EXPECT_EQ(f, nullptr);
  EXPECT_THROW(LibrarySync(host_.get()), core::Exception);  // nothing left to hand the session to
  LibraryStartup();  // for the tear-down
}

TEST_F(Library, SyncTakesTheHostParametersAndRunsNoPreparation) {
  // The rows get N_VALUE 1 to 5 in this order, PASSWORD being 3. The update below moves it to 0,
  // so it must come first in the resulting parameter list.
  HostRows({{"SERVER NAME", db_->Path()}, {"USER NAME", cfg_.user}, {"PASSWORD", cfg_.password},
            {"LANGUAGE", "2"}, {"DEFAULT COMPANY", "3"}});
  // Written out of order: n_value decides.
  host_->Exec("UPDATE VELKA.VELKA_SESSION SET N_VALUE = 0 WHERE NAME = '*BDE*PASSWORD'");
  LibrarySync(hostRecorder_.get());

  EXPECT_EQ(Database1().Params().Lines(),
            (std::vector<std::string>{"PASSWORD=" + cfg_.password, "SERVER NAME=" + db_->Path(),
                                      "USER NAME=" + cfg_.user, "LANGUAGE=2", "DEFAULT COMPANY=3"}));
  EXPECT_EQ(BdeRows(), 0);
  // The same object, not a new connection with the same parameters.
  EXPECT_EQ(Database1().Handle(), hostRecorder_.get());
  EXPECT_EQ(ActiveLanguage(), 2);
  // Only the session rows were read and deleted; the host's company stays.
  EXPECT_EQ(hostLog_.statements,
            (std::vector<std::string>{"select * from VELKA.VELKA_SESSION where name like '*BDE*%' order by n_value",
                                      "delete VELKA.VELKA_SESSION where name like '*BDE*%'"}));
  // The host's company 7 stays although DEFAULT COMPANY says 3, so the parameter is not applied to
  // a session that was handed over.
  EXPECT_EQ(RetornaEmpresa(), core::Variant(7));
  EXPECT_TRUE(driver_->connections.empty());

  // The error form now handles what escapes an event.
  ui::Application().Run(nullptr, [] { throw core::Exception("falhou"); });
  // The exception thrown inside Run passes through the installed handler to the translator
  // registered by the fixture.
  EXPECT_EQ(Events().back(), "translate falhou");

  // Again, with the rows already gone: an empty list and Portuguese.
  LibrarySync(hostRecorder_.get());
  // The list is replaced and not merged: the five parameters of the first hand-over are gone, and
  // the language falls back from 2 to 1.
  EXPECT_EQ(Database1().Params().Count(), 0);
  EXPECT_EQ(ActiveLanguage(), 1);
}

TEST_F(Library, LanguageComesFromTheHostParameter) {
  // Absent, empty and non-numeric values give 1, and so does "2.0", because only the text of a
  // whole number counts. The closing "3" follows a fallback, so the language must also change back
  // from 1.
  struct Case {
    const char* value;  // nullptr: no row
    int expected;
  } cases[] = {{nullptr, 1}, {"", 1}, {"x", 1}, {"2", 2}, {"3", 3}, {"1", 1}, {"2.0", 1}, {"3", 3}};
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> rows = {{"USER NAME", cfg_.user}};
    // A null value leaves the row out, while an empty one still writes a row, so the two cases
    // stay distinct.
    if (c.value) rows.push_back({"LANGUAGE", c.value});
    HostRows(rows);
    // The hand-over also deletes the rows, so those of one case do not add to the next.
    LibrarySync(host_.get());
    EXPECT_EQ(ActiveLanguage(), c.expected) << (c.value ? c.value : "(absent)");
    // The dispatcher on the module must agree with the value the global routine returns.
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.expected);
  }
}

TEST_F(Library, AQueryBeforeSyncConnectsByItselfAndPreparesTheConnection) {
  // A company that is missing or not a number becomes 1, while "12" is passed on as 12.
  struct Case {
    const char* company;  // nullptr: no parameter
    double expected;
  } cases[] = {{nullptr, 1}, {"x", 1}, {"12", 12}, {"1", 1}};
  for (const Case& c : cases) {
    // Closing forces the next query to connect again; on an open connection the preparation would
    // not run and the case would test nothing.
    Database1().Close();
    Database1().Params().SetValue("DEFAULT COMPANY", c.company ? c.company : "");
    driver_->log.Clear();
    EXPECT_EQ(RetornaUsuario(), core::AnsiUpperCase(cfg_.user));
    // Three preparation statements and then the query itself. This is an ASSERT because the lines
    // below index into the list.
    ASSERT_EQ(driver_->log.statements.size(), 4u);
    EXPECT_EQ(driver_->log.statements[0], "SET ROLE VELKA_USER IDENTIFIED BY \"" + cfg_.rolePassword + "\"");
    EXPECT_EQ(driver_->log.statements[1], "BEGIN VELKA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(driver_->log.statements[2], "BEGIN VELKA.PKG_VELKA.SET_EMPRESA(:empresa); END;");
    oracle::StandInSession* own = driver_->sessions.back();
    // Read from the session's state and not from the statement, whose text holds only the
    // placeholder :empresa.
    EXPECT_EQ(own->State().company.AsFloat(), c.expected) << (c.company ? c.company : "(absent)");
    EXPECT_EQ(own->State().roles.count("VELKA_USER"), 1u);
  }
  const std::map<std::string, std::string>& used = driver_->connections.back();
  EXPECT_EQ(used.at("SERVER NAME"), db_->Path());
  EXPECT_EQ(used.at("USER NAME"), cfg_.user);

  // After the hand-over the same query runs on the host's session, without any preparation.
  HostRows({{"USER NAME", cfg_.user}});
  driver_->log.Clear();
  LibrarySync(hostRecorder_.get());
  // Cleared after the hand-over to drop its own select and delete, leaving only what the query
  // runs.
  hostLog_.Clear();
  EXPECT_EQ(RetornaUsuario(), core::AnsiUpperCase(cfg_.user));
  EXPECT_EQ(hostLog_.statements, (std::vector<std::string>{"SELECT USER FROM DUAL"}));
  // The driver's log was cleared before the hand-over, so an empty log means the query did not go
  // through a connection of the library's own.
  EXPECT_TRUE(driver_->log.statements.empty());
}

TEST_F(Library, AWrongRolePasswordFailsTheQueryWithoutShowingIt) {
  // The settings are taken at start-up, so a changed role password takes effect only after an exit
  // and a new start.
  LibraryExit();
  SetSettings("Errada-Senha-42");
  LibraryStartup();
  try {
    RetornaUsuario();
    FAIL() << "the query ran on an unprepared connection";
  } catch (const core::EDatabaseError& e) {
    // The error number shows that the failure came from setting the role and not from the log-on.
    EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("Errada-Senha-42"), std::string::npos) << e.what();
    // The exception also carries the failed statement, and SET ROLE contains the password as a
    // literal, so both texts have to be checked.
    EXPECT_EQ(e.Statement().find("Errada-Senha-42"), std::string::npos) << e.Statement();
  }
  // SET ROLE is the one statement recorded; the NLS call, the company call and the query must not
  // follow on a connection without its role.
  EXPECT_EQ(driver_->log.statements.size(), 1u) << "the later statements do not run";
}

TEST_F(Library, AnEntryPointsFailureIsShownByTheHandlerElseWrittenToStandardError) {
  // Returns what a single ReportFailure call writes to standard error; an empty result means
  // nothing was written there.
  auto reported = [](const char* entry, const std::exception& e) {
    ::testing::internal::CaptureStderr();
    ReportFailure(entry, e);
    return ::testing::internal::GetCapturedStderr();
  };
  // Before the hand-over no handler is installed (the test driver's is taken away for this).
  ui::Application().OnException = nullptr;
  // With no handler the failure goes to standard error as the library name, the entry point and
  // the message.
  EXPECT_EQ(reported("DBSync", core::EDatabaseError("ORA-00942: table or view does not exist")),
            "estoquevendas: DBSync: ORA-00942: table or view does not exist\n");

  HostRows({{"USER NAME", cfg_.user}});
  // The hand-over installs the handler, so the next failure reaches the translator and standard
  // error stays empty.
  LibrarySync(host_.get());
  Events().clear();
  EXPECT_EQ(reported("Ex_F_ConsultaEstoqueVendas", core::Exception("falhou")), "");
  EXPECT_EQ(Events(), std::vector<std::string>{"translate falhou"}) << "the error form shows it";
  EXPECT_EQ(reported("Ex_F_ConsultaEstoqueVendas", core::EAbort()), "") << "the silent abort";
  // Still the one event from before: an EAbort is neither printed nor passed to the translator.
  EXPECT_EQ(Events().size(), 1u);

  // A handler that cannot show anything either, as without a window layer.
  ui::Application().OnException = [](ui::TObject*, const std::exception&) {
    throw core::Exception("No modal runner is installed");
  };
  // When the handler itself throws, the original failure is written first and the handler's own
  // failure after it, so neither is lost.
  EXPECT_EQ(reported("Ex_F_ConsultaEstoqueVendas", core::Exception("falhou")),
            "estoquevendas: Ex_F_ConsultaEstoqueVendas: falhou\n"
            "estoquevendas: the error form could not show it: No modal runner is installed\n");
  LibraryExit();
  // The exit clears the handler even though the test had replaced the one the library installed.
  EXPECT_FALSE(ui::Application().OnException) << "no handler outlives the error form";
  LibraryStartup();
}

TEST_F(Library, OwnConnectionsReachTheHostsServerWithItsParametersAndArePreparedAsAsked) {
  HostRows({{"SERVER NAME", db_->Path()}, {"USER NAME", cfg_.user}, {"PASSWORD", cfg_.password},
            {"DEFAULT COMPANY", "3"}});
  LibrarySync(host_.get());
  db::TDatabase::SetDefaultDriver(nullptr);  // only what the host handed over
  // Each level adds to the one before: nothing, then the role, then the company too. The 3 comes
  // from the host's DEFAULT COMPANY parameter and not from company 7, which is set only in the
  // host's own session.
  struct Case {
    TPreparation preparation;
    bool role;
    core::Variant company;
  } cases[] = {{TPreparation::None, false, core::Variant()},
               {TPreparation::RoleAndSettings, true, core::Variant()},
               {TPreparation::RoleSettingsAndCompany, true, core::Variant(3.0)}};
  for (const Case& c : cases) {
    db::TDatabase own("Checkout");
    own.SetDatabaseName("Data_Base_Checkout");
    DataModule_Library->ConnectOwn(own, {}, c.preparation);
    auto* session = dynamic_cast<oracle::StandInSession*>(own.Handle());
    ASSERT_NE(session, nullptr);
    EXPECT_NE(own.Handle(), host_.get()) << "a connection of its own";
    EXPECT_EQ(session->UserName(), core::AnsiUpperCase(cfg_.user));
    EXPECT_EQ(session->State().roles.count("VELKA_USER"), c.role ? 1u : 0u);
    EXPECT_EQ(session->State().company, c.company);
  }
  db::TDatabase other("Outro");
  other.SetDatabaseName("Data_Base_Outro");
  // The second argument overrides the host's parameters: the wrong password replaces the right one
  // and the log-on fails.
  EXPECT_THROW(DataModule_Library->ConnectOwn(other, {{"PASSWORD", "errada"}}, TPreparation::None),
               core::EDatabaseError);
  // After a failed connection the database must not be left looking connected.
  EXPECT_FALSE(other.Connected());
}

// Continues from a completed hand-over with a stock query form registered, so each test calls
// ConsultaEstoqueVendas as the host would and sees its statements in hostLog_.
class StockEntry : public Library {
 protected:
  void SetUp() override {
    Library::SetUp();
    HostRows({{"USER NAME", cfg_.user}});
    LibrarySync(hostRecorder_.get());
    SetStockQueryFormFactory([](ui::TComponent* owner) { return ui::CreateForm<TF_ConsultaEstoqueVendas>(owner); });
    TF_ConsultaEstoqueVendas::alive = 0;
    Events().clear();
  }
  // Sets the two times the entry point compares: the database's clock stands for the server, the
  // core clock for the local computer.
  void Clocks(core::TDateTime server, core::TDateTime local) {
    db_->SetClock(std::make_shared<core::FixedClock>(server));
    core::SetClock(std::make_shared<core::FixedClock>(local));
  }
};

TEST_F(StockEntry, ModalRefusesClocksMoreThanThreeHoursApart) {
  const core::TDateTime server = core::EncodeDateTime(2026, 12, 15, 12, 0, 0);
  // Times are counted in days, so a second is 1/86400 and three hours are 0.125. The limit itself
  // is allowed: 0.125 either way opens the form, and one second more in either direction is
  // refused.
  const double second = 1.0 / 86400;
  struct Case {
    const char* what;
    double localOffset;  // days
    bool shown;
  } cases[] = {
      {"same time", 0, true},
      {"local 3 h ahead", 0.125, true},
      {"local 3 h behind", -0.125, true},
      {"local 3 h 1 s ahead", 0.125 + second, false},
      {"local 3 h 1 s behind", -0.125 - second, false},
      {"a day apart", 1, false},
  };
  for (const Case& c : cases) {
    Clocks(server, server + c.localOffset);
    ui_->ClearDialogs();
    // The modal log is not cleared between cases, so only its growth is compared.
    size_t shownBefore = ui_->ModalLog().size();
    ConsultaEstoqueVendas(0, 1);
    EXPECT_EQ(ui_->ModalLog().size() - shownBefore, c.shown ? 1u : 0u) << c.what;
    if (c.shown) {
      EXPECT_TRUE(ui_->Dialogs().empty()) << c.what;
    } else {
      ASSERT_EQ(ui_->Dialogs().size(), 1u) << c.what;
      const ui::MessageRequest& r = ui_->Dialogs()[0].request;
      EXPECT_EQ(r.text, "Data/hora do servidor é muito diferente do computador local.");
      EXPECT_EQ(r.kind, ui::TMsgDlgType::mtWarning);
      EXPECT_EQ(r.buttons, ui::mbOK);
    }
    EXPECT_EQ(TF_ConsultaEstoqueVendas::alive, 0) << c.what << ": the form is freed either way";
    // The global variable must not keep pointing at a form that has been freed.
    EXPECT_EQ(F_ConsultaEstoqueVendas, nullptr) << c.what;
  }
}

TEST_F(StockEntry, NonModalShowsAtOnceAndLivesUntilExit) {
  // A day apart, which the modal call refuses; the non-modal call must open the form without a
  // warning.
  Clocks(core::EncodeDate(2026, 12, 15), core::EncodeDate(2026, 12, 16));
  hostLog_.Clear();
  ConsultaEstoqueVendas(0, 0);
  ASSERT_NE(F_ConsultaEstoqueVendas, nullptr);
  ui::TCustomForm* first = F_ConsultaEstoqueVendas;
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Owner(), &ui::Application());
  EXPECT_EQ(hostLog_.CountStarting("SELECT SYSDATE FROM DUAL"), 1) << "the server time is still read";
  ConsultaEstoqueVendas(0, 0);
  // A second call does not reuse the open form. The variable follows the newest one, and the first
  // stays alive, so two are counted.
  EXPECT_NE(F_ConsultaEstoqueVendas, first);
  EXPECT_EQ(TF_ConsultaEstoqueVendas::alive, 2);
  EXPECT_TRUE(ui_->ModalLog().empty());
  EXPECT_TRUE(ui_->Dialogs().empty());

  // Freed by the user's side: the variable forgets it.
  ui::TComponent::Free(F_ConsultaEstoqueVendas);
  EXPECT_EQ(F_ConsultaEstoqueVendas, nullptr);

  // LibExit frees what is left before the shared forms and the data module.
  Events().clear();
  // One form is still alive, the first, to which the variable no longer points. The exit must free
  // it all the same, so it cannot rely on the variable.
  LibraryExit();
  ASSERT_GE(Events().size(), 2u);
  EXPECT_EQ(Events()[0], "free stock query");
  EXPECT_EQ(Events()[1], "free F_PesquisaGlobal");
  EXPECT_EQ(TF_ConsultaEstoqueVendas::alive, 0);
  LibraryStartup();
}

TEST_F(StockEntry, AFailureReadingTheServerTimeReachesTheCallerAndFreesTheForm) {
  // Takes the host's session away, so reading the server time needs a new connection, which the
  // server name set below makes impossible.
  Database1().SetHandle(nullptr);
  Database1().Params().Assign(std::vector<std::string>{"SERVER NAME=/nonexistent/folder/erp.db"});
  // Both modes read the server time after the form is created, so the failure must free the form
  // and clear the variable in each.
  for (uint8_t modal : {uint8_t{1}, uint8_t{0}}) {
    EXPECT_THROW(ConsultaEstoqueVendas(0, modal), core::EDatabaseError) << int(modal);
    EXPECT_EQ(TF_ConsultaEstoqueVendas::alive, 0);
    EXPECT_EQ(F_ConsultaEstoqueVendas, nullptr);
  }
}

TEST_F(StockEntry, WithoutAStockQueryNothingOpens) {
  // Without a factory the call has to end early: no statement reaches the host's session, so not
  // even the server time is read.
  SetStockQueryFormFactory(nullptr);
  hostLog_.Clear();
  ConsultaEstoqueVendas(0, 1);
  EXPECT_EQ(F_ConsultaEstoqueVendas, nullptr);
  EXPECT_TRUE(hostLog_.statements.empty());
  EXPECT_TRUE(ui_->Dialogs().empty());
}

}  // namespace
