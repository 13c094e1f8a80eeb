#pragma once
// cobranca-tool slip ARQUIVO.pdf < titulo.txt
// cobranca-tool slip --png ARQUIVO.png < titulo.txt      the first page as the slip's picture
// cobranca-tool slip --ficha ARQUIVO.png < titulo.txt    the compensation slip alone
namespace cobranca {

// argv[1] is "slip". Returns the exit code; a failure prints its message on standard error.
int RunSlipTool(int argc, char** argv);

}  // namespace cobranca
