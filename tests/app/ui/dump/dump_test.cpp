// The pixel-value window against a stand-in main window that reads pixels
// from an image into the window's buffer, as the program's main window does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "keyboard_reach.h"
#include "message_recorder.h"
#include "movra_image_builder.h"
#include "mvdump/formdump.h"
#include "mvplatform/ini.h"
#include "mvplatform/sjis.h"
#include "mvplatform/usermessages.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

using Texts = std::vector<std::string>;

// Each test gets its own main-window handle, registered with Proc, and its own ini inside a
// temporary folder. Open builds the image and then the form. Message boxes are captured in
// `boxes`, and moves the form asks for are captured in `moves`.
class Dump : public ::testing::Test {
 protected:
  // Proc reads `img` and `form` through `this`, and Open sets both of them.
  Dump() : main(WindowRegister(&Dump::Proc, this)) { mvtest::TestApp(); }
  ~Dump() override {
    // The form is destroyed before `main` is unregistered, so the handle it was given stays
    // registered for as long as the form exists.
    form.reset();
    WindowUnregister(main);
    // The ini is discarded so that no stored place or path reaches the next test.
    IniDiscard(Ini().c_str());
  }
  // Answers UM_DUMPQUERY with the value of the pixel at (w, l), read through `img` into the form's
  // own PixelBuffer, or with -1 while there is no image. It records each UM_DUMPMOVE as an (x, y)
  // pair and returns 0 for every other message.
  static intptr_t Proc(void* self, unsigned m, intptr_t w, intptr_t l) {
    auto* t = static_cast<Dump*>(self);
    if (m == UM_DUMPQUERY) {
      if (!t->img.HasImage()) return -1;
      return t->img.GetPixel(t->form->PixelBuffer(), static_cast<int>(w), static_cast<int>(l));
    }
    if (m == UM_DUMPMOVE) t->moves.push_back({static_cast<int>(w), static_cast<int>(l)});
    return 0;
  }
  std::string Ini() const { return dir.file("movra32.ini"); }
  // The window over an image of that type holding `samples`.
  void Open(int type, int width, int height, const std::vector<uint16_t>& samples = {}) {
    // Sample size and channel count follow from the type. Type 48 gives 16 bits and 3 channels, 64
    // gives 16 and 4, 24 gives 8 and 3, 32 gives 8 and 4, and 1 gives a single channel.
    const int bits = type == 16 || type == 48 || type == 64 ? 16 : 8;
    const int channels = type == 1 ? 1 : type / bits;
    mvtest::MakeMovraImage(img, width, height, bits, channels, samples);
    img.SetType(type);
    // Assigning a new form destroys the previous one, so a loop of Opens keeps only one form
    // alive.
    form = std::make_unique<TFormDump>(Ini());
    form->SetMainWindow(main);
    form->SetImage(type, img.GetDesc());
  }
  // Converting to RGB32 makes each pixel read back as an opaque 0xffRRGGBB value, which compares
  // exactly with the qRgb colours used by the tests.
  QImage Painted() { return form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Scans every pixel and stops at the first exact match; an empty image has no match.
  static bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour) return true;
    return false;
  }

  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
  CMovraImg img;
  std::unique_ptr<TFormDump> form;
  HWINDOW main;
  // Coordinates of each UM_DUMPMOVE, in the order they arrived.
  std::vector<std::pair<int, int>> moves;
};

