// The smoothing and rank filters on a 4096 x 4096 8-bit gray image of random
// samples, single-threaded, beside memcpy of the image and OpenCV's
// counterparts in the same run: cv::blur, cv::medianBlur, cv::erode and
// cv::dilate with a k x k rectangle (and cv::GaussianBlur for orientation).
// The process keeps to one core. The 3 x 3 and 5 x 5 medians also run in
// turns with cv::medianBlur and memcpy inside one benchmark, whose counters
// give the three times and ours over OpenCV's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <opencv2/imgproc.hpp>

#include "bench_image.h"
#include "mvsmooth.h"

namespace {

using mvbench::Image;

const bool kOneThread = mvbench::OpenCvOnOneThread();

// The default record of a function: no post-processing step.
tag_POSTPROC Plain() {
  tag_POSTPROC p{};
  p.Gain = 1.0;
  p.ClipMax = 255.0;
  return p;
}

// The images of one depth, made once: no run pays for first touches.
Image& Source(int bits) {
  static Image eight(8, 1), sixteen(16, 1);
  return bits == 16 ? sixteen : eight;
}
Image& Destination(int bits) {
  static Image eight(8, 1), sixteen(16, 1);
  return bits == 16 ? sixteen : eight;
}

template <class F>
void Run(benchmark::State& state, int bits, F f) {
  Image& src = Source(bits);
  Image& dst = Destination(bits);
  for (auto _ : state) {
    f(src, dst, static_cast<int>(state.range(0)));
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

void Memcpy8(benchmark::State& state) {
  Image& src = Source(8);
  Image& dst = Destination(8);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

using SmoothEntry = int32_t (*)(const tag_IMAGEDESC*, void*, void*, int32_t, const tag_POSTPROC*);
template <SmoothEntry kEntry>
void Smooth8(benchmark::State& state) {
  const tag_POSTPROC post = Plain();
  Run(state, 8, [&](Image& s, Image& d, int k) { kEntry(&s.desc, d.data(), s.data(), k, &post); });
}
template <SmoothEntry kEntry>
void Smooth16(benchmark::State& state) {
  const tag_POSTPROC post = Plain();
  Run(state, 16, [&](Image& s, Image& d, int k) { kEntry(&s.desc, d.data(), s.data(), k, &post); });
}

void Gaussian8(benchmark::State& state) {
  const tag_POSTPROC post = Plain();
  Run(state, 8, [&](Image& s, Image& d, int k) { SMOOTH_GaussianFilter(&s.desc, d.data(), s.data(), 1.0, k, &post); });
}

void CvBlur(benchmark::State& state) {
  Run(state, 8, [](Image& s, Image& d, int k) {
    cv::Mat out = d.mat();
    cv::blur(s.mat(), out, cv::Size(k, k));
  });
}
void CvMedianBlur(benchmark::State& state) {
  Run(state, 8, [](Image& s, Image& d, int k) {
    cv::Mat out = d.mat();
    cv::medianBlur(s.mat(), out, k);
  });
}
void CvErode(benchmark::State& state) {
  Run(state, 8, [](Image& s, Image& d, int k) {
    cv::Mat out = d.mat();
    cv::erode(s.mat(), out, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k)));
  });
}
void CvDilate(benchmark::State& state) {
  Run(state, 8, [](Image& s, Image& d, int k) {
    cv::Mat out = d.mat();
    cv::dilate(s.mat(), out, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k)));
  });
}
void CvGaussianBlur(benchmark::State& state) {
  Run(state, 8, [](Image& s, Image& d, int k) {
    cv::Mat out = d.mat();
    cv::GaussianBlur(s.mat(), out, cv::Size(k, k), 1.0);
  });
}

// Ours, OpenCV's and memcpy in turns, each iteration all three, so that a
// load on the machine meets them alike. args: window size, bits.
void MedianInTurns(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0)), bits = static_cast<int>(state.range(1));
  Image& src = Source(bits);
  Image& dst = Destination(bits);
  const tag_POSTPROC post = Plain();
  mvbench::InTurns(
      state, [&] { SMOOTH_MedianFilter(&src.desc, dst.data(), src.data(), k, &post); },
      [&] {
        cv::Mat out = dst.mat();
        cv::medianBlur(src.mat(), out, k);
      },
      dst.data(), src.data(), src.bytes.size());
}

// Each of ours beside its OpenCV counterpart, size by size, so that both
// meet the same load; the minimum of the repetitions is the figure to compare.
void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes) {
  for (int k : sizes) b->Arg(k);
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ComputeStatistics("min", mvbench::Fastest);
}

void Register() {
  for (int bits : {8, 16}) {
    for (int k : {3, 5}) {
      benchmark::RegisterBenchmark("MedianInTurns", MedianInTurns)
          ->Args({k, bits})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Repetitions(5)
          ->ComputeStatistics("min", mvbench::Fastest);
    }
  }
  Sizes(benchmark::RegisterBenchmark("Memcpy8", Memcpy8), {0});
  for (int k : {3, 5, 15, 51}) {
    auto add = [k](const char* name, void (*f)(benchmark::State&)) {
      Sizes(benchmark::RegisterBenchmark(name, f), {k});
    };
    add("Average8", Smooth8<SMOOTH_AverageFilter>);
    add("CvBlur", CvBlur);
    add("Median8", Smooth8<SMOOTH_MedianFilter>);
    add("CvMedianBlur", CvMedianBlur);
    add("Minimum8", Smooth8<SMOOTH_MinimumFilter>);
    add("CvErode", CvErode);
    add("Maximum8", Smooth8<SMOOTH_MaximumFilter>);
    add("CvDilate", CvDilate);
    if (k < 51) {
      add("Gaussian8", Gaussian8);
      add("CvGaussianBlur", CvGaussianBlur);
    }
  }
  for (int k : {3, 5, 15}) {
    auto add = [k](const char* name, void (*f)(benchmark::State&)) {
      Sizes(benchmark::RegisterBenchmark(name, f), {k});
    };
    add("Average16", Smooth16<SMOOTH_AverageFilter>);
    add("Median16", Smooth16<SMOOTH_MedianFilter>);
    add("Minimum16", Smooth16<SMOOTH_MinimumFilter>);
  }
}

}  // namespace

int main(int argc, char** argv) {
  mvbench::PinToOneCore();
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
