// The option dialogs on a 4096 x 4096 8-bit gray image: opening a dialog
// through the document and closing it with Cancel (the backup taken and
// given back included), and one preview, beside what a preview must cost at
// least: the operation's own wrapper call and one display conversion. A
// memcpy of the image and OpenCV's nearest operations run in the same
// process for scale.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <random>

#include "bench_image.h"
#include "mvdialogs/optdlgfactory.h"
#include "mvdocument/mvrchild.h"
#include "mvplatform/msgbox.h"
#include "mvplatform/usermessages.h"
#include "mvwrappers/wrappers.h"

namespace {

const bool kOneThread = mvbench::OpenCvOnOneThread();

class DialogUi : public IMvrDocUi {
 public:
  std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest& r) override { return ::CreateOptionDlg(r); }
  void ShowHistogram(HWINDOW, int, const tag_HISTDATA&) override {}
  bool ShowAnalyResult(HWINDOW, int, void*) override { return false; }
  void SetBusy(bool) override {}
};

// One document on a random 4096 x 4096 gray image (two-level for morphology).
struct Bench {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "mvbench-optdlg";
  clsMovraPrm prm{(std::filesystem::create_directories(dir), dir / "movra32").string()};
  DialogUi ui;
  HWINDOW main = WindowRegister(&Bench::Proc, this);
  clsMvrChild doc{main, prm, nullptr, &ui};

  explicit Bench(int type) {
    CMovraImg img;
    img.CreateTypedEx(mvbench::kSide, mvbench::kSide, 8, 0);
    std::mt19937 rng(7);
    for (int y = 0; y < mvbench::kSide; ++y)
      for (int x = 0; x < mvbench::kSide; ++x) {
        const uint8_t v = static_cast<uint8_t>(rng());
        img.RowPtr(y)[x] = type == 1 ? (v < 100 ? 255 : 0) : v;
      }
    img.SetType(type);
    doc.SetCurrentImage(img);
    for (tag_OPTCOMMON& c : prm.FuncCommon) c.AutoPreView = 0;  // one preview per UM_PREVIEW
  }
  ~Bench() { WindowUnregister(main); }

  static intptr_t Proc(void* self, unsigned message, intptr_t, intptr_t) {
    return message == UM_PREVIEW ? static_cast<Bench*>(self)->doc.RunPreview() : 0;
  }

  // Runs `funcId`; `whileShown` runs while its dialog is modal, then Cancel.
  void RunCancelled(int funcId, const std::function<void()>& whileShown = {}) {
    QTimer::singleShot(0, [&] {
      if (whileShown) whileShown();
      if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    doc.ActionExecute(funcId);
  }
};

int TypeOf(int funcId) { return funcId == 26 ? 1 : 8; }

void BM_OpenAndCancel(benchmark::State& state) {
  const int funcId = static_cast<int>(state.range(0));
  Bench b(TypeOf(funcId));
  for (auto _ : state) b.RunCancelled(funcId);
}

void BM_Preview(benchmark::State& state) {
  const int funcId = static_cast<int>(state.range(0));
  Bench b(TypeOf(funcId));
  b.RunCancelled(funcId, [&] {
    for (auto _ : state) SendMessage(b.main, UM_PREVIEW, 0, 0);
  });
  mvbench::SetItems(state);
}

// What a preview cannot avoid: the wrapper's own run and one display conversion.
void BM_WrapperAndDisplay(benchmark::State& state) {
  const int funcId = static_cast<int>(state.range(0));
  Bench b(TypeOf(funcId));
  CMovraImg src = *b.doc.Current()->GetMain(), dst = src;
  tag_OPTCOMMON common = b.prm.FuncCommon[funcId];
  CMovraChildImg slot;
  for (auto _ : state) {
    switch (funcId) {
      case 9: FnMonoChrome(&dst, &src, &b.prm.Mono); break;
      case 11: FnSmooth(&dst, &src, &common, &b.prm.Ave); break;
      case 14: FnRankFilter(&dst, &src, &common, &b.prm.Rank[2]); break;
      case 18: FnEdge(&dst, &src, &common, &b.prm.Edge[2]); break;
      case 26: FnMorphology(&dst, &src, &common, &b.prm.Morph[3]); break;
    }
    b.doc.Current()->MakeDisplay(tag_DISPLAYLUT{});
  }
  mvbench::SetItems(state);
}

void BM_Memcpy(benchmark::State& state) {
  mvbench::Image src(8, 1), dst(8, 1, mvbench::kZeros);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

void BM_OpenCvMedian3(benchmark::State& state) {
  mvbench::Image src(8, 1), dst(8, 1, mvbench::kZeros);
  cv::Mat s = src.mat(), d = dst.mat();
  for (auto _ : state) cv::medianBlur(s, d, 3);
  mvbench::SetItems(state);
}

void BM_OpenCvThreshold(benchmark::State& state) {
  mvbench::Image src(8, 1), dst(8, 1, mvbench::kZeros);
  cv::Mat s = src.mat(), d = dst.mat();
  for (auto _ : state) cv::threshold(s, d, 127, 255, cv::THRESH_BINARY);
  mvbench::SetItems(state);
}

void Functions(benchmark::internal::Benchmark* b) {
  for (int f : {9, 11, 14, 18, 26}) b->Arg(f);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndCancel)->Apply(Functions);
BENCHMARK(BM_Preview)->Apply(Functions);
BENCHMARK(BM_WrapperAndDisplay)->Apply(Functions);
BENCHMARK(BM_OpenCvMedian3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvThreshold)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The offscreen platform remarks on every dialog it shows.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtWarningMsg) fprintf(stderr, "%s\n", qPrintable(text));
  });
  // A refusal would otherwise wait for a click.
  MessageBoxSetHandler([](void*, const char*, const char*, int, int) -> int { return MV_ANSWER_OK; }, nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
