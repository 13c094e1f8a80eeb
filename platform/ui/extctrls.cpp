/*
 * Holds the behaviour of panels, tool bars, images, tab sheets, spin edits, switches, timers and
 * progress bars, while drawing is left to the view. Most setters store the value and then report a
 * Change, and do nothing when the value is unchanged. A page control and its sheets point at each
 * other without owning one another through those pointers, so joining, leaving and both
 * destructors have to keep the two sides in step. Methods beginning with User are the user's way
 * in and respect styles, read-only state and refusals before they use the plain setters.
 */
#include "platform/ui/extctrls.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/core/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/services.h"

namespace ui {

// The field is written before Changed is called, so whoever reacts to the notification reads the
// new value. An equal value returns early and notifies nobody.
template <class T> static bool Set(TComponent* c, T& field, T value, Change what) {
  if (field == value) return false;
  field = std::move(value);
  c->Changed(what);
  return true;
}

void TCustomPanel::SetBevelOuter(TBevelCut b) { Set(this, bevelOuter_, b, Change::Layout); }
void TCustomPanel::SetBevelInner(TBevelCut b) { Set(this, bevelInner_, b, Change::Layout); }
void TCustomPanel::SetAlignment(TAlignment a) { Set(this, alignment_, a, Change::Layout); }

void TBevel::SetShape(TBevelShape s) { Set(this, shape_, s, Change::Layout); }

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) { SetAlign(TAlign::alTop); }
void TToolBar::SetButtonWidth(int w) { Set(this, buttonWidth_, w, Change::Layout); }
void TToolBar::SetButtonHeight(int h) { Set(this, buttonHeight_, h, Change::Layout); }
void TToolBar::SetShowCaptions(bool s) { Set(this, showCaptions_, s, Change::Layout); }

void TToolButton::SetStyle(TToolButtonStyle s) { Set(this, style_, s, Change::Layout); }
void TToolButton::SetDown(bool d) { Set(this, down_, d, Change::Checked); }
void TToolButton::UserClick() {
  if (style_ == TToolButtonStyle::tbsSeparator || style_ == TToolButtonStyle::tbsDivider) return;
  // The state flips before Click, so a click handler reads the new Down value.
  if (style_ == TToolButtonStyle::tbsCheck) SetDown(!down_);
  Click();
}

void TImage::SetPictureData(std::string bytes) {
  // Bytes and file name exclude each other: setting either clears the other, so at most one source
  // is ever held.
  file_.clear();
  data_ = std::move(bytes);
  Changed(Change::Picture);
}
void TImage::SetPictureFile(std::string path) {
  data_.clear();
  file_ = std::move(path);
  Changed(Change::Picture);
}
void TImage::ClearPicture() {
  if (!HasPicture()) return;
  data_.clear();
  file_.clear();
  Changed(Change::Picture);
}
void TImage::SetStretch(bool s) { Set(this, stretch_, s, Change::Picture); }
void TImage::SetCenter(bool c) { Set(this, center_, c, Change::Picture); }
void TImage::SetProportional(bool p) { Set(this, proportional_, p, Change::Picture); }

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) { SetAlign(TAlign::alTop); }

