// The order list driven as a user would, on the small company of order_list_fixture.h.
#include "stock_query/order_list/digitacao_pedido_impl.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/dialogs.h"
#include "framework/lookups.h"
#include "framework/report_hooks.h"
#include "platform/core/scope_exit.h"
#include "platform/core/exceptions.h"
#include "platform/ui/input.h"
#include "spine/global_routines.h"
#include "platform/ui/driver/driver.h"
#include "stock_query/consulta_estoque_vendas.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/pedido_statements.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/platform/report/xls_reader.h"
#include "tests/stock_query/order_list/order_list_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace {

using core::Variant;
using stock_query::TF_DigitacaoPedido;

// What the list asked of the screens it opens.
struct Chamadas {
  // Written by EditorFalso in the order of the calls. A change carries the order's number, so a
  // test sees which row the editor was given as well as that it opened.
  std::vector<std::string> editor;  // "novo 501", "altera 501" (the order of MainTable's row)
  // Holds the order's sequence key, not the number the grid shows: cancelling 501 records 1 and
  // cancelling 506 records 6.
  std::vector<double> cancelamentos;
  // Counts the calls alone, so a test of the move must focus the right order and check that a
  // refusal leaves the count as it was.
  int mover = 0;
  // The strings handed to the print and loading list dialogs. A loading list entry has "ordem" or
  // "simples" put directly in front of its text, so one string shows both the flag and the
  // condition.
  std::vector<std::string> impressoes, romaneios;
};

// An order editor without a window. It writes each call to the fixture's log, which lives on after
// the editor the factory made is destroyed, so tests read the log and never hold the editor.
class EditorFalso : public stock_query::IEditorPedido {
 public:
  explicit EditorFalso(Chamadas& c) : c_(c) {}
  void DesabilitaHabilitarPedido() override {}
  void NovoRegistro(db::TQuery&) override { c_.editor.push_back("novo"); }
  // Reads the number from the row the query stands on at the time of the call. A wrong cursor
  // position therefore shows as a wrong number in the log.
  void AlteraRegistro(db::TQuery& m) override {
    c_.editor.push_back("altera " + m.FieldByName("NUMERO_PEDIDO").AsString());
  }

 private:
  Chamadas& c_;
};

// Each test starts from the small company opened in SetUp, with recording functions installed
// where the list would open its other screens. A test creates the list through Abre, searches with
// Pesquisa, picks a row with Foca and then compares Numeros, ClausulaIn and the recorded calls
// with what it expects.
class OrderListTest : public ::testing::Test, protected stocktest::StockCompany {
 protected:
  void SetUp() override {
    Open(ordertest::kFixture);
    // The search form behind the pickers is a global created without an owner, so nothing else
    // frees it; TearDown does, and sets it back to null.
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    stock_query::DialogosPedido d;
    // A factory, so every editor asked for is a new object, while all of them write to the one
    // log.
    d.editor = [this](TF_DigitacaoPedido&) { return std::make_unique<EditorFalso>(chamadas); };
    d.cancelamento = [this](TF_DigitacaoPedido&, double p) { chamadas.cancelamentos.push_back(p); };
    d.mover = [this](TF_DigitacaoPedido&) { ++chamadas.mover; };
    d.parametroRelatorio = [this](TF_DigitacaoPedido&, const std::string& f) { chamadas.impressoes.push_back(f); };
    d.romaneio = [this](TF_DigitacaoPedido&, bool ordem, const std::string& f) {
      chamadas.romaneios.push_back((ordem ? "ordem" : "simples") + f);
    };
    // The installed functions capture this fixture by its pointer. They must not stay installed
    // once the test object is gone, which is why TearDown installs others in their place.
    stock_query::InstalaDialogos(d);
  }
  // Takes things down in the reverse of their dependence: the list, its owner, the picker, the
  // dialog functions and at last the company whose data the forms were reading.
  void TearDown() override {
    // Goes before the owner. An owner frees the components it owns, so with the two lines swapped
    // this pointer would refer to a list already destroyed.
    ui::TComponent::Free(form);
    ui::TComponent::Free(dono);
    ui::FreeAndNil(framework::F_PesquisaGlobal5);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    Close();
  }

  // Creates the list without an owner, shows it and keeps it in form. An earlier list is not freed
  // here: a test that opens a second one frees the first itself, and from then on must use the new
  // reference.
  TF_DigitacaoPedido& Abre() {
    form = ui::CreateForm<TF_DigitacaoPedido>(nullptr);
    form->Show();
    return *form;
  }
  // Searches with the screen's filters; the typed value goes through the edit.
  void Pesquisa(int campo, int operador, const std::string& texto) {
    // Sets field, operator and text, then clicks the search button. The period and the situation
    // boxes are left as they are, so what an earlier step of the test chose there still narrows
    // this search.
    form->ComboCampo->SetItemIndex(campo);
    form->ComboOperador->SetItemIndex(operador);
    form->Word_Search->SetText(texto);
    form->B_Localiza->Click();
  }
  // Reads the rows by index, without moving the query's current record, so it can be called
  // between focusing a row and acting on it. Being a set, the result says nothing about order or
  // repeated rows.
  std::set<int64_t> Numeros() {
    std::set<int64_t> v;
    db::TQuery& q = form->MainTable;
    for (int r = 0; r < q.RowCount(); ++r) v.insert(q.RowValue(r, q.FieldByName("NUMERO_PEDIDO")).AsInteger());
    return v;
  }
  // Finds the record by its order number and focuses the grid row that shows it. The record index
  // is translated by RowOfRecord, since a row's place in the view need not be the record's place
  // in the query.
  void Foca(int64_t numero) {
    db::TQuery& q = form->MainTable;
    for (int r = 0; r < q.RowCount(); ++r)
      if (q.RowValue(r, q.FieldByName("NUMERO_PEDIDO")).AsInteger() == numero) {
        form->view_Pedido->ViewData().RowOfRecord(r)->SetFocused(true);
        return;
      }
    // FAIL returns from this helper alone. The test itself carries on with the row that was
    // focused before, so later failures in the same test may only follow from this one.
    FAIL() << "order " << numero << " not listed";
  }
  // Reads back the order keys the list left in the work table under key 2. They are sequence keys,
  // so order 503 appears as 3. Sorting them in the statement keeps the comparison free of the
  // order in which they were inserted.
  std::vector<double> ClausulaIn() {
    std::vector<double> v;
    auto cur = session->Query("SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO");
    while (cur->Next()) v.push_back(cur->Value(0).AsFloat());
    return v;
  }

  // The list under test, null until a test creates it. TearDown frees what it points to.
  TF_DigitacaoPedido* form = nullptr;
  // Set in the one test that creates the list under an owner; null in the others.
  ui::TForm* dono = nullptr;
  // Collects over the whole test. A test that checks several steps either clears the part it reads
  // or expects the calls of the earlier steps as well.
  Chamadas chamadas;
  // Plays the user: keys, clicks and focus, and the answers to dialogs. Answers and expected modal
  // forms are given before the action that opens them, because the dialog runs inside that action.
  ui::testing::TestDriver ui;
};

// Line for line; a difference shows the first line that differs.
void ExpectMesmasLinhas(const std::string& texto, const std::string& esperado) {
  // Cuts the text at each line feed. A line feed at the very end adds no empty line, so "a\nb" and
  // "a\nb\n" both give two lines and count as equal.
  auto linhas = [](const std::string& t) {
    std::vector<std::string> v;
    size_t i = 0;
    for (size_t j; (j = t.find('\n', i)) != std::string::npos; i = j + 1) v.push_back(t.substr(i, j - i));
    if (i < t.size()) v.push_back(t.substr(i));
    return v;
  };
  const auto a = linhas(texto), b = linhas(esperado);
  // Compares as far as the shorter text reaches and stops at the first difference. One changed
  // line would otherwise be followed by a failure for each line shifted after it.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) {
      EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
      return;
    }
  // Reached when all the lines in common agree; it then fails if one text goes on after the other
  // has ended.
  EXPECT_EQ(a.size(), b.size());
}

