// The second board's frame path at 720 x 480: the test-pattern frame through
// the board API (32 bits, and packed to 24) beside memcpy of the 1,382,400-
// byte frame and OpenCV's conversion, and what the dialog does with each
// frame it shows (copy turned upright, preview painted).
#include <benchmark/benchmark.h>

#include <QImage>

#include <vector>

#include "capture_frames.h"
#include "mvplatform/clock.h"
#include "qel9700api.h"
#include "threaded_capture_dlg.h"

namespace {

constexpr int kWidth = 720;
constexpr int kLines = 480;


// A clock on which every reading is a frame time later, so that the test
// pattern's pacing does not count.
class FrameJumpClock : public ClockSource {
 public:
  FrameJumpClock() { ClockSetSource(this); }
  ~FrameJumpClock() override { ClockSetSource(nullptr); }
  uint64_t NowNs() override { return now_ += 40'000'000; }
  void SleepNs(uint64_t ns) override { now_ += ns; }

 private:
  uint64_t now_ = 0;
};

// Board 0 in test-pattern mode for one benchmark.
struct OpenTestPattern {
  OpenTestPattern() {
    QEL9700_SetDummyMode(0, kWidth);
    QEL9700_Open(0);
  }
  ~OpenTestPattern() { QEL9700_Close(0); }
  FrameJumpClock clock;
};

void MemcpyFrame32(benchmark::State& state) { mvbench::MemcpyFrame32(state, kWidth, kLines); }

void TestPatternFrame(benchmark::State& state, int bits) {
  OpenTestPattern open;
  std::vector<uint32_t> frame(size_t{kWidth} * kLines);
  for (auto _ : state) {
    QEL9700_StartCapture2(0, frame.data(), bits);
    benchmark::DoNotOptimize(QEL9700_WaitForCapture2(0, 5000));
    benchmark::ClobberMemory();
  }
  mvbench::SetFrameBytes(state, kWidth, kLines);
}
void TestPatternFrame32(benchmark::State& state) { TestPatternFrame(state, 32); }
// The frame into the work buffer, then packed into the caller's 24-bit buffer.
void TestPatternFrame24(benchmark::State& state) { TestPatternFrame(state, 24); }

void OpenCvBgraToBgr(benchmark::State& state) { mvbench::OpenCvBgraToBgr(state, kWidth, kLines); }

// One frame as the dialog shows it: the worker's frame, its copy turned
// upright, and the preview painted (into an image, as the offscreen
// platform paints it). Its rate bounds the preview's frame rate.
void PreviewFrame(benchmark::State& state) {
  mvbench::OffscreenApp();
  OpenTestPattern open;
  std::vector<uint32_t> work(size_t{kWidth} * kLines);
  QImage shown;
  CapturePreview2 preview(shown, QSize(kWidth, kLines), nullptr);
  QImage target(kWidth, kLines, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QEL9700_StartCapture2(0, work.data(), 32);
    QEL9700_WaitForCapture2(0, 5000);
    shown = QImage(reinterpret_cast<const uchar*>(work.data()), kWidth, kLines, kWidth * 4, QImage::Format_RGB32)
                .mirrored(false, true);
    preview.render(&target);
    benchmark::ClobberMemory();
  }
  mvbench::SetFrameRate(state);
}

BENCHMARK(MemcpyFrame32);
BENCHMARK(TestPatternFrame32);
BENCHMARK(TestPatternFrame24);
BENCHMARK(OpenCvBgraToBgr);
BENCHMARK(PreviewFrame);

}  // namespace

BENCHMARK_MAIN();
