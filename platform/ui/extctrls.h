#pragma once
// Containers and other controls of the screens: panels, bevels, tool bars and their buttons,
// images, splitters, page controls with tab sheets, and timers.
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/stdctrls.h"

namespace ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut b);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);

 private:
  TBevelCut bevelOuter_ = TBevelCut::bvRaised, bevelInner_ = TBevelCut::bvNone;
  TAlignment alignment_ = TAlignment::taCenter;
};
class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
class TBevel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s);

 private:
  TBevelShape shape_ = TBevelShape::bsBox;
};

// A tool bar holds speed buttons and tool buttons; ButtonWidth/ButtonHeight size its buttons.
class TToolBar : public TCustomControl {
 public:
  explicit TToolBar(TComponent* owner);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int w);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int h);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool s);
  bool Flat() const { return flat_; }
  void SetFlat(bool f) { flat_ = f; }

 private:
  int buttonWidth_ = 23, buttonHeight_ = 22;
  bool showCaptions_ = false, flat_ = false;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
class TToolButton : public TGraphicControl, public IUserClickable {
 public:
  using TGraphicControl::TGraphicControl;
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle s);
  bool Down() const { return down_; }
  void SetDown(bool d);
  // Separators and dividers do nothing on a click.
  void UserClick() override;

 private:
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
  bool down_ = false;
};

// A picture: the encoded bytes (PNG, JPEG, BMP) or a file name; the view decodes it.
class TImage : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  const std::string& PictureData() const { return data_; }
  void SetPictureData(std::string bytes);
  const std::string& PictureFile() const { return file_; }
  void SetPictureFile(std::string path);
  bool HasPicture() const { return !data_.empty() || !file_.empty(); }
  void ClearPicture();
  // A picture resource name ("error", ...), drawn by the view while the image holds no picture of its own.
  std::string Glyph;
  bool Stretch() const { return stretch_; }
  void SetStretch(bool s);
  bool Center() const { return center_; }
  void SetCenter(bool c);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool p);

 private:
  std::string data_, file_;
  bool stretch_ = false, center_ = false, proportional_ = false;
};

class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* owner);
  int MinSize() const { return minSize_; }
  void SetMinSize(int m) { minSize_ = m; }

 private:
  int minSize_ = 30;
};

class TPageControl;
class TTabSheet : public TCustomControl {
 public:
  explicit TTabSheet(TComponent* owner) : TCustomControl(owner) {}
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  // Puts the sheet into a page control (also its parent); nullptr takes it out.
  void SetPageControl(TPageControl* pc);
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TComponent* Sender, bool& AllowChange)>;

// Only the active sheet shows (the others are not Showing); choosing a sheet by the user fires
// OnChanging (which may refuse) and OnChange; setting it from code fires neither.
class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner) : TWinControl(owner) {}
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(index); }
  TTabSheet* ActivePage() const { return active_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The user clicks a tab.
  void UserSelectPage(TTabSheet* page);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

// A number typed or stepped with Up/Down (and the view's arrow buttons) by Increment, kept within
// MinValue..MaxValue unless both are equal. An empty text reads as MinValue; one that is no whole
// number is refused, never read as some other number.
class TSpinEdit : public TCustomEdit {
 public:
  explicit TSpinEdit(TComponent* owner);
  // Throws EConvertError naming the field when the text is no whole number.
  int Value() const;
  void SetValue(int v);
  int MinValue() const { return min_; }
  void SetMinValue(int v) { min_ = v; }
  int MaxValue() const { return max_; }
  void SetMaxValue(int v) { max_ = v; }
  int Increment() const { return increment_; }
  void SetIncrement(int v) { increment_ = v; }
  // The view's arrow buttons.
  void UserStep(bool up);
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DefaultKeyPress(TKeyChar key) override;
  // A text that is no whole number is refused naming the field, and the focus stays; a number
  // beyond the range is shown as the end it reads as.
  bool DoExit() override;

 private:
  int Clamp(int v) const;
  // The number typed (an empty text is the minimum); false when the text is no whole number.
  bool TryValue(int& value) const;
  int min_ = 0, max_ = 0, increment_ = 1;
};

// An on/off switch: a change of StateOn (by the user's click or from code) runs OnOn or OnOff,
// then OnClick.
class TRxSwitch : public TCustomControl, public IUserClickable {
 public:
  explicit TRxSwitch(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
  bool StateOn() const { return on_; }
  void SetStateOn(bool on);
  void UserClick() override { SetStateOn(!on_); }
  void DefaultKeyPress(TKeyChar key) override;
  TNotifyEvent OnOn;
  TNotifyEvent OnOff;

 private:
  bool on_ = false;
};

// A progress bar from Min to Max; Position stays within them, StepIt moves it by Step.
class TProgressBar : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int v) { SetRange(v, max_); }
  void SetMax(int v) { SetRange(min_, v); }
  int Position() const { return position_; }
  void SetPosition(int p);
  int Step() const { return step_; }
  void SetStep(int s) { step_ = s; }
  void StepIt() { SetPosition(position_ + step_); }

 private:
  void SetRange(int min, int max);
  int min_ = 0, max_ = 100, position_ = 0, step_ = 1;
};

// A window timer: OnTimer every Interval milliseconds while Enabled. The view drives a real timer;
// tests call Tick(). Both run OnTimer as an event (an exception reaches the application's handler).
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner) : TComponent(owner) {}
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  TNotifyEvent OnTimer;
  // One period elapsed: OnTimer when enabled. True when it ran without an exception.
  bool Tick();

 private:
  bool enabled_ = true;
  unsigned interval_ = 1000;
};

}  // namespace ui
