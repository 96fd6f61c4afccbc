// The capture dialog and its worker under the offscreen platform: the test
// drives the dialog from inside its own event loop while the worker runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

#include <cstring>
#include <thread>
#include <vector>

#include "board2_sim.h"
#include "dialog_script.h"
#include "message_recorder.h"
#include "mvplatform/memblock.h"
#include "pattern_rows.h"
#include "qel9700_protocol.h"
#include "qel9700api.h"
#include "qel9700cap.h"
#include "qt_test_app.h"
#include "simulated_clock.h"
#include "threaded_capture_dlg.h"

namespace {

using namespace qel9700;
using mvtest::Board2Sim;
using mvtest::PatternRows;
using DialogScript = mvtest::DialogScript<CThreadedCaptureDlg>;
using Dlg = CThreadedCaptureDlg;

constexpr int kPassMs = 1;
// The timeout message text; the no-buffer test and the timeout test both compare the recorded
// texts against it exactly, so the dialog's wording and this constant must change together.
constexpr const char* kTimeoutText = "カメラ入力 エラーまたはタイムアウト";

// findChild looks the button up by object name and returns null when there is none; Click
// dereferences it unchecked, so a wrong name crashes the test instead of failing it.
QPushButton* Button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }
void Click(QWidget& d, const char* name) { Button(&d, name)->click(); }
// Condition for a script step that should run at its first chance, once the dialog's loop is
// running.
bool Always(Dlg&) { return true; }
// Captures n by value, so each step built from it keeps its own threshold; it turns true once the
// dialog has shown n frames.
auto FramesAtLeast(int n) {
  return [n](Dlg& d) { return d.FramesShown() >= n; };
}
// Used after Stop: the buttons only come back once the worker has ended, not when Stop is clicked.
bool WorkerEnded(Dlg& d) { return !d.WorkerRunning(); }
// What the buttons allow: Start, Stop, OK, Cancel.
std::vector<bool> Enabled(QWidget& d) {
  // Always in the order Start, Stop, OK, Cancel; for example {true, false, false, true} is the
  // idle dialog before any frame was taken.
  return {Button(&d, "StartBtn")->isEnabled(), Button(&d, "StopBtn")->isEnabled(), Button(&d, "OKBtn")->isEnabled(),
          Button(&d, "CancelBtn")->isEnabled()};
}

class CaptureDialog2Test : public ::testing::Test {
 protected:
  // A QApplication must exist before any widget is made or any dialog is opened.
  void SetUp() override { mvtest::TestApp(); }
  // The allocation hook is cleared before the close so that closing does not meet a failing
  // allocation; dummy mode is switched off last so the next test starts without the test pattern.
  // The close's result is ignored because many tests have already closed the board.
  void TearDown() override {
    MemSetFailHook(nullptr);
    QEL9700_Close(0);
    QEL9700_SetDummyMode(0, 0);
  }
  // Dummy mode must be set before Open so the board opens on the test pattern of this width
  // instead of the driver.
  void OpenTestPattern(int width) {
    ASSERT_EQ(QEL9700_SetDummyMode(0, width), 0);
    ASSERT_EQ(QEL9700_Open(0), 0);
  }
  // Collects every message box the code shows; tests that expect no message check that it stays
  // empty.
  mvtest::MessageRecorder messages;
};

// Every bad call returns at once: no window is created, no message is shown and the caller's
// pixels stay unchanged.
TEST_F(CaptureDialog2Test, RefusalsReturnBeforeAnyWidget) {
  const auto before = QApplication::topLevelWidgets().size();
  std::vector<uint8_t> pixels(640 * 480 * 4, 0x3C);
  // -9 because board 0 has not been opened yet; the board index -1 and 4 give -1 even then.
  EXPECT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 24, 1), -9);  // not open
  EXPECT_EQ(QEL9700CAP_CaptureDialog(-1, pixels.data(), 24, 1), -1);
  EXPECT_EQ(QEL9700CAP_CaptureDialog(4, pixels.data(), 24, 1), -1);
  OpenTestPattern(640);
  EXPECT_EQ(QEL9700CAP_CaptureDialog(0, nullptr, 24, 1), -1);
  EXPECT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 16, 1), -1);
  EXPECT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 8, 1), -1);
  // Only on the application's thread.
  int32_t fromAnotherThread = 0;
  // The thread is joined before the result is read, so the write to fromAnotherThread is complete
  // when it is checked.
  std::thread([&] { fromAnotherThread = QEL9700CAP_CaptureDialog(0, pixels.data(), 24, 1); }).join();
  EXPECT_EQ(fromAnotherThread, -1);
  // Equal counts of top-level widgets show that no dialog was created and none was left behind.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_EQ(pixels, std::vector<uint8_t>(640 * 480 * 4, 0x3C));
}

