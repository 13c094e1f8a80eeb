/*
 * Creates and frees the counted block behind a TTexto, and joins texts. Criar starts a block at
 * one use, copying raises the count and Soltar frees the block with the last use; joining returns
 * plain strings and makes no block.
 */
#include "bank_slips/texto.h"

#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>

namespace cobranca {

TTexto::Bloco* TTexto::Criar(std::string_view texto) {
  if (texto.empty()) return nullptr;
  if (texto.size() > UINT32_MAX) throw std::length_error("TTexto: text too long");
  // One allocation holds the header, the characters and the NUL, so "abc" takes sizeof(Bloco) + 4
  // bytes.
  void* p = ::operator new(sizeof(Bloco) + texto.size() + 1);
  auto* b = new (p) Bloco{{1}, static_cast<uint32_t>(texto.size())};
  char* dados = reinterpret_cast<char*>(b + 1);
  std::memcpy(dados, texto.data(), texto.size());
  dados[texto.size()] = '\0';
  return b;
}

void TTexto::Soltar(Bloco* b) noexcept {
  // fetch_sub returns the count before the subtraction, so 1 means the last use. The
  // acquire-release order makes other threads' releases visible before the block is destroyed.
  if (b && b->usos.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    b->~Bloco();
    ::operator delete(b);
  }
}

namespace {

std::string Juntar(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

}  // namespace

std::string operator+(const TTexto& a, std::string_view b) { return Juntar(a, b); }
std::string operator+(std::string_view a, const TTexto& b) { return Juntar(a, b); }
std::string operator+(const TTexto& a, const TTexto& b) { return Juntar(a, b); }
std::string operator+(const TTexto& a, const std::string& b) { return Juntar(a, b); }
std::string operator+(const std::string& a, const TTexto& b) { return Juntar(a, b); }
std::string operator+(const TTexto& a, const char* b) { return Juntar(a, b); }
std::string operator+(const char* a, const TTexto& b) { return Juntar(a, b); }
// A temporary left side is extended in place, so a chain of joins can reuse its buffer.
std::string operator+(std::string&& a, const TTexto& b) { return std::move(a.append(b.view())); }
std::string operator+(const TTexto& a, char b) { return Juntar(a, std::string_view(&b, 1)); }
std::string operator+(char a, const TTexto& b) { return Juntar(std::string_view(&a, 1), b); }

std::ostream& operator<<(std::ostream& out, const TTexto& texto) { return out << texto.view(); }

}  // namespace cobranca
