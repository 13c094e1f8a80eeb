// States, events, navigation and fields of the dataset, on a fake session.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/clientdataset.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "tests/platform/db/fake_session.h"

using namespace db;
using core::Variant;
using dbtest::Col;
using oracle::ColumnType;

namespace {

// Doubles as the key of the fake result, so the query must run exactly this text.
const char* kSql = "select codigo, nome, valor, data, foto from clientes";

// A query over three clients, ANA, BIA and CAIO, that can be edited. The session comes first so
// that it is destroyed after the database and the query using it.
struct DataSetTest : ::testing::Test {
  dbtest::FakeSession session;
  TDatabase database{"Database1"};
  TQuery q{"Q_Cliente"};
  TUpdateSQL upd{"UPD_Cliente"};
  std::vector<std::string> events;

  void SetUp() override {
    database.SetDatabaseName("Data_Base");
    database.SetHandle(&session);
    // The gaps are there to be tested: BIA has no VALOR, CAIO has no DATA, and ANA alone has a
    // FOTO. The second date carries half a day.
    session.results[kSql] = {
        {Col("CODIGO", ColumnType::Float), Col("NOME", ColumnType::String, 40), Col("VALOR", ColumnType::Float),
         Col("DATA", ColumnType::DateTime), Col("FOTO", ColumnType::Blob)},
        {{Variant(1.0), Variant("ANA"), Variant(10.5), Variant::DateTime(45300), Variant::Blob("img")},
         {Variant(2.0), Variant("BIA"), Variant(), Variant::DateTime(45300.5), Variant()},
         {Variant(3.0), Variant("CAIO"), Variant(30.0), Variant(), Variant()}}};
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(kSql);
    // The cache and the update object are what make the query editable; the same select without
    // them refuses changes.
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
  }
  // Makes the events write their names into the list in the order they fire. Called after Open
  // where the opening should not show. It fills the handler slots and so replaces handlers set
  // before.
  void Record() {
    auto rec = [this](const char* name) { return [this, name](TDataSet&) { events.push_back(name); }; };
    q.BeforeInsert = rec("BeforeInsert");
    q.AfterInsert = rec("AfterInsert");
    q.OnNewRecord = rec("OnNewRecord");
    q.BeforeEdit = rec("BeforeEdit");
    q.AfterEdit = rec("AfterEdit");
    q.BeforePost = rec("BeforePost");
    q.AfterPost = rec("AfterPost");
    q.BeforeCancel = rec("BeforeCancel");
    q.AfterCancel = rec("AfterCancel");
    q.BeforeDelete = rec("BeforeDelete");
    q.AfterDelete = rec("AfterDelete");
    q.BeforeScroll = rec("BeforeScroll");
    q.AfterScroll = rec("AfterScroll");
    q.BeforeOpen = rec("BeforeOpen");
    q.AfterOpen = rec("AfterOpen");
  }
};

TEST_F(DataSetTest, FieldsCarryTypesSizesAndTextForms) {
  q.Open();
  ASSERT_EQ(q.FieldCount(), 5);
  // The field belongs to the dataset, not to a row: the same reference reads 10,5 here and Null
  // after Next.
  TField& valor = q.FieldByName("valor");
  EXPECT_EQ(valor.DataType(), ftFloat);
  EXPECT_EQ(q.FieldByName("NOME").Size(), 40);
  EXPECT_EQ(q.FieldByName("DATA").DataType(), ftDateTime);
  EXPECT_TRUE(q.FieldByName("FOTO").IsBlob());
  EXPECT_EQ(valor.AsString(), "10,5");
  EXPECT_EQ(valor.Text(), "10,5");
  valor.SetDisplayFormat("#,##0.00");
  EXPECT_EQ(valor.DisplayText(), "10,50");
  EXPECT_EQ(valor.Text(), "10,50") << "edited with the decimals it is shown with";
  // 45300 is a whole number of days, 9 January 2024, so no time is shown; 45300.5 in the next row
  // is noon of the same day.
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "09/01/2024");
  EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("CODIGO").DisplayLabel(), "CODIGO");
  q.Next();
  EXPECT_TRUE(valor.IsNull());
  // Null reads as zero for a number and as empty for a text, so code that must tell it from a real
  // zero has to ask IsNull.
  EXPECT_EQ(valor.AsFloat(), 0.0);
  EXPECT_EQ(valor.DisplayText(), "");
  EXPECT_EQ(valor.Text(), "");
  EXPECT_EQ(q.FieldByName("DATA").AsString(), "09/01/2024 12:00:00");
  // FieldByName raises for an unknown name, where FindField answers with a null pointer.
  EXPECT_THROW(q.FieldByName("NAO_EXISTE"), core::EDatabaseError);
  EXPECT_EQ(q.FindField("nao_existe"), nullptr);
  EXPECT_THROW(valor.SetAsFloat(1), core::EDatabaseError) << "browse state";
}

