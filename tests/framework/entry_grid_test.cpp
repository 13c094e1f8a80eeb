// The list base form: buttons from rights and rows, the saved filter criteria, the ordering of a
// grid-library view by its header, the listing's source.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "framework/entry_grid.h"
#include "framework/filter_dialog.h"
#include "framework/report_hooks.h"

namespace {

using namespace framework;
using Lines = std::vector<std::string>;

struct Lista : TF_EntryGrid5 {
  explicit Lista(ui::TComponent* o) : TF_EntryGrid5(o) {
    SetCaption("Empresas");
    MainTable.SQL().Assign(Lines{"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA", kWhereMarker,
                            kOrderByMarker, "ORDER BY 1"});
    DBGrid = ui::Make<ui::TDBGrid>(this, "DBGrid", this);
    DBGrid->SetDataSource(&DS_MainTable);
    Memo = ui::Make<ui::TMemo>(this, "Memo", this);
    // Created after Memo, since the Enter test expects the focus to pass from Memo to Edit.
    Edit = ui::Make<ui::TEdit>(this, "Edit", this);
  }
  ui::TDBGrid* DBGrid;
  ui::TMemo* Memo;
  ui::TEdit* Edit;
};

class EntryGrid : public fwtest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'ALFA')");
    f = ui::CreateForm<Lista>(nullptr);
  }
  // The form goes first, while the database its tables read from is still open.
  void TearDown() override {
    ui::TComponent::Free(f);
    DatabaseFixture::TearDown();
  }
  // A zero flag becomes an empty Variant, not a 0, so a right that is not withheld is told by the
  // absence of a value. Rights(1, 0, 0) gives noInsert = 1 and leaves the other two null.
  void Rights(int noInsert, int noUpdate, int noDelete) {
    auto v = [](int x) { return x ? core::Variant(1) : core::Variant(); };
    session->State().noInsert = v(noInsert);
    session->State().noUpdate = v(noUpdate);
    session->State().noDelete = v(noDelete);
  }
  Lista* f;
};

TEST_F(EntryGrid, ButtonsFollowTheRightsAndTheRows) {
  // The first two columns are withheld rights, so 1 means "may not". In the second case noInsert =
  // 1 turns off only Novo; in the fourth an empty list turns off Altera, Exclui and Print but
  // leaves Novo on.
  struct Case {
    int noInsert, noDelete;
    bool empty, excluiHidden;
    bool novo, altera, exclui, print;
  } cases[] = {
      {0, 0, false, false, true, true, true, true},   {1, 0, false, false, false, true, true, true},
      {0, 1, false, false, true, true, false, true},  {0, 0, true, false, true, false, false, false},
      {0, 1, true, false, true, false, false, false}, {0, 0, true, true, true, false, true, false},
  };
  for (const Case& c : cases) {
    // noUpdate stays 1 in every case, yet Altera is expected to follow only whether there are
    // rows.
    Rights(c.noInsert, 1, c.noDelete);
    f->MainTable.Close();
    f->MainTable.SQL().Set(0, std::string("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA") +
                                  (c.empty ? " WHERE 1 = 0" : ""));
    // In the last case the list is empty, but Exclui is hidden and was enabled beforehand, so it
    // is expected to stay enabled.
    f->B_Exclui->SetVisible(!c.excluiHidden);
    f->B_Exclui->SetEnabled(true);  // a hidden button keeps whatever it had
    // From the second case on the form is still visible, so it is hidden first to make Show work
    // the buttons out again.
    f->Hide();
    f->Show();
    // c is a reference into the array, so the pointer difference is the index of the case.
    std::string what = "case " + std::to_string(&c - cases);
    EXPECT_EQ(f->B_Novo->Enabled(), c.novo) << what;
    EXPECT_EQ(f->B_Altera->Enabled(), c.altera) << what;
    EXPECT_EQ(f->B_Exclui->Enabled(), c.exclui) << what;
    EXPECT_EQ(f->B_Print->Enabled(), c.print) << what;
    // These must agree with their buttons, also for the hidden B_Exclui, whose state Exclui1
    // shares.
    EXPECT_EQ(f->Novo1->Enabled(), c.novo) << what;
    EXPECT_EQ(f->Altera1->Enabled(), c.altera) << what;
    EXPECT_EQ(f->Exclui1->Enabled(), c.exclui) << what;
    EXPECT_EQ(f->Imprime1->Enabled(), c.print) << what;
    EXPECT_TRUE(f->NO_Update) << "read, but not applied to the list's buttons";
  }
  // The first row posted into an empty list enables Change and Print.
  f->MainTable.Append();
  f->MainTable.FieldByName("CODIGO_EMPRESA").SetAsInteger(9);
  // The last case left the WHERE 1 = 0 in place, so the list is empty here. Post alone, with no
  // new Show, has to switch the buttons on.
  f->MainTable.Post();
  EXPECT_TRUE(f->B_Altera->Enabled());
  EXPECT_TRUE(f->Imprime1->Enabled());
}

TEST_F(EntryGrid, AFailingRightsQueryLeavesTheDesignStates) {
  f->B_Novo->SetEnabled(false);
  // Dropping the adopted handle forces a new connection, and the bad server name makes that one
  // fail. B_Novo was disabled beforehand so that a button enabled in spite of the failure would
  // show.
  module->Database1.SetHandle(nullptr);
  module->Database1.Params().SetValue("SERVER NAME", "/nonexistent/db");
  EXPECT_THROW(f->Show(), core::EDatabaseError);
  EXPECT_FALSE(f->B_Novo->Enabled());
}

