// TDepthOptDlg: what depends on the conversion, the switches that move all
// three frames, the records it hands back, and its table files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "bounded_call.h"
#include "depth_records.h"
#include "message_recorder.h"
#include "mvdialogs/depthdlg.h"
#include "mvdialogs/framedbit.h"
#include "mvdialogs/framedline.h"
#include "mvdialogs/framedlut.h"
#include "mvdialogs/tablefiles.h"
#include "mvparams/lutset.h"
#include "mvplatform/fileio.h"
#include "mvradiogroup/radiogroup.h"
#include "preview_window.h"
#include "qt_test_app.h"
#include "reference_tools.h"

using mvtest::DepthRecord;

namespace {

// Fixture that opens depth dialogs over a preview window and records the message boxes and file
// dialogs they raise. File-dialog answers come from a queue that the test fills before each click.
class DepthDlgTest : public ::testing::Test {
 protected:
  DepthDlgTest() { mvtest::TestApp(); }

  // A dialog given the record and shown, as the document does it.
  std::unique_ptr<TDepthOptDlg> Open(const tag_DEPTHPRM& record) {
    auto dlg = std::make_unique<TDepthOptDlg>(owner.handle());
    dlg->SetParams(common, record, 0);
    dlg->show();
    return dlg;
  }
  // GetParams also writes into the fixture's common block, so later calls see what this one left
  // there.
  tag_DEPTHPRM Params(TDepthOptDlg& dlg) {
    tag_DEPTHPRM out;
    dlg.GetParams(&common, &out);
    return out;
  }

  // The owner window counts the previews the dialog asks for.
  mvtest::PreviewWindow owner;
  mvtest::MessageRecorder boxes;
  mvtest::FileDialogRecorder files;
  // Temporary folder for the table files.
  mvtest::TempDir dir;
  tag_OPTCOMMON common{};
};

// For each conversion, with the same-for-all switch off and then on, the caption, the channel
// controls and the file buttons must follow the channel count. The captions are the expected texts
// as they stand.
TEST_F(DepthDlgTest, ChannelGroupAndFileButtonsFollowTheConversion) {
  struct Case {
    int code;
    const char* caption;
    int channels;
  } cases[] = {{2056, "色調補正 オプション (  8bit,1CH ⇒  8bit,1CH )", 1},
               {2064, "階調変換 オプション ( 16bit,1CH ⇒  8bit,1CH )", 1},
               {12312, "階調変換 オプション (  8bit,3CH ⇒ 16bit,3CH )", 3},
               {16448, "色調補正 オプション ( 16bit,4CH ⇒ 16bit,4CH )", 4}};
  for (const Case& c : cases) {
    for (int same : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.code) + (same ? " same" : ""));
      DepthRecord rec(c.code);
      rec.r.UseSameProc = same;
      auto dlg = Open(rec.r);
      EXPECT_EQ(dlg->windowTitle().toStdString(), c.caption);
      const bool several = c.channels > 1;
      EXPECT_EQ(dlg->ColorRadioGroup->isVisible(), several);
      EXPECT_EQ(dlg->SameCheckBox->isVisible(), several);
      EXPECT_EQ(dlg->ColorRadioGroup->Count(), c.channels);
      // The switch disables the channel group even when the group is hidden for one channel.
      EXPECT_EQ(dlg->ColorRadioGroup->isEnabled(), !same);
      // The file buttons are disabled only when the switch is on and there are several channels;
      // code 2056 with the switch on keeps them enabled.
      EXPECT_EQ(dlg->LoadButton->isEnabled(), !same || !several);
      EXPECT_EQ(dlg->SaveButton->isEnabled(), !same || !several);
    }
  }
  EXPECT_TRUE(boxes.messages().empty());
}

