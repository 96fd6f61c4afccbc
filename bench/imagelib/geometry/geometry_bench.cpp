// The geometry operations on 4096 x 4096 images beside memcpy of the image
// and OpenCV's warpAffine (inverse map, transparent border), single-threaded,
// in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "mvgeometry.h"

namespace {

constexpr int kSide = 4096;

const bool kSingleThreaded = [] {
  cv::setNumThreads(0);
  return true;
}();

struct Image {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> bytes;
  Image(int channels, int height = kSide) {
    desc.width = kSide;
    desc.height = height;
    desc.bitsPerSample = desc.bitsPerSample2 = 8;
    desc.channels = static_cast<uint16_t>(channels);
    desc.colourType = channels == 1 ? 0 : 3;
    desc.stride = kSide * channels;
    bytes.resize(static_cast<size_t>(desc.stride) * height);
    std::mt19937 rng(1);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  }
  uint8_t* data() { return bytes.data(); }
  cv::Mat mat() {
    return cv::Mat(desc.height, kSide, desc.channels == 1 ? CV_8UC1 : CV_8UC3, data(),
                   static_cast<size_t>(desc.stride));
  }
};

void Bytes(benchmark::State& state, const Image& image) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.bytes.size()));
}

void Memcpy(benchmark::State& state) {
  Image src(static_cast<int>(state.range(0))), dst(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  Bytes(state, src);
}

void ReCanvas(benchmark::State& state) {
  Image src(static_cast<int>(state.range(0))), dst(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(GEOMETRY_ReCanvas(&dst.desc, dst.data(), &src.desc, src.data()));
  Bytes(state, src);
}

// Half the rows of the source: the bytes processed are those written.
void DeInterlace(benchmark::State& state) {
  Image src(static_cast<int>(state.range(0))), dst(static_cast<int>(state.range(0)), kSide / 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 0, 1));
  Bytes(state, dst);
}

void MemcpyHalf(benchmark::State& state) {
  Image src(static_cast<int>(state.range(0))), dst(static_cast<int>(state.range(0)), kSide / 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.bytes.size());
    benchmark::ClobberMemory();
  }
  Bytes(state, dst);
}

// A rotation by 30 degrees about the centre, slightly enlarged: most of the
// destination maps into the source, the corners do not.
constexpr double kAngle = 0.5235987755982988;
constexpr double kScale = 1.1;
const double kA = kScale * std::cos(kAngle), kB = -kScale * std::sin(kAngle);
const double kC = kScale * std::sin(kAngle), kD = kScale * std::cos(kAngle);
constexpr double kCentre = (kSide - 1) / 2.0;

// args: channels, interpolation
void Affine(benchmark::State& state) {
  Image src(static_cast<int>(state.range(0))), dst(static_cast<int>(state.range(0)));
  const int interpolation = static_cast<int>(state.range(1));
  for (auto _ : state)
    benchmark::DoNotOptimize(GEOMETRY_AffineTransformation(&dst.desc, dst.data(), &src.desc, src.data(), kA, kB, kC,
                                                           kD, kCentre, kCentre, kCentre, kCentre, interpolation));
  Bytes(state, dst);
}

void CvWarpAffine(benchmark::State& state) {
  Image src(static_cast<int>(state.range(0))), dst(static_cast<int>(state.range(0)));
  const double D = kA * kD - kB * kC;
  const double m00 = kD / D, m01 = -kB / D, m10 = -kC / D, m11 = kA / D;
  const cv::Matx23d inverse(m00, m01, kCentre - m00 * kCentre - m01 * kCentre, m10, m11,
                            kCentre - m10 * kCentre - m11 * kCentre);
  const int flags = (state.range(1) == 0 ? cv::INTER_NEAREST : cv::INTER_LINEAR) | cv::WARP_INVERSE_MAP;
  cv::Mat in = src.mat(), out = dst.mat();
  for (auto _ : state) {
    cv::warpAffine(in, out, inverse, out.size(), flags, cv::BORDER_TRANSPARENT);
    benchmark::ClobberMemory();
  }
  Bytes(state, dst);
}

BENCHMARK(Memcpy)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReCanvas)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyHalf)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DeInterlace)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
// Each affine case right beside its OpenCV counterpart, so that both run
// under the same conditions.
const bool kAffinePairs = [] {
  for (int channels : {1, 3})
    for (int interpolation : {0, 1}) {
      benchmark::RegisterBenchmark("Affine", Affine)->Args({channels, interpolation})->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("CvWarpAffine", CvWarpAffine)
          ->Args({channels, interpolation})
          ->Unit(benchmark::kMillisecond);
    }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
