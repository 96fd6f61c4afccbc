// Every function with an option dialog, on every image type it takes,
// through the real dialog and document, ended four ways: OK alone, OK after
// one preview, OK after two previews, and Cancel after a preview. The first
// three give the same document and store the same parameters; Cancel leaves
// the document (image and both stacks) and the parameter files as they were.
// Previews may change the image's type, size and channels on the way.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialog_road.h"
#include "doc_snapshot.h"
#include "mvdialogs/affinedlg.h"
#include "mvdialogs/analyoptdlg.h"
#include "mvdialogs/avedlg.h"
#include "mvdialogs/chmixerdlg.h"
#include "mvdialogs/coorddlg.h"
#include "mvdialogs/customdlg.h"
#include "mvdialogs/deinterlacedlg.h"
#include "mvdialogs/depthdlg.h"
#include "mvdialogs/edgedlg.h"
#include "mvdialogs/framedlut.h"
#include "mvdialogs/monodlg.h"
#include "mvdialogs/morphdlg.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/rankdlg.h"
#include "mvdialogs/recanvasdlg.h"
#include "mvplatform/ini.h"
#include "mvradiogroup/radiogroup.h"
#include "reference_tools.h"

namespace {

namespace fs = std::filesystem;
using Edit = std::function<void(TOptDlgBase&)>;

// An edit of one dialog class: what the user changes so that the run
// computes something and stores something other than the defaults.
template <typename Dlg>
Edit EditOf(std::function<void(Dlg&)> edit) {
  return [edit](TOptDlgBase& base) {
    auto* dlg = dynamic_cast<Dlg*>(&base);
    ASSERT_NE(dlg, nullptr);
    edit(*dlg);
  };
}

struct Row {
  int funcId;
  std::vector<int> types;
  Edit edit;
  bool fails = false;  // the library offers no such operator: every run fails
};

const std::vector<int> kAllTypes = {1, 8, 16, 24, 32, 48, 64};

const Edit kDepthEdit = EditOf<TDepthOptDlg>([](TDepthOptDlg& d) {
  d.MethodRadioGroup->Button(2)->click();
  d.FrameDLUT->InverseButton->click();
});
const Edit kEdgeEdit = EditOf<TEdgeOptDlg>([](TEdgeOptDlg& d) {
  d.MixRadioG->Button(1)->click();
  d.PostProcFrame1->NormalizeCheckBox->setChecked(true);
});
const Edit kRankEdit = EditOf<TRankOptDlg>([](TRankOptDlg& d) {
  d.SizeComboBox->setCurrentIndex(1);
  d.OuterRadioG->Button(3)->click();
});
Edit CoordinateEdit(const char* x, const char* y) {
  return EditOf<TCoordinateOptDlg>([x, y](TCoordinateOptDlg& d) {
    d.XValueEdit->setText(QString::fromUtf8(x));
    if (y) d.YValueEdit->setText(QString::fromUtf8(y));
  });
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {3, {8, 24, 32}, kDepthEdit},
      {4, {16, 48, 64}, kDepthEdit},
      {5, {8, 16, 24, 32, 48, 64}, kDepthEdit},
      {8, {8, 16, 24, 32, 48, 64},
       EditOf<TChMixerOptDlg>([](TChMixerOptDlg& d) {
         // Gray in gives RGB out, colour in gives gray out: the channels change.
         const bool gray = !d.Cell[0][1]->isEnabled();
         d.OutImgRadioGroup->Button(gray ? 1 : 0)->click();
         d.Cell[gray ? 1 : 0][4]->setText(QStringLiteral("3"));
       })},
      {9, {8},
       EditOf<TMonoOptDlg>([](TMonoOptDlg& d) {
         d.DescRadioG->Button(5)->click();
         d.LoEdit->setText(QStringLiteral("200"));
         d.HiEdit->setText(QStringLiteral("40"));
       })},
      {11, {8, 16},
       EditOf<TAveOptDlg>([](TAveOptDlg& d) {
         d.WeightRadioG->Button(1)->click();
         d.SigmaEdit->setText(QStringLiteral("1.25"));
         d.SizeComboBox->setCurrentIndex(1);
       })},
      {12, {8, 16}, kRankEdit},
      {13, {8, 16}, kRankEdit},
      {14, {8, 16}, kRankEdit},
      {16, {8, 16}, kEdgeEdit},
      {17, {8, 16}, kEdgeEdit},
      {18, {8, 16}, kEdgeEdit},
      {19, {8, 16}, kEdgeEdit},
      {20, {8, 16}, kEdgeEdit, true},
      {21, {8, 16}, kEdgeEdit, true},
      {22, {8, 16}, kEdgeEdit, true},
      {26, {1},
       EditOf<TMorphOptDlg>([](TMorphOptDlg& d) {
         d.ProcRadioG->Button(1)->click();
         d.NeighborCheckBox[0]->setChecked(false);
         d.OuterRadioG->Button(2)->click();
       })},
      {27, {8, 16},
       EditOf<TCustomOptDlg>([](TCustomOptDlg& d) { d.OprGrid->item(0, 0)->setText(QStringLiteral("2")); })},
      {28, kAllTypes,
       EditOf<TReCanvasOptDlg>([](TReCanvasOptDlg& d) {
         d.WidthEdit->setText(QStringLiteral("20"));
         d.HeightEdit->setText(QStringLiteral("9"));
       })},
      {29, kAllTypes, EditOf<TDeInterlaceOptDlg>([](TDeInterlaceOptDlg& d) { d.FieldRadioG->Button(1)->click(); })},
      {30, kAllTypes, CoordinateEdit("1.5", "0.5")},
      {31, kAllTypes, CoordinateEdit("30", nullptr)},
      {32, kAllTypes, CoordinateEdit("20", nullptr)},
      {33, kAllTypes, CoordinateEdit("-20", nullptr)},
      {34, kAllTypes,
       EditOf<TAffineOptDlg>([](TAffineOptDlg& d) {
         d.C00Edit->setText(QStringLiteral("1.5"));
         d.C10Edit->setText(QStringLiteral("0.25"));
       })},
      {37, {1, 8}, EditOf<TAnalyLocOptDlg>([](TAnalyLocOptDlg& d) { d.HorNumCheck->click(); })},
      {38, {1, 8}, EditOf<TAnalyColOptDlg>([](TAnalyColOptDlg& d) { d.AreaCheck->click(); })},
  };
  return rows;
}

