// The first board's frame path: the test-pattern frame and its conversion
// to the 24-bit DIB beside memcpy of the 1,228,800-byte frame and OpenCV's
// conversion and flip, and one whole pass of the capture loop with its
// preview painting.
#include <benchmark/benchmark.h>

#include <QImage>

#include <vector>

#include "capture_frames.h"
#include "capturecommon/pack_pixels.h"
#include "capturedib.h"
#include "capturedlg.h"
#include "grabber.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace {

using namespace zephcap;

void SetFrameBytes(benchmark::State& state) { mvbench::SetFrameBytes(state, kFrameWidth, kFrameHeight); }

// The test-pattern mode for one benchmark.
struct OpenTestPattern {
  OpenTestPattern() { GrabberOpen(kTestPatternKey); }
  ~OpenTestPattern() { GrabberClose(); }
};

void MemcpyFrame32(benchmark::State& state) { mvbench::MemcpyFrame32(state, kFrameWidth, kFrameHeight); }

void TestPatternFrame32(benchmark::State& state) {
  OpenTestPattern open;
  std::vector<uint8_t> frame(kFrame32Bytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GrabberReadFrame32(frame.data()));
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}

// What the capture loop does per frame to the DIB: the frame read as
// 24 bits, then turned so that its first line is the top row.
void TestPatternFrameToDib(benchmark::State& state) {
  OpenTestPattern open;
  CaptureDib dib;
  dib.Create(kFrameWidth, kFrameHeight, 24);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GrabberReadFrame24(dib.GetBits()));
    dib.FlipVertical();
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}

// The board's conversion: a 32-bit frame packed to 24 bits.
void Pack32To24(benchmark::State& state) {
  std::vector<uint8_t> src(kFrame32Bytes, 1), dst(kFrame24Bytes);
  for (auto _ : state) {
    capture::PackPixels32To24(src.data(), dst.data(), size_t{kFrameWidth} * kFrameHeight);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}

void OpenCvBgraToBgr(benchmark::State& state) { mvbench::OpenCvBgraToBgr(state, kFrameWidth, kFrameHeight); }

void OpenCvFlip24(benchmark::State& state) {
  cv::setNumThreads(0);
  cv::Mat src(kFrameHeight, kFrameWidth, CV_8UC3, cv::Scalar(1, 2, 3)), dst(kFrameHeight, kFrameWidth, CV_8UC3);
  for (auto _ : state) {
    cv::flip(src, dst, 0);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state);
}

// One pass of the capture loop: frame, turn, and the preview painted (into
// an image, as the offscreen platform paints it). Its rate is the preview's
// frame rate.
void CaptureLoopPass(benchmark::State& state) {
  mvbench::OffscreenApp();
  OpenTestPattern open;
  CaptureDib dib;
  dib.Create(kFrameWidth, kFrameHeight, 24);
  CapturePreview preview(dib, nullptr);
  QImage target(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    GrabberReadFrame24(dib.GetBits());
    dib.FlipVertical();
    preview.render(&target);
    benchmark::ClobberMemory();
  }
  mvbench::SetFrameRate(state);
}

BENCHMARK(MemcpyFrame32);
BENCHMARK(TestPatternFrame32);
BENCHMARK(TestPatternFrameToDib);
BENCHMARK(Pack32To24);
BENCHMARK(OpenCvBgraToBgr);
BENCHMARK(OpenCvFlip24);
BENCHMARK(CaptureLoopPass);

}  // namespace

BENCHMARK_MAIN();
