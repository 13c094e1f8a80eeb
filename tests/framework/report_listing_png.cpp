// Not a test: writes the first page of a listing built from grid columns as a PNG (default
// listagem.png), to look at it as a person would; with --inconsistencias first, the printed list
// of accounting inconsistencies instead.
#include <iostream>

#include "framework/inconsistency_report.h"
#include "framework/listagem5.h"
#include "platform/db/clientdataset.h"
#include "platform/db/field.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"

namespace {

// Fills twelve rows in memory, hands the data set to the report and writes only page index 0 to
// the path in out. Its return value becomes the exit code of main.
int Inconsistencias(const std::string& out) {
  db::TClientDataSet rows;
  rows.FieldDefs().Add("CODIGO_EMPRESA", db::ftInteger);
  rows.FieldDefs().Add("DATA", db::ftDate);
  rows.FieldDefs().Add("CHAVE", db::ftString, 30);
  rows.FieldDefs().Add("ESPECIE", db::ftString, 10);
  rows.FieldDefs().Add("DOCUMENTO", db::ftString, 20);
  rows.FieldDefs().Add("DESCRICAO_ERRO", db::ftMemo);
  rows.CreateDataSet();
  for (int i = 1; i <= 12; ++i) {
    rows.Append();
    rows.FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
    // The loop counter doubles as the day of July, so the row count cannot grow past 31 without
    // changing this date.
    rows.FieldByName("DATA").SetAsDateTime(core::EncodeDate(2024, 7, i));
    rows.FieldByName("CHAVE").SetAsString("NF " + std::to_string(1000 + i));
    rows.FieldByName("ESPECIE").SetAsString("NFS");
    rows.FieldByName("DOCUMENTO").SetAsString("0000" + std::to_string(i));
    std::string text = "Conta contábil 1.1.2." + std::to_string(i) + " sem contrapartida no lote " + std::to_string(7 * i);
    // Rows 3, 6, 9 and 12 get a much longer text, so the picture shows short and long descriptions
    // side by side.
    if (i % 3 == 0) text += "; o evento de venda não tem regra de contabilização para a espécie NFS nesta empresa";
    rows.FieldByName("DESCRICAO_ERRO").SetAsString(text);
    rows.Post();
  }
  framework::TRelatorioInconsistencia report(rows);
  report.sEmpresaContabil = "FRIGORIFICO MODELO LTDA";
  report.sPeriodoContabil = "01/07/2024 a 31/07/2024";
  auto doc = report.Pages();
  report::WritePagePng(*doc, 0, out, 96);
  std::cout << out << ": page 1 of " << doc->PageCount() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the branch on the arguments because both paths end in WritePagePng.
  report::InstallQtRenderer();
  // With the switch given, the output path moves to the second argument; without it, the first
  // argument is the path.
  if (argc > 1 && std::string(argv[1]) == "--inconsistencias") return Inconsistencias(argc > 2 ? argv[2] : "inconsistencias.png");
  const std::string out = argc > 1 ? argv[1] : "listagem.png";
  db::TClientDataSet data;
  data.FieldDefs().Add("CODIGO", db::ftInteger);
  data.FieldDefs().Add("NOME", db::ftString, 60);
  data.FieldDefs().Add("PESO", db::ftFloat);
  data.FieldDefs().Add("EMISSAO", db::ftDate);
  data.CreateDataSet();
  // The field can only be looked up once CreateDataSet has run. Row 1 weighs 1234.5 + 3.25 =
  // 1237.75, which this format pads to three decimals.
  data.FieldByName("PESO").SetDisplayFormat("###,###,##0.000");
  for (int i = 1; i <= 80; ++i) {
    data.Append();
    data.FieldByName("CODIGO").SetAsInteger(1000 + i);
    data.FieldByName("NOME").SetAsString("Coxão mole resfriado tipo " + std::to_string(i % 7 + 1));
    data.FieldByName("PESO").SetAsFloat(1234.5 + i * 3.25);
    // The remainder keeps the day between 1 and 28: row 28 gives day 1 and row 80 gives day 25.
    data.FieldByName("EMISSAO").SetAsDateTime(core::EncodeDate(2024, 3, 1 + i % 28));
    data.Post();
  }
  framework::TF_Listagem5 listing(nullptr);
  // The data set is passed by address and stays in scope until the page is written. The columns
  // must be built before Prepare lays out the pages.
  listing.CriaRelatorio(&data,
                        {{"Código", 70, "CODIGO"}, {"Descrição", 330, "NOME"}, {"Peso (kg)", 120, "PESO"},
                         {"Emissão", 90, "EMISSAO"}},
                        framework::TOrigemListagem::olDBGrid);
  listing.SetTitulo("Listagem Produtos");
  auto doc = listing.Prepare();
  report::WritePagePng(*doc, 0, out, 96);
  std::cout << out << ": page 1 of " << doc->PageCount() << "\n";
  return 0;
}
