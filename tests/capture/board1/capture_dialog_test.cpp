// The export and its capture dialog under the offscreen platform: the test
// drives the dialog from inside its own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <vector>

#include "board1_sim.h"
#include "capturedlg.h"
#include "dialog_script.h"
#include "message_recorder.h"
#include "mv/dib.h"
#include "mvplatform/memblock.h"
#include "pattern_rows.h"
#include "qt_test_app.h"
#include "simulated_clock.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace {

using namespace zephcap;
using mvtest::Board1Sim;
using mvtest::SimulatedClock;

QPushButton* Button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

using DialogScript = mvtest::DialogScript<CPollingCaptureDlg>;

bool Always(CPollingCaptureDlg&) { return true; }
auto FramesAtLeast(int n) {
  return [n](CPollingCaptureDlg& d) { return d.FramesShown() >= n; };
}
void Click(CPollingCaptureDlg& d, const char* name) { Button(&d, name)->click(); }

// The test pattern's frame with first value `counter`, as the DIB holds it:
// bottom row first, so the gray band comes first in memory.
std::vector<uint8_t> PatternDibRows(int counter) { return mvtest::PatternRows(kFrameWidth, counter, 3, true); }

// The handed-over block: its size, lock state and header; its rows.
std::vector<uint8_t> CheckedRows(HMEMBLOCK dib) {
  EXPECT_EQ(MemSize(dib), 921640u);
  EXPECT_EQ(MemLockCount(dib), 0);
  auto* bytes = static_cast<uint8_t*>(MemLock(dib));
  BITMAPINFOHEADER h;
  std::memcpy(&h, bytes, sizeof h);
  EXPECT_EQ(h.biWidth, 640);
  EXPECT_EQ(h.biHeight, 480);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biSizeImage, 921600u);
  std::vector<uint8_t> rows(bytes + 40, bytes + 40 + kFrame24Bytes);
  MemUnlock(dib);
  return rows;
}

// The test pattern's next first value, read outside the dialog.
int NextCounter() {
  std::vector<uint8_t> frame(kFrame32Bytes);
  EXPECT_EQ(GrabberOpen(kTestPatternKey), 0);
  EXPECT_EQ(GrabberReadFrame32(frame.data()), 0);
  EXPECT_EQ(GrabberClose(), 0);
  return frame[0];
}

class CaptureDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { mvtest::TestApp(); }
  void TearDown() override {
    if (dib != nullptr) MemFree(dib);
    EXPECT_EQ(GrabberClose(), -9);  // the export always closes
  }
  HMEMBLOCK dib = nullptr;
  mvtest::MessageRecorder messages;
};

TEST_F(CaptureDialogTest, RefusalsReturnBeforeAnyWidget) {
  const auto before = QApplication::topLevelWidgets().size();
  EXPECT_EQ(ZEPHCAP_GetCaptureImage(nullptr, 1), -1);
  EXPECT_TRUE(messages.messages().empty());

  // No board on this machine: the message, the open's code, *dib untouched.
  auto* sentinel = reinterpret_cast<HMEMBLOCK>(uintptr_t{0x1234});
  dib = sentinel;
  EXPECT_EQ(ZEPHCAP_GetCaptureImage(&dib, 0), -8);
  EXPECT_EQ(dib, sentinel);
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "QEL9500 YORNボードをオープンできません。");
  EXPECT_EQ(messages.messages()[0].icon, MV_ICON_NONE);
  EXPECT_EQ(messages.messages()[0].buttons, MV_BUTTONS_OK);

  MemSetFailHook([](size_t bytes) { return bytes == 921640 ? 1 : 0; });
  EXPECT_EQ(ZEPHCAP_GetCaptureImage(&dib, 1), -1);
  MemSetFailHook(nullptr);
  EXPECT_EQ(dib, sentinel);
  EXPECT_EQ(messages.texts().back(), "メモリを確保できません。");
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
  dib = nullptr;
}

