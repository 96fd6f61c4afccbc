// Small plug-ins for the host's tests, one source built as several kinds.
// Each appends what the host called to the file named by MV_TEST_PLUGIN_LOG.
//   kind 1: functions 2 and 5, Open and Close, captions of 66 bytes and of
//           67 bytes without a NUL; function 5 has no CanExec
//   kind 2: Open, Close and Init1 but no function
//   kind 3: function 1 with Init and Process only
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mvenv/userfunc.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void Log(const char* format, ...) {
  const char* path = std::getenv("MV_TEST_PLUGIN_LOG");
  if (path == nullptr) return;
  FILE* f = std::fopen(path, "a");
  if (f == nullptr) return;
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&Log), &info);
  const char* name = info.dli_fname ? std::strrchr(info.dli_fname, '/') : nullptr;
  std::fprintf(f, "%s ", name ? name + 1 : "?");
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

__attribute__((constructor)) void Loaded() { Log("load"); }
__attribute__((destructor)) void Unloaded() { Log("unload"); }

[[maybe_unused]] int32_t Run(const char* what, int32_t type, tag_IMAGEDESC* desc, int32_t backupType, tag_OPTCOMMON* work) {
  Log("%s %d %d %d", what, type, desc ? desc->width : -1, backupType);
  return work ? work->reserved1 : 0;
}
}  // namespace

#if MV_TP_KIND == 1 || MV_TP_KIND == 2
EXPORT int32_t MOVRAUSERFUNC_Open(int32_t slot, HWINDOW host, uint32_t preview, uint32_t message, const char* path,
                                  char* caption) {
  Log("open %d %p %x %x %s", slot, static_cast<void*>(host), preview, message, path);
  std::strcpy(caption, "\x83\x65\x83\x58\x83\x67");  // "テスト" in Shift-JIS
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Close() {
  Log("close");
  return 0;
}
#endif

#if MV_TP_KIND == 1
EXPORT int32_t MOVRAUSERFUNC_Init2(int32_t entry, char* caption, tag_OPTCOMMON* stored) {
  Log("init2 %d %d", entry, stored->reserved0);
  std::memset(caption, 'a', 66);
  caption[66] = 0;
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Term2(tag_OPTCOMMON* stored) {
  Log("term2 %d", stored->reserved0);
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_CanExec2(int32_t type, const tag_IMAGEDESC*, tag_OPTCOMMON*) { return type == 8; }
EXPORT int32_t MOVRAUSERFUNC_Prepare2(int32_t type, tag_IMAGEDESC* desc, void*, int32_t btype, tag_IMAGEDESC*, void*,
                                      tag_OPTCOMMON* work) {
  return Run("prepare2", type, desc, btype, work);
}
EXPORT int32_t MOVRAUSERFUNC_Process2(int32_t type, tag_IMAGEDESC* desc, void*, int32_t btype, tag_IMAGEDESC*, void*,
                                      tag_OPTCOMMON* work) {
  return Run("process2", type, desc, btype, work);
}
EXPORT int32_t MOVRAUSERFUNC_PostProc2(int32_t type, tag_IMAGEDESC* desc, void*, int32_t btype, tag_IMAGEDESC*, void*,
                                       tag_OPTCOMMON* work) {
  return Run("postproc2", type, desc, btype, work);
}
EXPORT int32_t MOVRAUSERFUNC_ProcMsg2(intptr_t lParam, int32_t type, tag_IMAGEDESC* desc, void* bits, int32_t btype,
                                      tag_IMAGEDESC* bdesc, void* bbits, tag_OPTCOMMON*) {
  Log("procmsg2 %ld %d %d %d %d %d %d", static_cast<long>(lParam), type, desc->width, bits != nullptr, btype,
      bdesc->width, bbits != nullptr);
  return 0;
}
// The answer is chosen by the work block's reserved0.
EXPORT int32_t MOVRAUSERFUNC_SetSize2(int32_t* type, tag_IMAGEDESC* desc, tag_OPTCOMMON* work) {
  switch (work->reserved0) {
    case 1:  // 24-bit RGB of twice the width
      *type = 24, desc->width *= 2, desc->colourType = 3, desc->channels = 3;
      break;
    case 2:  // no such type
      *type = 12;
      break;
    case 3:  // type disagrees with bits and channels
      *type = 24, desc->bitsPerSample = 16, desc->colourType = 3, desc->channels = 3;
      break;
    case 4:
      desc->width = 0;
      break;
    case 5:  // 64-bit CMYK beyond 2 GB
      *type = 64, desc->width = 100000, desc->height = 100000, desc->bitsPerSample = 16, desc->colourType = 5,
      desc->channels = 4;
      break;
    case 6:
      return -990;
    case 7:  // palette colour type
      desc->colourType = 1;
      break;
    case 8:  // two-level, kept 8-bit gray
      *type = 1;
      break;
    case 9:  // 16-bit gray of half the height
      *type = 16, desc->bitsPerSample = 16, desc->height /= 2;
      break;
  }
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Init5(int32_t entry, char* caption, tag_OPTCOMMON*) {
  Log("init5 %d", entry);
  std::memset(caption, 'b', 65);  // 65 bytes, then a character cut by the buffer, no NUL
  caption[65] = '\x83';
  caption[66] = '\x65';
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Term5(tag_OPTCOMMON*) {
  Log("term5");
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Process5(int32_t type, tag_IMAGEDESC* desc, void*, int32_t btype, tag_IMAGEDESC*, void*,
                                      tag_OPTCOMMON* work) {
  return Run("process5", type, desc, btype, work);
}
#endif

#if MV_TP_KIND == 2
EXPORT int32_t MOVRAUSERFUNC_Init1(int32_t, char*, tag_OPTCOMMON*) { return 0; }
#endif

#if MV_TP_KIND == 3
EXPORT int32_t MOVRAUSERFUNC_Init1(int32_t entry, char* caption, tag_OPTCOMMON*) {
  Log("init1 %d", entry);
  std::strcpy(caption, "plain");
  return 0;
}
EXPORT int32_t MOVRAUSERFUNC_Process1(int32_t type, tag_IMAGEDESC* desc, void*, int32_t btype, tag_IMAGEDESC*, void*,
                                      tag_OPTCOMMON* work) {
  return Run("process1", type, desc, btype, work);
}
#endif
