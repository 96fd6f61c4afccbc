// The second board's capture through the document, with the real libraries
// (no board on this machine: the test pattern after the question) and with
// stand-ins for the API's odd answers. The board is closed on every path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "frontends_fixture.h"

namespace {
using namespace frontendstest;

constexpr const char* kNoBoard = "QEL9700NTSC_Oceloボードをオープンできません。";

// The API the program ships.
struct Board2Library : ProgramLibrary {
  Board2Library() : ProgramLibrary("libqel9700api.so") {}
  clsMvrFrontEnds::Board2Api Api() const {
    using BoardFn = int32_t (*)(int32_t);
    return {Entry<BoardFn>("QEL9700_Open"), Entry<BoardFn>("QEL9700_Close"),
            Entry<int32_t (*)(int32_t, int32_t)>("QEL9700_SetDummyMode"), Entry<BoardFn>("QEL9700_GetWidthPixel"),
            Entry<int32_t (*)(int32_t, void*, int32_t, int32_t)>("QEL9700_CaptureDialog2")};
  }
};

QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }

// Start, Stop once a frame is shown, then OK once the worker has ended.
using Script = mvtest::DialogScript<QDialog>;
std::vector<Script::Step> StartStopOk() {
  return {{[](QDialog& d) { return d.windowTitle() == QStringLiteral("QEL9700"); },
           [](QDialog& d) { Button(d, "StartBtn")->click(); }},
          {[](QDialog& d) {
             const QImage shown = d.findChild<QWidget*>("PreviewBtn")->grab().toImage();
             return qBlue(shown.pixel(5, 479)) != 0;
           },
           [](QDialog& d) { Button(d, "StopBtn")->click(); }},
          {[](QDialog& d) { return Button(d, "OKBtn")->isEnabled(); }, [](QDialog& d) { Button(d, "OKBtn")->click(); }}};
}

class CaptureBoard2Test : public FrontEndsTest {
 protected:
  void SetUp() override {
    FrontEndsTest::SetUp();
    StartWith(Pattern(6, 3, 8, 0, 1));
    before = Rows(*doc->Current()->GetMain());
  }
  void ExpectNoBoardAndQuestion() {
    ASSERT_GE(recorder.messages().size(), 2u);
    const mvtest::RecordedMessage& m = recorder.messages()[0];
    EXPECT_EQ(m.text, kNoBoard);
    EXPECT_EQ(m.caption, "QEL9700NTSC_Ocelo");
    EXPECT_EQ(m.icon, MV_ICON_WARNING);
    EXPECT_EQ(m.buttons, MV_BUTTONS_OK);
    ExpectTestModeQuestion(recorder.messages()[1]);
  }
  std::vector<uint8_t> before;
  Board2Library library;
};

TEST_F(CaptureBoard2Test, WithoutItsLibrariesTheCaptureIsOff) {
  // This program's folder has neither library.
  EXPECT_FALSE(front->Board2.Bound());
  EXPECT_FALSE(front->CanCaptureBoard2());
  EXPECT_EQ(front->CaptureBoard2(), -994);
  EXPECT_EQ(recorder.texts(), std::vector<std::string>{"(-994)"});
  ExpectUnchanged(before);
  auto bound = [&] { return clsMvrFrontEnds(*doc, *env, main, nullptr).CanCaptureBoard2(); };
  // The API alone: its dialog is missing.
  fs::copy_file(MV_BIN_DIR "/libqel9700api.so", Path("libqel9700api.so"));
  EXPECT_FALSE(bound());
  // A dialog library that does not load.
  std::ofstream(Path("libqel9700cap.so")) << "not a library";
  EXPECT_FALSE(bound());
  fs::copy_file(MV_BIN_DIR "/libqel9700cap.so", Path("libqel9700cap.so"), fs::copy_options::overwrite_existing);
  EXPECT_TRUE(bound());
  // The dialog library alone.
  fs::remove(Path("libqel9700api.so"));
  EXPECT_FALSE(bound());
}

TEST_F(CaptureBoard2Test, NoBoardThenYesCapturesTheTestPattern) {
  front->Board2 = library.Api();
  ASSERT_TRUE(front->CanCaptureBoard2());
  Script script(StartStopOk(), 1);
  ASSERT_EQ(front->CaptureBoard2(), 0);
  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(recorder.messages().size(), 2u);
  ExpectNoBoardAndQuestion();
  ExpectCaptured(640);
  // The board's first line in memory is the DIB's bottom row: top down the
  // image shows gray, red, green and blue bands, moving right.
  ExpectTestPatternBands(*doc->Current()->GetMain(), true);
  // The board was closed again.
  EXPECT_EQ(front->Board2.Close(0), -9);
}