TEST_F(Dump, CaptionAndChannelBoxesFollowTheImage) {
  struct Case {
    int type;
    const char* caption;
    bool boxes, k, hex;
    const char* first;
  };
  const Case cases[] = {
      {1, "ピクセル値（グレー, 2色）", false, false, true, "R"},
      {8, "ピクセル値（グレー, 8bit）", false, false, true, "R"},
      {16, "ピクセル値（グレー, 16bit）", false, false, false, "R"},
      {24, "ピクセル値（RGB, 8bit）", true, false, true, "R"},
      {48, "ピクセル値（RGB, 16bit）", true, false, false, "R"},
      {32, "ピクセル値（CMYK, 8bit）", true, true, true, "C"},
      {64, "ピクセル値（CMYK, 16bit）", true, true, false, "C"},
  };
  for (const Case& c : cases) {
    Open(c.type, 3, 2);
    EXPECT_EQ(form->windowTitle().toStdString(), c.caption);
    // The form is never shown, so isVisible would be false for every box; isHidden tests only
    // whether the form hid the box itself.
    EXPECT_EQ(!form->chk1->isHidden(), c.boxes) << c.type;
    EXPECT_EQ(!form->Bevel1->isHidden(), c.boxes) << c.type;
    EXPECT_EQ(!form->chkPut->isHidden(), c.boxes) << c.type;
    EXPECT_EQ(!form->chk4->isHidden(), c.k) << c.type;
    EXPECT_EQ(!form->chkHex->isHidden(), c.hex) << c.type;
    if (c.boxes) {
      EXPECT_EQ(form->chk1->text().toStdString(), c.first);
    }
  }
}

// A pixel's text is one fixed-width field per channel, and an unticked channel leaves a blank
// field unless packing is on. With memory order B, G, R, the samples {10, 77, 200} give R 200 and
// B 10. With G unticked this reads " 200" + 4 blanks + "  10" + " ", or " 200  10 " when packed.
// Sixteen-bit values show as four hex digits even without hex, as 4660 shows 1234. For CMYK the
// first three samples are reversed, so {3, 2, 1, 4} reads C 1, M 2, Y 3, K 4.
TEST_F(Dump, CellTextsKeepTheirColumns) {
  struct Case {
    const char* name;
    int type;
    std::vector<uint16_t> pixel;  // memory order
    bool hex, put;
    int untick;  // channel box 1..4 to untick, or 0
    const char* text;
  };
  const Case cases[] = {
      {"RGB, G unticked, not packed", 24, {10, 77, 200}, false, false, 2, " 200      10 "},
      {"RGB, G unticked, packed", 24, {10, 77, 200}, false, true, 2, " 200  10 "},
      {"RGB hex, G unticked, not packed", 24, {10, 77, 200}, true, false, 2, " C8    0A "},
      {"RGB all", 24, {1, 2, 3}, false, true, 0, "   3   2   1 "},
      {"16-bit gray", 16, {4660}, false, true, 0, " 1234 "},
      {"16-bit RGB, B unticked", 48, {1, 2, 0xBEEF}, false, false, 3, " BEEF 0002      "},
      {"CMYK order", 32, {3, 2, 1, 4}, true, true, 0, " 01 02 03 04 "},
      {"gray hex", 8, {255}, true, true, 0, " FF "},
  };
  for (const Case& c : cases) {
    // Both pixels get the same samples, so cell (1, 0) is the second pixel and cell (2, 0) lies
    // past the right edge of the 2-by-1 image.
    Open(c.type, 2, 1, [&] {
      std::vector<uint16_t> s = c.pixel;
      s.insert(s.end(), c.pixel.begin(), c.pixel.end());
      return s;
    }());
    form->chkHex->setChecked(c.hex);
    form->chkPut->setChecked(c.put);
    QCheckBox* const boxes[] = {form->chk1, form->chk2, form->chk3, form->chk4};
    // `untick` counts the boxes from 1, and 0 leaves all of them ticked.
    if (c.untick) boxes[c.untick - 1]->setChecked(false);
    EXPECT_EQ(form->CellText(1, 0).toStdString(), c.text) << c.name;
    EXPECT_TRUE(form->CellText(2, 0).isEmpty()) << c.name;
  }
}

