// The two-level test that follows every run on a two-level image, on a
// 4096 x 4096 image of black and white only (the whole image is read),
// beside OpenCV's inRange and count of the same question and a memcpy of
// the image.
#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <random>
#include <vector>

#include "bench_image.h"
#include "mvwrappers/wrappers.h"

namespace {

const bool kOneThread = mvbench::OpenCvOnOneThread();

void BM_FnIsTwoLevel(benchmark::State& state) {
  mvbench::PinToOneCore();
  CMovraImg img;
  img.CreateTypedEx(mvbench::kSide, mvbench::kSide, 8, 0);
  img.SetType(1);
  const size_t bytes = static_cast<size_t>(img.GetDesc().stride) * mvbench::kSide;
  std::mt19937 rng(7);
  for (size_t i = 0; i < bytes; ++i) img.GetBits()[i] = rng() & 1 ? 255 : 0;
  const cv::Mat view(mvbench::kSide, mvbench::kSide, CV_8UC1, img.GetBits(), img.GetDesc().stride);
  cv::Mat mask;
  std::vector<uint8_t> copy(bytes);
  int ours = 0, opencv = 0;
  mvbench::InTurns(
      state, [&] { ours = FnIsTwoLevel(&img); },
      [&] {
        cv::inRange(view, 1, 254, mask);
        opencv = cv::countNonZero(mask) == 0;
      },
      copy.data(), img.GetBits(), bytes);
  if (ours != 1 || opencv != 1) state.SkipWithError("the image is two-level");
  mvbench::SetBytes(state, static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FnIsTwoLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
