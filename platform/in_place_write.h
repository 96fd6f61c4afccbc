// Writing the old file itself, for the files that a new file cannot stand
// in for (other names, another user's file, a folder we may not write).
// Nothing reaches the file until the commit, and the commit makes sure the
// disk holds every block the new content needs (holes inside the old
// length included) before the first old byte changes: a save refused up to
// then leaves the file as it was, its length and times included (where
// this user may set them), and gives back the blocks it took where the file
// system can.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace mvsave {

// The whole new content, in pieces of a fixed size so that a large file is
// never copied to grow.
class HeldBytes {
 public:
  // Throws std::bad_alloc where memory runs out.
  void append(const char* data, size_t bytes);
  size_t size() const { return size_; }
  // Bytes [begin, end) of the content, to the same offsets of `fd`, in
  // order; *reached is where they got to. A piece that begins below
  // `oldEnd` goes over old bytes.
  bool writeTo(int fd, size_t begin, size_t end, off_t oldEnd, size_t* reached) const;

 private:
  std::vector<std::unique_ptr<char[]>> pieces_;
  size_t size_ = 0;
};

enum class InPlaceResult {
  Written,     // the file holds the new content at its length, flushed to the disk
  Refused,     // the file reads as it did, at its old length (errno says why)
  Incomplete,  // a failure left the file changed (errno says why)
};

// Puts `content` in the place of what the open file `fd`, found at `path`,
// holds.
InPlaceResult CommitInPlace(int fd, const std::string& path, const HeldBytes& content);

}  // namespace mvsave
