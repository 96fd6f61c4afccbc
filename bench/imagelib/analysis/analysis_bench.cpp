// Projections and features of a 4096 x 4096 8-bit image, beside a memcpy of
// the image and OpenCV's cv::reduce, single-threaded.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <random>

#include "bench_image.h"
#include "mvanalisys.h"

namespace {

using mvbench::Image;

// Evaluated during static initialisation, so OpenCV is already on one thread when the first
// benchmark starts; the value itself is never read.
const bool kOneThread = mvbench::OpenCvOnOneThread();

struct Images {
  Image pixels{8, 1, mvbench::kZeros}, copy{8, 1, mvbench::kZeros};
  Images() {
    std::mt19937 rng(1);
    // A draw divisible by 4 gives a zero pixel and any other draw is followed by a second draw for
    // the value, so about a quarter of the pixels are zero; the fixed seed makes every run see the
    // same image.
    for (auto& p : pixels.bytes) p = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng());
  }
};

// Function-local static: the image is built and filled on the first call, before any timed loop,
// and every benchmark then shares it.
Images& Shared() {
  static Images images;
  return images;
}

// Throughput is counted in bytes of the source image, so each result compares directly with
// BM_Memcpy.
void Bytes(benchmark::State& state) { mvbench::SetBytes(state, Shared().pixels); }

void BM_Memcpy(benchmark::State& state) {
  Images& im = Shared();
  for (auto _ : state) {
    std::memcpy(im.copy.data(), im.pixels.data(), im.pixels.bytes.size());
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

// Arg: the selection word (0xF all four, 0x4 column sums, 0x8 row sums, 0xC both sums).
void BM_Projections(benchmark::State& state) {
  Images& im = Shared();
  const auto selection = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    // The slots start empty on each pass and are freed inside the loop, so the timing includes
    // both allocating and freeing the result buffers.
    void* slots[ByLocationSlotCount] = {};
    benchmark::DoNotOptimize(ANALY_GetCharacteristicsByLocation(&im.pixels.desc, im.pixels.data(), &selection, slots));
    ANALY_FreeByLocationBuffer(slots);
  }
  Bytes(state);
}

// Arg: 0 column sums, 1 row sums, 2 both.
void BM_CvReduce(benchmark::State& state) {
  Images& im = Shared();
  const cv::Mat src = im.pixels.mat();
  cv::Mat columns, rows;
  for (auto _ : state) {
    // Arg 0 runs only the column reduce, arg 1 only the row reduce, and arg 2 passes both tests
    // and runs both; sums go to 32-bit integers.
    if (state.range(0) != 1) cv::reduce(src, columns, 0, cv::REDUCE_SUM, CV_32S);
    if (state.range(0) != 0) cv::reduce(src, rows, 1, cv::REDUCE_SUM, CV_32S);
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

void BM_Features(benchmark::State& state) {
  Images& im = Shared();
  const auto selection = static_cast<uint32_t>(state.range(0));
  // A nonzero second arg sets MV_GENERIC_DRIVER for the timed loop; it is unset afterwards in
  // every case, so later benchmarks run without it.
  if (state.range(1) != 0) setenv("MV_GENERIC_DRIVER", "1", 1);
  for (auto _ : state) {
    void* slots[AnalyColor::SlotCount] = {};
    benchmark::DoNotOptimize(ANALY_GetCharacteristicsByColor(&im.pixels.desc, im.pixels.data(), &selection, slots));
    ANALY_FreeByColorBuffer(slots);
  }
  unsetenv("MV_GENERIC_DRIVER");
  Bytes(state);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Projections)->Arg(0xF)->Arg(0xC)->Arg(0x4)->Arg(0x8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvReduce)->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Args: selection, generic driver.
BENCHMARK(BM_Features)->Args({0xFFF, 0})->Args({0x3, 0})->Args({0x8, 0})->Args({0x60, 0})->Args({0x380, 0})->Args({0xC00, 0})->Args({0xFFF, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
