// The system's default beep. The program's backend is QApplication::beep();
// tests install a handler that counts the beeps.
#pragma once
#include "mv/export.h"

MV_EXPORT void MessageBeepDefault(void);

// Replaces the backend (tests); null restores QApplication::beep().
typedef void (*MessageBeepHandler)(void* context);
MV_EXPORT void MessageBeepSetHandler(MessageBeepHandler handler, void* context);
