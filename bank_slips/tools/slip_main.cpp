// cobranca-slip slip [--png|--ficha] ARQUIVO < titulo.txt: what `cobranca-tool slip` runs.
#include "bank_slips/registro_bancos.h"
#include "slip_tool.h"

int main(int argc, char** argv) {
  cobranca::RegistrarBancos();
  return cobranca::RunSlipTool(argc, argv);
}
