// A file of the dialogs opened for reading as a stream.
#pragma once
#include <istream>
#include <memory>
#include <string>

#include "mv/export.h"

namespace mvtext {

// Opens `path` for reading only when it is a regular file: a named pipe, a
// device or a directory is refused at once, never waited on, and errno then
// says why (as after OpenRegularFileForRead). The stream fails when the file
// could not be opened.
class MV_CLASS_EXPORT RegularFileIn : public std::istream {
 public:
  explicit RegularFileIn(const std::string& path);
  ~RegularFileIn() override;
  RegularFileIn(const RegularFileIn&) = delete;
  RegularFileIn& operator=(const RegularFileIn&) = delete;

  bool IsOpen() const;
  // The system's code for a read that failed (the stream then ended early); 0 when none did.
  int ReadError() const;

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

}  // namespace mvtext
