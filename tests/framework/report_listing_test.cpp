/*
 * Checks listings built from grid columns, the default report with its header, footer and logo,
 * and the printed accounting inconsistencies. Small in-memory data sets go into CriaRelatorio,
 * which fills the header and detail bands and settles the page orientation, and Prepare then turns
 * them into pages. Some tests read the bands or the page items directly, while others write a PDF
 * and search the text extracted from it. The logo source and the printer backend are shared hooks:
 * a test that replaces one keeps the earlier value and puts it back after use.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/inconsistency_report.h"
#include "framework/listagem5.h"
#include "platform/db/clientdataset.h"
#include "platform/db/field.h"
#include "platform/report/render.h"
#include "platform/report/services.h"
#include "tests/platform/report/test_files.h"

using namespace framework;
using report::HAlign;
using report::Orientation;

namespace {

// Products: a code, a name, a weight, a date-time; three rows.
struct Products {
  // PESO gets no display format, so 12.5 and 8.25 print as 12,5 and 8,25. OBS is left unset in
  // every row; it is there to give the tests a memo column.
  Products() {
    data.FieldDefs().Add("CODIGO", db::ftInteger);
    data.FieldDefs().Add("NOME", db::ftString, 40);
    data.FieldDefs().Add("PESO", db::ftFloat);
    data.FieldDefs().Add("EMISSAO", db::ftDateTime);
    data.FieldDefs().Add("OBS", db::ftMemo);
    data.CreateDataSet();
    struct Row {
      int code;
      const char* name;
      double weight;
    } rows[] = {{101, "Picanha bovina", 12.5}, {102, "Alcatra resfriada", 8.25}, {103, "Fraldinha", 3}};
    for (const auto& r : rows) {
      data.Append();
      data.FieldByName("CODIGO").SetAsInteger(r.code);
      data.FieldByName("NOME").SetAsString(r.name);
      data.FieldByName("PESO").SetAsFloat(r.weight);
      data.FieldByName("EMISSAO").SetAsDateTime(core::EncodeDate(2024, 5, 2));
      data.Post();
    }
  }
  // CriaRelatorio receives the address of this member, so the tests declare the Products object
  // before the listing, which makes it outlive the listing.
  db::TClientDataSet data;
};

// Keeps the order of the band's elements, so comparing the result with a list checks both which
// columns are present and their sequence.
std::vector<std::string> Captions(const report::Band& band) {
  std::vector<std::string> out;
  for (const auto& e : band.elements) out.push_back(e.text);
  return out;
}

}  // namespace

TEST(Listing, PdfShowsTitleHeadersAndRows) {
  Products p;
  TF_Listagem5 listing(nullptr);
  // Pins the print time so the footer text can be compared literally: the half day added to 3 June
  // 2024 prints as 12:00:00.
  listing.Options.printedAt = core::EncodeDate(2024, 6, 3) + 0.5;
  listing.CriaRelatorio(&p.data,
                        {{"Código", 60, "CODIGO"}, {"Descrição", 250, "NOME"}, {"Peso", 90, "PESO"}},
                        TOrigemListagem::olDBGrid);
  listing.SetTitulo("Listagem Produtos");
  auto doc = listing.Prepare();
  ASSERT_EQ(doc->PageCount(), 1);
  const auto pdf = report_test::TempDir() / "listagem.pdf";
  report::WritePdf(*doc, pdf.string());
  const std::string text = report_test::PdfText(pdf);
  for (const char* expected : {"Listagem Produtos", "Código", "Descrição", "Peso", "Picanha bovina",
                               "Alcatra resfriada", "Fraldinha", "101", "103", "12,5", "8,25",
                               "VELKA - Sistemas Corporativos", "Emissão:", "03/06/2024 12:00:00",
                               "Página:"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Figures whose texts are wider than the grid's columns: a quantity, an amount, a date-time, a city.
struct Figures {
  // The formats and values give texts known in advance: 123456.789 prints as 123.456,789,
  // -9876543.21 as -9.876.543,21, and 11/24 of a day as 11:00:00. The city is a parameter because
  // it is the one text that may be shortened.
  explicit Figures(const std::string& city = "Porto Alegre do Sul e Arredores") {
    data.FieldDefs().Add("QUANTIDADE", db::ftFloat);
    data.FieldDefs().Add("VALOR", db::ftFloat);
    data.FieldDefs().Add("EMISSAO", db::ftDateTime);
    data.FieldDefs().Add("CIDADE", db::ftString, 60);
    data.CreateDataSet();
    data.FieldByName("QUANTIDADE").SetDisplayFormat(",0.000");
    data.FieldByName("VALOR").SetDisplayFormat(",0.00");
    data.Append();
    data.FieldByName("QUANTIDADE").SetAsFloat(123456.789);
    data.FieldByName("VALOR").SetAsFloat(-9876543.21);
    data.FieldByName("EMISSAO").SetAsDateTime(core::EncodeDate(2026, 3, 2) + 11.0 / 24);
    data.FieldByName("CIDADE").SetAsString(city);
    data.Post();
  }
  // The four columns `copies` times over, each 30 pixels wide in the grid.
  static std::vector<TColunaListagem> Columns(int copies) {
    std::vector<TColunaListagem> out;
    // Copies repeat the same four fields under the same captions, so two copies give eight columns
    // and each expected text should appear twice in the print.
    for (int i = 0; i < copies; ++i)
      for (auto [caption, field] : {std::pair{"Quantidade", "QUANTIDADE"}, {"Valor", "VALOR"},
                                    {"Emitida em", "EMISSAO"}, {"Cidade", "CIDADE"}})
        out.push_back({caption, 30, field});
    return out;
  }
  db::TClientDataSet data;
};

// Counts occurrences that do not overlap, since each search resumes after the last match: "aa" is
// found twice in "aaaa". The searched text must not be empty, or the position would never advance.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(Listing, EveryValueAndCaptionPrintsWholeHoweverManyColumns) {
  // More columns turn the page, then shrink the print, then shorten the plain texts alone.
  const std::string city = "Porto Alegre do Sul e Arredores";
  const std::string longCity = city + " da Grande Região Metropolitana";
  // The cases climb one step at a time: 4 columns fit upright, 8 need the landscape page, 12 also
  // need smaller print, and 12 with the longer city need the city shortened as well.
  struct Case {
    int copies;
    std::string city;
    Orientation orientation;
    bool smaller;  // the print is below its designed size
    bool cityWhole;
  } cases[] = {
      {1, city, Orientation::Portrait, false, true},
      {2, city, Orientation::Landscape, false, true},
      {3, city, Orientation::Landscape, true, true},
      {3, longCity, Orientation::Landscape, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copies);
    Figures f(c.city);
    TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(&f.data, Figures::Columns(c.copies), TOrigemListagem::olTableView);
    EXPECT_EQ(listing.QuickRep.page.orientation, c.orientation);
    ASSERT_EQ(listing.DetailBand1->elements.size(), 4u * c.copies);  // nothing left out
    // The first element stands for the whole band here; 10 is the designed size that the smaller
    // print must fall below.
    EXPECT_EQ(listing.DetailBand1->elements[0].font.size < 10, c.smaller);
    // Two cases have three copies, so the suffix keeps their files apart: listagem3.pdf and
    // listagem3e.pdf.
    const auto pdf = report_test::TempDir() / ("listagem" + std::to_string(c.copies) + (c.cityWhole ? "" : "e") + ".pdf");
    report::WritePdf(*listing.Prepare(), pdf.string());
    const std::string text = report_test::PdfText(pdf);
    // An exact count is needed, not mere presence: one cut figure or caption among the copies
    // would lower the number while the others still matched.
    for (const char* whole : {"123.456,789", "-9.876.543,21", "02/03/2026 11:00:00", "Quantidade", "Valor",
                              "Emitida em", "Cidade"})
      EXPECT_EQ(Count(text, whole), static_cast<size_t>(c.copies)) << whole << "\n" << text;
    // In the shortened case the full name must not appear even once; its beginning is looked for
    // separately.
    EXPECT_EQ(Count(text, c.city), c.cityWhole ? static_cast<size_t>(c.copies) : 0u) << text;
    if (!c.cityWhole) {
      EXPECT_EQ(Count(text, "Porto Alegre"), static_cast<size_t>(c.copies)) << text;
    }
    // One ellipsis for each city column and no more proves that no figure or caption was shortened
    // along with the cities.
    EXPECT_EQ(Count(text, "…"), c.cityWhole ? 0u : static_cast<size_t>(c.copies)) << text;
  }
}

TEST(Listing, WhatStillDoesNotFitIsLeftOutAndTheNextTakesItsPlace) {
  // Numbers never shorten: forty amounts cannot fit even in the smallest print.
  Figures f;
  // All forty columns show the same amount, so no plain text is present whose shortening could
  // free some room.
  std::vector<TColunaListagem> columns;
  for (int i = 0; i < 40; ++i) columns.push_back({"Valor", 30, "VALOR"});
  TF_Listagem5 listing(nullptr);
  // Read before CriaRelatorio, because turning the page also moves this footer item and the test
  // measures by how much.
  const double portraitLeft = listing.Item("QRSysData2").left;
  listing.CriaRelatorio(&f.data, columns, TOrigemListagem::olDBGrid);
  EXPECT_EQ(listing.QuickRep.page.orientation, Orientation::Landscape);
  EXPECT_LT(listing.DetailBand1->elements.size(), columns.size());
  // The lower bound guards against a listing that drops nearly everything once the columns do not
  // fit.
  EXPECT_GT(listing.DetailBand1->elements.size(), 5u);
  for (const auto& e : listing.DetailBand1->elements) {
    // The small allowance absorbs floating-point rounding in the sum of left edge and width.
    EXPECT_LE(e.Right(), listing.QuickRep.BandWidth() + 1e-9);
    EXPECT_FALSE(e.elide);
  }
  // The shift is 328 pixels at 96 to the inch, with 25.4 mm to the inch, which comes to about
  // 86.78 mm.
  EXPECT_NEAR(listing.Item("QRSysData2").left - portraitLeft, 328 * 25.4 / 96, 1e-9);
  // The moved footer still lies on the landscape page.
  EXPECT_LE(listing.Item("QRSysData2").Right(), listing.QuickRep.BandWidth() + 0.5);
}

// The origin decides what the fourth value of a column means. For olDBGrid it has no effect and
// alignment follows the field, with the integer at the right and the rest at the left. For
// olTableView all four are listed and all but the memo go right, even the one marked false. For
// olBandedView the column marked false is left out. The memo stays at the left in all three.
TEST(Listing, WhichColumnsAndHowTheyAlign) {
  const std::vector<TColunaListagem> columns = {
      {"Código", 60, "CODIGO", true}, {"Descrição", 200, "NOME", false}, {"Emissão", 100, "EMISSAO", true},
      {"Obs", 100, "OBS", true}};
  struct Case {
    TOrigemListagem origin;
    std::vector<std::string> listed;
    std::vector<HAlign> align;
  } cases[] = {
      {TOrigemListagem::olDBGrid, {"Código", "Descrição", "Emissão", "Obs"},
       {HAlign::Right, HAlign::Left, HAlign::Left, HAlign::Left}},
      {TOrigemListagem::olTableView, {"Código", "Descrição", "Emissão", "Obs"},
       {HAlign::Right, HAlign::Right, HAlign::Right, HAlign::Left}},
      {TOrigemListagem::olBandedView, {"Código", "Emissão", "Obs"}, {HAlign::Right, HAlign::Right, HAlign::Left}},
  };
  for (const auto& c : cases) {
    Products p;
    TF_Listagem5 listing(nullptr);
    listing.CriaRelatorio(&p.data, columns, c.origin);
    EXPECT_EQ(Captions(*listing.ColumnHeaderBand1), c.listed);
    std::vector<HAlign> labels, texts;
    for (const auto& e : listing.ColumnHeaderBand1->elements) {
      labels.push_back(e.align);
      EXPECT_TRUE(e.font.bold);
      EXPECT_EQ(e.background, report::kNone);
    }
    for (const auto& e : listing.DetailBand1->elements) texts.push_back(e.align);
    EXPECT_EQ(labels, c.align);
    EXPECT_EQ(texts, c.align);
    // Each data text sits under its label.
    for (size_t i = 0; i < listing.DetailBand1->elements.size(); ++i) {
      // Compared without a tolerance: label and text must have exactly the same left edge and
      // width, or the columns would drift apart in print.
      EXPECT_EQ(listing.DetailBand1->elements[i].left, listing.ColumnHeaderBand1->elements[i].left);
      EXPECT_EQ(listing.DetailBand1->elements[i].width, listing.ColumnHeaderBand1->elements[i].width);
    }
  }
}

// A null data set is accepted: although a column is passed, the bands stay empty, the page stays
// upright and both shapes are hidden.
TEST(Listing, WithoutDataSetNothingIsBuilt) {
  TF_Listagem5 listing(nullptr);
  listing.CriaRelatorio(nullptr, {{"A", 900, "X"}}, TOrigemListagem::olDBGrid);
  EXPECT_TRUE(listing.ColumnHeaderBand1->elements.empty());
  EXPECT_EQ(listing.QuickRep.page.orientation, Orientation::Portrait);
  EXPECT_FALSE(listing.Item("QRShape2").visible);
  EXPECT_FALSE(listing.Item("ShapeRodape").visible);
}

TEST(DefaultReport, HeaderAndFooterTexts) {
  TF_Relatorio_Default5 rep(nullptr);
  // Three quarters of a day is 18:00, which the expected date text below relies on.
  rep.Options.printedAt = core::EncodeDate(2025, 1, 31) + 0.75;
  auto doc = rep.Prepare();
  // With no data set attached the report still yields one page, carrying the header and footer.
  ASSERT_EQ(doc->PageCount(), 1);
  const auto& page = doc->pages[0];
  EXPECT_EQ(page.FindItem("QRLabel1")->text, "Título do Relatório");
  EXPECT_EQ(page.FindItem("QRLabel4")->text, " VELKA - Sistemas Corporativos");
  EXPECT_EQ(page.FindItem("QRLabel2")->text, "Emissão:");
  EXPECT_EQ(page.FindItem("QRSysData1")->text, "31/01/2025 18:00:00");
  EXPECT_EQ(page.FindItem("QRLabel3")->text, "Página:");
  EXPECT_EQ(page.FindItem("QRSysData2")->text, "1");
  EXPECT_NE(page.FindItem("QRShape2"), nullptr);
  EXPECT_NE(page.FindItem("ShapeRodape"), nullptr);
  // The footer sits at the bottom of the sheet.
  EXPECT_GE(page.FindItem("QRLabel4")->box.top, 275);
  // The title is changed after a first Prepare to show that the next one picks up the new text.
  rep.SetTitulo("Listagem Clientes");
  EXPECT_EQ(rep.Prepare()->pages[0].FindItem("QRLabel1")->text, "Listagem Clientes");
}

TEST(DefaultReport, LogoIsReadOnceAndAMissingOneKeepsTheDesignPicture) {
  // Only the first source supplies a usable logo. The others return nothing usable or throw, and
  // each must leave the design picture in place without the exception reaching the caller.
  struct Case {
    std::function<std::optional<std::string>()> source;
    bool companyLogo;
  } cases[] = {
      {[] { return std::optional<std::string>("LOGO-BYTES"); }, true},
      {[] { return std::optional<std::string>(); }, false},
      {[] { return std::optional<std::string>(""); }, false},
      {[]() -> std::optional<std::string> { throw core::Exception("ORA-00942"); }, false},
  };
  // A copy, not a reference: Logotipo() is assigned to directly below, so a reference would lose
  // the installed source that the last line puts back.
  const auto installed = TF_Relatorio_Default5::Logotipo();
  for (const auto& c : cases) {
    // The counter is captured by reference and starts again for each case, so the single expected
    // read belongs to this report alone.
    int reads = 0;
    TF_Relatorio_Default5::Logotipo() = [&] {
      ++reads;
      return c.source();
    };
    TF_Relatorio_Default5 rep(nullptr);
    auto first = rep.Prepare();
    rep.Prepare();
    // Two full preparations and this direct call still add up to one read, also when that read
    // failed: a failure is remembered and not tried again.
    rep.QRBand2BeforePrint();
    EXPECT_EQ(reads, 1);
    const auto* image = first->pages[0].FindItem("QRImage1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->picture->bytes,
              c.companyLogo ? std::string("LOGO-BYTES") : TF_Relatorio_Default5::DesignPicture());
  }
  // A report whose logo is switched off never asks.
  int reads = 0;
  TF_Relatorio_Default5::Logotipo() = [&] {
    ++reads;
    return std::optional<std::string>("X");
  };
  TF_Relatorio_Default5 rep(nullptr);
  // Hidden before Prepare, since the source would be asked while the pages are prepared.
  rep.Item("QRImage1").visible = false;
  rep.Prepare();
  EXPECT_EQ(reads, 0);
  TF_Relatorio_Default5::Logotipo() = installed;
}

// ---- the printed accounting inconsistencies -------------------------------------------------------

TEST(InconsistencyReport, HeaderFilledAtPrintTimeAndFullDescriptionsToThePrinter) {
  db::TClientDataSet rows;
  // The loop gives a size only to the string fields, 30 characters; the integer, date and memo
  // fields get 0.
  for (auto [name, type] : {std::pair{"CODIGO_EMPRESA", db::ftInteger}, {"DATA", db::ftDate}, {"CHAVE", db::ftString},
                            {"ESPECIE", db::ftString}, {"DOCUMENTO", db::ftString}, {"DESCRICAO_ERRO", db::ftMemo}})
    rows.FieldDefs().Add(name, type, type == db::ftString ? 30 : 0);
  rows.CreateDataSet();
  std::string longText;
  // Forty fragments make a text far too long for one line, and the closing marker makes a lost
  // ending easy to spot in a failure message.
  for (int i = 1; i <= 40; ++i) longText += "conta" + std::to_string(i) + " sem contrapartida; ";
  longText += "FIM-DA-DESCRICAO";
  rows.Append();
  rows.FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
  rows.FieldByName("DATA").SetAsDateTime(core::EncodeDate(2024, 7, 1));
  rows.FieldByName("CHAVE").SetAsString("NF 1234");
  rows.FieldByName("ESPECIE").SetAsString("NFS");
  rows.FieldByName("DOCUMENTO").SetAsString("000123");
  rows.FieldByName("DESCRICAO_ERRO").SetAsString(longText);
  rows.Post();

  TRelatorioInconsistencia report(rows);
  // The header texts are assigned after construction, so finding them on the page shows that they
  // are read when the pages are built.
  report.sEmpresaContabil = "FRIGORIFICO MODELO LTDA";
  report.sPeriodoContabil = "01/07/2024 a 01/07/2024";
  auto doc = report.Pages();
  ASSERT_EQ(doc->PageCount(), 1);
  const auto& page = doc->pages[0];
  EXPECT_EQ(page.FindItem("ppEmpresa")->text, "FRIGORIFICO MODELO LTDA");
  EXPECT_EQ(page.FindItem("ppPeriodo")->text, "01/07/2024 a 01/07/2024");
  EXPECT_EQ(page.FindItem("ppTitulo")->text, "Relação Inconsistências Contabilização");
  EXPECT_EQ(page.FindItem("ppRodape")->text, "Velka - Sistemas Corporativos - RB");
  EXPECT_EQ(page.FindItem("ppLabelPagina")->text, "Pag.:");
  EXPECT_EQ(page.FindItem("ppDBData")->text, "01/07/2024");
  const auto* description = page.FindItem("ppDBDescricao");
  EXPECT_EQ(description->text, longText);
  EXPECT_GT(description->box.height, 10);  // the line grew to hold the whole text

  // Stands in for the printer and notes the page count of each job, so the test sees both how many
  // jobs arrived and how long they were.
  struct Recorder : report::IPrinterBackend {
    void Print(const report::Document& d, const report::PrintOptions&) override { printed.push_back(d.PageCount()); }
    std::vector<int> printed;
  } printer;
  auto* old = report::SetPrinterBackend(&printer);
  report.Print();
  // The backend is held by pointer to a local object, so the previous one has to return before
  // this test ends.
  report::SetPrinterBackend(old);
  // Comparing the whole list demands exactly one job of exactly one page.
  EXPECT_EQ(printer.printed, std::vector<int>{1});
}

// A banded list's listing prints each column in the grid column's own format, and a right-aligned
// text with accents whole: money as the grid shows it, a situation never cut at its left.
TEST(Listing, ColumnsPrintInTheGridsFormatAndWhole) {
  db::TClientDataSet data;
  data.FieldDefs().Add("VALOR", db::ftFloat);
  data.FieldDefs().Add("SITUACAO", db::ftString, 30);
  data.CreateDataSet();
  for (auto [valor, situacao] : {std::pair{104402.4, "Em Expedição"}, {5838.95, "Aprovado"}}) {
    data.Append();
    data.FieldByName("VALOR").SetAsFloat(valor);
    data.FieldByName("SITUACAO").SetAsString(situacao);
    data.Post();
  }
  TF_Listagem5 listing(nullptr);
  // The last value of a column is its format: ",0.00" turns 104402.4 into 104.402,40. The
  // situation column is only 40 pixels wide and aligned right, the combination in which a text
  // could lose its left end.
  listing.CriaRelatorio(&data, {{"Valor", 60, "VALOR", true, ",0.00"}, {"Situação", 40, "SITUACAO", true, ""}},
                        TOrigemListagem::olBandedView);
  const auto pdf = report_test::TempDir() / "formatos.pdf";
  report::WritePdf(*listing.Prepare(), pdf.string());
  const std::string text = report_test::PdfText(pdf);
  for (const char* whole : {"104.402,40", "5.838,95", "Em Expedição", "Aprovado"})
    EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;
  // This is how the amount would read without the column's format, so its absence shows that the
  // raw value was not printed as well.
  EXPECT_EQ(text.find("104402,4"), std::string::npos) << text;
}
