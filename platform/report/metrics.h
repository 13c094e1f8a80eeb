#pragma once
// Text widths from the Liberation faces' own glyph advances, read without the toolkit, so that
// headless code lays out a report exactly as the painter will draw it.
#include <string>

#include "platform/report/model.h"

namespace report {

// Width in millimetres of the widest line of a text in a font (no wrapping).
double TextWidth(const Font& font, const std::string& text);

// Height in millimetres of a text at a width (0 or no wrap: one line per text line), from the
// faces' own line spacing: lines break at spaces, a word wider than the width over several lines.
double TextHeight(const Font& font, const std::string& text, double width, bool wordWrap);

// The text itself when it fits the width, else as much of it as fits followed by "…".
std::string ElideText(const Font& font, const std::string& text, double width);

}  // namespace report
