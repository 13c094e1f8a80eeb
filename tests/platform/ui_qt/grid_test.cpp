// The Qt view of the grids and the other extra controls, offscreen: what the window shows is what
// the model says it shows, and the user's clicks and keys on it reach the model.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTabBar>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QToolButton>
#include <sstream>

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui_qt/ext_grid.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"
#include "tests/platform/ui/table.h"

namespace ui_qt {
namespace {

using namespace ui;
using core::Variant;

using uitest::Table;

// A stock grid in small, under a tool bar and beside a page control.
struct GridForm : TForm {
  // Builds the whole window, then the data. The columns, groups and summaries are in place before
  // the dataset opens, and the groups are expanded after that, once there are rows to make groups
  // of. The tests' line numbers count on this expanded state.
  explicit GridForm(TComponent* o) : TForm(o) {
    SetName("F_Grid");
    SetCaption("Consulta de Estoque");
    SetBounds(0, 0, 640, 420);
    Bar = Make<TToolBar>(this, "ToolBar1", this);
    Bar->SetShowCaptions(true);
    Bar->SetBounds(0, 0, 640, 26);
    Localiza = Make<TToolButton>(this, "B_Localiza", Bar);
    Localiza->SetCaption("Localizar");
    Localiza->SetLeft(0);
    Imprimir = Make<TToolButton>(this, "B_Imprimir", Bar);
    Imprimir->SetCaption("&Imprimir");
    Imprimir->SetLeft(60);
    Pages = Make<TPageControl>(this, "Pages", this);
    Pages->SetAlign(TAlign::alBottom);
    Pages->SetBounds(0, 300, 640, 80);
    Splitter = Make<TSplitter>(this, "Splitter1", this);
    Splitter->SetAlign(TAlign::alBottom);
    // Pages and splitter both lean on the bottom edge. The splitter's top of 294 lies above the
    // pages' 300, which puts it directly on the pages' upper edge; the dragging test needs that
    // order.
    Splitter->SetBounds(0, 294, 640, 5);
    Filtro = Make<TTabSheet>(this, "TsFiltro", this);
    Filtro->SetCaption("Filtros");
    Filtro->SetPageControl(Pages);
    Outros = Make<TTabSheet>(this, "TsOutros", this);
    Outros->SetCaption("Outros");
    Outros->SetPageControl(Pages);
    Pages->SetActivePage(Filtro);
    Lb = Make<TLabel>(this, "LbOutros", Outros);
    Lb->SetCaption("na segunda página");
    Lb->SetBounds(8, 8, 120, 13);

    Grid = Make<TcxGrid>(this, "grdFamiliaGrupo", this);
    Grid->SetAlign(TAlign::alClient);
    View = Make<TcxGridDBBandedTableView>(this, "DBTVConsulta");
    Grid->AddLevel("Level")->SetGridView(View);
    View->AddBand();
    View->AddBand("Estoque Físico");
    Familia = View->CreateColumn("DBTVConsultaFamilia", 0);
    Linha = View->CreateColumn("DBTVConsultaLinha", 0);
    Produto = View->CreateColumn("DBTVConsultaProduto", 0);
    Peso = View->CreateColumn("DBTVConsultaPeso", 1);
    for (auto [c, f, cap] : {std::tuple{Familia, "FAMILIA", "Família"}, {Linha, "LINHA", "Linha"},
                             {Produto, "PRODUTO", "Descrição"}, {Peso, "PESO", "Quantidade"}}) {
      c->SetFieldName(f);
      c->SetCaption(cap);
    }
    Produto->SetWidth(120);
    Peso->SetWidth(30);  // narrower than its caption: the view widens it
    // A grouped column leaves the visible ones, so Descrição is visible column 0 and Quantidade
    // visible column 1, the numbers the tests pass when they ask for a cell.
    Familia->SetGroupIndex(0);
    Linha->SetGroupIndex(1);
    View->OptionsView.Footer = true;
    // With the footers always visible, a collapsed group still shows its own total; the click test
    // looks for it right under the collapsed group row.
    View->OptionsView.GroupFooters = TcxGridGroupFootersMode::gfAlwaysVisible;
    // Without the box, just the bands and the header lie above the body, which is what RowPoint
    // reckons with.
    View->OptionsView.GroupByBox = false;
    View->DataController().SetKeyFieldNames("CODIGO");
    View->DataController().AddFooterSummary(TcxSummaryKind::skSum, "PESO", ",0.000");
    View->DataController().AddGroupSummary(TcxSummaryKind::skSum, "PESO", ",0.000");
    // The handler counts the calls and leaves the bool as it came, so it does not interfere with
    // the focus.
    View->OnCanFocusRecord = [this](TcxGridTableView*, TcxCustomGridRow*, bool&) { ++canFocus; };
    // Must be filled before Open: the table hands over columns and rows at the moment it opens.
    // The cells of a row stand in the order of these columns.
    data.columns = {{"CODIGO", db::ftInteger}, {"FAMILIA", db::ftString, 20}, {"LINHA", db::ftString, 20},
                    {"PRODUTO", db::ftString, 20}, {"PESO", db::ftFloat}};
    data.rows = {{1, "SUINOS", "CORTES", "LOMBO", 10.5},
                 {2, "BOVINOS", "CORTES", "PICANHA", -2.0},
                 {3, "BOVINOS", "CORTES", "ALCATRA", 4.0},
                 {4, "BOVINOS", "MIUDOS", "FIGADO", 1.25}};
    source.SetDataSet(&data);
    View->DataController().SetDataSource(&source);
    data.Open();
    View->DataController().FullExpand();
    Localiza->OnClick = [this](TComponent*) { ++localiza; };
    Nav = Make<TDBNavigator>(this, "Nav", this);
    Nav->SetBounds(300, 2, 240, 22);
    Nav->SetDataSource(&source);
    Timer = Make<TTimer>(this, "Timer1");
    // Off from the start, so that ticks stays 0 in the tests that have no use for the timer.
    Timer->SetEnabled(false);
    Timer->SetInterval(5);
    Timer->OnTimer = [this](TComponent*) { ++ticks; };
  }
  TToolBar* Bar;
  TToolButton *Localiza, *Imprimir;
  TPageControl* Pages;
  TSplitter* Splitter;
  TTabSheet *Filtro, *Outros;
  TLabel* Lb;
  TcxGrid* Grid;
  TcxGridDBBandedTableView* View;
  TcxGridDBBandedColumn *Familia, *Linha, *Produto, *Peso;
  // Declared before source, which points to it, so that source is destroyed first.
  Table data;
  db::TDataSource source;
  TTimer* Timer;
  TDBNavigator* Nav = nullptr;
  int canFocus = 0, localiza = 0, ticks = 0;
};

// The lines of the dump that belong to the grid.
std::vector<std::string> GridLines(const std::string& dump) {
  // Cuts the grid's name out of the line, so that expectations need not repeat it. The tab and the
  // name are 16 characters: "header\tgrdFamiliaGrupo\tDescrição" becomes "header\tDescrição". This
  // holds as long as the name is the second field of its line.
  std::vector<std::string> out;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    if (line.find("\tgrdFamiliaGrupo") != std::string::npos) out.push_back(line.substr(0, line.find('\t')) + line.substr(line.find('\t') + 16));
  return out;
}

// Shows a GridForm through the Qt view for the length of one test. Events are processed after
// Show, so that the widgets are built and laid out before a test measures them or clicks on them.
class QtGrid : public ::testing::Test {
 protected:
  // The order matters: the view is installed before the form is created and shown, and the widget
  // is looked up last, when there is one to find. If the lookup fails, the fatal assertion keeps
  // the test body from running on a null grid.
  void SetUp() override {
    Install();
    f = CreateForm<GridForm>(nullptr);
    f->Show();
    QApplication::processEvents();
    grid = dynamic_cast<QAbstractScrollArea*>(WidgetFor(f->Grid));
    ASSERT_NE(grid, nullptr);
  }
  // The form goes while the view is still installed, the reverse of the order in SetUp.
  void TearDown() override {
    TComponent::Free(f);
    Uninstall();
  }
  // Has to agree with the height the widget gives a line, since click points and expected
  // rectangles are worked out from it. With a font 14 pixels high a line is 20, and RowPoint(2, x)
  // gives y = 40 + 40 + 10 = 90, the middle of the third body row.
  int RowHeight() const { return QFontMetrics(grid->font()).height() + 6; }
  // The middle of a body row (0 = the first under the band and column headers).
  QPoint RowPoint(int row, int x) const { return {x, 2 * RowHeight() + row * RowHeight() + RowHeight() / 2}; }