// ---- the statement of each search -----------------------------------------------------------------

TEST_F(OrderListTest, EachSearchAddsItsConditionWithTheValueBoundAndFindsItsOrders) {
  using namespace stock_query;
  // One search and what it must produce. The expected statement is built from the list's own base
  // text by putting condicao in place of marcador, so the whole statement is compared and not just
  // the added part.
  struct Caso {
    int campo, operador;
    std::string texto;
    std::string marcador, condicao;  // "" when nothing is added for the value
    // The value as bound, not as typed: the text operators add their percent signs, so "50" with
    // contains is "%50%", and the numeric fields bind a number, so "71" becomes 71.0.
    Variant valor;
    // False for the order number and the loading list, whose searches look beyond the chosen
    // period. That is how list 71 brings 506, an order of yesterday, beside 505.
    bool comPeriodo;
    std::set<int64_t> esperados;
  };
  // What the default period gives in the first company. 506, 508 and 512 belong to earlier days,
  // 510 to the other company, and 511 is an export order.
  const std::set<int64_t> hoje = {501, 502, 503, 504, 505, 507, 509};
  // In the case "begins with 51" the numbers 510, 511 and 512 all match the text, yet 512 alone is
  // expected: 510 is another company's and 511 needs the export origin. The last case types
  // nothing and so falls back to the period.
  const std::vector<Caso> casos = {
      {cpNumeroPedido, opIgual, "501", "/*FILTRO_PEDIDO*/", " AND PEDIDO.NUMERO_PEDIDO = :VALOR_PESQUISA", "501", false, {501}},
      {cpNumeroPedido, opContendo, "50", "/*FILTRO_PEDIDO*/", " AND PEDIDO.NUMERO_PEDIDO LIKE :VALOR_PESQUISA", "%50%", false,
       {501, 502, 503, 504, 505, 506, 507, 508, 509}},
      {cpNumeroPedido, opIniciado, "51", "/*FILTRO_PEDIDO*/", " AND PEDIDO.NUMERO_PEDIDO LIKE :VALOR_PESQUISA", "51%", false, {512}},
      {cpNumeroPedido, opFinalizado, "8", "/*FILTRO_PEDIDO*/", " AND PEDIDO.NUMERO_PEDIDO LIKE :VALOR_PESQUISA", "%8", false, {508}},
      {cpCategoria, opIgual, "2", "/*FILTRO*/", " AND SEQUENCIAL_CATEGORIA_PEDIDO = :VALOR_PESQUISA", 2.0, true, {503}},
      {cpRomaneio, opIgual, "71", "/*FILTRO_ROMANEIO*/", " AND ROMANEIO.SEQUENCIAL_ROMANEIO = :VALOR_PESQUISA", 71.0, false, {505, 506}},
      {cpCliente, opMaior, "0", "/*FILTRO*/", " AND CODIGO_CLIENTE > :VALOR_PESQUISA", 0.0, true, hoje},
      {cpCnpjCpf, opIniciado, "112", "/*FILTRO*/", " AND CGC_CLIENTE LIKE :VALOR_PESQUISA", "112%", true, hoje},
      {cpCnpjCpf, opDiferente, "11222333000144", "/*FILTRO*/", " AND CGC_CLIENTE <> :VALOR_PESQUISA", "11222333000144", true, {}},
      {cpRegiaoVenda, opIgual, "1", "/*FILTRO*/", " AND SEQUENCIAL_REGIAO_VENDA = :VALOR_PESQUISA", 1.0, true, hoje},
      {cpNumeroPedido, opIgual, "", "", "", Variant(), true, hoje},
  };
  auto& f = Abre();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto + " in field " + std::to_string(c.campo));
    Pesquisa(c.campo, c.operador, c.texto);
    std::string esperado = SqlPedidos();
    // Replaces every occurrence of a marker and goes on searching behind the inserted text, so a
    // replacement is not scanned again.
    auto troca = [&esperado](const std::string& de, const std::string& para) {
      for (size_t p = esperado.find(de); p != std::string::npos; p = esperado.find(de, p + para.size()))
        esperado.replace(p, de.size(), para);
    };
    // The guard is needed, not just tidy: an empty marker is found at every position, and
    // replacing it with an empty condition would leave the search at position 0 for good.
    if (!c.marcador.empty()) troca(c.marcador, c.condicao);
    // Where the period does not apply, the marker stays in the expected text. It is an SQL
    // comment, so a marker left in place has no effect on the statement.
    if (c.comPeriodo) troca("/*FILTRO_DATA*/", kFiltroDataPedido);
    ExpectMesmasLinhas(f.MainTable.SQL().Text(), esperado);
    // Without a typed value the statement has no VALOR_PESQUISA parameter to read.
    if (!c.marcador.empty()) {
      EXPECT_EQ(f.MainTable.ParamByName("VALOR_PESQUISA").Value(), c.valor);
    }
    EXPECT_EQ(Numeros(), c.esperados);
  }
}

TEST_F(OrderListTest, PeriodsSituationsAndExportOrders) {
  auto& f = Abre();
  // desmarcadas lists the situation boxes to untick before the search; an empty list leaves all of
  // them ticked.
  struct Caso {
    int periodo;
    std::vector<ui::TCheckBox*> desmarcadas;
    std::set<int64_t> esperados;
  };
  // The last case unticks three situations for the whole month. 501, 502, 503 and 509 drop out,
  // and the five orders 504 to 508 remain, yesterday's and last week's among them.
  const std::vector<Caso> casos = {
      {stock_query::ppOntem, {}, {506}},
      {stock_query::ppSemanaPassada, {}, {508}},   // Monday 02/03 to Sunday 08/03
      {stock_query::ppMesPassado, {}, {512}},      // February
      {stock_query::ppEsteMes, {f.cbPendentes, f.cbIncompletos, f.cbAprovados}, {504, 505, 506, 507, 508}},
  };
  for (const Caso& c : casos) {
    f.ComboPeriodo->SetItemIndex(c.periodo);
    for (ui::TCheckBox* cb : c.desmarcadas) cb->SetChecked(false);
    Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
    EXPECT_EQ(Numeros(), c.esperados) << c.periodo;
    // Ticks the situations again through the box that stands for all of them, so the next case
    // does not inherit what this one unticked.
    f.cbSituacoes->SetChecked(true);
  }
  // No box ticked lists every situation, as all do.
  f.ComboPeriodo->SetItemIndex(stock_query::ppHoje);
  f.cbSituacoes->SetChecked(false);
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  EXPECT_EQ(Numeros(), (std::set<int64_t>{501, 502, 503, 504, 505, 507, 509}));
  // With no box ticked the situation condition is left out altogether. An empty IN list would not
  // be valid SQL.
  EXPECT_EQ(f.MainTable.SQL().Text().find("SITUACAO_PED IN"), std::string::npos);
  // Export orders come only for the origin "CO".
  f.origem = "CO";
  // Searched by number, so the period plays no part in whether 511 appears; the origin set just
  // before is what lets it through.
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "511");
  EXPECT_EQ(Numeros(), std::set<int64_t>{511});
}

