#pragma once
// The application's exception handler: the raw message becomes the user's message through the
// server's translation and shows in a small modal form that keeps the raw text for support.
// Errors of the online accounting postings (tagged CTB_ONLINE) show the inconsistency list instead.
#include "framework/protocolos.h"
#include <exception>
#include <string>

#include "framework/base_forms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/cxgrid.h"

namespace framework {

class TF_Erro : public TF_Form5 {
 public:
  explicit TF_Erro(ui::TComponent* owner);

  ui::TMemo* Memo1;
  ui::TSpeedButton* SpeedButton1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Copiarinformaestcnicas1;
  ui::TMenuItem* Fechar1;
  // The raw message of the last translated exception.
  std::string sMensagemTecnica;

  void Translate(ui::TObject* Sender, const std::exception& E);
  void SpeedButton1Click(ui::TObject* Sender);
  void Copiarinformaestcnicas1Click(ui::TObject* Sender);
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(ui::TComponent* owner);

  db::TQuery Q_Inconsistencia;
  db::TDataSource DS_Inconsistencia;
  ui::TSpeedButton* B_Imprime;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  std::string sEmpresaContabil;
  std::string sPeriodoContabil;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void B_ImprimeClick(ui::TObject* Sender);
};

extern TF_Erro* F_Erro;
// The application's exception handler: F_Erro's Translate, while the form exists.
void TranslateException(ui::TObject* sender, const std::exception& e);

}  // namespace framework
