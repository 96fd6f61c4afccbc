/*
 * Plans and writes a little-endian TIFF whose directory follows the pixel data. PlanTiff fixes
 * every offset first. CreateTiff then writes the prologue, which holds the header, the resolution
 * rationals, the bits-per-sample array, the colour map and the strip arrays, and copies the
 * geometry into g_tiff. The caller streams exactly rowBytes*height pixel bytes through WriteOut,
 * then calls WriteIfd, whose entries point at the planned offsets. CommitFile or AbandonFile ends
 * the file and clears out->file.
 */
#include "tiffwriter.h"

#include <cstring>

#include "buffer.h"
#include "byteorder.h"
#include "tiffstate.h"
#include "tifftags.h"

namespace zrtiff {
namespace {

constexpr uint32_t kResolution = 600;
// The 8-byte header plus two 8-byte resolution rationals end at 24, so the bits-per-sample array
// starts here.
constexpr uint64_t kBitsArrayAt = 24;

// A single SHORT goes in the first two bytes of the value field, with zero padding after it; every
// other value is written as one 32-bit number.
void PutEntry(uint8_t* p, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  Put16(p, tag);
  Put16(p + 2, type);
  Put32(p + 4, count);
  if (type == kTypeShort && count == 1) {
    Put16(p + 8, static_cast<uint16_t>(value));
    Put16(p + 10, 0);
  } else {
    Put32(p + 8, value);
  }
}

uint32_t StripBytes(const TiffLayout& layout, uint32_t strip) {
  // Only the last strip can be short: with height 20, strip 2 gets 20-16=4 rows, and earlier
  // strips clamp to 8.
  uint32_t rows = layout.height - strip * kStripRows;
  if (rows > kStripRows) rows = kStripRows;
  return static_cast<uint32_t>(layout.rowBytes * rows);
}

// Everything in front of the pixels, in file order.
bool BuildPrologue(const TiffLayout& layout, Buffer* b) {
  // Bytes 8 to 23 hold the X and Y rationals 600/1, which WriteIfd addresses at offsets 8 and 16.
  uint8_t head[24] = {'I', 'I'};
  Put16(head + 2, 42);
  Put32(head + 4, static_cast<uint32_t>(layout.ifdAt));
  Put32(head + 8, kResolution);
  Put32(head + 12, 1);
  Put32(head + 16, kResolution);
  Put32(head + 20, 1);
  if (!BufferAppend(b, head, sizeof head)) return false;
  uint8_t two[2];
  Put16(two, static_cast<uint16_t>(layout.bitsPerSample));
  // With one sample the bit count sits inline in the entry, so the array of 2*samples bytes is
  // written only for several samples.
  for (uint32_t s = 0; layout.samples > 1 && s < layout.samples; ++s) {
    if (!BufferAppend(b, two, 2)) return false;
  }
  if (layout.withColourMap) {
    // The map holds three channels of 2^totalBits SHORTs; 8 bits gives 3*256*2=1536 bytes,
    // matching 6<<8 in PlanTiff.
    const uint32_t entries = 1u << layout.totalBits;
    for (uint32_t channel = 0; channel < 3; ++channel) {
      for (uint32_t i = 0; i < entries; ++i) {
        Put16(two, ColourMapValue(g_tiff.colourMap, channel, i));
        if (!BufferAppend(b, two, 2)) return false;
      }
    }
  }
  uint8_t four[4];
  for (uint32_t s = 0; s < layout.strips; ++s) {
    // With rowBytes 100, strip 2 starts at pixelsAt+1600.
    Put32(four, static_cast<uint32_t>(layout.pixelsAt + uint64_t{s} * kStripRows * layout.rowBytes));
    if (!BufferAppend(b, four, 4)) return false;
  }
  for (uint32_t s = 0; s < layout.strips; ++s) {
    Put32(four, StripBytes(layout, s));
    if (!BufferAppend(b, four, 4)) return false;
  }
  return true;
}

// The strip fields mirror WriteIfd: one strip stores its offset and byte count inline, and several
// strips point at the arrays. bytesPerPixel rounds up, so 12 bits gives 2.
void RecordGeometry(const TiffLayout& layout) {
  g_tiff.width = static_cast<int32_t>(layout.width);
  g_tiff.height = static_cast<int32_t>(layout.height);
  g_tiff.totalBits = static_cast<uint16_t>(layout.totalBits);
  g_tiff.bytesPerPixel = static_cast<uint16_t>((layout.totalBits + 7) / 8);
  g_tiff.rowsPerStrip = kStripRows;
  const bool one = layout.strips == 1;
  g_tiff.stripOffsetsCount = g_tiff.stripByteCountsCount = layout.strips;
  g_tiff.stripOffsetsValue = static_cast<uint32_t>(one ? layout.pixelsAt : layout.stripArrayAt);
  g_tiff.stripByteCountsValue =
      static_cast<uint32_t>(one ? layout.rowBytes * layout.height : layout.stripArrayAt + 4 * layout.strips);
}

}  // namespace

bool PlanTiff(uint32_t width, uint32_t height, uint32_t bitsPerSample, uint32_t samples, bool withColourMap,
              TiffLayout* out) {
  TiffLayout& l = *out;
  l.width = width;
  l.height = height;
  l.bitsPerSample = bitsPerSample;
  l.samples = samples;
  l.totalBits = bitsPerSample * samples;
  l.withColourMap = withColourMap;
  l.rowBytes = RowBytes(l.totalBits, static_cast<int32_t>(width));
  // Rounds up, so height 20 gives 3 strips.
  l.strips = (height + kStripRows - 1) / kStripRows;
  l.colourMapAt = kBitsArrayAt + (samples > 1 ? 2 * samples : 0);
  l.stripArrayAt = l.colourMapAt + (withColourMap ? 6 * (uint64_t{1} << l.totalBits) : 0);
  l.pixelsAt = l.stripArrayAt + 8 * uint64_t{l.strips};
  l.ifdAt = l.pixelsAt + l.rowBytes * height;
  // The IFD takes a 2-byte count, 12 bytes per entry and a 4-byte next-IFD offset.
  l.fileSize = l.ifdAt + 2 + 12 * (withColourMap ? 15 : 14) + 4;
  return l.fileSize <= UINT32_MAX;
}

bool CreateTiff(const char* path, const TiffLayout& layout, OutputFile* out) {
  RecordGeometry(layout);
  Buffer prologue;
  bool built = BuildPrologue(layout, &prologue);
  // If building fails, no file is opened and out->file keeps its prior value.
  if (built) out->file = AtomicFileBegin(path);
  if (out->file == nullptr) {
    BufferRelease(&prologue);
    return false;
  }
  // Flushed at once, so that a file that cannot take its header is told apart.
  bool written = WriteOut(out, prologue.bytes, prologue.size) && AtomicFileFlush(out->file) == 0;
  BufferRelease(&prologue);
  if (!written) AbandonFile(out);
  return written;
}

bool WriteOut(OutputFile* out, const void* bytes, size_t n) { return AtomicFileWrite(out->file, bytes, n) == 0; }

bool WriteIfd(OutputFile* out, const TiffLayout& l) {
  const bool one = l.strips == 1;
  const uint32_t stripOffsets = static_cast<uint32_t>(one ? l.pixelsAt : l.stripArrayAt);
  const uint32_t stripCounts = static_cast<uint32_t>(one ? l.rowBytes * l.height : l.stripArrayAt + 4 * l.strips);
  // TIFF photometric values: 3 samples give RGB (2), 4 give separated (5), a colour map gives
  // palette (3), and anything else gives 1.
  const uint32_t photometric = l.samples == 3 ? 2 : l.samples == 4 ? 5 : l.withColourMap ? 3 : 1;
  const uint16_t n = l.withColourMap ? 15 : 14;
  // Sized for 15 entries; only n of them are sent.
  uint8_t ifd[2 + 12 * 15 + 4] = {};
  Put16(ifd, n);
  uint8_t* e = ifd + 2;
  PutEntry(e, kNewSubfileType, kTypeLong, 1, 0);
  PutEntry(e += 12, kImageWidth, kTypeShort, 1, l.width);
  PutEntry(e += 12, kImageLength, kTypeShort, 1, l.height);
  PutEntry(e += 12, kBitsPerSample, kTypeShort, l.samples, l.samples == 1 ? l.bitsPerSample : kBitsArrayAt);
  PutEntry(e += 12, kCompression, kTypeShort, 1, 1);
  PutEntry(e += 12, kPhotometric, kTypeShort, 1, photometric);
  PutEntry(e += 12, kStripOffsets, kTypeLong, l.strips, stripOffsets);
  PutEntry(e += 12, kSamplesPerPixel, kTypeShort, 1, l.samples);
  PutEntry(e += 12, kRowsPerStrip, kTypeLong, 1, kStripRows);
  PutEntry(e += 12, kStripByteCounts, kTypeLong, l.strips, stripCounts);
  PutEntry(e += 12, kXResolution, kTypeRational, 1, 8);
  PutEntry(e += 12, kYResolution, kTypeRational, 1, 16);
  PutEntry(e += 12, kPlanarConfiguration, kTypeShort, 1, 1);
  PutEntry(e += 12, kResolutionUnit, kTypeShort, 1, 2);
  if (l.withColourMap) {
    PutEntry(e += 12, kColorMap, kTypeShort, 3 * (1u << l.totalBits), static_cast<uint32_t>(l.colourMapAt));
  }
  return WriteOut(out, ifd, 2 + 12 * size_t{n} + 4);  // the next-IFD offset stays 0
}

int32_t CommitFile(OutputFile* out) {
  const int result = AtomicFileCommit(out->file);
  out->file = nullptr;
  // Any failure other than -2 is reported as -5.
  return result == 0 ? 0 : result == -2 ? -2 : -5;
}

void AbandonFile(OutputFile* out) {
  AtomicFileAbandon(out->file);
  out->file = nullptr;
}

}  // namespace zrtiff