// The spreadsheet export writes the creation date-time as a date cell, as it writes the other dates.
TEST_F(OrderListTest, TheSpreadsheetExportWritesTheCreationDateTimeAsADate) {
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "501");
  // The expected text comes from the database to the second, with the same fallback to the issue
  // date for an order without a creation date.
  const std::string criacao =
      session->QueryValue("SELECT TO_CHAR(NVL(DATA_CRIACAO, DATA_EMISSAO), 'YYYY-MM-DD HH24:MI:SS') FROM VELKA_VEN.PEDIDO "
                          "WHERE NUMERO_PEDIDO = 501")
          .AsString();
  const std::string arquivo = (report_test::TempDir() / "pedidos.xlsx").string();
  // The file name has to be waiting before the click, since the save dialog is asked for while the
  // click is running.
  ui.AnswerFile(arquivo);
  ASSERT_TRUE(ui.Click(*f.btnExportaExcel));
  const std::string celulas = report_test::XlsxCells(arquivo);
  // Looks for the value between tabs behind the cell type mark "d", so the right date written as a
  // text cell would not pass.
  EXPECT_NE(celulas.find("\td\t" + criacao + "\t"), std::string::npos) << celulas;
  // The counterpart for the whole sheet: no cell marked "s" may begin with a date in the form
  // dd/mm/yyyy.
  EXPECT_FALSE(std::regex_search(celulas, std::regex("\ts\t\\d\\d/\\d\\d/\\d{4}"))) << "no date as text\n" << celulas;
}

TEST_F(OrderListTest, TypedTextWithQuotesCommentsOrGreatLengthChangesNoStatement) {
  auto& f = Abre();
  for (const std::string& texto : std::vector<std::string>{"O'BRIEN", "1' OR '1'='1", "*/ OR 1=1 --", std::string(10000, '9')}) {
    Pesquisa(stock_query::cpCnpjCpf, stock_query::opContendo, texto);
    EXPECT_EQ(Numeros(), std::set<int64_t>{}) << texto.substr(0, 20);
    // Compares the first eight characters at most, which is enough to tell whether the text
    // entered the statement; substr stops at the end of a shorter text such as "O'BRIEN".
    EXPECT_EQ(f.MainTable.SQL().Text().find(texto.substr(0, 8)), std::string::npos);
  }
  // "%" typed by the user stays a wildcard.
  Pesquisa(stock_query::cpCnpjCpf, stock_query::opIniciado, "11%44");
  // "Begins with" adds its own percent sign, so the bound value is "11%44%". It matches
  // 11222333000144, the number shared by the seven orders of today.
  EXPECT_EQ(Numeros().size(), 7u);
  // A text that is not a number for a numeric field is refused before the search, naming the
  // field; the orders listed stay. A sales team typed without digits is no search for all.
  const int listados = f.MainTable.RecordCount();
  f.ComboOperador->SetItemIndex(stock_query::opIgual);
  for (auto [campo, texto, mensagem] :
       {std::tuple{stock_query::cpCliente, "ABC", "Cliente: 'ABC' não é um número"},
        std::tuple{stock_query::cpEquipeVenda, "NORTE", "Equipe de Venda: 'NORTE' não tem o código da equipe"}}) {
    f.ComboCampo->SetItemIndex(campo);
    f.Word_Search->SetText(texto);
    try {
      // Calls the handler directly, so the exception arrives here to be examined by the catch
      // below.
      f.B_LocalizaClick(f.B_Localiza);
      ADD_FAILURE() << texto << " searched";
    } catch (const core::Exception& e) {
      // rfind with position 0 tests for a prefix: the message must begin with the field's name and
      // the refused text, and what follows is left open.
      EXPECT_EQ(std::string(e.what()).rfind(mensagem, 0), 0u) << e.what();
    }
    // Holds because the value is checked before the query is closed. Checking later would leave
    // the user with a closed, empty list.
    EXPECT_TRUE(f.MainTable.Active());
    EXPECT_EQ(f.MainTable.RecordCount(), listados);
  }
}

// Typed key by key through the driver and not set with SetText, because the list reacts while the
// number is being written.
TEST_F(OrderListTest, ATypedOrderNumberLeavesOutThePeriodAndEnterOpensASingleOrder) {
  auto& f = Abre();
  f.ComboCampo->SetItemIndex(stock_query::cpNumeroPedido);
  ui.Focus(*f.Word_Search);
  ui.Type("508");
  EXPECT_FALSE(f.ComboPeriodo->Enabled());
  EXPECT_FALSE(f.cbPendentes->Enabled());
  // Enter does two things here: it runs the search and, as exactly one order comes back, opens
  // that order in the editor. 508 is from last week, so finding it also shows that the period was
  // left out.
  ui.Enter();
  EXPECT_EQ(Numeros(), std::set<int64_t>{508});
  EXPECT_EQ(chamadas.editor, std::vector<std::string>{"altera 508"});
  ui.Focus(*f.Word_Search);
  // Three backspaces for the three digits of "508". Once the text is empty the period and the
  // situations count again, and their controls must come back.
  for (int i = 0; i < 3; ++i) ui.Key(ui::VK_BACK);
  EXPECT_TRUE(f.ComboPeriodo->Enabled());
  EXPECT_TRUE(f.gbSituacoes->Enabled());
}

// ---- what the grid shows ------------------------------------------------------------------------

TEST_F(OrderListTest, EverySituationHasItsTextAndTheRowsItsColour) {
  auto& f = Abre();
  f.ComboPeriodo->SetItemIndex(stock_query::ppEsteMes);
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  struct Caso {
    int64_t numero;
    const char* situacao;
    ui::TColor cor;
  };
  // The colours are those of a row without focus. Two situations have their own: 504 light green
  // and 505 green; the others keep the window's text colour.
  const std::vector<Caso> casos = {
      {501, "Pendente", ui::clWindowText},  {502, "Incompleto", ui::clWindowText},
      {503, "Aprovado", ui::clWindowText},  {504, "Em Expedição", ui::RGB(0, 255, 128)},
      {505, "Expedido", ui::clGreen},       {506, "Faturado", ui::clWindowText},
      {507, "Cancelado", ui::clWindowText}, {508, "Reprovado", ui::clWindowText},
  };
  auto* view = f.view_Pedido;
  const int situacao = view->FindColumnByFieldName("SITUACAO_PED")->Index();
  const int cliente = view->FindColumnByFieldName("NOME_CLIENTE")->Index();
  for (const Caso& c : casos) {
    // The focused row is painted in the selection colours, which would hide the colour under test.
    // The focus goes to 501, or to 502 when 501 is the case being checked.
    Foca(c.numero == 501 ? 502 : 501);  // a row that is not selected
    int linha = -1;
    // Looks the row up by the order number it displays, since the index in the view depends on how
    // the list is sorted.
    for (int r = 0; r < view->ViewData().RowCount(); ++r)
      if (view->ViewData().Rows(r)->Values(view->FindColumnByFieldName("NUMERO_PEDIDO")->Index()).AsInteger() == c.numero)
        linha = r;
    ASSERT_GE(linha, 0) << c.numero;
    EXPECT_EQ(view->ViewData().Rows(linha)->DisplayTexts(situacao), c.situacao);
    EXPECT_EQ(view->CellAppearance(linha, cliente).textColor, c.cor) << c.numero;
    EXPECT_TRUE(view->CellAppearance(linha, cliente).filled);
  }
  Foca(504);
  const int linha = view->Controller().FocusedRowIndex();
  // 504 would have light green text, but the selection wins: white on kCorSelecao.
  EXPECT_EQ(view->CellAppearance(linha, situacao).textColor, ui::clWhite);
  EXPECT_EQ(view->CellAppearance(linha, situacao).background, TF_DigitacaoPedido::kCorSelecao);
  EXPECT_EQ(view->DataController().FooterSummaryText(0), "Quantidade->");
  // The month holds nine orders of this company, 501 to 509; 512 is from February and is not
  // counted.
  EXPECT_EQ(view->DataController().FooterSummaryText(4), "9 Pedidos");
  EXPECT_EQ(view->DataController().FooterSummaryText(3), "45.000,00");
}

