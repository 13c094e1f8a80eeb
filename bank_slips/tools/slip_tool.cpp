/*
 * Reads one title from standard input and writes it as a PDF, as the slip's picture or as the
 * compensation slip alone; a std::exception on the way becomes a message and exit code 1.
 */
#include "slip_tool.h"

#include <iostream>
#include <string>

#include "bank_slips/leitor_titulo.h"
#include "bank_slips/slips/impressao.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"

namespace cobranca {

int RunSlipTool(int argc, char** argv) {
  // argv[2] is an option only when argc is 4; with 3 it is the file name, and the empty modo
  // selects the PDF.
  std::string modo = argc == 4 ? argv[2] : "";
  if (argc < 3 || argc > 4 || (argc == 4 && modo != "--png" && modo != "--ficha")) {
    std::cerr << "uso: cobranca-tool slip [--png|--ficha] ARQUIVO < titulo.txt\n";
    return 1;
  }
  const std::string arquivo = argv[argc - 1];
  try {
    report::InstallQtRenderer();
    TTitulo titulo;
    LerTitulo(std::cin, titulo);
    if (modo == "--png") {
      GetImagemBoleto(titulo)->SaveToFile(arquivo);
    } else if (modo == "--ficha") {
      GetImagemFichaCompensacao(titulo)->SaveToFile(arquivo);
    } else {
      auto form = CriarBoletoPreenchido(titulo);
      report::WritePdf(PrepararBoleto(*form), arquivo);
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace cobranca
