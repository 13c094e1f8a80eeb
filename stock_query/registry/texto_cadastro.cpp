// Reading the registry's answer as plain text, as the manager sends it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/strings.h"
#include "stock_query/registry/consulta_cadastro.h"

namespace stock_query {

// Finds the first opening and the first closing tag by plain text search, each from the start of
// the text. With Tag "UF" and "<UF>SP</UF>", de is 4 and fim is 6, which gives "SP". An opening
// tag with attributes does not match.
std::string GetValueTag(const std::string& Tag, const std::string& Texto) {
  const std::string abre = "<" + Tag + ">", fecha = "</" + Tag + ">";
  const size_t inicio = Texto.find(abre), fim = Texto.find(fecha);
  if (inicio == std::string::npos || fim == std::string::npos) return {};
  const size_t de = inicio + abre.size();
  // An empty element, or a closing tag that comes first, gives an empty text; without the test fim
  // - de could wrap around, as size_t is unsigned.
  return fim > de ? Texto.substr(de, fim - de) : std::string();
}

// An empty Procura is found in any text.
bool FindString(const std::string& Procura, const std::string& Texto) { return Texto.find(Procura) != std::string::npos; }

namespace {

// A reference to no character (0, a surrogate, beyond Unicode) stands for the replacement mark.
void Utf8(uint32_t cp, std::string& out) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  core::AppendUtf8(static_cast<char32_t>(cp), out);
}

struct Nomeada {
  std::string_view nome;
  uint32_t cp;
};

// The XML five and the Latin-1 letters and signs Brazilian names and addresses use.
constexpr Nomeada kNomeadas[] = {
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},     {"ordf", 0xAA},     {"ordm", 0xBA},     {"deg", 0xB0},      {"Agrave", 0xC0},
    {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Ccedil", 0xC7},
    {"Egrave", 0xC8},   {"Eacute", 0xC9},   {"Ecirc", 0xCA},    {"Iacute", 0xCD},   {"Ograve", 0xD2},
    {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Otilde", 0xD5},   {"Ouml", 0xD6},     {"Uacute", 0xDA},
    {"Uuml", 0xDC},     {"agrave", 0xE0},   {"aacute", 0xE1},   {"acirc", 0xE2},    {"atilde", 0xE3},
    {"auml", 0xE4},     {"ccedil", 0xE7},   {"egrave", 0xE8},   {"eacute", 0xE9},   {"ecirc", 0xEA},
    {"iacute", 0xED},   {"ograve", 0xF2},   {"oacute", 0xF3},   {"ocirc", 0xF4},    {"otilde", 0xF5},
    {"ouml", 0xF6},     {"uacute", 0xFA},   {"uuml", 0xFC},
};

// The character a reference's name or number stands for; false when it is none.
bool Referencia(std::string_view ref, std::string& out) {
  if (ref.size() > 1 && ref[0] == '#') {
    const bool hex = ref[1] == 'x' || ref[1] == 'X';
    std::string_view digitos = ref.substr(hex ? 2 : 1);
    // Seven digits at most keep the sum within 32 bits: seven hexadecimal digits reach
    // 268,435,455. Values beyond Unicode are left to Utf8 to replace.
    if (digitos.empty() || digitos.size() > 7) return false;
    uint32_t cp = 0;
    for (char c : digitos) {
      int v = (c >= '0' && c <= '9') ? c - '0'
              : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
      if (v < 0) return false;
      // "#xE7" gives 14 * 16 + 7 = 231, the same character as "#231".
      cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
    }
    Utf8(cp, out);
    return true;
  }
  // Names are compared with their case, since "Aacute" and "aacute" are different letters.
  for (const Nomeada& n : kNomeadas)
    if (n.nome == ref) {
      Utf8(n.cp, out);
      return true;
    }
  return false;
}

}  // namespace

std::string DecodificaEntidadesHtml(const std::string& Texto) {
  std::string out;
  out.reserve(Texto.size());
  for (size_t i = 0; i < Texto.size(); ++i) {
    if (Texto[i] == '&') {
      const size_t fim = Texto.find(';', i + 1);
      // Ten allows nine characters between "&" and ";", just enough for "#x" and seven digits.
      // Referencia adds to out only when it succeeds, so after a refusal the "&" is copied as
      // plain text.
      if (fim != std::string::npos && fim - i <= 10 &&
          Referencia(std::string_view(Texto).substr(i + 1, fim - i - 1), out)) {
        // Decoding goes on after the ";" and does not look at its own output again: "&amp;lt;"
        // becomes "&lt;", not "<".
        i = fim;
        continue;
      }
    }
    out += Texto[i];
  }
  return out;
}

}  // namespace stock_query
