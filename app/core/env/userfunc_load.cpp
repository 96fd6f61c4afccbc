// Finding and binding the plug-in libraries of UserFunc/.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "mvenv/env.h"

namespace {
// The *.mvl files of the folder, absolute, in name order.
std::vector<std::string> PlugInFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // An absolute path that cannot be formed gives an empty list, so no plug-in is loaded.
  const std::filesystem::path dir = std::filesystem::absolute(folder, ec);
  if (ec) return files;
  // The error_code overloads never throw; the first iteration error ends the loop and keeps the
  // files found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".mvl" && it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  // Directory order is unspecified, so sorting fixes which file fills which slot, and the slot
  // index decides the action ids later given to its functions.
  std::sort(files.begin(), files.end());
  return files;
}

template <typename F>
F Bind(HLIBRARY library, const std::string& name) {
  // A missing export gives null, which BindEntries and LoadUserFuncs test or store as is.
  return reinterpret_cast<F>(LibrarySymbol(library, name.c_str()));
}

// Binds functions n = 1..8 into consecutive entries; returns how many there are.
int BindEntries(HLIBRARY library, UserFuncEntry (&entries)[8]) {
  // Exports are packed into entries: a library with Process1 and Process3 gets entries[0] from 1
  // and entries[1] from 3, so the index later passed to Init is the entry index, not the export
  // number.
  int count = 0;
  for (int n = 1; n <= 8; ++n) {
    const std::string digit = std::to_string(n);
    UserFuncEntry e{};
    e.Process = Bind<PFN_USERFUNC_PROCESS>(library, "MOVRAUSERFUNC_Process" + digit);
    if (e.Process == nullptr) continue;
    // Only Process is required; each of these may stay null.
    e.Init = Bind<PFN_USERFUNC_INIT>(library, "MOVRAUSERFUNC_Init" + digit);
    e.Term = Bind<PFN_USERFUNC_TERM>(library, "MOVRAUSERFUNC_Term" + digit);
    e.Prepare = Bind<PFN_USERFUNC_PREPARE>(library, "MOVRAUSERFUNC_Prepare" + digit);
    e.SetSize = Bind<PFN_USERFUNC_SETSIZE>(library, "MOVRAUSERFUNC_SetSize" + digit);
    e.PostProc = Bind<PFN_USERFUNC_POSTPROC>(library, "MOVRAUSERFUNC_PostProc" + digit);
    e.ProcMsg = Bind<PFN_USERFUNC_PROCMSG>(library, "MOVRAUSERFUNC_ProcMsg" + digit);
    e.CanExec = Bind<PFN_USERFUNC_CANEXEC>(library, "MOVRAUSERFUNC_CanExec" + digit);
    entries[count++] = e;
  }
  return count;
}
}  // namespace

int clsEnv::LoadUserFuncs() {
  // Every slot starts empty, so a slot not filled below has no library.
  for (auto& slot : UserFuncs) slot = UserFuncSlot{};
  int used = 0;
  for (const std::string& path : PlugInFiles(UserFuncDir)) {
    // Files past the last slot are ignored.
    if (used == kUserFuncSlots) break;
    // The path must fit with its NUL, since the copy below takes size() + 1 bytes.
    if (path.size() >= sizeof(UserFuncSlot::Path)) continue;
    HLIBRARY library = LibraryLoad(path.c_str());
    if (library == nullptr) continue;
    UserFuncSlot& slot = UserFuncs[used];
    // A library with none of Process1..8 is unloaded and its slot reused by the next file, keeping
    // filled slots contiguous from 0.
    if (BindEntries(library, slot.Entry) == 0) {
      LibraryUnload(library);
      slot = UserFuncSlot{};
      continue;
    }
    slot.Library = library;
    std::memcpy(slot.Path, path.c_str(), path.size() + 1);
    slot.Open = Bind<PFN_USERFUNC_OPEN>(library, "MOVRAUSERFUNC_Open");
    slot.Close = Bind<PFN_USERFUNC_CLOSE>(library, "MOVRAUSERFUNC_Close");
    ++used;
  }
  return used;
}

void clsEnv::FreeUserFuncs() {
  for (auto& slot : UserFuncs) {
    if (slot.Library != nullptr) LibraryUnload(slot.Library);
    slot = UserFuncSlot{};
  }
}
