// An 8192 x 8192 24-bit BMP from file to screen through the program's own
// document, front ends and view: open to first paint beside OpenCV's imread
// of the same file (page cache warm for both), the same image as a TIFF
// written by the program opened the same ways, an inversion with its backup,
// undo entry and display refresh beside the library's inversion alone, and
// undo and redo, all beside a memcpy of the image in the same run. The
// counters give memory as multiples of the image's bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_qt.h"
#include "mvcolor.h"
#include "mvdocument/mvrchild.h"
#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"
#include "mvimage/movraimg.h"
#include "mvparams/movraprm.h"
#include "mvplatform/memblock.h"
#include "mvplatform/usermessages.h"
#include "mvplatform/window.h"
#include "mvview/childproc.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 8192;
constexpr int64_t kImageBytes = int64_t{kSide} * kSide * 3;
constexpr int kInverse = 10, kUndo = 0, kRedo = 1;

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
int64_t StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  return 0;
}

// Starts a new peak of the resident set; false where the system keeps none.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

double TimesImage(int64_t kb) { return static_cast<double>(kb) * 1024.0 / static_cast<double>(kImageBytes); }

// The program's parts that outlive one image: settings, parameter store,
// display tables and the BMP on disk.
struct Setting {
  fs::path root = fs::temp_directory_path() / ("mvbench_large_" + std::to_string(::getpid()));
  std::string program;
  std::string bmp;
  std::string tif;
  std::unique_ptr<clsMovraPrm> prm;
  std::unique_ptr<clsEnv> env;
  std::unique_ptr<clsEnvDocServices> services;

  Setting() {
    fs::remove_all(root);
    fs::create_directories(root);
    program = (root / "movra32").string();
    bmp = (root / "large.bmp").string();
    tif = (root / "large.tif").string();
    prm = std::make_unique<clsMovraPrm>(program);
    env = std::make_unique<clsEnv>(program);
    prm->AllocDisplayLuts();
    for (int set = 0; set < clsEnv::kDisplaySets; ++set) env->BuildDisplayLut(set, prm->Disp[set]);
    services = std::make_unique<clsEnvDocServices>(*env);
    WriteFiles();
  }
  ~Setting() { fs::remove_all(root); }

  void WriteFiles() {
    CMovraImg image;
    image.CreateTypedEx(kSide, kSide, 8, 3);
    std::mt19937_64 rng(1);
    const tag_IMAGEDESC& d = image.GetDesc();
    for (int y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<uint64_t*>(image.RowPtr(y));
      for (int i = 0; i < d.stride / 8; ++i) row[i] = rng();
    }
    image.Save(bmp.c_str(), 1);
    image.Save(tif.c_str(), 2);
  }
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// One start of the program with its main window: a document with its front
// ends, the view in a shown scroll box, and the main window's handle, which
// passes the view's messages on as the main window does.
class Session : public ViewDocument {
 public:
  explicit Session(Setting& s)
      : main_(WindowRegister(&Session::MainProc, this)),
        doc_(main_, *s.prm, s.services.get(), nullptr),
        front_(doc_, *s.env, main_, nullptr) {
    box_.resize(1280, 960);
    box_.show();
    ViewOptions o{&dspAll_, &grid_, &free_, &cross_, &zoom_, &stretch_};
    view_ = std::make_unique<TChildProc>(this, o, main_, &box_);
    QApplication::processEvents();
  }
  ~Session() override {
    view_.reset();
    WindowUnregister(main_);
  }
  CMovraChildImg* CurrentSlot() const override { return doc_.CurrentSlot(); }

  // BMP or TIFF by the name's ending, as the open dialog's filter chooses.
  int Open(const std::string& path) {
    const bool tiff = path.size() > 4 && path.compare(path.size() - 4, 4, ".tif") == 0;
    const int rc = front_.OpenFile(path, tiff ? 2 : 1);
    Paint();
    return rc;
  }
  int Run(int funcId) {
    const int rc = doc_.ActionExecute(funcId);
    Paint();
    return rc;
  }
  void Paint() { box_.viewport()->repaint(); }
  clsMvrChild& Doc() { return doc_; }

