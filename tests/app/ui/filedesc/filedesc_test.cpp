/*
 * Checks the raw-image description dialog by filling its Desc and permission flags, then showing
 * it or running it modally, and comparing its controls, the recorded messages and the returned
 * result. Modal runs are steered by Driver, which answers each Show event of the dialog by running
 * the next queued step on the event loop, or by clicking Cancel once none is left. A refused OK
 * shows the dialog again, so each refusal adds one Show and, with nothing queued, ends in Cancel.
 * File-size cases work on files of a set size made with truncate in a temporary folder per case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <functional>

#include "message_recorder.h"
#include "mvfiledesc/filedescdlg.h"
#include "mvradiogroup/radiogroup.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {
// Runs one queued step each time the dialog is shown.
class Driver : public QObject {
 public:
  using Step = std::function<void(TFileDescDlg&)>;
  // Filters the dialog's events from construction on, so it must exist before RunModal to see the
  // first Show.
  explicit Driver(TFileDescDlg& dialog) : dialog_(dialog) { dialog.installEventFilter(this); }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  int shows = 0;

 protected:
  // Never consumes the event, so Show still reaches the dialog. The step or Cancel goes through a
  // zero timer, so it runs after the dialog is shown and inside its modal loop, not during show
  // handling.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    ++shows;
    if (steps_.empty()) {
      QTimer::singleShot(0, &dialog_, [this] { dialog_.CancelBtn->click(); });
      return false;
    }
    // Copied out before pop_front, because the lambda must still hold the step after the deque
    // drops it.
    Step step = steps_.front();
    steps_.pop_front();
    QTimer::singleShot(0, &dialog_, [this, step] { step(dialog_); });
    return false;
  }

 private:
  TFileDescDlg& dialog_;
  std::deque<Step> steps_;
};

tag_IMAGEDESC desc(int width, int height, int bits, int colour, int planar = 0, int byteOrder = 0) {
  tag_IMAGEDESC d{};
  d.width = width;
  d.height = height;
  // Both sample-depth fields get the same value. Stride starts at 999 so a case can tell whether
  // the dialog wrote it: it reads 0 after showing and 100 for an accepted 100-pixel 8-bit row.
  d.bitsPerSample = d.bitsPerSample2 = static_cast<uint16_t>(bits);
  d.colourType = static_cast<uint16_t>(colour);
  d.planar = static_cast<uint16_t>(planar);
  d.byteOrder = static_cast<uint16_t>(byteOrder);
  d.stride = 999;  // derived fields are recomputed
  return d;
}

void allowAll(TFileDescDlg& d) {
  d.EnableRGB = d.EnableCMYK = d.Enable16Bit = d.EnablePlanar = d.EnableBigEndian = true;
}

std::string makeFile(const mvtest::TempDir& dir, const char* size) {
  std::string path = dir.file("image.raw");
  // Creates or resizes the file to the given size without writing its contents, so "4G" needs no
  // real data. A nonzero shell status fails the case.
  EXPECT_EQ(std::system(("truncate -s " + std::string(size) + " '" + path + "'").c_str()), 0);
  return path;
}

void pressOk(TFileDescDlg& d) { d.OKBtn->click(); }
}  // namespace

TEST(FileDescDlg, NoFileNameGivesAMessageAndNoDialog) {
  mvtest::TestApp();
  mvtest::MessageRecorder messages;
  TFileDescDlg dialog;
  Driver driver(dialog);
  // With no FileName, RunModal returns -101 and never shows the dialog, leaving one information
  // message.
  EXPECT_EQ(dialog.RunModal(), -101);
  EXPECT_EQ(driver.shows, 0);
  ASSERT_EQ(messages.texts(), std::vector<std::string>{"名前を入力してください。"});
  EXPECT_EQ(messages.messages()[0].icon, MV_ICON_INFORMATION);
}

TEST(FileDescDlg, ShowingNormalisesToWhatMayBeChosen) {
  mvtest::TestApp();
  // On show, a palette colour type or an unknown one falls back to gray. A forbidden 16-bit depth
  // falls back to 8 bits and a forbidden RGB to gray. The planar and big-endian boxes are enabled
  // only for the choices that use them, so the planar RGB 16-bit big-endian case keeps all three
  // enabled.
  struct Case {
    const char* name;
    tag_IMAGEDESC in;
    bool allow16, allowRgb, allowPlanar, allowBig;
    // Pointers to members name the radio button that must end up checked, so one table covers
    // every colour and depth button.
    QRadioButton* TFileDescDlg::*colour;
    QRadioButton* TFileDescDlg::*bits;
    bool planarEnabled, bigEnabled, bit16Enabled;
  } cases[] = {
      {"palette shows gray", desc(8, 8, 8, 1), true, true, true, true, &TFileDescDlg::GrayRadioButton,
       &TFileDescDlg::Bit8RadioButton, false, false, true},
      {"16 bits not allowed", desc(8, 8, 16, 0, 0, 1), false, true, true, true, &TFileDescDlg::GrayRadioButton,
       &TFileDescDlg::Bit8RadioButton, false, false, false},
      {"RGB not allowed", desc(8, 8, 8, 3, 1), true, false, true, true, &TFileDescDlg::GrayRadioButton,
       &TFileDescDlg::Bit8RadioButton, false, false, true},
      {"planar RGB 16 big-endian", desc(8, 8, 16, 3, 1, 1), true, true, true, true, &TFileDescDlg::RgbRadioButton,
       &TFileDescDlg::Bit16RadioButton, true, true, true},
      {"an unknown colour type", desc(8, 8, 8, 9), true, true, true, true, &TFileDescDlg::GrayRadioButton,
       &TFileDescDlg::Bit8RadioButton, false, false, true},
  };
  for (const auto& c : cases) {
    TFileDescDlg d;
    d.FileName = "/some/folder/picture.raw";
    d.Desc = c.in;
    allowAll(d);
    d.Enable16Bit = c.allow16;
    d.EnableRGB = c.allowRgb;
    d.EnablePlanar = c.allowPlanar;
    d.EnableBigEndian = c.allowBig;
    d.show();
    EXPECT_TRUE((d.*c.colour)->isChecked()) << c.name;
    EXPECT_TRUE((d.*c.bits)->isChecked()) << c.name;
    EXPECT_EQ(d.PlanarCheckBox->isEnabled(), c.planarEnabled) << c.name;
    EXPECT_EQ(d.BigEndianCheckBox->isEnabled(), c.bigEnabled) << c.name;
    EXPECT_EQ(d.Bit16RadioButton->isEnabled(), c.bit16Enabled) << c.name;
    EXPECT_EQ(d.FileNameLabel->text(), QStringLiteral("picture.raw"));
    EXPECT_EQ(d.XSizeEdit->text(), QStringLiteral("8"));
    // Showing turns the 999 stride into 0. Derived fields are filled only when a description is
    // accepted with the size check on.
    EXPECT_EQ(d.Desc.stride, 0);
    d.hide();
  }
}

TEST(FileDescDlg, ChoicesEnableTheBoxesThatApply) {
  mvtest::TestApp();
  TFileDescDlg d;
  d.FileName = "x.raw";
  d.Desc = desc(4, 4, 8, 0);
  allowAll(d);
  d.show();
  EXPECT_FALSE(d.PlanarCheckBox->isEnabled());
  EXPECT_FALSE(d.BigEndianCheckBox->isEnabled());
  d.CmykRadioButton->click();
  EXPECT_TRUE(d.PlanarCheckBox->isEnabled());
  d.GrayRadioButton->click();
  EXPECT_FALSE(d.PlanarCheckBox->isEnabled());
  d.Bit16RadioButton->click();
  EXPECT_TRUE(d.BigEndianCheckBox->isEnabled());
  d.Bit8RadioButton->click();
  EXPECT_FALSE(d.BigEndianCheckBox->isEnabled());
  // The permission is read at each depth change, so clearing it after showing keeps big-endian off
  // even at 16 bits.
  d.EnableBigEndian = false;
  d.Bit16RadioButton->click();
  EXPECT_FALSE(d.BigEndianCheckBox->isEnabled());
  // The size edits take digits only.
  d.XSizeEdit->clear();
  // The minus and the letter are dropped as they are typed, leaving 640.
  QTest::keyClicks(d.XSizeEdit, "6-4x0");
  EXPECT_EQ(d.XSizeEdit->text(), QStringLiteral("640"));
  // A click into a size edit selects all of it.
  QTest::mouseClick(d.YSizeEdit, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(d.YSizeEdit->selectedText(), QStringLiteral("4"));
}

TEST(FileDescDlg, AZeroOrEmptySizeKeepsTheDialogOpen) {
  mvtest::TestApp();
  mvtest::MessageRecorder messages;
  TFileDescDlg d;
  d.FileName = "x.raw";
  d.Desc = desc(10, 10, 8, 0);
  Driver driver(d);
  bool stayed = false;
  // Everything happens in one step, because a refused OK leaves the dialog open and queues no new
  // Show. "0" and an empty edit each give one message, then 12 is accepted.
  driver.Then([&](TFileDescDlg& dlg) {
    dlg.XSizeEdit->setText("0");
    pressOk(dlg);
    dlg.XSizeEdit->setText("");
    pressOk(dlg);
    stayed = dlg.isVisible();
    dlg.XSizeEdit->setText("12");
    pressOk(dlg);
  });
  EXPECT_EQ(d.RunModal(), 0);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"サイズが0になっています。", "サイズが0になっています。"}));
  EXPECT_EQ(d.Desc.width, 12);
  EXPECT_EQ(d.Desc.stride, 0);  // no size check asked for: the description is not completed
}

TEST(FileDescDlg, TheSizeCheckComparesSixtyFourBitSizesWithTheFile) {
  mvtest::TestApp();
  // 614400 is 640 × 480 × 2 bytes at 16 bits, and 30000 is 100 × 100 × 3 planes; one byte less is
  // refused. 65536 × 65536 is 2^32, which wraps to 0 in 32-bit arithmetic, so only a 64-bit
  // product refuses it against a 1000-byte file. A missing or empty file gives -333 and a 4 GB
  // file gives -199, with no size message.
  struct Case {
    const char* name;
    tag_IMAGEDESC in;
    const char* fileSize;  // for truncate; null: no file
    int result;            // after OK, and Cancel after a refusal
    int refusals;
  } cases[] = {
      {"exact size", desc(640, 480, 16, 0), "614400", 0, 0},
      {"larger file", desc(640, 480, 16, 0), "700000", 0, 0},
      {"one byte short", desc(640, 480, 16, 0), "614399", 998, 1},
      {"planar RGB", desc(100, 100, 8, 3, 1), "30000", 0, 0},
      {"planar RGB short", desc(100, 100, 8, 3, 1), "29999", 998, 1},
      {"wraps to 0 in 32 bits", desc(65536, 65536, 8, 0), "1000", 998, 1},
      {"planar CMYK 16 wraps negative", desc(65535, 65535, 16, 5, 1), "1000", 998, 1},
      {"no file", desc(4, 4, 8, 0), nullptr, -333, 0},
      {"empty file", desc(4, 4, 8, 0), "0", -333, 0},
      {"4 GB", desc(4, 4, 8, 0), "4G", -199, 0},
  };
  for (const auto& c : cases) {
    mvtest::TempDir dir;
    mvtest::MessageRecorder messages;
    TFileDescDlg d;
    d.FileName = c.fileSize ? makeFile(dir, c.fileSize) : dir.file("none.raw");
    d.Desc = c.in;
    allowAll(d);
    d.CheckFileSize = true;
    Driver driver(d);
    // The Show count is one for the first run plus one per refusal; the reshown dialog gets Cancel
    // from the empty queue.
    driver.Then(pressOk);  // then Cancel when shown again
    EXPECT_EQ(d.RunModal(), c.result) << c.name;
    EXPECT_EQ(messages.messages().size(), static_cast<size_t>(c.refusals)) << c.name;
    for (const auto& m : messages.texts()) EXPECT_EQ(m, "指定したサイズはファイルサイズを超えています。");
    EXPECT_EQ(driver.shows, 1 + c.refusals) << c.name;
  }
}

TEST(FileDescDlg, AnAcceptedDescriptionIsCompleted) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  TFileDescDlg d;
  d.FileName = makeFile(dir, "30000");
  d.Desc = desc(100, 100, 8, 3, 1);
  allowAll(d);
  d.CheckFileSize = true;
  Driver driver(d);
  driver.Then(pressOk);
  ASSERT_EQ(d.RunModal(), 0);
  // 100 × 100 planar RGB at 8 bits gives a row of 100 bytes, a plane of 10000 and three planes of
  // 30000, the file's exact size.
  EXPECT_EQ(d.Desc.alignment, 1);
  EXPECT_EQ(d.Desc.channels, 3);
  EXPECT_EQ(d.Desc.stride, 100);
  EXPECT_EQ(d.Desc.planeSize, 10000);
  EXPECT_EQ(d.Desc.totalSize, 30000);
  EXPECT_EQ(d.Desc.planar, 1);
  EXPECT_EQ(d.Desc.bitsPerSample2, 8);
}

// Tab from 高さ enters 深さ on the stored depth and Tab again enters カラーモード
// on the stored colour mode, so Space there changes nothing; the arrow keys
// move each choice, running its handler once per change.
TEST(FileDescDlg, TabEntersEachGroupOnItsChoiceAndArrowsMoveIt) {
  mvtest::TestApp();
  const struct {
    int bits, colour;
    bool allow16;
  } cases[] = {{16, 0, true}, {8, 0, true}, {16, 3, true}, {8, 5, true}, {16, 5, true}, {16, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, colour type " << c.colour << (c.allow16 ? "" : ", no 16"));
    TFileDescDlg d;
    d.FileName = "x.raw";
    d.Desc = desc(4, 4, c.bits, c.colour);
    allowAll(d);
    d.Enable16Bit = c.allow16;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto focus = [] { return QApplication::focusWidget(); };
    // Index of the depth item that focus should land on. 16 bits gives the second item only when
    // allowed, so {16, 3, false} expects the first.
    const int depth = c.bits == 16 && c.allow16 ? 1 : 0;
    // Colour type 3 maps to the second colour item and 5 to the third; every other type maps to
    // the first.
    const int colour = c.colour == 3 ? 1 : c.colour == 5 ? 2 : 0;

    d.YSizeEdit->setFocus();
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), d.DepthGroupBox->Button(depth));
    QTest::keyClick(focus(), Qt::Key_Space);
    EXPECT_EQ(d.DepthGroupBox->ItemIndex(), depth) << "Space on the chosen item keeps it";
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), d.ColorModeGroupBox->Button(colour));
    QTest::keyClick(focus(), Qt::Key_Space);
    EXPECT_EQ(d.ColorModeGroupBox->ItemIndex(), colour);
    QTest::keyClick(focus(), Qt::Key_Tab);
    QWidget* after = focus();
    // A further Tab must leave the colour group, not step to its next button.
    EXPECT_FALSE(d.ColorModeGroupBox->isAncestorOf(after)) << "one stop in the group";
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(focus(), d.ColorModeGroupBox->Button(colour)) << "Shift+Tab";

    // Each group's arrows: away from the choice and back, one run each way,
    // with the box that depends on the choice following it.
    struct Group {
      TRadioGroup* group;
      int chosen;
      QCheckBox* box;
      std::function<bool(int)> boxEnabled;
    } groups[] = {
        {d.DepthGroupBox, depth, d.BigEndianCheckBox, [](int item) { return item == 1; }},
        {d.ColorModeGroupBox, colour, d.PlanarCheckBox, [](int item) { return item != 0; }},
    };
    for (Group& g : groups) {
      int runs = 0;
      // The original handler is kept and called from a counting wrapper, so the dependent box is
      // still enabled or disabled as before.
      const std::function<void()> handler = g.group->OnClick;
      g.group->OnClick = [&] {
        ++runs;
        handler();
      };
      g.group->Button(g.chosen)->setFocus(Qt::TabFocusReason);
      // Moves down only when a next item exists and is enabled, otherwise up. At 8 bits with 16
      // bits forbidden neither way is open, because the next item is disabled.
      const bool down = g.chosen + 1 < g.group->Count() && g.group->Button(g.chosen + 1)->isEnabled();
      const bool up = g.chosen > 0;
      if (!down && !up) {
        // Down toward a disabled item must neither change the choice nor run the handler.
        QTest::keyClick(focus(), Qt::Key_Down);
        EXPECT_EQ(g.group->ItemIndex(), g.chosen) << "a disabled item is not chosen";
        EXPECT_EQ(runs, 0);
        continue;
      }
      const int moved = down ? g.chosen + 1 : g.chosen - 1;
      QTest::keyClick(focus(), down ? Qt::Key_Down : Qt::Key_Up);
      EXPECT_EQ(g.group->ItemIndex(), moved);
      EXPECT_EQ(focus(), g.group->Button(moved));
      EXPECT_EQ(runs, 1);
      EXPECT_EQ(g.box->isEnabled(), g.boxEnabled(moved));
      // Moving back must run the handler a second time and restore the box state of the original
      // choice.
      QTest::keyClick(focus(), down ? Qt::Key_Up : Qt::Key_Down);
      EXPECT_EQ(g.group->ItemIndex(), g.chosen);
      EXPECT_EQ(runs, 2) << "once per change";
      EXPECT_EQ(g.box->isEnabled(), g.boxEnabled(g.chosen));
    }
    pressOk(d);
    // A forbidden 16-bit depth was turned into 8 on show, so OK stores 8.
    EXPECT_EQ(d.Desc.bitsPerSample, c.allow16 ? c.bits : 8);
    EXPECT_EQ(d.Desc.colourType, c.colour);
  }
}
