// One pointer move over a 4096 x 4096 16-bit image in the program: the
// view's status texts and the pixel-value window's grid brought up to date
// and painted (the pointer follows the mouse). A memcpy of the image runs in
// the same process for scale.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "bench_image.h"
#include "bench_qt.h"
#include "mvdump/formdump.h"
#include "mvenv/env.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/programdocument.h"
#include "mvplatform/usermessages.h"
#include "mvview/childproc.h"

namespace {

struct Program {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "mvbench-pointer";
  std::unique_ptr<TFormMain> form;
  std::unique_ptr<TFormDump> dump;

  Program() {
    std::filesystem::create_directories(dir);
    form = std::make_unique<TFormMain>((dir / "movra32").string(), std::vector<std::string>{});
    dump = std::make_unique<TFormDump>(g_Env->IniPath);
    form->SetDumpWindow(dump.get());
    form->show();
    dump->show();
    PostMessage(form->Handle(), UM_STARTUP, 0, 0);
    QApplication::processEvents();
    CMovraImg img;
    img.CreateTypedEx(mvbench::kSide, mvbench::kSide, 16, 0);
    img.SetType(16);
    std::mt19937 rng(5);
    const size_t bytes = static_cast<size_t>(img.GetDesc().stride) * mvbench::kSide;
    for (size_t i = 0; i < bytes; ++i) img.RowPtr(0)[i] = static_cast<uint8_t>(rng());
    auto* doc = dynamic_cast<ProgramDocument*>(form->Document());
    doc->Doc().SetCurrentImage(img);
    SendMessage(form->Handle(), UM_IMAGERESIZED, 0, 1);
    SendMessage(form->Handle(), UM_IMAGECHANGED, 0, 0);
    g_Env->Free = 1;  // every mouse move moves the pointer
    QApplication::processEvents();
  }
  ~Program() {
    form->close();
    dump.reset();
    form.reset();
  }
};

Program& TheProgram() {
  static Program p;
  return p;
}

void BM_PointerMove(benchmark::State& state) {
  TheProgram();  // set up once: the benchmark runs this function several times
  int i = 0;
  for (auto _ : state) {
    g_ChildProc->MouseMove(QPoint(100 + (i & 63), 80 + ((i >> 6) & 63)));
    QApplication::processEvents();  // the status bar and the grid paint
    ++i;
  }
}

// Parts of a move: the pixel-value grid alone, the status texts alone.
void BM_GridPaint(benchmark::State& state) {
  Program& p = TheProgram();
  int i = 0;
  for (auto _ : state) {
    p.dump->SetPointer(100 + (i & 63), 80);
    p.dump->PaintBox1->repaint();
    ++i;
  }
}

void BM_GridRenderOnly(benchmark::State& state) {
  Program& p = TheProgram();
  QImage image(p.dump->PaintBox1->size(), QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    p.dump->SetPointer(100 + (i & 63), 80);
    QPainter painter(&image);
    p.dump->PaintBox1Paint(painter);
    ++i;
  }
}

void BM_StatusTexts(benchmark::State& state) {
  Program& p = TheProgram();
  g_Env->Free = 0;
  int i = 0;
  for (auto _ : state) {
    g_ChildProc->MouseMove(QPoint(100 + (i & 63), 80));
    QApplication::processEvents();
    ++i;
  }
  g_Env->Free = 1;
  (void)p;
}

void BM_Memcpy16(benchmark::State& state) {
  mvbench::Image src(16, 1), dst(16, 1, mvbench::kZeros);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

BENCHMARK(BM_Memcpy16)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", mvbench::Fastest);
BENCHMARK(BM_GridPaint)->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics("min", mvbench::Fastest);
BENCHMARK(BM_GridRenderOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StatusTexts)->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics("min", mvbench::Fastest);
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics("min", mvbench::Fastest);

}  // namespace

int main(int argc, char** argv) { return mvbench::RunWithQt(argc, argv); }
