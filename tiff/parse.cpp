#include "parse.h"

#include <algorithm>
#include <cstdlib>

#include "byteorder.h"
#include "tagblock.h"
#include "tiffstate.h"
#include "tifftags.h"

namespace zrtiff {
namespace {

struct Ifd {
  const TiffFile* file;
  bool bigEndian;
  uint8_t stripOffsetsRaw[4];  // value field as stored, for offsets kept inside the entry
};

bool IsKnownTotal(uint32_t bits) {
  switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: case 48: case 64: return true;
    default: return false;
  }
}

// An entry converted to host order. A lone SHORT of a big-endian file lands in
// the low 16 bits; a lone value of another small type stays as stored.
TagEntry DecodeEntry(const uint8_t* p, bool bigEndian) {
  TagEntry e;
  e.tag = Get16(p, bigEndian);
  e.type = Get16(p + 2, bigEndian);
  e.count = Get32(p + 4, bigEndian);
  const uint8_t* v = p + 8;
  if (!bigEndian) {
    e.value = Get32(v, false);
  } else if (e.count == 1 && e.type == kTypeShort) {
    e.value = Get16(v, true) | uint32_t{v[2]} << 16 | uint32_t{v[3]} << 24;
  } else if (e.count == 1 && e.type != kTypeLong && e.type != kTypeRational) {
    e.value = Get32(v, false);
  } else {
    e.value = Get32(v, true);
  }
  return e;
}

// Values that do not fit in an entry lie at its offset. Of an entry the
// reader takes, every value the count claims must lie inside the file: a
// count running past the end marks a damaged directory, even when the values
// needed come first. Other entries are never read; other readers pass over
// such an entry too.
bool ValuesInFile(const TiffFile& file, const TagEntry& e) {
  switch (e.tag) {
    case kBitsPerSample: case kStripOffsets: case kStripByteCounts:
    case kXResolution: case kYResolution: case kColorMap:
      break;
    default:
      return true;
  }
  const uint64_t bytes = uint64_t{e.count} * TypeBytes(e.type);
  return bytes <= 4 || InFile(file, e.value, bytes);
}

bool ReadBitsPerSample(const Ifd& ifd, TagEntry e) {
  if (e.count <= 1) {
    g_tiff.bitsPerSample[0] = static_cast<uint16_t>(e.value);
    return AddTagInfoEntry(e);
  }
  // Two values sit inside the entry itself; neither reader nor image record takes them.
  if (e.count == 2 || e.count > 4) return false;
  uint8_t raw[8];
  if (!ReadAt(*ifd.file, e.value, raw, 2 * e.count)) return false;
  uint16_t bits[4];
  for (uint32_t i = 0; i < e.count; ++i) {
    bits[i] = Get16(raw + 2 * i, ifd.bigEndian);
    g_tiff.bitsPerSample[i] = bits[i];
  }
  return AddTagInfoEntry(e, bits, 2 * e.count);
}

bool ReadResolution(const Ifd& ifd, TagEntry e, uint32_t* numerator) {
  uint8_t raw[8];
  if (!ReadAt(*ifd.file, e.value, raw, sizeof raw)) return false;
  uint32_t rational[2] = {Get32(raw, ifd.bigEndian), Get32(raw + 4, ifd.bigEndian)};
  *numerator = rational[0];
  return AddTagInfoEntry(e, rational, sizeof rational);
}

bool ReadColorMap(const Ifd& ifd, TagEntry e) {
  // A second map would replace the first. Whether the map covers the pixels
  // matters only for a palette image, known once every entry is read.
  if (g_tiff.colourMap.values != nullptr) return false;
  uint64_t bytes = 2 * uint64_t{e.count};  // read as SHORTs whatever the type says
  if (!InFile(*ifd.file, e.value, bytes)) return false;
  auto* values = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(bytes, 1)));
  if (values == nullptr) return false;
  g_tiff.colourMap = ColourMap{values, e.count / 3, true};
  if (!ReadAt(*ifd.file, e.value, values, bytes)) return false;
  for (uint64_t i = 0; i < bytes; i += 2) Put16(values + i, Get16(values + i, ifd.bigEndian));
  return AddTagInfoEntry(e, values, bytes);
}

