/*
 * Turns a Qt key event into a KeyStroke: a virtual key, a character and shift flags. VirtualKey
 * maps the key, and TranslateKey adds the modifiers and the text; a key outside the mapping gets 0
 * and is carried by its character alone.
 */
#include <QKeyEvent>

#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

Word VirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<Word>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<Word>('0' + (key - Qt::Key_0));
  // Both sides number these keys consecutively, so the offset carries over: F5 is VK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;  // a character without a key of its own: only its text counts
  }
}

}  // namespace

KeyStroke TranslateKey(const QKeyEvent& event) {
  KeyStroke k;
  Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier) k.shift |= ssShift;
  if (m & Qt::ControlModifier) k.shift |= ssCtrl;
  if (m & Qt::AltModifier) k.shift |= ssAlt;
  // Qt reports Shift+Tab as a key of its own; VirtualKey makes it a plain VK_TAB, so the flag must
  // carry the direction.
  if (event.key() == Qt::Key_Backtab) k.shift |= ssShift;
  k.key = VirtualKey(event.key());
  QString text = event.text();
  // Delete can arrive with the control character 127 as its text, which must not pass for typed
  // input.
  if (k.key == VK_DELETE || text.isEmpty()) {
    k.ch = 0;
  } else {
    // Only the first code point counts; toUcs4 joins surrogate pairs, so a character above U+FFFF
    // stays whole.
    char32_t c = text.toUcs4().value(0);
    // The platform's own forms for the control characters, whatever the keyboard layer sends.
    if (k.key == VK_RETURN) c = U'\r';
    if (k.key == VK_TAB) c = U'\t';
    k.ch = c;
  }
  if (k.key == 0 && k.ch == 0) k.key = 0;
  return k;
}

}  // namespace ui_qt
