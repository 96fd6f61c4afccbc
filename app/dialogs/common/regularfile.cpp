// Reading a regular file through a stream, without blocking on anything else.
#include "mvdialogs/regularfile.h"

#include <unistd.h>

#include <cerrno>
#include <streambuf>
#include <vector>

#include "mvplatform/fileio.h"

namespace mvtext {

// Serves a read-only stream from a file descriptor, read 64 KiB at a time, with no seeking or
// writing.
class RegularFileIn::Buffer : public std::streambuf {
 public:
  // openError_ records errno right after the open, before the buffer allocation can change it; fd_
  // is declared first, so it is set first.
  explicit Buffer(const std::string& path) : fd_(OpenRegularFileForRead(path.c_str())), openError_(errno) {
    if (fd_ >= 0) data_.resize(64 * 1024);
  }
  ~Buffer() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }
  int OpenError() const { return openError_; }
  int Error() const { return error_; }

 protected:
  // Interrupted reads are retried. Both end of file and a read failure return eof; only a failure
  // sets error_, which ReadError reports.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd_ < 0) return traits_type::eof();
    ssize_t got;
    do {
      got = ::read(fd_, data_.data(), data_.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      if (got < 0) error_ = errno;
      return traits_type::eof();
    }
    setg(data_.data(), data_.data(), data_.data() + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  int openError_;
  int error_ = 0;
  std::vector<char> data_;
};

RegularFileIn::RegularFileIn(const std::string& path) : std::istream(nullptr), buffer_(std::make_unique<Buffer>(path)) {
  rdbuf(buffer_.get());
  if (!buffer_->IsOpen()) {
    setstate(std::ios::failbit);
    // Sets errno back to the open's error, which later calls may have overwritten.
    errno = buffer_->OpenError();  // why, for the caller's message
  }
}

RegularFileIn::~RegularFileIn() = default;

bool RegularFileIn::IsOpen() const { return buffer_->IsOpen(); }

int RegularFileIn::ReadError() const { return buffer_->Error(); }

}  // namespace mvtext
