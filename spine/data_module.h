#pragma once
// The library's one data module: the database component every query reaches as "Data_Base", the
// preparation of a connection it opens itself, the translation dispatcher all forms follow and the
// grid library's localiser.
#include <string>

#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/translation.h"
#include "spine/grid_localizer.h"
#include "spine/settings.h"

namespace spine {

// The folder of the running program (the host executable), without a trailing "/".
std::string HostExecutableFolder();

inline constexpr const char* kGridTranslationFile = "traducaodevexpress.ini";

class TDataModule_Library : public ui::TDataModule {
 public:
  // Settings and the folder of the grid translation file default to the process's.
  explicit TDataModule_Library(ui::TComponent* owner);
  TDataModule_Library(ui::TComponent* owner, ConnectionSettings settings, std::string hostFolder);
  ~TDataModule_Library() override;

  db::TDatabase Database1;
  // The language switch of every form's translation table (1 Portuguese, 2 Spanish, 3 English).
  ui::TsiLangDispatcher* siLangDispatcher_Main;
  GridLocalizer cxLocalizer;

  void DataModuleCreate(ui::TComponent* Sender);
  void Database1AfterConnect(db::TDatabase& Sender);
  void SetEmpresa(double Codigo);

 private:
  bool gridTextsInstalled_ = false;  // the grid texts come from cxLocalizer while it lives
  void Build(ConnectionSettings settings);
  std::string rolePassword_;
  std::string hostFolder_;
};

// The statement that enables the role, as it is sent ("SET ROLE VELKA_USER IDENTIFIED BY ...").
// Raises core::Exception for a password that cannot be written in it.
std::string SetRoleStatement(const std::string& rolePassword);

}  // namespace spine
