// What the front-end tests share: a document with the environment, its
// parameter store and a main window that records the messages it gets.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "message_recorder.h"
#include "mvdocument/mvrchild.h"
#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"
#include "mvparams/movraprm.h"
#include "mvplatform/library.h"
#include "mvplatform/usermessages.h"
#include "qt_test_app.h"

namespace frontendstest {
namespace fs = std::filesystem;

using Message = std::pair<unsigned, intptr_t>;  // message, lParam

inline intptr_t Record(void* context, unsigned message, intptr_t, intptr_t lParam) {
  static_cast<std::vector<Message>*>(context)->push_back({message, lParam});
  return 0;
}

// The name endings and the names of the formats the program saves in, by
// format number (0 raw, 1 BMP, 2 TIFF).
inline constexpr const char* kFormatSuffix[] = {".raw", ".bmp", ".tif"};
inline constexpr const char* kFormatName[] = {"Raw", "Bmp", "Tiff"};

// What a file holds before a save writes over it.
inline const std::vector<uint8_t> kOld = {'o', 'l', 'd', '\n'};

// Bytes of every row of an image, padding left out.
inline std::vector<uint8_t> Rows(const CMvrImg& image) {
  const tag_IMAGEDESC& d = image.GetDesc();
  const size_t bytes = static_cast<size_t>(d.width) * d.channels * d.bitsPerSample / 8;
  std::vector<uint8_t> out;
  for (int y = 0; y < d.height; ++y) out.insert(out.end(), image.RowPtr(y), image.RowPtr(y) + bytes);
  return out;
}

inline CMovraImg Pattern(int width, int height, int bits, int colourType, int seed) {
  CMovraImg image;
  EXPECT_EQ(image.CreateTypedEx(width, height, bits, colourType), 0);
  const tag_IMAGEDESC& d = image.GetDesc();
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < d.stride; ++i) image.RowPtr(y)[i] = static_cast<uint8_t>(seed + 7 * i + 13 * y);
  return image;
}

// A library the program ships, loaded from the build's program folder.
class ProgramLibrary {
 public:
  explicit ProgramLibrary(const char* name) : library_(LibraryLoad((std::string(MV_BIN_DIR "/") + name).c_str())) {}
  ~ProgramLibrary() {
    if (library_) LibraryUnload(library_);
  }
  ProgramLibrary(const ProgramLibrary&) = delete;
  ProgramLibrary& operator=(const ProgramLibrary&) = delete;
  template <typename Fn>
  Fn Entry(const char* symbol) const {
    return reinterpret_cast<Fn>(LibrarySymbol(library_, symbol));
  }

 private:
  HLIBRARY library_;
};

// The captures' question when the board fails, as the document asks it.
inline void ExpectTestModeQuestion(const mvtest::RecordedMessage& m) {
  EXPECT_EQ(m.text, "テストモード（ダミーボードモード）で見てみませんか？");
  EXPECT_EQ(m.caption, "(null)");  // the application title
  EXPECT_EQ(m.icon, MV_ICON_QUESTION);
  EXPECT_EQ(m.buttons, MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2);
}

// A user interface whose measurement result windows stay open, so that the
// document is not idle after a measurement.
struct KeepsResultsUi : IMvrDocUi {
  std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest&) override { return nullptr; }
  void ShowHistogram(HWINDOW, int, const tag_HISTDATA&) override {}
  bool ShowAnalyResult(HWINDOW, int, void*) override { return true; }
  void SetBusy(bool) override {}
};

// The frames of the boards' test pattern as the capture imports them:
// 640 x 480 pixels in bands of 120 rows, blue, green, red and gray, top
// down or the other way round, each row v = (first + x) mod 256.
inline void ExpectTestPatternBands(const CMovraImg& image, bool grayOnTop) {
  const uint8_t v0 = image.RowPtr(0)[0];
  for (int y : {0, 119, 120, 239, 240, 359, 360, 479}) {
    const int colour = grayOnTop ? 3 - y / 120 : y / 120;  // 0 blue .. 3 gray
    for (int x : {0, 1, 255, 256, 639}) {
      const uint8_t* p = image.RowPtr(y) + 3 * x;
      const uint8_t v = static_cast<uint8_t>(v0 + x);
      EXPECT_EQ(p[0], colour == 0 || colour == 3 ? v : 0) << x << "," << y;
      EXPECT_EQ(p[1], colour == 1 || colour == 3 ? v : 0) << x << "," << y;
      EXPECT_EQ(p[2], colour == 2 || colour == 3 ? v : 0) << x << "," << y;
    }
  }
}

class FrontEndsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a slash: one folder all the same.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root = fs::temp_directory_path() / ("mvfront_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string program = (root / "movra32").string();
    prm = std::make_unique<clsMovraPrm>(program);
    env = std::make_unique<clsEnv>(program);
    ASSERT_EQ(prm->AllocDisplayLuts(), 0);
    for (int set = 0; set < clsEnv::kDisplaySets; ++set) ASSERT_EQ(env->BuildDisplayLut(set, prm->Disp[set]), 0);
    services = std::make_unique<clsEnvDocServices>(*env);
    main = WindowRegister(&Record, &messages);
    FreshDocument();
  }
  void TearDown() override {
    front.reset();
    doc.reset();
    WindowUnregister(main);
    services.reset();
    env.reset();
    prm.reset();
    fs::remove_all(root);
  }
  // A new document and front ends, as for a newly opened window.
  void FreshDocument() {
    front.reset();
    doc = std::make_unique<clsMvrChild>(main, *prm, services.get(), nullptr);
    front = std::make_unique<clsMvrFrontEnds>(*doc, *env, main, nullptr);
  }
  // The current image with one undo entry (an inversion) and a file name.
  void StartWith(const CMovraImg& image) {
    ASSERT_EQ(doc->SetCurrentImage(image), 0);
    ASSERT_EQ(doc->ActionExecute(10), 0);
    ASSERT_EQ(doc->UndoCount(), 1u);
    doc->FileName = "/before.bmp";
    messages.clear();
    recorder.Clear();
  }
  // The document as it was after StartWith.
  void ExpectUnchanged(const std::vector<uint8_t>& pixels) {
    EXPECT_EQ(Rows(*doc->Current()->GetMain()), pixels);
    EXPECT_EQ(doc->UndoCount(), 1u);
    EXPECT_EQ(doc->FileName, "/before.bmp");
    EXPECT_FALSE(doc->Backup()->GetMain()->HasImage());
  }
  // Opens `path` as `format` over a fresh document's image and expects the
  // read failure: its one message, and the document as it was.
  void ExpectReadRefused(const std::string& path, int format) {
    FreshDocument();
    StartWith(Pattern(6, 3, 8, 0, 1));
    const std::vector<uint8_t> before = Rows(*doc->Current()->GetMain());
    EXPECT_EQ(front->OpenFile(path, format), -311);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"ファイルの読み込みが失敗しました。(-311)"});
    ExpectUnchanged(before);
    EXPECT_EQ(messages.back(), (Message{UM_IMAGECHANGED, 0}));
  }
  std::string Path(const char* name) { return (root / name).string(); }
  // After a capture: a 24-bit image of width x 480 named "新規", stacks and
  // backup empty, and the messages of a new image.
  void ExpectCaptured(int width) {
    const CMovraImg& image = *doc->Current()->GetMain();
    EXPECT_EQ(image.GetType(), 24);
    EXPECT_EQ(image.GetDesc().width, width);
    EXPECT_EQ(image.GetDesc().height, 480);
    EXPECT_EQ(doc->FileName, "新規");
    EXPECT_EQ(doc->UndoCount(), 0u);
    EXPECT_EQ(doc->RedoCount(), 0u);
    EXPECT_FALSE(doc->Backup()->GetMain()->HasImage());
    EXPECT_EQ(messages, (std::vector<Message>{{UM_IMAGECHANGED, 0}, {UM_IMAGERESIZED, 1}, {UM_REFRESHVIEW, 0}}));
  }
  // A document that is not idle: a measurement's window stays open until
  // ReleaseResultForm.
  std::unique_ptr<clsMvrChild> BusyDocument() {
    auto busy = std::make_unique<clsMvrChild>(main, *prm, services.get(), &keepsResults);
    EXPECT_EQ(busy->SetCurrentImage(Pattern(6, 3, 8, 0, 1)), 0);
    EXPECT_EQ(busy->ActionExecute(37), 0);  // projections
    EXPECT_FALSE(busy->IsIdle());
    return busy;
  }

  QApplication* app = mvtest::TestApp();
  fs::path root;
  std::unique_ptr<clsMovraPrm> prm;
  std::unique_ptr<clsEnv> env;
  std::unique_ptr<clsEnvDocServices> services;
  std::vector<Message> messages;
  HWINDOW main = nullptr;
  std::unique_ptr<clsMvrChild> doc;
  std::unique_ptr<clsMvrFrontEnds> front;
  mvtest::MessageRecorder recorder;
  KeepsResultsUi keepsResults;
};

}  // namespace frontendstest
