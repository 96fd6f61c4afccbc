// The platform layer, libmvplatform.so: everything the program, its libraries
// and the plug-ins need from the system, each in its own header.
#pragma once
#include "mvplatform/beep.h"        // the warning beep (replaceable in tests)
#include "mvplatform/clock.h"       // monotonic clock (replaceable in tests)
#include "mvplatform/device.h"      // driver devices: open by name, requests
#include "mvplatform/event.h"       // events signalled by threads and devices
#include "mvplatform/fileio.h"      // 64-bit file sizes, replace-by-rename writes
#include "mvplatform/filedialog.h"  // open and save dialogs (replaceable backend)
#include "mvplatform/ini.h"         // private-profile INI files
#include "mvplatform/library.h"     // run-time library loading
#include "mvplatform/memblock.h"    // movable memory blocks
#include "mvplatform/msgbox.h"      // message boxes (replaceable backend)
#include "mvplatform/numtext.h"     // C-locale number text
#include "mvplatform/sjis.h"        // Shift-JIS conversion
#include "mvplatform/usermessages.h"  // the private UM_ message numbers
#include "mvplatform/window.h"      // window handles, SendMessage, PostMessage
