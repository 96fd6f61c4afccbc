// The colour operations on 4096 x 4096 images beside memcpy of the image and
// OpenCV's counterparts, single-threaded, in one run. Before timing, each
// entry point's output is checked against its procedure under the generic
// row driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench_image.h"
#include "mvcolor.h"
#include "mvplatform/memblock.h"

namespace {

using mvbench::Image;
using mvbench::kSide;

// Evaluated during static initialisation, so OpenCV is on one thread before any benchmark runs.
const bool kOneThread = mvbench::OpenCvOnOneThread();

// Runs one per-pixel proc over the whole image through RASTER_Transe, with the default line and
// image prep and post procs and an empty geometry, and returns its status; SameAsGeneric treats
// any nonzero status as a failure.
int32_t Generic(Image& dst, Image& src, RasterPixelProc proc, void* op) {
  RasterContext ctx;
  // Zeroing the whole context leaves op as the only field that is set.
  std::memset(&ctx, 0, sizeof ctx);
  ctx.op = op;
  DstGeometry geometry{};
  const RasterProcs procs = {proc, RASTER_PrepLine, RASTER_PostLine, {RASTER_Prep}, {RASTER_Post}};
  return RASTER_Transe(&ctx, &dst.desc, dst.data(), &src.desc, src.data(), &geometry, &procs);
}

// Builds a reference image with fast's bits and channels, then compares it byte for byte; a
// mismatch or a failed status marks the benchmark as skipped and returns false, so the caller
// stops before the timed loop.
bool SameAsGeneric(benchmark::State& state, Image& fast, Image& src, RasterPixelProc proc, void* op) {
  Image generic(fast.desc.bitsPerSample, fast.desc.channels);
  if (Generic(generic, src, proc, op) != 0 || generic.bytes != fast.bytes) {
    state.SkipWithError("output differs from the generic driver");
    return false;
  }
  return true;
}

void Memcpy8(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void Memcpy24(benchmark::State& state) {
  Image src(8, 3), dst(8, 3);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void GrayScale24(benchmark::State& state) {
  Image src(8, 3), dst(8, 1);
  // The untimed first call fills dst so it can be checked against the generic driver.
  COLOR_GrayScale(&dst.desc, dst.data(), &src.desc, src.data(), nullptr);
  if (!SameAsGeneric(state, dst, src, COLOR_GrayScale24To8Proc, nullptr)) return;
  for (auto _ : state) {
    COLOR_GrayScale(&dst.desc, dst.data(), &src.desc, src.data(), nullptr);
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void GrayScale24Generic(benchmark::State& state) {
  Image src(8, 3), dst(8, 1);
  for (auto _ : state) {
    Generic(dst, src, COLOR_GrayScale24To8Proc, nullptr);
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void CvCvtColorGray(benchmark::State& state) {
  Image src(8, 3), dst(8, 1);
  cv::Mat in = src.mat(), out = dst.mat();
  for (auto _ : state) {
    cv::cvtColor(in, out, cv::COLOR_BGR2GRAY);
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void MonoChrome(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  COLOR_MonoChrome(&dst.desc, dst.data(), &src.desc, src.data(), 0, 128, 0, nullptr);
  // Built with the same 128 that the COLOR_MonoChrome call receives, so both paths are checked at
  // one threshold.
  MonoLevels levels{128, 0, 255.0, 0.0};
  if (!SameAsGeneric(state, dst, src, COLOR_GreaterMonoChro8To1Proc, &levels)) return;
  for (auto _ : state) {
    COLOR_MonoChrome(&dst.desc, dst.data(), &src.desc, src.data(), 0, 128, 0, nullptr);
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void CvThreshold(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  cv::Mat in = src.mat(), out = dst.mat();
  for (auto _ : state) {
    cv::threshold(in, out, 127, 255, cv::THRESH_BINARY);  // v > 127: v >= 128
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void Inverse8(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  // Only the source descriptor is passed, so dst must have the source's format.
  COLOR_Inverse(&src.desc, dst.data(), src.data());
  if (!SameAsGeneric(state, dst, src, COLOR_Inverse8Proc, nullptr)) return;
  for (auto _ : state) {
    COLOR_Inverse(&src.desc, dst.data(), src.data());
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

void CvBitwiseNot(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  cv::Mat in = src.mat(), out = dst.mat();
  for (auto _ : state) {
    cv::bitwise_not(in, out);
    benchmark::ClobberMemory();
  }
  mvbench::SetItems(state);
}

// Holds the up to four tables that COLOR_GetHistgram allocates; release skips null entries, frees
// the rest through their memory-block handles and nulls them, so the next run starts from empty
// slots.
struct Tables {
  uint32_t* table[4] = {};
  int32_t levels = 0;
  int32_t distinct[4] = {};
  int32_t run(Image& image) {
    return COLOR_GetHistgram(&image.desc, image.data(), &table[0], &table[1], &table[2], &table[3], &levels, distinct);
  }
  void release() {
    for (uint32_t*& t : table) {
      if (t == nullptr) continue;
      HMEMBLOCK block = MemHandle(t);
      MemUnlock(block);
      MemFree(block);
      t = nullptr;
    }
  }
};

// Photographs have runs of equal neighbours; random bytes have none.
void WithRuns(Image& image) {
  // Makes 8 x 8 blocks of equal pixels: x 0..7 and y 0..7 give 0, and x 8 with y 0 gives 1; values
  // above 255 keep only their low 8 bits.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      image.bytes[static_cast<size_t>(y) * kSide + x] = static_cast<uint8_t>((x >> 3) ^ (y >> 3));
}

void Histogram8(benchmark::State& state) {
  Image image(8, 1);
  if (state.range(0) != 0) WithRuns(image);
  Tables fast;
  fast.run(image);
  std::vector<uint32_t> counts(256);
  tag_HISTDATA generic{};
  generic.table[0] = counts.data();
  generic.levels = 256;
  // Passing the image as both source and destination lets Count8Proc only read the pixels while it
  // adds them into counts through generic.table[0].
  Generic(image, image, COLOR_Count8Proc, &generic);
  // The check covers all 256 counts plus the distinct count of channel 0; the tables are released
  // before the result is used, so they are freed even when the benchmark is skipped.
  const bool same = std::equal(counts.begin(), counts.end(), fast.table[0]) && generic.distinct[0] == fast.distinct[0];
  fast.release();
  if (!same) {
    state.SkipWithError("output differs from the generic driver");
    return;
  }
  for (auto _ : state) {
    // Each timed pass allocates and frees the tables, so the freeing is part of the measured time.
    fast.run(image);
    fast.release();
  }
  mvbench::SetItems(state);
}

void CvCalcHist(benchmark::State& state) {
  Image image(8, 1);
  if (state.range(0) != 0) WithRuns(image);
  cv::Mat in = image.mat(), hist;
  const int channels[] = {0};
  const int sizes[] = {256};
  // The upper bound is exclusive, so each of the 256 bins holds exactly one byte value.
  const float range[] = {0, 256};
  const float* ranges[] = {range};
  for (auto _ : state) {
    cv::calcHist(&in, 1, channels, cv::Mat(), hist, 1, sizes, ranges);
    benchmark::DoNotOptimize(hist.data);
  }
  mvbench::SetItems(state);
}

}  // namespace

// Every benchmark reports in milliseconds and adds a "min" statistic computed by mvbench::Fastest.
#define MV_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", mvbench::Fastest)
MV_BENCH(Memcpy8);
MV_BENCH(Memcpy24);
MV_BENCH(GrayScale24);
MV_BENCH(CvCvtColorGray);
MV_BENCH(GrayScale24Generic);
MV_BENCH(MonoChrome);
MV_BENCH(CvThreshold);
MV_BENCH(Inverse8);
MV_BENCH(CvBitwiseNot);
// Arg 0 counts the image as constructed and arg 1 counts the block pattern.
MV_BENCH(Histogram8)->Arg(0)->Arg(1);
MV_BENCH(CvCalcHist)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
