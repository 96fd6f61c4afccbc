// Message boxes. Every message of the program and the plug-ins goes through
// MessageBoxShow; the program's backend is a QMessageBox, and tests install
// a handler that records the message and answers it.
#pragma once
#include "mv/export.h"

// Icons.
enum {
  MV_ICON_NONE = 0x00,
  MV_ICON_ERROR = 0x10,
  MV_ICON_QUESTION = 0x20,
  MV_ICON_WARNING = 0x30,
  MV_ICON_INFORMATION = 0x40,
};
// Button sets, optionally or-ed with the default-button flags.
enum {
  MV_BUTTONS_OK = 0,
  MV_BUTTONS_OKCANCEL = 1,
  MV_BUTTONS_ABORTRETRYIGNORE = 2,
  MV_BUTTONS_YESNOCANCEL = 3,
  MV_BUTTONS_YESNO = 4,
  MV_BUTTONS_RETRYCANCEL = 5,
  MV_DEFAULT_BUTTON2 = 0x100,  // the second button is the default (else the first)
  MV_DEFAULT_BUTTON3 = 0x200,
};
// Answers.
enum {
  MV_ANSWER_OK = 1,
  MV_ANSWER_CANCEL = 2,
  MV_ANSWER_ABORT = 3,
  MV_ANSWER_RETRY = 4,
  MV_ANSWER_IGNORE = 5,
  MV_ANSWER_YES = 6,
  MV_ANSWER_NO = 7,
};

// Shows `text` (UTF-8) in a modal box over the active window and returns the
// answer. A null caption shows the application's name.
MV_EXPORT int MessageBoxShow(const char* text, const char* caption, int icon, int buttons);

// Replaces the backend (tests); null restores the QMessageBox backend.
typedef int (*MessageBoxHandler)(void* context, const char* text, const char* caption, int icon, int buttons);
MV_EXPORT void MessageBoxSetHandler(MessageBoxHandler handler, void* context);
