/*
 * Resolves settings by reading the ini file afresh on each load and then letting environment
 * variables replace what it gave; nothing is cached. LoadConnectionSettings and LoadSetting both
 * go through LoadSettingsFile, so a refused file makes either throw even when the environment
 * supplies the value. The two typed loaders build on LoadSetting but treat bad text differently:
 * the time limit falls back, the bulletin number throws.
 */
#include "spine/settings.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/core/ini.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace spine {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A variable that is set but empty still replaces the value from the file; only an unset one
// leaves the target alone.
void Override(std::string& target, const char* envName) {
  if (const char* v = std::getenv(envName)) target = v;
}

}  // namespace

std::string SettingsFilePath() {
  std::string explicitPath = Env("ESTOQUEVENDAS_SETTINGS");
  if (!explicitPath.empty()) return explicitPath;
  std::string base = Env("XDG_CONFIG_HOME");
  if (base.empty()) {
    std::string home = Env("HOME");
    // The empty path makes LoadSettingsFile behave as if there were no file.
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return base + "/estoquevendas/library.ini";
}

namespace {

// The settings file, checked; nothing when there is none.
std::optional<core::IniDocument> LoadSettingsFile() {
  std::string path = SettingsFilePath();
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) throw core::Exception("Arquivo de configuração inválido: " + path);
  // One group or other bit is enough to refuse the file, write and execute included: 0640 fails,
  // 0600 and 0400 pass.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw core::Exception("O arquivo de configuração " + path +
                          " guarda senhas e não pode ser lido por outros usuários (use chmod 600).");
  return core::IniDocument::LoadFromFile(path);
}

}  // namespace

ConnectionSettings LoadConnectionSettings() {
  ConnectionSettings s;
  if (std::optional<core::IniDocument> ini = LoadSettingsFile()) {
    s.serverName = ini->ReadString("Connection", "ServerName");
    s.userName = ini->ReadString("Connection", "UserName");
    s.password = ini->ReadString("Connection", "Password");
    s.rolePassword = ini->ReadString("Connection", "RolePassword");
  }
  Override(s.serverName, "ESTOQUEVENDAS_SERVER_NAME");
  Override(s.userName, "ESTOQUEVENDAS_USER_NAME");
  Override(s.password, "ESTOQUEVENDAS_PASSWORD");
  Override(s.rolePassword, "ESTOQUEVENDAS_ROLE_PASSWORD");
  return s;
}

std::string LoadSetting(const std::string& section, const std::string& key, const char* envName) {
  std::string value;
  if (std::optional<core::IniDocument> ini = LoadSettingsFile()) value = ini->ReadString(section, key);
  Override(value, envName);
  return value;
}

int LoadMillisecondsSetting(const std::string& section, const std::string& key, const char* envName, int fallback) {
  const std::string text = core::Trim(LoadSetting(section, key, envName));
  int64_t value = 0;
  // Both ends are valid: 1 and 600000 are kept, 0 and 600001 give the fallback. The upper bound
  // also keeps the cast to int within range.
  if (text.empty() || !core::TryStrToInt64(text, value) || value < 1 || value > 600000) return fallback;
  return static_cast<int>(value);
}

int64_t LoadBoletimRefaturamento() {
  const std::string texto = LoadSetting("Refaturamento", "Boletim", "ESTOQUEVENDAS_BOLETIM_REFATURAMENTO");
  if (texto.empty()) return 0;
  int64_t boletim = 0;
  // from_chars skips no blanks and stops at the first character that does not fit, so success
  // alone is not enough: "12a" yields 12 with fim left on the "a", and the end check refuses it. A
  // number too large for int64_t comes back in erro.
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), boletim);
  if (erro != std::errc() || fim != texto.data() + texto.size() || boletim <= 0)
    throw core::Exception("Boletim de ocorrência de refaturamento inválido nas configurações: " + texto);
  return boletim;
}

std::vector<std::string> DefaultDatabaseParams(const ConnectionSettings& settings) {
  return {
      "SERVER NAME=" + settings.serverName,
      "USER NAME=" + settings.userName,
      "NET PROTOCOL=TNS",
      "OPEN MODE=READ/WRITE",
      "LANGDRIVER=BLLT1PT0",
      "SQLQRYMODE=SERVER",
      "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
      "BATCH COUNT=200",
      "ENABLE BCD=FALSE",
      "ENABLE INTEGERS=FALSE",
      "ROWSET SIZE=20",
      "BLOBS TO CACHE=6144",
      "BLOB SIZE=8192",
      "DEFAULT COMPANY=1",
      "PASSWORD=" + settings.password,
  };
}

}  // namespace spine