TEST_F(DataSetTest, NavigationCountsAndBookmarks) {
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_TRUE(q.Bof());
  EXPECT_FALSE(q.Eof());
  std::vector<std::string> names;
  // Next on the last row sets Eof and leaves the cursor there, so the loop ends on CAIO and Prior
  // leads to row 2.
  for (q.First(); !q.Eof(); q.Next()) names.push_back(q.FieldByName("NOME").AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"ANA", "BIA", "CAIO"}));
  q.Prior();
  EXPECT_EQ(q.RecNo(), 2);
  TBookmark b = q.GetBookmark();
  q.Last();
  // Last sets Eof while the cursor is on a real row, so Eof does not mean that there is nothing to
  // read.
  EXPECT_TRUE(q.Eof());
  q.GotoBookmark(b);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "BIA");
  q.First();
  q.Delete();  // the bookmark survives the delete of another row
  EXPECT_TRUE(q.BookmarkValid(b));
  q.GotoBookmark(b);
  // The bookmark marks the row, not its place: BIA was row 2 and is row 1 now that ANA is gone.
  EXPECT_EQ(q.RecNo(), 1);
  q.Delete();
  // Once its own row is deleted the bookmark is invalid, and going to it raises instead of landing
  // on a neighbour.
  EXPECT_FALSE(q.BookmarkValid(b));
  EXPECT_THROW(q.GotoBookmark(b), core::EDatabaseError);
  EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(DataSetTest, LocateByOneAndSeveralKeys) {
  q.Open();
  // Several keys are joined by semicolons and all have to match the same row, so 2 with "ANA"
  // finds nothing. Text must match whole and in its case unless an option loosens that: "bia"
  // needs loCaseInsensitive, and "CA" finds CAIO through loPartialKey. A Null value finds the row
  // whose field is Null.
  struct Case {
    const char* keys;
    std::vector<Variant> values;
    TLocateOptions options;
    int recNo;  // 0: not found, the cursor stays
  } cases[] = {
      {"CODIGO", {Variant(3)}, 0, 3},
      {"CODIGO", {Variant("2")}, 0, 2},  // converted to the field's type
      {"codigo;NOME", {Variant(2.0), Variant("BIA")}, 0, 2},
      {"CODIGO;NOME", {Variant(2.0), Variant("ANA")}, 0, 0},
      {"NOME", {Variant("bia")}, 0, 0},
      {"NOME", {Variant("bia")}, loCaseInsensitive, 2},
      {"NOME", {Variant("CA")}, loPartialKey, 3},
      {"VALOR", {Variant()}, 0, 2},
  };
  for (const Case& c : cases) {
    // Starts from row 1, so a cursor still at 1 after a failed search shows that it was not moved.
    q.First();
    bool found = q.Locate(c.keys, c.values, c.options);
    EXPECT_EQ(found, c.recNo != 0) << c.keys;
    EXPECT_EQ(q.RecNo(), c.recNo ? c.recNo : 1) << c.keys;
  }
  EXPECT_EQ(q.Lookup("CODIGO", {Variant(3)}, "NOME"), Variant("CAIO"));
  // A key that is not found gives Null, not an error.
  EXPECT_TRUE(q.Lookup("CODIGO", {Variant(9)}, "NOME").IsNull());
}

