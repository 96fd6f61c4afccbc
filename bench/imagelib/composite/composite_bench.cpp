// The arithmetic operations on 4096 x 4096 images beside memcpy of the image
// and OpenCV's add, max and bitwise_and, single-threaded, in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <random>
#include <vector>

#include "mvcomposite.h"

namespace {

constexpr int kSide = 4096;

const bool kSingleThreaded = [] {
  cv::setNumThreads(0);
  return true;
}();

struct Image {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> bytes;
  Image(int bits, int channels, uint32_t seed) {
    desc.width = desc.height = kSide;
    desc.bitsPerSample = desc.bitsPerSample2 = static_cast<uint16_t>(bits);
    desc.channels = static_cast<uint16_t>(channels);
    desc.colourType = channels == 1 ? 0 : channels == 3 ? 3 : 5;
    desc.stride = kSide * channels * bits / 8;
    bytes.resize(static_cast<size_t>(desc.stride) * kSide);
    std::mt19937 rng(seed);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  }
  uint8_t* data() { return bytes.data(); }
  cv::Mat mat() {
    const int depth = desc.bitsPerSample == 8 ? CV_8U : CV_16U;
    return cv::Mat(kSide, kSide, CV_MAKETYPE(depth, desc.channels), data(), static_cast<size_t>(desc.stride));
  }
};

void Bytes(benchmark::State& state, const Image& image) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.bytes.size()));
}

// args: bits, channels
void Memcpy(benchmark::State& state) {
  Image src(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  Image dst(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  Bytes(state, src);
}

// args: operation, bits, channels
void Arithmetic(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(1)), channels = static_cast<int>(state.range(2));
  Image src(bits, channels, 1), operand(bits, channels, 2), dst(bits, channels, 3);
  tag_POSTPROC post{};
  post.Gain = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(COMPOSITE_Arithmetic(&dst.desc, dst.data(), &src.desc, src.data(), &operand.desc,
                                                  operand.data(), static_cast<int32_t>(state.range(0)), &post));
  Bytes(state, src);
}

// args: 0 add, 1 max, 2 bitwise_and; bits; channels
void OpenCv(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(1)), channels = static_cast<int>(state.range(2));
  Image src(bits, channels, 1), operand(bits, channels, 2), dst(bits, channels, 3);
  cv::Mat a = src.mat(), b = operand.mat(), out = dst.mat();
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: cv::add(a, b, out); break;
      case 1: cv::max(a, b, out); break;
      default: cv::bitwise_and(a, b, out); break;
    }
    benchmark::ClobberMemory();
  }
  Bytes(state, src);
}

BENCHMARK(Memcpy)->Args({8, 1})->Args({8, 3})->Args({16, 1})->Unit(benchmark::kMillisecond);
// Add, Max and And beside their OpenCV counterparts.
BENCHMARK(Arithmetic)
    ->ArgsProduct({{COMPOSITE_OP_ADD, COMPOSITE_OP_MAX, COMPOSITE_OP_AND}, {8, 16}, {1, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCv)->ArgsProduct({{0, 1, 2}, {8, 16}, {1, 3}})->Unit(benchmark::kMillisecond);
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