TEST_F(CaptureDialog2Test, LayoutTextsAndStartingState) {
  for (int width : {640, 720}) {
    SCOPED_TRACE(width);
    OpenTestPattern(width);
    // A 24-bit buffer of width × 480 × 3 bytes, for example 640 × 480 × 3 = 921600.
    std::vector<uint8_t> pixels(size_t(width) * 480 * 3, 0x3C);
    bool checked = false;
    DialogScript script({{Always, [&](Dlg& d) {
                            EXPECT_EQ(d.windowTitle(), QStringLiteral("QEL9700"));
                            const struct {
                              const char* name;
                              const char* text;
                            } buttons[] = {{"StartBtn", "開始(&S)"},
                                           {"StopBtn", "停止(&E)"},
                                           {"OKBtn", "決定(&O)"},
                                           {"CancelBtn", "ｷｬﾝｾﾙ(&C)"}};
                            for (const auto& b : buttons) {
                              QPushButton* button = Button(&d, b.name);
                              ASSERT_NE(button, nullptr) << b.name;
                              EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
                            }
                            EXPECT_TRUE(Button(&d, "OKBtn")->isDefault());
                            EXPECT_EQ(Enabled(d), (std::vector<bool>{true, false, false, true}));
                            auto* camera = qobject_cast<QGroupBox*>(Button(&d, "StartBtn")->parentWidget());
                            auto* ending = qobject_cast<QGroupBox*>(Button(&d, "OKBtn")->parentWidget());
                            ASSERT_TRUE(camera && ending);
                            EXPECT_EQ(camera->title(), QStringLiteral("カメラ入力"));
                            EXPECT_EQ(Button(&d, "StopBtn")->parentWidget(), camera);
                            EXPECT_EQ(ending->title(), QString());
                            EXPECT_EQ(Button(&d, "CancelBtn")->parentWidget(), ending);
                            QWidget* preview = d.findChild<QWidget*>("PreviewBtn");
                            ASSERT_NE(preview, nullptr);
                            EXPECT_EQ(preview->size(), QSize(width, 480));
                            // The preview ends 16 pixels before the dialog's right edge and 16
                            // before its bottom edge.
                            EXPECT_EQ(d.width() - (preview->x() + preview->width()), 16);
                            EXPECT_EQ(d.height() - (preview->y() + preview->height()), 16);
                            EXPECT_EQ(d.focusWidget(), Button(&d, "StartBtn"));
                            // Esc and Enter do nothing, on any control.
                            for (QWidget* target : {static_cast<QWidget*>(&d), d.focusWidget(),
                                                    static_cast<QWidget*>(Button(&d, "OKBtn")),
                                                    static_cast<QWidget*>(Button(&d, "CancelBtn"))})
                              for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                                // Sent to the dialog, its focus widget and both closing buttons:
                                // the dialog must stay visible, so Esc does not reject it and
                                // Enter does not press the default OK button.
                                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                                QApplication::sendEvent(target, &press);
                                EXPECT_TRUE(d.isVisible()) << key;
                              }
                            // Proves the step ran at all; without it, none of the assertions
                            // inside would have been checked.
                            checked = true;
                            Click(d, "CancelBtn");
                          }}},
                        kPassMs);
    // 99 is what the dialog returns when it is closed with Cancel.
    EXPECT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 24, 1), 99);
    EXPECT_TRUE(checked);
    EXPECT_EQ(pixels, std::vector<uint8_t>(size_t(width) * 480 * 3, 0x3C));  // Cancel copies nothing
    EXPECT_EQ(QEL9700_Close(0), 0);
  }
  EXPECT_TRUE(messages.messages().empty());
}

