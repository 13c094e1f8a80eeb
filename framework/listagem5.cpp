#include "framework/listagem5.h"

#include <algorithm>
#include <cmath>

#include "platform/db/field.h"
#include "platform/report/dataset_rows.h"
#include "platform/report/engine.h"
#include "platform/report/metrics.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"

namespace framework {

using namespace report;

namespace {

constexpr double kHeaderBandHeight = 6, kDetailBandHeight = 5;
// The footer's date and page labels move this far right when the page turns landscape.
constexpr double kLandscapeShift = 328;
// Room between two columns, so that a right-aligned number does not run into the next text.
constexpr double kColumnGap = 6;
// Smaller print is hard to read; below it plain texts are shortened instead.
constexpr double kMinFontSize = 6.5;
// A shortened plain text keeps at least this much room (mm), and never less than its header.
constexpr double kMinTextWidth = 15;

// The painter may kern and round a little differently from the measure.
double WithSlack(double mm) { return mm * 1.02 + 0.4; }

bool PlainText(const db::TField* field) {
  return field && (field->DataType() == db::ftString || field->DataType() == db::ftMemo);
}

struct PlannedColumn {
  const TColunaListagem* column;
  const db::TField* field;
  HAlign align;
  double header;  // mm the bold caption needs at the base font size
  double need;    // mm the widest text needs at the base font size
  double width = 0;  // mm given, at the chosen size
};

double Sum(const std::vector<PlannedColumn>& columns, double scale, double gap) {
  double total = 0;
  for (const auto& c : columns) total += c.need * scale;
  return total + gap * (columns.empty() ? 0 : static_cast<double>(columns.size() - 1));
}

// Takes room from the widest plain texts first, down to their floor, until `excess` is gone.
void ShortenPlainTexts(std::vector<PlannedColumn>& columns, double excess, double scale) {
  auto floorOf = [&](const PlannedColumn& c) { return std::max(c.header * scale, std::min(c.need * scale, kMinTextWidth)); };
  while (excess > 1e-9) {
    PlannedColumn* widest = nullptr;
    double next = 0;
    for (auto& c : columns) {
      if (!PlainText(c.field) || c.width <= floorOf(c) + 1e-9) continue;
      if (!widest || c.width > widest->width) {
        if (widest) next = std::max(next, widest->width);
        widest = &c;
      } else {
        next = std::max(next, c.width);
      }
    }
    if (!widest) return;
    const double cut = std::min({excess, widest->width - floorOf(*widest), std::max(widest->width - next, 0.5)});
    widest->width -= cut;
    excess -= cut;
  }
}

}  // namespace

TF_Listagem5::TF_Listagem5(ui::TComponent* owner) : TF_Relatorio_Default5(owner) {
  Item("QRShape2").visible = false;
  Item("ShapeRodape").visible = false;
  ColumnHeaderBand1 = &QuickRep.AddBand(BandKind::ColumnHeader, "ColumnHeaderBand1", kHeaderBandHeight);
  DetailBand1 = &QuickRep.AddBand(BandKind::Detail, "DetailBand1", kDetailBandHeight);
}

bool TF_Listagem5::AlinhaDireita(db::TFieldType type, TOrigemListagem origin) {
  switch (type) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftBCD:
    case db::ftLargeint: return true;
    case db::ftString:
    case db::ftDateTime: return origin != TOrigemListagem::olDBGrid;
    default: return false;
  }
}

void TF_Listagem5::TurnLandscape() {
  QuickRep.page.orientation = Orientation::Landscape;
  for (const char* name : {"QRLabel2", "QRSysData1", "QRLabel3", "QRSysData2"})
    Item(name).left += UnitsToMm(kLandscapeShift);
}

