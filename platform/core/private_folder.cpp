/*
 * Creates or reuses a per-user folder and returns its path only after checking what is really
 * there. Creation comes first and the check second, so new and existing folders pass the same
 * test.
 */
#include "platform/core/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/exceptions.h"

namespace core {

std::string PrivateFolder(const std::string& parent, const std::string& prefix) {
  std::string base = parent;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/" + prefix + std::to_string(::getuid());
  // EEXIST is accepted here because the check below decides whether the existing entry will do.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw Exception("Não foi possível criar a pasta " + folder + " (" + std::strerror(errno) + ")");
  // lstat: a link is refused, not followed to wherever it points.
  struct stat st {};
  // The mask 077 covers the group and other bits: 0700 passes, 0750 raises.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    throw Exception("A pasta " + folder + " não é uma pasta privada do usuário");
  return folder;
}

std::string PrivateTempFolder(const std::string& prefix) {
  return PrivateFolder(std::filesystem::temp_directory_path().string(), prefix);
}

}  // namespace core