TEST_F(CaptureBoard2Test, NoBoardThenNoChangesNothing) {
  front->Board2 = library.Api();
  recorder.QueueAnswer(MV_ANSWER_OK);
  recorder.QueueAnswer(MV_ANSWER_NO);
  EXPECT_EQ(front->CaptureBoard2(), 998);
  EXPECT_EQ(recorder.messages().size(), 2u);  // no message for 998
  ExpectNoBoardAndQuestion();
  ExpectUnchanged(before);
  EXPECT_EQ(messages, (std::vector<Message>{{UM_REFRESHVIEW, 0}}));
}

// The API's answers as the document sees them, with every call it makes.
TEST_F(CaptureBoard2Test, EveryPathClosesTheBoard) {
  struct Case {
    const char* name;
    std::vector<int32_t> opens;  // results of the opens in turn
    int answer;                  // to the test-mode question
    int32_t width, dialog;
    int want;
    std::vector<std::string> calls;
  } cases[] = {
      {"captured", {0}, 0, 640, 0, 0, {"Open", "Width", "Dialog", "Close"}},
      {"captured 720", {0}, 0, 720, 0, 0, {"Open", "Width", "Dialog", "Close"}},
      {"cancelled", {0}, 0, 640, 99, 998, {"Open", "Width", "Dialog", "Close"}},
      {"dialog failed", {0}, 0, 640, -9, -994, {"Open", "Width", "Dialog", "Close"}},
      {"test pattern", {-8, 0}, MV_ANSWER_YES, 640, 0, 0, {"Open", "Dummy 640", "Open", "Width", "Dialog", "Close"}},
      {"no test pattern", {-8}, MV_ANSWER_NO, 640, 0, 998, {"Open", "Close"}},
      {"test pattern will not open", {-8, -2}, MV_ANSWER_YES, 640, 0, -994, {"Open", "Dummy 640", "Open", "Close"}},
      {"no width", {0}, 0, -2, 0, -101, {"Open", "Width", "Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->ClearStacks();
    StartWith(Pattern(6, 3, 8, 0, 1));
    std::vector<std::string> calls;
    size_t opens = 0;
    front->Board2.Open = [&](int32_t board) {
      EXPECT_EQ(board, 0);
      calls.push_back("Open");
      return c.opens.at(opens++);
    };
    front->Board2.SetDummyMode = [&](int32_t, int32_t width) {
      calls.push_back("Dummy " + std::to_string(width));
      return 0;
    };
    front->Board2.GetWidthPixel = [&](int32_t) {
      calls.push_back("Width");
      return c.width;
    };
    front->Board2.CaptureDialog = [&](int32_t board, void* pixels, int32_t bits, int32_t noFlip) {
      calls.push_back("Dialog");
      EXPECT_EQ(board, 0);
      EXPECT_EQ(bits, 24);
      EXPECT_EQ(noFlip, 1);
      // Rows as the dialog hands them over: bottom row first.
      for (int y = 0; y < 480; ++y) std::memset(static_cast<uint8_t*>(pixels) + size_t(y) * c.width * 3, y, c.width * 3);
      return c.dialog;
    };
    front->Board2.Close = [&](int32_t board) {
      EXPECT_EQ(board, 0);
      calls.push_back("Close");
      return 0;
    };
    if (c.answer != 0) {
      recorder.QueueAnswer(MV_ANSWER_OK);
      recorder.QueueAnswer(c.answer);
    }
    EXPECT_EQ(front->CaptureBoard2(), c.want);
    EXPECT_EQ(calls, c.calls);
    if (c.want == 0) {
      const CMovraImg& image = *doc->Current()->GetMain();
      EXPECT_EQ(image.GetDesc().width, c.width);
      EXPECT_EQ(image.GetDesc().height, 480);
      EXPECT_EQ(image.RowPtr(0)[0], 479 % 256);  // the last row handed over is the top row
      EXPECT_EQ(image.RowPtr(479)[c.width * 3 - 1], 0);
      EXPECT_EQ(doc->FileName, "新規");
    } else {
      ExpectUnchanged(before);
      if (c.want != 998) {
        EXPECT_NE(recorder.texts().back().find("(" + std::to_string(c.want) + ")"), std::string::npos);
      }
    }
  }
}

// A document that is not idle refuses at once; the board is closed all the same.
TEST_F(CaptureBoard2Test, ANotIdleDocumentRefuses) {
  std::unique_ptr<clsMvrChild> busy = BusyDocument();
  clsMvrFrontEnds busyFront(*busy, *env, main, nullptr);
  busyFront.Board2 = library.Api();
  int opens = 0, closes = 0;
  busyFront.Board2.Open = [&](int32_t) { return ++opens, 0; };
  busyFront.Board2.Close = [&](int32_t) { return ++closes, 0; };
  EXPECT_FALSE(busyFront.CanCaptureBoard2());
  recorder.Clear();
  EXPECT_EQ(busyFront.CaptureBoard2(), -105);
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(recorder.messages().size(), 1u);
  busy->ReleaseResultForm(0, 0);
}

}  // namespace