TEST_F(OrderListTest, AnExpandedOrderShowsItsItems) {
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  // The search itself fills the work table with the keys of the orders it listed. 6 and 8 are
  // absent because 506 and 508 are not from today.
  EXPECT_EQ(ClausulaIn(), (std::vector<double>{1, 2, 3, 4, 5, 7, 9}));
  f.view_Pedido->ViewData().Expand(true);
  auto* row = f.view_Pedido->ViewData().RowOfRecord(0);
  // Fatal, because the lines below read through the detail pointer.
  ASSERT_NE(row->Detail(), nullptr);
  EXPECT_EQ(row->Detail()->RecordCount(), 1);
  const int total = f.view_ItemPedido->FindColumnByFieldName("VALOR_TOTAL")->Index();
  EXPECT_EQ(row->Detail()->DisplayTexts(0, total), "5.000,00");
  // Collapsing takes the detail view away, so the row has no detail again and a pointer to the old
  // one must not be kept.
  f.b_Retrair->Click();
  EXPECT_EQ(f.view_Pedido->ViewData().RowOfRecord(0)->Detail(), nullptr);
}

// ---- the unseen road of the stock query -----------------------------------------------------------

TEST_F(OrderListTest, CreatedUnseenByTheStockScreenItsChangeActionReachesTheEditorWithItsRow) {
  dono = ui::CreateForm<ui::TForm>(nullptr);
  // The owner gets its name before the list is created under it, so the name can already be read
  // during the list's creation.
  dono->SetName("F_ConsultaEstoqueVendas");
  form = ui::CreateForm<TF_DigitacaoPedido>(dono);
  // Creating the form also sets the global through which other screens reach the list.
  EXPECT_EQ(stock_query::F_DigitacaoPedido, form);
  EXPECT_EQ(form->v_controla_numeracao_pedido, 0);
  EXPECT_EQ(form->vCalculoFaturamento, "");
  EXPECT_EQ(form->Log, "");
  EXPECT_TRUE(form->validarGravacaoPedido);
  EXPECT_EQ(form->vFiltro_digitacao_pedido, "R");
  EXPECT_TRUE(form->B_Carregamento->Visible());
  for (ui::TCheckBox* cb : {form->cbSituacoes, form->cbPendentes, form->cbExpedidos}) EXPECT_TRUE(cb->Checked());
  // As the stock query narrows it: one order of its company and issue date.
  form->origem = "CA";
  db::TQuery& m = form->MainTable;
  m.Close();
  // Starts again from the original text, in which the markers are still in place. The text of an
  // earlier search may have had its markers replaced, and the substitution below would then find
  // nothing.
  m.SQL().SetText(form->MainTableOriginal);
  // Must come before the parameters are set: NUMERO does not exist until this condition has put it
  // into the statement.
  spine::SubstituiSQL(m, "/*FILTRO_PEDIDO*/", " AND PEDIDO.NUMERO_PEDIDO = :NUMERO ");
  m.ParamByName("NUMERO").SetAsFloat(501);
  m.ParamByName("CODIGO_EMPRESA").SetAsFloat(1);
  m.ParamByName("SOMENTE_AGUARDANDO_LIBERACAO").SetAsFloat(0);
  m.ParamByName("CONSULTA").SetAsFloat(0);
  m.Open();
  ASSERT_EQ(m.RecordCount(), 1);
  form->B_Altera->Click();
  EXPECT_EQ(chamadas.editor, std::vector<std::string>{"altera 501"});
  // A prefix test; the user's name follows the text and depends on the session.
  EXPECT_EQ(form->Log.rfind("(Alteração): Pedido: 501 - Usuário: ", 0), 0u) << form->Log;
  // The refresh rebuilt the list from its own filters (today, all situations) and found 501 again.
  EXPECT_EQ(m.FieldByName("NUMERO_PEDIDO").AsInteger(), 501);
  // The narrowed statement above listed one order, the refreshed list seven. Code that calls the
  // change action must not expect its own narrowing to survive it.
  EXPECT_EQ(Numeros().size(), 7u);
}

// ---- actions ---------------------------------------------------------------------------------------

TEST_F(OrderListTest, ChangeRightsOfShippedApprovedAndContractOrders) {
  auto& f = Abre();
  // One situation that needs a right: the first try must end in aviso, and the second, with the
  // right given, in the editor.
  struct Caso {
    int64_t numero;
    const char* direito;  // set to 1 for the second try
    std::string aviso;
  };
  const std::vector<Caso> casos = {
      {505, "ALTERAR_PEDIDOS", "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!"},
      {503, "ALTERA_PEDIDO_APROVADO",
       "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!"},
  };
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  for (const Caso& c : casos) {
    chamadas.editor.clear();
    ui.ClearDialogs();
    Foca(c.numero);
    f.B_Altera->Click();
    // Compares the complete list of dialogs, so a second message after the refusal would fail as
    // well.
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{c.aviso});
    EXPECT_TRUE(chamadas.editor.empty());
    EXPECT_EQ(f.MainTable.FieldByName("NUMERO_PEDIDO").AsInteger(), c.numero);  // refreshed, focused again
    // The right is given in the database while the list stays open. The next click must already
    // honour it, so a right kept from the opening of the form would fail here.
    session->Exec(std::string("UPDATE VELKA_RH.FUNCIONARIO SET ") + c.direito + " = 1 WHERE USERNAME = USER");
    Foca(c.numero);
    f.B_Altera->Click();
    EXPECT_EQ(chamadas.editor, std::vector<std::string>{"altera " + std::to_string(c.numero)});
  }
  // A contract order: the button is off, and neither the menu nor a double click opens it.
  chamadas.editor.clear();
  Foca(509);
  EXPECT_FALSE(f.B_Altera->Enabled());
  f.Altera1->Click();
  bool handled = false;
  // Runs the handler itself, as a disabled button does not stop a double click on the grid. The
  // contract rule therefore has to be kept in the action too.
  f.view_PedidoCellDblClick(f.view_Pedido, f.view_Pedido->Controller().FocusedRow(), nullptr, handled);
  EXPECT_TRUE(chamadas.editor.empty());
  // The same call on an ordinary order does reach the editor, which shows that the silence for 509
  // comes from the order and not from the way the handler is called.
  Foca(501);
  f.view_PedidoCellDblClick(f.view_Pedido, f.view_Pedido->Controller().FocusedRow(), nullptr, handled);
  EXPECT_EQ(chamadas.editor, std::vector<std::string>{"altera 501"});
}

TEST_F(OrderListTest, CancelAndMoveRules) {
  auto& f = Abre();
  // The whole month is needed because 506, the invoiced order, is from yesterday.
  f.ComboPeriodo->SetItemIndex(stock_query::ppEsteMes);
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  Foca(501);
  ui.Answer(ui::mrYes);
  f.B_Cancela->Click();
  EXPECT_EQ(chamadas.cancelamentos, std::vector<double>{1});
  Foca(506);  // invoiced, its invoice live
  ui.ClearDialogs();
  ui.Answer(ui::mrYes);
  f.B_Cancela->Click();
  EXPECT_EQ(ui.DialogTexts().back(), "É necessário cancelar a(s) nota(s) referente(s) a este pedido! ");
  // With the invoices cancelled the same order may be cancelled, but it asks a second question,
  // hence the two answers queued below. 501 asked just one.
  session->Exec("UPDATE VELKA_MAT.NOTA_SAIDA SET SITUACAO = 'C'");
  ui.Answer(ui::mrYes);
  ui.Answer(ui::mrYes);
  f.B_Cancela->Click();
  EXPECT_EQ(ui.DialogTexts().back(), "Confirma o cancelamento do pedido?");
  // The refused attempt on 506 left no entry: 1 is order 501 and 6 is the attempt that succeeded.
  EXPECT_EQ(chamadas.cancelamentos, (std::vector<double>{1, 6}));
  // Ties the order with key 2, which is 502, to occurrence bulletin 44. The link alone is enough
  // to stop the cancellation.
  session->Exec("INSERT INTO VELKA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (44, 2)");
  Foca(502);
  ui.Answer(ui::mrYes);
  // The refusal ends in EAbort, so nothing placed after the check is carried out. The handler is
  // called directly to let the exception through to the test.
  EXPECT_THROW(f.B_CancelaClick(f.B_Cancela), core::EAbort);
  EXPECT_EQ(ui.DialogTexts().back(), "Não é possivel Cancelar o Pedido 2, ele esta vinculado ao Boletim de Ocorrencia 44");

  // An empty aviso means that the order may be moved and that no dialog appears.
  struct Mover {
    int64_t numero;
    std::string aviso;
  };
  for (const Mover& c : std::vector<Mover>{
           {504, "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 70! Por favor verifique."},
           {507, "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
           {502, "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."},
           {501, ""}}) {
    ui.ClearDialogs();
    Foca(c.numero);
    f.B_MoverPedido->Click();
    EXPECT_EQ(ui.DialogTexts(), c.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.aviso});
  }
  // Four orders were tried and one reached the move dialog, so the three warnings really stopped
  // the action and did not just precede it.
  EXPECT_EQ(chamadas.mover, 1);
}

