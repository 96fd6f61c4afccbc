// Shrink, expand and friends on a 4096 x 4096 two-level image, beside a
// memcpy of the image and OpenCV's 3 x 3 erode and dilate, single-threaded.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <opencv2/imgproc.hpp>
#include <random>

#include "bench_image.h"
#include "mvmorphology.h"

namespace {

using mvbench::Image;
using mvbench::kSide;

// The call runs during static initialisation, so OpenCV is already held to the calling thread
// before any benchmark below starts.
const bool kOneThread = mvbench::OpenCvOnOneThread();

// The single pair of 8-bit one-channel images that every benchmark in this file reads and writes;
// both start zeroed, then the source gets a two-level pattern.
struct Images {
  Image src{8, 1, mvbench::kZeros}, dst{8, 1, mvbench::kZeros};
  Images() {
    // Blobs rather than noise: runs of white and black like a binarised photo.
    std::mt19937 rng(1);
    // A pixel is 255 when (x/7 + y/5 + rng()%3) % 4 is below 2. For example, at x=0, y=0 with a
    // draw of 0 the sum is 0, so 255; at x=14, y=0 with a draw of 0 it is 2, so 0.
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        src.bytes[static_cast<size_t>(y) * kSide + x] = ((x / 7 + y / 5 + rng() % 3) % 4) < 2 ? 255 : 0;
  }
};

// The function-local static builds the pattern on the first call, before any timed loop, and every
// later benchmark reuses the same bytes.
Images& Shared() {
  static Images images;
  return images;
}

// Throughput counts one whole source image per iteration: 4096 * 4096 = 16,777,216 bytes.
void Bytes(benchmark::State& state) { mvbench::SetBytes(state, Shared().src); }

void BM_Memcpy(benchmark::State& state) {
  Images& im = Shared();
  for (auto _ : state) {
    std::memcpy(im.dst.data(), im.src.data(), im.src.bytes.size());
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

// The source descriptor serves for both buffers because they share geometry. The benchmark
// argument, 8 or 4, is passed straight through as the connectivity.
template <int32_t (*Op)(const tag_IMAGEDESC*, void*, void*, int32_t)>
void BM_Ours(benchmark::State& state) {
  Images& im = Shared();
  const auto connectivity = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Op(&im.src.desc, im.dst.data(), im.src.data(), connectivity));
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

void BM_CustomAll(benchmark::State& state) {
  Images& im = Shared();
  for (auto _ : state) {
    benchmark::DoNotOptimize(MORPH_CustomFilter(&im.src.desc, im.dst.data(), im.src.data(), 1, 1, 0xFF));
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

void BM_ShrinkGenericDriver(benchmark::State& state) {
  Images& im = Shared();
  // The variable is set only around this loop and unset before the byte count, so later benchmarks
  // run without it.
  setenv("MV_GENERIC_DRIVER", "1", 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MORPH_ShrinkFilter(&im.src.desc, im.dst.data(), im.src.data(), 8));
    benchmark::ClobberMemory();
  }
  unsetenv("MV_GENERIC_DRIVER");
  Bytes(state);
}

template <bool Erode>
void BM_OpenCv(benchmark::State& state) {
  Images& im = Shared();
  // Argument 4 picks a 3 x 3 cross and 8 picks a 3 x 3 square, matching the connectivity passed to
  // the filters above.
  const cv::Mat kernel = cv::getStructuringElement(state.range(0) == 4 ? cv::MORPH_CROSS : cv::MORPH_RECT, {3, 3});
  // These Mats wrap the shared buffers without copying, so OpenCV reads the same pattern and
  // writes the same destination.
  cv::Mat src = im.src.mat(), dst = im.dst.mat();
  for (auto _ : state) {
    if (Erode)
      cv::erode(src, dst, kernel);
    else
      cv::dilate(src, dst, kernel);
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours<MORPH_ShrinkFilter>)->Name("BM_Shrink")->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCv<true>)->Name("BM_CvErode")->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours<MORPH_ExpandFilter>)->Name("BM_Expand")->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCv<false>)->Name("BM_CvDilate")->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours<MORPH_TrimAcnode>)->Name("BM_TrimAcnode")->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkGenericDriver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
