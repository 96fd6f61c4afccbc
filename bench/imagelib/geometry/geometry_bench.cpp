// The geometry operations on 4096 x 4096 images beside memcpy of the image
// and OpenCV's warpAffine (inverse map, transparent border), single-threaded
// on one core, in one run. The affine cases run in turns with OpenCV and
// memcpy inside one benchmark, whose counters give the three times and ours
// over OpenCV's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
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

// The 8-bit images of the affine cases, made once per channel count: no run
// pays for first touches.
Image& AffineSource(int channels) {
  static Image gray(8, 1), colour(8, 3);
  return channels == 1 ? gray : colour;
}
Image& AffineDestination(int channels) {
  static Image gray(8, 1, mvbench::kZeros), colour(8, 3, mvbench::kZeros);
  return channels == 1 ? gray : colour;
}

// The vector variants the library picks from: the widest this processor
// runs, and AVX2, what a processor without AVX-512 runs.
const char* const kVariants[] = {nullptr, "avx2"};

// Ours, OpenCV's warpAffine (inverse map, transparent border) and memcpy of
// the image in turns, each iteration all three, so that a load on the
// machine meets them alike. args: channels, interpolation, variant.
void AffineInTurns(benchmark::State& state) {
  const int channels = Channels(state);
  const int interpolation = static_cast<int>(state.range(1));
  const char* variant = kVariants[state.range(2)];
  if (variant != nullptr) setenv("MV_SIMD", variant, 1);
  state.SetLabel(variant != nullptr ? variant : "widest");
  Image& src = AffineSource(channels);
  Image& dst = AffineDestination(channels);
  const double D = kA * kD - kB * kC;
  const double m00 = kD / D, m01 = -kB / D, m10 = -kC / D, m11 = kA / D;
  const cv::Matx23d inverse(m00, m01, kCentre - m00 * kCentre - m01 * kCentre, m10, m11,
                            kCentre - m10 * kCentre - m11 * kCentre);
  const int flags = (interpolation == 0 ? cv::INTER_NEAREST : cv::INTER_LINEAR) | cv::WARP_INVERSE_MAP;
  mvbench::InTurns(
      state,
      [&] {
        benchmark::DoNotOptimize(GEOMETRY_AffineTransformation(&dst.desc, dst.data(), &src.desc, src.data(), kA, kB,
                                                               kC, kD, kCentre, kCentre, kCentre, kCentre,
                                                               interpolation));
      },
      [&] {
        cv::Mat in = src.mat(), out = dst.mat();
        cv::warpAffine(in, out, inverse, out.size(), flags, cv::BORDER_TRANSPARENT);
      },
      dst.data(), src.data(), src.bytes.size());
  unsetenv("MV_SIMD");
}

BENCHMARK(Memcpy)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReCanvas)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyHalf)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DeInterlace)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
// Each affine case with either variant; the minimum and the median of the
// repetitions are the figures to compare.
const bool kAffineCases = [] {
  for (int variant : {0, 1})
    for (int channels : {1, 3})
      for (int interpolation : {0, 1})
        benchmark::RegisterBenchmark("AffineInTurns", AffineInTurns)
            ->Args({channels, interpolation, variant})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ComputeStatistics("min", mvbench::Fastest);
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  mvbench::PinToOneCore();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
