// The protocol of the row, column and neighbourhood drivers: callback order,
// the normalisation pre-pass, ending a scan early, empty windows.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "mvplatform/memblock.h"
#include "mvraster.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

// Writes every callback into a log. The window and the failures come from
// the recorder, reached through the context's operation pointer.
struct Recorder {
  // Window that RecordPrep copies into the context; the expected logs scan x0 <= x < x1 and y0 <=
  // y < y1.
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // prepResult is returned by the prep call numbered failPrepOnCall; postResult is returned by
  // every post call.
  int32_t prepResult = 0, postResult = 0;
  int failPrepOnCall = 0;  // 1-based; 0 never
  // Rows whose prep-line or post-line callback returns lineCode instead of 0; -1 matches no row.
  int failPrepLineAt = -1, failPostLineAt = -1, lineCode = 0;
  // Counted across passes, because normalisation runs prep and post once per pass.
  int prepCalls = 0, postCalls = 0;
  std::vector<std::string> log;
};

// The recorder travels in ctx->op, set by RunRecorded or directly by a test.
Recorder& Rec(RasterContext* ctx) { return *static_cast<Recorder*>(ctx->op); }

// Logging DoNormal tells the pre-pass (n0) from the main pass (n1).
PixelRange* RecordProc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void*) {
  Rec(ctx).log.push_back("px " + std::to_string(x) + "," + std::to_string(y) + " n" +
                         std::to_string(ctx->post.DoNormal));
  // Distinct low and high: the driver must take the low of the lows and
  // the high of the highs.
  out->low = 10.0 + x + y;
  out->high = 60.0 - x - y;
  return out;
}

int32_t RecordPrepLine(RasterContext* ctx, uint32_t y, void*) {
  Recorder& r = Rec(ctx);
  r.log.push_back("line " + std::to_string(y));
  // Nonzero only on the chosen row, which ends the scan there.
  return static_cast<int>(y) == r.failPrepLineAt ? r.lineCode : 0;
}

int32_t RecordPostLine(RasterContext* ctx, uint32_t y, void*) {
  Recorder& r = Rec(ctx);
  r.log.push_back("end " + std::to_string(y));
  return static_cast<int>(y) == r.failPostLineAt ? r.lineCode : 0;
}

// Supplies the scan window, which the driver reads from the context after prep, so the recorded
// tests need no real images.
int32_t RecordPrep(RasterContext* ctx, const tag_IMAGEDESC*, void*, const tag_IMAGEDESC*, void*, void*) {
  Recorder& r = Rec(ctx);
  r.log.push_back("prep");
  ctx->x0 = r.x0;
  ctx->x1 = r.x1;
  ctx->y0 = r.y0;
  ctx->y1 = r.y1;
  // Counting prep calls lets a case fail only the second one, the main pass after normalisation's
  // pre-pass.
  return ++r.prepCalls == r.failPrepOnCall ? r.prepResult : 0;
}

int32_t RecordPost(RasterContext* ctx, const tag_IMAGEDESC*, void*, const tag_IMAGEDESC*, void*, void*) {
  Recorder& r = Rec(ctx);
  r.log.push_back("post");
  ++r.postCalls;
  return r.postResult;
}

// Pixel, prep-line, post-line, prep and post callbacks, in the aggregate's field order.
const RasterProcs kRecordProcs = {RecordProc, RecordPrepLine, RecordPostLine, {RecordPrep}, {RecordPost}};

