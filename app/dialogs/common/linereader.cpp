// Bounded line reading of the dialogs' text files.
#include "mvdialogs/linereader.h"

#include <algorithm>
#include <cstring>

namespace mvtext {

namespace {
constexpr size_t kBlock = 64 * 1024;
}

LineReader::LineReader(std::istream& in, size_t limit)
    : source_(in.rdbuf()), limit_(std::max<size_t>(limit, 1)), buffer_(kBlock) {}

bool LineReader::Ensure(size_t count) {
  while (end_ - pos_ < count) {
    if (source_ == nullptr) return false;
    if (pos_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    const std::streamsize got =
        source_->sgetn(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    if (got <= 0) {
      source_ = nullptr;  // the end (or a read error) stays the end
      return false;
    }
    end_ += static_cast<size_t>(got);
  }
  return true;
}

bool LineReader::Next(std::string* line, size_t limit) {
  limit = std::max<size_t>(limit, 1);
  line->clear();
  if (!Ensure(1)) return false;
  while (line->size() < limit) {
    if (!Ensure(1)) return true;  // the last line, without its end
    const char* p = buffer_.data() + pos_;
    const size_t take = std::min(limit - line->size(), end_ - pos_);
    if (const auto* lf = static_cast<const char*>(std::memchr(p, '\n', take))) {
      line->append(p, lf);
      pos_ += static_cast<size_t>(lf - p) + 1;
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->append(p, take);
    pos_ += take;
  }
  // A full piece: the line end that follows at once still belongs to it.
  if (Ensure(1) && buffer_[pos_] == '\n') {
    ++pos_;
    if (line->back() == '\r') line->pop_back();
  } else if (Ensure(2) && buffer_[pos_] == '\r' && buffer_[pos_ + 1] == '\n') {
    pos_ += 2;
  }
  return true;
}

}  // namespace mvtext