  // Freed in TearDown; grid is the widget of its Grid and is not deleted here.
  GridForm* f = nullptr;
  QAbstractScrollArea* grid = nullptr;
};

TEST_F(QtGrid, TheGridShowsBandsGroupsRowsFootersAsTheModelHasThem) {
  std::vector<std::string> lines = GridLines(DumpText(*f));
  // The groups come sorted, BOVINOS before SUINOS, though the data begin with SUINOS. The totals
  // add up from the bottom: CORTES -2 + 4 = 2,000 and MIUDOS 1,250 make 3,250 for BOVINOS; with
  // the 10,500 of SUINOS the footer reads 13,750. The number after "group" or "groupfooter" is the
  // level, and the empty field is the Descrição cell, which has no sum.
  const std::vector<std::string> expected = {
      "grid",
      "bands\t\tEstoque Físico",
      "header\tDescrição\tQuantidade",
      "group\t0\t-\tFamília: BOVINOS",
      "group\t1\t-\tLinha: CORTES",
      "row\tPICANHA\t-2",
      "row\tALCATRA\t4",
      "groupfooter\t1\t\t2,000",
      "group\t1\t-\tLinha: MIUDOS",
      "row\tFIGADO\t1,25",
      "groupfooter\t1\t\t1,250",
      "groupfooter\t0\t\t3,250",
      "group\t0\t-\tFamília: SUINOS",
      "group\t1\t-\tLinha: CORTES",
      "row\tLOMBO\t10,5",
      "groupfooter\t1\t\t10,500",
      "groupfooter\t0\t\t10,500",
      "footer\t\t13,750",
  };
  EXPECT_EQ(lines, expected);
  // The same rows, straight from the model.
  auto rows = f->View->DisplayRows();
  // The dump leads with the grid, bands and header lines, so model row i is line i + 3: 15 rows
  // for 18 lines, the closing footer among them. The size is asserted first because the loop
  // indexes lines by it.
  ASSERT_EQ(rows.size() + 3, lines.size());
  for (size_t i = 0; i < rows.size(); ++i)
    for (const std::string& cell : rows[i].cells) EXPECT_NE(lines[i + 3].find(cell), std::string::npos) << i;

  // The rest of the window around it.
  std::string dump = DumpText(*f);
  for (const char* line : {"toolbar\tToolBar1\t\t\n", "button\tB_Localiza\tLocalizar\t\n", "pages\tPages\t\t\n",
                           "sheet\tTsFiltro\t\t\n"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
  EXPECT_EQ(dump.find("LbOutros"), std::string::npos) << "the label sits on the page not shown";
  EXPECT_LT(WidgetFor(f->Localiza)->geometry().right(), WidgetFor(f->Imprimir)->geometry().left());
  // Of the form's 420 pixels the bar takes 26, the splitter 5 and the pages 80, which leaves about
  // 309, so the bound has room to spare.
  EXPECT_GE(WidgetFor(f->Grid)->height(), 200) << "the grid takes the client area left over";
}

// A grid whose columns are defined shows their titles before its dataset first opens, and rows once
// it does.
TEST_F(QtGrid, ADataGridsDefinedColumnsShowTheirTitlesWhileItsDataSetIsClosed) {
  Table resultado;
  resultado.columns = {{"Cep", db::ftString, 20}, {"Uf", db::ftString, 20}};
  resultado.rows = {{Variant("01310-100"), Variant("SP")}};
  db::TDataSource ds;
  ds.SetDataSet(&resultado);
  auto* dados = Make<TDBGrid>(f, "grdResultado", f->Filtro);
  dados->SetDataSource(&ds);
  dados->AddColumn("Cep", "CEP");
  dados->AddColumn("Uf", "UF");
  QApplication::processEvents();
  auto header = [&] {
    std::string dump = DumpText(*f);
    const size_t at = dump.find("header\tgrdResultado");
    return at == std::string::npos ? std::string("(no grid)") : dump.substr(at, dump.find('\n', at) - at);
  };
  // What the window paints is what the dump reads.
  const QImage painted = WidgetFor(dados)->grab().toImage();
  EXPECT_EQ(header(), "header\tgrdResultado\tCEP\tUF");
  QApplication::processEvents();
  // The first picture was grabbed before the first call of header(), so its titles cannot be owed
  // to the dump. Had reading the dump been what brought them in, this second grab would differ.
  EXPECT_EQ(WidgetFor(dados)->grab().toImage(), painted) << "the titles are painted before anything reads the grid";
  resultado.Open();
  QApplication::processEvents();
  EXPECT_EQ(header(), "header\tgrdResultado\tCEP\tUF");
  // The star marks the current row, which is the first one after opening.
  EXPECT_NE(DumpText(*f).find("row*\tgrdResultado\t01310-100\tSP"), std::string::npos) << DumpText(*f);
  // Cuts the link while both ends exist: the source and the dataset are locals and go at the end
  // of the test, but the grid lives on the fixture's form until TearDown.
  ds.SetDataSet(nullptr);
}

// Rows read one by one as they are asked for, as a query reading on demand gives them.
class OnDemand : public db::TDataSet {
 public:
  // How many records there are to give, not how many have been read. At 0 the dataset opens empty.
  int rows = 0;

 protected:
  // Loads the columns but no row, and says that more are to come. Setting next_ back to 0 makes a
  // reopened dataset start at the first record again.
  void InternalOpen() override {
    BeginLoad({{"Codigo", db::ftInteger}, {"Nome", db::ftString, 30}});
    next_ = 0;
    SetMoreRows(true);
  }
  // Adds one row a call and answers false, adding nothing, once the count is reached. next_ counts
  // from 0 and the codes from 1, so with 5000 rows the last one is "CLIENTE 5000".
  bool FetchRow() override {
    if (next_ >= rows) return false;
    core::Variant* cells = AddRow();
    cells[0] = Variant(next_ + 1);
    cells[1] = Variant("CLIENTE " + std::to_string(next_ + 1));
    ++next_;
    return true;
  }

 private:
  int next_ = 0;
};

// A data grid over many rows reads those in its window, follows the current row there, and reads
// on as the user scrolls; the dump still lists every row.
TEST_F(QtGrid, ADataGridReadsTheRowsInItsWindowAndOnAsItScrolls) {
  OnDemand clientes;
  clientes.rows = 5000;
  db::TDataSource ds;
  ds.SetDataSet(&clientes);
  auto* lista = Make<TDBGrid>(f, "grdClientes", f->Filtro);
  lista->SetDataSource(&ds);
  clientes.Open();
  QApplication::processEvents();
  auto* area = dynamic_cast<QAbstractScrollArea*>(WidgetFor(lista));
  ASSERT_NE(area, nullptr);
  const QImage first = area->grab().toImage();
  // The bounds are loose because the number of lines that fit depends on the font. What counts is
  // that a screenful was read and not the 5000.
  EXPECT_GT(clientes.RowsRead(), 1) << "the window's rows are read";
  EXPECT_LT(clientes.RowsRead(), 100) << "and no more";

  // To stand on record 3000 the rows before it must be read, so at least 3000 are; the upper bound
  // allows a window's worth beyond it.
  clientes.SetRecNo(3000);  // a move made by code: the window follows it
  QApplication::processEvents();
  EXPECT_GE(clientes.RowsRead(), 3000);
  EXPECT_LT(clientes.RowsRead(), 3100);
  const int top = area->verticalScrollBar()->value();
  // The scroll bar counts rows from 0, so record 3000 is row 2999. A top above that would have
  // scrolled past it, and one far below would leave it under the window.
  EXPECT_LE(top, 2999);
  EXPECT_GT(top, 2900) << "row 3000 at the window's bottom";
  EXPECT_NE(area->grab().toImage(), first);

  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());  // the user drags to the end
  QApplication::processEvents();
  EXPECT_GT(clientes.RowsRead(), 3000 + 1) << "scrolling on reads on";
  EXPECT_EQ(clientes.RecNo(), 3000) << "scrolling moves no row";

  // Comes after the checks on how much was read, since the dump lists the rows to the end and so
  // reads them all.
  const std::string dump = DumpText(*f);
  EXPECT_NE(dump.find("row\tgrdClientes\t5000\tCLIENTE 5000"), std::string::npos);
  EXPECT_NE(dump.find("row*\tgrdClientes\t3000\tCLIENTE 3000"), std::string::npos);
  EXPECT_TRUE(clientes.AllRowsRead());
  ds.SetDataSet(nullptr);
}

TEST_F(QtGrid, ClicksAndKeysOnTheGridReachTheModel) {
  // A click into a data row focuses it through the view (the model's OnCanFocusRecord runs).
  int x = 2 * 16 + 40;
  // Body rows 0 and 1 are the group rows BOVINOS and CORTES, so row 2 is the first product. The x
  // of 72 passes the indents of two group levels, 16 pixels each, and lands 40 pixels into the
  // first column.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(2, x));  // PICANHA
  ASSERT_NE(f->View->Controller().FocusedRow(), nullptr);
  EXPECT_EQ(f->View->Controller().FocusedRow()->DisplayTexts(f->Produto->Index()), "PICANHA");
  EXPECT_GE(f->canFocus, 1);
  EXPECT_EQ(f->ActiveControl(), f->Grid) << "the grid took the focus";
  // Down moves the focus in the model; the window follows.
  QTest::keyClick(WidgetFor(f)->focusWidget(), Qt::Key_Down);
  EXPECT_NE(f->View->Controller().FocusedRow()->DisplayTexts(f->Produto->Index()), "PICANHA");
  std::vector<std::string> lines = GridLines(DumpText(*f));
  // The focused row's line begins with "row*". Exactly one may: the old row has to lose its mark
  // when Down moves the focus.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("row*", 0) == 0; }), 1);

  // The expand box of the first group row collapses it.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(0, 6));
  EXPECT_FALSE(f->View->ViewData().Rows(0)->Expanded());
  lines = GridLines(DumpText(*f));
  EXPECT_EQ(lines[3], "group\t0\t+\tFamília: BOVINOS");
  EXPECT_EQ(lines[4].rfind("groupfooter\t0", 0), 0u) << "the group's footer stays, as always visible";

  // A click on the column header sorts by it.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, RowHeight() + RowHeight() / 2));
  // The click was one and a half lines down, which is the middle of the header, under the bands.
  EXPECT_EQ(f->Produto->SortOrder(), TcxDataSortOrder::soAscending);

  // The data navigator moves the dataset.
  QTest::mouseClick(WidgetFor(f->Nav)->findChild<QToolButton*>("erpNav3"), Qt::LeftButton);  // last
  // The navigator's buttons are found by object name: erpNav3 goes to the last of the four
  // records, erpNav0 to the first.
  EXPECT_EQ(f->data.RecNo(), 4);
  QTest::mouseClick(WidgetFor(f->Nav)->findChild<QToolButton*>("erpNav0"), Qt::LeftButton);  // first
  EXPECT_EQ(f->data.RecNo(), 1);

  // The tool bar's button and the page control's tab.
  QTest::mouseClick(WidgetFor(f->Localiza), Qt::LeftButton);
  EXPECT_EQ(f->localiza, 1);
  auto* tabs = WidgetFor(f->Pages)->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  // Tab 1 is Outros, the second sheet given to the page control. Its label, absent from the dump
  // while Filtros was the active page, must now be visible.
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  EXPECT_EQ(f->Pages->ActivePage(), f->Outros);
  EXPECT_TRUE(WidgetFor(f->Lb)->isVisibleTo(WidgetFor(f)));
  // A tab hidden, and shown again, while another page stays active.
  f->Filtro->SetTabVisible(false);
  // With Filtros hidden, Outros moves from tab 1 to tab 0, so a tab's position is not the index of
  // its sheet. The count is asserted before tab 0 is read.
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), "Outros");
  f->Filtro->SetTabVisible(true);
  EXPECT_EQ(tabs->count(), 2);
}

TEST_F(QtGrid, CtrlAndAClickOrCtrlSpacePickRowsOfAMultiSelectDataGridWhichAreDrawnSelected) {
  Table pedidos;
  pedidos.columns = {{"NUMERO", db::ftInteger}, {"CLIENTE", db::ftString, 20}};
  pedidos.rows = {{601, "Açougue"}, {602, "Mercado"}, {603, "Padaria"}, {604, "Restaurante"}};
  db::TDataSource ds;
  ds.SetDataSet(&pedidos);
  // A form of its own, with the grid filling it, so that the four rows and the title fit in view
  // and can be clicked.
  auto* form = CreateForm<TForm>(nullptr);
  form->SetBounds(0, 0, 320, 240);
  auto* g = Make<TDBGrid>(form, "grdPedidos", form);
  g->SetAlign(TAlign::alClient);
  // Adds to the default options instead of replacing them.
  g->SetOptions(g->Options() | dgRowSelect | dgMultiSelect);
  g->SetDataSource(&ds);
  g->AddColumn("NUMERO", "Pedido");
  g->AddColumn("CLIENTE", "Cliente");
  pedidos.Open();
  form->Show();
  QApplication::processEvents();
  QWidget* view = dynamic_cast<QAbstractScrollArea*>(WidgetFor(g))->viewport();
  // The same line height as RowHeight(), but this grid has a single title line and no bands, so
  // the body starts at h. With h = 20, row 2 is clicked at y = 20 + 40 + 10 = 70.
  const int h = QFontMetrics(WidgetFor(g)->font()).height() + 6;
  auto linha = [&](int r) { return QPoint(60, h + r * h + h / 2); };  // under the title row
  // Which body rows are painted in the highlight colour, read along each row's top edge.
  auto pintadas = [&] {
    // Looks for an exact match of the highlight colour along one line of pixels, two below each
    // row's top. The break after the first match lists a row once, and the rows come out from top
    // to bottom.
    const QImage img = view->grab().toImage();
    const QRgb destaque = view->palette().color(QPalette::Highlight).rgb();
    std::vector<int> v;
    for (int r = 0; r < 4; ++r) {
      const int y = h + r * h + 2;
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == destaque) {
          v.push_back(r);
          break;
        }
    }
    return v;
  };
  // Turns the selected bookmarks back into row numbers. They come in the order of the selection
  // list, not from top to bottom, so the results can differ in order from those of pintadas.
  auto escolhidas = [&] {
    std::vector<int> v;
    for (int i = 0; i < g->SelectedRows().Count(); ++i)
      for (int r = 0; r < pedidos.RecordCount(); ++r)
        if (pedidos.RowBookmark(r) == g->SelectedRows().Items(i)) v.push_back(r);
    return v;
  };
  // The plain click picks row 0 by itself; the two Ctrl clicks add to it. Without Ctrl, each would
  // replace the selection.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, linha(0));
  QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, linha(2));
  QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, linha(3));
  QApplication::processEvents();
  EXPECT_EQ(escolhidas(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(pintadas(), (std::vector<int>{0, 2, 3}));
  // Ctrl on a picked row lets it go; a plain click leaves the clicked row alone.
  QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, linha(2));
  QApplication::processEvents();
  // Row 2 was clicked last, so it is the current row, and yet it must not be painted as selected.
  EXPECT_EQ(escolhidas(), (std::vector<int>{0, 3}));
  EXPECT_EQ(pintadas(), (std::vector<int>{0, 3})) << "the current row is drawn chosen only while it is";
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, linha(1));
  QApplication::processEvents();
  EXPECT_EQ(escolhidas(), (std::vector<int>{1}));
  EXPECT_EQ(pintadas(), (std::vector<int>{1}));
  // The keyboard: Ctrl+Down walks on, Ctrl+Space picks, Shift+Down runs on picking.
  QTest::keyClick(WidgetFor(g), Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(WidgetFor(g), Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(WidgetFor(g), Qt::Key_Space, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(escolhidas(), (std::vector<int>{1, 3}));
  EXPECT_EQ(pintadas(), (std::vector<int>{1, 3}));
  // A plain Up from row 3 drops the old selection and picks row 2. Shift+Up then extends it to row
  // 1, hence {2, 1} in the list but {1, 2} on the screen.
  QTest::keyClick(WidgetFor(g), Qt::Key_Up, Qt::NoModifier);
  QTest::keyClick(WidgetFor(g), Qt::Key_Up, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(escolhidas(), (std::vector<int>{2, 1}));
  EXPECT_EQ(pintadas(), (std::vector<int>{1, 2}));
  // The fixture does not know this form, so it is freed here, while the source and dataset its
  // grid reads from still exist.
  TComponent::Free(form);
  ds.SetDataSet(nullptr);
}

TEST_F(QtGrid, TheMouseOverTheGridIsWhereTheModelsHitTestSaysItIs) {
  std::vector<std::string> seen;
  // Puts the event's own x and y to the model's hit test and notes the answer in words. If the
  // view sent coordinates in a different system from the one GetHitTest reads, the texts would
  // name the wrong rows.
  f->View->OnMouseMove = [&](TComponent*, TShiftState, int x, int y) {
    TcxGridHitTest hit = f->View->GetHitTest(x, y);
    std::string what = hit.kind == TcxGridHitTest::htHeader ? "header " : hit.kind == TcxGridHitTest::htCell ? "cell " : "other ";
    if (hit.Column) what += hit.Column->Caption();
    if (hit.Row && hit.Row->IsData()) what += " " + hit.Row->DisplayTexts(f->Produto->Index());
    seen.push_back(what);
  };
  int leaves = 0;
  f->View->OnMouseLeave = [&](TComponent*) { ++leaves; };
  int produto = 2 * 16 + 40;
  // Body rows from the top: BOVINOS, CORTES, PICANHA, ALCATRA, the footer of CORTES, MIUDOS,
  // FIGADO. Row 2 is therefore PICANHA and row 6 FIGADO, while the group row at 5 gives neither a
  // column nor a product.
  QTest::mouseMove(grid->viewport(), RowPoint(2, produto));
  QTest::mouseMove(grid->viewport(), RowPoint(5, produto));  // the group row of MIUDOS
  QTest::mouseMove(grid->viewport(), RowPoint(6, produto));
  QTest::mouseMove(grid->viewport(), QPoint(produto, RowHeight() + RowHeight() / 2));
  EXPECT_EQ(seen, (std::vector<std::string>{"cell Descrição PICANHA", "other ", "cell Descrição FIGADO", "header Descrição"}));
  // The moves above stay within the viewport, so the leaving is sent by hand.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(grid->viewport(), &leave);
  EXPECT_EQ(leaves, 1);
}

// A header made taller than a line (two lines of stores' names over narrow columns) wraps its
// captions at their words and line breaks instead of widening the columns; the rows begin below it.
TEST_F(QtGrid, ATallerHeaderWrapsItsCaptionsOverItsLines) {
  auto* widget = dynamic_cast<GridWidget*>(grid);
  ASSERT_NE(widget, nullptr);
  const int produto = 0;  // the first visible column: the grouped ones are not shown
  const QFontMetrics fm(grid->font());
  // The first caption can break at its spaces; the second brings its own line break as "\r". Both
  // have to end up on two lines in a column of 100 pixels.
  for (const char* caption : {"Loja 49 Bom Preço Centro", "49\rBom Preço C"}) {
    SCOPED_TRACE(caption);
    f->Produto->SetCaption(caption);
    f->Produto->SetWidth(100);
    // Sets the one-line header to measure against. It has to be set in each round, because the
    // first round leaves 32 behind.
    f->View->OptionsView.HeaderHeight = 0;
    ExtRefresh();
    QApplication::processEvents();
    const int oneLineWidth = widget->Widths()[produto];
    const int oneLineTop = widget->CellRectNow(3, produto).top();

    f->View->OptionsView.HeaderHeight = 32;
    ExtRefresh();
    QApplication::processEvents();
    EXPECT_EQ(widget->Widths()[produto], 100);
    EXPECT_LE(widget->Widths()[produto], oneLineWidth);
    // The 32 asks for a second line of text, and the header grows by just that line's spacing. Row
    // 3 serves as a mark for how far the body moved down.
    EXPECT_EQ(widget->CellRectNow(3, produto).top(), oneLineTop + fm.lineSpacing());

    // The caption's ink spans two lines of text in the column's header cell.
    const QImage shown = grid->viewport()->grab().toImage();
    const QRect cell = widget->CellRectNow(3, produto);
    // The header starts under the band line and is one row plus one text line high. With rows of
    // 20 and a line spacing of 14 it runs from 20 to 54.
    const int headerTop = RowHeight(), headerBottom = RowHeight() + RowHeight() + fm.lineSpacing();
    // A pixel near the cell's corner, clear of the caption, gives the background. Ink is whatever
    // is more than 60 grey levels darker; the margins in the loops keep the cell's borders from
    // being counted.
    const QRgb back = shown.pixel(cell.left() + 2, headerTop + 2);
    int firstInk = -1, lastInk = -1;
    for (int y = headerTop + 2; y < headerBottom - 2; ++y)
      for (int x = cell.left() + 4; x < cell.right() - 4; ++x)
        if (qGray(shown.pixel(x, y)) + 60 < qGray(back)) {
          if (firstInk < 0) firstInk = y;
          lastInk = y;
        }
    ASSERT_GE(firstInk, 0) << "no caption drawn";
    // Ink on a single line cannot span more than the font's height, so a larger distance from
    // first to last ink means two lines.
    EXPECT_GT(lastInk - firstInk, fm.height()) << "one line of caption only";
  }
}

TEST_F(QtGrid, DraggingTheSplitterResizesTheControlItLeansOn) {
  QWidget* splitter = WidgetFor(f->Splitter);
  ASSERT_NE(splitter, nullptr);
  // QRect's bottom() is the last pixel inside the rectangle, hence the 1: the two controls touch
  // without a gap.
  EXPECT_EQ(splitter->geometry().bottom() + 1, WidgetFor(f->Pages)->geometry().top());
  int gridHeight = WidgetFor(f->Grid)->height();
  // Points in the splitter's own coordinates: from y = 2 to y = -18 is 20 pixels up, which takes
  // the pages from 80 to 100 and the same 20 from the grid.
  QPoint at(100, 2), to(100, -18);
  // Sends the mouse event directly, with the buttons held stated by the caller: the move needs the
  // left one down, or it would be no drag, and the release has none left.
  auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, splitter->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(splitter, &e);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  EXPECT_EQ(f->Pages->Height(), 100) << "20 pixels up";
  QApplication::processEvents();
  EXPECT_EQ(WidgetFor(f->Pages)->height(), 100);
  EXPECT_EQ(WidgetFor(f->Grid)->height(), gridHeight - 20);
}

TEST_F(QtGrid, AFailureWhileTheGridReadsItsRowsIsToldOnceAndTheGridKeepsDrawing) {
  std::vector<std::string> errors;
  // Collects the errors told to the user. The three rounds of refresh and repaint below give the
  // failing read several chances to be told again.
  Application().OnException = [&](TComponent*, const std::exception& e) { errors.push_back(e.what()); };
  // A sum over a text column cannot be computed: the rows cannot be read.
  f->View->DataController().AddFooterSummary(TcxSummaryKind::skSum, "PRODUTO", ",0");
  f->View->DataController().FullExpand();
  for (int i = 0; i < 3; ++i) {
    ExtRefresh();
    QApplication::processEvents();
    grid->viewport()->repaint();
  }
  std::vector<std::string> lines = GridLines(DumpText(*f));
  // Reset before the first ASSERT, which leaves the test when it fails: the handler refers to
  // errors, a local, and the application object outlives it.
  Application().OnException = nullptr;
  ASSERT_EQ(errors.size(), 1u) << "once, not at every repaint";
  EXPECT_EQ(lines.size(), 3u) << "the grid, its bands and header, no rows";
  EXPECT_FALSE(grid->grab().isNull());
}

TEST_F(QtGrid, ADoubleClickOnAnEditableCellOpensAnEditorWhoseTextTheModelWrites) {
  const int quantidade = 1;  // among the visible columns: Descrição, Quantidade
  QPoint cell = GridCellRect(*f->Grid, 2, quantidade).center();  // PICANHA's
  // Goes by visibility, so an editor that was closed but remains as a hidden child of the viewport
  // does not count as open.
  auto editor = [&] {
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return static_cast<QLineEdit*>(nullptr);
  };
  // Reads the weight from the dataset by product name, so the result does not depend on what the
  // grid shows. An empty string means that the product was not found.
  auto picanha = [&] {
    for (int r = 0; r < f->data.RowCount(); ++r)
      if (f->data.RowDisplayText(r, *f->data.FindField("PRODUTO")) == "PICANHA")
        return f->data.RowDisplayText(r, *f->data.FindField("PESO"));
    return std::string();
  };
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), "-2");
  QTest::keyClicks(editor(), "7,5");
  QTest::keyClick(editor(), Qt::Key_Escape);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(picanha(), "-2") << "Esc drops what was typed";

  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  ASSERT_NE(editor(), nullptr);
  // What is typed takes the place of the old text: the result is "7,5", not "-27,5" or "-27,5" in
  // some other order.
  QTest::keyClicks(editor(), "7,5");
  QTest::keyClick(editor(), Qt::Key_Return);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(picanha(), "7,5");
  EXPECT_NE(GridLines(DumpText(*f))[5].find("PICANHA\t7,5"), std::string::npos);
}

// A check-box column is drawn and dumped as boxes; a click on one turns its field's value over,
// and a double click opens no editor: a box takes no typed text.
TEST_F(QtGrid, ACheckBoxColumnShowsBoxesThatAClickTurnsOver) {
  // Closed first because the table reads its columns and rows when it opens. The new column needs
  // a matching cell in each row, and the groups are expanded again after the reopening.
  f->data.Close();
  f->data.columns.push_back({"ATIVO", db::ftInteger});
  for (size_t i = 0; i < f->data.rows.size(); ++i) f->data.rows[i].push_back(Variant(i % 2 == 0 ? 1 : 0));
  f->data.Open();
  f->View->DataController().FullExpand();
  TcxGridDBBandedColumn* ativo = f->View->CreateColumn("DBTVConsultaAtivo", 1);
  ativo->SetFieldName("ATIVO");
  ativo->SetCaption("Ativo");
  ativo->Properties().Kind = TcxPropertiesKind::pkCheckBox;
  ativo->Properties().ValueChecked = Variant(1);
  ativo->Properties().ValueUnchecked = Variant(0);
  ExtRefresh();
  QApplication::processEvents();
  auto ativoDe = [&](const char* produto) {
    for (int r = 0; r < f->data.RowCount(); ++r)
      if (f->data.RowDisplayText(r, *f->data.FindField("PRODUTO")) == produto)
        return f->data.RowDisplayText(r, *f->data.FindField("ATIVO"));
    return std::string();
  };
  std::vector<std::string> lines = GridLines(DumpText(*f));
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[5], "row\tPICANHA\t-2\t[ ]");
  EXPECT_EQ(lines[6], "row\tALCATRA\t4\t[x]");
  // Ativo was created last and in the last band, which makes it visible column 2, after Descrição
  // and Quantidade.
  const QPoint caixa = GridCellRect(*f->Grid, 2, 2).center();  // PICANHA's Ativo
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, caixa);
  EXPECT_EQ(ativoDe("PICANHA"), "1");
  EXPECT_EQ(GridLines(DumpText(*f))[5], "row*\tPICANHA\t-2\t[x]") << "focused and checked";
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, caixa);
  for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) EXPECT_FALSE(e->isVisible()) << "no editor";
  EXPECT_EQ(ativoDe("ALCATRA"), "1") << "the other rows stay as they were";
}