// Expected log of one pass: for each row, line y, then one px entry per column, then end y.
std::vector<std::string> Pass(int x0, int x1, int y0, int y1, int normal) {
  std::vector<std::string> log;
  for (int y = y0; y < y1; ++y) {
    log.push_back("line " + std::to_string(y));
    for (int x = x0; x < x1; ++x)
      log.push_back("px " + std::to_string(x) + "," + std::to_string(y) + " n" + std::to_string(normal));
    log.push_back("end " + std::to_string(y));
  }
  return log;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// No images or descriptors are given; the recorder's window drives the scan.
int32_t RunRecorded(Recorder& r, int normal) {
  RasterContext ctx{};
  ctx.post.DoNormal = normal;
  ctx.op = &r;
  DstGeometry geometry{};
  return RASTER_Transe(&ctx, nullptr, nullptr, nullptr, nullptr, &geometry, &kRecordProcs);
}

TEST(RowScan, CallsBackInOrder) {
  Recorder r;
  r.x0 = 1, r.x1 = 3, r.y0 = 2, r.y1 = 4;
  EXPECT_EQ(RunRecorded(r, 0), 0);
  // For the window 1..3 by 2..4, the pass covers pixels (1,2), (2,2), (1,3) and (2,3).
  EXPECT_EQ(r.log, Join({{"prep"}, Pass(1, 3, 2, 4, 0), {"post"}}));
}

TEST(RowScan, NormalisingRunsAPrePassWithoutNormalisation) {
  Recorder r;
  r.x0 = 1, r.x1 = 3, r.y0 = 2, r.y1 = 4;
  RasterContext ctx{};
  ctx.post.DoNormal = 1;
  ctx.op = &r;
  DstGeometry geometry{};
  tag_IMAGEDESC dst{};
  // An 8-bit destination makes 0 to 255 the normalisation target.
  dst.bitsPerSample = 8;
  EXPECT_EQ(RASTER_Transe(&ctx, &dst, nullptr, nullptr, nullptr, &geometry, &kRecordProcs), 0);
  EXPECT_EQ(r.log, Join({{"prep"}, Pass(1, 3, 2, 4, 0), {"post", "prep"}, Pass(1, 3, 2, 4, 1), {"post"}}));
  // Lows run from 13, highs up to 57 (x + y is at least 3 in the window).
  const double scale = 255.0 / (57.0 - 13.0);
  EXPECT_EQ(ctx.scale, scale);
  // The offset -scale * 13 maps the lowest low, 13, to 0, and the scale then maps the highest
  // high, 57, to 255.
  EXPECT_EQ(ctx.offset, -scale * 13.0);
  // The pre-pass ran with DoNormal 0, yet the flag reads 1 afterwards.
  EXPECT_EQ(ctx.post.DoNormal, 1);
}

struct EndCase {
  const char* name;
  int failPrepOnCall, prepResult, failPrepLineAt, failPostLineAt, lineCode, postResult, normal;
  // Expected return code, the number of rows whose pixels ran in the last logged pass, and the
  // number of post calls.
  int result, rowsDone, postCalls;
};

TEST(RowScan, ACallbackEndsTheScanWithItsCode) {
  // Row 3's prep-line returning 5 leaves rows 0 to 2 done and gives 5. A failing prep still gets
  // its post. With normalisation, prep failing on its second call returns -3 after a full pre-pass
  // and two posts, while a failing prep-line in the pre-pass stops with one post.
  const EndCase cases[] = {
      {"prepLine of row 3", 0, 0, 3, -1, 5, 0, 0, 5, 3, 1},
      {"postLine of row 1", 0, 0, -1, 1, 9, 0, 0, 9, 2, 1},
      {"prep", 1, 4, -1, -1, 0, 0, 0, 4, 0, 1},
      {"post's own result", 0, 0, -1, -1, 0, 7, 0, 7, 5, 1},
      {"prep of the main pass", 2, -3, -1, -1, 0, 0, 1, -3, 5, 2},
      {"prepLine in the pre-pass", 0, 0, 2, -1, 6, 0, 1, 6, 2, 1},
      {"post between the passes", 0, 0, -1, -1, 0, 8, 1, 8, 5, 2},
  };
  for (const auto& c : cases) {
    Recorder r;
    r.x0 = 0, r.x1 = 2, r.y0 = 0, r.y1 = 5;
    r.failPrepOnCall = c.failPrepOnCall;
    r.prepResult = c.prepResult;
    r.failPrepLineAt = c.failPrepLineAt;
    r.failPostLineAt = c.failPostLineAt;
    r.lineCode = c.lineCode;
    r.postResult = c.postResult;
    EXPECT_EQ(RunRecorded(r, c.normal), c.result) << c.name;
    int lastPixelRow = -1;
    for (const auto& entry : r.log)
      if (entry.rfind("px ", 0) == 0) lastPixelRow = entry[5] - '0';
    EXPECT_EQ(lastPixelRow + 1, c.rowsDone) << c.name;
    EXPECT_EQ(r.postCalls, c.postCalls) << c.name;
    // Whatever fails, post is the last callback.
    EXPECT_EQ(r.log.back(), "post") << c.name;
  }
}

TEST(RowScan, EmptyWindowCallsNoProcedure) {
  // Zero width, zero height, x0 above x1, and y1 below y0.
  for (auto [x0, x1, y0, y1] : {std::array{0, 0, 0, 4}, std::array{0, 4, 3, 3}, std::array{5, 2, 0, 4},
                                std::array{0, 4, 4, -1}}) {
    for (int normal : {0, 1}) {
      Recorder r;
      r.x0 = x0, r.x1 = x1, r.y0 = y0, r.y1 = y1;
      r.postResult = 0;
      EXPECT_EQ(RunRecorded(r, normal), 0);
      // No px entry appears, with or without the normalisation pre-pass.
      for (const auto& entry : r.log) EXPECT_NE(entry.rfind("px", 0), 0u) << entry;
    }
  }
}

// A real value procedure: the 8-bit source sample post-processed and stored
// at the destination's depth.
template <int DstBits>
PixelRange* ValueProc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  // Post-processes the 8-bit sample under the cursor. The cursors then advance by one source byte
  // and one destination sample, and the value serves as both low and high.
  double v = RasterPostProcess(*ctx, *ctx->srcCur);
  if constexpr (DstBits == 16) {
    const uint16_t s = RasterStore16(v);
    std::memcpy(ctx->dstCur, &s, 2);
  } else {
    *ctx->dstCur = RasterStore8(v);
  }
  ctx->srcCur += 1;
  ctx->dstCur += DstBits / 8;
  out->low = out->high = v;
  return out;
}

