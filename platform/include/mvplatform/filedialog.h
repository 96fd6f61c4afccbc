// Open and save file dialogs. The program's backend is a QFileDialog; tests
// install a handler that records the request and answers it.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "mv/export.h"

struct FileDialogRequest {
  bool save = false;          // save dialog, else open dialog
  std::string title;          // empty: the toolkit's own title
  std::string folder;         // initial folder
  std::string fileName;       // initial name; the chosen path after OK
  std::string filter;         // "Text|*.bmp;*.dib|All files|*.*": pairs of text and patterns
  int filterIndex = 1;        // 1-based chosen filter, in and out
  std::string defaultExt;     // added (without dot) to a saved name that has no extension;
                              // the open dialog tries it on a name not there as typed
  bool overwritePrompt = true;  // save: ask before replacing a file
};

// Shows the dialog modally over the active window. true after OK, with
// fileName and filterIndex set to the choice; false after Cancel.
MV_CLASS_EXPORT bool FileDialogRun(FileDialogRequest& request);

// Replaces the backend (tests); an empty function restores QFileDialog.
using FileDialogHandler = std::function<bool(FileDialogRequest&)>;
MV_CLASS_EXPORT void FileDialogSetHandler(FileDialogHandler handler);

// The filter pairs as QFileDialog name filters: "Text (*.bmp *.dib)", with
// "*.*" as "*" (every file, a name without a dot too). The dialog shows each
// choice by its text alone ("BMPファイル(*.bmp)", "*.txt").
MV_CLASS_EXPORT std::vector<std::string> FileDialogNameFilters(const std::string& filter);