bool ReadEntry(Ifd* ifd, TagEntry e, const uint8_t* rawValue) {
  if (!ValuesInFile(*ifd->file, e)) return false;
  switch (e.tag) {
    case kImageWidth:
      g_tiff.width = static_cast<int32_t>(e.value);
      g_tiff.hasWidth = true;
      return AddTagInfoEntry(e);
    case kImageLength:
      g_tiff.height = static_cast<int32_t>(e.value);
      g_tiff.hasHeight = true;
      return AddTagInfoEntry(e);
    case kBitsPerSample:
      return ReadBitsPerSample(*ifd, e);
    case kCompression:
      g_tiff.compression = e.value;
      return e.value == 1 && AddTagInfoEntry(e);
    case kPhotometric:
      g_tiff.photometric = static_cast<uint16_t>(e.value);
      g_tiff.hasPhotometric = true;
      return AddTagInfoEntry(e);
    case kStripOffsets:
      g_tiff.hasStripOffsets = true;
      g_tiff.stripOffsetsType = e.type;
      g_tiff.stripOffsetsCount = e.count;
      g_tiff.stripOffsetsValue = e.value;
      std::memcpy(ifd->stripOffsetsRaw, rawValue, 4);
      return true;
    case kSamplesPerPixel:
      if (e.value > 4) return false;
      g_tiff.samplesPerPixel = static_cast<uint16_t>(e.value);
      g_tiff.hasSamples = true;
      return AddTagInfoEntry(e);
    case kRowsPerStrip:
      g_tiff.rowsPerStrip = e.value;
      g_tiff.hasRowsPerStrip = true;
      return true;
    case kStripByteCounts:
      g_tiff.stripByteCountsCount = e.count;
      g_tiff.stripByteCountsValue = e.value;
      return true;
    case kXResolution:
      return ReadResolution(*ifd, e, &g_tiff.xResolution);
    case kYResolution:
      return ReadResolution(*ifd, e, &g_tiff.yResolution);
    case kPlanarConfiguration:
      return e.value == 1 && AddTagInfoEntry(e);
    case kColorMap:
      return ReadColorMap(*ifd, e);
    default:
      return AddTagInfoEntry(e);
  }
}

// Samples and bits: TIFF's defaults (1 sample, 1 bit) for absent entries.
bool SumSamples() {
  uint32_t samples = g_tiff.hasSamples ? g_tiff.samplesPerPixel : 1;
  if (samples == 0) return false;
  if (g_tiff.bitsPerSample[0] == kBitsUnset) g_tiff.bitsPerSample[0] = 1;
  uint32_t bits = 0;
  uint32_t bytes = 0;
  for (uint32_t i = 0; i < samples; ++i) {
    uint32_t b = g_tiff.bitsPerSample[i] != kBitsUnset ? g_tiff.bitsPerSample[i] : g_tiff.bitsPerSample[0];
    bits += b;
    bytes += (b + 7) / 8;
  }
  if (!IsKnownTotal(bits)) return false;
  g_tiff.samplesPerPixel = static_cast<uint16_t>(samples);
  g_tiff.totalBits = static_cast<uint16_t>(bits);
  g_tiff.bytesPerPixel = static_cast<uint16_t>(bytes);
  return true;
}

// Every strip the image needs has an offset, and its rows lie inside the file
// behind the header.
bool CheckStrips(const Ifd& ifd) {
  const TiffFile& file = *ifd.file;
  if (!g_tiff.hasStripOffsets || g_tiff.stripOffsetsCount == 0) return false;
  uint32_t unit;
  if (g_tiff.stripOffsetsType == kTypeShort) unit = 2;
  else if (g_tiff.stripOffsetsType == kTypeLong) unit = 4;
  else return false;
  uint32_t height = static_cast<uint32_t>(g_tiff.height);
  uint32_t rows = g_tiff.hasRowsPerStrip ? g_tiff.rowsPerStrip : height;  // absent: one strip
  if (rows == 0) return false;
  if (rows > height) rows = height;
  g_tiff.rowsPerStrip = rows;
  uint64_t strips = (uint64_t{height} + rows - 1) / rows;
  if (strips > g_tiff.stripOffsetsCount) return false;

  uint64_t rowBytes = RowBytes(g_tiff.totalBits, g_tiff.width);
  if (rowBytes > file.size) return false;
  uint64_t arrayBytes = strips * unit;
  const uint8_t* array = ifd.stripOffsetsRaw;
  Buffer fromFile;
  if (uint64_t{g_tiff.stripOffsetsCount} * unit > 4) {
    // The whole array lies inside the file (ValuesInFile), so this is small.
    fromFile.bytes = static_cast<uint8_t*>(std::malloc(arrayBytes));
    if (fromFile.bytes == nullptr || !ReadAt(file, g_tiff.stripOffsetsValue, fromFile.bytes, arrayBytes)) {
      BufferRelease(&fromFile);
      return false;
    }
    array = fromFile.bytes;
  }
  bool ok = true;
  BufferRelease(&g_tiff.stripStarts);
  for (uint64_t s = 0; s < strips && ok; ++s) {
    uint32_t start = unit == 2 ? Get16(array + 2 * s, ifd.bigEndian) : Get32(array + 4 * s, ifd.bigEndian);
    uint64_t stripRows = std::min<uint64_t>(rows, height - s * rows);
    // The first 8 bytes are the header; a strip there (an offset of 0 read
    // from zeros, say) would give the header's bytes as pixels.
    ok = start >= sizeof g_tiff.header && start <= file.size && stripRows <= (file.size - start) / rowBytes &&
         BufferAppend(&g_tiff.stripStarts, &start, sizeof start);
  }
  std::free(fromFile.bytes);
  g_tiff.strips = static_cast<uint32_t>(strips);
  return ok;
}