TEST(RowScan, NormalisationMapsTheExtremesToTheDestinationRange) {
  struct Case {
    int bits;
    std::vector<unsigned> in, out;
  };
  // 10 to 60 maps by 255 / 50 = 5.1, so 35 gives 127.5, stored as 127, and 20 gives 51. At 16
  // bits, 65535 / 50 = 1310.7 gives 32767.5, stored as 32767, and 13107. A flat image, where low
  // equals high, stores the depth's maximum.
  const Case cases[] = {
      {8, {10, 60, 35, 20}, {0, 255, 127, 51}},
      {16, {10, 60, 35, 20}, {0, 65535, 32767, 13107}},
      {8, {42, 42, 42, 42}, {255, 255, 255, 255}},
      {16, {7, 7, 7, 7}, {65535, 65535, 65535, 65535}},
  };
  for (const auto& c : cases) {
    TestImage src(2, 2, 8, 1), dst(2, 2, c.bits, 1);
    for (int i = 0; i < 4; ++i) src.set(i % 2, i / 2, c.in[i]);
    RasterContext ctx{};
    ctx.post.DoNormal = 1;
    DstGeometry geometry{};
    const RasterProcs procs = {c.bits == 16 ? ValueProc<16> : ValueProc<8>, RASTER_PrepLine, RASTER_PostLine,
                               {RASTER_Prep}, {RASTER_Post}};
    ASSERT_EQ(RASTER_Transe(&ctx, &dst.desc, dst.data(), &src.desc, src.data(), &geometry, &procs), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.get(i % 2, i / 2), c.out[i]) << c.bits << " " << i;
  }
}