TEST_F(EntryGrid, TheFilterCriteriaLiveFromShowToClose) {
  f->Show();
  // The script is registered before the click because the click runs the dialog modally and
  // returns only once the script has closed it.
  auto filter = [&](std::function<void(TF_FiltroGlobal2&)> script) {
    ui.ExpectModal<TF_FiltroGlobal2>(script);
    f->B_FiltroClick(f);
    EXPECT_EQ(f->F_FiltroGlobal2, nullptr) << "the dialog is released";
  };
  filter([&](TF_FiltroGlobal2& d) {
    // Insert fills in the connector and the operator IGUAL, so only the field and the value are
    // set below.
    d.DBNavigator1->BtnClick(ui::nbInsert);
    d.Q_Criterio.FieldByName("CAMPO").SetAsString("RAZAO_SOCIAL");
    d.Q_Criterio.FieldByName("VALOR1").SetAsString("ALFA");
    d.Q_Criterio.Post();
    ui.Click(*d.B_OK);
  });
  EXPECT_EQ(f->MainTable.RecordCount(), 1);
  EXPECT_EQ(f->Q_Criterio_Filtro2.RecordCount(), 1);

  filter([&](TF_FiltroGlobal2& d) {
    ASSERT_EQ(d.Q_Criterio.RecordCount(), 1) << "the confirmed criteria come back";
    EXPECT_EQ(d.Q_Criterio.FieldByName("VALOR1").AsString(), "ALFA");
    d.Q_Criterio.Edit();
    d.Q_Criterio.FieldByName("VALOR1").SetAsString("OUTRA");
    // The change is posted in the dialog's own dataset before the cancel, which shows that the
    // list holds a separate copy, replaced only on OK.
    d.Q_Criterio.Post();
    ui.Click(*d.B_Cancela);
  });
  EXPECT_EQ(f->Q_Criterio_Filtro2.FieldByName("VALOR1").AsString(), "ALFA") << "a cancel keeps them unchanged";

  f->Close();
  f->Show();
  filter([&](TF_FiltroGlobal2& d) {
    EXPECT_EQ(d.Q_Criterio.RecordCount(), 0) << "closing the list forgot them";
    ui.Click(*d.B_Cancela);
  });
}

TEST_F(EntryGrid, HeaderClicksOfAGridViewToggleTheDirection) {
  auto* grid = ui::Make<ui::TcxGrid>(f, "cxGrid", f);
  auto* view = ui::Make<ui::TcxGridDBTableView>(f, "cxGridTV");
  grid->AddLevel("lvl")->SetGridView(view);
  view->DataController().SetDataSource(&f->DS_MainTable);
  auto* col = view->CreateColumn("colRazao");
  col->SetFieldName("RAZAO_SOCIAL");
  view->OnColumnHeaderClick = [&](ui::TcxGridTableView* v, ui::TcxGridColumn* c) { f->CliqueTituloCxGrid(v, c); };
  f->Show();
  for (const char* direction : {"ASC", "DESC", "ASC"}) {
    view->UserClickHeader(col);
    // The ordering is the last line of the statement and is replaced, not added to: "ORDER BY 1"
    // becomes ASC on the first click, DESC on the second and ASC again on the third.
    EXPECT_EQ(f->MainTable.SQL().Lines().back(), std::string("ORDER BY \"RAZAO_SOCIAL\" ") + direction);
    EXPECT_TRUE(f->MainTable.Active());
  }
  // The marker has to survive each rewrite exactly once, or the next click could not find where
  // the ordering starts.
  EXPECT_EQ(std::count(f->MainTable.SQL().Lines().begin(), f->MainTable.SQL().Lines().end(), kOrderByMarker), 1);
}

TEST_F(EntryGrid, TheListingPrintsTheFirstSourceSetAndNothingWithout) {
  std::vector<std::pair<ui::TComponent*, std::string>> printed;
  // The hooks are shared by the whole process, so a copy is kept to put back after the test.
  ReportHooks saved = Reports();
  Reports().showListing = [&](ui::TComponent& source, const std::string& title) {
    printed.emplace_back(&source, title);
  };
  f->Show();
  f->B_PrintClick(f);
  EXPECT_TRUE(printed.empty());
  f->Grid = f->DBGrid;
  ui.Key(static_cast<ui::Word>('P'), ui::ssCtrl);
  // Restored before the ASSERT below, which returns at once on failure and would leave a hook that
  // refers to the local vector.
  Reports() = saved;
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].first, f->DBGrid);
  // The title is "Listagem " followed by the form's caption.
  EXPECT_EQ(printed[0].second, "Listagem Empresas");
}

TEST_F(EntryGrid, EnterInAMemoMovesOnToo) {
  f->Show();
  ui.Focus(*f->Memo);
  ui.Enter();
  EXPECT_EQ(ui.FocusedName(), "Edit");
  // An empty text shows that Enter was used up by the move and put no line break into the memo.
  EXPECT_TRUE(f->Memo->Text().empty());
}

}  // namespace
