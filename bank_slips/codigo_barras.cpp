/*
 * Builds a title's 44-digit barcode and derives from it the typed line, the bar pattern and a grey
 * picture. CodigoBarra joins the bank code, due-date factor, amount and the bank's 25-character
 * free field, then puts the check digit in fifth place. The barcode's other methods work from
 * Codigo alone, so later changes to the title do not reach them. LinhaDigitavel cuts it at fixed
 * positions, while Imagem draws what MontarPadraoBarras returns.
 */
#include "bank_slips/codigo_barras.h"

#include <array>

#include "bank_slips/cobranca.h"
#include "bank_slips/registro_bancos.h"
#include "bank_slips/rotinas.h"
#include "platform/core/exceptions.h"
#include "platform/core/png_writer.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace cobranca {
namespace {

// The index is the digit; '1' is drawn three pixels wide and '0' one. Each pattern has two wide
// elements, so a digit takes 9 pixels.
constexpr std::array<const char*, 10> kPadroes = {"00110", "10001", "01001", "11000", "00101",
                                                  "10100", "01100", "00011", "10010", "01010"};

// 5 x 7 glyphs, one row a byte (bit 4 = leftmost column), for the few texts a picture carries.
struct Glifo {
  char c;
  std::array<uint8_t, 7> linhas;
};
// Holds just the letters of "Erro". TextOut leaves a blank cell for a character not listed, so a
// new text needs its glyphs here.
constexpr Glifo kFonte[] = {
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
};
constexpr int kLarguraGlifo = 6;  // five columns and a blank one

// "0000" says the title has no due date; a date before the factor's first day has no factor, and
// a day count cut to four digits would name another date.
std::string FatorVencimentoBarras(TDateTime vencimento) {
  if (vencimento == 0) return "0000";
  static const TDateTime kPrimeiroDia = core::EncodeDate(1997, 10, 7);
  // Compares whole days, so a time of day on the first day itself is accepted.
  if (core::DateOf(vencimento) < kPrimeiroDia)
    throw core::Exception("Data de vencimento inválida para o código de barras - DataVencimento: " +
                          core::DateToStr(vencimento) + " é anterior a 07/10/1997");
  return FormatarTexto(CalcularFatorVencimento(vencimento), 4, false, '0');
}

}  // namespace

// ---- TImagem ----

TImagem::TImagem(int width, int height, uint8_t fill)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void TImagem::SetPixel(int x, int y, uint8_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = value;
}

void TImagem::TextOut(int x, int y, const std::string& text) {
  for (char c : text) {
    for (const Glifo& g : kFonte) {
      if (g.c != c) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g.linhas[row] & (0x10 >> col)) SetPixel(x + col, y + row, 0);
    }
    x += kLarguraGlifo;
  }
}

std::string TImagem::ToPng() const { return core::EncodePngGray(width_, height_, pixels_); }

void TImagem::SaveToFile(const std::string& path) const { core::WritePngGray(path, width_, height_, pixels_); }

// ---- TCobCodBar ----

std::string TCobCodBar::LinhaDigitavel() const {
  // Appends the Modulo10 digit and sets a dot after the fifth place. Positions count from 1: the
  // first field takes 1-4 and 20-24, nine digits that become "ddddd.ddddd"; the next two take
  // 25-34 and 35-44. The general check digit (5) and the factor with the amount (6-19) follow
  // without a digit of their own.
  auto campo = [](const std::string& digitos, size_t antes) {
    std::string s = digitos + Modulo10(digitos);
    return s.substr(0, antes) + "." + s.substr(antes);
  };
  std::string c1 = campo(core::Copy(Codigo, 1, 4) + core::Copy(Codigo, 20, 5), 5);
  std::string c2 = campo(core::Copy(Codigo, 25, 10), 5);
  std::string c3 = campo(core::Copy(Codigo, 35, 10), 5);
  return c1 + " " + c2 + " " + c3 + " " + core::Copy(Codigo, 5, 1) + " " + core::Copy(Codigo, 6, 14);
}