struct Case {
  const Row* row;
  int type;
};

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const Row& row : Rows())
    for (int type : row.types) out.push_back({&row, type});
  return out;
}

std::string NameOf(const testing::TestParamInfo<Case>& info) {
  return "Func" + std::to_string(info.param.row->funcId) + "Type" + std::to_string(info.param.type);
}

// How a run ends; Cancel comes after a preview where the dialog has one.
enum class End { Ok, OkAfterPreview, OkAfterTwoPreviews, CancelAfterPreview };

// Canvas resize, de-interlace and the measurements have no preview.
bool HasPreview(int funcId) { return funcId < 28 || (funcId >= 30 && funcId <= 34); }

QPushButton* PreviewButtonOf(QDialog& d) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("プレビュー(&P)")) return b;
  return nullptr;
}

// Every file of the data folder by name: its bytes, or none while it is
// still the file the store made first (same size and time).
using Files = std::map<std::string, std::optional<std::vector<uint8_t>>>;
using Stamps = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

Stamps StampsOf(const std::string& folder) {
  Stamps out;
  for (const auto& e : fs::directory_iterator(folder))
    out[e.path().filename().string()] = {e.file_size(), e.last_write_time()};
  return out;
}

// Names of the files that differ between two states of the data folder.
std::vector<std::string> Differing(const Files& a, const Files& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a) {
    auto other = b.find(name);
    if (other == b.end() || other->second != bytes) out.push_back(name);
  }
  for (const auto& [name, bytes] : b)
    if (a.count(name) == 0) out.push_back(name);
  return out;
}

struct Outcome {
  int rc;
  mvtest::DocSnapshot doc;
  Files data;  // after the store has written what it holds
};

class DialogModes : public mvtest::DialogRoad, public testing::WithParamInterface<Case> {
 protected:
  DialogModes() : first_(StampsOf(prm.DataDir)) {}

  Files DataFiles() const {
    Files out;
    for (const auto& [name, stamp] : StampsOf(prm.DataDir)) {
      auto first = first_.find(name);
      if (first != first_.end() && first->second == stamp) out[name] = std::nullopt;
      else out[name] = mvtest::ReadBytes(prm.DataDir + "/" + name);
    }
    return out;
  }

