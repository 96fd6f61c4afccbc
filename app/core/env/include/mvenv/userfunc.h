// The user-function plug-in contract as the host sees it. A plug-in is a
// shared object named *.mvl in UserFunc/ beside the program, exporting
// extern "C" entries found by name: MOVRAUSERFUNC_Open and _Close once per
// library, and for each function n = 1..8 the eight entries
// MOVRAUSERFUNC_Init<n> ... MOVRAUSERFUNC_CanExec<n>. A function exists
// exactly when MOVRAUSERFUNC_Process<n> does.
//
// Images cross as triples (type, descriptor, first pixel row): the type is
// the total bits per pixel (1, 8, 16, 24, 32, 48 or 64); the first triple is
// the current image (destination), the second the backup (source). Every
// buffer belongs to the host.
#pragma once
#include <cstdint>

#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvplatform/library.h"
#include "mvplatform/window.h"

// Bytes of the caption buffer handed to Open and Init: a Shift-JIS text of
// at most 66 bytes and its NUL.
constexpr int kUserFuncCaptionBytes = 67;

// Plug-in answers of Prepare, SetSize, Process, PostProc and ProcMsg.
enum : int32_t {
  USERFUNC_OK = 0,
  USERFUNC_CANCELLED = -990,  // the user cancelled: shown as nothing (998)
  USERFUNC_ABORTED = -991,    // the user aborted (999)
};

extern "C" {
typedef int32_t (*PFN_USERFUNC_OPEN)(int32_t slot, HWINDOW host, uint32_t previewMessage, uint32_t userMessage,
                                     const char* libraryPath, char* caption);
typedef int32_t (*PFN_USERFUNC_CLOSE)(void);
typedef int32_t (*PFN_USERFUNC_INIT)(int32_t entry, char* caption, tag_OPTCOMMON* stored);
typedef int32_t (*PFN_USERFUNC_TERM)(tag_OPTCOMMON* stored);
typedef int32_t (*PFN_USERFUNC_PREPARE)(int32_t type, tag_IMAGEDESC* desc, void* bits, int32_t backupType,
                                        tag_IMAGEDESC* backupDesc, void* backupBits, tag_OPTCOMMON* work);
typedef int32_t (*PFN_USERFUNC_SETSIZE)(int32_t* type, tag_IMAGEDESC* desc, tag_OPTCOMMON* work);
typedef PFN_USERFUNC_PREPARE PFN_USERFUNC_PROCESS;
typedef PFN_USERFUNC_PREPARE PFN_USERFUNC_POSTPROC;
typedef int32_t (*PFN_USERFUNC_PROCMSG)(intptr_t lParam, int32_t type, tag_IMAGEDESC* desc, void* bits,
                                        int32_t backupType, tag_IMAGEDESC* backupDesc, void* backupBits,
                                        tag_OPTCOMMON* stored);
typedef int32_t (*PFN_USERFUNC_CANEXEC)(int32_t type, const tag_IMAGEDESC* desc, tag_OPTCOMMON* stored);
}

// One function of a plug-in library (entry j is the j-th function it provides).
struct UserFuncEntry {
  PFN_USERFUNC_INIT Init;
  PFN_USERFUNC_TERM Term;
  PFN_USERFUNC_PREPARE Prepare;
  PFN_USERFUNC_SETSIZE SetSize;
  PFN_USERFUNC_PROCESS Process;  // null: the entry holds no function
  PFN_USERFUNC_POSTPROC PostProc;
  PFN_USERFUNC_PROCMSG ProcMsg;
  PFN_USERFUNC_CANEXEC CanExec;
};

// One loaded plug-in library; slot numbers 0..3 in load order.
struct UserFuncSlot {
  HLIBRARY Library;              // null: the slot is empty
  char Path[4096];               // absolute path, NUL-terminated (PATH_MAX)
  PFN_USERFUNC_OPEN Open;
  PFN_USERFUNC_CLOSE Close;
  UserFuncEntry Entry[8];
  uint8_t Opened;                // Open and the Inits have run; Term and Close are due
};

// An image as the plug-in entries receive it.
struct UserFuncImage {
  int32_t type;
  tag_IMAGEDESC* desc;
  void* bits;
};
