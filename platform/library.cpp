// dlopen with absolute paths only.
#include "mvplatform/library.h"

#include <dlfcn.h>

#include <string>

namespace {
// Each thread keeps the text of its own last error, so LibraryError gives what failed on the
// calling thread; its pointer stays good until that thread's error text changes.
thread_local std::string t_error;

void setError(const char* text) { t_error = text ? text : "unknown error"; }
}  // namespace

HLIBRARY LibraryLoad(const char* absolutePath) {
  // Only a name starting with '/' is taken by dlopen as a path as it stands; any other name could
  // be searched for in the library folders.
  if (absolutePath == nullptr || absolutePath[0] != '/') {
    setError("not an absolute path");
    return nullptr;
  }
  // RTLD_NOW resolves every symbol now, so a missing one fails this call; RTLD_LOCAL keeps the
  // library's symbols from serving libraries loaded later.
  void* handle = ::dlopen(absolutePath, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    setError(::dlerror());
    return nullptr;
  }
  t_error.clear();
  return static_cast<HLIBRARY>(handle);
}

void* LibrarySymbol(HLIBRARY library, const char* name) {
  if (library == nullptr || name == nullptr) {
    setError("null library or name");
    return nullptr;
  }
  ::dlerror();
  // The dlerror call just above clears any older error, so the text read after a null result
  // belongs to this lookup.
  void* address = ::dlsym(library, name);
  if (address == nullptr) setError(::dlerror());
  return address;
}

int LibraryUnload(HLIBRARY library) {
  if (library == nullptr) {
    setError("null library");
    return -1;
  }
  if (::dlclose(library) != 0) {
    setError(::dlerror());
    return -1;
  }
  return 0;
}

const char* LibraryError(void) { return t_error.c_str(); }

std::string LibraryFileOf(const void* address) {
  Dl_info info{};
  // Empty when the address lies in no loaded object that dladdr can name.
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}
