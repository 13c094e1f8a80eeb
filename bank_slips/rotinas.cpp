/*
 * Fits text to fixed widths, computes check digits and the due-date factor, and lays values into
 * edit masks. FormatarTexto decodes UTF-8 and then upper-cases, trims, folds and fits, in that
 * order, and CorteSignificativo reuses it to judge what a narrower fit would lose. The check-digit
 * sums read their input through ValorDigito, so a blank or a letter raises an error instead of
 * entering a sum.
 */
#include "bank_slips/rotinas.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace cobranca {
namespace {

// One UTF-8 code point at s[i]; a malformed byte reads as U+FFFD (it then folds to a blank).
char32_t nextCodePoint(std::string_view s, size_t& i) {
  const size_t start = i;
  const char32_t cp = core::DecodeUtf8(s, i);
  // Well-formed UTF-8 needs at least two bytes from 0x80 up, so a single-byte step with such a
  // value marks a malformed byte.
  return i - start == 1 && cp >= 0x80 ? 0xFFFD : cp;
}

char32_t upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Latin-1 small letters lie 0x20 above their capitals; 0xF7 is the division sign and has no
  // capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

bool isAsciiLetterOrDigit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr std::u32string_view kSinais = U"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";

char fold(char32_t c) {
  if (c == ' ' || isAsciiLetterOrDigit(c) || kSinais.find(c) != std::u32string_view::npos)
    return static_cast<char>(c);
  // Only accented capitals are listed because FormatarTexto runs upper first. Each code point
  // yields exactly one byte, which lets the fitting count positions by string size.
  if (c >= 192 && c <= 196) return 'A';
  if (c == 199) return 'C';
  if (c >= 200 && c <= 203) return 'E';
  if (c >= 204 && c <= 207) return 'I';
  if (c == 209) return 'N';
  if (c >= 210 && c <= 214) return 'O';
  if (c >= 217 && c <= 220) return 'U';
  return ' ';
}

}  // namespace

int ValorDigito(char c) {
  if (c < '0' || c > '9') throw core::EConvertError("'" + std::string(1, c) + "' is not a valid integer value");
  return c - '0';
}

std::string FormatarTexto(std::string_view texto, int tamanho, bool alinharEsquerda, char preenchimento) {
  unsigned char f = static_cast<unsigned char>(preenchimento);
  if (!(f < 0x80 && isAsciiLetterOrDigit(f))) preenchimento = ' ';

  std::vector<char32_t> cps;
  for (size_t i = 0; i < texto.size();) cps.push_back(upper(nextCodePoint(texto, i)));
  // Trimming comes before folding, so an end character that folds to a blank still takes up a
  // position.
  size_t b = 0, e = cps.size();
  while (b < e && cps[b] <= ' ') ++b;
  while (e > b && cps[e - 1] <= ' ') --e;

  std::string s;
  for (size_t i = b; i < e; ++i) s += fold(cps[i]);

  size_t n = tamanho < 0 ? 0 : static_cast<size_t>(tamanho);
  size_t k = s.size() < n ? n - s.size() : 0;
  std::string out;
  // With width 3 and fill '0', right alignment turns "7" into "007" and "12345" into "345"; left
  // alignment would keep "123".
  if (alinharEsquerda)
    out = s.substr(0, n) + std::string(k, preenchimento);
  else
    out = std::string(k, preenchimento) + (s.size() > n ? s.substr(s.size() - n) : s);
  // The text is already in capitals here, so this only affects a lower-case fill letter.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string Modulo10(std::string_view texto) {
  int soma = 0, peso = 2;
  for (size_t i = texto.size(); i-- > 0;) {
    int p = ValorDigito(texto[i]) * peso;
    soma += p / 10 + p % 10;
    peso = peso == 2 ? 1 : 2;
  }
  // For "125" the products are 10, 2 and 2, their digits add up to 5, and the check digit is 10 -
  // 5 = 5.
  int d = 10 - soma % 10;
  return std::to_string(d == 10 ? 0 : d);
}

int SomaModulo11(std::string_view texto, int base) {
  int soma = 0, peso = 2;
  for (size_t i = texto.size(); i-- > 0;) {
    soma += ValorDigito(texto[i]) * peso;
    peso = peso >= base ? 2 : peso + 1;
  }
  return soma;
}

std::string Modulo11(std::string_view texto, int base, bool restoPuro) {
  int r = SomaModulo11(texto, base) % 11;
  if (restoPuro) return std::to_string(r);
  // Remainders 0 and 1 give 11 and 10, which do not fit one digit and become 0. For "12" with base
  // 9 the sum is 2*2 + 1*3 = 7, so the digit is 4.
  int d = 11 - r;
  return std::to_string(d > 9 ? 0 : d);
}

std::string Modulo11ZeroUm(std::string_view texto, int base, bool restoPuro) {
  int r = SomaModulo11(texto, base) % 11;
  if (restoPuro) return std::to_string(r);
  if (r == 0) return "1";
  if (r == 1) return "0";
  return std::to_string(11 - r);
}

std::string Modulo10Pesos(std::string_view texto) {
  static constexpr std::string_view kPesos = "019731973197319731973";
  int soma = 0;
  for (size_t i = 0; i < texto.size(); ++i) {
    int d = ValorDigito(texto[i]);
    // More digits than weights: weigh the extra ones by zero rather than read past the weights.
    soma += i < kPesos.size() ? d * (kPesos[i] - '0') : 0;
  }
  return std::to_string(soma % 10);
}