TEST_F(CaptureDialogTest, LayoutTextsAndStartingState) {
  bool checked = false;
  DialogScript script({{Always, [&](CPollingCaptureDlg& d) {
                          EXPECT_EQ(d.windowTitle(), QStringLiteral("QEL9500 YORN"));
                          const struct { const char* name; const char* text; bool enabled; } buttons[] = {
                              {"StartBtn", "開始", true}, {"StopBtn", "停止", false},
                              {"OKBtn", "決定", false},   {"CancelBtn", "キャンセル", true}};
                          for (const auto& b : buttons) {
                            QPushButton* button = Button(&d, b.name);
                            ASSERT_NE(button, nullptr) << b.name;
                            EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
                            EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
                            EXPECT_NE(qobject_cast<QGroupBox*>(button->parentWidget()), nullptr) << b.name;
                          }
                          EXPECT_EQ(d.findChild<QGroupBox*>()->title(), QStringLiteral("カメラ入力"));
                          QWidget* preview = d.findChild<QWidget*>("PreviewBtn");
                          ASSERT_NE(preview, nullptr);
                          EXPECT_EQ(preview->size(), QSize(640, 480));
                          EXPECT_EQ(d.width() - (preview->x() + preview->width()), 16);
                          EXPECT_EQ(d.height() - (preview->y() + preview->height()), 16);
                          ASSERT_EQ(d.focusWidget(), Button(&d, "StartBtn"));
                          // Esc and Enter do nothing, also on the default button 決定.
                          QPushButton* ok = Button(&d, "OKBtn");
                          EXPECT_TRUE(ok->isDefault());
                          ok->setEnabled(true);
                          for (QWidget* target : {d.focusWidget(), static_cast<QWidget*>(ok)})
                            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                              QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                              QApplication::sendEvent(target, &press);
                              EXPECT_TRUE(d.isVisible()) << key;
                            }
                          ok->setEnabled(false);
                          checked = true;
                          Click(d, "CancelBtn");
                        }}});
  EXPECT_EQ(ZEPHCAP_GetCaptureImage(&dib, 1), 99);
  EXPECT_TRUE(checked);
  // Cancel right after opening: a zeroed frame that the caller frees.
  EXPECT_EQ(CheckedRows(dib), std::vector<uint8_t>(kFrame24Bytes, 0));
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CaptureDialogTest, OkHandsOverTheLastFrameShown) {
  int shown = 0;
  QImage preview;
  DialogScript script({{Always, [](CPollingCaptureDlg& d) { Click(d, "StartBtn"); }},
                       {FramesAtLeast(3),
                        [&](CPollingCaptureDlg& d) {
                          EXPECT_FALSE(Button(&d, "OKBtn")->isEnabled());
                          EXPECT_FALSE(Button(&d, "CancelBtn")->isEnabled());
                          EXPECT_FALSE(Button(&d, "StartBtn")->isEnabled());
                          Click(d, "StopBtn");
                          shown = d.FramesShown();
                          EXPECT_FALSE(d.IsRunning());
                          preview = d.findChild<QWidget*>("PreviewBtn")->grab().toImage();
                        }},
                       {Always, [&](CPollingCaptureDlg& d) {
                          EXPECT_EQ(d.FramesShown(), shown);  // nothing after Stop
                          EXPECT_TRUE(Button(&d, "OKBtn")->isEnabled());
                          EXPECT_TRUE(Button(&d, "StartBtn")->isEnabled());
                          EXPECT_FALSE(Button(&d, "StopBtn")->isEnabled());
                          Click(d, "OKBtn");
                        }}});
  ASSERT_EQ(ZEPHCAP_GetCaptureImage(&dib, 1), 0);
  ASSERT_TRUE(script.Finished());
  const int next = NextCounter();
  const std::vector<uint8_t> rows = CheckedRows(dib);
  EXPECT_EQ(rows, PatternDibRows((next + 255) % 256));
  // The preview showed that frame 1:1, top row at the top: blue first.
  ASSERT_EQ(preview.size(), QSize(640, 480));
  for (int y : {0, 119, 120, 359, 479})
    for (int x : {0, 1, 300, 639}) {
      const uint8_t* p = &rows[(size_t(479 - y) * 640 + x) * 3];
      EXPECT_EQ(preview.pixel(x, y), qRgb(p[2], p[1], p[0])) << x << "," << y;
    }
}

