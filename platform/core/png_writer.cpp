/*
 * Builds a grey-scale PNG in memory and hands the finished bytes to the file writer. The rows are
 * laid out with their filter bytes, compressed as one zlib stream, and wrapped with a header and
 * an end mark into length-prefixed, checksummed chunks. Encoding comes before any file work, so a
 * picture that is refused does not touch the disk.
 */
#include "platform/core/png_writer.h"

#include <zlib.h>

#include "platform/core/atomic_file.h"
#include "platform/core/exceptions.h"

namespace core {
namespace {

// Highest byte first, as PNG wants it on any machine: 258 goes out as 00 00 01 02.
void put32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// The length counts the data alone, while the checksum covers the four type letters as well, hence
// the joined body.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

std::string EncodePngGray(int width, int height, const std::vector<uint8_t>& pixels) {
  // Must come before the casts below, which would turn a negative size into a huge one.
  if (width <= 0 || height <= 0) throw Exception("A PNG picture needs at least one pixel");
  if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw Exception("Picture size does not match its pixels");

  // Each row is prefixed by its filter type (0: none).
  std::string raw;
  raw.reserve(pixels.size() + height);
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    // y is widened before multiplying, so the row offset of a large picture does not overflow an
    // int.
    raw.append(reinterpret_cast<const char*>(pixels.data()) + static_cast<size_t>(y) * width, width);
  }
  // The worst-case size; compress2 replaces zlen with the real one, to which the buffer is then
  // cut.
  uLongf zlen = compressBound(raw.size());
  std::string z(zlen, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
                Z_BEST_COMPRESSION) != Z_OK)
    throw Exception("PNG compression failed");
  z.resize(zlen);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr, static_cast<uint32_t>(height));
  ihdr += '\x08';  // bit depth
  ihdr += '\x00';  // grey-scale
  // Built by count, since appending a literal of zero bytes would stop at the first one.
  ihdr += std::string(3, '\0');  // compression, filter, interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

void WritePngGray(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
  // Whole or not at all: a full disk leaves no cut picture, and an older one as it was.
  WriteFileAtomically(path, EncodePngGray(width, height, pixels));
}

}  // namespace core