// Start, a few frames, Stop, OK: the last frame shown, in every form the
// caller may ask for.
TEST_F(CaptureDialog2Test, StartStopOkHandsOverTheLastFrameShown) {
  // Covers both widths, 24 and 32 bits, and both row orders.
  struct Case {
    int width, bits, noFlip;
  } cases[] = {{640, 24, 1}, {720, 24, 1}, {640, 32, 1}, {640, 24, 0}, {720, 32, 0}};
  // Because the pattern carries on across runs, the last frame's counter is (framesBefore + shown
  // - 1) % 256: three frames in the first run give 2, and four more in the second give (3 + 4 - 1)
  // % 256 = 6.
  int framesBefore = 0;  // the board's pattern goes on from run to run
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.bits << " bits, no flip " << c.noFlip);
    OpenTestPattern(c.width);
    const size_t bytes = size_t(c.width) * 480 * (c.bits / 8);
    // 16 guard bytes of 0xEE past the frame prove that the dialog writes exactly the frame's bytes
    // and nothing beyond them.
    std::vector<uint8_t> pixels(bytes + 16, 0xEE);
    int shown = 0;
    QImage preview;
    DialogScript script({{Always, [](Dlg& d) { Click(d, "StartBtn"); }},
                         {FramesAtLeast(3),
                          [](Dlg& d) {
                            // While the run lasts, only Stop is enabled, and it holds the focus.
                            EXPECT_EQ(Enabled(d), (std::vector<bool>{false, true, false, false}));
                            EXPECT_EQ(QApplication::focusWidget(), Button(&d, "StopBtn"));
                            Click(d, "StopBtn");
                            // The worker has not ended yet: nothing comes back before it has.
                            EXPECT_TRUE(d.WorkerRunning());
                            EXPECT_EQ(Enabled(d), (std::vector<bool>{false, false, false, false}));
                          }},
                         {WorkerEnded,
                          [&](Dlg& d) {
                            // Once the worker has ended, Start, OK and Cancel are enabled again
                            // and the focus returns to Start.
                            EXPECT_EQ(Enabled(d), (std::vector<bool>{true, false, true, true}));
                            EXPECT_EQ(QApplication::focusWidget(), Button(&d, "StartBtn"));
                            shown = d.FramesShown();
                            // Grabbed before OK, because clicking OK closes the dialog.
                            preview = d.findChild<QWidget*>("PreviewBtn")->grab().toImage();
                            Click(d, "OKBtn");
                          }}},
                        kPassMs);
    ASSERT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), c.bits, c.noFlip), 0);
    ASSERT_TRUE(script.Finished());
    // Every frame the worker took was shown; the last one is handed over.
    const int counter = (framesBefore + shown - 1) % 256;
    framesBefore += shown;
    // PatternRows' last argument is true when the caller asked for flipping (noFlip 0).
    std::vector<uint8_t> want = PatternRows(c.width, counter, c.bits / 8, c.noFlip == 0);
    // The guard bytes are appended unchanged, so the comparison covers them too.
    want.resize(bytes + 16, 0xEE);
    EXPECT_EQ(pixels, want);
    // The preview showed that frame upright: the board's frame is bottom row first.
    const std::vector<uint8_t> rows = PatternRows(c.width, counter, 4, false);
    ASSERT_EQ(preview.size(), QSize(c.width, 480));
    for (int y : {0, 119, 120, 359, 479})
      for (int x : {0, 1, 300, c.width - 1}) {
        const uint8_t* p = &rows[(size_t(479 - y) * c.width + x) * 4];
        EXPECT_EQ(preview.pixel(x, y), qRgb(p[2], p[1], p[0])) << x << "," << y;
      }
    EXPECT_EQ(QEL9700_Close(0), 0);
    // Dummy mode is reset so the next case can set its own width before it reopens the board.
    QEL9700_SetDummyMode(0, 0);
  }
  EXPECT_TRUE(messages.messages().empty());
}

