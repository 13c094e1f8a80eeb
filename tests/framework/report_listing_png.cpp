// Not a test: writes the first page of a listing built from grid columns as a PNG (default
// listagem.png), to look at it as a person would.
#include <iostream>

#include "framework/listagem5.h"
#include "platform/db/clientdataset.h"
#include "platform/db/field.h"
#include "platform/report/render.h"

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "listagem.png";
  db::TClientDataSet data;
  data.FieldDefs().Add("CODIGO", db::ftInteger);
  data.FieldDefs().Add("NOME", db::ftString, 60);
  data.FieldDefs().Add("PESO", db::ftFloat);
  data.FieldDefs().Add("EMISSAO", db::ftDate);
  data.CreateDataSet();
  data.FieldByName("PESO").SetDisplayFormat("###,###,##0.000");
  for (int i = 1; i <= 80; ++i) {
    data.Append();
    data.FieldByName("CODIGO").SetAsInteger(1000 + i);
    data.FieldByName("NOME").SetAsString("Coxão mole resfriado tipo " + std::to_string(i % 7 + 1));
    data.FieldByName("PESO").SetAsFloat(1234.5 + i * 3.25);
    data.FieldByName("EMISSAO").SetAsDateTime(core::EncodeDate(2024, 3, 1 + i % 28));
    data.Post();
  }
  framework::TF_Listagem5 listing(nullptr);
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