// Follows the marks through selecting all, unmarking one and inverting, and checks after each
// print which keys reach the work table. The table holds the orders of the latest action alone.
TEST_F(OrderListTest, MarkingStaysInTheCacheAndPrintingHandsOverTheMarkedOrders) {
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  Foca(501);
  // The list's print is the order print dialog alone: no listing of the grid comes first.
  int listagens = 0;
  auto listagem = framework::Reports().showListing;
  // Puts the listing hook back however the test ends, even when an ASSERT returns early. It is set
  // up before the hook is replaced and after the copy it restores from, so the copy still exists
  // when it runs.
  core::ScopeExit devolve([&] { framework::Reports().showListing = listagem; });
  framework::Reports().showListing = [&](ui::TComponent&, const std::string&) { ++listagens; };
  f.B_Print->Click();
  EXPECT_EQ(listagens, 0);
  // No order has been marked yet, so the focused one is printed: 501, key 1.
  EXPECT_EQ(ClausulaIn(), std::vector<double>{1});
  f.b_SelecionarTodos->Click();
  EXPECT_EQ(f.ContaPedidosSelecionados(), 7);
  f.MainTable.Locate("NUMERO_PEDIDO", Variant(503));
  f.MainTable.Edit();
  // Unmarks 503 in the steps a click would take: edit the record, change the value, tell the list,
  // post. The list's own handling of marks hangs on the event, so setting the field alone would
  // bypass it.
  f.MainTable.FieldByName("SELECIONA").SetValue(0);
  f.view_PedidoSELECIONAPropertiesEditValueChanged(nullptr);  // as the marking column's click does
  f.MainTable.Post();
  // Six of the seven orders are marked at this point. Inverting clears those six and marks 503,
  // which leaves one.
  f.b_InverterSelecao->Click();
  EXPECT_EQ(f.ContaPedidosSelecionados(), 1);
  EXPECT_FALSE(f.vSelecao);
  f.B_Print->Click();
  EXPECT_EQ(ClausulaIn(), std::vector<double>{3});
  EXPECT_EQ(chamadas.impressoes.size(), 2u);
  // The marks are still pending in the query's cache after two prints, so marking has written
  // nothing to the orders.
  EXPECT_TRUE(f.MainTable.UpdatesPending());
  // The loading list gets every order shown; company 1 works without loading order.
  f.B_Carregamento->Click();
  // The loading list ignores the marks: 503 is still the one marked order, but all seven listed
  // keys are handed over.
  EXPECT_EQ(ClausulaIn(), (std::vector<double>{1, 2, 3, 4, 5, 7, 9}));
  ASSERT_EQ(chamadas.romaneios.size(), 1u);
  EXPECT_EQ(chamadas.romaneios[0].rfind("simples AND EXISTS", 0), 0u);
}

// The print dialog reads MainTable filtered as the grid is, and the list gets it whole back.
TEST_F(OrderListTest, ThePrintDialogSeesMainTableAsTheGridFiltersIt) {
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  // The filter belongs to the grid, not to the search. It hides 501, 502 and 503 without a new
  // query, so MainTable still holds seven orders.
  f.view_Pedido->DataController().AddFilter(f.view_Pedido->FindColumnByFieldName("NUMERO_PEDIDO"),
                                            ui::TcxFilterOperator::foGreater, Variant(503));
  Foca(505);
  int64_t atual = 0;
  std::vector<int64_t> vistos;
  // Replaces the one function in the installed set. It writes to local variables of this test, so
  // it must not be called once the test body has ended; TearDown installs another set.
  stock_query::Dialogos().parametroRelatorio = [&](TF_DigitacaoPedido& lista, const std::string&) {
    db::TQuery& q = lista.MainTable;
    atual = q.FieldByName("NUMERO_PEDIDO").AsInteger();
    // Walks the query to its end from inside the dialog. The list must cope with a dialog that
    // moves the current record.
    for (q.First(); !q.Eof(); q.Next()) vistos.push_back(q.FieldByName("NUMERO_PEDIDO").AsInteger());
  };
  f.B_Print->Click();
  EXPECT_EQ(atual, 505);
  EXPECT_EQ(vistos, (std::vector<int64_t>{509, 507, 505, 504}));  // in the list's order
  // Four orders pass the filter, yet one key is handed over: printing without marks takes the
  // focused order and not all that are visible.
  EXPECT_EQ(ClausulaIn(), std::vector<double>{5});
  // The filter was lent to the query for the duration of the dialog. If it stayed, later actions
  // would work on four orders in place of seven.
  EXPECT_FALSE(f.MainTable.Filtered());
  EXPECT_EQ(f.MainTable.RecordCount(), 7);
}

// ---- preferences and the company --------------------------------------------------------------

TEST_F(OrderListTest, SavedSituationsComeBackAndABrokenPreferenceFallsBackToTheDefaults) {
  auto& f = Abre();
  f.cbCancelados->SetChecked(false);
  f.cbReprovados->SetChecked(false);
  // Unticking a single situation also clears the box that stands for all of them.
  EXPECT_FALSE(f.cbSituacoes->Checked());
  ui.Answer(ui::mrYes);
  f.cxButton1->Click();
  // Saving is proved by a new form reading the preference back. The old one is freed first,
  // because Abre overwrites the pointer, and the reference f is invalid from here on.
  ui::TComponent::Free(form);
  auto& g = Abre();
  EXPECT_FALSE(g.cbCancelados->Checked());
  EXPECT_FALSE(g.cbReprovados->Checked());
  EXPECT_TRUE(g.cbPendentes->Checked());
  ui::TComponent::Free(form);
  // Text that cannot be read as a preference. The list must open with every situation ticked and
  // without a message, since a user could otherwise be kept from the screen by a damaged setting.
  session->Exec("UPDATE VELKA.PREFERENCIA_USUARIO SET PREFERENCIA = '[[cbCancelados=talvez'");
  ui.ClearDialogs();
  auto& h = Abre();
  EXPECT_TRUE(h.cbCancelados->Checked());
  EXPECT_TRUE(ui.Dialogs().empty());
}

TEST_F(OrderListTest, AnotherCompanyIsSearchedWithItsOwnSwitches) {
  auto& f = Abre();
  // Chooses the second company as a user would. The list is filled by that choice alone; no search
  // button is clicked before the orders are read.
  ASSERT_TRUE(ui::input::Select(*f.ComboEmpresa, 1));
  EXPECT_EQ(Numeros(), std::set<int64_t>{510});
  EXPECT_EQ(f.Q_Parametros.FieldByName("UTILIZA_ORDEM_CARREGAMENTO").AsInteger(), 1);
  // The first company has "R" here, so the switches were read again for the new company and not
  // carried over.
  EXPECT_EQ(f.vFiltro_digitacao_pedido, "E");
  EXPECT_EQ(f.view_PedidoNOME_CLIENTE->Caption(), "Nome Fantasia");
}