TEST(RowScan, DefaultCallbacksWalkPaddedRows) {
  // Three 16-bit pixels fill 6 bytes per destination row, followed by 0xEE padding.
  TestImage src(3, 2, 8, 1, 5), dst(3, 2, 16, 1, 1, 0xEE);
  for (int i = 0; i < 6; ++i) src.set(i % 3, i / 3, 100 + i);
  RasterContext ctx{};
  DstGeometry geometry{};
  const RasterProcs procs = {ValueProc<16>, RASTER_PrepLine, RASTER_PostLine, {RASTER_Prep}, {RASTER_Post}};
  ASSERT_EQ(RASTER_Transe(&ctx, &dst.desc, dst.data(), &src.desc, src.data(), &geometry, &procs), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dst.get(i % 3, i / 3), 100u + i);
  EXPECT_EQ(dst.bytes[6], 0xEE);  // the row's padding byte
  // The driver fills the geometry with the destination's width, height and stride.
  EXPECT_EQ(geometry.width, 3);
  EXPECT_EQ(geometry.height, 2);
  EXPECT_EQ(geometry.stride, dst.desc.stride);
}

// Column procedure: copies one 48-bit pixel and moves both cursors down.
PixelRange* CopyDownProc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  // Six bytes: three 16-bit samples.
  std::memcpy(ctx->dstCur, ctx->srcCur, 6);
  // Post-processed as a value would be; must not be normalised to 0.
  out->low = out->high = RasterPostProcess(*ctx, 1.0);
  // Clears the pixel if post-processing changed 1.0, so a context still normalising shows up as
  // wrong pixels.
  if (out->low != 1.0) std::memset(ctx->dstCur, 0, 6);
  ctx->srcCur += ctx->srcStride;
  // The column driver passes the geometry as the line argument; its stride moves the cursor one
  // destination row down.
  ctx->dstCur += static_cast<DstGeometry*>(lineArg)->stride;
  return out;
}

TEST(ColumnScan, WalksColumnsByPixelAndClearsNormalisation) {
  TestImage src(3, 4, 16, 3), dst(3, 4, 16, 3);
  std::mt19937 rng(5);
  src.randomise(rng);
  // With DoNormal 1 the copy must still be exact, which needs the column scan to clear
  // normalisation.
  for (int normal : {0, 1}) {
    std::fill(dst.bytes.begin(), dst.bytes.end(), 0);
    RasterContext ctx{};
    ctx.post.DoNormal = normal;
    DstGeometry geometry{};
    const RasterProcs procs = {CopyDownProc, RASTER_PrepLine, RASTER_PostLineVerticalScan, {RASTER_Prep},
                               {RASTER_Post}};
    ASSERT_EQ(RASTER_TranseVerticalScan(&ctx, &dst.desc, dst.data(), &src.desc, src.data(), &geometry, &procs), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.get(x, y, c), src.get(x, y, c)) << x << "," << y;
  }
}

TEST(ColumnScan, CallsBackColumnByColumnWithLineZero) {
  Recorder r;
  r.x0 = 1, r.x1 = 3, r.y0 = 0, r.y1 = 2;
  r.failPostLineAt = -1;
  RasterContext ctx{};
  ctx.op = &r;
  DstGeometry geometry{};
  EXPECT_EQ(RASTER_TranseVerticalScan(&ctx, nullptr, nullptr, nullptr, nullptr, &geometry, &kRecordProcs), 0);
  const std::vector<std::string> expected = {"prep",     "line 0", "px 1,0 n0", "px 1,1 n0", "end 0", "line 0",
                                             "px 2,0 n0", "px 2,1 n0", "end 0", "post"};
  EXPECT_EQ(r.log, expected);

  Recorder failing = r;
  failing.log.clear();
  failing.failPostLineAt = 0;
  failing.lineCode = 12;
  ctx.op = &failing;
  EXPECT_EQ(RASTER_TranseVerticalScan(&ctx, nullptr, nullptr, nullptr, nullptr, &geometry, &kRecordProcs), 12);
  EXPECT_EQ(failing.log.size(), 6u);  // prep, one column, post
}

