/*
 * Configures the library's main database component and prepares connections with a role, the NLS
 * settings and a company. Construction fills Database1 and hooks its AfterConnect event, so
 * opening it leads to Prepare; ConnectOwn opens another database with the same parameters and
 * calls Prepare itself. Both paths depend on rolePassword_, which Build stores. The create event
 * runs DataModuleCreate, which routes the grid's texts through cxLocalizer until the destructor
 * takes that route away.
 */
#include "spine/data_module.h"

#include <unistd.h>

#include <filesystem>

#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/db/query.h"
#include "platform/ui/translation.h"
#include "spine/shared_query.h"

namespace spine {

namespace {

constexpr const char* kRoleName = "VELKA_USER";
constexpr const char* kHiddenPassword = "********";

bool IsPlainPassword(const std::string& p) {
  if (p.empty()) return false;
  for (char c : p)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
          c == '#'))
      return false;
  // The empty check above guarantees that p[0] exists. "abc1" passes and is sent bare, while
  // "1abc" fails here and gets quoted.
  return !(p[0] >= '0' && p[0] <= '9');
}

// What a failed statement says, with the password taken out of the message and the statement.
core::EDatabaseError WithoutPassword(const core::EDatabaseError& e, const std::string& password) {
  std::string message = e.Message();
  if (!password.empty()) message = core::StringReplace(message, password, kHiddenPassword, core::rfReplaceAll);
  // The native code is carried over so that handlers can still tell errors apart, and the
  // statement is rebuilt with the mask instead of being copied.
  return core::EDatabaseError(message, e.NativeCode(),
                              std::string("SET ROLE ") + kRoleName + " IDENTIFIED BY " + kHiddenPassword);
}

}  // namespace

std::string HostExecutableFolder() {
  std::error_code ec;
  // The link names the running program, so inside a loaded library this gives the host's folder
  // and not the library's.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string SetRoleStatement(const std::string& rolePassword) {
  std::string sql = std::string("SET ROLE ") + kRoleName + " IDENTIFIED BY ";
  if (IsPlainPassword(rolePassword)) return sql + rolePassword;
  // Anything else goes in double quotes, which cannot themselves be part of the password.
  if (rolePassword.empty() || rolePassword.find_first_of("\"\r\n") != std::string::npos)
    throw core::Exception("A senha do papel " + std::string(kRoleName) + " não está configurada ou é inválida.");
  return sql + "\"" + rolePassword + "\"";
}

TDataModule_Library::TDataModule_Library(ui::TComponent* owner)
    : TDataModule_Library(owner, LoadConnectionSettings(), HostExecutableFolder()) {}

TDataModule_Library::TDataModule_Library(ui::TComponent* owner, ConnectionSettings settings, std::string hostFolder)
    : ui::TDataModule(owner), hostFolder_(std::move(hostFolder)) {
  SetName("DataModule_Library");
  siLangDispatcher_Main = ui::Make<ui::TsiLangDispatcher>(this, "siLangDispatcher_Main");
  Build(std::move(settings));
  OnCreate = [this](ui::TComponent* sender) { DataModuleCreate(sender); };
}

TDataModule_Library::~TDataModule_Library() {
  // The installed source captures this object, so it has to go before cxLocalizer is destroyed.
  // The flag keeps a module that installed nothing from removing another's source.
  if (gridTextsInstalled_) ui::SetGridTextSource(nullptr);
}

void TDataModule_Library::Build(ConnectionSettings settings) {
  Database1.SetName("Database1");
  Database1.SetDatabaseName(kDatabaseName);
  Database1.SetDriverName("ORACLE");
  Database1.LoginPrompt = false;
  Database1.Params().Assign(DefaultDatabaseParams(settings));
  Database1.AfterConnect = [this](db::TDatabase& sender) { Database1AfterConnect(sender); };
  // Moved out last, because DefaultDatabaseParams reads the same settings and a moved-from string
  // has no dependable content.
  rolePassword_ = std::move(settings.rolePassword);
}

void TDataModule_Library::DataModuleCreate(ui::TComponent*) {
  std::string path = hostFolder_ + "/" + kGridTranslationFile;
  if (!std::filesystem::exists(path)) return;
  cxLocalizer.LoadFromFile(path);
  int languages = static_cast<int>(cxLocalizer.Languages().size());
  // Three languages select index 1, a single one selects 0, and an empty list gives -1.
  cxLocalizer.SetLanguageIndex(languages > 1 ? 1 : languages - 1);
  cxLocalizer.SetActive(true);
  ui::SetGridTextSource([this](std::string_view id, std::string_view builtIn) { return cxLocalizer.Text(id, builtIn); });
  gridTextsInstalled_ = true;
}

void TDataModule_Library::Database1AfterConnect(db::TDatabase& Sender) {
  Prepare(Sender, TPreparation::RoleSettingsAndCompany);
}

// One short-lived query on the connection itself, freed also on failure.
void TDataModule_Library::Prepare(db::TDatabase& database, TPreparation preparation) {
  if (preparation == TPreparation::None) return;
  db::TQuery q;
  q.SetDatabaseName(database.DatabaseName());
  // Built outside the try, so the exception for an unusable password leaves as it is; only
  // database errors from running the statement are rewritten.
  q.SQL().SetText(SetRoleStatement(rolePassword_));
  try {
    q.ExecSQL();
  } catch (const core::EDatabaseError& e) {
    throw WithoutPassword(e, rolePassword_);
  }
  q.SQL().SetText("BEGIN VELKA.SET_NLS_PARAMETERS; END;");
  q.ExecSQL();
  if (preparation != TPreparation::RoleSettingsAndCompany) return;
  double empresa = 1;
  // The value is set again on failure, so the company is 1 whatever the parse left in the
  // variable.
  if (!core::TryStrToFloat(database.Params().Values("DEFAULT COMPANY"), empresa)) empresa = 1;
  q.SQL().SetText("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(empresa);
  q.ExecSQL();
}

oracle::Driver* TDataModule_Library::ServerDriver() const {
  if (oracle::Session* session = Database1.Handle())
    if (oracle::Driver* driver = session->ServerDriver()) return driver;
  return db::TDatabase::DefaultDriver();
}

void TDataModule_Library::ConnectOwn(db::TDatabase& database, const std::map<std::string, std::string>& overrides,
                                     TPreparation preparation) {
  database.Close();
  database.Params().Assign(Database1.Params());
  // Applied after the copy, so an override wins over Database1's value of the same name.
  for (const auto& [name, value] : overrides) database.Params().SetValue(name, value);
  database.SetDriver(ServerDriver());
  database.Open();
  Prepare(database, preparation);
}

void TDataModule_Library::SetEmpresa(double Codigo) {
  SharedQuery q("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(Codigo);
  q.ExecSQL();
}

}  // namespace spine