// With channel 1 current, turning on same-for-all copies its rule, bit code and table to every
// channel of this three-channel conversion.
TEST_F(DepthDlgTest, SameForAllCopiesTheCurrentChannelOfEveryMethod) {
  DepthRecord rec(6168);
  rec.r.ColorSelect = 1;
  rec.r.Lines[1].Rule[0] = {5, 6, 7, 8};
  rec.r.BitSelect[1][3] = 2 | kBitInverted;
  // Channel 1's table is reversed, so entry 10 holds 245, the value every channel must show
  // afterwards.
  for (int i = 0; i < 256; ++i) rec.Set(1, i, 255 - i);
  auto dlg = Open(rec.r);
  dlg->SameCheckBox->click();
  const tag_DEPTHPRM out = Params(*dlg);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(out.Lines[c].Rule[0].InputLo, 5u);
    EXPECT_EQ(out.BitSelect[c][3], 2 | kBitInverted);
    // The record's own tables are read, because the dialog writes into them.
    EXPECT_EQ(rec.Get(c, 10), 245u);
  }
  EXPECT_FALSE(dlg->ColorRadioGroup->isEnabled());
  EXPECT_FALSE(dlg->LoadButton->isEnabled());
  // Switching it off again leaves them equal.
  dlg->SameCheckBox->click();
  EXPECT_TRUE(dlg->ColorRadioGroup->isEnabled());
  EXPECT_EQ(Params(*dlg).BitSelect[0][3], 2 | kBitInverted);
}

// A channel change must move all three frames, the hidden bit and table frames included, and OK
// must store the channel chosen last.
TEST_F(DepthDlgTest, TheChannelSwitchMovesTheHiddenFramesToo) {
  DepthRecord rec(8224);
  rec.r.Lines[3].Rule[0].OutputHi = 99;
  auto dlg = Open(rec.r);
  EXPECT_TRUE(dlg->FrameDLine->isVisible());
  EXPECT_FALSE(dlg->FrameDLUT->isVisible());
  dlg->ColorRadioGroup->Button(3)->click();
  EXPECT_EQ(dlg->FrameDLine->Channel(), 3);
  EXPECT_EQ(dlg->FrameDBit->Channel(), 3);
  EXPECT_EQ(dlg->FrameDLUT->Channel(), 3);
  // Row 0, column 3 is the first rule's OutputHi, so the grid shows channel 3's rules.
  EXPECT_EQ(dlg->FrameDLine->DepthGrid->item(0, 3)->text(), "99");
  dlg->OKBtn->click();
  EXPECT_EQ(Params(*dlg).ColorSelect, 3);
}

// Default resets only the rule method, and only for the conversion's three channels.
TEST_F(DepthDlgTest, DefaultOfTheLinearMethodLeavesTheOtherMethods) {
  DepthRecord rec(6168);
  // All rule counts are zeroed, so the default's single rule shows in the count.
  for (auto& lines : rec.r.Lines) lines.RuleCount = 0;
  rec.r.BitSelect[2][0] = 1;
  rec.Set(2, 0, 77);
  auto dlg = Open(rec.r);
  dlg->DefaultButton->click();
  const tag_DEPTHPRM out = Params(*dlg);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(out.Lines[c].RuleCount, 1);
  EXPECT_EQ(out.Lines[3].RuleCount, 0);  // beyond the conversion: carried
  EXPECT_EQ(out.BitSelect[2][0], 1);
  EXPECT_EQ(rec.Get(2, 0), 77u);
  EXPECT_TRUE(boxes.messages().empty());
}

// An unknown code raises one message, shows no frame, and hands the record back unchanged, table
// pointer included.
TEST_F(DepthDlgTest, AnUnknownConversionShowsNoFrameAndKeepsTheRecord) {
  DepthRecord rec(2056);
  rec.r.Code = 1234;
  rec.r.Lines[0].Rule[0].OutputHi = 42;
  auto dlg = Open(rec.r);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"不明な画像形式が指定されました。"});
  EXPECT_FALSE(dlg->FrameDLine->isVisible());
  EXPECT_FALSE(dlg->FrameDBit->isVisible());
  EXPECT_FALSE(dlg->FrameDLUT->isVisible());
  const tag_DEPTHPRM out = Params(*dlg);
  EXPECT_EQ(out.Lines[0].Rule[0].OutputHi, 42u);
  EXPECT_EQ(out.Lut[0], rec.r.Lut[0]);
}

// A stored method of 5 is out of range: one message is shown and the table method is used instead.
TEST_F(DepthDlgTest, MethodFiveIsReportedAndBecomesTheTable) {
  DepthRecord rec(2056);
  rec.r.MethodSelect = 5;
  auto dlg = Open(rec.r);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"不明な画像の深さがセットされています。"});
  EXPECT_TRUE(dlg->FrameDLUT->isVisible());
  EXPECT_EQ(dlg->MethodRadioGroup->ItemIndex(), 2);
  const tag_DEPTHPRM out = Params(*dlg);
  EXPECT_EQ(out.MethodSelect, 2);
  // The frames took the record: the tables travel on.
  EXPECT_EQ(out.Lut[0], rec.r.Lut[0]);
  EXPECT_EQ(out.Lines[0].RuleCount, 1);
}