TEST_F(QtGrid, TheNewItemRowAppendsAndACellsButtonRunsItsHandler) {
  int clicked = 0;
  f->Peso->Properties().OnButtonClick = [&](TComponent*) { ++clicked; };
  f->View->OptionsView.NewItemRow = true;
  ExtRefresh();
  QApplication::processEvents();
  // The new-item row is not counted as a body row here: PICANHA is still row 2. It does take up a
  // line, so with lines of 20 pixels the cell's top moves from 80 to 100.
  QRect first = GridCellRect(*f->Grid, 2, 1);  // PICANHA's Quantidade, one line lower
  EXPECT_EQ(first.top(), 5 * RowHeight()) << "under the bands, the header, the new-item row and two group rows";
  // The button sits at the cell's right end, so the click goes 6 pixels inside that edge instead
  // of to the middle.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(first.right() - 6, first.center().y()));
  EXPECT_EQ(clicked, 1) << "the cell's button";
  int records = f->data.RowCount();
  // Two and a half lines down is the middle of the new-item row, directly under the header.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 2 * RowHeight() + RowHeight() / 2));
  EXPECT_EQ(f->data.RowCount(), records + 1) << "the new-item row";
}

// Many products under the same groups, the window scrolled to the middle of them.
class QtBigGrid : public QtGrid {
 protected:
  // Adds 600 products to one group, with codes 100 to 699 and names of equal length, "CORTE 1000"
  // to "CORTE 1599". The reopening makes the table hand them over. The paint filters go in after
  // the events are processed, so that the painting this causes is not recorded.
  void SetUp() override {
    QtGrid::SetUp();
    for (int i = 0; i < 600; ++i)
      f->data.rows.push_back({100 + i, "BOVINOS", "CORTES", "CORTE " + std::to_string(1000 + i), Variant(i * 1.0)});
    f->data.Close();
    f->data.Open();
    f->View->DataController().FullExpand();
    // Called as cells are read for display; the count tells how much a change made the grid read.
    f->View->Styles.OnGetContentStyle = [this](TcxGridTableView*, TcxCustomGridRow*, TcxGridColumn*, TcxStyle*&) {
      ++styled;
    };
    QApplication::processEvents();
    grid->installEventFilter(&painted);
    grid->viewport()->installEventFilter(&painted);
  }
  // The regions painted since the last clear.
  struct Painted : QObject {
    QRegion region;
    // Answers false so that the paint goes on to the widget: the filter just watches.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } painted;
  int styled = 0;
  // An upper bound: the lines of the whole viewport, headers included, and two more for lines cut
  // at an edge.
  int LinesInView() const { return grid->viewport()->height() / RowHeight() + 2; }
};

TEST_F(QtBigGrid, AFocusMoveReadsTheRowsInViewAndRepaintsTheOldAndNewFocusedRows) {
  QPoint row3 = RowPoint(3, 2 * 16 + 40);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, row3);
  QApplication::processEvents();
  const std::string clicked = f->View->Controller().FocusedRow()->DisplayTexts(f->Produto->Index());
  // Both records are cleared after the click has settled, so what follows belongs to the key press
  // alone.
  styled = 0;
  painted.region = QRegion();
  QTest::keyClick(WidgetFor(f)->focusWidget(), Qt::Key_Down);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !painted.region.isEmpty(); }, 500)) << "a repaint";
  EXPECT_NE(f->View->Controller().FocusedRow()->DisplayTexts(f->Produto->Index()), clicked);
  const int columns = static_cast<int>(f->View->VisibleColumns().size());
  EXPECT_GT(styled, 0) << "the rows in view are read again";
  // The bound is the lines in view times the visible columns, one style call a cell. Reading the
  // 600 added products would exceed it by far.
  EXPECT_LE(styled, LinesInView() * columns) << "and only they, of " << f->data.RowCount() << " products";
  // Two lines high, starting at the top of body row 3: the clicked row and the one below it, to
  // which Down moves.
  QRect rows(0, row3.y() - RowHeight() / 2, grid->viewport()->width(), 2 * RowHeight());
  EXPECT_FALSE(painted.region.isEmpty());
  EXPECT_TRUE(QRegion(rows).contains(painted.region.boundingRect())) << "repainted: the old and the new focused row";
}