  // The program as a first start leaves it (default records, default
  // table files, no parameter INI), with an image that has one undo and
  // one redo entry.
  void Start() {
    const Case& c = GetParam();
    for (const auto& [name, bytes] : DataFiles())
      if (bytes) fs::remove(fs::path(prm.DataDir) / name);
    IniDiscard(prm.IniPath.c_str());
    prm.FreeDepthLuts();
    prm.SetDefaults();
    if (c.row->funcId >= 3 && c.row->funcId <= 5) {
      // The depth records' tables as the program reads them at start.
      ASSERT_EQ(prm.AllocDepthLuts(), 0);
      prm.ReadAll();
    }
    // OK alone means no preview at all, also where the dialog would preview on showing.
    prm.Common(c.row->funcId, c.type)->AutoPreView = 0;
    NewDocument();
    Load(c.type, 16, 12, 7);
    ASSERT_EQ(doc->ActionExecute(10), 0);
    ASSERT_EQ(doc->ActionExecute(10), 0);
    ASSERT_EQ(doc->ActionExecute(0), 0);
    ASSERT_EQ(doc->UndoCount(), 1u);
    ASSERT_EQ(doc->RedoCount(), 1u);
  }

  Outcome Stored() {
    EXPECT_EQ(prm.WriteAll(), 0);
    return {0, mvtest::SnapshotOf(*doc), DataFiles()};
  }

  Outcome Run(End end) {
    const Row& row = *GetParam().row;
    const int previews = end == End::Ok ? 0 : end == End::OkAfterTwoPreviews ? 2 : 1;
    bool shown = false;
    mvtest::WhenModal<TOptDlgBase>([&](TOptDlgBase& d) {
      shown = true;
      row.edit(d);
      QPushButton* preview = PreviewButtonOf(d);
      EXPECT_EQ(preview != nullptr, HasPreview(row.funcId));
      for (int i = 0; i < previews && preview; ++i) preview->click();
      (end == End::CancelAfterPreview ? d.CancelBtn : d.OKBtn)->click();
    });
    const int rc = doc->ActionExecute(row.funcId);
    EXPECT_TRUE(shown);
    Outcome out = Stored();
    out.rc = rc;
    return out;
  }

 private:
  const Stamps first_;
};

TEST_P(DialogModes, PreviewsChangeNothingOkStoresCancelKeeps) {
  const Case& c = GetParam();
  const Row& row = *c.row;
  // What the store writes for the function when it keeps its defaults.
  Start();
  prm.Common(row.funcId, c.type)->Used = 1;
  const Files defaults = Stored().data;

  Start();
  const Outcome before = Stored();
  const Outcome ok = Run(End::Ok);
  if (row.fails) {
    EXPECT_EQ(ok.rc, -999);
    EXPECT_EQ(ok.doc, before.doc);
    EXPECT_EQ(Differing(ok.data, before.data), std::vector<std::string>{});
  } else {
    ASSERT_EQ(ok.rc, 0) << testing::PrintToString(boxes.texts());
    EXPECT_TRUE(boxes.texts().empty()) << testing::PrintToString(boxes.texts());
    EXPECT_FALSE(Differing(ok.data, defaults).empty()) << "the edit is not stored";
    if (row.funcId != 37 && row.funcId != 38) {
      EXPECT_NE(ok.doc, before.doc) << "the edit changes the image";
    }
  }

  if (HasPreview(row.funcId)) {
    for (End end : {End::OkAfterPreview, End::OkAfterTwoPreviews}) {
      SCOPED_TRACE(end == End::OkAfterPreview ? "one preview" : "two previews");
      Start();
      boxes.Clear();
      const Outcome after = Run(end);
      EXPECT_EQ(after.rc, ok.rc);
      EXPECT_EQ(after.doc, ok.doc);
      EXPECT_EQ(Differing(after.data, ok.data), std::vector<std::string>{});
    }
  }

  Start();
  const Outcome kept = Stored();
  const Outcome cancelled = Run(End::CancelAfterPreview);
  EXPECT_EQ(cancelled.rc, 998);
  EXPECT_EQ(cancelled.doc, kept.doc);
  EXPECT_EQ(Differing(cancelled.data, kept.data), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogModes, testing::ValuesIn(Cases()), NameOf);

}  // namespace
