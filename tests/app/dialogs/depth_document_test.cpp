// The depth and tone dialog on the document's road: OK converts the image
// with exactly the tables the dialog shows, compared with the raster
// library's depth conversion called directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <vector>

#include "doc_fixture.h"
#include "modal_dialog.h"
#include "mvdialogs/depthdlg.h"
#include "mvdialogs/framedbit.h"
#include "mvdialogs/framedline.h"
#include "mvdialogs/framedlut.h"
#include "mvdialogs/linearrangedlg.h"
#include "mvdialogs/offsetgaindlg.h"
#include "mvdialogs/optdlgfactory.h"
#include "mvparams/lutset.h"
#include "mvradiogroup/radiogroup.h"
#include "mvraster.h"
#include "qt_test_app.h"

namespace {

// The tables a shown dialog stands for, one vector per channel, read from
// its controls: the grid's rules, the bit rows' choices or the table entries.
using ShownTables = std::vector<std::vector<uint32_t>>;

// Builds each channel's table through `build`, which must fill one pointer per channel and return
// 0. It then copies each table entry by entry into plain numbers and frees the set. Each entry is
// read at 16 or 8 bits, following the output depth.
ShownTables TablesOfShownSets(const tag_DEPTHPRM& shape, std::function<int(void* set[4])> build) {
  void* set[4] = {};
  EXPECT_EQ(build(set), 0);
  ShownTables out(static_cast<size_t>(shape.Channels));
  // There are 65536 entries for 16-bit input and 256 otherwise. The table method's page walk below
  // yields the same count, so every method is compared at the same length.
  const int entries = shape.InBits == 16 ? 65536 : 256;
  for (int c = 0; c < shape.Channels; ++c)
    for (int i = 0; i < entries; ++i)
      out[static_cast<size_t>(c)].push_back(shape.OutBits == 16 ? static_cast<uint16_t*>(set[c])[i]
                                                                : static_cast<uint8_t*>(set[c])[i]);
  FnFreeLutSet(set);
  return out;
}

// What the dialog shows now, channel by channel (the channel radio moves
// every frame to each channel in turn).
ShownTables ShownOf(TDepthOptDlg& d, tag_DEPTHPRM shape) {
  // The method is read once, before any channel click, and it picks which controls stand for the
  // tables: 0 the rule grid, 1 the bit rows, otherwise the table grid.
  const int method = d.MethodRadioGroup->ItemIndex();
  for (int c = 0; c < shape.Channels; ++c) {
    // Clicking the channel button moves the frames to channel c, so the controls read below show
    // that channel. A one-channel conversion has no other channel to select.
    if (shape.Channels > 1) d.ColorRadioGroup->Button(c)->click();
    if (method == 0) {
      tag_CHANNELRULES& rules = shape.Lines[c];
      // The rules are cleared first, so rules left in the record beyond what the grid shows cannot
      // reach the built table.
      rules = tag_CHANNELRULES{};
      // Rows are read until the first row whose first cell is empty, up to kMaxLineRules rows. The
      // four cells of each row become one rule, in column order.
      for (int r = 0; r < kMaxLineRules && !d.FrameDLine->DepthGrid->item(r, 0)->text().isEmpty(); ++r) {
        auto cell = [&](int k) { return d.FrameDLine->DepthGrid->item(r, k)->text().toUInt(); };
        rules.Rule[r] = {cell(0), cell(1), cell(2), cell(3)};
        rules.RuleCount = r + 1;
      }
    } else if (method == 1) {
      for (int j = 0; j < 16; ++j) {
        // Rows past the output depth are not in use and get code 0. A used row's code is the combo
        // index, plus 0x80 when its invert box is ticked: index 3 ticked gives 0x83.
        const bool used = j < shape.OutBits;
        shape.BitSelect[c][j] = used ? static_cast<uint8_t>(d.FrameDBit->BitCombo[j]->currentIndex() |
                                                            (d.FrameDBit->InvertBox[j]->isChecked() ? 0x80 : 0))
                                     : 0;
      }
    }
  }
  // The tables are built by the same library functions a record's tables go through, fed with the
  // rules or codes just read off the controls.
  if (method == 0)
    return TablesOfShownSets(shape, [&](void* set[4]) {
      return FnLutFromLines(shape.Channels, shape.OutBits, shape.LutBytes, set, shape.Lines);
    });
  if (method == 1)
    return TablesOfShownSets(shape, [&](void* set[4]) {
      return FnLutFromBits(shape.Channels, shape.OutBits, shape.LutBytes, set, shape.BitSelect);
    });
  // The table method: every page of every channel as the grid shows it.
  ShownTables out(static_cast<size_t>(shape.Channels));
  // A 16-bit input table is shown 256 rows at a time. The page bar selects one of 256 pages, and
  // the pages taken in order give entries 0 to 65535.
  const int pages = shape.InBits == 16 ? 256 : 1;
  for (int c = 0; c < shape.Channels; ++c) {
    if (shape.Channels > 1) d.ColorRadioGroup->Button(c)->click();
    for (int p = 0; p < pages; ++p) {
      if (pages > 1) d.FrameDLUT->PageTrackBar->setValue(p);
      // Column 1 of each row holds that row's entry value.
      for (int r = 0; r < 256; ++r) out[static_cast<size_t>(c)].push_back(d.FrameDLUT->DepthGrid->item(r, 1)->text().toUInt());
    }
  }
  return out;
}

// Fixture that runs option actions on a document with the real dialogs and the default depth
// tables. A test can drive a dialog and then compare the document's image with a direct
// conversion.
class DepthRoad : public mvtest::DocFixture {
 protected:
  DepthRoad() {
    mvtest::TestApp();
    // Each option-dialog request from the document is answered by the real dialog factory, so
    // ActionExecute opens a real TDepthOptDlg.
    ui.create = [](const MvrOptionDlgRequest& request) { return CreateOptionDlg(request); };
    // Table space is allocated before the table files are read into it.
    prm.AllocDepthLuts();
    prm.ReadAll();  // the default table files
  }

