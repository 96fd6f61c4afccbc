// The geometry operations on 4096 x 4096 images beside memcpy of the image
// and OpenCV's warpAffine (inverse map, transparent border), single-threaded,
// in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "bench_image.h"
#include "mvgeometry.h"

namespace {

using mvbench::Image;
using mvbench::kSide;

const bool kOneThread = mvbench::OpenCvOnOneThread();

// The 8-bit images of every case here: the first argument is their channels.
int Channels(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Memcpy(benchmark::State& state) {
  Image src(8, Channels(state)), dst(8, Channels(state));
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

void ReCanvas(benchmark::State& state) {
  Image src(8, Channels(state)), dst(8, Channels(state));
  for (auto _ : state) benchmark::DoNotOptimize(GEOMETRY_ReCanvas(&dst.desc, dst.data(), &src.desc, src.data()));
  mvbench::SetBytes(state, src);
}

// Half the rows of the source: the bytes processed are those written.
void DeInterlace(benchmark::State& state) {
  Image src(8, Channels(state)), dst(8, Channels(state), 1, kSide / 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 0, 1));
  mvbench::SetBytes(state, dst);
}

void MemcpyHalf(benchmark::State& state) {
  Image src(8, Channels(state)), dst(8, Channels(state), 1, kSide / 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, dst);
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
  Image src(8, Channels(state)), dst(8, Channels(state));
  const int interpolation = static_cast<int>(state.range(1));
  for (auto _ : state)
    benchmark::DoNotOptimize(GEOMETRY_AffineTransformation(&dst.desc, dst.data(), &src.desc, src.data(), kA, kB, kC,
                                                           kD, kCentre, kCentre, kCentre, kCentre, interpolation));
  mvbench::SetBytes(state, dst);
}

void CvWarpAffine(benchmark::State& state) {
  Image src(8, Channels(state)), dst(8, Channels(state));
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
  mvbench::SetBytes(state, dst);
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
