#pragma once
// The preview window of the page-viewer reports: paging, zoom and keyboard scrolling. The pages
// are produced when the page field first takes the focus, which it does as the window opens.
#include "framework/protocolos.h"
#include <string>

#include "framework/numedit.h"
#include "platform/report/page_report.h"
#include "platform/report/viewer.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace framework {

class TF_Preview : public TF_Form5 {
 public:
  explicit TF_Preview(ui::TComponent* owner);

  report::TReportViewer* ppViewer1;
  ui::TLabel* L_Status;
  ui::TWinControl* ToolBar1;
  ui::TSpeedButton* B_Sair;
  ui::TSpeedButton* B_Imprime;
  ui::TGroupBox* GroupBoxPaginacao;
  ui::TSpeedButton* SpeedButton3;
  ui::TSpeedButton* SpeedButton4;
  ui::TSpeedButton* SpeedButton5;
  ui::TSpeedButton* SpeedButton6;
  TNumEdit* NumEdit1;
  ui::TGroupBox* GroupBoxZoom;
  ui::TComboBox* AdrockComboBox1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Imprime1;
  ui::TMenuItem* Irparapgina1;
  ui::TMenuItem* Zoom1;
  ui::TMenuItem* Sair1;

  bool Executed = false;

  // Binds the report to the viewer and shows the window modally.
  void Execute(report::TPageReport& Report);

  void FormShow(ui::TObject* Sender);
  void NumEdit1Enter(ui::TObject* Sender);
  void NumEdit1Exit(ui::TObject* Sender);
  void NumEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void ppViewer1PageChange(ui::TObject* Sender);
  void ppViewer1StatusChange(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject* Sender);
  void SpeedButton4Click(ui::TObject* Sender);
  void SpeedButton5Click(ui::TObject* Sender);
  void SpeedButton6Click(ui::TObject* Sender);
  void B_ImprimeClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void AdrockComboBox1Change(ui::TObject* Sender);
  void Imprime1Click(ui::TObject* Sender);
  void Irparapgina1Click(ui::TObject* Sender);
  void Zoom1Click(ui::TObject* Sender);
  void Sair1Click(ui::TObject* Sender);
};

}  // namespace framework