TEST_F(OrderListTest, UntilTheyAreBuiltTheOrderEditorAndTheDialogsSayTheyAreNotAvailable) {
  // Has to come before the list is opened and used, as SetUp has installed the recording
  // functions.
  stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  Foca(501);
  f.B_Altera->Click();
  f.B_Pesquisa_Principal->Click();
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"O editor de pedidos não está disponível nesta versão.",
                                                        "A consulta de saldo não está disponível nesta versão."}));
}

}  // namespace

namespace {

// ---- operations for the loading lists ----------------------------------------------------------------

TEST_F(OrderListTest, FreightModesOfALoadingListMayNotBeMixed) {
  auto& f = Abre();
  EXPECT_TRUE(f.ValidaTipoFretePedidoRomaneio(71));   // 505 and 506, both without a mode: one mode
  EXPECT_TRUE(f.ValidaTipoFretePedidoRomaneio(999));  // no order
  // Key 6 is order 506. It now has mode '1' while 505 still has none, and a mode against no mode
  // counts as two different ones.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = '1' WHERE SEQUENCIAL_PEDIDO = 6");
  EXPECT_FALSE(f.ValidaTipoFretePedidoRomaneio(71));
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text,
            "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. Verifique!");
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = 0");
  // The form keeps the company's parameters in an open query. Without closing and opening it, the
  // list would go on using the value read before the UPDATE.
  f.Q_Parametros.Close();
  f.Q_Parametros.Open();
  EXPECT_TRUE(f.ValidaTipoFretePedidoRomaneio(71));
}

TEST_F(OrderListTest, AnOverdueClientNeedsASupervisorsReleaseForALoadingList) {
  // Two kinds of debt: client 1 has an open title due on 05/03/2026, client 2 a cheque with a
  // return movement due on 20/03/2026. The two users differ only in the right to release such a
  // client.
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto', 'CO');
INSERT INTO VELKA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO) VALUES (1, 100, 'T1', 1, 1, 1, TO_DATE('2026-03-05', 'YYYY-MM-DD'));
INSERT INTO VELKA_FIN.MOTIVO_DEVOLUCAO (ID_MOTIVO_DEVOLUCAO, DESCRICAO) VALUES (11, 'Sem fundos');
INSERT INTO VELKA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_CLIENTE, CODIGO_EMPRESA_LOCAL, NUMERO_CHEQUE, VENCIMENTO, VALOR) VALUES (1, 2, 1, 777, TO_DATE('2026-03-20', 'YYYY-MM-DD'), 50);
INSERT INTO VELKA_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, SEQUENCIAL_CHEQUE_PRE, TIPO, ID_MOTIVO_DEVOLUCAO) VALUES (1, 1, 2, 11);
INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('SUPERVISOR', 1);
INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('AUXILIAR', 0)
)SQL");
  auto& f = Abre();
  // The company does not check: anyone's order goes, on the session user's name.
  EXPECT_TRUE(f.validaClienteInadimplenteRomaneio(1, 1));
  EXPECT_EQ(f.usuarioInclusaoRomaneio, cfg.user);
  EXPECT_TRUE(ui.Dialogs().empty());
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1");
  // Answering no ends the matter: the result is false and no login is asked for.
  ui.Answer(ui::mrNo);
  EXPECT_FALSE(f.validaClienteInadimplenteRomaneio(1, 1));
  EXPECT_EQ(ui.Dialogs().back().request.text,
            "O cliente \"1 - Mercado Central Ltda\" possui título vencido desde 05/03/2026. Confirma a inclusão deste pedido "
            "no Romaneio?");
  // A returned cheque counts whatever its due date; the release is the proven login of a user with the right.
  struct Caso {
    const char* usuario;
    bool conectou, esperado;
  };
  // Both conditions are needed. SUPERVISOR with a completed login passes; AUXILIAR logs in but
  // lacks the right; SUPERVISOR without a completed login fails despite having it.
  for (const Caso& c : std::vector<Caso>{{"SUPERVISOR", true, true}, {"AUXILIAR", true, false}, {"SUPERVISOR", false, false}}) {
    // Cleared for each case, so a name left by the case before cannot be taken for this one's
    // result.
    f.usuarioInclusaoRomaneio.clear();
    ui.Answer(ui::mrYes);
    // Fills in the login form as if it had been used and closes it. It is registered before the
    // call, since the form opens inside it after the question is answered with yes.
    ui.ExpectModal("TF_Login_Confirmacao", [&c](ui::TCustomForm& dlg) {
      framework::F_Login_Confirmacao->Usuario->SetText(c.usuario);
      framework::F_Login_Confirmacao->current_user = c.usuario;
      framework::F_Login_Confirmacao->conectou = c.conectou;
      ui::input::CloseBox(dlg);
    });
    EXPECT_EQ(f.validaClienteInadimplenteRomaneio(2, 1), c.esperado) << c.usuario << c.conectou;
    // The releasing user is recorded, not the session's user, and a refusal records nobody.
    EXPECT_EQ(f.usuarioInclusaoRomaneio, c.esperado ? c.usuario : "");
    EXPECT_EQ(framework::F_Login_Confirmacao, nullptr);
  }
  // Counted over the whole test: 0 is the question answered with no, 1 the one for SUPERVISOR, 2
  // the one for AUXILIAR and 3 the refusal that follows it.
  EXPECT_NE(ui.DialogTexts()[2].find("\"2 - O'Brien Carnes ME\" possui título vencido desde 20/03/2026"), std::string::npos);
  EXPECT_EQ(ui.DialogTexts()[3],
            "O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!");
}

TEST_F(OrderListTest, TheDateEditsRefuseADateThatDoesNotExist) {
  auto& f = Abre();
  f.ComboPeriodo->SetItemIndex(stock_query::ppPersonalizado);
  // The handler is called by hand because the index was set in code; it is what makes the panel
  // with the two dates appear.
  f.ComboPeriodoCloseUp(f.ComboPeriodo);
  EXPECT_TRUE(f.pnData->Visible());
  ui.Focus(*f.Data);
  f.Data->SetText("31/02/2026");
  // The focus change itself is refused and the cursor stays in the edit, so an impossible date
  // cannot be left behind and searched with.
  EXPECT_FALSE(ui.Focus(*f.DataFinal));
  EXPECT_EQ(ui.FocusedName(), "Data");
}

}  // namespace

namespace {

TEST_F(OrderListTest, TheNameOfATypedTeamOrRegionShowsOnlyWhereTheUserWorks) {
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'Interior');
INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, USER);
INSERT INTO VELKA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, '12', 'Equipe Interior')
)SQL");
  auto& f = Abre();
  // A typed code, the right to see all orders and the name expected in the label; an empty name
  // means that the code must not be named.
  struct Caso {
    int campo;
    const char* texto;
    bool todas;  // VISUALIZAR_PEDIDOS
    ui::TLabel* rotulo;
    const char* nome;
  };
  // The right to see all orders opens every region, so region 2 is named with it and stays blank
  // without it, while region 1, assigned to the user, is named either way. Teams follow another
  // rule: 12 stays blank even with the right.
  const std::vector<Caso> casos = {
      {stock_query::cpEquipeVenda, "10", true, f.lbEquipeVendas, "Equipe Capital"},
      {stock_query::cpEquipeVenda, "12", true, f.lbEquipeVendas, ""},  // not one of the user's teams
      {stock_query::cpRegiaoVenda, "2", true, f.lbRegiaoVenda, "Interior"},
      {stock_query::cpRegiaoVenda, "2", false, f.lbRegiaoVenda, ""},
      {stock_query::cpRegiaoVenda, "1", false, f.lbRegiaoVenda, "Capital"},
      {stock_query::cpCliente, "2", true, f.lbCliente, "O'Brien Carnes"},
      {stock_query::cpCliente, "99", true, f.lbCliente, ""},
  };
  for (const Caso& c : casos) {
    // Has to precede the focus on the search edit, which is the moment the rights are read again.
    session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = :1 WHERE USERNAME = USER", {c.todas ? 1 : 0});
    f.ComboCampo->SetItemIndex(c.campo);
    f.ComboCampoCloseUp(f.ComboCampo);
    EXPECT_EQ(f.pnPesqCliente->Visible(), c.campo == stock_query::cpCliente);
    EXPECT_EQ(f.pnPesqRegiaoVenda->Visible(), c.campo == stock_query::cpRegiaoVenda);
    ui.Focus(*f.Word_Search);  // reads the rights again for a team or a region
    ui.Type(c.texto);
    // Leaving the edit is what looks the name up, so the label is checked after the focus has
    // moved on.
    ui.Focus(*f.ComboOperador);
    EXPECT_EQ(c.rotulo->Caption(), c.nome) << c.campo << " " << c.texto << " " << c.todas;
  }
  f.ComboCampo->SetItemIndex(stock_query::cpRegiaoVenda);
  f.Word_Search->SetText(" 1 ");
  // The blanks around the code are dropped. The team code reads "0" at the same time, because the
  // typed text belongs to the region field.
  EXPECT_EQ(f.RegVenda(), "1");
  EXPECT_EQ(f.EqpVenda(), "0");
}

