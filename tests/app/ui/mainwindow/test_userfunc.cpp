// A plug-in for the main window's tests: kind 1 has one function, kind 2 two.
#include <cstring>

#include "mvenv/userfunc.h"

// Exports the plug-in's entry points with C linkage and default visibility, so they can be found
// by their plain names. MV_TU_KIND, set when it is built, picks the captions and whether Init2 and
// Process2 exist. Every entry returns 0 and the Process functions do nothing.
#define EXPORT extern "C" __attribute__((visibility("default")))

// The caller's caption buffer must hold the longest name written, "FuncB1" with its terminator, 7
// bytes.
EXPORT int32_t MOVRAUSERFUNC_Open(int32_t, HWINDOW, uint32_t, uint32_t, const char*, char* caption) {
  std::strcpy(caption, MV_TU_KIND == 1 ? "PlugA" : "PlugB");
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Close() { return 0; }
EXPORT int32_t MOVRAUSERFUNC_Init1(int32_t, char* caption, tag_OPTCOMMON*) {
  std::strcpy(caption, MV_TU_KIND == 1 ? "FuncA" : "FuncB1");
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Process1(int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
  return 0;
}
#if MV_TU_KIND == 2
EXPORT int32_t MOVRAUSERFUNC_Init2(int32_t, char* caption, tag_OPTCOMMON*) {
  std::strcpy(caption, "FuncB2");
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Process2(int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
  return 0;
}
#endif
