/*
 * Measures text in millimetres by adding up glyph advances that FreeType reads from the Liberation
 * font files. TextHeight and TextWidth split a text at newlines and measure line by line, and
 * ElideText adds up single characters. All of them draw on the one Faces instance, which opens a
 * face on first use and keeps the advances it has looked up. Sizes stay in font units or ems until
 * the point size scales them.
 */
#include "platform/report/metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>

#include "platform/core/strings.h"
#include "platform/report/render.h"

namespace report {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/liberation/";
constexpr const char* kEllipsis = "\xE2\x80\xA6";

// The Liberation face that draws a designed family, as the painter substitutes it.
std::string FaceFile(const Font& font) {
  const std::string family = core::UpperCase(font.family);
  // A family not matched below, Arial included, is measured as LiberationSans.
  std::string base = "LiberationSans";
  if (family == "ARIAL NARROW" || family == "LIBERATION SANS NARROW") base = "LiberationSansNarrow";
  else if (family == "TIMES NEW ROMAN" || family == "LIBERATION SERIF") base = "LiberationSerif";
  else if (family == "COURIER NEW" || family == "LIBERATION MONO") base = "LiberationMono";
  const char* style = font.bold && font.italic ? "-BoldItalic" : font.bold ? "-Bold" : font.italic ? "-Italic" : "-Regular";
  return kFontDir + base + style + ".ttf";
}

// Advances in font units per code point, per face; faces load once per process.
class Faces {
 public:
  static Faces& Instance() {
    static Faces faces;
    return faces;
  }

  // Width in font units and the face's units per em.
  std::pair<double, double> Advance(const Font& font, const std::string& text) {
    std::lock_guard lock(mutex_);
    Face& face = Load(FaceFile(font));
    double units = 0;
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = core::DecodeUtf8(text, i);
      // Unscaled advances do not depend on the point size, so one cache per face serves every
      // size. A character that fails to load keeps 0 and is not tried again.
      auto [it, fresh] = face.advances.try_emplace(cp, 0.0);
      if (fresh && face.ft && FT_Load_Char(face.ft, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        it->second = static_cast<double>(face.ft->glyph->advance.x);
      units += it->second;
    }
    return {units, face.ft ? face.ft->units_per_EM : 1000.0};
  }

  // The face's height of one line and the gap between two, in ems.
  std::pair<double, double> LineSpacing(const Font& font) {
    std::lock_guard lock(mutex_);
    const Face& face = Load(FaceFile(font));
    if (!face.ft) return {1.15, 0};
    const double em = face.ft->units_per_EM, line = face.ft->ascender - face.ft->descender;
    return {line / em, std::max(0.0, face.ft->height - line) / em};
  }

 private:
  struct Face {
    FT_Face ft = nullptr;
    std::map<char32_t, double> advances;
  };

  Faces() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }

  // Call with mutex_ held. The returned reference stays valid as more faces are added, since
  // std::map does not move its nodes.
  Face& Load(const std::string& file) {
    auto [it, fresh] = faces_.try_emplace(file);
    if (fresh && (!library_ || FT_New_Face(library_, file.c_str(), 0, &it->second.ft) != 0)) {
      it->second.ft = nullptr;
      throw EReportError("Fonte não encontrada: " + file);
    }
    return it->second;
  }

  FT_Library library_ = nullptr;
  std::map<std::string, Face> faces_;
  std::mutex mutex_;
};

double PointsToMm(double points) { return points * 25.4 / 72.0; }

double LineWidth(const Font& font, const std::string& line) {
  auto [units, em] = Faces::Instance().Advance(font, line);
  // One em at 10 points is 10 * 25.4 / 72 = 3.53 mm; 1024 units of a 2048-unit em are half that.
  return units / em * PointsToMm(font.size);
}

// Lines a text line takes at a width, broken at spaces.
int WrappedLines(const Font& font, const std::string& line, double width) {
  const double space = LineWidth(font, " ");
  int lines = 1;
  double used = 0;
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const double word = LineWidth(font, line.substr(start, end - start));
    // With width 10 and a space of 1, words of 4, 5 and 3 give 4, then 4+1+5 = 10, which still
    // fits, then 14, so the third starts line two.
    if (used > 0 && used + space + word > width) {
      ++lines;
      used = 0;
    }
    used += (used > 0 ? space : 0) + word;
    // Needs a width above 0 to end, which TextHeight checks. A word of 25 at width 10 takes three
    // lines and leaves 5 used on the last, where the next word may follow.
    while (used > width) {
      ++lines;
      used -= width;
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

double TextHeight(const Font& font, const std::string& text, double width, bool wordWrap) {
  int lines = 0;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    lines += wordWrap && width > 0 ? WrappedLines(font, line, width) : 1;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const auto [line, gap] = Faces::Instance().LineSpacing(font);
  // Gaps lie only between lines: three lines have two. An empty text counts as one line, and a
  // final newline adds another.
  return PointsToMm(font.size) * (lines * line + (lines - 1) * gap);
}

double TextWidth(const Font& font, const std::string& text) {
  double widest = 0;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    widest = std::max(widest, LineWidth(font, text.substr(start, end - start)));
    if (end == std::string::npos) return widest;
    start = end + 1;
  }
}

std::string ElideText(const Font& font, const std::string& text, double width) {
  if (TextWidth(font, text) <= width) return text;
  // Room for the ellipsis is set aside first; if the width cannot hold it, room is negative and
  // the ellipsis alone is returned.
  const double room = width - TextWidth(font, kEllipsis);
  std::string kept;
  double used = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t from = i;
    core::DecodeUtf8(text, i);
    const std::string glyph = text.substr(from, i - from);
    used += LineWidth(font, glyph);
    if (used > room) break;
    kept += glyph;
  }
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return kept + kEllipsis;
}

}  // namespace report
