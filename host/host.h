#pragma once
// What the host program does: opens (or first creates) the ERP database, logs in, leaves its
// session parameters for the library, loads the library and drives its entry points.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "host/options.h"

namespace host {

// The demo database in the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
std::string DefaultDemoDatabasePath();

// Makes the folder of the demo database when it is missing, the owner's alone, as the file holds
// the outside services' passwords (the folders above it are made as usual). A folder already
// there is left as it is.
void CreateDemoDatabaseFolder(const std::filesystem::path& folder);

// Sets what the library reads when it loads (QT_QPA_PLATFORM for --offscreen, ERP_VIEW_SCREENSHOT,
// ERP_VIEW_DUMP_TEXT, ERP_VIEW_SCRIPT, and the machine's clock it sees); RunHost does it before it
// loads the library.
void SetLibraryEnvironment(const HostOptions& options);

// Runs the whole session; raises std::exception with a clear message on any failure.
void RunHost(const HostOptions& options);

}  // namespace host
