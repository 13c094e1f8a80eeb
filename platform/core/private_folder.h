#pragma once
// A folder of the current user's own for the files no other user may read, replace or plant:
// payers' slips, the library's temporary files.
#include <string>

namespace core {

// "<parent>/<prefix><uid>", created with mode 0700 when missing. Raises core::Exception when what
// is there is not a folder (a link included), is not the user's, or is open to the group or to
// others: such a folder is refused, never repaired, since whatever was planted in it while it was
// open would stay.
std::string PrivateFolder(const std::string& parent, const std::string& prefix);

// The same under the system's temporary folder ($TMPDIR, else /tmp).
std::string PrivateTempFolder(const std::string& prefix);

}  // namespace core
