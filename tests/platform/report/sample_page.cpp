// Writes the first page of a sample listing as a PNG (default listing.png), to look at it.
#include <iostream>

#include "platform/report/engine.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"

using namespace report;

int main(int argc, char** argv) {
  // Installed before any layout or drawing, because the PNG at the end is drawn through the Qt
  // renderer.
  InstallQtRenderer();
  const std::string out = argc > 1 ? argv[1] : "listing.png";
  Report r;
  r.title = "Listagem de Produtos";
  auto& header = r.AddBand(BandKind::PageHeader, "Cabecalho", 16);
  auto& title = header.Add(Label("Titulo", "Listagem de Produtos", 0, 2, 150, 8));
  title.font.size = 14;
  title.font.bold = true;
  header.Add(LineElement("Linha", LineDirection::Horizontal, 0, 13, r.BandWidth(), 2));
  auto& columns = r.AddBand(BandKind::ColumnHeader, "Colunas", 7);
  // One table places both the caption and the data of a column, so the two bands line up. Each
  // column starts 4 units after the previous one ends: NOME runs from 24 to 114 and PESO starts at
  // 118.
  struct Col {
    const char* field;
    const char* caption;
    double left, width;
    bool right;
  } cols[] = {{"CODIGO", "Código", 0, 20, true}, {"NOME", "Descrição", 24, 90, false},
              {"PESO", "Peso (kg)", 118, 30, true}, {"EMISSAO", "Emissão", 152, 30, false}};
  // `columns` is still used after this call, so the code relies on band references staying valid
  // when another band is added.
  auto& detail = r.AddBand(BandKind::Detail, "Detalhe", 5.5);
  for (const auto& c : cols) {
    auto& l = columns.Add(Label(std::string("L") + c.field, c.caption, c.left, 1, c.width, 5));
    l.font.bold = true;
    l.align = c.right ? HAlign::Right : HAlign::Left;
    auto& d = detail.Add(DataText(std::string("D") + c.field, c.field, c.left, 0, c.width, 5));
    d.align = l.align;
  }
  // The name is the "D" prefix plus the field from `cols`; renaming PESO there means changing it
  // here too.
  detail.Find("DPESO")->displayFormat = "###,###,##0.000";
  auto& footer = r.AddBand(BandKind::PageFooter, "Rodape", 10);
  footer.Add(LineElement("LinhaRodape", LineDirection::Horizontal, 0, 0, r.BandWidth(), 1));
  footer.Add(Label("Empresa", " VELKA - Sistemas Corporativos", 0, 3, 80, 5)).font.size = 8;
  footer.Add(SystemText("Emissao", SystemValue::DateTime, 105, 3, 50, 5)).text = "Emissão: ";
  footer.Add(SystemText("Pagina", SystemValue::PageOfCount, 160, 3, 30, 5)).text = "Página: ";
  TableRowSource rows({"CODIGO", "NOME", "PESO", "EMISSAO"});
  // Values follow the order of the field names above. Row 1 gives tipo 2, 1237.75 and 2 March; `i
  // % 28` keeps the day between 1 and 28.
  for (int i = 1; i <= 120; ++i)
    rows.AddRow({i, "Coxão mole resfriado tipo " + std::to_string(i % 7 + 1), 1234.5 + i * 3.25,
                 core::Variant::DateTime(core::EncodeDate(2024, 3, 1 + i % 28))});
  Document doc = Paginate(r, &rows);
  // Page indexes start at 0, so this is the page reported below as page 1.
  WritePagePng(doc, 0, out, 96);
  std::cout << out << ": page 1 of " << doc.PageCount() << "\n";
  return 0;
}