 private:
  static intptr_t MainProc(void* self, unsigned message, intptr_t, intptr_t lParam) {
    auto* s = static_cast<Session*>(self);
    if (!s->view_) return 0;
    if (message == UM_REFRESHVIEW) s->view_->OnRefreshView(lParam);
    if (message == UM_IMAGERESIZED) s->view_->OnImageResized(lParam);
    return 0;
  }

  int32_t dspAll_ = 0, grid_ = 0, free_ = 0, cross_ = 1, zoom_ = 0, stretch_ = 3;
  HWINDOW main_;
  clsMvrChild doc_;
  clsMvrFrontEnds front_;
  TScrollBox box_;
  std::unique_ptr<TChildProc> view_;
};

// Page cache warm: every benchmark reads the file once before timing.
void WarmFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
  }
}

void Memcpy(benchmark::State& state) {
  std::vector<uint8_t> src(kImageBytes, 1), dst(kImageBytes, 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, kImageBytes);
}

void CvImread(benchmark::State& state, const std::string& path) {
  WarmFile(path);
  for (auto _ : state) {
    cv::Mat image = cv::imread(path, cv::IMREAD_UNCHANGED);
    if (image.empty()) state.SkipWithError("imread failed");
    state.PauseTiming();
    image.release();
    state.ResumeTiming();
  }
  mvbench::SetBytes(state, kImageBytes);
}

// Every iteration a new start of the program, with nothing of an earlier
// image left to reuse: `prepare` runs untimed, then `step` is timed. The
// counters compare the resident set, at its peak during the step and held
// after it, with the one before `prepare`, in multiples of the image.
void FromNewStart(benchmark::State& state, int (*prepare)(Session&), int (*step)(Session&)) {
  Setting& s = TheSetting();
  WarmFile(s.bmp);
  WarmFile(s.tif);
  double peak = 0, held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<Session>(s);
    MemReleaseKept();
    const int64_t before = StatusKb("VmRSS");
    if (prepare(*session) != 0) state.SkipWithError("set-up failed");
    const bool peaks = ResetPeak();
    state.ResumeTiming();
    if (step(*session) != 0) state.SkipWithError("step failed");
    state.PauseTiming();
    if (peaks) peak = TimesImage(StatusKb("VmHWM") - before);
    held = TimesImage(StatusKb("VmRSS") - before);
    session.reset();
    state.ResumeTiming();
  }
  state.counters["peak_x_image"] = peak;
  state.counters["held_x_image"] = held;
  mvbench::SetBytes(state, kImageBytes);
}

int Nothing(Session&) { return 0; }
int OpenFile(Session& session) { return session.Open(TheSetting().bmp); }
int OpenTiff(Session& session) { return session.Open(TheSetting().tif); }
int Inverse(Session& session) { return session.Run(kInverse); }

void OpenToFirstPaint(benchmark::State& state) { FromNewStart(state, Nothing, OpenFile); }
void OpenTiffToFirstPaint(benchmark::State& state) { FromNewStart(state, Nothing, OpenTiff); }

// The image class's own open, without document or view: BMP and TIFF of the
// same image, with the peak of the resident set during the open.
void ImageOpen(benchmark::State& state, const std::string& path, int format) {
  WarmFile(path);
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MemReleaseKept();
    const int64_t before = StatusKb("VmRSS");
    const bool peaks = ResetPeak();
    CMovraImg image;
    state.ResumeTiming();
    if (image.Load(path.c_str(), format) != 0) state.SkipWithError("open failed");
    state.PauseTiming();
    if (peaks) peak = TimesImage(StatusKb("VmHWM") - before);
    image.Free();
    state.ResumeTiming();
  }
  state.counters["peak_x_image"] = peak;
  mvbench::SetBytes(state, kImageBytes);
}
void ImageOpenBmp(benchmark::State& state) { ImageOpen(state, TheSetting().bmp, 1); }
void ImageOpenTiff(benchmark::State& state) { ImageOpen(state, TheSetting().tif, 2); }

