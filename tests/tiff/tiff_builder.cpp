/*
 * Assembles a TIFF file in memory: an 8-byte header slot, a body that Append grows at even
 * offsets, and a list of directory entries kept by tag. Set and SetRaw keep entries in ascending
 * tag order, while Add appends without checking, so duplicate or out-of-order entries are
 * possible. Build copies the body, writes the one directory behind it and the out-of-line value
 * arrays behind that, then fills in the header. ValueField reads back a value field by parsing
 * Build's output. The free functions size and pack sub-byte pixel rows.
 */
#include "tiff_builder.h"

#include <algorithm>
#include <fstream>

namespace tifftest {
namespace {

// Bytes per value for the directory entry. Every type not listed, including kByte and kAscii,
// counts as one byte; kRational is 8 because one rational takes two values.
uint32_t TypeSize(uint16_t type) {
  switch (type) {
    case kShort: return 2;
    case kLong: return 4;
    case kRational: return 8;
    default: return 1;
  }
}

}  // namespace

// The body starts as eight zero bytes, which Build overwrites with the byte order mark, version
// and directory offset.
TiffBuilder::TiffBuilder(bool bigEndian) : big_(bigEndian), body_(8, 0) {}

TiffBuilder TiffBuilder::Image(bool bigEndian, int32_t width, int32_t height, std::vector<uint32_t> bitsPerSample,
                               uint32_t photometric, const std::vector<uint8_t>& rows, uint32_t rowsPerStrip) {
  TiffBuilder b(bigEndian);
  // Tags follow the TIFF standard: width, height, bits per sample, compression 1, photometric,
  // samples per pixel and planar configuration 1.
  b.Set(256, kLong, {static_cast<uint32_t>(width)});
  b.Set(257, kLong, {static_cast<uint32_t>(height)});
  b.Set(258, kShort, bitsPerSample);
  b.Set(259, kShort, {1});
  b.Set(262, kShort, {photometric});
  b.Set(277, kShort, {static_cast<uint32_t>(bitsPerSample.size())});
  b.Set(284, kShort, {1});
  // With rowsPerStrip 0 the whole height becomes one strip, and the entry SetStrips adds for
  // RowsPerStrip is then dropped.
  b.SetStrips(rows, PackedRowBytes(bitsPerSample, width),
              rowsPerStrip == 0 ? static_cast<uint32_t>(height) : rowsPerStrip);
  if (rowsPerStrip == 0) b.Remove(278);
  return b;
}

uint32_t TiffBuilder::Append(const std::vector<uint8_t>& bytes) {
  // Pads to an even offset first; a body of 9 bytes gets one zero byte, and the data lands at
  // offset 10.
  if (body_.size() % 2) body_.push_back(0);
  auto at = static_cast<uint32_t>(body_.size());
  body_.insert(body_.end(), bytes.begin(), bytes.end());
  return at;
}

void TiffBuilder::Set(uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
  // Removing first means a repeated Set replaces the entry instead of duplicating it.
  Remove(tag);
  // For kRational the count is the number of pairs, so four values give a count of 2.
  Field f{tag, type, static_cast<uint32_t>(type == kRational ? values.size() / 2 : values.size()), std::move(values)};
  // Inserts before the first larger tag, which keeps the list sorted as long as only Set and
  // SetRaw add entries.
  auto at = std::find_if(fields_.begin(), fields_.end(), [&](const Field& g) { return g.tag > tag; });
  fields_.insert(at, std::move(f));
}

void TiffBuilder::SetRaw(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  Remove(tag);
  // rawValue makes Build write value verbatim as the value field, with no data behind it.
  Field f{tag, type, count, {}, true, value};
  auto at = std::find_if(fields_.begin(), fields_.end(), [&](const Field& g) { return g.tag > tag; });
  fields_.insert(at, std::move(f));
}

void TiffBuilder::SetCount(uint16_t tag, uint32_t count) {
  // Changes only the count. The stored values stay as they are, so the written count can disagree
  // with the data size.
  for (Field& f : fields_)
    if (f.tag == tag) f.count = count;
}

void TiffBuilder::Add(uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
  uint32_t count = static_cast<uint32_t>(type == kRational ? values.size() / 2 : values.size());
  // No Remove and no ordering here.
  fields_.push_back(Field{tag, type, count, std::move(values)});
}

void TiffBuilder::Remove(uint16_t tag) {
  std::erase_if(fields_, [&](const Field& f) { return f.tag == tag; });
}

void TiffBuilder::SetStrips(const std::vector<uint8_t>& rows, uint64_t rowBytes, uint32_t rowsPerStrip, uint32_t gap,
                            bool reversed) {
  size_t height = rowBytes ? rows.size() / rowBytes : 0;
  // Rounds up: 5 rows with 2 rows per strip give 3 strips, and the last one holds min(2, 5 − 4) =
  // 1 row.
  size_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  std::vector<uint32_t> offsets(strips), counts(strips);
  for (size_t k = 0; k < strips; ++k) {
    // When reversed, the last strip is appended first, but offsets and counts stay indexed by
    // strip number, so the offsets fall as the index rises.
    size_t s = reversed ? strips - 1 - k : k;
    size_t first = s * rowsPerStrip;
    size_t n = std::min<size_t>(rowsPerStrip, height - first);
    // Gap bytes are appended before each strip, so a gap also precedes the first strip.
    if (gap) Append(std::vector<uint8_t>(gap, 0xA5));
    offsets[s] = Append(std::vector<uint8_t>(rows.begin() + first * rowBytes, rows.begin() + (first + n) * rowBytes));
    counts[s] = static_cast<uint32_t>(n * rowBytes);
  }
  // These are StripOffsets, RowsPerStrip and StripByteCounts.
  Set(273, kLong, offsets);
  Set(278, kLong, {rowsPerStrip});
  Set(279, kLong, counts);
}

void TiffBuilder::Put16(std::vector<uint8_t>* out, size_t at, uint16_t v) const {
  (*out)[at + (big_ ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
  (*out)[at + (big_ ? 1 : 0)] = static_cast<uint8_t>(v);
}

void TiffBuilder::Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) const {
  for (int i = 0; i < 4; ++i) (*out)[at + (big_ ? 3 - i : i)] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> TiffBuilder::Build() const {
  std::vector<uint8_t> out = body_;
  if (out.size() % 2) out.push_back(0);
  const uint32_t ifd = static_cast<uint32_t>(out.size());
  const size_t n = fields_.size();
  // Directory layout: a 2-byte entry count, 12 bytes per entry, then a zero 4-byte next-directory
  // offset.
  out.resize(out.size() + 2 + 12 * n + 4, 0);
  out[0] = out[1] = big_ ? 'M' : 'I';
  Put16(&out, 2, version_);
  // A nonzero ifdOffset_ is only written into the header; the directory itself is still placed
  // behind the body.
  Put32(&out, 4, ifdOffset_ ? ifdOffset_ : ifd);
  Put16(&out, ifd, static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const Field& f = fields_[i];
    const size_t at = ifd + 2 + 12 * i;
    Put16(&out, at, f.tag);
    Put16(&out, at + 2, f.type);
    Put32(&out, at + 4, f.count);
    if (f.rawValue) {
      Put32(&out, at + 8, f.value);
      continue;
    }
    // Values serialised in file order; inline when they fit four bytes.
    const uint32_t size = TypeSize(f.type);
    // Rationals use 4 bytes per stored value, which gives 8 bytes per pair.
    std::vector<uint8_t> data(f.values.size() * (f.type == kRational ? 4 : size), 0);
    for (size_t v = 0; v < f.values.size(); ++v) {
      if (size == 2) Put16(&data, 2 * v, static_cast<uint16_t>(f.values[v]));
      else if (size >= 4) Put32(&data, 4 * v, f.values[v]);
      else data[v] = static_cast<uint8_t>(f.values[v]);
    }
    // Up to four bytes go inline and left-aligned with zero fill, for example two SHORTs. Three
    // SHORTs take 6 bytes and move behind the directory.
    if (data.size() <= 4) {
      std::copy(data.begin(), data.end(), out.begin() + static_cast<long>(at + 8));
    } else {
      // Out-of-line arrays start at even offsets, each one after the data of the previous entry.
      if (out.size() % 2) out.push_back(0);
      Put32(&out, at + 8, static_cast<uint32_t>(out.size()));
      out.insert(out.end(), data.begin(), data.end());
    }
  }
  return out;
}

std::vector<uint32_t> TiffBuilder::Values(uint16_t tag) const {
  for (const Field& f : fields_)
    if (f.tag == tag) return f.values;
  return {};
}

uint32_t TiffBuilder::ValueField(uint16_t tag) const {
  // Builds the whole file and parses it back, so the header offset decides which directory is
  // read.
  const std::vector<uint8_t> bytes = Build();
  auto get = [&](size_t at, int n) {
    uint32_t v = 0;
    // Assembles the bytes in the builder's own byte order.
    for (int i = 0; i < n; ++i) v = v << 8 | bytes[at + (big_ ? i : n - 1 - i)];
    return v;
  };
  const uint32_t ifd = get(4, 4);
  for (uint32_t i = 0, n = get(ifd, 2); i < n; ++i)
    if (get(ifd + 2 + 12 * i, 2) == tag) return get(ifd + 2 + 12 * i + 8, 4);
  // Returns 0 when no entry has this tag.
  return 0;
}

void TiffBuilder::Write(const std::string& path) const {
  std::vector<uint8_t> bytes = Build();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

uint32_t PixelBits(const std::vector<uint32_t>& bitsPerSample) {
  uint32_t total = 0;
  for (uint32_t bits : bitsPerSample) total += bits;
  return total;
}

size_t PackedRowBytes(const std::vector<uint32_t>& bitsPerSample, int32_t width) {
  // The bits are rounded up to whole bytes, so one bit per pixel at width 10 gives 2 bytes.
  return (size_t{PixelBits(bitsPerSample)} * static_cast<uint32_t>(width) + 7) / 8;
}

std::vector<uint8_t> PackBits(const std::vector<uint8_t>& values, uint32_t bits, int32_t width, int32_t height) {
  const size_t rowBytes = (size_t{bits} * static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> out(rowBytes * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      size_t bit = size_t{bits} * static_cast<size_t>(x);
      // Masks each value to bits, then shifts it so that the first pixel fills the high end of the
      // byte. With bits 4, x = 0 gets shift 4 and x = 1 gets shift 0.
      uint8_t v = values[static_cast<size_t>(y * width + x)] & ((1u << bits) - 1);
      out[static_cast<size_t>(y) * rowBytes + bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
    }
  }
  return out;
}

}  // namespace tifftest
