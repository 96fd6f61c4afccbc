// The measurement windows on 4096 x 4096 images. Opening the histogram
// window (the colour library's count, the window's copies and labels, one
// paint of the plot) beside the library's count alone; filling the feature
// view of an 8-bit image with all 256 levels beside the measurement itself.
// A memcpy of the image and OpenCV's calcHist run in the same process for
// scale.
#include "mvanalisys.h"  // before Qt, whose `slots` macro it would meet

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstring>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "bench_image.h"
#include "bench_qt.h"
#include "mvdialogs/analyresult.h"
#include "mvdialogs/histdlg.h"
#include "mvplatform/memblock.h"
#include "mvwrappers/wrappers.h"

namespace {

const bool kOneThread = mvbench::OpenCvOnOneThread();
const std::string kIni = (std::filesystem::temp_directory_path() / "mvbench-measure.ini").string();

// A random image of the type: 8 gray, 16 gray, 24 RGB.
CMovraImg RandomImage(int type) {
  CMovraImg img;
  const int bits = type == 16 ? 16 : 8;
  img.CreateTypedEx(mvbench::kSide, mvbench::kSide, bits, type == 24 ? 3 : 0);
  img.SetType(type);
  std::mt19937 rng(3);
  const size_t bytes = static_cast<size_t>(img.GetDesc().stride) * mvbench::kSide;
  for (size_t i = 0; i < bytes; ++i) img.RowPtr(0)[i] = static_cast<uint8_t>(rng());
  return img;
}

void FreeTables(tag_HISTDATA& h) {
  for (uint32_t*& t : h.table)
    if (t) {
      HMEMBLOCK b = MemHandle(t);
      MemUnlock(b);
      MemFree(b);
      t = nullptr;
    }
}

void BM_HistogramCount(benchmark::State& state) {
  const CMovraImg img = RandomImage(static_cast<int>(state.range(0)));
  tag_HISTDATA h{};
  for (auto _ : state) {
    FnHistogram(&img, nullptr, &h);
    FreeTables(h);
  }
  mvbench::SetItems(state);
}

void BM_HistogramOpen(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const CMovraImg img = RandomImage(type);
  tag_HISTDATA h{};
  QImage plot(516, 128, QImage::Format_RGB32);
  for (auto _ : state) {
    FnHistogram(&img, nullptr, &h);
    TDlgHist dialog(nullptr, kIni);
    dialog.SetHistogram(type, h);
    dialog.PaintBox1->render(&plot);
    FreeTables(h);
  }
  mvbench::SetItems(state);
}

struct Features {
  tag_ANALYCOLPRM record{0xFFF, {}, 256};
  Features() {
    const CMovraImg img = RandomImage(8);
    FnAnalyColor(&img, nullptr, &record);
  }
  ~Features() { ANALY_FreeByColorBuffer(record.Result); }
};

void BM_FeatureMeasure(benchmark::State& state) {
  const CMovraImg img = RandomImage(8);
  for (auto _ : state) {
    tag_ANALYCOLPRM r{0xFFF, {}, 256};
    FnAnalyColor(&img, nullptr, &r);
    ANALY_FreeByColorBuffer(r.Result);
  }
  mvbench::SetItems(state);
}

void BM_FeatureView(benchmark::State& state) {
  Features f;
  for (auto _ : state) {
    TFormAnalyResult window(nullptr, kIni);
    window.ShowColor(f.record);
    benchmark::DoNotOptimize(window.Table().rows);
  }
}

void BM_Memcpy(benchmark::State& state) {
  mvbench::Image src(static_cast<int>(state.range(0)), 1), dst(static_cast<int>(state.range(0)), 1, mvbench::kZeros);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

void BM_OpenCvCalcHist(benchmark::State& state) {
  mvbench::Image image(8, 1);
  const std::vector<cv::Mat> in{image.mat()};
  cv::Mat hist;
  for (auto _ : state) {
    cv::calcHist(in, {0}, cv::noArray(), hist, {256}, {0.0f, 256.0f});
    benchmark::DoNotOptimize(hist.data);
  }
  mvbench::SetItems(state);
}

#define MV_BENCH(name) \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", mvbench::Fastest)
MV_BENCH(BM_Memcpy)->Arg(8)->Arg(16);
MV_BENCH(BM_HistogramCount)->Arg(8)->Arg(16)->Arg(24);
MV_BENCH(BM_HistogramOpen)->Arg(8)->Arg(16)->Arg(24);
MV_BENCH(BM_OpenCvCalcHist);
MV_BENCH(BM_FeatureMeasure);
MV_BENCH(BM_FeatureView);

}  // namespace

int main(int argc, char** argv) { return mvbench::RunWithQt(argc, argv); }
