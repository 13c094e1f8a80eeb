/*
 * The preview window lays out a tool bar, a report viewer and a shortcut menu, and shows a report
 * modally through Execute. The report is not produced when the window opens but when the page
 * field first receives the focus, once per showing, with Executed as the flag. Navigation and zoom
 * act on the viewer's model. The page field and the viewer follow each other: Enter or leaving the
 * field sends the page number to the model, and a page change writes the number back.
 */
#include "framework/preview.h"

#include <cmath>

#include "platform/ui/services.h"

namespace framework {

using report::ZoomMode;

namespace {

// One line of the zoom box: its text and the two arguments given to SetZoom when it is chosen.
struct ZoomItem {
  const char* text;
  ZoomMode mode;
  int percent;
};
// The constructor fills the zoom box from this table in order, and AdrockComboBox1Change uses the
// chosen index to look up the row, so a new zoom needs just a new row. Row 0 must stay the page
// width: the constructor sets that zoom, and FormShow selects item 0.
const ZoomItem kZoomItems[] = {
    {"Largura da Página", ZoomMode::PageWidth, 100}, {"Página Inteira", ZoomMode::WholePage, 100},
    {"Tamanho Normal", ZoomMode::Percent, 100},      {"10%", ZoomMode::Percent, 10},
    {"25%", ZoomMode::Percent, 25},                  {"50%", ZoomMode::Percent, 50},
    {"75%", ZoomMode::Percent, 75},                  {"100%", ZoomMode::Percent, 100},
    {"150%", ZoomMode::Percent, 150},
};

// The tool bar as its form definition places it: the boxes are as large as what they hold.
constexpr int kToolBarHeight = 50, kButtonWidth = 64, kPageButtonWidth = 28, kBoxTop = 2, kBoxHeight = 46;

// The height is fixed at 26, so a button placed at top 12 sits in the middle of the bar: 12 + 26 +
// 12 = 50. Buttons in the paging box use top 16, measured from the box.
ui::TSpeedButton* Button(ui::TComponent* owner, const std::string& name, ui::TWinControl* parent,
                         const std::string& caption, const std::string& hint, int left, int top, int width) {
  auto* b = ui::Make<ui::TSpeedButton>(owner, name, parent);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(true);
  b->SetBounds(left, top, width, 26);
  return b;
}

}  // namespace

TF_Preview::TF_Preview(ui::TComponent* owner) : TF_Form5(owner) {
  SetName("F_Preview");
  SetCaption("Visualização");
  SetWindowState(ui::TWindowState::wsMaximized);
  SetPosition(ui::TPosition::poScreenCenter);

  ToolBar1 = ui::Make<ui::TCustomControl>(this, "ToolBar1", this);
  ToolBar1->SetAlign(ui::TAlign::alTop);
  ToolBar1->SetHeight(kToolBarHeight);
  B_Sair = Button(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela", 4, 12, kButtonWidth);
  B_Imprime = Button(this, "B_Imprime", ToolBar1, "&Imprime", "Imprimir o relatório", 8 + kButtonWidth, 12, kButtonWidth);
  GroupBoxPaginacao = ui::Make<ui::TGroupBox>(this, "GroupBoxPaginacao", ToolBar1);
  GroupBoxPaginacao->SetCaption("Paginação");
  // The width is 4 * 28 + 96 = 208. The last button starts at 86 + 3 * 28 = 170 and ends at 198,
  // which leaves 10 at the right edge.
  GroupBoxPaginacao->SetBounds(24 + 2 * kButtonWidth, kBoxTop, 4 * kPageButtonWidth + 96, kBoxHeight);
  SpeedButton3 = Button(this, "SpeedButton3", GroupBoxPaginacao, "|<", "Primeira página", 6, 16, kPageButtonWidth);
  SpeedButton4 = Button(this, "SpeedButton4", GroupBoxPaginacao, "<", "Página anterior", 6 + kPageButtonWidth, 16,
                        kPageButtonWidth);
  NumEdit1 = ui::Make<TNumEdit>(this, "NumEdit1", GroupBoxPaginacao);
  NumEdit1->SetBounds(10 + 2 * kPageButtonWidth, 17, 72, 24);
  NumEdit1->SetAlignment(ui::TAlignment::taCenter);
  // Page numbers are whole, so a typed separator makes the text no number and it is refused. The
  // limits keep their default of 0, which turns the range check off; NumEdit1Exit deals with
  // numbers beyond the last page.
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->SetValue(1);
  NumEdit1->SetHint("Ir para a página ...");
  NumEdit1->FieldCaption = "Página";
  NumEdit1->SetShowHint(true);
  // The page field spans 66 to 138 and this button starts at 86 + 2 * 28 = 142, a gap of 4.
  SpeedButton5 = Button(this, "SpeedButton5", GroupBoxPaginacao, ">", "Próxima página", 86 + 2 * kPageButtonWidth, 16,
                        kPageButtonWidth);
  SpeedButton6 = Button(this, "SpeedButton6", GroupBoxPaginacao, ">|", "Última página", 86 + 3 * kPageButtonWidth, 16,
                        kPageButtonWidth);
  GroupBoxZoom = ui::Make<ui::TGroupBox>(this, "GroupBoxZoom", ToolBar1);
  GroupBoxZoom->SetCaption("Zoom");
  // The position is taken from the paging box, so widening that one moves this one along: 152 +
  // 208 + 8 = 368.
  GroupBoxZoom->SetBounds(GroupBoxPaginacao->Left() + GroupBoxPaginacao->Width() + 8, kBoxTop, 170, kBoxHeight);
  AdrockComboBox1 = ui::Make<ui::TComboBox>(this, "AdrockComboBox1", GroupBoxZoom);
  AdrockComboBox1->SetBounds(8, 17, 154, 24);
  AdrockComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
  std::vector<std::string> items;
  for (const auto& z : kZoomItems) items.push_back(z.text);
  AdrockComboBox1->SetItems(items);

  L_Status = ui::Make<ui::TLabel>(this, "L_Status", this);
  L_Status->SetAlign(ui::TAlign::alBottom);
  ppViewer1 = ui::Make<report::TReportViewer>(this, "ppViewer1", this);
  ppViewer1->SetAlign(ui::TAlign::alClient);
  ppViewer1->Model().SetZoom(ZoomMode::PageWidth);

  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  Imprime1 = PopupMenu1->AddItem(this, "Imprime1", "Imprime", ui::TextToShortCut("Ctrl+P"));
  Irparapgina1 = PopupMenu1->AddItem(this, "Irparapgina1", "Ir para página ...", ui::TextToShortCut("Ctrl+G"));
  Zoom1 = PopupMenu1->AddItem(this, "Zoom1", "Zoom", ui::TextToShortCut("Ctrl+Z"));
  Sair1 = PopupMenu1->AddItem(this, "Sair1", "Sair", ui::TextToShortCut("Esc"));
  SetPopupMenu(PopupMenu1);

  // The handlers are connected last, so the initial values set above run none of them; a page
  // number sent to the viewer at that point would come before there is a report.
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  NumEdit1->OnEnter = [this](ui::TObject* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](ui::TObject* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { NumEdit1KeyDown(s, k, sh); };
  ppViewer1->OnPageChange = [this](ui::TObject* s) { ppViewer1PageChange(s); };
  ppViewer1->OnStatusChange = [this](ui::TObject* s) { ppViewer1StatusChange(s); };
  SpeedButton3->OnClick = [this](ui::TObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](ui::TObject* s) { SpeedButton4Click(s); };
  SpeedButton5->OnClick = [this](ui::TObject* s) { SpeedButton5Click(s); };
  SpeedButton6->OnClick = [this](ui::TObject* s) { SpeedButton6Click(s); };
  B_Imprime->OnClick = [this](ui::TObject* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  AdrockComboBox1->OnChange = [this](ui::TObject* s) { AdrockComboBox1Change(s); };
  Imprime1->OnClick = [this](ui::TObject* s) { Imprime1Click(s); };
  Irparapgina1->OnClick = [this](ui::TObject* s) { Irparapgina1Click(s); };
  Zoom1->OnClick = [this](ui::TObject* s) { Zoom1Click(s); };
  Sair1->OnClick = [this](ui::TObject* s) { Sair1Click(s); };
}

void TF_Preview::Execute(report::TPageReport& Report) {
  // The report is passed by address and must live at least until ShowModal returns. A print dialog
  // handler the caller has set is kept.
  ppViewer1->SetReport(&Report);
  // The viewer prints through the system's print dialog, on what the user chose there.
  if (!Report.OnPrintDialog)
    Report.OnPrintDialog = [&Report](report::PrintOptions& options) {
      // The document is looked up when the dialog opens, not when the handler is installed,
      // because the pages may be produced in between. Without a document the dialog gets a page
      // count of 0.
      const auto doc = Report.LastDocument();
      return report::AskPrintOptions(options, doc ? doc->PageCount() : 0);
    };
  ShowModal();
}

void TF_Preview::FormShow(ui::TObject* Sender) {
  // Clearing the flag makes a new showing produce its own report; left set, a form used again
  // would skip production for the next one.
  Executed = false;
  AdrockComboBox1->SetItemIndex(0);
}

void TF_Preview::NumEdit1Enter(ui::TObject* Sender) {
  // The focus comes back to this field after each zoom choice and through the menu, and without
  // the flag each return would produce the report again.
  if (Executed) return;
  ppViewer1->Produce();
  // Set after Produce, so that if it throws, the next entry into the field tries again.
  Executed = true;
}

void TF_Preview::NumEdit1Exit(ui::TObject* Sender) {
  auto& model = ppViewer1->Model();
  // Value throws on a text that is no whole number, before the page moves. That matters for Enter,
  // which calls this method directly and does not pass through the field's own exit check.
  model.GotoPage(static_cast<int>(std::lround(NumEdit1->Value())));
  // A number beyond the pages goes to the nearest one; the field shows where it went.
  if (model.CurrentPage() > 0 && NumEdit1->Value() != model.CurrentPage()) NumEdit1->SetValue(model.CurrentPage());
}

// The page field usually has the focus, so it passes the movement keys on to the viewer. Ctrl
// changes the meaning of Home and End alone: with it they go to the first and last page, without
// it to the top and bottom of the current one.
void TF_Preview::NumEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift) {
  report::PreviewModel& m = ppViewer1->Model();
  const bool ctrl = (Shift & ui::ssCtrl) != 0;
  switch (Key) {
    case ui::VK_RETURN: NumEdit1Exit(Sender); break;
    case ui::VK_PRIOR: m.PageUp(); break;
    case ui::VK_NEXT: m.PageDown(); break;
    case ui::VK_HOME: ctrl ? m.FirstPage() : m.ScrollToTop(); break;
    case ui::VK_END: ctrl ? m.LastPage() : m.ScrollToBottom(); break;
    case ui::VK_UP: m.ScrollBy(0, -1); break;
    case ui::VK_DOWN: m.ScrollBy(0, 1); break;
    case ui::VK_LEFT: m.ScrollBy(-1, 0); break;
    case ui::VK_RIGHT: m.ScrollBy(1, 0); break;
    // Digits and other editing keys leave here, so typing a page number does not redraw the
    // viewer.
    default: return;
  }
  ppViewer1->Changed(ui::Change::Page);
}

// This cannot loop back: setting the value does not send a page, since that takes Enter or leaving
// the field. If the field has the focus, SetValue also selects the number, ready to be typed over.
void TF_Preview::ppViewer1PageChange(ui::TObject* Sender) { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); }
void TF_Preview::ppViewer1StatusChange(ui::TObject* Sender) { L_Status->SetCaption(ppViewer1->Status()); }

void TF_Preview::SpeedButton3Click(ui::TObject* Sender) { ppViewer1->Model().FirstPage(); }
void TF_Preview::SpeedButton4Click(ui::TObject* Sender) { ppViewer1->Model().PriorPage(); }
void TF_Preview::SpeedButton5Click(ui::TObject* Sender) { ppViewer1->Model().NextPage(); }
void TF_Preview::SpeedButton6Click(ui::TObject* Sender) { ppViewer1->Model().LastPage(); }
// Printing asks for its options through the handler that Execute made sure of.
void TF_Preview::B_ImprimeClick(ui::TObject* Sender) { ppViewer1->Print(); }
void TF_Preview::B_SairClick(ui::TObject* Sender) { Close(); }

void TF_Preview::AdrockComboBox1Change(ui::TObject* Sender) {
  const int i = AdrockComboBox1->ItemIndex();
  // An index of -1, when nothing is chosen, leaves the zoom as it is.
  if (i >= 0 && i < static_cast<int>(std::size(kZoomItems))) {
    ppViewer1->Model().SetZoom(kZoomItems[i].mode, kZoomItems[i].percent);
    ppViewer1->Changed(ui::Change::Page);
  }
  // The focus goes back to the page field so that the movement keys work again; if the report has
  // not been produced yet, entering the field does it.
  NumEdit1->SetFocus();
}

// The print and exit items press the tool bar buttons, so a change to a button's handler reaches
// the menu as well.
void TF_Preview::Imprime1Click(ui::TObject* Sender) { B_Imprime->Click(); }
// Only the focus moves here; the jump follows when the user presses Enter or leaves the field.
void TF_Preview::Irparapgina1Click(ui::TObject* Sender) { NumEdit1->SetFocus(); }
void TF_Preview::Zoom1Click(ui::TObject* Sender) { AdrockComboBox1->SetFocus(); }
void TF_Preview::Sair1Click(ui::TObject* Sender) { B_Sair->Click(); }

}  // namespace framework