TEST_F(Dump, WithoutAPointerNothingIsShownOrSaved) {
  Open(8, 20, 10);
  form->resize(687, 350);
  // A place this far outside the image counts as no pointer: the coordinate boxes stay empty, no
  // yellow pointer cell is painted, and saving is refused with a message.
  form->SetPointer(-9999, -9999);
  EXPECT_TRUE(form->MemoX->text().isEmpty());
  EXPECT_TRUE(form->MemoY->text().isEmpty());
  EXPECT_FALSE(HasColour(Painted(), qRgb(255, 255, 0)));
  form->ButtonSave->click();
  EXPECT_EQ(boxes.texts(), Texts{"保存できません。"});
  form->SetPointer(3, 4);
  EXPECT_EQ(form->MemoX->text(), QStringLiteral("3"));
  EXPECT_EQ(form->MemoY->text(), QStringLiteral("4"));
  EXPECT_TRUE(HasColour(Painted(), qRgb(255, 255, 0)));  // the pointer's own cell
  // x equals the image width, so the pointer is outside again and the X box is emptied.
  form->SetPointer(20, 4);                              // just past the edge
  EXPECT_TRUE(form->MemoX->text().isEmpty());
}

// Without a main window the form has nobody to query, so it paints neither white cells nor blue
// lines and every cell text is empty.
TEST_F(Dump, BeforeTheMainWindowIsKnownTheGridStaysEmpty) {
  Open(8, 20, 10);
  form->SetMainWindow(nullptr);
  form->SetPointer(3, 4);
  const QImage painted = Painted();
  EXPECT_FALSE(HasColour(painted, qRgb(255, 255, 255)));
  EXPECT_FALSE(HasColour(painted, qRgb(0, 0, 255)));
  EXPECT_TRUE(form->CellText(3, 4).isEmpty());
}

TEST_F(Dump, GridCentresOnThePointerAndANarrowBoxHasNoColumns) {
  Open(8, 20, 10);
  form->resize(687, 350);
  form->SetPointer(10, 5);
  // The pointer sits in the middle column: with 9 columns, x0 = 10 - 4 = 6, so the pointer is the
  // fifth column.
  const TFormDump::Grid g = form->GridLayout();
  EXPECT_GT(g.columns, 4);
  EXPECT_GT(g.rows, 4);
  EXPECT_EQ(g.x0, 10 - g.columns / 2);
  EXPECT_EQ(g.y0, 5 - g.rows / 2);
  // A 40-pixel paint box leaves room for no value column, yet the blue frame and row lines are
  // still drawn.
  form->PaintBox1->setFixedWidth(40);
  EXPECT_EQ(form->GridLayout().columns, 0);
  const QImage painted = Painted();
  EXPECT_TRUE(HasColour(painted, qRgb(0, 0, 255)));  // frame and row lines
  EXPECT_FALSE(HasColour(painted, qRgb(255, 255, 0)));
}

// A stored place smaller than the window can be: it opens showing a row of
// values all the same, the pointer's cell among them, whatever the image's
// cells are as wide as.
TEST_F(Dump, AStoredPlaceTooSmallStillShowsARowOfValues) {
  // A stored place with a negative position and a 10-by-10 size, which is smaller than the window
  // can be.
  IniWriteString(Ini().c_str(), "sys", "dumpwindow", "-100,-100,10,10");
  for (int type : {1, 8, 16, 24, 48, 64}) {
    SCOPED_TRACE(type);
    Open(type, 20, 10);
    // The window is shown and the events are settled so that its real size is in effect before the
    // grid is counted.
    form->show();
    mvtest::Settle();
    form->SetPointer(10, 5);
    const TFormDump::Grid g = form->GridLayout();
    EXPECT_GE(g.rows, 1);
    EXPECT_GE(g.columns, 1);
    EXPECT_TRUE(HasColour(Painted(), qRgb(255, 255, 0))) << "the pointer's cell does not show";
  }
}