// ---- the grid's bands and the search pickers ---------------------------------------------------------

TEST_F(OrderListTest, BandsShowTheirColumnsAndTheRestStaysInAHiddenBand) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET USUARIO_CANCELAMENTO = 'ANA' WHERE SEQUENCIAL_PEDIDO = 7");
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "507");
  std::vector<std::string> bandas;
  // Collects the captions of the visible bands from left to right. The first and the last band
  // have no caption, hence the empty strings at both ends of the expected list.
  for (int b = 0; b < f.view_Pedido->BandCount(); ++b)
    if (f.view_Pedido->Bands(b)->Visible()) bandas.push_back(f.view_Pedido->Bands(b)->Caption());
  EXPECT_EQ(bandas, (std::vector<std::string>{"", "Pedido", "Condições Comerciais", "Cliente", "Faturamento", "Criação",
                                              "Alteração", "Cancelamento", ""}));
  EXPECT_EQ(f.view_Pedido->Bands(f.view_PedidoSELECIONA->BandIndex())->FixedKind(), ui::TcxGridBandFixedKind::fkRight);
  ui::TcxGridColumn* usuario = f.view_Pedido->FindColumnByFieldName("USUARIO_CANCELAMENTO");
  ASSERT_NE(usuario, nullptr);
  EXPECT_EQ(f.view_Pedido->Bands(usuario->BandIndex())->Caption(), "Cancelamento");
  EXPECT_EQ(f.view_Pedido->DataController().DisplayTexts(0, usuario->Index()), "ANA");
  // Every field of the query has a column; those of no band are never shown.
  for (int i = 0; i < f.MainTable.FieldCount(); ++i) {
    ui::TcxGridColumn* c = f.view_Pedido->FindColumnByFieldName(f.MainTable.Fields(i).FieldName());
    ASSERT_NE(c, nullptr) << f.MainTable.Fields(i).FieldName();
  }
  ui::TcxGridColumn* link = f.view_Pedido->FindColumnByFieldName("CARTAO_SITUACAO");
  EXPECT_FALSE(link->IsVisible());
  const auto visiveis = f.view_Pedido->VisibleColumns();
  EXPECT_EQ(std::find(visiveis.begin(), visiveis.end(), link), visiveis.end());
  const int colunas = f.view_Pedido->ColumnCount();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "501");
  // A second search must reuse the columns of the first; building them again would add a full set
  // with each search.
  EXPECT_EQ(f.view_Pedido->ColumnCount(), colunas);  // made once
}

// The client's CNPJ or CPF shows through its mask; the row keeps the digits the search compares.
TEST_F(OrderListTest, TheClientsCnpjOrCpfShowsThroughItsMask) {
  // All the orders had the company as client, so order 501 is given to client 2, a person, to have
  // both lengths of number in the list.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET CODIGO_CLIENTE = 2 WHERE SEQUENCIAL_PEDIDO = 1");
  auto& f = Abre();
  Pesquisa(stock_query::cpCliente, stock_query::opMaior, "0");
  ui::TcxGridColumn* cnpj = f.view_Pedido->FindColumnByFieldName("CGC_CLIENTE");
  ASSERT_NE(cnpj, nullptr);
  const std::map<std::string, std::string> mostrado{{"11222333000144", "11.222.333/0001-44"},
                                                    {"12345678900", "123.456.789-00"}};
  std::set<std::string> vistos;
  auto& dc = f.view_Pedido->DataController();
  for (int r = 0; r < dc.RecordCount(); ++r) {
    const std::string digitos = dc.Values(r, cnpj->Index()).AsString();
    // Fatal because the next line looks the digits up with at, which throws for an unknown key.
    ASSERT_TRUE(mostrado.count(digitos)) << digitos;
    EXPECT_EQ(dc.DisplayTexts(r, cnpj->Index()), mostrado.at(digitos));
    vistos.insert(digitos);
  }
  EXPECT_EQ(vistos.size(), 2u) << "a company and a person among the orders";
}

// Each picker lists what the user may choose; the choice becomes the search text and names itself.
TEST_F(OrderListTest, PickersPutTheChosenCodeIntoTheSearchAndNameIt) {
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, '20', 'Equipe Interior');"
      "INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'Interior');"
      "INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (2, USER)");
  using Linhas = std::vector<std::string>;
  // One picker: an optional statement run before the list opens, the rows it must offer, the row
  // to choose and the label that must then show its name.
  struct Caso {
    const char* preparo;
    int campo;
    Linhas linhas;  // "code name" as the picker lists them
    const char* escolha;
    const char* rotulo;  // the picker's label after the choice
  };
  // The restriction of the last case stays in the database, which is why it comes last. With it,
  // region 1 disappears from the picker and the user's own region 2 remains beside the entry for
  // all.
  const Caso casos[] = {
      {"", stock_query::cpCliente, {"1 Mercado Central", "2 O'Brien Carnes"}, "2", "lbCliente"},
      {"", stock_query::cpEquipeVenda, {"10 Equipe Capital"}, "10", "lbEquipeVendas"},
      {"", stock_query::cpRegiaoVenda, {"0 < Todas >", "1 Capital", "2 Interior"}, "1", "lbRegiaoVenda"},
      {"UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0 WHERE USERNAME = USER", stock_query::cpRegiaoVenda,
       {"0 < Todas >", "2 Interior"}, "2", "lbRegiaoVenda"},
  };
  // Code 2 is both a client and a region, so the region's name is kept under "2R" and the key is
  // chosen accordingly below.
  const std::map<std::string, std::string> nomes = {
      {"2", "O'Brien Carnes"}, {"10", "Equipe Capital"}, {"1", "Capital"}, {"2R", "Interior"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.campo) + c.preparo);
    if (*c.preparo) session->Exec(c.preparo);
    // Frees the list of the case before, so that each case opens one that reads the rights as they
    // now stand.
    ui::TComponent::Free(form);
    auto& f = Abre();
    f.ComboCampo->UserSelect(c.campo);
    Linhas vistas;
    // Cancelling comes first, while the edit is empty, so a picker that wrote its current row
    // despite the cancel would be noticed. The second pass opens it again and chooses.
    for (const char* acao : {"cancela", "escolhe"}) {
      vistas.clear();
      // Registered anew for each pass, before the click that opens the picker. It notes the rows
      // in the order listed and then leaves by one of the two buttons.
      ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
        for (l.Query.First(); !l.Query.Eof(); l.Query.Next())
          vistas.push_back(l.Query.Fields(0).AsString() + " " + l.Query.Fields(1).AsString());
        if (std::string(acao) == "cancela") return l.B_Cancela->Click();
        ASSERT_TRUE(l.Query.Locate(l.Query.Fields(0).FieldName(), Variant(c.escolha)));
        l.B_OK->Click();
      });
      f.Word_Search->SetText("");
      dynamic_cast<ui::TSpeedButton*>(f.FindComponent(c.campo == stock_query::cpCliente       ? "btnPesquisaCliente"
                                                      : c.campo == stock_query::cpEquipeVenda ? "btnPesqEquipeVendas"
                                                                                              : "btnPesqRegiaoVenda"))
          ->Click();
      EXPECT_EQ(vistas, c.linhas);
      if (std::string(acao) == "cancela") {
        EXPECT_EQ(f.Word_Search->Text(), "");
      }
    }
    EXPECT_EQ(f.Word_Search->Text(), c.escolha);
    // For region 2 this gives "2R"; for the other choices the code itself is the key.
    const std::string chave = c.campo == stock_query::cpRegiaoVenda && std::string(c.escolha) == "2" ? "2R" : c.escolha;
    EXPECT_EQ(dynamic_cast<ui::TLabel*>(f.FindComponent(c.rotulo))->Caption(), nomes.at(chave));
  }
}

