#pragma once
// The text of a title's property: one pointer, null while empty, else to an immutable block that
// copies share. A title has some forty texts and most of them stay empty, and a collection copies
// its titles whole: a std::string would hold 32 bytes for each empty text and allocate for each
// copy. Reads see a std::string_view; a std::string is made only where a caller asks for one.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace cobranca {

class TTexto {
 public:
  TTexto() noexcept = default;
  TTexto(std::string_view texto) : b_(Criar(texto)) {}  // NOLINT: stored like a plain string
  TTexto(const char* texto) : TTexto(std::string_view(texto)) {}  // NOLINT
  TTexto(const std::string& texto) : TTexto(std::string_view(texto)) {}  // NOLINT
  TTexto(const TTexto& outro) noexcept : b_(outro.b_) { Reter(b_); }
  TTexto(TTexto&& outro) noexcept : b_(outro.b_) { outro.b_ = nullptr; }
  ~TTexto() { Soltar(b_); }

  TTexto& operator=(const TTexto& outro) noexcept {
    Reter(outro.b_);
    Soltar(b_);
    b_ = outro.b_;
    return *this;
  }
  TTexto& operator=(TTexto&& outro) noexcept {
    if (this != &outro) {
      Soltar(b_);
      b_ = outro.b_;
      outro.b_ = nullptr;
    }
    return *this;
  }
  TTexto& operator=(std::string_view texto) { return *this = TTexto(texto); }
  TTexto& operator=(const char* texto) { return *this = TTexto(texto); }
  TTexto& operator=(const std::string& texto) { return *this = TTexto(texto); }

  std::string_view view() const noexcept { return b_ ? std::string_view(b_->dados(), b_->tamanho) : std::string_view(); }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  operator std::string() const { return str(); }                 // NOLINT
  std::string str() const { return std::string(view()); }
  const char* c_str() const noexcept { return b_ ? b_->dados() : ""; }
  const char* data() const noexcept { return c_str(); }
  size_t size() const noexcept { return b_ ? b_->tamanho : 0; }
  size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return b_ == nullptr; }
  char operator[](size_t i) const noexcept { return c_str()[i]; }
  const char* begin() const noexcept { return c_str(); }
  const char* end() const noexcept { return c_str() + size(); }
  std::string substr(size_t pos, size_t n = std::string::npos) const { return std::string(view().substr(pos, n)); }
  size_t find(std::string_view s, size_t pos = 0) const noexcept { return view().find(s, pos); }
  size_t find(char c, size_t pos = 0) const noexcept { return view().find(c, pos); }

  // Takes the other's storage when both hold the same text, so that equal texts are kept once.
  void CompartilharSeIgual(const TTexto& outro) noexcept {
    if (b_ != outro.b_ && b_ && view() == outro.view()) *this = outro;
  }

  friend bool operator==(const TTexto& a, std::string_view b) noexcept { return a.view() == b; }
  friend auto operator<=>(const TTexto& a, std::string_view b) noexcept { return a.view() <=> b; }

 private:
  // Followed in the same allocation by its `tamanho` characters and a closing NUL.
  struct Bloco {
    std::atomic<uint32_t> usos;
    uint32_t tamanho;
    const char* dados() const noexcept { return reinterpret_cast<const char*>(this + 1); }
  };
  static Bloco* Criar(std::string_view texto);
  static void Reter(Bloco* b) noexcept {
    if (b) b->usos.fetch_add(1, std::memory_order_relaxed);
  }
  static void Soltar(Bloco* b) noexcept;

  Bloco* b_ = nullptr;
};

// Texts join with each other and with std::string as strings do.
std::string operator+(const TTexto& a, std::string_view b);
std::string operator+(std::string_view a, const TTexto& b);
std::string operator+(const TTexto& a, const TTexto& b);
std::string operator+(const TTexto& a, const std::string& b);
std::string operator+(const std::string& a, const TTexto& b);
std::string operator+(const TTexto& a, const char* b);
std::string operator+(const char* a, const TTexto& b);
std::string operator+(std::string&& a, const TTexto& b);
std::string operator+(const TTexto& a, char b);
std::string operator+(char a, const TTexto& b);
std::ostream& operator<<(std::ostream& out, const TTexto& texto);

}  // namespace cobranca
