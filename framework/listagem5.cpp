#include "framework/listagem5.h"

#include "platform/db/field.h"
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

void TF_Listagem5::CriaRelatorio(db::TDataSet* dataSet, const std::vector<TColunaListagem>& columns,
                                 TOrigemListagem origin) {
  DataSet = dataSet;
  if (!dataSet) return;
  double left = 0;  // mm from the band's left edge
  int index = 0;
  for (const auto& column : columns) {
    if (origin == TOrigemListagem::olBandedView && !column.visible) continue;
    ++index;
    const double width = UnitsToMm(column.width);
    const db::TField* field = dataSet->FindField(column.fieldName);
    const HAlign align =
        field && AlinhaDireita(field->DataType(), origin) ? HAlign::Right : HAlign::Left;
    const std::string labelName = "QRLabelColuna" + std::to_string(index);
    const std::string textName = "QRDBTextColuna" + std::to_string(index);
    auto& label = ColumnHeaderBand1->Add(Label(labelName, column.caption, left, 1, width, 4.5));
    label.font.bold = true;
    label.align = align;
    auto& text = DetailBand1->Add(DataText(textName, column.fieldName, left, 0.5, width, 4.5));
    text.align = align;

    if (text.Right() > QuickRep.BandWidth() + 1e-9 && QuickRep.page.orientation == Orientation::Portrait) {
      QuickRep.page.orientation = Orientation::Landscape;
      for (const char* name : {"QRLabel2", "QRSysData1", "QRLabel3", "QRSysData2"})
        Item(name).left += UnitsToMm(kLandscapeShift);
    }
    if (text.Right() > QuickRep.BandWidth() + 1e-9) {
      // Left out; the next column takes its place.
      ColumnHeaderBand1->Remove(labelName);
      DetailBand1->Remove(textName);
      continue;
    }
    left += width + UnitsToMm(kColumnGap);
  }
}

void TF_Listagem5::CriaRelatorio(ui::TComponent& gridOrView) {
  std::vector<TColunaListagem> columns;
  if (auto* grid = dynamic_cast<ui::TCustomDBGrid*>(&gridOrView)) {
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      const ui::TColumn* c = grid->Columns(i);
      columns.push_back({c->TitleCaption(), c->Width(), c->FieldName(), c->Visible()});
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
    columns.push_back({c->Caption(), c->Width(), c->FieldName(), banded ? true : c->Visible()});
  CriaRelatorio(view->DataController().DataSet(), columns,
                banded ? TOrigemListagem::olBandedView : TOrigemListagem::olTableView);
}

}  // namespace framework
