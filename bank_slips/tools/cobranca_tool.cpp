// Example caller of the slip set.
//
//   cobranca-tool [boleto] < titulo.txt
//     reads one title as key=value lines on standard input and prints DigitoNossoNumero,
//     CodigoBarra, LinhaDigitavel and the five texts FormatarBoleto gives (agency/beneficiary
//     code, title number, portfolio, document kind, bank use), one per line.
//   cobranca-tool remessa ARQUIVO < titulos.txt
//   cobranca-tool retorno ARQUIVO
//     the bank files (see bank_slips/cnab/cnab_tool.h).
//
// Any failure prints its message on standard error and exits with 1.
#include <cstring>
#include <iostream>
#include <string>

#include "bank_slips/cnab/cnab_tool.h"
#include "bank_slips/codigo_barras.h"
#include "bank_slips/leitor_titulo.h"
#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"
#include "slip_tool.h"

namespace {

using namespace cobranca;

int boleto(std::istream& in, std::ostream& out) {
  TTitulo titulo;
  LerTitulo(in, titulo);
  std::string digito = titulo.DigitoNossoNumero();
  auto barras = titulo.CodigoBarra();

  std::string codigo = CodigoBanco3(titulo.Cedente->ContaBancaria->Banco->Codigo());
  auto& formatar = OperacaoBanco<TFormatarBoleto>(
      codigo, opFormatarBoleto, "Os boletos para o banco %s não estão disponíveis",
      "A formatação do boleto para o banco %s não está disponível", CodigoBancoMensagem(codigo));
  std::string agenciaCodigo, nossoNumero, carteira, especie, usoBanco;
  formatar(titulo, agenciaCodigo, nossoNumero, carteira, especie, usoBanco);

  out << digito << '\n'
      << barras->Codigo << '\n'
      << barras->LinhaDigitavel() << '\n'
      << agenciaCodigo << '\n'
      << nossoNumero << '\n'
      << carteira << '\n'
      << especie << '\n'
      << usoBanco << '\n';
  return 0;
}

void uso(std::ostream& err) {
  err << "uso: cobranca-tool [boleto] < titulo.txt\n"
         "     cobranca-tool remessa ARQUIVO < titulos.txt\n"
         "     cobranca-tool retorno ARQUIVO\n";
}

}  // namespace

int main(int argc, char** argv) {
  cobranca::RegistrarBancos();
  std::string comando = argc < 2 ? "boleto" : argv[1];
  if (comando == "remessa" || comando == "retorno") return cobranca::RunCnabTool(argc, argv);
  if (comando == "slip") return cobranca::RunSlipTool(argc, argv);
  try {
    if (comando == "boleto") return boleto(std::cin, std::cout);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  uso(std::cerr);
  return 1;
}
