// The operand file checks.
#include "operand_check.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "mvplatform/fileio.h"

namespace arith {
namespace {

// Le32 assembles four little-endian bytes into a signed value, so the bytes 10 00 00 00 give 16
// and FF FF FF FF give -1.
int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}
// Le16 reads two little-endian bytes; the result is never negative (0..65535).
int32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

int BitCountOf(const tag_IMAGEDESC& image) { return image.bitsPerSample * image.channels; }

// Format replaces the first "%s" of the pattern with the path; every pattern passed here contains
// exactly one.
std::string Format(const char* pattern, const std::string& path) {
  const std::string text = pattern;
  const size_t at = text.find("%s");
  return text.substr(0, at) + path + text.substr(at + 2);
}

}  // namespace

int LoadOperand(CImg& operand, const std::string& path, const tag_IMAGEDESC& image) {
  if (operand.LoadFromFile(path) != 0) return -1;
  // On a bit-count mismatch the operand is released, so the caller's CImg is never left holding an
  // operand that does not fit.
  if (operand.BitCount() != BitCountOf(image)) {
    operand.Release();
    return -1;
  }
  return 0;
}

std::string OperandFileMessage(const std::string& path, const tag_IMAGEDESC& image) {
  const char* const kUnreadable = "ファイル %s をロードすることができません。";
  // The headers as they stand: the file header (not checked) and the info header.
  uint8_t head[14 + 40];
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(FopenRegularFileForRead(path.c_str()), &std::fclose);
  // A missing file, a non-regular file or one shorter than both headers gets the same message as a
  // file the reader refuses.
  if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head) return Format(kUnreadable, path);
  file.reset();
  // The info header follows the 14-byte file header: width at offset 4, height at 8, bit count at
  // 14, all compared with the image description.
  const uint8_t* info = head + 14;
  if (Le32(info + 4) != image.width || Le32(info + 8) != image.height)
    return Format("ファイル %s はサイズが異なります。", path);
  if (Le16(info + 14) != BitCountOf(image)) return Format("ファイル %s は階調か色数が異なります。", path);
  // OK must not accept what Process cannot load.
  CImg operand;
  // The header checks come first only to give the size or colour messages; the full load still
  // decides acceptance.
  if (LoadOperand(operand, path, image) != 0) return Format(kUnreadable, path);
  return {};
}

}  // namespace arith
