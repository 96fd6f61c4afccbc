// The plug-in's dialog: its controls, what it shows, the operand checks with
// their messages on OK and on preview, the preview message, the open button.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <fstream>

#include "image_test_util.h"
#include "keyboard_reach.h"
#include "mvcomposite.h"
#include "mvplatform/msgbox.h"
#include "plugin_fixture.h"

namespace arithtest {
namespace {

using DialogTest = PluginTest;

TEST_F(DialogTest, ControlsCaptionsAndWhatItShows) {
  Open();
  auto img = MakeImage(kRgb, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kRgb);
  work.SkipNextDlg = 1;
  work.PostProc.DoLinear = 1;
  work.PostProc.Gain = 0.5;
  work.PostProc.ClipMax = 200;
  Prepare(kRgb, img, img, &work, [&](ArithmeticDialog& d) {
    EXPECT_EQ(d.dlg->windowTitle(), QStringLiteral("演算"));
    EXPECT_EQ(d.dlg->parentWidget(), &host);  // the host window owns it
    EXPECT_EQ(d.ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(d.ok->isDefault());
    EXPECT_EQ(d.cancel->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(d.preview->text(), QStringLiteral("プレビュー(&P)"));
    EXPECT_EQ(d.hide->text(), QStringLiteral("表示しない(&H)"));
    // The hide box is present but not shown, yet its checked state still follows the block's
    // SkipNextDlg of 1.
    EXPECT_FALSE(d.hide->isVisible());
    EXPECT_TRUE(d.hide->isChecked());  // from SkipNextDlg
    // The controls are found by object name, so renaming a widget in the dialog breaks these
    // lookups.
    auto* group = d.dlg->findChild<QGroupBox*>(QStringLiteral("GroupBox2"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("画像(&I)"));
    auto* label = group->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("演算する画像"));
    EXPECT_TRUE(group->isAncestorOf(d.file));
    EXPECT_TRUE(group->isAncestorOf(d.open));
    EXPECT_EQ(d.open->toolTip(), QStringLiteral("演算する画像を選択")) << "a picture alone names nothing";
    EXPECT_TRUE(d.file->isReadOnly());
    // The read-only file field is painted with the Button colour of QPushButton's application
    // palette, not the usual edit base.
    EXPECT_EQ(d.file->palette().color(QPalette::Base), QApplication::palette("QPushButton").color(QPalette::Button))
        << "the button face";
    EXPECT_EQ(d.type->title(), QStringLiteral("演算方法(&T)"));
    const QStringList items = {"和", "差",  "積",    "商",          "余",  "MAX", "MIN", "AND",
                               "OR", "XOR", "2乗和", "2乗和平方根", "POW", "LOG", "ATAN"};
    // The index of each button is the Type value that is stored and passed to
    // COMPOSITE_Arithmetic, so reordering these fifteen items would change what saved settings
    // mean.
    ASSERT_EQ(d.type->Count(), items.size());
    for (int i = 0; i < d.type->Count(); ++i) EXPECT_EQ(d.type->Button(i)->text(), items[i]);
    // The test leaves the block's operation alone, so the first item is the one selected.
    EXPECT_EQ(d.type->ItemIndex(), 0);
    EXPECT_EQ(d.frame->GainEdit->text(), QStringLiteral("0.5"));
    EXPECT_EQ(d.frame->ClipMaxEdit->text(), QStringLiteral("200"));
    EXPECT_TRUE(d.frame->LinearCheckBox->isChecked());
    EXPECT_TRUE(d.frame->GainEdit->isEnabled());
    // Linear is checked, so the gain edit is live, while the clip maximum edit is disabled even
    // though it shows the block's 200.
    EXPECT_FALSE(d.frame->ClipMaxEdit->isEnabled());
    d.cancel->click();
  });
  // Each Prepare is followed by PostProc to end the run, and PostProc returns 0 even after a
  // cancelled dialog.
  EXPECT_EQ(PostProc(kRgb, img, img, &work), 0);
}

// By keyboard: Enter on the focused open and preview buttons clicks them
// and the dialog stays open; no mnemonic is shared.
TEST_F(DialogTest, EnterOnAFocusedButtonClicksItAndTheDialogStaysOpen) {
  Open();
  auto img = MakeImage(kRgb, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kRgb);
  const int32_t rc = Prepare(kRgb, img, img, &work, [&](ArithmeticDialog& d) {
    // OK and Cancel are named so the sweep leaves them out, since Enter on them would end the
    // dialog; the count of 2 is the open and preview buttons, whose clicks show up in the next two
    // checks.
    EXPECT_EQ(mvtest::ExpectEnterClicksEachButton(d.dlg, {"ButtonOK", "ButtonCancel"}), 2);
    // No answer is queued, so the file dialog chooses nothing and the operand stays empty, which
    // is why the preview then reports a missing file.
    EXPECT_EQ(files.requests().size(), 1u) << "the open button's file dialog";
    EXPECT_EQ(boxes.messages().size(), 1u) << "the preview's check of the missing operand";
    EXPECT_TRUE(mvtest::ExpectSharedMnemonicsReachEachHolder(d.dlg).empty());
    d.cancel->click();
  });
  // -990 is what Prepare returns when the dialog ends with Cancel, as the other tests here expect
  // too.
  EXPECT_EQ(rc, -990);
  EXPECT_EQ(PostProc(kRgb, img, img, &work), 0);
}

// What the dialog says about an operand file, on OK and on preview alike: the
// dialog stays open and nothing reaches the host.
TEST_F(DialogTest, OperandChecksKeepTheDialogOpenWithTheirMessage) {
  Open();
  const std::string fits = dir.file("fits.bmp");
  const std::string missing = dir.file("missing.bmp");
  const std::string smaller = dir.file("smaller.bmp");
  const std::string gray = dir.file("gray.bmp");
  const std::string topDown = dir.file("topdown.bmp");
  const std::string rle = dir.file("rle.bmp");
  const std::string cut = dir.file("cut.bmp");
  // The image under test is 5 x 3 RGB, so only a 5 x 3, 24-bit, bottom-up, uncompressed file with
  // whole rows fits; each file below breaks one of these.
  auto recipe = [](int width, int height, int bits) {
    imgtest::BmpRecipe r;
    r.width = width;
    r.height = height;
    r.bitCount = bits;
    return r;
  };
  mvtest::WriteBytes(fits, imgtest::MakeBmp(recipe(5, 3, 24)));
  mvtest::WriteBytes(smaller, imgtest::MakeBmp(recipe(5, 2, 24)));
  mvtest::WriteBytes(gray, imgtest::MakeBmp(recipe(5, 3, 8)));
  // A negative height makes a top-down bitmap, and the check answers it with the size message
  // rather than the format one.
  mvtest::WriteBytes(topDown, imgtest::MakeBmp(recipe(5, -3, 24)));
  auto compressed = recipe(5, 3, 24);
  compressed.compression = 1;
  mvtest::WriteBytes(rle, imgtest::MakeBmp(compressed));
  auto shortRows = recipe(5, 3, 24);
  // The header still describes a 5 x 3 image, but the pixel rows are short, so the file passes the
  // header checks and fails only when its pixels are loaded.
  shortRows.rowBytesCut = 1;
  mvtest::WriteBytes(cut, imgtest::MakeBmp(shortRows));

  struct Row {
    std::string path;
    const char* message;  // %s: the path
  } rows[] = {
      {"", "ファイル %s をロードすることができません。"},
      {missing, "ファイル %s をロードすることができません。"},
      {smaller, "ファイル %s はサイズが異なります。"},
      {gray, "ファイル %s は階調か色数が異なります。"},
      {topDown, "ファイル %s はサイズが異なります。"},
      // Headers that fit, rows that Process could not load.
      {rle, "ファイル %s をロードすることができません。"},
      {cut, "ファイル %s をロードすることができません。"},
  };
  auto img = MakeImage(kRgb, 5, 3, 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string want = r.message;
    want.replace(want.find("%s"), 2, r.path);
    // Each row runs twice, once ending with OK and once with preview, each time with a fresh block
    // and cleared recorders, so every run must yield exactly one message.
    for (bool ok : {true, false}) {
      boxes.Clear();
      previews.clear();
      tag_OPTCOMMON work = Stored(kRgb);
      const int32_t rc = Prepare(kRgb, img, img, &work, [&](ArithmeticDialog& d) {
        if (!r.path.empty()) {
          files.QueueAnswer(r.path);
          d.open->click();
        }
        (ok ? d.ok : d.preview)->click();
        EXPECT_TRUE(d.dlg->isVisible());
        d.cancel->click();
      });
      EXPECT_EQ(rc, -990);
      ASSERT_EQ(boxes.messages().size(), 1u) << (ok ? "OK" : "preview");
      EXPECT_EQ(boxes.messages()[0].text, want);
      EXPECT_EQ(boxes.messages()[0].caption, "演算");
      EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_INFORMATION);
      EXPECT_EQ(boxes.messages()[0].buttons, MV_BUTTONS_OK);
      // A refused preview sends nothing to the host.
      EXPECT_TRUE(previews.empty());
      EXPECT_EQ(PostProc(kRgb, img, img, &work), 0);
    }
  }
  // A file that fits passes both.
  boxes.Clear();
  tag_OPTCOMMON work = Stored(kRgb);
  // With the fitting file, the preview reaches the host once and OK ends the dialog, so Prepare
  // returns 0 and no message appears.
  EXPECT_EQ(Prepare(kRgb, img, img, &work,
                    [&](ArithmeticDialog& d) {
                      files.QueueAnswer(fits);
                      d.open->click();
                      d.preview->click();
                      d.ok->click();
                    }),
            0);
  EXPECT_TRUE(boxes.messages().empty());
  EXPECT_EQ(previews.size(), 1u);
  EXPECT_EQ(PostProc(kRgb, img, img, &work), 0);
}

// The preview asks the host with its preview message and the function's
// entry index; the host's Process then takes what the dialog shows now.
TEST_F(DialogTest, EachPreviewRunsWithWhatTheDialogShowsNow) {
  Open();
  const std::string file = dir.file("operand.bmp");
  // A fixed seed of 3 makes the operand's random pixels the same on every run, so the expected
  // images can be recomputed.
  mvtest::TestImage operand(6, 4, 8, 1);
  std::mt19937 rng(3);
  operand.randomise(rng);
  WriteBmpWithPillow(file, operand);
  const auto current = MakeImage(kGray, 6, 4, 1);
  // The backup holds other pixels than the current image; the expected results below use it as the
  // operation's source, so they show that Process reads the backup and only writes into dst.
  auto backup = MakeImage(kGray, 6, 4, 2);
  auto dst = current;
  tag_OPTCOMMON work = Stored(kGray);
  std::vector<std::vector<uint8_t>> shown;
  // Stands in for the host's answer to the preview message: dst is reset to the current image,
  // Process runs with the work block as it is at that moment, and the resulting pixels are
  // recorded.
  onPreview = [&] {
    dst = current;
    EXPECT_EQ(Process(kGray, dst, backup, &work), 0);
    shown.push_back(dst.pixels);
  };
  // The second preview's expected post-processing: the stored values with linear on and a gain of
  // 2, as the dialog is set before that preview.
  tag_POSTPROC gained = work.PostProc;
  gained.DoLinear = 1;
  gained.Gain = 2;
  EXPECT_EQ(Prepare(kGray, dst, backup, &work,
                    [&](ArithmeticDialog& d) {
                      files.QueueAnswer(file);
                      d.open->click();
                      d.choose(1);
                      d.preview->click();
                      // Operation and post-processing change between the two previews, so the
                      // second result proves each preview takes the dialog's state anew rather
                      // than reusing the first.
                      d.choose(9);
                      d.frame->LinearCheckBox->click();
                      d.frame->GainEdit->setText(QStringLiteral("2"));
                      d.preview->click();
                      d.cancel->click();
                    }),
            -990);
  ASSERT_EQ(previews.size(), 2u);
  for (const Sent& s : previews) {
    // Every preview sends the same message with an lParam of 0; only wParam depends on the
    // function.
    EXPECT_EQ(s.message, 0x81A5u);
    EXPECT_EQ(s.wParam, 0);  // function 1 is the host's entry 0
    EXPECT_EQ(s.lParam, 0);
  }
  ASSERT_EQ(shown.size(), 2u);
  // The first preview must equal the library's operation 1 with the unedited stored
  // post-processing, computed from the backup as source.
  EXPECT_EQ(shown[0], [&] {
    mvtest::TestImage want = current;
    COMPOSITE_Arithmetic(&want.desc, want.data(), &backup.desc, backup.data(), &operand.desc, operand.data(), 1,
                         &Stored(kGray).PostProc);
    return want.pixels;
  }());
  EXPECT_EQ(shown[1], [&] {
    mvtest::TestImage want = current;
    COMPOSITE_Arithmetic(&want.desc, want.data(), &backup.desc, backup.data(), &operand.desc, operand.data(), 9,
                         &gained);
    return want.pixels;
  }());
  EXPECT_EQ(PostProc(kGray, dst, backup, &work), 0);

  // Function 2 is the host's entry 1.
  previews.clear();
  // Without onPreview the RGB previews are only recorded, not processed.
  onPreview = nullptr;
  const std::string colour = dir.file("colour.bmp");
  WriteBmpWithPillow(colour, mvtest::TestImage(6, 4, 8, 3));
  auto rgb = MakeImage(kRgb, 6, 4, 1);
  work = Stored(kRgb);
  Prepare(kRgb, rgb, rgb, &work, [&](ArithmeticDialog& d) {
    files.QueueAnswer(colour);
    d.open->click();
    d.preview->click();
    d.cancel->click();
  });
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].wParam, 1);
  PostProc(kRgb, rgb, rgb, &work);
}

TEST_F(DialogTest, TheOpenButtonStartsFromTheShownPathAndPutsTheChoiceThere) {
  const std::string first = dir.file("first.bmp");
  // The INI is written before Open, so the gray function's Init reads its file name from it.
  std::ofstream(IniPath()) << "[Gray8]\nFileName=" << first << "\n";
  Open();
  auto img = MakeImage(kGray, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kGray);
  Prepare(kGray, img, img, &work, [&](ArithmeticDialog& d) {
    EXPECT_EQ(d.file->text().toStdString(), first);
    // No answer is queued, so this file dialog is cancelled and the field keeps its text.
    d.open->click();  // cancelled: nothing changes
    EXPECT_EQ(d.file->text().toStdString(), first);
    files.QueueAnswer(dir.file("second.bmp"));
    d.open->click();
    EXPECT_EQ(d.file->text().toStdString(), dir.file("second.bmp"));
    d.cancel->click();
  });
  // Both clicks made a request; the first shows where the dialog starts and what it offers.
  ASSERT_EQ(files.requests().size(), 2u);
  const FileDialogRequest& r = files.requests()[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.fileName, first);
  EXPECT_EQ(r.filter, "ビットマップファイル|*.bmp");
  EXPECT_EQ(r.defaultExt, "bmp");
  PostProc(kGray, img, img, &work);
}

// The post-processing edits of the plug-in filter as the program's do:
// Ctrl+A, then a number whose minus or point the old value held too.
TEST_F(DialogTest, ANumberTypedOverTheSelectedOneReplacesIt) {
  Open();
  const std::string fits = dir.file("fits.bmp");
  imgtest::BmpRecipe recipe;
  recipe.width = 4;
  recipe.height = 3;
  recipe.bitCount = 8;
  mvtest::WriteBytes(fits, imgtest::MakeBmp(recipe));
  auto img = MakeImage(kGray, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kGray);
  // The old offset already has a minus and the old gain a point, so the typed texts only come
  // through if typing over the selection replaces the old text instead of adding a second minus or
  // point to it.
  work.PostProc.DoLinear = 1;
  work.PostProc.Gain = 0.5;
  work.PostProc.Offset = -123;
  tag_POSTPROC read{};
  const int32_t rc = Prepare(kGray, img, img, &work, [&](ArithmeticDialog& d) {
    // The dialog is activated first so the focus set below and the typed keys go to the edits.
    mvtest::Activate(d.dlg);
    const struct {
      QLineEdit* edit;
      const char* typed;
    } cases[] = {{d.frame->OffsetEdit, "-5"}, {d.frame->GainEdit, ".25"}};
    for (const auto& c : cases) {
      c.edit->setFocus(Qt::OtherFocusReason);
      mvtest::SelectAllByKeyboard(c.edit);
      QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
      EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.typed));
    }
    // A fitting operand is chosen, since without one OK would refuse and the dialog would stay
    // open.
    files.QueueAnswer(fits);
    d.open->click();
    d.ok->click();
    // After OK, GetRecord reads the edits into read, which is compared below with the typed
    // numbers.
    d.frame->GetRecord(&read);
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(boxes.messages().empty());
  EXPECT_EQ(read.Offset, -5);
  EXPECT_EQ(read.Gain, 0.25);
  EXPECT_EQ(PostProc(kGray, img, img, &work), 0);
}

}  // namespace
}  // namespace arithtest