// Closing or hiding the dialog while the loop runs: Stop, then Cancel; no
// frame is taken after it, and the block is handed over as after Cancel.
TEST_F(CaptureDialogTest, CloseDuringARunIsStopThenCancel) {
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "closed");
    int shown = 0;
    DialogScript script({{Always, [](CPollingCaptureDlg& d) { Click(d, "StartBtn"); }},
                         {FramesAtLeast(2), [&](CPollingCaptureDlg& d) {
                            if (hide) {
                              d.hide();
                            } else {
                              d.close();
                            }
                            shown = d.FramesShown();
                            EXPECT_FALSE(d.IsRunning());
                            EXPECT_FALSE(d.isVisible());
                          }}});
    EXPECT_EQ(ZEPHCAP_GetCaptureImage(&dib, 1), 99);
    EXPECT_TRUE(script.Finished());
    EXPECT_GE(shown, 2);
    EXPECT_EQ(CheckedRows(dib), PatternDibRows((NextCounter() + 255) % 256));
    dib = MemFree(dib);
  }
}

// By keyboard: Start, clicked or pressed with Space where the focus is when
// the dialog opens, hands the focus to Stop; Space there stops the run and
// the focus is back on Start, where Space runs again. Enter and Esc still do
// nothing while a run goes on.
TEST_F(CaptureDialogTest, TheFocusFollowsTheRunSoSpaceStartsAndStops) {
  auto focus = [] { return QApplication::focusWidget(); };
  // Whether the focus is on `name`; when it is not, the dialog ends at once
  // instead of running on to the script's last pass.
  auto focusOn = [&](CPollingCaptureDlg& d, const char* name) {
    EXPECT_EQ(focus(), Button(&d, name));
    if (focus() == Button(&d, name)) return true;
    d.reject();
    return false;
  };
  auto spaceOn = [&](CPollingCaptureDlg& d, const char* name) {
    if (focusOn(d, name)) QTest::keyClick(focus(), Qt::Key_Space);
  };
  for (bool bySpace : {false, true}) {
    SCOPED_TRACE(bySpace ? "Space on 開始" : "開始 clicked");
    int frames = 0;
    DialogScript script({{[](CPollingCaptureDlg& d) { return d.isActiveWindow(); },
                          [&](CPollingCaptureDlg& d) {
                            if (bySpace) {
                              spaceOn(d, "StartBtn");
                            } else {
                              EXPECT_EQ(focus(), Button(&d, "StartBtn"));
                              Click(d, "StartBtn");
                            }
                            EXPECT_TRUE(d.IsRunning());
                          }},
                         {FramesAtLeast(2),
                          [&](CPollingCaptureDlg& d) {
                            if (!focusOn(d, "StopBtn")) return;
                            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                              QTest::keyClick(focus(), key);
                            EXPECT_TRUE(d.IsRunning()) << "Enter and Esc do nothing";
                            spaceOn(d, "StopBtn");
                            EXPECT_FALSE(d.IsRunning());
                            frames = d.FramesShown();
                            spaceOn(d, "StartBtn");
                            EXPECT_TRUE(d.IsRunning()) << "Space on 開始 runs again";
                          }},
                         {[&](CPollingCaptureDlg& d) { return d.FramesShown() > frames; },
                          [&](CPollingCaptureDlg& d) {
                            spaceOn(d, "StopBtn");
                            EXPECT_FALSE(d.IsRunning());
                            EXPECT_EQ(focus(), Button(&d, "StartBtn"));
                            Click(d, "OKBtn");
                          }}});
    EXPECT_EQ(ZEPHCAP_GetCaptureImage(&dib, 1), 0);
    EXPECT_TRUE(script.Finished());
    dib = MemFree(dib);
  }
  EXPECT_TRUE(messages.messages().empty());
}

class CaptureBoardDialogTest : public CaptureDialogTest {
 protected:
  SimulatedClock clock{100'000'000};  // 100 ms a reading, so time-outs come soon
  Board1Sim board{clock};
};

