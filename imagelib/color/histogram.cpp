// Histogram: per channel the number of pixels of each sample value and the
// number of values that occur. The count tables go to the caller.
#include <cfloat>

#include "mvplatform/memblock.h"
#include "row_scan.h"

namespace mvcolor {
namespace {

// Channel of memory sample s in a pixel of C samples: gray 0; B, G, R /
// Y, M, C, K are channels 2, 1, 0, 3.
template <int C>
constexpr int ChannelOf(int s) {
  return C == 1 ? 0 : (s < 3 ? 2 - s : 3);
}

// Counts one pixel; a count leaving 0 is one more distinct value.
template <class T, int C>
inline void CountPixel(tag_HISTDATA& hist, const uint8_t* px) {
  for (int s = 0; s < C; ++s) {
    const int channel = ChannelOf<C>(s);
    if (hist.table[channel][LoadSample<T>(px + s * sizeof(T))]++ == 0) ++hist.distinct[channel];
  }
}

template <class T, int C>
PixelRange* CountProc(PixelRange* out, RasterContext* ctx) {
  CountPixel<T, C>(*static_cast<tag_HISTDATA*>(ctx->op), ctx->srcCur);
  ctx->srcCur += sizeof(T) * C;
  ctx->dstCur += sizeof(T) * C;
  out->low = -DBL_MAX;
  out->high = DBL_MAX;
  return out;
}

// The row loop counts without the distinct test; the distinct counts are the
// nonzero entries afterwards, the number of 0 -> 1 transitions.
template <class T, int C>
void CountRow(tag_HISTDATA& hist, const uint8_t* src, int32_t width) {
  uint32_t* tables[C];
  for (int s = 0; s < C; ++s) tables[s] = hist.table[ChannelOf<C>(s)];
  for (int32_t x = 0; x < width; ++x, src += sizeof(T) * C) {
    for (int s = 0; s < C; ++s) ++tables[s][LoadSample<T>(src + s * sizeof(T))];
  }
}

// 8-bit gray. Counting is bound by the increments in memory, one per pixel.
// Counting neighbouring pairs in a table of 65536 entries halves them; the
// pair table folds into the histogram at the end, which pays off on large
// images. Without the pair table (small images, or no memory for it) every
// pixel counts alone.
constexpr int64_t kPairsFrom = int64_t{1} << 19;

void CountGray8(uint32_t* table, const RowScan& scan) {
  const int64_t pixels = scan.empty() ? 0 : int64_t{scan.width} * scan.height;
  HMEMBLOCK block = pixels >= kPairsFrom ? MemAlloc(65536 * sizeof(uint32_t)) : nullptr;
  auto* pairs = static_cast<uint32_t*>(MemLock(block));
  scan.forEachRow([&](uint8_t*, const uint8_t* src, int32_t width) {
    int32_t x = 0;
    if (pairs != nullptr) {
      // The pair (src[x], src[x + 1]) as one little-endian 16-bit index.
      for (; x + 8 <= width; x += 8) {
        ++pairs[LoadSample<uint16_t>(src + x)];
        ++pairs[LoadSample<uint16_t>(src + x + 2)];
        ++pairs[LoadSample<uint16_t>(src + x + 4)];
        ++pairs[LoadSample<uint16_t>(src + x + 6)];
      }
    } else {
      for (; x + 4 <= width; x += 4) {
        ++table[src[x]];
        ++table[src[x + 1]];
        ++table[src[x + 2]];
        ++table[src[x + 3]];
      }
    }
    for (; x < width; ++x) ++table[src[x]];
  });
  if (pairs != nullptr) {
    for (uint32_t pair = 0; pair < 65536; ++pair) {
      table[pair & 255] += pairs[pair];
      table[pair >> 8] += pairs[pair];
    }
    MemUnlock(block);
    MemFree(block);
  }
}

template <class T, int C>
void CountImage(tag_HISTDATA& hist, const RowScan& scan) {
  if constexpr (sizeof(T) == 1 && C == 1) {
    CountGray8(hist.table[0], scan);
  } else {
    scan.forEachRow([&](uint8_t*, const uint8_t* src, int32_t width) { CountRow<T, C>(hist, src, width); });
  }
  for (int channel = 0; channel < 4; ++channel) {
    if (hist.table[channel] == nullptr) continue;
    for (int32_t v = 0; v < hist.levels; ++v) hist.distinct[channel] += hist.table[channel][v] != 0;
  }
}

template <class T>
void CountImage(tag_HISTDATA& hist, const RowScan& scan, int channels) {
  switch (channels) {
    case 1:
      return CountImage<T, 1>(hist, scan);
    case 3:
      return CountImage<T, 3>(hist, scan);
    default:
      return CountImage<T, 4>(hist, scan);
  }
}

void FreeTables(tag_HISTDATA& hist) {
  for (uint32_t*& table : hist.table) {
    if (table == nullptr) continue;
    HMEMBLOCK block = MemHandle(table);
    MemUnlock(block);
    MemFree(block);
    table = nullptr;
  }
}

}  // namespace
}  // namespace mvcolor

using namespace mvcolor;

PixelRange* COLOR_Count8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CountProc<uint8_t, 1>(out, ctx);
}
PixelRange* COLOR_Count24Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CountProc<uint8_t, 3>(out, ctx);
}
PixelRange* COLOR_Count32Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CountProc<uint8_t, 4>(out, ctx);
}
PixelRange* COLOR_Count16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CountProc<uint16_t, 1>(out, ctx);
}
PixelRange* COLOR_Count48Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CountProc<uint16_t, 3>(out, ctx);
}
PixelRange* COLOR_Count64Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CountProc<uint16_t, 4>(out, ctx);
}

int32_t COLOR_GetHistgram(const tag_IMAGEDESC* desc, void* pixels, uint32_t** table0, uint32_t** table1,
                          uint32_t** table2, uint32_t** table3, int32_t* levels, int32_t* distinct) {
  uint32_t** outs[4] = {table0, table1, table2, table3};
  if (desc == nullptr || pixels == nullptr || levels == nullptr || distinct == nullptr) return -1;
  for (uint32_t** out : outs) {
    if (out == nullptr) return -1;
  }
  const uint16_t bits = desc->bitsPerSample;
  const int channels = ChannelsOf(desc->colourType);
  if ((bits != 8 && bits != 16) || channels == 0) return -1;
  // Tables are allocated by samples per pixel and counted by colour type; a
  // disagreement would count into a table that does not exist.
  if (desc->channels != channels) return -1;

  tag_HISTDATA hist{};
  hist.levels = bits == 16 ? 65536 : 256;
  // Gray: channel 0; RGB: 2, 1, 0; CMYK: 3, 2, 1, 0 (the highest first).
  for (int channel = channels == 1 ? 0 : channels - 1; channel >= 0; --channel) {
    HMEMBLOCK block = MemAlloc(static_cast<size_t>(hist.levels) * sizeof(uint32_t));
    hist.table[channel] = static_cast<uint32_t*>(MemLock(block));
    if (hist.table[channel] == nullptr) {
      MemFree(block);
      FreeTables(hist);
      return -3;
    }
  }

  const RowScan scan(*desc, pixels, *desc, pixels);
  if (bits == 8) {
    CountImage<uint8_t>(hist, scan, channels);
  } else {
    CountImage<uint16_t>(hist, scan, channels);
  }
  for (int channel = 0; channel < 4; ++channel) {
    *outs[channel] = hist.table[channel];
    distinct[channel] = hist.distinct[channel];
  }
  *levels = hist.levels;
  return 0;
}
