/*
 * Builds in-memory DIBs and runs one file through both QELTIFF_Load modes and QELTIFF_LoadRows. It
 * records each result, whether a failed call still produced pixels or sink calls, and whether each
 * call returned a tag block.
 */
#include "tiff_test_util.h"

namespace tifftest {

std::vector<uint8_t> MakeDib(int32_t w, int32_t h, uint16_t bits, const std::vector<uint8_t>& palette,
                             const std::vector<uint8_t>& rows) {
  const size_t rowBytes = (size_t{bits} * static_cast<size_t>(w) + 7) / 8;
  // The stride rounds each row up to 4 bytes: 1 bit at width 10 gives rowBytes 2 and stride 4, so
  // two fill bytes follow.
  const size_t stride = (size_t{bits} * static_cast<size_t>(w) + 31) / 32 * 4;
  LeBytes d;
  d.u32(40).u32(static_cast<uint32_t>(w)).u32(static_cast<uint32_t>(h)).u16(1).u16(bits);
  d.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).bytes(palette);
  // The DIB stores rows from the bottom up, so the last given row is copied first.
  for (int32_t y = h - 1; y >= 0; --y) {
    auto row = rows.begin() + static_cast<long>(static_cast<size_t>(y) * rowBytes);
    d.b.insert(d.b.end(), row, row + static_cast<long>(rowBytes));
    d.b.resize(d.b.size() + stride - rowBytes, 0xEE);  // fill bytes never reach a file
  }
  return d.b;
}

namespace {

// Counts sink calls through context, and returning 0 lets the load go on.
int32_t CountCalls(void* context, int32_t, int32_t, const void*, int64_t) {
  ++*static_cast<int*>(context);
  return 0;
}

}  // namespace

LoadRoads LoadEveryRoad(const std::string& path) {
  LoadRoads out;
  for (int32_t mode : {0, 1}) {
    Loaded l;
    // Each Loaded frees its blocks at the end of its loop pass.
    LoadInto(&l, path, mode);
    (mode == 0 ? out.raw : out.dib) = l.result;
    if (l.result < 0 && l.data != nullptr) out.pixelsOnFailure = true;
    if (l.tags == nullptr) out.tagsOnEveryRoad = false;
  }
  TagInfo* tags = nullptr;
  int calls = 0;
  out.rows = QELTIFF_LoadRows(path.c_str(), &tags, CountCalls, &calls);
  if (out.rows < 0 && calls != 0) out.pixelsOnFailure = true;
  if (tags == nullptr) out.tagsOnEveryRoad = false;
  // Releases the tag block handed back by QELTIFF_LoadRows.
  QELTIFF_Free(tags);
  return out;
}

}  // namespace tifftest