TEST_F(CaptureBoardDialogTest, FramesFromTheBoardThroughTheDma) {
  DialogScript script({{Always, [](CPollingCaptureDlg& d) { Click(d, "StartBtn"); }},
                       {FramesAtLeast(2), [](CPollingCaptureDlg& d) { Click(d, "StopBtn"); }},
                       {Always, [](CPollingCaptureDlg& d) { Click(d, "OKBtn"); }}});
  ASSERT_EQ(ZEPHCAP_GetCaptureImage(&dib, 0), 0);
  EXPECT_GE(board.transfersDone, 2);
  EXPECT_EQ(board.locks, board.unlocks);
  EXPECT_EQ(board.device.openHandles(), 0);
  EXPECT_EQ(board.Register(kRegControl) & kControlGrab, 0u);  // closed
  // The board's first line is the DIB's top row, the last in memory.
  const std::vector<uint8_t> rows = CheckedRows(dib);
  for (int line : {0, 1, 240, 479})
    for (int x : {0, 639}) {
      const uint8_t* got = &rows[(size_t(479 - line) * 640 + x) * 3];
      const uint8_t* want = &board.frame[(size_t(line) * 640 + x) * 4];
      EXPECT_EQ(std::memcmp(got, want, 3), 0) << line << "," << x;
    }
}

// No frame ever: the time-out message after 5000 ms of the clock; OK stays
// off, since nothing was captured.
TEST_F(CaptureBoardDialogTest, ABoardThatNeverSignalsAFrame) {
  board.frameReady = false;
  uint64_t started = 0;
  DialogScript script({{Always,
                        [&](CPollingCaptureDlg& d) {
                          started = clock.NowMsWithoutTick();
                          Click(d, "StartBtn");
                        }},
                       {[](CPollingCaptureDlg& d) { return !d.IsRunning(); },
                        [&](CPollingCaptureDlg& d) {
                          EXPECT_GT(clock.NowMsWithoutTick() - started, 5000u);
                          EXPECT_LT(clock.NowMsWithoutTick() - started, 5500u);
                          EXPECT_FALSE(Button(&d, "OKBtn")->isEnabled());
                          EXPECT_TRUE(Button(&d, "CancelBtn")->isEnabled());
                          EXPECT_TRUE(Button(&d, "StartBtn")->isEnabled());
                          EXPECT_EQ(QApplication::focusWidget(), Button(&d, "StartBtn"));
                          EXPECT_TRUE(d.isVisible());
                          Click(d, "CancelBtn");
                        }}});
  EXPECT_EQ(ZEPHCAP_GetCaptureImage(&dib, 0), 99);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"カメラ入力でタイムアウトになりました。"});
  EXPECT_EQ(messages.messages()[0].icon, MV_ICON_NONE);
  EXPECT_EQ(board.locks, 0);
}

// A good frame, then transfers that never end: the error message, and OK
// hands over the last good frame.
TEST_F(CaptureBoardDialogTest, ATransferErrorKeepsTheLastGoodFrame) {
  DialogScript script({{Always, [](CPollingCaptureDlg& d) { Click(d, "StartBtn"); }},
                       {FramesAtLeast(1), [&](CPollingCaptureDlg&) { board.transfer = Board1Sim::Transfer::NeverEnds; }},
                       {[](CPollingCaptureDlg& d) { return !d.IsRunning(); },
                        [](CPollingCaptureDlg& d) {
                          EXPECT_TRUE(Button(&d, "OKBtn")->isEnabled());
                          EXPECT_EQ(QApplication::focusWidget(), Button(&d, "StartBtn"));
                          Click(d, "OKBtn");
                        }}});
  const int done = board.transfersDone;
  EXPECT_EQ(ZEPHCAP_GetCaptureImage(&dib, 0), 0);
  EXPECT_GE(board.transfersDone, done + 1);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"ボードからの画像転送でエラーが発生しました。"});
  EXPECT_EQ(board.locks, board.unlocks);
  const std::vector<uint8_t> rows = CheckedRows(dib);
  EXPECT_EQ(std::memcmp(&rows[size_t(479) * 1920], board.frame, 3), 0);
}

}  // namespace
