#pragma once
// The barcode of a slip: 44 digits, its typeable line and its interleaved 2 of 5 symbol.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cobranca {

// A grey-scale picture (0 = black, 255 = white), one byte a pixel, rows from the top.
class TImagem {
 public:
  TImagem(int width, int height, uint8_t fill = 255);
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint8_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void SetPixel(int x, int y, uint8_t value);  // outside the picture: nothing happens
  // Writes the text in a small built-in font with its top-left corner at (x, y), clipped.
  void TextOut(int x, int y, const std::string& text);
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // PNG bytes of the picture; raises core::Exception for a picture without pixels.
  std::string ToPng() const;
  void SaveToFile(const std::string& path) const;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

class TCobCodBar {
 public:
  std::string Codigo;  // the 44 barcode digits

  // "bbbbb.bbbbb bbbbb.bbbbbb bbbbb.bbbbbb d ffffvvvvvvvvvv", computed from Codigo on each read.
  std::string LinhaDigitavel() const;
  // The symbol's elements, "1" wide and "0" narrow, bars and spaces alternating from a bar:
  // start "0000", the digit pairs interleaved, stop "100"; "Erro" when Codigo holds a non-digit.
  std::string MontarPadraoBarras() const;
  // A new picture of the symbol, 50 pixels high, 1 pixel a narrow and 3 a wide element.
  std::unique_ptr<TImagem> Imagem() const;
};

}  // namespace cobranca