void InverseLibrary(benchmark::State& state) {
  tag_IMAGEDESC desc{};
  desc.width = desc.height = kSide;
  desc.bitsPerSample = desc.bitsPerSample2 = 8;
  desc.colourType = 3;
  desc.channels = 3;
  desc.stride = kSide * 3;
  std::vector<uint8_t> src(kImageBytes, 1), dst(kImageBytes, 2);
  for (auto _ : state) {
    COLOR_Inverse(&desc, dst.data(), src.data());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, kImageBytes);
}

// The first operation after the open: the image it writes needs memory the
// program has not had yet.
void InverseFirstAfterOpen(benchmark::State& state) { FromNewStart(state, OpenFile, Inverse); }

// Inversion after inversion on one image with its undo stack full: each
// drops the oldest undo entry, whose blocks the next one reuses.
void InverseRepeated(benchmark::State& state) {
  Setting& s = TheSetting();
  Session session(s);
  if (session.Open(s.bmp) != 0) state.SkipWithError("open failed");
  for (size_t i = 0; i <= kMaxUndoEntries; ++i)
    if (session.Run(kInverse) != 0) state.SkipWithError("inversion failed");
  for (auto _ : state)
    if (session.Run(kInverse) != 0) state.SkipWithError("inversion failed");
  mvbench::SetBytes(state, kImageBytes);
}

// Undo (or redo) of an inversion; the other one, untimed, brings the state back.
void UndoOrRedo(benchmark::State& state, int timed) {
  Setting& s = TheSetting();
  Session session(s);
  if (session.Open(s.bmp) != 0 || session.Run(kInverse) != 0) state.SkipWithError("set-up failed");
  if (timed == kRedo && session.Run(kUndo) != 0) state.SkipWithError("set-up failed");
  const int back = timed == kUndo ? kRedo : kUndo;
  for (auto _ : state) {
    if (session.Run(timed) != 0) state.SkipWithError("step failed");
    state.PauseTiming();
    session.Run(back);
    state.ResumeTiming();
  }
  mvbench::SetBytes(state, kImageBytes);
}
void Undo(benchmark::State& state) { UndoOrRedo(state, kUndo); }
// A repaint of the window alone: the part of every figure above that is
// drawing, not the document's work.
void Repaint(benchmark::State& state) {
  Setting& s = TheSetting();
  Session session(s);
  if (session.Open(s.bmp) != 0) state.SkipWithError("set-up failed");
  for (auto _ : state) session.Paint();
}
void Redo(benchmark::State& state) { UndoOrRedo(state, kRedo); }

void Register() {
  auto add = [](const char* name, void (*f)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, f)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ComputeStatistics("min", mvbench::Fastest);
  };
  add("Memcpy", Memcpy);
  add("CvImread", [](benchmark::State& state) { CvImread(state, TheSetting().bmp); });
  add("CvImreadTiff", [](benchmark::State& state) { CvImread(state, TheSetting().tif); });
  add("ImageOpenBmp", ImageOpenBmp);
  add("ImageOpenTiff", ImageOpenTiff);
  add("OpenToFirstPaint", OpenToFirstPaint);
  add("OpenTiffToFirstPaint", OpenTiffToFirstPaint);
  add("InverseLibrary", InverseLibrary);
  add("InverseFirstAfterOpen", InverseFirstAfterOpen);
  // A fixed count: the first run of a benchmark must not set it from the
  // untimed filling of the undo stack.
  add("InverseRepeated", InverseRepeated)->Iterations(10);
  add("Undo", Undo);
  add("Redo", Redo);
  add("Repaint", Repaint);
}

}  // namespace

int main(int argc, char** argv) {
  mvbench::OpenCvOnOneThread();
  Register();
  return mvbench::RunWithQt(argc, argv);
}
