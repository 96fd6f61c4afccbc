// Whether a save left the file it wrote incomplete, and the line that tells
// the user so under the save's own failure message.
#pragma once
#include <string>

#include "mvplatform/fileio.h"

// Watches the whole-file writes of this thread from its construction on.
class IncompleteWriteWatch {
 public:
  IncompleteWriteWatch() : before_(FileWritesLeftIncomplete()) {}
  // Whether one of them failed after the old file had begun to change.
  bool LeftIncomplete() const { return FileWritesLeftIncomplete() != before_; }
  // A line break and the line to put under a failure message; empty when
  // no file was left incomplete.
  std::string Note() const { return NoteIf(LeftIncomplete()); }
  // The same for a write whose outcome was kept, as a settings file's.
  static std::string NoteIf(bool leftIncomplete) {
    return leftIncomplete ? "\n保存先のファイルは途中まで書き換えられ、不完全なままです。" : "";
  }

 private:
  unsigned before_;
};
