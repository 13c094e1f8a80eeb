#pragma once
// Private: UTF-8 and code points for caret arithmetic.
#include <string>
#include <string_view>

namespace ui::utf {

std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
std::string Encode(char32_t c);

}  // namespace ui::utf