TEST_F(Dump, TypedCoordinatesMoveThePointerOrSayWhy) {
  Open(8, 20, 10);
  struct Case {
    const char* x;
    const char* y;
    Texts messages;
    int icon;
  };
  const Case cases[] = {
      {"12a", "3", {"入力データを数値に変換できません。"}, MV_ICON_WARNING},
      {"-1", "3", {"指定座標が画像の範囲外です。"}, MV_ICON_INFORMATION},
      {"3", "10", {"指定座標が画像の範囲外です。"}, MV_ICON_INFORMATION},
      {" 7", "9", {}, 0},
  };
  // Each case starts with no messages and no moves. Text that does not read as a number warns; a
  // place outside the 20-by-10 image (x -1, or y 10) informs. The leading blank in " 7" is
  // accepted, so only the last case reaches the main window.
  for (const Case& c : cases) {
    boxes.Clear();
    moves.clear();
    form->MemoX->setText(QString::fromUtf8(c.x));
    form->MemoY->setText(QString::fromUtf8(c.y));
    form->ButtonMove->click();
    EXPECT_EQ(boxes.texts(), c.messages) << c.x;
    if (!c.messages.empty()) {
      EXPECT_EQ(boxes.messages()[0].icon, c.icon);
      // The message boxes are given the caption shown here, not the window's caption.
      EXPECT_EQ(boxes.messages()[0].caption, "(null)");
      EXPECT_TRUE(moves.empty());
    }
  }
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{7, 9}}));
  EXPECT_EQ(form->MemoX->maxLength(), 8);
}

// Enter on a focused button clicks it, as in a dialog: the typed place,
// then the save (its file dialog).
TEST_F(Dump, EnterOnAFocusedButtonClicksIt) {
  Open(8, 20, 10);
  mvtest::FileDialogRecorder files;
  form->MemoX->setText(QStringLiteral("3"));
  form->MemoY->setText(QStringLiteral("4"));
  form->show();
  // Enter is pressed on each focused button in turn: the move sends (3, 4), and the save opens one
  // file dialog, which the recorder answers without a message box.
  EXPECT_EQ(mvtest::ExpectEnterClicksEachButton(form.get(), {}), 2);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_EQ(files.requests().size(), 1u);
  EXPECT_TRUE(boxes.messages().empty());
}

// The 4-by-3 RGB image holds samples 0 to 35 in order, and G is unticked. With the pointer at (0,
// 0), the grid starts at negative x0 and y0, so columns and rows before the image still appear as
// empty fields.
TEST_F(Dump, CsvRowsKeepTheHeadersColumnsPastTheEdge) {
  std::vector<uint16_t> s;
  for (int i = 0; i < 4 * 3 * 3; ++i) s.push_back(static_cast<uint16_t>(i));
  Open(24, 4, 3, s);
  form->resize(687, 350);
  form->chk2->setChecked(false);
  form->SetPointer(0, 0);
  const TFormDump::Grid g = form->GridLayout();
  std::istringstream in(form->CsvText());
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // One header line, then one line per grid row.
  ASSERT_EQ(lines.size(), static_cast<size_t>(g.rows) + 1);
  const auto commas = [](const std::string& t) { return std::count(t.begin(), t.end(), ','); };
  // "(x, y)", then two fields (R and B) per column.
  EXPECT_EQ(lines[0].substr(0, 9), "\"(x, y)\",");
  EXPECT_EQ(commas(lines[0]), 1 + 2 * g.columns + 1);  // the label's own comma counts once more
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(commas(lines[i]), 1 + 2 * g.columns) << lines[i];
  // Row 0, columns 0 and 1: R then B of each pixel (B at sample 0).
  const std::string row0 = lines[static_cast<size_t>(-g.y0) + 1];
  // Pixel (0, 0) holds samples 0, 1, 2, so its B is 0 and its R is 2. Pixel (1, 0) holds 3, 4, 5,
  // giving R 5 and B 3. For x0 = -3 the expected text is "0,,,,,, 2, 0, 5, 3,", that is, the row
  // label followed by two empty fields per column left of the image.
  const std::string cells = ", 2, 0, 5, 3,";
  EXPECT_NE(row0.find("0," + std::string(2 * static_cast<size_t>(-g.x0), ',') + cells.substr(1)),
            std::string::npos)
      << row0;
}