// Closing the dialog while the worker runs: Stop, then Cancel once the
// worker has ended; the caller's buffer stays untouched. Hiding it ends the
// dialog's loop at once: the dialog then waits for its worker before it goes.
TEST_F(CaptureDialog2Test, ACloseDuringARunWaitsForTheWorker) {
  // Opened once; each of the three ways closes only the dialog, never the board.
  OpenTestPattern(640);
  for (const char* how : {"close", "reject", "hide"}) {
    SCOPED_TRACE(how);
    std::vector<uint8_t> pixels(640 * 480 * 3, 0x3C);
    DialogScript script({{Always, [](Dlg& d) { Click(d, "StartBtn"); }},
                         {FramesAtLeast(2), [&](Dlg& d) {
                            // close and reject stop the run and then wait for the worker, so the
                            // dialog is still visible and the worker still runs right after the
                            // call. hide ends the loop at once, so there is nothing to check here.
                            if (std::string(how) == "close") {
                              d.close();
                            } else if (std::string(how) == "reject") {
                              d.reject();
                            } else {
                              d.hide();
                              return;
                            }
                            EXPECT_TRUE(d.isVisible());  // not before the worker has ended
                            EXPECT_TRUE(d.WorkerRunning());
                            EXPECT_FALSE(d.IsRunning());
                          }}},
                        kPassMs);
    // In all three ways the result is 99 and the buffer is left as it was.
    EXPECT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 24, 1), 99);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(pixels, std::vector<uint8_t>(640 * 480 * 3, 0x3C));
  }
  // The board is the caller's again, out of capture mode.
  EXPECT_EQ(QEL9700_Close(0), 0);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CaptureDialog2Test, WithoutAWorkBufferTheRunReportsTheBoardsRefusal) {
  OpenTestPattern(640);
  // Only an allocation of exactly 640 × 480 × 4 = 1228800 bytes fails, the 32-bit work buffer;
  // every other allocation goes through.
  MemSetFailHook([](size_t bytes) { return bytes == 640 * 480 * 4 ? 1 : 0; });
  std::vector<uint8_t> pixels(640 * 480 * 3, 0x3C);
  DialogScript script({{Always, [](Dlg& d) { Click(d, "StartBtn"); }},
                       {[](Dlg& d) { return !d.WorkerRunning() && !d.IsRunning(); },
                        [](Dlg& d) {
                          EXPECT_EQ(Enabled(d), (std::vector<bool>{true, false, false, true}));
                          EXPECT_EQ(QApplication::focusWidget(), Button(&d, "StartBtn"));
                          EXPECT_EQ(d.FramesShown(), 0);
                          // OK is disabled because no frame was taken, so the click must leave the
                          // dialog open.
                          Click(d, "OKBtn");  // disabled: nothing happens
                          EXPECT_TRUE(d.isVisible());
                          Click(d, "CancelBtn");
                        }}},
                      kPassMs);
  EXPECT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 24, 1), 99);
  EXPECT_TRUE(script.Finished());
  // The allocation message comes first and is followed by the timeout message, both from the same
  // failed run.
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"画像バッファのメモリを確保できません。終了して下さい。", kTimeoutText}));
  for (const auto& m : messages.messages()) {
    EXPECT_EQ(m.icon, MV_ICON_NONE);
    EXPECT_EQ(m.buttons, MV_BUTTONS_OK);
  }
  EXPECT_EQ(pixels, std::vector<uint8_t>(640 * 480 * 3, 0x3C));
}

// The dialog on the board itself (simulated), with the board's clock.
class BoardDialogTest : public CaptureDialog2Test {
 protected:
  // Without dummy mode, Open goes to the simulated board held in sim.
  void OpenBoard() { ASSERT_EQ(QEL9700_Open(0), 0); }
  // A member, so it is destroyed only after TearDown, and the close in TearDown still reaches it.
  Board2Sim sim{0};
};

