// Alt with a letter: the control whose caption marks that letter ("&Localizar") acts as when
// clicked, wherever the focus is on the form; an Alt key never types its letter.
#include <cctype>

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/utf.h"

namespace ui {

namespace {

// The letter after the caption's single "&" ("&&" is a plain "&"), 0 when none.
char32_t AccelOf(const std::string& caption) {
  std::u32string text = utf::Decode(caption);
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != U'&') continue;
    if (text[i + 1] != U'&') return text[i + 1];
    ++i;
  }
  return 0;
}

bool SameLetter(char32_t a, Word key) {
  if (a >= 0x80) return false;
  return std::toupper(static_cast<unsigned char>(a)) == static_cast<int>(key);
}

bool IsAccel(const TControl& c, Word key) {
  if (const auto* label = dynamic_cast<const TCustomLabel*>(&c); label && !label->ShowAccelChar()) return false;
  return SameLetter(AccelOf(c.Caption()), key);
}

// What the control does for its accelerator; false when it takes none.
bool Accelerate(TCustomForm& form, TControl& c, Word key) {
  // A sheet's tab shows on its page control also while another sheet is the one shown.
  if (auto* sheet = dynamic_cast<TTabSheet*>(&c)) {
    TPageControl* pages = sheet->PageControl();
    if (!pages || !sheet->TabVisible() || !pages->Showing() || !pages->EffectivelyEnabled() || !IsAccel(c, key))
      return false;
    pages->UserSelectPage(sheet);
    return true;
  }
  if (!c.Showing() || !c.EffectivelyEnabled() || !IsAccel(c, key)) return false;
  auto* clickable = dynamic_cast<IUserClickable*>(&c);
  if (!clickable) return false;
  // A check box or radio button takes the focus first, and changes only when it got it.
  if (c.Is<TCustomCheckBox>() || c.Is<TRadioButton>()) {
    auto& win = static_cast<TWinControl&>(c);
    if (!win.CanFocus()) return false;
    form.SetActiveControl(&win);
    if (form.ActiveControl() == &win) clickable->UserClick();
    return true;
  }
  if (auto* win = dynamic_cast<TWinControl*>(&c); win && !win->CanFocus()) return false;
  clickable->UserClick();
  return true;
}

// Depth first, in the order the controls were put on their parents, as the original platform asks them.
bool AccelerateIn(TCustomForm& form, TWinControl& parent, Word key) {
  for (TControl* c : parent.ControlList()) {
    if (Accelerate(form, *c, key)) return true;
    if (auto* win = dynamic_cast<TWinControl*>(c); win && c->Showing() && AccelerateIn(form, *win, key)) return true;
  }
  return false;
}

}  // namespace

bool TCustomForm::DialogChar(Word key) {
  if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return false;
  return AccelerateIn(*this, *this, key);
}

}  // namespace ui
