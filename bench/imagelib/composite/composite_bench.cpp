// The arithmetic operations on 4096 x 4096 images beside memcpy of the image
// and OpenCV's add, max and bitwise_and, single-threaded, in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "bench_image.h"
#include "mvcomposite.h"

namespace {

using mvbench::Image;

const bool kOneThread = mvbench::OpenCvOnOneThread();

// The images of a format, made once, so that every operation and its OpenCV
// counterpart run on the same memory.
struct Images {
  Image src, operand, dst;
  Images(int bits, int channels) : src(bits, channels, 1), operand(bits, channels, 2), dst(bits, channels, 3) {}
};

Images& ImagesOf(int bits, int channels) {
  static std::map<std::pair<int, int>, std::unique_ptr<Images>> made;
  auto& images = made[{bits, channels}];
  if (images == nullptr) images = std::make_unique<Images>(bits, channels);
  return *images;
}

// args: bits, channels
void Memcpy(benchmark::State& state) {
  Images& images = ImagesOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    std::memcpy(images.dst.data(), images.src.data(), images.src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, images.src);
}

// args: operation, bits, channels
void Arithmetic(benchmark::State& state) {
  Images& images = ImagesOf(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  tag_POSTPROC post{};
  post.Gain = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(COMPOSITE_Arithmetic(&images.dst.desc, images.dst.data(), &images.src.desc,
                                                  images.src.data(), &images.operand.desc, images.operand.data(),
                                                  static_cast<int32_t>(state.range(0)), &post));
  mvbench::SetBytes(state, images.src);
}

// args: 0 add, 1 max, 2 bitwise_and; bits; channels
void OpenCv(benchmark::State& state) {
  Images& images = ImagesOf(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  cv::Mat a = images.src.mat(), b = images.operand.mat(), out = images.dst.mat();
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: cv::add(a, b, out); break;
      case 1: cv::max(a, b, out); break;
      default: cv::bitwise_and(a, b, out); break;
    }
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, images.src);
}

// Add, Max and And, each right after memcpy of its images and beside its
// OpenCV counterpart, so that the three run under the same conditions.
const bool kPairs = [] {
  const int32_t kOps[] = {COMPOSITE_OP_ADD, COMPOSITE_OP_MAX, COMPOSITE_OP_AND};
  for (int bits : {8, 16})
    for (int channels : {1, 3}) {
      benchmark::RegisterBenchmark("Memcpy", Memcpy)->Args({bits, channels})->Unit(benchmark::kMillisecond);
      for (int k = 0; k < 3; ++k) {
        benchmark::RegisterBenchmark("Arithmetic", Arithmetic)
            ->Args({kOps[k], bits, channels})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OpenCv", OpenCv)->Args({k, bits, channels})->Unit(benchmark::kMillisecond);
      }
    }
  return true;
}();

// Every other operation on 8-bit gray.
BENCHMARK(Arithmetic)
    ->ArgsProduct({{COMPOSITE_OP_SUB, COMPOSITE_OP_MULTI, COMPOSITE_OP_DIV, COMPOSITE_OP_MOD, COMPOSITE_OP_MIN,
                    COMPOSITE_OP_OR, COMPOSITE_OP_XOR, COMPOSITE_OP_SQUARESUM, COMPOSITE_OP_RSS, COMPOSITE_OP_POW,
                    COMPOSITE_OP_LOG, COMPOSITE_OP_ATAN},
                   {8},
                   {1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