  // The source converted by the raster library with these tables.
  std::vector<uint16_t> Direct(const CMovraImg& src, int outBits, const ShownTables& tables) {
    const tag_IMAGEDESC& s = src.GetDesc();
    CMovraImg dst;
    // The destination keeps the source's size and channel count and takes the output depth.
    mvtest::MakeMovraImage(dst, s.width, s.height, outBits, s.channels);
    std::vector<std::vector<uint8_t>> bytes;
    const void* t[4] = {};
    for (const auto& table : tables) {
      // Each table is packed into bytes at the output width; for example, 256 entries at 16 bits
      // make 512 bytes.
      std::vector<uint8_t> b(table.size() * (outBits / 8));
      for (size_t i = 0; i < table.size(); ++i) {
        if (outBits == 16)
          reinterpret_cast<uint16_t*>(b.data())[i] = static_cast<uint16_t>(table[i]);
        else
          b[i] = static_cast<uint8_t>(table[i]);
      }
      bytes.push_back(std::move(b));
    }
    // Pointers are set only for the channels that have tables; the rest stay null.
    for (size_t c = 0; c < bytes.size(); ++c) t[c] = bytes[c].data();
    const tag_POSTPROC post{};
    // The raster library's own conversion, returning 0 on success, gives the reference that the
    // document's result must match.
    EXPECT_EQ(RASTER_Depth(&dst.GetDesc(), dst.GetBits(), &s, src.GetBits(), t[0], t[1], t[2], t[3], &post), 0);
    return mvtest::SamplesOf(dst);
  }
};

TEST_F(DepthRoad, OkConvertsWithTheTablesTheDialogShows) {
  // Each case names an action id, the image type to load, the output depth the result must have,
  // and the edits made in the dialog before OK.
  struct Case {
    const char* name;
    int funcId;
    int type;
    int outBits;
    std::function<void(TDepthOptDlg&)> edit;
  };
  const Case cases[] = {
      {"16 to 8 bits through an expression table", 4, 16, 8,
       [](TDepthOptDlg& d) {
         // Button 2 selects the table method.
         d.MethodRadioGroup->Button(2)->click();
         // The handler for the expression dialog is set up before the click that opens it, because
         // that dialog runs modal and the click does not return until it closes.
         mvtest::WhenModal<TOffsetGainDlg>([](TOffsetGainDlg& g) {
           g.GainEdit->setText("0.01");
           g.OffsetEdit->setText("3");
           g.OKBtn->click();
         });
         d.FrameDLUT->ExprButton->click();
         d.FrameDLUT->DepthGrid->item(7, 1)->setText("250");  // typed on page 0
       }},
      {"RGB tone correction through bit choices", 5, 24, 8,
       [](TDepthOptDlg& d) {
         d.MethodRadioGroup->Button(1)->click();
         d.ColorRadioGroup->Button(1)->click();
         d.FrameDBit->BitCombo[7]->setCurrentIndex(1);
         // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
         // signal is emitted by hand to reach the dialog's handler.
         emit d.FrameDBit->BitCombo[7]->activated(1);
         d.FrameDBit->InvertBox[0]->click();
       }},
      {"8 to 16 bits through an added rule", 3, 8, 16,
       [](TDepthOptDlg& d) {
         d.MethodRadioGroup->Button(0)->click();
         // The added rule maps inputs 100..150 onto a falling output range, from 60000 down to
         // 1000.
         mvtest::WhenModal<TLinearRangeDlg>([](TLinearRangeDlg& r) {
           r.ILoEdit->setText("100");
           r.IHiEdit->setText("150");
           r.OLoEdit->setText("60000");
           r.OHiEdit->setText("1000");
           r.OKBtn->click();
         });
         d.FrameDLine->Button1->click();
       }},
      {"CMYK 16-bit tone correction through the default table", 5, 64, 16,
       [](TDepthOptDlg& d) {
         d.MethodRadioGroup->Button(2)->click();
         d.FrameDLUT->InverseButton->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh document with a 19 by 7 image of the case's type.
    NewDocument();
    Load(c.type, 19, 7);
    // A copy of the image is taken before the action, so the direct conversion starts from the
    // same samples.
    const CMovraImg src = *doc->Current()->GetMain();
    ShownTables shown;
    // Set inside the handler to prove the dialog was actually shown.
    bool driven = false;
    mvtest::WhenModal<TDepthOptDlg>([&](TDepthOptDlg& d) {
      driven = true;
      c.edit(d);
      const int method = d.MethodRadioGroup->ItemIndex();
      tag_DEPTHPRM shape;
      tag_OPTCOMMON block;
      // GetParams gives the shape (channels, depths, table size) plus the rules and codes that
      // ShownOf builds from. ShownOf takes the shape by value, so this record stays as read.
      d.GetParams(&block, &shape);
      shown = ShownOf(d, shape);
      // Reading the tables clicks channel buttons and pages, yet the method must still be the one
      // the edits chose.
      EXPECT_EQ(d.MethodRadioGroup->ItemIndex(), method);
      d.OKBtn->click();
    });
    // OK is clicked inside the handler, so the action must convert and return 0.
    ASSERT_EQ(doc->ActionExecute(c.funcId), 0);
    ASSERT_TRUE(driven);
    // The document's result must equal the raster library's conversion of the saved source with
    // exactly the shown tables.
    EXPECT_EQ(CurrentSamples(), Direct(src, c.outBits, shown));
    // The new type is the channel count times the output depth. Types 16, 48 and 64 are divided by
    // 16, others by 8: type 24 to 8 bits gives 24 / 8 * 8 = 24, and type 64 at 16 bits gives 64 /
    // 16 * 16 = 64.
    EXPECT_EQ(doc->Current()->GetMain()->GetType(), c.type / (c.type == 16 || c.type == 48 || c.type == 64 ? 16 : 8) * c.outBits);
  }
  // No message box may appear in any of the cases.
  EXPECT_TRUE(boxes.messages().empty());
}

// Deleting a rule, previewing and then cancelling must leave the image, the stored rules and the
// common block's Used flag untouched.
TEST_F(DepthRoad, CancelKeepsTheImageAndTheStoredRecord) {
  Load(8, 9, 5);
  const std::vector<uint16_t> before = CurrentSamples();
  const tag_CHANNELRULES stored = prm.Depth[DepthGray8To8].Lines[0];
  mvtest::WhenModal<TDepthOptDlg>([](TDepthOptDlg& d) {
    d.FrameDLine->DeleteAction->trigger();
    d.PreviewButton->click();
    d.CancelBtn->click();
  });
  // On cancel, the action returns 998 and does not convert.
  EXPECT_EQ(doc->ActionExecute(5), 998);
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(prm.Depth[DepthGray8To8].Lines[0].RuleCount, stored.RuleCount);
  EXPECT_EQ(prm.DepthCommon[DepthGray8To8].Used, 0);
}

}  // namespace