// The saved bytes decode from Shift JIS to exactly CsvText, and the path is kept under Dump/File.
TEST_F(Dump, CsvIsSavedInShiftJisAndItsPathProposedAgain) {
  Open(16, 5, 5);
  form->resize(300, 200);
  form->SetPointer(2, 2);
  mvtest::FileDialogRecorder dialogs;
  const std::string path = dir.file("画素.csv");
  dialogs.QueueAnswer(path);
  form->ButtonSave->click();
  EXPECT_TRUE(boxes.texts().empty());
  const std::vector<uint8_t> bytes = mvtest::ReadBytes(path);
  EXPECT_EQ(SjisToUtf8(reinterpret_cast<const char*>(bytes.data()), bytes.size()), form->CsvText());
  EXPECT_EQ(IniGetString(Ini().c_str(), "Dump", "File", ""), path);

  // The second save fails because the folder does not exist: the dialog proposes the stored path
  // again, the message shows the failed path in brackets under the window's caption, and the
  // stored path is unchanged.
  const std::string bad = dir.file("missing/x.csv");
  dialogs.QueueAnswer(bad);
  form->ButtonSave->click();
  EXPECT_EQ(dialogs.requests()[1].fileName, path);
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, "保存できませんでした。\n[" + bad + "]");
  EXPECT_EQ(boxes.messages()[0].caption, "ピクセル値（グレー, 16bit）");
  EXPECT_EQ(IniGetString(Ini().c_str(), "Dump", "File", ""), path);
}

// In front of its owner, the main window, as a window the owner's modal
// dialogs and message boxes come above; never stay-on-top, which covers
// them. Unticked, an ordinary window; a shown window stays shown.
TEST_F(Dump, KeptInFrontOfItsOwnerNotOfItsModalWindows) {
  QWidget owner;
  // With an owner and "show in front" ticked, the window is a Qt::Dialog child of the owner, which
  // keeps it above the owner without the stay-on-top flag. Unticking turns it into a plain
  // Qt::Window, and neither change hides a shown window or drops its close button.
  TFormDump d(Ini(), &owner);
  EXPECT_EQ(d.parentWidget(), &owner);
  EXPECT_TRUE(d.chkShowFront->isChecked());
  EXPECT_EQ(d.windowType(), Qt::Dialog);
  EXPECT_FALSE(d.windowFlags() & Qt::WindowStaysOnTopHint);
  d.show();
  d.chkShowFront->setChecked(false);
  EXPECT_EQ(d.windowType(), Qt::Window);
  EXPECT_TRUE(d.isVisible());
  d.chkShowFront->setChecked(true);
  EXPECT_EQ(d.windowType(), Qt::Dialog);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Dump, PlaceFromTheIniIsUsedOnlyWhenItIsOne) {
  // A negative width makes the stored place invalid, so the window opens at its default size. On
  // destruction it writes its current place back to the ini, and the next window opens there.
  IniWriteString(Ini().c_str(), "sys", "dumpwindow", "10,20,-300,200");
  {
    TFormDump d(Ini());
    EXPECT_EQ(d.size(), QSize(687, 350));
    d.move(30, 40);
    d.resize(400, 300);
  }
  EXPECT_EQ(IniGetString(Ini().c_str(), "sys", "dumpwindow", ""), "30,40,400,300");
  TFormDump again(Ini());
  EXPECT_EQ(again.pos(), QPoint(30, 40));
  EXPECT_EQ(again.size(), QSize(400, 300));
}

}  // namespace
