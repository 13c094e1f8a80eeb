// Example caller of the slip set.
//
//   cobranca-tool [boleto] < titulo.txt
//     reads one title as key=value lines on standard input and prints DigitoNossoNumero,
//     CodigoBarra, LinhaDigitavel and the five texts FormatarBoleto gives (agency/beneficiary
//     code, title number, portfolio, document kind, bank use), one per line.
//   cobranca-tool remessa ARQUIVO < titulos.txt
//   cobranca-tool retorno ARQUIVO
//     the bank files (see bank_slips/cnab/cnab_tool.h).
//   cobranca-tool slip [--png|--ficha] ARQUIVO < titulo.txt
//     the printed slip (see slip_tool.h), drawn by the program cobranca-slip beside this one.
//
// Any failure prints its message on standard error and exits with 1.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "bank_slips/cnab/cnab_tool.h"
#include "bank_slips/codigo_barras.h"
#include "bank_slips/leitor_titulo.h"
#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"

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

// The drawing program lies beside this one; it gets the same arguments and standard input.
int slip(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::cerr << "cobranca-tool: " << ec.message() << '\n';
    return 1;
  }
  const std::string programa = (self.parent_path() / "cobranca-slip").string();
  argv[0] = const_cast<char*>(programa.c_str());
  ::execv(programa.c_str(), argv);
  std::cerr << programa << ": " << std::strerror(errno) << '\n';
  return 1;
}

void uso(std::ostream& err) {
  err << "uso: cobranca-tool [boleto] < titulo.txt\n"
         "     cobranca-tool remessa ARQUIVO < titulos.txt\n"
         "     cobranca-tool retorno ARQUIVO\n"
         "     cobranca-tool slip [--png|--ficha] ARQUIVO < titulo.txt\n";
}

}  // namespace

int main(int argc, char** argv) {
  cobranca::RegistrarBancos();
  std::string comando = argc < 2 ? "boleto" : argv[1];
  if (comando == "remessa" || comando == "retorno") return cobranca::RunCnabTool(argc, argv);
  if (comando == "slip") return slip(argv);
  try {
    if (comando == "boleto") return boleto(std::cin, std::cout);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  uso(std::cerr);
  return 1;
}
