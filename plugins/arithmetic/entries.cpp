// The MOVRAUSERFUNC_ entries the host binds by name: Open and Close once per
// library, and the eight entries of function 1 (8-bit gray) and function 2
// (24-bit RGB).
#include <filesystem>
#include <type_traits>

#include "mvenv/userfunc.h"
#include "mvplatform/sjis.h"
#include "plugin_state.h"

using arith::State;

namespace {

// Callers may pass no caption buffer. The text is converted to Shift-JIS and cut to fit
// kUserFuncCaptionBytes with its NUL, never splitting a double-byte character.
void WriteCaption(const char* utf8, char* caption) {
  if (caption != nullptr) Utf8ToSjisBuffer(utf8, caption, kUserFuncCaptionBytes);
}

// `function` is 0 or 1, as the entry macro passes n - 1, and it indexes entryIndex, kFunctions and
// settings alike. The stored entry index later becomes the preview message's wParam.
int32_t Init(int function, int32_t entry, char* caption, tag_OPTCOMMON* stored) {
  arith::PluginState& st = State();
  st.entryIndex[function] = entry;
  // When the host passes no stored options, ReadSettings fills this zeroed local, which is then
  // discarded, so it always has a valid target.
  tag_OPTCOMMON unused{};
  // This reads st.iniPath, which MOVRAUSERFUNC_Open sets, so Open has to run before any Init.
  arith::ReadSettings(st.iniPath, arith::kFunctions[function].section, &st.settings[function],
                      stored != nullptr ? stored : &unused);
  WriteCaption(arith::kFunctions[function].caption, caption);
  return 0;
}

int32_t Term(int function, tag_OPTCOMMON* stored) {
  // Without stored options nothing is written, and the function's settings stay in memory only.
  if (stored == nullptr) return 0;
  arith::PluginState& st = State();
  arith::WriteSettings(st.iniPath, arith::kFunctions[function].section, st.settings[function], *stored);
  return 0;
}

// Returns 1 only when the host's image type equals the function's own type, and 0 otherwise.
int32_t CanExec(int function, int32_t type) { return type == arith::kFunctions[function].imageType ? 1 : 0; }

}  // namespace

MV_EXPORT int32_t MOVRAUSERFUNC_Open(int32_t, HWINDOW host, uint32_t previewMessage, uint32_t, const char* libraryPath,
                                     char* caption) {
  arith::PluginState& st = State();
  st.host = host;
  st.previewMessage = previewMessage;
  st.pluginPath = libraryPath != nullptr ? libraryPath : "";
  // The INI sits beside the library under the same stem, for example "dir/arith.so" becomes
  // "dir/arith.ini". A null library path leaves pluginPath empty.
  st.iniPath = std::filesystem::path(st.pluginPath).replace_extension(".ini").string();
  // This caption names the library as a whole; each Init writes its own function's caption.
  WriteCaption("画像間演算", caption);
  return 0;
}

// Open allocates nothing, so there is nothing to release here.
MV_EXPORT int32_t MOVRAUSERFUNC_Close() { return 0; }

// Function n's entries, forwarded with its index n - 1.
#define ARITHMETIC_FUNCTION(n)                                                                                         \
  MV_EXPORT int32_t MOVRAUSERFUNC_Init##n(int32_t entry, char* caption, tag_OPTCOMMON* stored) {                       \
    return Init(n - 1, entry, caption, stored);                                                                        \
  }                                                                                                                    \
  MV_EXPORT int32_t MOVRAUSERFUNC_Term##n(tag_OPTCOMMON* stored) { return Term(n - 1, stored); }                       \
  MV_EXPORT int32_t MOVRAUSERFUNC_CanExec##n(int32_t type, const tag_IMAGEDESC*, tag_OPTCOMMON*) {                     \
    return CanExec(n - 1, type);                                                                                       \
  }                                                                                                                    \
  MV_EXPORT int32_t MOVRAUSERFUNC_Prepare##n(int32_t, tag_IMAGEDESC*, void*, int32_t backupType,                       \
                                             tag_IMAGEDESC* backupDesc, void*, tag_OPTCOMMON* work) {                  \
    return arith::Prepare(n - 1, backupType, backupDesc, work);                                                        \
  }                                                                                                                    \
  MV_EXPORT int32_t MOVRAUSERFUNC_SetSize##n(int32_t*, tag_IMAGEDESC*, tag_OPTCOMMON*) { return 0; }                   \
  MV_EXPORT int32_t MOVRAUSERFUNC_Process##n(int32_t type, tag_IMAGEDESC* desc, void* bits, int32_t backupType,        \
                                             tag_IMAGEDESC* backupDesc, void* backupBits, tag_OPTCOMMON* work) {       \
    return arith::Process(n - 1, type, desc, bits, backupType, backupDesc, backupBits, work);                          \
  }                                                                                                                    \
  MV_EXPORT int32_t MOVRAUSERFUNC_PostProc##n(int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*,          \
                                              tag_OPTCOMMON*) {                                                        \
    return arith::PostProc();                                                                                          \
  }                                                                                                                    \
  MV_EXPORT int32_t MOVRAUSERFUNC_ProcMsg##n(intptr_t, int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*, \
                                             tag_OPTCOMMON*) {                                                         \
    return 0;                                                                                                          \
  }                                                                                                                    \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_Init##n), PFN_USERFUNC_INIT>);                                  \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_Term##n), PFN_USERFUNC_TERM>);                                  \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_CanExec##n), PFN_USERFUNC_CANEXEC>);                            \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_Prepare##n), PFN_USERFUNC_PREPARE>);                            \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_SetSize##n), PFN_USERFUNC_SETSIZE>);                            \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_Process##n), PFN_USERFUNC_PROCESS>);                            \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_PostProc##n), PFN_USERFUNC_POSTPROC>);                          \
  static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_ProcMsg##n), PFN_USERFUNC_PROCMSG>);

// Expands to MOVRAUSERFUNC_Init1 through ProcMsg1, all using index 0. SetSize and ProcMsg return
// 0, and PostProc ignores its arguments. The static_asserts stop the build if any signature no
// longer matches the host's pointer type.
ARITHMETIC_FUNCTION(1)
ARITHMETIC_FUNCTION(2)

static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_Open), PFN_USERFUNC_OPEN>);
// Open and Close are held to their pointer types in the same way.
static_assert(std::is_same_v<decltype(&MOVRAUSERFUNC_Close), PFN_USERFUNC_CLOSE>);
