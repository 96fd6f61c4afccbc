// Lines of the dialogs' text files, read within a bound.
#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "mv/export.h"

namespace mvtext {

// Reads lines as fgets reads them into a buffer of `limit` + 1 characters:
// a line of up to `limit` characters comes whole, a longer one in pieces of
// `limit` characters, the rest of it as the following lines. So a file with
// a huge line costs no more than one piece, and a reader that needs k lines
// reads at most k pieces. Line ends are LF or CR LF (the CR of a CR LF
// counts for nothing, as in text mode). The reader takes the stream's bytes
// in blocks: nothing else reads the stream while it is in use.
class MV_CLASS_EXPORT LineReader {
 public:
  LineReader(std::istream& in, size_t limit);

  // The next line or piece, without its end; false at the end of the input.
  bool Next(std::string* line) { return Next(line, limit_); }
  // The same with a bound of its own for this line.
  bool Next(std::string* line, size_t limit);

 private:
  // At least `count` bytes unread in the buffer; false when the input ends first.
  bool Ensure(size_t count);

  std::streambuf* source_;
  size_t limit_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

}  // namespace mvtext
