// The edge operators on a 4096 x 4096 8-bit gray image beside memcpy of the
// image and OpenCV's Sobel pair combined, single-threaded, in one run. Each
// entry point's output is checked against the neighbourhood driver with the
// exported procedures before it is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "edge_test_image.h"
#include "mvedge.h"

namespace {

constexpr int kSide = 4096;

struct Image {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> bytes;
  explicit Image(bool random) {
    desc.width = desc.height = kSide;
    desc.bitsPerSample = desc.bitsPerSample2 = 8;
    desc.channels = 1;
    desc.stride = kSide;
    bytes.resize(static_cast<size_t>(kSide) * kSide);
    if (random) {
      std::mt19937 rng(1);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    }
  }
  uint8_t* data() { return bytes.data(); }
  cv::Mat mat() { return cv::Mat(kSide, kSide, CV_8UC1, data(), kSide); }
};

Image& Source() {
  static Image image(true);
  return image;
}

void Pixels(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}

int32_t Generic(Image& dst, Image& src, uint32_t type, int32_t combine) {
  return edgetest::GenericEdge(&src.desc, dst.data(), src.data(), type, combine, tag_POSTPROC{});
}

void Memcpy8(benchmark::State& state) {
  Image& src = Source();
  Image dst(false);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.bytes.size());
    benchmark::DoNotOptimize(dst.data());
  }
  Pixels(state);
}

// Args: operator type, combine.
void Edge8(benchmark::State& state) {
  const auto type = static_cast<uint32_t>(state.range(0));
  const auto combine = static_cast<int32_t>(state.range(1));
  Image& src = Source();
  Image dst(false), generic(false);
  tag_POSTPROC post{};
  if (EDGE_Filter(&src.desc, dst.data(), src.data(), type, combine, &post) != 0 ||
      Generic(generic, src, type, combine) != 0 || generic.bytes != dst.bytes) {
    state.SkipWithError("output differs from the generic driver");
    return;
  }
  for (auto _ : state) {
    EDGE_Filter(&src.desc, dst.data(), src.data(), type, combine, &post);
    benchmark::DoNotOptimize(dst.data());
  }
  Pixels(state);
}

void Sobel8Generic(benchmark::State& state) {
  Image& src = Source();
  Image dst(false);
  Generic(dst, src, 2, 0);
  for (auto _ : state) {
    Generic(dst, src, 2, 0);
    benchmark::DoNotOptimize(dst.data());
  }
  Pixels(state);
}

// Sobel x and y, absolute values saturated to 8 bits and added (OpenCV's
// own idiom; its cv::abs of a 16-bit matrix is far slower).
void CvSobelAbsSum(benchmark::State& state) {
  cv::Mat in = Source().mat(), dx, dy, ax, ay, out;
  auto run = [&] {
    cv::Sobel(in, dx, CV_16S, 1, 0, 3);
    cv::Sobel(in, dy, CV_16S, 0, 1, 3);
    cv::convertScaleAbs(dx, ax);
    cv::convertScaleAbs(dy, ay);
    cv::add(ax, ay, out);
  };
  run();  // the first run pays for touching the new matrices
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(out.data);
  }
  Pixels(state);
}

// Sobel x and y in float, magnitude, converted to 8 bits.
void CvSobelMagnitude(benchmark::State& state) {
  cv::Mat in = Source().mat(), dx, dy, mag, out;
  auto run = [&] {
    cv::Sobel(in, dx, CV_32F, 1, 0, 3);
    cv::Sobel(in, dy, CV_32F, 0, 1, 3);
    cv::magnitude(dx, dy, mag);
    mag.convertTo(out, CV_8U);
  };
  run();
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(out.data);
  }
  Pixels(state);
}

const bool kSingleThreaded = [] {
  cv::setNumThreads(1);
  return true;
}();

}  // namespace

// The machine is shared: the fastest repetition is the steadiest figure.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define MV_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)
MV_BENCH(Memcpy8);
MV_BENCH(Edge8)->ArgNames({"type", "combine"})->Args({2, 0})->Args({2, 1})->Args({0, 0})->Args({1, 0})->Args({3, 0});
MV_BENCH(CvSobelAbsSum);
MV_BENCH(CvSobelMagnitude);
MV_BENCH(Sobel8Generic);
BENCHMARK_MAIN();
