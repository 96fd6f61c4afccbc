// CMvrImg: reading one pixel, filling and flipping the rows.
#include <algorithm>
#include <cstring>

#include "mvimage/mvrimg.h"

namespace {

// One gray sample is copied into three outputs, so out needs room for at least three samples.
// Colour samples are copied in stored order, four for a 4-channel pixel. The memcpy avoids reading
// unaligned samples in place.
template <typename Sample>
void ReadPixel(Sample* out, const uint8_t* p, int channels) {
  Sample s[4];
  std::memcpy(s, p, sizeof(Sample) * channels);
  if (channels == 1) {
    out[0] = out[1] = out[2] = s[0];
  } else {
    std::copy(s, s + channels, out);
  }
}

}  // namespace

int CMvrImg::GetPixel(void* pixel, int x, int y) const {
  const int bits = m_Desc.bitsPerSample;
  const int channels = m_Desc.channels;
  if (m_hDib == nullptr || (bits != 8 && bits != 16) ||
      (channels != 1 && channels != 3 && channels != 4))
    return -2;
  if (pixel == nullptr || x < 0 || y < 0 || x >= m_Desc.width || y >= m_Desc.height) return -1;
  // y counts from the picture's top. For a bottom-up image with height 100, y 0 reads memory row
  // 99.
  const int row = m_Desc.bottomUp ? m_Desc.height - 1 - y : y;
  const uint8_t* p = RowPtr(row) + static_cast<int64_t>(x) * channels * (bits / 8);
  if (bits == 8) {
    ReadPixel(static_cast<uint8_t*>(pixel), p, channels);
  } else {
    ReadPixel(static_cast<uint16_t*>(pixel), p, channels);
  }
  return 0;
}

// At 16 bits every sample gets the full value and row padding is left alone. Otherwise only the
// low byte is used over the whole plane, padding included: 0x1234 fills with 0x34.
int CMvrImg::Fill(uint16_t value) {
  if (m_hDib == nullptr) return -2;
  if (m_Desc.bitsPerSample == 16) {
    const int64_t samples = static_cast<int64_t>(m_Desc.width) * m_Desc.channels;
    for (int y = 0; y < m_Desc.height; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(RowPtr(y));
      std::fill(row, row + samples, value);
    }
  } else {
    std::memset(m_pBits, value & 0xFF, static_cast<size_t>(m_Desc.planeSize));
  }
  return 0;
}

// Leaves the bottomUp flag unchanged, which is why SaveBmp and SaveTiff flip twice to restore the
// image. On an odd height the middle row stays put.
int CMvrImg::FlipVertical() {
  if (m_hDib == nullptr) return -2;
  // Rows are exchanged in place, so the flip needs no scratch row and
  // cannot fail half-way.
  const size_t stride = static_cast<size_t>(m_Desc.stride);
  for (int top = 0, bottom = m_Desc.height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = RowPtr(top);
    std::swap_ranges(a, a + stride, RowPtr(bottom));
  }
  return 0;
}