std::string CalcularFatorVencimento(TDateTime data) {
  static const TDateTime kBase = core::EncodeDate(1997, 10, 7);
  auto dias = static_cast<long long>(std::trunc(data - kBase));
  // The four-digit factor ran out on 22 February 2025; since then banks read it as restarting at
  // 1000, so a plain day count (or its last four digits) would name the wrong due date.
  if (dias >= 10000) dias = (dias - 1000) % 9000 + 1000;
  return std::to_string(dias);
}

std::string CorteSignificativo(std::string_view texto, int tamanho) {
  if (tamanho < 0 || texto.size() <= static_cast<size_t>(tamanho)) return {};
  // Fitting to the text's own byte length cuts nothing but normalises it as the real fit would.
  // For width 2, "00123" loses "001" and that is returned, while "00012" loses only zeros and
  // gives an empty result.
  const std::string inteiro = FormatarTexto(texto, static_cast<int>(texto.size()), false, '0');
  if (inteiro.size() <= static_cast<size_t>(tamanho)) return {};
  std::string corte = inteiro.substr(0, inteiro.size() - static_cast<size_t>(tamanho));
  return corte.find_first_not_of('0') == std::string::npos ? std::string() : corte;
}

std::string MotivoNaoCabe(std::string_view texto, int tamanho) {
  return "\"" + std::string(texto) + "\" não cabe em " + std::to_string(tamanho) + " dígitos";
}

std::string_view Aparar(std::string_view texto) {
  size_t b = 0, e = texto.size();
  while (b < e && static_cast<unsigned char>(texto[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(texto[e - 1]) <= ' ') --e;
  return texto.substr(b, e - b);
}

std::string RetirarZerosEsquerda(std::string_view texto) {
  // Anything before the first match is skipped, not just zeros: "A05" gives "5".
  for (size_t i = 0; i < texto.size(); ++i)
    if (texto[i] == '-' || (texto[i] >= '1' && texto[i] <= '9')) return std::string(texto.substr(i));
  return {};
}

namespace {

struct PosicaoMascara {
  bool literal;
  char c;  // the literal, or the mask character of an input position
};

bool isInputChar(char c) {
  return c == '0' || c == '9' || c == '#' || c == 'L' || c == 'l' || c == 'A' || c == 'a' || c == 'C' || c == 'c';
}

}  // namespace

std::string AplicarMascara(std::string_view mascara, std::string_view texto) {
  // Sections: mask ; save-literals ; blank. Separators inside the mask are escaped with "\".
  std::string campo;
  std::vector<std::string> secoes(1);
  for (size_t i = 0; i < mascara.size(); ++i) {
    // The backslash is kept with its character, because the second pass over the mask still has to
    // tell an escaped literal from an input position.
    if (mascara[i] == '\\' && i + 1 < mascara.size()) {
      secoes.back() += mascara[i];
      secoes.back() += mascara[++i];
    } else if (mascara[i] == ';' && secoes.size() < 3) {
      secoes.emplace_back();
    } else {
      secoes.back() += mascara[i];
    }
  }
  campo = secoes[0];
  bool salvaLiterais = secoes.size() < 2 || secoes[1].empty() || secoes[1][0] != '0';
  char branco = secoes.size() >= 3 && !secoes[2].empty() ? secoes[2][0] : ' ';

  bool daDireita = false;
  std::vector<PosicaoMascara> pos;
  for (size_t i = 0; i < campo.size(); ++i) {
    char c = campo[i];
    if (c == '!') {
      daDireita = true;
    } else if (c == '>' || c == '<') {
      // case directives: the slips only format digits
    } else if (c == '\\' && i + 1 < campo.size()) {
      pos.push_back({true, campo[++i]});
    } else if (c == '_') {
      pos.push_back({true, ' '});
    } else {
      pos.push_back({!isInputChar(c), c});
    }
  }

  std::string valor(texto);
  std::string out;
  if (!daDireita) {
    size_t v = 0;
    for (const auto& p : pos) {
      if (p.literal) {
        out += p.c;
        // When the text carries its own literals, a matching one is consumed so that it is not
        // printed twice.
        if (salvaLiterais && v < valor.size() && valor[v] == p.c) ++v;
      } else {
        out += v < valor.size() ? valor[v++] : branco;
      }
    }
    if (v < valor.size()) out += valor.substr(v);  // characters beyond the mask stay at the end
  } else {
    // Fills from the last position backwards into a reversed string. Mask "!00\-0;0; " with "1234"
    // collects "4-32", and the unused "1" goes in front, giving "123-4".
    size_t v = valor.size();
    std::string rev;
    for (size_t k = pos.size(); k-- > 0;) {
      const auto& p = pos[k];
      if (p.literal) {
        rev += p.c;
        if (salvaLiterais && v > 0 && valor[v - 1] == p.c) --v;
      } else {
        rev += v > 0 ? valor[--v] : branco;
      }
    }
    out = valor.substr(0, v) + std::string(rev.rbegin(), rev.rend());
  }
  return out;
}

}  // namespace cobranca