// A stored channel 3 on a three-channel conversion is moved to channel 2. With same-for-all on, an
// edit reaches channels 0 to 2 but never channel 3.
TEST_F(DepthDlgTest, AChannelTheConversionLacksIsNeverEdited) {
  DepthRecord rec(6168);
  rec.r.ColorSelect = 3;
  rec.r.UseSameProc = 1;
  rec.r.BitSelect[3][0] = 1;  // the K channel an RGB conversion carries
  rec.r.BitSelect[2][0] = 0;
  auto dlg = Open(rec.r);
  EXPECT_EQ(dlg->ColorRadioGroup->ItemIndex(), 2);
  // setCurrentIndex alone sends no activated signal, so the signal is emitted to reach the dialog.
  dlg->FrameDBit->BitCombo[0]->setCurrentIndex(4);
  emit dlg->FrameDBit->BitCombo[0]->activated(4);
  dlg->OKBtn->click();
  const tag_DEPTHPRM out = Params(*dlg);
  EXPECT_EQ(out.ColorSelect, 2);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(out.BitSelect[c][0], 4);
  EXPECT_EQ(out.BitSelect[3][0], 1);
  // OK marks the record valid; after Cancel, Valid stays 0, as the method-switch test checks.
  EXPECT_EQ(out.Valid, 1);
}

// Switching methods shows the chosen frame. Preview writes the table grid into the record's table
// before asking the owner for a preview, and Cancel keeps the chosen method with Valid 0.
TEST_F(DepthDlgTest, MethodSwitchReadsAndShowsTheNewFrame) {
  DepthRecord rec(2056);
  auto dlg = Open(rec.r);
  dlg->MethodRadioGroup->Button(1)->click();
  EXPECT_TRUE(dlg->FrameDBit->isVisible());
  EXPECT_FALSE(dlg->FrameDLine->isVisible());
  dlg->MethodRadioGroup->Button(2)->click();
  // Row 4's value column holds table entry 4, which Preview stores.
  dlg->FrameDLUT->DepthGrid->item(4, 1)->setText("99");
  dlg->PreviewButton->click();
  EXPECT_EQ(owner.previews, 1);
  EXPECT_EQ(rec.Get(0, 4), 99u);
  dlg->CancelBtn->click();
  EXPECT_EQ(Params(*dlg).MethodSelect, 2);
  EXPECT_EQ(Params(*dlg).Valid, 0);
}

// The dialog opens at one size whichever method the record stores, for
// each kind of conversion, and switching the method keeps it; the table
// page's two columns fill their grid.
TEST_F(DepthDlgTest, TheSizeDoesNotFollowTheMethod) {
  // The size seen with method 0 stored is the size every later open and every switch must keep.
  for (int code : {2056, 2064, 12336}) {
    SCOPED_TRACE(code);
    QSize first;
    for (int method = 0; method < 3; ++method) {
      DepthRecord rec(code);
      rec.r.MethodSelect = method;
      auto dlg = Open(rec.r);
      if (method == 0) first = dlg->size();
      EXPECT_EQ(dlg->size(), first) << "stored method " << method;
      // (method + 1) % 3 switches 0 to 1, 1 to 2, and 2 back to 0.
      dlg->MethodRadioGroup->Button((method + 1) % 3)->click();
      EXPECT_EQ(dlg->size(), first) << "switched from " << method;
    }
    DepthRecord rec(code);
    rec.r.MethodSelect = 2;
    auto dlg = Open(rec.r);
    QTableWidget* grid = dlg->FrameDLUT->DepthGrid;
    // The two columns may fall short of the viewport width by one pixel, no more.
    const int columns = grid->columnWidth(0) + grid->columnWidth(1);
    EXPECT_GE(columns, grid->viewport()->width() - 1) << "no empty band beside the columns";
  }
}

// --- Files ------------------------------------------------------------------

