// The edge operators on a 4096 x 4096 8-bit gray image beside memcpy of the
// image and OpenCV's Sobel pair combined, single-threaded, in one run. Each
// entry point's output is checked against the neighbourhood driver with the
// exported procedures before it is timed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/imgproc.hpp>

#include "bench_image.h"
#include "edge_test_image.h"
#include "mvedge.h"

namespace {

using mvbench::Image;

const bool kOneThread = mvbench::OpenCvOnOneThread();

Image& Source() {
  static Image image(8, 1);
  return image;
}

int32_t Generic(Image& dst, Image& src, uint32_t type, int32_t combine) {
  return edgetest::GenericEdge(&src.desc, dst.data(), src.data(), type, combine, tag_POSTPROC{});
}

void Memcpy8(benchmark::State& state) {
  Image& src = Source();
  Image dst(8, 1, mvbench::kZeros);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.bytes.size());
    benchmark::DoNotOptimize(dst.data());
  }
  mvbench::SetItems(state);
}

// Args: operator type, combine.
void Edge8(benchmark::State& state) {
  const auto type = static_cast<uint32_t>(state.range(0));
  const auto combine = static_cast<int32_t>(state.range(1));
  Image& src = Source();
  Image dst(8, 1, mvbench::kZeros), generic(8, 1, mvbench::kZeros);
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
  mvbench::SetItems(state);
}

void Sobel8Generic(benchmark::State& state) {
  Image& src = Source();
  Image dst(8, 1, mvbench::kZeros);
  Generic(dst, src, 2, 0);
  for (auto _ : state) {
    Generic(dst, src, 2, 0);
    benchmark::DoNotOptimize(dst.data());
  }
  mvbench::SetItems(state);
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
  mvbench::SetItems(state);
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
  mvbench::SetItems(state);
}

}  // namespace

#define MV_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", mvbench::Fastest)
MV_BENCH(Memcpy8);
MV_BENCH(Edge8)->ArgNames({"type", "combine"})->Args({2, 0})->Args({2, 1})->Args({0, 0})->Args({1, 0})->Args({3, 0});
MV_BENCH(CvSobelAbsSum);
MV_BENCH(CvSobelMagnitude);
MV_BENCH(Sobel8Generic);
BENCHMARK_MAIN();
