// The smoothing and rank filters on a 4096 x 4096 8-bit gray image of random
// samples, single-threaded, beside memcpy of the image and OpenCV's
// counterparts in the same run: cv::blur, cv::medianBlur, cv::erode and
// cv::dilate with a k x k rectangle (and cv::GaussianBlur for orientation).
#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "mvsmooth.h"

namespace {

constexpr int kSide = 4096;

struct Image {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> bytes;
  explicit Image(int bits = 8) {
    desc.width = desc.height = kSide;
    desc.bitsPerSample = desc.bitsPerSample2 = static_cast<uint16_t>(bits);
    desc.channels = 1;
    desc.stride = kSide * bits / 8;
    bytes.resize(static_cast<size_t>(desc.stride) * kSide);
    std::mt19937 rng(1);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  }
  uint8_t* data() { return bytes.data(); }
  cv::Mat mat() { return cv::Mat(kSide, kSide, desc.bitsPerSample == 16 ? CV_16U : CV_8U, data()); }
};

// The default record of a function: no post-processing step.
tag_POSTPROC Plain() {
  tag_POSTPROC p{};
  p.Gain = 1.0;
  p.ClipMax = 255.0;
  return p;
}

template <class F>
void Run(benchmark::State& state, int bits, F f) {
  cv::setNumThreads(1);
  Image src(bits), dst(bits);
  for (auto _ : state) {
    f(src, dst, static_cast<int>(state.range(0)));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.bytes.size()));
}

void Memcpy8(benchmark::State& state) {
  Image src, dst;
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.bytes.size()));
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

void Sizes(benchmark::internal::Benchmark* b) {
  for (int k : {3, 5, 15, 51}) b->Arg(k);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(Memcpy8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Smooth8<SMOOTH_AverageFilter>)->Name("Average8")->Apply(Sizes);
BENCHMARK(CvBlur)->Apply(Sizes);
BENCHMARK(Smooth8<SMOOTH_MedianFilter>)->Name("Median8")->Apply(Sizes);
BENCHMARK(CvMedianBlur)->Apply(Sizes);
BENCHMARK(Smooth8<SMOOTH_MinimumFilter>)->Name("Minimum8")->Apply(Sizes);
BENCHMARK(CvErode)->Apply(Sizes);
BENCHMARK(Smooth8<SMOOTH_MaximumFilter>)->Name("Maximum8")->Apply(Sizes);
BENCHMARK(CvDilate)->Apply(Sizes);
BENCHMARK(Gaussian8)->Arg(3)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CvGaussianBlur)->Arg(3)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Smooth16<SMOOTH_AverageFilter>)->Name("Average16")->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Smooth16<SMOOTH_MedianFilter>)->Name("Median16")->Arg(3)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Smooth16<SMOOTH_MinimumFilter>)->Name("Minimum16")->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