struct Kind {
  // Each kind gives the method its files belong to, their extension, and the texts shown when
  // loading or saving fails.
  int method;
  const char* ext;
  const char* loadFailed;
  const char* saveFailed;
};
const Kind kKinds[] = {{0, "lin", "Lineテーブルのロードができませんでした。", "Lineテーブルのセーブができませんでした。"},
                       {1, "bit", "Bitテーブルのロードができませんでした。", "Bitテーブルのセーブができませんでした。"},
                       {2, "lut", "LUTテーブルのロードができませんでした。", "LUTテーブルのセーブができませんでした。"}};

// Every table of a record, compared whole.
struct Snapshot {
  // Copies the rule sets and bit codes whole, plus the first 256 entries of each channel's table.
  explicit Snapshot(const DepthRecord& rec) {
    std::memcpy(lines, rec.r.Lines, sizeof lines);
    std::memcpy(bits, rec.r.BitSelect, sizeof bits);
    for (int c = 0; c < rec.r.Channels; ++c)
      for (int i = 0; i < 256; ++i) table.push_back(rec.Get(c, i));
  }
  bool operator==(const Snapshot& o) const {
    return std::memcmp(lines, o.lines, sizeof lines) == 0 && std::memcmp(bits, o.bits, sizeof bits) == 0 && table == o.table;
  }
  tag_CHANNELRULES lines[4];
  uint8_t bits[4][16];
  std::vector<uint32_t> table;
};

// For each file kind, a file saved from one dialog loads into a fresh dialog of the same
// conversion and brings back the saved data of that kind.
TEST_F(DepthDlgTest, SavedFilesLoadBackIntoAnotherDialog) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.ext);
    DepthRecord rec(6168);
    rec.r.MethodSelect = k.method;
    rec.r.Lines[1].Rule[0] = {1, 2, 3, 4};
    rec.r.BitSelect[2][5] = 3 | kBitInverted;
    // Channel 0 holds i / 2, so entry 201 reads back as 100.
    for (int i = 0; i < 256; ++i) rec.Set(0, i, i / 2);
    const std::string path = dir.file(std::string("saved.") + k.ext);
    {
      auto dlg = Open(rec.r);
      // The queued path answers the save dialog that the click opens.
      files.QueueAnswer(path);
      dlg->SaveButton->click();
      ASSERT_TRUE(std::filesystem::exists(path));
      // The dialog keeps the chosen file's name with its extension.
      EXPECT_EQ(dlg->OpenFileName(), std::string("saved.") + k.ext);
      EXPECT_EQ(files.requests().back().defaultExt, k.ext);
      EXPECT_EQ(files.requests().back().folder, dlg->TableFolder());
      Params(*dlg);
    }
    DepthRecord other(6168);
    other.r.MethodSelect = k.method;
    // The second record starts from the defaults, so the loaded values can only come from the
    // file.
    auto dlg = Open(other.r);
    files.QueueAnswer(path);
    dlg->LoadButton->click();
    const tag_DEPTHPRM out = Params(*dlg);
    switch (k.method) {
      case 0: EXPECT_EQ(out.Lines[1].Rule[0].OutputHi, 4u); break;
      case 1: EXPECT_EQ(out.BitSelect[2][5], 3 | kBitInverted); break;
      default: EXPECT_EQ(other.Get(0, 201), 100u); break;
    }
  }
  EXPECT_TRUE(boxes.messages().empty());
}

// The table a record's rules or codes build, as the document builds it.
std::vector<uint32_t> Built(const tag_DEPTHPRM& r, int method) {
  void* set[4] = {};
  EXPECT_EQ(method == 0 ? FnLutFromLines(1, r.OutBits, r.LutBytes, set, r.Lines)
                        : FnLutFromBits(1, r.OutBits, r.LutBytes, set, r.BitSelect),
            0);
  std::vector<uint32_t> out;
  for (int i = 0; i < r.LutBytes / (r.OutBits / 8); ++i)
    out.push_back(r.OutBits == 16 ? static_cast<uint16_t*>(set[0])[i] : static_cast<uint8_t*>(set[0])[i]);
  FnFreeLutSet(set);
  return out;
}