// ---- page control --------------------------------------------------------------------------------
TTabSheet::~TTabSheet() {
  // This runs from the sheet's destructor, so RemovePage must go on using the sheet only as a
  // pointer to compare.
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  // The back pointer must be set before InsertPage, because SetActivePage ignores a sheet whose
  // pageControl_ is some other control. The old page control has already been left by then.
  pageControl_ = pc;
  SetParent(pc);
  if (pc) pc->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& p = pageControl_->pages_;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetTabVisible(bool v) { Set(this, tabVisible_, v, Change::Page); }

TPageControl::~TPageControl() {
  // Sheets that outlive the page control lose their back pointer here; otherwise their own
  // destructors would call RemovePage on a dead object.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  // The first sheet becomes the active one by itself; later sheets join hidden.
  if (!active_) SetActivePage(page);
  else page->SetVisible(false);
  Changed(Change::Page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  if (active_ == page) {
    // Clearing active_ first keeps SetActivePage from hiding the sheet that is leaving. The first
    // remaining sheet takes over, unless the page control itself is being destroyed.
    active_ = nullptr;
    if (!pages_.empty() && !Destroying()) SetActivePage(pages_.front());
  }
  if (!Destroying()) Changed(Change::Page);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == active_) return;
  // Show the new sheet first, so that the focus leaving the old one has somewhere to go.
  if (page) page->SetVisible(true);
  TTabSheet* old = active_;
  // active_ changes before the old sheet is hidden, so code run by the hiding already finds the
  // new page. With a null page the old sheet is hidden and none is active.
  active_ = page;
  if (old) old->SetVisible(false);
  Changed(Change::Page);
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

void TPageControl::UserSelectPage(TTabSheet* page) {
  if (!page || page == active_ || page->pageControl_ != this || !page->TabVisible()) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(page);
  if (OnChange) OnChange(this);
}

// ---- spin edit -----------------------------------------------------------------------------------
TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetText("0"); }

// Equal limits mean no limit, as with the initial 0 and 0. Limits in reverse order still work:
// with min 10 and max 5, a value of 12 becomes 10.
int TSpinEdit::Clamp(int v) const {
  if (max_ == min_) return v;
  return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

bool TSpinEdit::TryValue(int& value) const {
  const std::string t = core::Trim(Text());
  if (t.empty()) {
    value = min_;
    return true;
  }
  // Index of the first digit: 1 after a leading minus, otherwise 0. So "-12" passes, while "-",
  // "1-2" and "1,5" are refused. A digit string that TryStrToInt cannot convert is refused too,
  // not clamped.
  const size_t digits = t[0] == '-' ? 1 : 0;
  if (t.size() == digits || t.find_first_not_of("0123456789", digits) != std::string::npos) return false;
  int v = 0;
  if (!core::TryStrToInt(t, v)) return false;
  value = Clamp(v);
  return true;
}

int TSpinEdit::Value() const {
  int v = 0;
  if (!TryValue(v)) {
    std::string typed = core::Trim(Text());
    if (typed.size() > 40) typed = typed.substr(0, 40) + "...";
    throw core::EConvertError("\"" + typed + "\" não é um número inteiro válido para o campo " + FieldCaptionOf(*this) +
                              ": digite só algarismos, sem vírgula (por exemplo 1234).");
  }
  return v;
}

// Leaving the field rewrites the text as the value it reads as: "007" becomes "7", and 150 with
// limits 0 to 100 becomes "100". An empty text stays empty. On a bad text everything is selected
// for retyping and the exception goes on to the form's SetActiveControl, which then leaves the
// focus here.
bool TSpinEdit::DoExit() {
  const int v = [this] {
    try {
      return Value();
    } catch (...) {
      SelectAll();
      throw;
    }
  }();
  if (!core::Trim(Text()).empty() && Text() != std::to_string(v)) SetText(std::to_string(v));
  return TCustomEdit::DoExit();
}

void TSpinEdit::SetValue(int v) { SetText(std::to_string(Clamp(v))); }

void TSpinEdit::UserStep(bool up) {
  int v = 0;
  if (ReadOnly()) return;
  if (!TryValue(v)) return Beep();
  // The step starts from the clamped value and is clamped again: 98 stepped up by 5 with limits 0
  // to 100 gives 100.
  SetValue(v + (up ? increment_ : -increment_));
  SelectAll();
}

void TSpinEdit::DefaultKeyDown(Word key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) return UserStep(key == VK_UP);
  TCustomEdit::DefaultKeyDown(key, shift);
}

void TSpinEdit::DefaultKeyPress(TKeyChar key) {
  // Anything but digits and the minus sign beeps, and stays in the text to be refused as a whole:
  // dropped, "1,5" would read as 15.
  if (key >= 32 && !(key >= U'0' && key <= U'9') && key != U'-') Beep();
  TCustomEdit::DefaultKeyPress(key);
}

// ---- switch --------------------------------------------------------------------------------------
void TRxSwitch::SetStateOn(bool on) {
  if (on == on_) return;
  on_ = on;
  Changed(Change::Checked);
  if (on_ && OnOn) OnOn(this);
  if (!on_ && OnOff) OnOff(this);
  Click();
}

void TRxSwitch::DefaultKeyPress(TKeyChar key) {
  if (key == U' ') SetStateOn(!on_);
}

// ---- timer ---------------------------------------------------------------------------------------
void TTimer::SetEnabled(bool e) { Set(this, enabled_, e, Change::Enabled); }
void TTimer::SetInterval(unsigned ms) { Set(this, interval_, ms, Change::Other); }

bool TTimer::Tick() {
  // A timer with nothing to run counts as success, so false is left for a handler that failed.
  if (!enabled_ || interval_ == 0 || !OnTimer) return true;
  bool ok = Application().Run(this, [this] { OnTimer(this); });
  Application().ProcessMessages();
  return ok;
}

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum is raised to it, because std::clamp needs ordered bounds. Setting
  // the minimum to 120 with a maximum of 100 gives 120 to 120, and the position then moves to 120.
  max_ = std::max(min, max);
  SetPosition(position_);
}

void TProgressBar::SetPosition(int p) {
  const int v = std::clamp(p, min_, max_);
  if (v == position_) return;
  position_ = v;
  Changed(Change::Value);
}

}  // namespace ui
