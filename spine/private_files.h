#pragma once
// A folder of the current user's own for the library's temporary files (core::PrivateFolder: mode
// 0700, ours, not a link), so that no other user can read, replace or plant them.
#include <string>
#include <string_view>

namespace spine {

// "<base>/estoquevendas-<uid>/", where base is $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
// Created when missing; raises core::Exception when it exists but is not a private folder of ours
// (a folder left open to others is refused, not closed again).
std::string PrivateTempFolder();

// Writes `bytes` to `folder` + `fileName` (created or replaced, mode 0600, never through a link).
// The name must be a plain file name (no path separator). Returns the full path.
std::string WritePrivateFile(const std::string& folder, std::string_view fileName, std::string_view bytes);

}  // namespace spine