// A file saved for one depth loads into the dialog of every other depth. It
// is stored as read, shown cut to the conversion, used as shown, and the
// controls read back give the cut values; table entries are cut as they load.
TEST_F(DepthDlgTest, FilesOfEveryOtherDepthLoadCutToTheRange) {
  // Every ordered pair of these four one-channel conversions is tried for each file kind, 12 pairs
  // in all.
  const int gray[] = {2056, 2064, 4104, 4112};
  for (const Kind& k : kKinds) {
    for (int from : gray) {
      for (int to : gray) {
        if (from == to) continue;
        SCOPED_TRACE(std::string(k.ext) + " " + std::to_string(from) + " -> " + std::to_string(to));
        const TDepthConversion& src = *FindDepthConversion(from);
        const TDepthConversion& dst = *FindDepthConversion(to);
        // The source's data reach the ends of its ranges.
        DepthRecord made(from);
        // Both rules of every channel reach the ends of the source's range. The first maps the
        // upper half of the input onto a falling full output range; the second maps the whole
        // input onto a rising one.
        for (auto& lines : made.r.Lines) {
          lines.RuleCount = 2;
          lines.Rule[0] = {src.InMax() / 2, src.InMax(), src.OutMax(), 0};
          lines.Rule[1] = {0, src.InMax(), 0, src.OutMax()};
        }
        // Each channel's first bit code is the source's input depth plus one, inverted, so a
        // target with a smaller input depth must show it cut.
        for (auto& codes : made.r.BitSelect) codes[0] = static_cast<uint8_t>((src.inBits + 1) | kBitInverted);
        const std::string path = dir.file(std::string("other.") + k.ext);
        // Only channel 0's table goes into the table file.
        const void* tables[4] = {made.r.Lut[0]};
        const std::string text = k.method == 0 ? mvtables::WriteLinFile(src, made.r.Lines)
                                 : k.method == 1 ? mvtables::WriteBitFile(src, made.r.BitSelect)
                                                 : mvtables::WriteLutFile(src, tables);
        // The file is written straight in the source's format, without a dialog.
        ASSERT_EQ(WriteFileAtomic(path.c_str(), text.data(), text.size()), 0);

        DepthRecord rec(to);
        rec.r.MethodSelect = k.method;
        auto dlg = Open(rec.r);
        files.QueueAnswer(path);
        dlg->LoadButton->click();
        // The load must succeed without a message; if it fails, the first message is printed.
        ASSERT_TRUE(boxes.messages().empty()) << boxes.texts()[0];
        const tag_DEPTHPRM loaded = Params(*dlg);
        // A copy that is cut to the target's ranges by hand, to compare with what the dialog uses.
        tag_DEPTHPRM cut = loaded;
        if (k.method == 0) {
          const tag_LINERULE& want = made.r.Lines[0].Rule[0];
          // The record keeps the file's values uncut.
          EXPECT_EQ(loaded.Lines[0].Rule[0].InputHi, want.InputHi) << "stored as read";
          EXPECT_EQ(loaded.Lines[0].Rule[0].OutputLo, want.OutputLo);
          // Each cell shows its value cut to the target's maximum for that column: input columns
          // to InMax, output columns to OutMax.
          const uint32_t shown[4] = {std::min(want.InputLo, dst.InMax()), std::min(want.InputHi, dst.InMax()),
                                     std::min(want.OutputLo, dst.OutMax()), std::min(want.OutputHi, dst.OutMax())};
          for (int col = 0; col < 4; ++col)
            EXPECT_EQ(dlg->FrameDLine->DepthGrid->item(0, col)->text(), QString::number(shown[col])) << col;
          for (auto& lines : cut.Lines)
            for (auto& rule : lines.Rule)
              rule = {std::min(rule.InputLo, dst.InMax()), std::min(rule.InputHi, dst.InMax()),
                      std::min(rule.OutputLo, dst.OutMax()), std::min(rule.OutputHi, dst.OutMax())};
          // The table built from the uncut record must equal the table built from the cut copy, so
          // the uncut values never widen the result.
          EXPECT_EQ(Built(loaded, 0), Built(cut, 0)) << "used as shown";
        } else if (k.method == 1) {
          EXPECT_EQ(loaded.BitSelect[0][0], made.r.BitSelect[0][0]) << "stored as read";
          // The combo shows the code's index cut to the smaller of the two input depths plus one,
          // with the inversion kept.
          EXPECT_EQ(dlg->FrameDBit->BitCombo[0]->currentIndex(), std::min(src.inBits, dst.inBits) + 1);
          EXPECT_TRUE(dlg->FrameDBit->InvertBox[0]->isChecked());
          for (auto& codes : cut.BitSelect)
            for (auto& code : codes)
              code = static_cast<uint8_t>(std::min(code & 0x7F, dst.inBits + 1) | (code & kBitInverted));
          EXPECT_EQ(Built(loaded, 1), Built(cut, 1)) << "used as shown";
        } else {
          for (int i = 0; i < dst.Entries(); ++i) {
            // Entries present in the source's table are loaded capped at the target's top output.
            // Entries past them, when the target has more, keep the record's linear defaults.
            const uint32_t want = i < src.Entries() ? std::min(made.Get(0, i), dst.OutMax())
                                                    : mvtables::LinearEntry(i, rec.r.LUT_Gain, 0, dst.OutMax());
            ASSERT_EQ(rec.Get(0, i), want) << i << (i < src.Entries() ? " from the file" : " kept");
          }
          // Row 255 shows the entry the record now holds.
          EXPECT_EQ(dlg->FrameDLUT->DepthGrid->item(255, 1)->text(), QString::number(rec.Get(0, 255)));
        }
        // OK reads the controls back: what remains is cut.
        dlg->OKBtn->click();
        const tag_DEPTHPRM ok = Params(*dlg);
        if (k.method == 0) {
          // After OK, the record itself holds the cut rules, not only the display.
          EXPECT_LE(ok.Lines[0].Rule[0].InputHi, dst.InMax());
          EXPECT_LE(ok.Lines[0].Rule[1].OutputHi, dst.OutMax());
          EXPECT_EQ(Built(ok, 0), Built(cut, 0));
        } else if (k.method == 1) {
          EXPECT_EQ(ok.BitSelect[0][0], cut.BitSelect[0][0]);
        }
      }
    }
  }
}