TEST_F(BoardDialogTest, FramesFromTheBoardsCaptureTransfer) {
  OpenBoard();
  std::vector<uint8_t> pixels(640 * 480 * 3);
  DialogScript script({{Always, [](Dlg& d) { Click(d, "StartBtn"); }},
                       {FramesAtLeast(3), [](Dlg& d) { Click(d, "StopBtn"); }},
                       {WorkerEnded, [](Dlg& d) { Click(d, "OKBtn"); }}},
                      kPassMs);
  ASSERT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 24, 1), 0);
  // Three frames were waited for, so at least three kicks reached the simulated board.
  EXPECT_GE(sim.kicks, 3);
  // Capture mode with the frame stored last line first, then left again.
  EXPECT_EQ(sim.Register(kRegCommand), kCommandStop);
  EXPECT_EQ(sim.Register(kRegControl), kControlReversed);
  EXPECT_TRUE(sim.notifications.empty());
  // The bank's bytes, packed, in the board's row order (status 0: bank 1).
  for (size_t i : {size_t{0}, size_t{639}, size_t{640 * 240 + 5}, size_t{640 * 480 - 1}})
    EXPECT_EQ(std::memcmp(&pixels[3 * i], sim.board + kBank1 + 4 * i, 3), 0) << i;
  EXPECT_TRUE(messages.messages().empty());
}

// No frame within 5000 ms of the clock: the message, the run stops, the
// dialog stays open with OK off; Cancel leaves the buffer alone.
TEST_F(BoardDialogTest, ATimeOutStopsTheRunAndTheDialogStaysOpen) {
  // Made in the test body, after sim, which is a fixture member.
  mvtest::SimulatedClock clock;  // read only by the worker
  // No capture transfer ever completes, so the worker can only end through its timeout.
  sim.capture = Board2Sim::Transfer::NeverEnds;
  OpenBoard();
  std::vector<uint8_t> pixels(640 * 480 * 3, 0x3C);
  DialogScript script({{Always, [](Dlg& d) { Click(d, "StartBtn"); }},
                       {[](Dlg& d) { return !d.IsRunning() && !d.WorkerRunning(); },
                        [](Dlg& d) {
                          EXPECT_TRUE(d.isVisible());
                          EXPECT_EQ(Enabled(d), (std::vector<bool>{true, false, false, true}));
                          EXPECT_EQ(QApplication::focusWidget(), Button(&d, "StartBtn"));
                          Click(d, "CancelBtn");
                        }}},
                      kPassMs);
  EXPECT_EQ(QEL9700CAP_CaptureDialog(0, pixels.data(), 24, 1), 99);
  EXPECT_TRUE(script.Finished());
  // The worker waited the full 5000 ms of the simulated clock before it gave up.
  EXPECT_GE(clock.ElapsedMs(), 5000u);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{kTimeoutText});
  EXPECT_EQ(messages.messages()[0].icon, MV_ICON_NONE);
  EXPECT_EQ(pixels, std::vector<uint8_t>(640 * 480 * 3, 0x3C));
  // A single kick: after the timeout the run stops and does not try again.
  EXPECT_EQ(sim.kicks, 1);
  EXPECT_TRUE(sim.notifications.empty());
}

// The board API's own name for the dialog reaches it in the dialog library.
TEST_F(CaptureDialog2Test, TheApisNameForTheDialogForwardsToIt) {
  OpenTestPattern(640);
  std::vector<uint8_t> pixels(640 * 480 * 3);
  using Script = mvtest::DialogScript<QDialog>;
  // True once the preview's bottom row carries blue, that is, once a frame has been drawn.
  auto frameShown = [](QDialog& d) {
    const QImage shown = d.findChild<QWidget*>("PreviewBtn")->grab().toImage();
    return qBlue(shown.pixel(5, 479)) != 0;  // the blue band at the bottom
  };
  Script script({{Script::Always, [](QDialog& d) { Click(d, "StartBtn"); }},
                 {frameShown, [](QDialog& d) { Click(d, "StopBtn"); }},
                 {[](QDialog& d) { return Button(&d, "OKBtn")->isEnabled(); }, [](QDialog& d) { Click(d, "OKBtn"); }}},
                kPassMs);
  // Called through the board API's name; the script works on QDialog, so it needs only the
  // buttons' object names and no dialog class.
  ASSERT_EQ(QEL9700_CaptureDialog2(0, pixels.data(), 24, 1), 0);
  EXPECT_TRUE(script.Finished());
  // Byte 15 is the blue byte of pixel 5 in the first row in memory, the same pixel the preview
  // shows at y 479.
  EXPECT_NE(pixels[5 * 3], 0);  // blue, first row in memory
}

}  // namespace
