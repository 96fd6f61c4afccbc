// Shift-JIS <-> UTF-8 with iconv.
#include "mvplatform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {
// The iconv name used for Shift-JIS in both directions; both converters below open their
// descriptor with it.
constexpr const char* kSjis = "CP932";

// Returns the length up to the first NUL, reading at most maxBytes bytes. When no NUL is found it
// returns maxBytes, so an unterminated buffer is never read past that bound.
size_t boundedLength(const char* s, size_t maxBytes) {
  const void* nul = std::memchr(s, '\0', maxBytes);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : maxBytes;
}

// Length of the UTF-8 sequence that starts with `c` (1 for a stray byte).
size_t utf8Length(unsigned char c) {
  // F0–F4 start four-byte sequences, E0–EF three-byte and C2–DF two-byte ones. Every other byte
  // counts as one, including continuation bytes, C0, C1 and F5–FF, so an undecodable run is
  // skipped a byte at a time.
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

// Converts all of `in`, replacing what cannot be converted. `skip` tells how
// many input bytes one bad character covers.
template <typename Skip>
std::string convert(const char* to, const char* from, std::string_view in, std::string_view replacement, Skip skip) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  // If iconv_open fails, the result is empty, the same as for empty input.
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[256];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // Output goes through a 256-byte buffer. E2BIG only means the buffer filled, so its bytes are
    // appended and the loop goes on.
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: one bad or cut character.
      size_t n = std::min(srcLeft, skip(static_cast<unsigned char>(*src)));
      src += n;
      srcLeft -= n;
      out += replacement;
      // Resets the descriptor's shift state after the skip, so the next character is decoded from
      // a clean start.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}
}  // namespace

int SjisIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 1 : 0; }

// Walks whole characters and stops before a lead byte whose trail byte would fall past the end.
// For bytes 41 82 A0: length 3 gives 3; length 2 gives 1.
size_t SjisFitLength(const char* sjis, size_t maxBytes) {
  if (sjis == nullptr) return 0;
  size_t length = boundedLength(sjis, maxBytes);
  size_t i = 0;
  while (i < length) {
    size_t n = SjisIsLeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
    if (i + n > length) break;
    i += n;
  }
  return i;
}

std::string Utf8ToSjis(std::string_view utf8) { return convert(kSjis, "UTF-8", utf8, "?", utf8Length); }

std::string SjisToUtf8(const char* sjis, size_t maxBytes) {
  if (sjis == nullptr) return {};
  // The text is cut to whole characters first, so a truncated last character is dropped instead of
  // being replaced.
  size_t length = SjisFitLength(sjis, maxBytes);
  return convert("UTF-8", kSjis, std::string_view(sjis, length), "\xEF\xBF\xBD",
                 [](unsigned char c) -> size_t { return SjisIsLeadByte(c) ? 2 : 1; });
}

size_t Utf8ToSjisBuffer(const char* utf8, char* buffer, size_t bufferBytes) {
  if (buffer == nullptr || bufferBytes == 0) return 0;
  std::string sjis = Utf8ToSjis(utf8 ? utf8 : "");
  // One byte is kept for the NUL. With bufferBytes 4 and two double-byte characters, the limit is
  // 3 and the fit is 2, so the second character is left out rather than split.
  size_t n = SjisFitLength(sjis.c_str(), std::min(sjis.size(), bufferBytes - 1));
  std::memcpy(buffer, sjis.data(), n);
  buffer[n] = '\0';
  return n;
}