bool CheckImage(const Ifd& ifd) {
  if (!g_tiff.hasWidth || !g_tiff.hasHeight || g_tiff.width <= 0 || g_tiff.height <= 0) return false;
  if (!SumSamples()) return false;
  // A palette image's map must cover every pixel value; other images do not
  // use the map they may carry.
  const ColourMap& map = g_tiff.colourMap;
  if (g_tiff.photometric == 3 && map.values != nullptr &&
      (g_tiff.totalBits > 16 || map.entries < (1u << g_tiff.totalBits)))
    return false;
  return CheckStrips(ifd);
}

// Nothing of an earlier parse or save survives into this one.
void ResetForParse() {
  ReleaseColourMap();
  BufferRelease(&g_tiff.stripStarts);
  BufferRelease(&g_tiff.tagEntries);
  BufferRelease(&g_tiff.tagData);
  g_tiff = TiffState{};
}

// WhiteIsZero (0), BlackIsZero (1), RGB (2), palette (3) and separated CMYK
// (5): the samples are gray levels, palette indices or colours as the caller
// takes them. Any other interpretation (a transparency mask, YCbCr, CIELab,
// LogLuv, ...) would come out as one of these with wrong colours. TIFF gives
// the entry no default, so a file without it does not say what its samples
// are: read as 0 its gray levels would come out inverted.
bool LoadablePhotometric(bool present, uint32_t photometric) {
  if (!present) return false;
  switch (photometric) {
    case 0: case 1: case 2: case 3: case 5: return true;
    default: return false;
  }
}

ParseStatus Fail(ParseStatus status, TiffFile* file) {
  DiscardTagInfo();
  ReleaseColourMap();
  CloseFile(file);
  return status;
}

}  // namespace

ParseStatus OpenTiff(const char* path, TagInfo** slot, TiffFile* file) {
  ResetForParse();
  if (slot != nullptr) *slot = nullptr;
  if (!OpenForReading(path, file)) return ParseStatus::kUnopened;
  uint8_t* header = g_tiff.header;
  if (!ReadAt(*file, 0, header, 8)) return Fail(ParseStatus::kNoHeader, file);
  if (header[0] == 'I' && header[1] == 'I') {
    g_tiff.byteOrder = kOrderLittle;
  } else if (header[0] == 'M' && header[1] == 'M') {
    g_tiff.byteOrder = kOrderBig;
  } else {
    g_tiff.byteOrder = kNotTiff;
    return Fail(ParseStatus::kNotTiff, file);
  }
  Ifd ifd{file, g_tiff.byteOrder == kOrderBig, {}};
  if (Get16(header + 2, ifd.bigEndian) != 42) return Fail(ParseStatus::kBadVersion, file);
  uint64_t at = Get32(header + 4, ifd.bigEndian);
  uint8_t raw[12];
  if (!ReadAt(*file, at, raw, 2)) return Fail(ParseStatus::kFailed, file);
  uint32_t entries = Get16(raw, ifd.bigEndian);
  at += 2;
  if (!StartTagInfo(slot)) return Fail(ParseStatus::kFailed, file);
  for (uint32_t i = 0; i < entries; ++i, at += 12) {
    if (!ReadAt(*file, at, raw, 12)) return Fail(ParseStatus::kFailed, file);
    if (!ReadEntry(&ifd, DecodeEntry(raw, ifd.bigEndian), raw + 8)) return Fail(ParseStatus::kFailed, file);
  }
  if (!CloseTagInfo() || !CheckImage(ifd)) return Fail(ParseStatus::kFailed, file);
  g_tiff.slot = nullptr;  // the block now belongs to the caller
  return ParseStatus::kOk;
}

int32_t OpenTiffForLoading(const char* path, TagInfo** slot, TiffFile* file) {
  if (OpenTiff(path, slot, file) != ParseStatus::kOk) return -2;
  // The tags are sound, so the file keeps its tag block, and the tag
  // functions still read a missing PhotometricInterpretation as 0; only the
  // pixels are refused.
  if (!LoadablePhotometric(g_tiff.hasPhotometric, g_tiff.photometric)) {
    ReleaseColourMap();
    CloseFile(file);
    return -4;
  }
  return 0;
}

}  // namespace zrtiff