TEST_F(QtBigGrid, ColumnsFitTheLongestTextInViewWhenTheDataChange) {
  const int produto = 0;  // among the visible columns: Descrição, Quantidade
  const int narrow = GridCellRect(*f->Grid, 2, produto).width();
  // A long name far below the window does not widen the column; once the rows change with it in
  // view, the column fits it.
  const std::string name = "CORTE DE NOME MUITO MAIS LONGO QUE OS OUTROS";
  // Code 650 is the 551st added product, record 555, far below the first screen.
  f->data.Locate("CODIGO", Variant(650));
  f->data.Edit();
  f->data.FieldByName("PRODUTO").SetAsString(name);
  f->data.Post();
  QApplication::processEvents();
  // Locating the record moved the focus far down, so the window is brought back to the top before
  // the width is compared.
  f->View->Controller().SetTopRowIndex(0);
  QApplication::processEvents();
  EXPECT_EQ(GridCellRect(*f->Grid, 2, produto).width(), narrow);
  // RecNo counts from 1 and RowOfRecord from 0. The row's index differs from the record's because
  // group rows and sorting come in between, so it has to be asked for.
  f->View->Controller().SetTopRowIndex(f->View->ViewData().RowOfRecord(f->data.RecNo() - 1)->Index());
  QApplication::processEvents();
  EXPECT_GE(GridCellRect(*f->Grid, 2, produto).width(), QFontMetrics(grid->font()).horizontalAdvance(ToQ(name)));
}

