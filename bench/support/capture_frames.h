// What the capture boards' benchmarks share: the frame's memcpy and
// OpenCV's 32-to-24-bit conversion beside which they are measured, the
// throughput of one 32-bit frame, and the offscreen application the
// preview paints under.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace mvbench {

// Bytes processed: one 32-bit frame of width x height an iteration.
inline void SetFrameBytes(benchmark::State& state, int width, int height) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

inline void MemcpyFrame32(benchmark::State& state, int width, int height) {
  const size_t bytes = size_t(width) * height * 4;
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state, width, height);
}

inline void OpenCvBgraToBgr(benchmark::State& state, int width, int height) {
  cv::setNumThreads(0);
  cv::Mat src(height, width, CV_8UC4, cv::Scalar(1, 2, 3, 0)), dst(height, width, CV_8UC3);
  for (auto _ : state) {
    cv::cvtColor(src, dst, cv::COLOR_BGRA2BGR);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state, width, height);
}

// One QApplication on the offscreen platform for the whole run.
inline void OffscreenApp() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Iterations a second, as frames.
inline void SetFrameRate(benchmark::State& state) {
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace mvbench
