#pragma once
// The bank-file commands of cobranca-tool:
//
//   cobranca-tool remessa ARQUIVO < titulos.txt
//     titles as key=value lines (the title's property names, nested with dots); a line
//     "[titulo]" starts the next title. Lines "Cobranca.NomeArquivo", "Cobranca.NumeroArquivo",
//     "Cobranca.DataArquivo" (dd/mm/yyyy [hh:nn:ss]), "Cobranca.LayoutArquivo" (laCNAB240,
//     laCNAB400, laOutro) and "Cobranca.TipoMovimento" (tmRemessa, tmRemessaTeste...) set the
//     batch. Writes the remittance to ARQUIVO.
//   cobranca-tool retorno ARQUIVO
//     reads the return file and prints one line per title, then the report of the collection.
//
// argv[0] is the program, argv[1] the command. Failures print their message on standard error;
// the result is 0 on success, 1 otherwise.
#include <iosfwd>

namespace cobranca {

int RunCnabTool(int argc, char** argv);
int RunCnabTool(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace cobranca
