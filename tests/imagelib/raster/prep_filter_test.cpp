// The neighbourhood scan's geometry: where the kernel's row cursors and the
// destination cursor point for every visited pixel, and that the border of
// half the kernel is never written.
#include <gtest/gtest.h>

#include <cstring>

#include "mvraster.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

struct Probe {
  TestImage* src;
  TestImage* dst;
  int mismatches = 0;
  int visits = 0;
};

// Checks the cursors against (x, y), marks the destination pixel, and moves
// on by one pixel as a neighbourhood procedure does.
PixelRange* ProbeProc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg) {
  auto& probe = *static_cast<Probe*>(ctx->op);
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  const int pixel = probe.src->pixelBytes();
  ++probe.visits;
  for (uint32_t i = 0; i < kernel->kh; ++i) {
    const int row = static_cast<int>(y - kernel->halfHeight + i);
    const int column = static_cast<int>(x - kernel->halfWidth);
    if (kernel->rowCursor[i] != probe.src->at(column, row)) ++probe.mismatches;
    kernel->rowCursor[i] += pixel;
  }
  if (ctx->dstCur != probe.dst->at(static_cast<int>(x), static_cast<int>(y))) ++probe.mismatches;
  std::memset(ctx->dstCur, 0xAB, pixel);
  ctx->dstCur += pixel;
  out->low = out->high = 0;
  return out;
}

TEST(PrepFilter, CursorsFollowTheKernelAndTheBorderStays) {
  struct Case {
    uint32_t kw, kh;
    int bits, channels;
  };
  const Case cases[] = {{3, 3, 8, 1}, {4, 4, 16, 1}, {5, 3, 8, 3}, {1, 1, 16, 3}, {2, 5, 8, 1}};
  const int width = 9, height = 8;
  for (const auto& c : cases) {
    TestImage src(width, height, c.bits, c.channels), dst(width, height, c.bits, c.channels, 3, 0x5A);
    Probe probe{&src, &dst};
    RasterContext ctx{};
    ctx.op = &probe;
    FilterKernel kernel{};
    kernel.kw = c.kw;
    kernel.kh = c.kh;
    RasterProcs procs = {ProbeProc, RASTER_PrepLineFilter, RASTER_PostLineFilter, {}, {}};
    procs.prepFilter = RASTER_PrepFilter;
    procs.postFilter = RASTER_PostFilter;
    ASSERT_EQ(RASTER_Filter(&ctx, &src.desc, dst.data(), src.data(), &kernel, &procs), 0);
    const int hw = static_cast<int>(c.kw / 2), hh = static_cast<int>(c.kh / 2);
    EXPECT_EQ(kernel.size, c.kw * c.kh);
    EXPECT_EQ(kernel.halfWidth, c.kw / 2);
    EXPECT_EQ(kernel.halfHeight, c.kh / 2);
    EXPECT_EQ(kernel.rowStart, nullptr);
    EXPECT_EQ(probe.mismatches, 0) << c.kw << "x" << c.kh;
    EXPECT_EQ(probe.visits, (width - 2 * hw) * (height - 2 * hh));
    // The source row stays at the first window pixel.
    EXPECT_EQ(ctx.srcRow, src.at(hw, hh));
    for (int y = 0; y < height; ++y) {
      for (int b = 0; b < dst.desc.stride; ++b) {
        const int x = b / dst.pixelBytes();
        const bool inside = x < width && x >= hw && x < width - hw && y >= hh && y < height - hh;
        ASSERT_EQ(dst.bytes[y * dst.desc.stride + b], inside ? 0xAB : 0x5A)
            << c.kw << "x" << c.kh << " at byte " << b << " of row " << y;
      }
    }
  }
}

}  // namespace
