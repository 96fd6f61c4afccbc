// The first board's capture through the document, with the real capture
// library (no board on this machine: its test pattern after the question)
// and with stand-ins for the library's odd answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <vector>

#include "dialog_script.h"
#include "dib_block.h"
#include "frontends_fixture.h"

namespace {
using namespace frontendstest;

constexpr const char* kNoBoard = "QEL9500 YORNボードをオープンできません。";

// The library the program ships.
struct Board1Library : ProgramLibrary {
  Board1Library() : ProgramLibrary("libzephcap.so") {}
  clsMvrFrontEnds::CaptureImageFn Entry() const {
    return ProgramLibrary::Entry<int32_t (*)(HMEMBLOCK*, int32_t)>("ZEPHCAP_GetCaptureImage");
  }
};

QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }

// Answers the capture dialog: Start, Stop once the preview shows a frame,
// then OK (or Cancel).
using Script = mvtest::DialogScript<QDialog>;
bool IsCaptureDialog(QDialog& d) { return d.windowTitle() == QStringLiteral("QEL9500 YORN"); }
bool PreviewShowsAFrame(QDialog& d) {
  const QImage shown = d.findChild<QWidget*>("PreviewBtn")->grab().toImage();
  for (int x = 0; x < shown.width(); ++x)
    if (qBlue(shown.pixel(x, 0)) != 0) return true;
  return false;
}
std::vector<Script::Step> StartStopOk() {
  return {{IsCaptureDialog, [](QDialog& d) { Button(d, "StartBtn")->click(); }},
          {PreviewShowsAFrame, [](QDialog& d) {
             Button(d, "StopBtn")->click();
             Button(d, "OKBtn")->click();
           }}};
}
std::vector<Script::Step> Cancel() {
  return {{IsCaptureDialog, [](QDialog& d) { Button(d, "CancelBtn")->click(); }}};
}

using mvtest::MakeDib;

class CaptureBoard1Test : public FrontEndsTest {
 protected:
  void SetUp() override {
    FrontEndsTest::SetUp();
    StartWith(Pattern(6, 3, 8, 0, 1));
    before = Rows(*doc->Current()->GetMain());
  }
  std::vector<uint8_t> before;
  Board1Library library;
};