TEST_F(QtBigGrid, AChangeOfTheRowsRepaintsOnlyTheLinesThatChangedAndShowsWhatAFullReadShows) {
  // Draws the viewport as it stands into an image, which can be compared pixel by pixel with
  // another.
  auto render = [&] {
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    grid->viewport()->render(&image);
    return image;
  };
  for (int i = 0; i < 3; ++i) {  // the reads and paints that showing the grid left pending
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  const int lines = grid->viewport()->height() / RowHeight();
  const std::vector<TGridDisplayRow> wereShown = f->View->DisplayRows(0, lines);
  const QImage before = render();
  Painted body;  // the viewport's own paints (a render paints too: it comes before and after)
  grid->viewport()->installEventFilter(&body);
  // A row in view gets a new weight as wide as the old one: its line (focused now), the line that
  // had the focus and the totals change; nothing moves.
  const int line = 3;
  ASSERT_EQ(wereShown[line].kind, TGridDisplayRow::Data);
  ASSERT_TRUE(f->data.Locate("PRODUTO", Variant(wereShown[line].cells[0])));
  f->data.Edit();
  // Takes 8 if the weight is 7 already, so that the value does change.
  f->data.FieldByName("PESO").SetAsFloat(f->data.FieldByName("PESO").AsFloat() == 7 ? 8 : 7);
  f->data.Post();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !body.region.isEmpty(); }, 500)) << "a repaint";
  QApplication::processEvents();
  // Removed before the next render(), whose own painting would otherwise be added to the region
  // and hide a line repainted without need.
  grid->viewport()->removeEventFilter(&body);

  const std::vector<TGridDisplayRow> shown = f->View->DisplayRows(0, lines);
  ASSERT_EQ(shown.size(), wereShown.size());
  const int width = grid->viewport()->width();
  // Collects where painting is allowed: the footer's strip at the bottom, for the totals, and then
  // the lines whose texts, focus or selection differ between the two readings.
  QRegion changed(0, grid->viewport()->height() - RowHeight() - 2, width, RowHeight() + 2);  // the footer
  const int bodyTop = RowPoint(0, 0).y() - RowHeight() / 2;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i].cells != wereShown[i].cells || shown[i].focused != wereShown[i].focused ||
        shown[i].selected != wereShown[i].selected)
      changed += QRect(0, bodyTop + static_cast<int>(i) * RowHeight(), width, RowHeight());
  EXPECT_TRUE(body.region.intersects(QRect(0, bodyTop + line * RowHeight(), width, RowHeight())))
      << "the changed row is repainted";
  EXPECT_TRUE(body.region.subtracted(changed).isEmpty()) << "and only the lines that changed";

  // The lines not repainted show what they showed before; the whole picture is what a read of
  // everything draws.
  const QImage after = render();
  ASSERT_EQ(before.size(), after.size());
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      // Inside the repainted region a difference is expected; outside it one would mean a picture
      // gone out of date. ASSERT stops at the first such pixel instead of reporting thousands.
      if (!body.region.contains(QPoint(x, y))) {
        ASSERT_EQ(before.pixel(x, y), after.pixel(x, y)) << "a pixel outside the repainted lines at " << x << "," << y;
      }
    }
  EXPECT_NE(before, after);
  auto* widget = dynamic_cast<GridWidget*>(grid);
  ASSERT_NE(widget, nullptr);
  // Reads everything afresh. If the partial update had left something stale, the picture after
  // this would differ.
  widget->Reload();
  EXPECT_EQ(render(), after);
}

TEST_F(QtGrid, ATimerOfAShownFormRunsWhileEnabled) {
  // 30 milliseconds are six intervals of 5, time enough for a running timer to show itself.
  QTest::qWait(30);
  EXPECT_EQ(f->ticks, 0) << "disabled";
  f->Timer->SetEnabled(true);
  // Waits in small steps and stops at the second tick, so a slow machine gets up to 100 rounds and
  // a fast one loses no time.
  for (int i = 0; i < 100 && f->ticks < 2; ++i) QTest::qWait(5);
  EXPECT_GE(f->ticks, 2);
  f->Timer->SetEnabled(false);
  // Taken after the timer is disabled, so the comparison covers just the time in which no tick may
  // come.
  int ticks = f->ticks;
  QTest::qWait(30);
  EXPECT_EQ(f->ticks, ticks);
}

}  // namespace
}  // namespace ui_qt
