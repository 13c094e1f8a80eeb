#pragma once
// The library's one data module: the database component every query reaches as "Data_Base", the
// preparation of a connection it opens itself, the translation dispatcher all forms follow and the
// grid library's localiser.
#include <map>
#include <string>

#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/translation.h"
#include "spine/grid_localizer.h"
#include "spine/settings.h"

namespace spine {

// What a connection the library opens itself runs right after it connects.
enum class TPreparation {
  None,                    // a connection only to prove a user name and password
  RoleAndSettings,         // the role VELKA_USER with the role password, then the NLS settings
  RoleSettingsAndCompany,  // and the company of the parameter "DEFAULT COMPANY" (default 1)
};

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

  // The driver that reaches the host's server: the one behind the session Database1 works on (the
  // host's, after DBSync), else the process default.
  oracle::Driver* ServerDriver() const;
  // A connection of the library's own: `database` (with a DatabaseName of its own, which its
  // queries name) connects by itself with Database1's parameters
  // (the host's session parameters after DBSync), `overrides` in their place, through ServerDriver,
  // and is prepared as asked. Raises what the connection or its preparation raised; a failed
  // preparation leaves the connection open.
  void ConnectOwn(db::TDatabase& database, const std::map<std::string, std::string>& overrides,
                  TPreparation preparation);

 private:
  bool gridTextsInstalled_ = false;  // the grid texts come from cxLocalizer while it lives
  void Build(ConnectionSettings settings);
  void Prepare(db::TDatabase& database, TPreparation preparation);
  std::string rolePassword_;
  std::string hostFolder_;
};

// The statement that enables the role, as it is sent ("SET ROLE VELKA_USER IDENTIFIED BY ...").
// Raises core::Exception for a password that cannot be written in it.
std::string SetRoleStatement(const std::string& rolePassword);

}  // namespace spine
