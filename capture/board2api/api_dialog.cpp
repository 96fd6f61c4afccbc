// The capture dialog lives in libqel9700cap.so, which links this library.
// This library reaches it only when it is asked for, by loading it from its
// own folder, so that the two load in either order. Once loaded it stays
// for the life of the process.
#include <mutex>
#include <string>

#include "mvplatform/library.h"
#include "qel9700api.h"

namespace {
using CaptureDialog = int32_t (*)(int32_t, void*, int32_t, int32_t);
constexpr char kDialogLibrary[] = "libqel9700cap.so";
constexpr char kDialogEntry[] = "QEL9700CAP_CaptureDialog";

CaptureDialog DialogEntry() {
  static std::mutex mutex;
  static CaptureDialog entry = nullptr;
  std::lock_guard lock(mutex);
  if (entry != nullptr) return entry;
  // An address of this library's own (an export could be bound to another copy).
  const std::string self = LibraryFileOf(reinterpret_cast<const void*>(&DialogEntry));
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  if (HLIBRARY library = LibraryLoad((folder + kDialogLibrary).c_str())) {
    entry = reinterpret_cast<CaptureDialog>(LibrarySymbol(library, kDialogEntry));
    if (entry == nullptr) LibraryUnload(library);
  }
  return entry;
}
}  // namespace

int32_t QEL9700_CaptureDialog2(int32_t board, void* pixels, int32_t bitsPerPixel, int32_t noFlip) {
  CaptureDialog dialog = DialogEntry();
  return dialog != nullptr ? dialog(board, pixels, bitsPerPixel, noFlip) : -1;
}