// Fails every allocation, or only the one numbered `failOn`.
int g_allocations = 0;
int g_failOn = 0;
// Nonzero means fail: every call when g_failOn is 0, otherwise only the call with that number,
// counting from 1.
int FailSome(size_t) { return ++g_allocations == g_failOn || g_failOn == 0; }

// Writes 1 and advances, so any pixel it reaches changes the 0x77 fill.
PixelRange* MarkProc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  *ctx->dstCur++ = 1;
  out->low = out->high = 1;
  return out;
}

TEST(NeighbourhoodScan, FailedAllocationGivesMinusThreeAfterPost) {
  // Fails every allocation, only the first, or only the second.
  for (int failOn : {0, 1, 2}) {
    TestImage src(6, 6, 8, 1), dst(6, 6, 8, 1, 3, 0x77);
    const std::vector<uint8_t> before = dst.bytes;
    RasterContext ctx{};
    FilterKernel kernel{};
    kernel.kw = kernel.kh = 3;
    int postCalls = 0;
    // Static because the lambda must convert to a plain function pointer and therefore cannot
    // capture.
    static int* s_postCalls;
    s_postCalls = &postCalls;
    RasterProcs procs = {MarkProc, RASTER_PrepLineFilter, RASTER_PostLineFilter, {}, {}};
    procs.prepFilter = RASTER_PrepFilter;
    procs.postFilter = [](RasterContext* c, const tag_IMAGEDESC* d, void* dp, void* sp, FilterKernel* k) {
      ++*s_postCalls;
      return RASTER_PostFilter(c, d, dp, sp, k);
    };
    g_allocations = 0;
    g_failOn = failOn;
    MemSetFailHook(FailSome);
    const int32_t rc = RASTER_Filter(&ctx, &src.desc, dst.data(), src.data(), &kernel, &procs);
    MemSetFailHook(nullptr);
    EXPECT_EQ(rc, -3) << failOn;
    EXPECT_EQ(postCalls, 1);
    // Post ran exactly once and left the kernel's row pointers null, even when allocation failed
    // partway.
    EXPECT_EQ(kernel.rowStart, nullptr);
    EXPECT_EQ(kernel.rowCursor, nullptr);
    EXPECT_EQ(dst.bytes, before);
  }
}

TEST(NeighbourhoodScan, ImageSmallerThanTheKernelIsLeftAlone) {
  // One side shorter than the 5x5 kernel, or an empty image.
  for (auto [w, h] : {std::pair{4, 9}, std::pair{9, 4}, std::pair{0, 0}}) {
    TestImage src(w, h, 8, 1), dst(w, h, 8, 1, 3, 0x77);
    const std::vector<uint8_t> before = dst.bytes;
    for (int normal : {0, 1}) {
      RasterContext ctx{};
      ctx.post.DoNormal = normal;
      FilterKernel kernel{};
      kernel.kw = kernel.kh = 5;
      RasterProcs procs = {MarkProc, RASTER_PrepLineFilter, RASTER_PostLineFilter, {}, {}};
      procs.prepFilter = RASTER_PrepFilter;
      procs.postFilter = RASTER_PostFilter;
      // Returns success without writing or allocating rows, with and without normalisation.
      EXPECT_EQ(RASTER_Filter(&ctx, &src.desc, dst.data(), src.data(), &kernel, &procs), 0);
      EXPECT_EQ(dst.bytes, before);
      EXPECT_EQ(kernel.rowStart, nullptr);
    }
  }
}

}  // namespace
