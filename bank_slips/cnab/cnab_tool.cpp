#include "bank_slips/cnab/cnab_tool.h"

#include <iostream>
#include <string>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/leitor_titulo.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace cobranca {

namespace {

void Uso(std::ostream& err) {
  err << "uso: cobranca-tool remessa ARQUIVO < titulos.txt\n"
         "     cobranca-tool retorno ARQUIVO\n";
}

template <class E>
E Enumeracao(const std::string& propriedade, const std::string& valor, std::initializer_list<const char*> nomes) {
  int i = 0;
  for (const char* n : nomes) {
    if (valor == n) return static_cast<E>(i);
    ++i;
  }
  throw core::Exception("Valor inválido para a propriedade " + propriedade + ": \"" + valor + "\"");
}

void AtribuirCobranca(TCobranca& c, const std::string& propriedade, const std::string& valor) {
  if (propriedade == "NomeArquivo") {
    c.NomeArquivo = valor;
  } else if (propriedade == "NumeroArquivo") {
    if (!core::TryStrToInt(valor, c.NumeroArquivo))
      throw core::Exception("Valor inválido para a propriedade Cobranca.NumeroArquivo: \"" + valor + "\"");
  } else if (propriedade == "DataArquivo") {
    if (!core::TryStrToDateTime(valor, c.DataArquivo))
      throw core::Exception("Valor inválido para a propriedade Cobranca.DataArquivo: \"" + valor + "\"");
  } else if (propriedade == "LayoutArquivo") {
    c.LayoutArquivo = Enumeracao<TLayoutArquivo>("Cobranca.LayoutArquivo", valor, {"laCNAB240", "laCNAB400", "laOutro"});
  } else if (propriedade == "TipoMovimento") {
    c.TipoMovimento = Enumeracao<TTipoMovimento>(
        "Cobranca.TipoMovimento", valor, {"tmRemessa", "tmRetorno", "tmRemessaTeste", "tmRetornoTeste", "tmOutro"});
  } else {
    throw core::Exception("Propriedade desconhecida: Cobranca." + propriedade);
  }
}

// Titles and batch properties from key=value lines; "[titulo]" starts the next title.
void LerEntrada(std::istream& in, TCobranca& c) {
  auto titulos = std::make_unique<TTituloList>();
  std::unique_ptr<TTitulo> atual;
  std::string linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const std::string limpa = core::Trim(linha);
    if (limpa == "[titulo]") {
      if (atual) titulos->Insert(titulos->Count(), std::move(atual));
      atual = std::make_unique<TTitulo>();
      continue;
    }
    if (limpa.rfind("Cobranca.", 0) == 0) {
      size_t eq = linha.find('=');
      if (eq == std::string::npos) throw core::Exception("Linha sem \"=\": " + limpa);
      AtribuirCobranca(c, core::Trim(linha.substr(0, eq)).substr(9), core::Trim(linha.substr(eq + 1)));
      continue;
    }
    if (limpa.empty() || limpa[0] == '#') continue;
    if (!atual) atual = std::make_unique<TTitulo>();
    AplicarLinhaPropriedade(*atual, linha);
  }
  if (atual) titulos->Insert(titulos->Count(), std::move(atual));
  c.SetTitulos(std::move(titulos));
}

std::string Valor(Currency v) { return core::FormatFloat("#,##0.00", v.AsDouble()); }
std::string Data(TDateTime d) { return d == 0 ? std::string() : core::DateToStr(d); }

int Remessa(const std::string& arquivo, std::istream& in, std::ostream& out, std::ostream& err) {
  TCobranca c;
  c.TipoMovimento = tmRemessa;
  LerEntrada(in, c);
  c.NomeArquivo = arquivo;
  if (!c.GerarRemessa()) {
    err << "O banco não gera arquivo remessa; nenhum arquivo foi gravado\n";
    return 1;
  }
  out << arquivo << ": " << c.Titulos().Count() << " título(s)\n";
  return 0;
}

int Retorno(const std::string& arquivo, std::ostream& out, std::ostream& err) {
  TCobranca c;
  c.NomeArquivo = arquivo;
  if (!c.LerRetorno()) {
    err << "O arquivo " << arquivo << " não trouxe títulos (menos de três linhas, ou banco sem arquivo retorno)\n";
    return 1;
  }
  for (int i = 0; i < c.Titulos().Count(); ++i) {
    const TTitulo& t = c.Titulos()[i];
    out << "NossoNumero=" << core::Trim(t.NossoNumero) << "\tSeuNumero=" << core::Trim(t.SeuNumero)
        << "\tTipoOcorrencia=" << cnab::TextoOcorrencia(t.TipoOcorrencia) << "\tValorDocumento=" << Valor(t.ValorDocumento)
        << "\tDataCredito=" << Data(t.DataCredito) << "\tSacado.Nome=" << core::Trim(t.Sacado->Nome) << '\n';
  }
  for (const std::string& linha : c.Relatorio()) out << linha << '\n';
  return 0;
}

}  // namespace

int RunCnabTool(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  if (argc < 3) {
    Uso(err);
    return 1;
  }
  const std::string comando = argv[1];
  try {
    if (comando == "remessa") return Remessa(argv[2], in, out, err);
    if (comando == "retorno") return Retorno(argv[2], out, err);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return 1;
  }
  Uso(err);
  return 1;
}

int RunCnabTool(int argc, char** argv) { return RunCnabTool(argc, argv, std::cin, std::cout, std::cerr); }

}  // namespace cobranca