TEST_F(OrderListTest, AnOrderOnARoutingIsCancelledOnlyWhenTheUserConfirms) {
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (5, 77, 1, 1);"
      "INSERT INTO VELKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (6, 88, 2, 2)");  // another company's
  auto& f = Abre();
  // Order 501 is on routing 77. The query below finds none and returns a routing number of 0, the
  // value callers have to test for.
  const stock_query::TRetornoPedido r = f.verificaPedidoTemRoteirizador(1, 1);
  EXPECT_EQ(r.idRoteirizador, 77);
  EXPECT_EQ(r.idRoteirizadorPedido, 5);
  EXPECT_EQ(f.verificaPedidoTemRoteirizador(1, 2).idRoteirizador, 0);
  f.ComboPeriodo->SetItemIndex(stock_query::ppEsteMes);
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  Foca(501);
  ui.Answer(ui::mrYes);  // "Deseja cancelar o pedido selecionado ?"
  ui.Answer(ui::mrNo);
  // The first question was answered with yes, the one about the routing with no. The second answer
  // decides, and EAbort leaves the order as it was.
  EXPECT_THROW(f.B_CancelaClick(f.B_Cancela), core::EAbort);
  EXPECT_EQ(ui.DialogTexts().back(),
            "O pedido que está tentando cancelar está vinculado ao roteirizador 77, deseja realmente cancelar o pedido?");
  EXPECT_TRUE(chamadas.cancelamentos.empty());
  ui.Answer(ui::mrYes);
  ui.Answer(ui::mrYes);
  f.B_Cancela->Click();
  Foca(502);
  ui.ClearDialogs();
  ui.Answer(ui::mrYes);
  f.B_Cancela->Click();
  // 502 does have a routing row, but another company's, so the one general question appears and
  // the routing is not mentioned.
  EXPECT_EQ(ui.DialogTexts().size(), 1u);
  EXPECT_EQ(chamadas.cancelamentos, (std::vector<double>{1, 2}));
}

TEST_F(OrderListTest, TheOrdersPortAndRemittanceClientAreNamed) {
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO) VALUES (3, 'Porto de Santos');"
      "UPDATE VELKA_FIN.CLIENTE SET CODIGO_ENTIDADE = 20 WHERE CODIGO_CLIENTE = 2;"
      "INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (20, 20, 'O''Brien Carnes ME');"
      "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_PORTO = 3, CODIGO_CLIENTE_REMESSA = 2 WHERE SEQUENCIAL_PEDIDO = 1");
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  // Just one order has a port and a remittance client. The others must still be listed, so the
  // names may not be fetched in a way that drops orders without them.
  EXPECT_EQ(Numeros(), (std::set<int64_t>{501, 502, 503, 504, 505, 507, 509}));
  db::TQuery& q = f.MainTable;
  ASSERT_TRUE(q.Locate("NUMERO_PEDIDO", Variant(501)));
  EXPECT_EQ(q.FieldByName("DESCRICAO_PORTO").AsString(), "Porto de Santos");
  EXPECT_EQ(q.FieldByName("RAZAO_CLIENTE_REMESSA").AsString(), "O'Brien Carnes ME");
  // For such an order the names are null, not empty text.
  ASSERT_TRUE(q.Locate("NUMERO_PEDIDO", Variant(502)));
  EXPECT_TRUE(q.FieldByName("DESCRICAO_PORTO").IsNull());
  EXPECT_TRUE(q.FieldByName("RAZAO_CLIENTE_REMESSA").IsNull());
}

// What is left of a mix order's expected quantity counts the items in the table's units; an item
// with picked batches says so.
TEST_F(OrderListTest, TheMixRemainderCountsInTheTablesUnitsAndBatchesAreFlagged) {
  // Two price tables that count differently, the same expected quantity of 50 on both orders, four
  // packages to a box, and one picked batch on item 10, which belongs to order 501.
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, "
      "VARIACAO_UNIDADE_VENDIDA, TIPO_QTDE_NEGOCIADA) VALUES (1, 1, 1, 'Mix', 1, 'P');"
      "INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, "
      "VARIACAO_UNIDADE_VENDIDA) VALUES (2, 2, 1, 'Caixas', 0);"
      "UPDATE VELKA_VEN.PRODUTO SET QUANTIDADE_EMBALAGEM = 4;"
      "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 1, QUANTIDADE_PREVISTA = 50 WHERE SEQUENCIAL_PEDIDO = 1;"
      "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 2, QUANTIDADE_PREVISTA = 50 WHERE SEQUENCIAL_PEDIDO = 2;"
      "INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 10)");
  auto& f = Abre();
  Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "");
  db::TQuery& q = f.MainTable;
  ASSERT_TRUE(q.Locate("NUMERO_PEDIDO", Variant(501)));
  EXPECT_DOUBLE_EQ(q.FieldByName("RESTANTE_MIX_PRODUTO").AsFloat(), 10);  // 50 less 10 boxes of 4 packages
  ASSERT_TRUE(q.Locate("NUMERO_PEDIDO", Variant(502)));
  EXPECT_DOUBLE_EQ(q.FieldByName("RESTANTE_MIX_PRODUTO").AsFloat(), 40);  // 50 less the 10 boxes themselves
  db::TQuery& itens = f.Q_ItemPedido;
  for (int pedido : {1, 2}) {
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", Variant(pedido)));
    itens.Close();
    // The item query is opened here by hand, once for each order, so its parameter is set while it
    // is closed and takes effect on opening.
    itens.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    itens.Open();
    ASSERT_EQ(itens.RecordCount(), 1);
    EXPECT_EQ(itens.FieldByName("TEM_ITEM_LOTE").AsInteger(), pedido == 1 ? 1 : 0) << pedido;
  }
}

TEST_F(OrderListTest, ThePriceTableNamesItsCurrencyIndexInTheCountryThatUsesOne) {
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (7, 'Dólar');"
      "INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, CODIGO_INDICE) "
      "VALUES (1, 1, 1, 'Exportação', 7);"
      "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 1 WHERE SEQUENCIAL_PEDIDO = 1");
  // The same order and table under two country codes; just the code in the configuration changes
  // between the passes.
  for (const char* pais : {"1058", "5860"}) {
    // Written before the list is created, so the new form works with the new country.
    session->Exec(std::string("UPDATE VELKA.CONFIG_VELKA SET CODIGO_PAIS_EMPRESA = ") + pais);
    ui::TComponent::Free(form);
    auto& f = Abre();
    Pesquisa(stock_query::cpNumeroPedido, stock_query::opIgual, "501");
    // Under "5860" the index's name is joined to the table's with " - "; under "1058" the table's
    // name stands alone, though the table has an index in both.
    EXPECT_EQ(f.MainTable.FieldByName("DESCRICAO_TABELA_PRECO").AsString(),
              std::string(pais) == "5860" ? "Exportação - Dólar" : "Exportação")
        << pais;
  }
}

}  // namespace
