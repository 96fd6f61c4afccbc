// What the plug-in keeps between the host's calls: one instance per loaded
// library, used on the UI thread only.
#pragma once
#include <QPointer>
#include <cstdint>
#include <string>

#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvplatform/window.h"
#include "settings.h"

namespace arith {

class TDlgArithmetic;

// The two functions: 0 for 8-bit gray images, 1 for 24-bit RGB images.
struct ArithmeticFunction {
  const char* section;  // of the INI
  const char* caption;  // of the menu item (UTF-8)
  int32_t imageType;    // the only image type it takes
};
extern const ArithmeticFunction kFunctions[2];

struct PluginState {
  std::string pluginPath;
  std::string iniPath;  // the plug-in's path with ".ini" for its extension
  HWINDOW host = nullptr;
  uint32_t previewMessage = 0;
  int32_t entryIndex[2] = {};
  ArithmeticSettings settings[2];
  // The dialog of the running function, from Prepare until PostProc; the
  // host's window may delete it with itself, so it is watched.
  QPointer<TDlgArithmetic> dialog;
  int dialogFunction = -1;
};
PluginState& State();

// The bodies of the entries, by function index.
int32_t Prepare(int function, int32_t backupType, const tag_IMAGEDESC* backupDesc, tag_OPTCOMMON* work);
int32_t Process(int function, int32_t type, tag_IMAGEDESC* desc, void* bits, int32_t backupType,
                tag_IMAGEDESC* backupDesc, void* backupBits, tag_OPTCOMMON* work);
int32_t PostProc();

}  // namespace arith
