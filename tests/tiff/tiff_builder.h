// Builds TIFF files byte by byte in either byte order, including the broken
// ones the reader must refuse: entries take any type, count and value field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tifftest {

enum : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

struct Field {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  std::vector<uint32_t> values;  // RATIONAL: numerator, denominator pairs
  bool rawValue = false;         // value field written as `value`, no data
  uint32_t value = 0;
};

class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian = false);

  // A baseline image: rows packed in file order, strips of rowsPerStrip rows
  // (0: one strip and no RowsPerStrip entry).
  static TiffBuilder Image(bool bigEndian, int32_t width, int32_t height, std::vector<uint32_t> bitsPerSample,
                           uint32_t photometric, const std::vector<uint8_t>& rows, uint32_t rowsPerStrip = 0);

  // Appends bytes to the file body at an even offset and returns that offset.
  uint32_t Append(const std::vector<uint8_t>& bytes);
  // Replaces the entry with this tag, or inserts it in tag order.
  void Set(uint16_t tag, uint16_t type, std::vector<uint32_t> values);
  // The same with a value field written as given (a bogus offset, say).
  void SetRaw(uint16_t tag, uint16_t type, uint32_t count, uint32_t value);
  // Writes `count` as the entry's count; its values stay as they are, so the
  // count may claim more than they are.
  void SetCount(uint16_t tag, uint32_t count);
  // Appends an entry even when the tag is already there.
  void Add(uint16_t tag, uint16_t type, std::vector<uint32_t> values);
  void Remove(uint16_t tag);
  // Pixel rows as strips; gap bytes between strips, optionally last strip first.
  void SetStrips(const std::vector<uint8_t>& rows, uint64_t rowBytes, uint32_t rowsPerStrip, uint32_t gap = 0,
                 bool reversed = false);
  void SetVersion(uint16_t version) { version_ = version; }
  void SetIfdOffset(uint32_t offset) { ifdOffset_ = offset; }

  // The values of the entry with this tag (none for a raw one or no entry).
  std::vector<uint32_t> Values(uint16_t tag) const;
  // The value field Build writes for the entry with this tag: the offset of
  // its values when they do not fit in the entry.
  uint32_t ValueField(uint16_t tag) const;

  std::vector<uint8_t> Build() const;
  void Write(const std::string& path) const;

  void Put16(std::vector<uint8_t>* out, size_t at, uint16_t v) const;
  void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) const;

 private:
  bool big_;
  uint16_t version_ = 42;
  uint32_t ifdOffset_ = 0;  // 0: behind the body
  std::vector<uint8_t> body_;
  std::vector<Field> fields_;
};

// The bits of one pixel of these samples.
uint32_t PixelBits(const std::vector<uint32_t>& bitsPerSample);
// The bytes of one row of `width` such pixels, packed as a strip holds them.
size_t PackedRowBytes(const std::vector<uint32_t>& bitsPerSample, int32_t width);

// Packs a row of samples of `bits` bits, high bit first.
std::vector<uint8_t> PackBits(const std::vector<uint8_t>& values, uint32_t bits, int32_t width, int32_t height);

}  // namespace tifftest
