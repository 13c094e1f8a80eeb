#pragma once
// Connection settings of the library: the parameters the shared database holds before the host
// hands over its session, and the password of the database role that every connection the library
// opens itself enables. None of them is built into the code.
//
// Sources, the later one winning key by key:
//  1. the settings file: $ESTOQUEVENDAS_SETTINGS, else $XDG_CONFIG_HOME/estoquevendas/library.ini,
//     else ~/.config/estoquevendas/library.ini. Section [Connection], keys
//     ServerName, UserName, Password, RolePassword. As it holds passwords, a file that its group or
//     other users may read is refused (chmod 600).
//  2. the environment: ESTOQUEVENDAS_SERVER_NAME, ESTOQUEVENDAS_USER_NAME, ESTOQUEVENDAS_PASSWORD,
//     ESTOQUEVENDAS_ROLE_PASSWORD.
// A missing file is no error; a missing value is empty.
#include <cstdint>
#include <string>
#include <vector>

namespace spine {

struct ConnectionSettings {
  std::string serverName;
  std::string userName;
  std::string password;
  std::string rolePassword;
};

std::string SettingsFilePath();
// Raises core::Exception when the file exists but cannot be used.
ConnectionSettings LoadConnectionSettings();

// One more value of the settings file (same checks), the environment variable winning when it
// is set; empty when neither has it. For the installation's keys of the outside services.
std::string LoadSetting(const std::string& section, const std::string& key, const char* envName);
// A time limit in milliseconds from the same sources; the fallback when unset, not a whole number,
// or outside 1 ms to 10 minutes.
int LoadMillisecondsSetting(const std::string& section, const std::string& key, const char* envName, int fallback);

// The returned-goods bulletin that the host opens the order list for, so that its orders are
// re-invoiced (the bulletin screens live outside the library): [Refaturamento] Boletim of the
// settings file, or ESTOQUEVENDAS_BOLETIM_REFATURAMENTO; 0 when neither names one. A value that is
// not a whole number above 0 is refused.
int64_t LoadBoletimRefaturamento();

// The parameter list `Database1` holds before the host's session arrives: the usual settings of the
// Oracle driver, "DEFAULT COMPANY" 1, and server, user and password from the settings.
std::vector<std::string> DefaultDatabaseParams(const ConnectionSettings& settings);

}  // namespace spine
