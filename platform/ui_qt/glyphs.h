#pragma once
// The small pictures of buttons that carry no caption: drawn by the view from the glyph's name,
// so that no button shows an empty frame.
#include <QIcon>
#include <string>

namespace ui_qt {

// "lookup" (a magnifier, the button beside a field that opens its list), "refresh", "up",
// "down", "ok", "cancel", "open"; an empty or unknown name is the lookup's glyph.
QIcon GlyphIcon(const std::string& name);

}  // namespace ui_qt
