#include "bank_slips/cnab/cnab_tool.h"

#include <iostream>
#include <string>

#include "bank_slips/cnab/layouts.h"
#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/leitor_titulo.h"
#include "bank_slips/rotinas.h"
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

// Titles of the text input, one after the other. A batch's titles nearly always name the same
// beneficiary: its lines are kept until the title ends, and when they repeat the previous title's
// word for word that title's beneficiary is shared, so nothing is made or parsed again.
class LeitorTitulos {
 public:
  explicit LeitorTitulos(TTituloList& titulos) : titulos_(titulos) {}

  void Novo() {
    Concluir();
    atual_ = std::make_unique<TTitulo>();
  }
  void Linha(std::string_view limpa, const std::string& linha) {
    if (!atual_) atual_ = std::make_unique<TTitulo>();
    if (limpa.starts_with("Cedente.")) {
      cedente_ += linha;
      cedente_ += '\n';
    } else {
      AplicarLinhaPropriedade(*atual_, linha);
    }
  }
  void Concluir() {
    if (!atual_) return;
    const TTitulo* anterior = titulos_.Count() > 0 ? &titulos_[titulos_.Count() - 1] : nullptr;
    if (anterior && !cedente_.empty() && cedente_ == cedenteAnterior_) {
      atual_->Cedente.Compartilhar(anterior->Cedente);
    } else {
      // Applied in their order; an equal beneficiary is still shared when the title is added.
      for (size_t i = 0, fim; i < cedente_.size(); i = fim + 1) {
        fim = cedente_.find('\n', i);
        AplicarLinhaPropriedade(*atual_, std::string_view(cedente_).substr(i, fim - i));
      }
    }
    cedenteAnterior_.swap(cedente_);
    cedente_.clear();
    cnab::AcrescentarTitulo(titulos_, std::move(atual_));
  }

 private:
  TTituloList& titulos_;
  std::unique_ptr<TTitulo> atual_;
  std::string cedente_, cedenteAnterior_;
};

// Titles and batch properties from key=value lines; "[titulo]" starts the next title.
void LerEntrada(std::istream& in, TCobranca& c) {
  auto titulos = std::make_unique<TTituloList>();
  LeitorTitulos leitor(*titulos);
  std::string linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const std::string_view limpa = Aparar(linha);
    if (limpa == "[titulo]") {
      leitor.Novo();
      continue;
    }
    if (limpa.starts_with("Cobranca.")) {
      size_t eq = linha.find('=');
      if (eq == std::string::npos) throw core::Exception("Linha sem \"=\": " + std::string(limpa));
      AtribuirCobranca(c, core::Trim(linha.substr(0, eq)).substr(9), core::Trim(linha.substr(eq + 1)));
      continue;
    }
    if (limpa.empty() || limpa[0] == '#') continue;
    leitor.Linha(limpa, linha);
  }
  leitor.Concluir();
  c.SetTitulos(std::move(titulos));
}

// Control characters a return file may carry would act on the terminal or split the tool's
// tab-separated lines: they are written as \xHH. `quebras` keeps CR and LF, the report's own
// line breaks (a return line never holds one).
std::string Escapar(std::string_view texto, bool quebras = false) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(texto[i]);
    // C1 controls arrive as UTF-8 (U+0080 to U+009F: C2 80 to C2 9F).
    if (c == 0xC2 && i + 1 < texto.size() && static_cast<unsigned char>(texto[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(texto[i + 1]) >= 0x80)
      c = static_cast<unsigned char>(texto[++i]);
    else if (!(c < 0x20 || c == 0x7F) || (quebras && (c == '\r' || c == '\n'))) {
      out += static_cast<char>(c);
      continue;
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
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
    out << "NossoNumero=" << Escapar(core::Trim(t.NossoNumero)) << "\tSeuNumero=" << Escapar(core::Trim(t.SeuNumero))
        << "\tTipoOcorrencia=" << cnab::TextoOcorrencia(t.TipoOcorrencia) << "\tValorDocumento=" << Valor(t.ValorDocumento)
        << "\tDataCredito=" << Data(t.DataCredito) << "\tSacado.Nome=" << Escapar(core::Trim(t.Sacado->Nome)) << '\n';
  }
  for (const std::string& linha : c.Relatorio()) out << Escapar(linha, true) << '\n';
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

int RunCnabTool(int argc, char** argv) {
  // Titles come by the hundred thousand: standard input without the C library's character-wise sync.
  std::ios::sync_with_stdio(false);
  return RunCnabTool(argc, argv, std::cin, std::cout, std::cerr);
}

}  // namespace cobranca