// Broken files (empty, binary, one overlong line, and lines the loaders reject) each give the
// kind's load message and leave every table and rule as it was.
TEST_F(DepthDlgTest, FilesThatDoNotLoadLeaveEveryTable) {
  const std::string bad[] = {"", "1, 1, 1, 1\n0, 255, 0, 255\n", "17, 1, 1, 1\n", std::string(100000, '5') + "\n",
                             std::string("\x89PNG\r\n\x1a\n\0\0", 10)};
  for (const Kind& k : kKinds) {
    for (const std::string& text : bad) {
      SCOPED_TRACE(std::string(k.ext) + " " + std::to_string(text.size()));
      // Messages are cleared for each file, so each load's message is checked on its own.
      boxes.Clear();
      DepthRecord rec(6168);
      rec.r.MethodSelect = k.method;
      const Snapshot before(rec);
      const std::string path = dir.file(std::string("bad.") + k.ext);
      WriteFileAtomic(path.c_str(), text.data(), text.size());
      auto dlg = Open(rec.r);
      files.QueueAnswer(path);
      dlg->LoadButton->click();
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{k.loadFailed});
      Params(*dlg);
      EXPECT_TRUE(Snapshot(rec) == before);
      // A failed step keeps the whole path for the next proposal.
      EXPECT_EQ(dlg->OpenFileName(), path);
    }
  }
}

// A named pipe or a folder chosen as a table file is refused at once with
// the system's reason, and a file with a 100 MB line soon gives the load
// failure: every table stays.
TEST_F(DepthDlgTest, PipesFoldersAndHugeLinesLeaveEveryTableWithoutWaiting) {
  // A named pipe, a folder and a file with one 100 MiB line (100 << 20 bytes of '1') are offered
  // to each loader.
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = dir.file("folder");
  std::filesystem::create_directory(folder);
  const std::string huge = dir.file("huge");
  mvtest::WriteLongFile(huge, "", '1', int64_t{100} << 20, "\n");
  for (const Kind& k : kKinds) {
    struct Case {
      std::string path, message;
    } cases[] = {{pipe, pipe + "\n\n" + std::strerror(EINVAL)},
                 {folder, folder + "\n\n" + std::strerror(EISDIR)},
                 {huge, k.loadFailed}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.ext) + " " + c.path);
      boxes.Clear();
      DepthRecord rec(6168);
      rec.r.MethodSelect = k.method;
      const Snapshot before(rec);
      auto dlg = Open(rec.r);
      files.QueueAnswer(c.path);
      // Each load must return within 30 seconds; if it does not, the pipe is released so the
      // blocked read can end.
      EXPECT_TRUE(mvtest::ReturnsWithin(std::chrono::seconds(30), [&] { dlg->LoadButton->click(); },
                                        [&] { mvtest::ReleasePipe(pipe); }));
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
      Params(*dlg);
      EXPECT_TRUE(Snapshot(rec) == before);
    }
  }
}

