#pragma once
// A minimal PNG encoder for 8-bit grey-scale pictures (pixels as rows from the top).
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The PNG file bytes; raises core::Exception when the picture has no pixels or the sizes do not
// match the pixel count.
std::string EncodePngGray(int width, int height, const std::vector<uint8_t>& pixels);
// Writes the PNG file whole or not at all (core::WriteFileAtomically); raises core::Exception
// when the file cannot be written.
void WritePngGray(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);

}  // namespace core