// Every column is as wide as its widest text, caption included, so nothing prints cut. A page
// too narrow turns landscape, then the print gets smaller, then plain texts end in "…"; only
// what still does not fit is left out, as before.
void TF_Listagem5::CriaRelatorio(db::TDataSet* dataSet, const std::vector<TColunaListagem>& columns,
                                 TOrigemListagem origin) {
  DataSet = dataSet;
  if (!dataSet) return;
  Font base, bold;
  bold.bold = true;
  DataSetRows rows(*dataSet);
  std::vector<PlannedColumn> planned;
  for (const auto& column : columns) {
    if (origin == TOrigemListagem::olBandedView && !column.visible) continue;
    const db::TField* field = dataSet->FindField(column.fieldName);
    const HAlign align = field && AlinhaDireita(field->DataType(), origin) ? HAlign::Right : HAlign::Left;
    PlannedColumn p{&column, field, align, WithSlack(TextWidth(bold, column.caption)), 0};
    p.need = p.header;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const std::string text = column.displayFormat.empty()
                                   ? rows.DisplayText(column.fieldName)
                                   : FormatValue(rows.Value(column.fieldName), column.displayFormat);
      p.need = std::max(p.need, WithSlack(TextWidth(base, text)));
    }
    planned.push_back(p);
  }

  const double gap = UnitsToMm(kColumnGap);
  if (Sum(planned, 1, gap) > QuickRep.BandWidth() + 1e-9) TurnLandscape();
  const double room = QuickRep.BandWidth();
  double scale = 1;
  if (Sum(planned, 1, gap) > room + 1e-9) {
    const double needed = Sum(planned, 1, 0);
    const double fits = std::floor((room - Sum(planned, 0, gap)) / needed * base.size * 10) / 10;
    scale = std::max(kMinFontSize, std::min(base.size, fits)) / base.size;
  }
  for (auto& p : planned) p.width = p.need * scale;
  ShortenPlainTexts(planned, Sum(planned, scale, gap) - room, scale);

  double left = 0;  // mm from the band's left edge
  int index = 0;
  for (const auto& p : planned) {
    ++index;
    if (left + p.width > room + 1e-9) continue;  // left out; the next column may take its place
    const std::string suffix = std::to_string(index);
    auto& label = ColumnHeaderBand1->Add(Label("QRLabelColuna" + suffix, p.column->caption, left, 1, p.width, 4.5));
    label.font.bold = true;
    label.font.size = base.size * scale;
    label.align = p.align;
    auto& text = DetailBand1->Add(DataText("QRDBTextColuna" + suffix, p.column->fieldName, left, 0.5, p.width, 4.5));
    text.font.size = base.size * scale;
    text.align = p.align;
    text.displayFormat = p.column->displayFormat;
    text.elide = p.width < p.need * scale - 1e-9;
    left += p.width + gap;
  }
}

void TF_Listagem5::CriaRelatorio(ui::TComponent& gridOrView) {
  std::vector<TColunaListagem> columns;
  if (auto* grid = dynamic_cast<ui::TCustomDBGrid*>(&gridOrView)) {
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      const ui::TColumn* c = grid->Columns(i);
      columns.push_back({c->TitleCaption(), c->Width(), c->FieldName(), c->Visible(), {}});
    }
    CriaRelatorio(grid->DataSet(), columns, TOrigemListagem::olDBGrid);
    return;
  }
  auto* view = dynamic_cast<ui::TcxGridTableView*>(&gridOrView);
  if (!view) return;
  const bool banded = dynamic_cast<ui::TcxGridBandedTableView*>(view) != nullptr;
  // A banded view lists what it shows, in its display order; a table view every column.
  std::vector<ui::TcxGridColumn*> source = banded ? view->VisibleColumns() : std::vector<ui::TcxGridColumn*>{};
  if (!banded)
    for (int i = 0; i < view->ColumnCount(); ++i) source.push_back(view->Columns(i));
  for (const ui::TcxGridColumn* c : source)
    columns.push_back({c->Caption(), c->Width(), c->FieldName(), banded ? true : c->Visible(),
                       c->Properties().DisplayFormat});
  CriaRelatorio(view->DataController().DataSet(), columns,
                banded ? TOrigemListagem::olBandedView : TOrigemListagem::olTableView);
}

}  // namespace framework