// A missing file's message is its path, a blank line, and the system's ENOENT text.
TEST_F(DepthDlgTest, AMissingFileShowsTheSystemText) {
  DepthRecord rec(2056);
  auto dlg = Open(rec.r);
  const std::string path = dir.file("none.lin");
  files.QueueAnswer(path);
  dlg->LoadButton->click();
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], path + "\n\n" + std::strerror(ENOENT));
}

// A save that cannot produce its text must leave the existing file untouched.
TEST_F(DepthDlgTest, AFailedSaveLeavesTheOldFile) {
  DepthRecord rec(2056, false);  // no tables: the table text cannot be made
  rec.r.MethodSelect = 2;
  const std::string path = dir.file("old.lut");
  const std::string old = "keep me\n";
  WriteFileAtomic(path.c_str(), old.data(), old.size());
  auto dlg = Open(rec.r);
  files.QueueAnswer(path);
  dlg->SaveButton->click();
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"LUTテーブルのセーブができませんでした。"});
  EXPECT_EQ(mvtest::ReadText(path), old);
  // A folder that does not exist: the system's text.
  boxes.Clear();
  DepthRecord lines(2056);
  auto dlg2 = Open(lines.r);
  const std::string nowhere = dir.file("no/such/folder/x.lin");
  files.QueueAnswer(nowhere);
  dlg2->SaveButton->click();
  ASSERT_EQ(boxes.messages().size(), 1u);
  // Only the start of the message is checked: the path and a blank line, which the system's text
  // follows.
  EXPECT_EQ(boxes.texts()[0].rfind(nowhere + "\n\n", 0), 0u);
}

// The folder name holds a dot, so only a dot in the file's own name may be taken as an extension.
TEST_F(DepthDlgTest, TheProposedNameLosesOnlyItsOwnExtension) {
  DepthRecord rec(2056);
  auto dlg = Open(rec.r);
  const std::string dotted = dir.path() + "/my.tables";
  std::filesystem::create_directories(dotted);
  files.QueueAnswer(dotted + "/rules");  // missing: the step fails
  dlg->LoadButton->click();
  // An empty answer cancels the file dialog, which lets the test read the name the dialog
  // proposed.
  files.QueueAnswer("");
  dlg->LoadButton->click();
  // After a failed load of a name with no extension, the whole path is proposed as it was.
  EXPECT_EQ(files.requests().back().fileName, dotted + "/rules");
  files.QueueAnswer(dotted + "/rules.old.lin");
  dlg->LoadButton->click();
  files.QueueAnswer("");
  dlg->LoadButton->click();
  // Only the last extension is stripped: rules.old.lin is proposed as rules.old.
  EXPECT_EQ(files.requests().back().fileName, dotted + "/rules.old");
  // After a good save both dialogs propose the bare name in the table folder.
  files.QueueAnswer(dotted + "/good.lin");
  dlg->SaveButton->click();
  files.QueueAnswer("");
  dlg->LoadButton->click();
  EXPECT_EQ(files.requests().back().fileName, "good");
  EXPECT_EQ(files.requests().back().folder, dlg->TableFolder());
}

}  // namespace

// At the dialog's least size the table page and the rule page still show
// the widest number a conversion can hold whole in every column.
TEST_F(DepthDlgTest, TheWidestNumberReadsWholeAtTheLeastSize) {
  for (int code : {2056, 2064, 12336}) {
    for (int method : {0, 2}) {
      SCOPED_TRACE(testing::Message() << "conversion " << code << ", method " << method);
      DepthRecord rec(code);
      rec.r.MethodSelect = method;
      auto dlg = Open(rec.r);
      dlg->resize(dlg->minimumSizeHint().expandedTo(dlg->minimumSize()));
      mvtest::Settle();
      QTableWidget* grid = method == 2 ? dlg->FrameDLUT->DepthGrid : dlg->FrameDLine->DepthGrid;
      // The margin on each side is the focus frame's horizontal margin plus one pixel.
      const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
      const int widest = grid->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + margins;
      for (int c = 0; c < grid->columnCount(); ++c) EXPECT_GE(grid->columnWidth(c), widest) << "column " << c;
    }
  }
}
