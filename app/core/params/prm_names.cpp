// Table and kernel file names as the parameter INI holds them. A name inside
// the program's data folder is kept relative to it, so that the program
// folder can be moved as a whole; every other name is kept as it is.
#include <filesystem>

#include "mvparams/movraprm.h"

namespace fs = std::filesystem;

std::string clsMovraPrm::StoredName(const std::string& name) const {
  if (name.empty()) return name;
  const fs::path path = fs::path(name).lexically_normal();
  if (!path.is_absolute()) return name;
  const fs::path inside = path.lexically_relative(fs::path(DataDir).lexically_normal());
  if (inside.empty() || inside == "." || *inside.begin() == "..") return name;
  return inside.string();
}

std::string clsMovraPrm::ResolvedName(const std::string& name, const std::string& probeSuffix) const {
  if (name.empty()) return name;
  const fs::path path(name);
  if (path.is_relative()) return (fs::path(DataDir) / path).string();
  // Written with the whole path before the program folder moved: the old
  // data folder is gone and the current one holds the file.
  const fs::path folder = path.parent_path();
  std::error_code ec;
  if (folder.filename() == "data" && !fs::exists(folder, ec) && !ec) {
    const fs::path here = fs::path(DataDir) / path.filename();
    if (fs::exists(here.string() + probeSuffix, ec)) return here.string();
  }
  return name;
}