TEST_F(DataSetTest, EventOrderOfEachOperation) {
  q.Open();
  // After the open, so the events of the first opening stay out of the list.
  Record();
  // The cases run in order on one query and build on each other: "post insert" finishes the row
  // that "insert" began, and "cancel" ends what "edit" started. Adding or moving a case changes
  // the state the later ones begin in.
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> expected;
  } cases[] = {
      {"insert", [&] { q.Insert(); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
      {"post insert", [&] { q.FieldByName("CODIGO").SetAsFloat(9); q.Post(); }, {"BeforePost", "AfterPost"}},
      {"edit", [&] { q.Edit(); }, {"BeforeEdit", "AfterEdit"}},
      {"cancel", [&] { q.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
      {"edit+scroll posts", [&] { q.Edit(); q.FieldByName("NOME").SetAsString("X"); q.Next(); },
       {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
      {"untouched edit+scroll cancels", [&] { q.Edit(); q.Prior(); },
       {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
      {"delete", [&] { q.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
      {"reopen", [&] { q.Close(); q.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
  };
  // Leaving a row under edit settles it first, before BeforeScroll: a changed row is posted and an
  // untouched one is cancelled. A handler of BeforeScroll therefore finds the edit already closed.
  for (const Case& c : cases) {
    events.clear();
    c.run();
    EXPECT_EQ(events, c.expected) << c.name;
  }
}

TEST_F(DataSetTest, AnExceptionInABeforeEventAbortsAndKeepsStateAndValues) {
  q.Open();
  q.Edit();
  q.FieldByName("NOME").SetAsString("NOVO");
  // The event fires before the values are taken over, so raising here stops the post with the row
  // still in edit and the typed text in place.
  q.BeforePost = [](TDataSet&) { throw core::EAbort(); };
  EXPECT_THROW(q.Post(), core::EAbort);
  EXPECT_EQ(q.State(), dsEdit);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "NOVO");
  // The post did not go through, so nothing was cached.
  EXPECT_FALSE(q.UpdatesPending());
  // An empty handler counts as none, and the same edit can now be posted.
  q.BeforePost = nullptr;
  q.Post();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "NOVO");

  q.BeforeDelete = [](TDataSet&) { throw core::Exception("no"); };
  EXPECT_THROW(q.Delete(), core::Exception);
  EXPECT_EQ(q.RecordCount(), 3);
  q.BeforeInsert = [](TDataSet&) { throw core::EAbort(); };
  EXPECT_THROW(q.Append(), core::EAbort);
  EXPECT_EQ(q.State(), dsBrowse);
  // RowCount includes a row that is being inserted, so 3 shows that the refused Append left no
  // half-made row behind.
  EXPECT_EQ(q.RowCount(), 3);
  q.BeforeEdit = [](TDataSet&) { throw core::EAbort(); };
  EXPECT_THROW(q.Edit(), core::EAbort);
  EXPECT_EQ(q.State(), dsBrowse);
}

// An event holds one handler: a second assignment replaces the first, it does not add to it. The
// count of zero for the first handler checks that.
TEST_F(DataSetTest, HandlersReboundAtRunTimeAndOwnedByAnotherObjectRun) {
  struct OtherForm {
    int posts = 0;
    std::string seen;
    void MainTableBeforePost(TDataSet& ds) { ++posts; seen = ds.FieldByName("NOME").AsString(); }
  };
  auto other = std::make_unique<OtherForm>();
  q.Open();
  int firstHandler = 0;
  q.BeforePost = [&](TDataSet&) { ++firstHandler; };
  // The handler keeps a bare pointer to the other form, so that form must live for as long as the
  // event can fire.
  q.BeforePost = [form = other.get()](TDataSet& ds) { form->MainTableBeforePost(ds); };
  q.Edit();
  q.FieldByName("NOME").SetAsString("OUTRO");
  q.Post();
  EXPECT_EQ(firstHandler, 0);
  EXPECT_EQ(other->posts, 1);
  EXPECT_EQ(other->seen, "OUTRO");
}

TEST_F(DataSetTest, OldAndNewValuesAndBlobModified) {
  q.Open();
  TField& nome = q.FieldByName("NOME");
  TField& foto = q.FieldByName("FOTO");
  // A value that was just read does not count as modified, even for a blob with content.
  EXPECT_FALSE(foto.Modified());
  q.Edit();
  nome.SetAsString("ANA MARIA");
  EXPECT_EQ(nome.OldValue(), Variant("ANA"));
  EXPECT_EQ(nome.NewValue(), Variant("ANA MARIA"));
  foto.SetValue(Variant::Blob("nova"));
  EXPECT_TRUE(foto.Modified());
  q.Post();
  // Modified belongs to the edit in progress and falls back with the post, while OldValue keeps
  // the value as read.
  EXPECT_FALSE(foto.Modified());
  EXPECT_EQ(nome.OldValue(), Variant("ANA")) << "cached: the value as read";
  q.Edit();
  // A second edit does not move the original to "ANA MARIA"; an update that finds its row by old
  // values depends on that.
  EXPECT_EQ(nome.OldValue(), Variant("ANA"));
  q.Cancel();
  q.Insert();
  // An inserted row was not read from anywhere, so it has no original.
  EXPECT_TRUE(nome.OldValue().IsNull());
  nome.SetAsString("");
  EXPECT_TRUE(nome.IsNull()) << "an empty text is Null";
  q.Cancel();
}

// With no row to edit, Edit starts an insert, so a screen can call it without asking first whether
// there are rows.
TEST_F(DataSetTest, EditOnAnEmptyDatasetInserts) {
  session.results["select * from vazio"] = {{Col("A")}, {}};
  TQuery e;
  e.SetDatabaseName("Data_Base");
  e.SQL().SetText("select * from vazio");
  e.SetCachedUpdates(true);
  e.Open();
  EXPECT_TRUE(e.IsEmpty());
  e.Edit();
  EXPECT_EQ(e.State(), dsInsert);
  // RecordCount leaves out the row still being inserted and RowCount includes it; after the post
  // both see it.
  EXPECT_EQ(e.RecordCount(), 0);
  EXPECT_EQ(e.RowCount(), 1);
  e.FieldByName("A").SetAsString("x");
  e.Post();
  EXPECT_EQ(e.RecordCount(), 1);
  // A query that is not open raises instead of starting an insert.
  EXPECT_THROW(TQuery().Edit(), core::EDatabaseError);
}

// This query has neither cached updates nor an update object, so it has no way to write a change.
TEST_F(DataSetTest, AReadOnlyQueryRefusesChanges) {
  TQuery r("Q_RO");
  r.SetDatabaseName("Data_Base");
  r.SQL().SetText(kSql);
  r.Open();
  EXPECT_THROW(r.Edit(), core::EDatabaseError);
  EXPECT_THROW(r.Append(), core::EDatabaseError);
  EXPECT_THROW(r.Delete(), core::EDatabaseError);
}

TEST_F(DataSetTest, CalculatedAndLookupFields) {
  // The lookup source is an in-memory set with codes 1 and 3. Code 2 is missing, so BIA's lookup
  // comes out Null.
  TClientDataSet nomes;
  nomes.FieldDefs().Add("COD", ftFloat);
  nomes.FieldDefs().Add("APELIDO", ftString, 20);
  nomes.CreateDataSet();
  for (auto [cod, apelido] : {std::pair{1.0, "Aninha"}, std::pair{3.0, "Caião"}}) {
    nomes.Append();
    nomes.FieldByName("COD").SetAsFloat(cod);
    nomes.FieldByName("APELIDO").SetAsString(apelido);
    nomes.Post();
  }
  // Both fields are added before the open. They come after the five columns of the select, which
  // makes the seven fields counted below.
  TField& dobro = q.AddField("DOBRO", ftFloat, 0, fkCalculated);
  TField& apelido = q.AddField("APELIDO", ftString, 20, fkLookup);
  apelido.SetLookupDataSet(&nomes);
  apelido.SetKeyFields("CODIGO");
  apelido.SetLookupKeyFields("COD");
  apelido.SetLookupResultField("APELIDO");
  int calcs = 0;
  // Called to fill the calculated fields for a row. Inside this handler DOBRO can be written, even
  // though the query is in browse state; outside it the same write raises.
  q.OnCalcFields = [&](TDataSet& ds) {
    ++calcs;
    ds.FieldByName("DOBRO").SetAsFloat(ds.FieldByName("VALOR").AsFloat() * 2);
  };
  q.Open();
  EXPECT_EQ(q.FieldCount(), 7);
  // 10.5 * 2, from ANA's row.
  EXPECT_EQ(dobro.AsFloat(), 21.0);
  EXPECT_EQ(apelido.AsString(), "Aninha");
  // RowValue and RowDisplayText take a row counted from 0 and calculate for that row without
  // moving the cursor: row 2 is CAIO, 30 * 2 = 60.
  EXPECT_EQ(q.RowValue(2, dobro), Variant(60.0));
  EXPECT_EQ(q.RowDisplayText(2, apelido), "Caião");
  EXPECT_TRUE(q.RowValue(1, apelido).IsNull());
  q.Edit();
  q.FieldByName("VALOR").SetAsFloat(1);
  // The new VALOR shows in DOBRO before the post, 1 * 2; the lookup likewise follows CODIGO as
  // soon as it becomes 3.
  EXPECT_EQ(dobro.AsFloat(), 2.0) << "recalculated while editing";
  q.FieldByName("CODIGO").SetAsFloat(3);
  EXPECT_EQ(apelido.AsString(), "Caião");
  EXPECT_THROW(dobro.SetAsFloat(5), core::EDatabaseError);
  q.Post();
  EXPECT_EQ(dobro.AsFloat(), 2.0);
  // How often the handler runs is left open; it may be called more than once for a row and so
  // should do nothing but calculate.
  EXPECT_GT(calcs, 0);
  q.Close();
  q.Open();
  // The same object, not a new one of that name, so a reference such as dobro stays good across
  // Close and Open.
  EXPECT_EQ(&q.FieldByName("DOBRO"), &dobro) << "fields defined in code survive a re-open";
}

// A result of 300 columns COLUNA_0 ... COLUNA_299 under "select wide".
void FakeResultWide(dbtest::FakeSession& session) {
  dbtest::FakeResult& r = session.results["select wide"];
  for (int i = 0; i < 300; ++i) r.columns.push_back(Col("COLUNA_" + std::to_string(i)));
}

// Names are found in any letter case, accented ones too, through every change of the field list:
// a re-open with other columns, a repeated column renamed, fields defined and removed in code.
TEST(FieldNames, FoundThroughEveryChangeOfTheFieldList) {
  dbtest::FakeSession session;
  TDatabase database{"Database1"};
  database.SetDatabaseName("Data_Base");
  database.SetHandle(&session);
  // Holds what makes names hard to find: a repeated column, accented names, two that differ just
  // in the case of an accented letter, and TOTAL, which is also the name of the calculated field.
  session.results["select a"] = {{Col("CODIGO"), Col("DESCRIÇÃO"), Col("CODIGO"), Col("Preço"), Col("TOTAL"), Col("PREÇO")}, {}};
  session.results["select b"] = {{Col("VALOR"), Col("nome")}, {}};
  FakeResultWide(session);
  TQuery q;
  q.SetDatabaseName("Data_Base");
  TField& total = q.AddField("TOTAL", ftFloat, 0, fkCalculated);
  // Every field is at its index, and its name in small letters finds the first field of that name.
  auto consistent = [&q] {
    // Compares the lookup with a plain scan of the list, so the expected answer does not come from
    // the index under test.
    for (int i = 0; i < q.FieldCount(); ++i) {
      TField& f = q.Fields(i);
      EXPECT_EQ(f.Index(), i) << f.FieldName();
      // The scan stops at field i at the latest, since a name matches itself; an earlier stop
      // means that two fields share the name.
      int first = 0;
      while (!core::SameText(q.Fields(first).FieldName(), f.FieldName())) ++first;
      EXPECT_EQ(q.FindField(core::AnsiLowerCase(f.FieldName())), &q.Fields(first)) << f.FieldName();
    }
  };
  struct Case {
    const char* name;
    int index;  // -1: not found
  };
  // Asks for the names as given and compares positions. The text in "when" tells which stage of
  // the list failed.
  auto expect = [&q](std::initializer_list<Case> cases, const char* when) {
    for (const Case& c : cases) {
      TField* f = q.FindField(c.name);
      EXPECT_EQ(f ? f->Index() : -1, c.index) << c.name << " " << when;
    }
  };

  q.SQL().SetText("select a");
  q.Open();
  // A repeated column gets a number, and the comparison folds accented letters too: "PREÇO" after
  // "Preço" becomes PREÇO_1. The calculated TOTAL keeps its name beside the column TOTAL, so that
  // name appears twice.
  ASSERT_EQ(q.FieldNames(), (std::vector<std::string>{"CODIGO", "DESCRIÇÃO", "CODIGO_1", "Preço", "TOTAL", "PREÇO_1", "TOTAL"}));
  expect({{"codigo", 0}, {"descrição", 1}, {"Descrição", 1}, {"DESCRICAO", -1}, {"codigo_1", 2}, {"PREÇO", 3},
          {"preco", -1}, {"total", 4}, {"preço_1", 5}, {"", -1}},
         "after the first open");
  EXPECT_NE(q.FindField("TOTAL"), &total) << "the column, first in the list, is found before the calculated field";
  consistent();

  q.Close();
  q.SQL().SetText("select b");
  q.Open();
  ASSERT_EQ(q.FieldNames(), (std::vector<std::string>{"VALOR", "nome", "TOTAL"}));
  // Names from the previous result must be gone, or a lookup could lead to a field that no longer
  // exists. TOTAL now has no column before it, so the calculated field itself is found, at 2.
  expect({{"codigo", -1}, {"descrição", -1}, {"NOME", 1}, {"valor", 0}, {"Total", 2}}, "with other columns");
  EXPECT_EQ(q.FindField("total"), &total);
  consistent();

  q.Close();
  q.RemoveField(total);
  q.AddField("Ação", ftString, 10, fkCalculated);
  q.AddField("Quantidade", ftFloat, 0, fkCalculated);
  // The query is closed here, yet the fields of the last result still hold places 0 and 1, so the
  // new ones follow at 2 and 3.
  expect({{"total", -1}, {"AÇÃO", 2}, {"ação", 2}, {"nome", 1}, {"QUANTIDADE", 3}}, "with fields defined and removed");
  EXPECT_THROW(q.AddField("AÇÃO", ftString), core::EDatabaseError) << "the same name in other letters";
  consistent();

  // Many more fields than the index first holds.
  q.RemoveField(q.FieldByName("AÇÃO"));
  q.RemoveField(q.FieldByName("QUANTIDADE"));
  q.SQL().SetText("select wide");
  q.Open();
  ASSERT_EQ(q.FieldCount(), 300);
  expect({{"coluna_0", 0}, {"COLUNA_150", 150}, {"Coluna_299", 299}, {"coluna_300", -1}}, "with 300 columns");
  consistent();

  // Long names and names of eight letters, which the index reads eight at a time.
  session.results["select longos"] = {
      {Col("PESO_LIQ"), Col("Sequencial_Produto_Base"), Col("Área_Útil_Total"), Col("A[z]_@`{")}, {}};
  q.Close();
  q.SQL().SetText("select longos");
  q.Open();
  // "PESO_LIQ" fills one group of eight letters exactly, so one letter more and one less are tried
  // as well. The last two names differ in signs that lie one bit (0x20) apart, as small and
  // capital letters do: letters fold and signs do not.
  expect({{"peso_liq", 0}, {"PESO_LIQ_", -1}, {"PESO_LI", -1}, {"SEQUENCIAL_PRODUTO_BASE", 1},
          {"sequencial_produto_basE", 1}, {"sequencial_produto_bas", -1}, {"ÁREA_ÚTIL_TOTAL", 2},
          {"área_útil_total", 2}, {"AREA_UTIL_TOTAL", -1}, {"a[Z]_@`{", 3}, {"A{z}_`@[", -1}},
         "with long names");
  consistent();
}

// Criteria rows: an in-memory set with defined fields, or a query over a false condition.
TEST(ClientDataSet, DefinedFieldsAndRowsInMemory) {
  TClientDataSet cep("cdsCep");
  cep.FieldDefs().Add("Cep", ftString, 20);
  cep.FieldDefs().Add("Endereco", ftString, 100);
  // Creates the fields from the definitions and leaves the set open and empty, with no database
  // behind it.
  cep.CreateDataSet();
  EXPECT_TRUE(cep.IsEmpty());
  EXPECT_EQ(cep.FieldByName("Endereco").Size(), 100);
  cep.Append();
  cep.FieldByName("Cep").SetAsString("01001000");
  cep.Post();
  cep.Append();
  cep.FieldByName("Cep").SetAsString("20000000");
  cep.Post();
  EXPECT_EQ(cep.RecordCount(), 2);
  // Rows of an in-memory set have nowhere to be written, so posting them leaves nothing pending.
  EXPECT_FALSE(cep.UpdatesPending());
  cep.First();
  cep.Delete();
  // After a delete the cursor stands on the row that followed.
  EXPECT_EQ(cep.FieldByName("Cep").AsString(), "20000000");
  // Takes away the rows but not the fields, and the set stays open for new ones.
  cep.EmptyDataSet();
  EXPECT_TRUE(cep.IsEmpty());
  EXPECT_TRUE(cep.Active());
}

TEST(ClientDataSet, ACurrencyFieldKeepsMoneyExact) {
  TClientDataSet ds;
  ds.FieldDefs().Add("VALOR", ftCurrency);
  ds.CreateDataSet();
  TField& valor = ds.FieldByName("VALOR");
  // Units are ten-thousandths. 5450 units are 0,5450, a half at two places, and go to the even
  // 0,54, which is 5400 units. 12.34565 would be 123456.5 units and goes to the even 123456. The
  // long amount has more digits than a double holds, so it must travel from text to units without
  // passing through one.
  struct Case {
    std::function<void()> write;
    int64_t units;
    const char* text;
  } cases[] = {
      {[&] { valor.SetAsFloat(0.1 + 0.2); }, 3000, "0,3"},
      {[&] { valor.SetAsString("9223372036854,7758"); }, 92233720368547758, "9223372036854,7758"},
      {[&] { valor.SetAsCurrency(core::Currency::FromUnits(5450).RoundTo(2)); }, 5400, "0,54"},
      {[&] { valor.SetAsFloat(12.34565); }, 123456, "12,3456"},  // half to even at the fourth place
  };
  for (const Case& c : cases) {
    ds.Append();
    c.write();
    ds.Post();
    EXPECT_EQ(valor.AsCurrency().Units(), c.units) << c.text;
    EXPECT_EQ(valor.AsString(), c.text);
    // The field keeps its own type however the value was written; a float left in it would lose
    // the exactness.
    EXPECT_EQ(valor.Value().Type(), core::VarType::Currency) << c.text;
  }
}

TEST(DataSourceTest, NotifiesStateDataScrollAndFieldChanges) {
  TClientDataSet ds;
  ds.FieldDefs().Add("A", ftString, 10);
  ds.FieldDefs().Add("B", ftFloat);
  TDataSource src;
  std::vector<std::string> log;
  // States are logged by number: 1 shows up after Open and Post, which is browse, and 3 after
  // Append, which is insert.
  src.OnStateChange = [&](TDataSource& s) { log.push_back("state " + std::to_string(s.State())); };
  src.OnDataChange = [&](TDataSource&, TField* f) { log.push_back(f ? "field " + f->FieldName() : "data"); };
  src.SetDataSet(&ds);

  // Logs into the same list as the source's own events, so the order between the source and its
  // links is checked as well.
  struct Link : TDataLink {
    std::vector<std::string>& log;
    explicit Link(std::vector<std::string>& l) : log(l) {}
    void ActiveChanged() override { log.push_back(Active() ? "link active" : "link inactive"); }
    void EditingChanged() override { log.push_back(Editing() ? "link editing" : "link browsing"); }
    void DataSetScrolled(int d) override { log.push_back("link scroll " + std::to_string(d)); }
  } link(log);
  link.SetDataSource(&src);

  TFieldDataLink edit;
  std::string shown;
  std::string typed;
  edit.OnDataChange = [&] { shown = edit.Field() ? edit.Field()->AsString() : "<none>"; };
  edit.OnUpdateData = [&] { edit.Field()->SetAsString(typed); };
  edit.SetFieldName("A");
  edit.SetDataSource(&src);
  EXPECT_EQ(shown, "<none>");

  ds.Open();
  // The source's own event comes first and the link is told after it.
  EXPECT_EQ(log, (std::vector<std::string>{"state 1", "link active"}));
  log.clear();
  ds.Append();
  ds.FieldByName("B").SetAsFloat(1);
  typed = "digitado";
  // Tells the link that the control holds text the field does not have yet. Post then asks for it
  // through OnUpdateData; without this mark "digitado" would not reach the field.
  edit.Modified();
  ds.Post();  // the control's pending text goes into the field first
  EXPECT_EQ(ds.FieldByName("A").AsString(), "digitado");
  EXPECT_EQ(shown, "digitado");
  ds.Append();
  ds.FieldByName("A").SetAsString("dois");
  ds.Post();
  ds.First();
  EXPECT_EQ(shown, "digitado");
  // The first "field A" is the pending text arriving during Post, ahead of "state 1", so it is
  // still written in insert state. A move to another row gives the link its scroll distance, here
  // -1, and then a "data" from the source.
  EXPECT_EQ(log, (std::vector<std::string>{"state 3", "link editing", "data", "field B", "field A",
                                           "state 1", "link browsing", "data", "state 3", "link editing",
                                           "data", "field A", "state 1", "link browsing", "data",
                                           "link scroll -1", "data"}));
  log.clear();
  // While the controls are disabled the moves are not reported; enabling them sends one "data" for
  // whatever happened in between.
  ds.DisableControls();
  ds.Next();
  ds.First();
  EXPECT_TRUE(log.empty());
  ds.EnableControls();
  EXPECT_EQ(log, (std::vector<std::string>{"data"}));
  log.clear();
  // With AutoEdit off, a control's Edit does not open the row and answers false; with it on, the
  // same call puts the dataset into edit.
  src.SetAutoEdit(false);
  EXPECT_FALSE(edit.Edit());
  src.SetAutoEdit(true);
  EXPECT_TRUE(edit.Edit());
  EXPECT_EQ(ds.State(), dsEdit);
  ds.Cancel();
  ds.Close();
  EXPECT_EQ(shown, "<none>");
  EXPECT_EQ(log.back(), "link inactive");
}

// A control shows its field again when the field's display format changes, and only then.
// A control that another control's handler takes away or destroys during a notification is not
// told of it any more; the others still are, and later notifications reach those that stay.
TEST(DataSourceTest, ALinkTakenAwayDuringANotificationIsNotToldOfIt) {
  TClientDataSet ds;
  ds.FieldDefs().Add("A", ftString, 10);
  TDataSource src;
  src.SetDataSet(&ds);
  // A link that logs its name when scrolled and can run a handler in the middle of the
  // notification.
  struct Link : TDataLink {
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> onScroll;
    Link(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void DataSetScrolled(int) override {
      log.push_back(name);
      if (onScroll) onScroll();
    }
  };
  std::vector<std::string> log;
  Link first("first", log), second("second", log), kept("kept", log);
  auto doomed = std::make_unique<Link>("doomed", log);
  auto detached = std::make_unique<Link>("detached", log);
  // Links are told in the order they were attached. The one to be detached and the one to be
  // destroyed both come after "first", and each is followed by a link that stays, so a walk that
  // loses its place would show as a missing name.
  for (Link* l : {&first, detached.get(), &second, doomed.get(), &kept}) l->SetDataSource(&src);
  ds.Open();
  // Leaves the cursor on the third row, so that First really scrolls.
  for (const char* a : {"um", "dois", "tres"}) {
    ds.Append();
    ds.FieldByName("A").SetAsString(a);
    ds.Post();
  }
  // Runs while the source is still going through its links: one leaves the list and stays alive,
  // the other is destroyed. The source must not touch either afterwards.
  first.onScroll = [&] {
    detached->SetDataSource(nullptr);
    doomed.reset();
  };
  ds.First();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "kept"}));
  // The second round changes nothing in the list; it checks that the removal left the list in
  // order.
  first.onScroll = nullptr;
  log.clear();
  ds.Next();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "kept"}));
}

TEST(DataSourceTest, ANewDisplayFormatIsShownAtOnce) {
  TClientDataSet ds;
  ds.FieldDefs().Add("V", ftFloat);
  TDataSource src;
  src.SetDataSet(&ds);
  TFieldDataLink texto;
  std::vector<std::string> mostrado;
  texto.OnDataChange = [&] {
    if (texto.Field()) mostrado.push_back(texto.Field()->DisplayText());
  };
  texto.SetFieldName("V");
  texto.SetDataSource(&src);
  ds.Open();
  ds.Append();
  ds.FieldByName("V").SetAsFloat(1234.5);
  ds.Post();
  // Opening and filling the row have already shown the field; from here just the effect of the
  // format counts.
  mostrado.clear();
  ds.FieldByName("V").SetDisplayFormat("#,##0.00");
  // Setting the same format again changes nothing and notifies nobody, so a single text is
  // expected.
  ds.FieldByName("V").SetDisplayFormat("#,##0.00");
  EXPECT_EQ(mostrado, (std::vector<std::string>{"1.234,50"}));
}

}  // namespace