TEST_F(CaptureBoard1Test, WithoutItsLibraryTheCaptureIsOff) {
  // This program's folder has no libzephcap.so.
  EXPECT_FALSE(front->Board1Capture);
  EXPECT_FALSE(front->CanCaptureBoard1());
  EXPECT_EQ(front->CaptureBoard1(), -994);
  EXPECT_EQ(recorder.texts(), std::vector<std::string>{"(-994)"});
  ExpectUnchanged(before);

  // A file of that name that does not load leaves it off too.
  std::ofstream(Path("libzephcap.so")) << "not a library";
  EXPECT_FALSE(clsMvrFrontEnds(*doc, *env, main, nullptr).CanCaptureBoard1());
  // The library beside the program is bound.
  std::filesystem::copy_file(MV_BIN_DIR "/libzephcap.so", Path("libzephcap.so"),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(clsMvrFrontEnds(*doc, *env, main, nullptr).CanCaptureBoard1());
}

TEST_F(CaptureBoard1Test, NoBoardThenYesCapturesTheTestPattern) {
  front->Board1Capture = library.Entry();
  ASSERT_TRUE(front->CanCaptureBoard1());
  Script script(StartStopOk());
  ASSERT_EQ(front->CaptureBoard1(), 0);
  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(recorder.messages().size(), 2u);
  EXPECT_EQ(recorder.messages()[0].text, kNoBoard);
  ExpectTestModeQuestion(recorder.messages()[1]);

  ExpectCaptured(640);
  // Top row first after the import: blue, green, red and gray bands, moving right.
  ExpectTestPatternBands(*doc->Current()->GetMain(), false);
}

TEST_F(CaptureBoard1Test, NoBoardThenNoChangesNothing) {
  front->Board1Capture = library.Entry();
  recorder.QueueAnswer(MV_ANSWER_OK);
  recorder.QueueAnswer(MV_ANSWER_NO);
  EXPECT_EQ(front->CaptureBoard1(), 998);
  EXPECT_EQ(recorder.messages().size(), 2u);  // no message for 998
  ExpectUnchanged(before);
  EXPECT_EQ(messages, (std::vector<Message>{{UM_REFRESHVIEW, 0}}));
}

TEST_F(CaptureBoard1Test, CancelInTheDialogChangesNothing) {
  front->Board1Capture = library.Entry();
  Script script(Cancel());
  EXPECT_EQ(front->CaptureBoard1(), 998);  // the block the library returned is freed
  EXPECT_TRUE(script.Finished());
  ExpectUnchanged(before);
}

// The library's answers as the document sees them, each block freed.
TEST_F(CaptureBoard1Test, OddAnswersOfTheLibrary) {
  struct Case {
    const char* name;
    int32_t first, second;  // results of the board call and the test-mode call
    int blockBits;          // the DIB a call hands over (0: none)
    int want;
    std::vector<int32_t> modes;  // test-mode arguments seen
  } cases[] = {
      {"board fails, test pattern captured", -8, 0, 24, 0, {0, 1}},
      {"board fails, test pattern fails", -4, -1, 24, -994, {0, 1}},
      {"board fails, test pattern cancelled", -10, 99, 24, 998, {0, 1}},
      {"board cancelled", 99, 0, 24, 998, {0}},
      {"board captured a DIB that does not import", 0, 0, 16, -199, {0}},
      {"board captured but handed nothing", 0, 0, 0, -101, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->ClearStacks();
    StartWith(Pattern(6, 3, 8, 0, 1));
    std::vector<int32_t> modes;
    front->Board1Capture = [&](HMEMBLOCK* dib, int32_t testMode) {
      modes.push_back(testMode);
      // Every call hands a block over, also a failing one: the host frees it.
      if (c.blockBits != 0) *dib = MakeDib(640, 480, c.blockBits);
      return testMode ? c.second : c.first;
    };
    EXPECT_EQ(front->CaptureBoard1(), c.want);
    EXPECT_EQ(modes, c.modes);
    const bool asked = c.first < 0;
    const bool shown = c.want != 0 && c.want != 998;
    EXPECT_EQ(recorder.messages().size(), size_t(asked) + size_t(shown));
    if (asked) ExpectTestModeQuestion(recorder.messages()[0]);
    if (shown) {
      EXPECT_NE(recorder.texts().back().find("(" + std::to_string(c.want) + ")"), std::string::npos);
    }
    if (c.want == 0) {
      EXPECT_EQ(doc->Current()->GetMain()->GetDesc().width, 640);
      // Rows arrive bottom-up: the last row in the block is the top row.
      EXPECT_EQ(doc->Current()->GetMain()->RowPtr(0)[0], 479 % 256);
      EXPECT_EQ(doc->FileName, "新規");
    } else {
      ExpectUnchanged(before);
    }
  }
}

// A document that is not idle refuses at once, without the library.
TEST_F(CaptureBoard1Test, ANotIdleDocumentRefuses) {
  std::unique_ptr<clsMvrChild> busy = BusyDocument();
  clsMvrFrontEnds busyFront(*busy, *env, main, nullptr);
  int calls = 0;
  busyFront.Board1Capture = [&](HMEMBLOCK*, int32_t) { return ++calls, 0; };
  EXPECT_FALSE(busyFront.CanCaptureBoard1());
  recorder.Clear();
  EXPECT_EQ(busyFront.CaptureBoard1(), -105);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(recorder.messages().size(), 1u);
  busy->ReleaseResultForm(0, 0);
}

}  // namespace