std::string TCobCodBar::MontarPadraoBarras() const {
  std::string trabalho;
  for (char c : Codigo) {
    if (c < '0' || c > '9') return "Erro";
    trabalho += kPadroes[c - '0'];
  }
  // Digits are coded in pairs, so an odd count gets a leading zero. For "12" the patterns 10001
  // and 01001 interleave to 1001000011.
  if (Codigo.size() % 2 != 0) trabalho = kPadroes[0] + trabalho;
  // Each digit pair gives ten elements: the first digit's as bars, the second's as spaces.
  std::string elementos = "0000";
  for (size_t i = 0; i + 10 <= trabalho.size(); i += 10)
    for (size_t k = 0; k < 5; ++k) {
      elementos += trabalho[i + k];
      elementos += trabalho[i + 5 + k];
    }
  return elementos + "100";
}

std::unique_ptr<TImagem> TCobCodBar::Imagem() const {
  constexpr int kAltura = 50;
  std::string padrao = MontarPadraoBarras();
  if (padrao == "Erro") {
    // Wide enough for the word to be seen.
    auto img = std::make_unique<TImagem>(kLarguraGlifo * 4, kAltura);
    img->TextOut(0, 0, padrao);
    return img;
  }
  int largura = 0;
  // The picture's size is fixed when it is made and SetPixel drops what falls outside, so the
  // width is summed first, by the same rule as the drawing. For 44 digits it is 4 + 44 x 9 + 5 =
  // 405 pixels.
  for (char e : padrao) largura += e == '1' ? 3 : e == '0' ? 1 : 0;
  auto img = std::make_unique<TImagem>(largura, kAltura);
  int x = 0;
  for (size_t i = 0; i < padrao.size(); ++i) {
    int w = padrao[i] == '1' ? 3 : padrao[i] == '0' ? 1 : 0;
    // Even elements are bars, odd ones spaces. The four start elements and ten per pair keep that
    // parity.
    uint8_t cor = i % 2 == 0 ? 0 : 255;
    for (int k = 0; k < w; ++k, ++x)
      for (int y = 0; y < kAltura; ++y) img->SetPixel(x, y, cor);
  }
  return img;
}

// ---- the title's barcode ----

std::unique_ptr<TCobCodBar> TTitulo::CodigoBarra() {
  auto result = std::make_unique<TCobCodBar>();
  std::string codigoBanco = FormatarTexto(Cedente->ContaBancaria->Banco->Codigo(), 3, false, '0');
  std::string fator = FatorVencimentoBarras(DataVencimento);

  // Ten digits of cents: an amount that does not fit (or a negative one) would shift every later
  // position of the barcode.
  int64_t centavos = ValorDocumento.Centavos();
  if (ValorDocumento < Currency(0) || centavos > 9999999999LL)
    throw core::Exception("Valor do documento inválido para o código de barras: " +
                          core::FormatFloat("#,##0.00", ValorDocumento.AsDouble()));
  std::string valor = std::to_string(centavos);
  // The range check above keeps the text within ten digits, so the unsigned subtraction cannot
  // wrap: 1234.56 gives 123456 cents and "0000123456".
  valor = std::string(10 - valor.size(), '0') + valor;

  std::string codigoMensagem = CodigoBancoMensagem(codigoBanco);
  auto& campoLivreFn = OperacaoBanco<TGetCampoLivreCodigoBarra>(
      codigoBanco, opGetCampoLivreCodigoBarra, "Os boletos para o banco %s não estão disponíveis",
      "A geração de código de barras para títulos do banco %s não está disponível", codigoMensagem);
  std::string campoLivre = campoLivreFn(*this);
  if (campoLivre.size() != 25)
    throw core::Exception("O campo livre do código de barras do banco " + codigoMensagem +
                          " deve ter 25 posições e tem " + std::to_string(campoLivre.size()));

  std::string codigo = codigoBanco + "9" + fator + valor + campoLivre;
  // Written on each successful call, so a key left from an earlier bank is cleared.
  ChaveASBACE = codigoBanco == "021" ? campoLivre : std::string();

  // Computed over the 43 digits without the check digit, then inserted after the fourth. A result
  // of 0 is replaced by 1, so the barcode never carries 0 there.
  std::string dv = Modulo11(codigo, 9);
  if (dv == "0") dv = "1";
  result->Codigo = codigo.substr(0, 4) + dv + codigo.substr(4);
  return result;
}

}  // namespace cobranca
