// The measurement option dialogs, the result grid and the result window.
// The library's header comes before Qt's, whose `slots` macro it would meet.
#include "mvanalisys.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc_fixture.h"
#include "keyboard_reach.h"
#include "message_recorder.h"
#include "movra_image_builder.h"
#include "mvdialogs/analyoptdlg.h"
#include "mvdialogs/analyresult.h"
#include "mvdialogs/optdlgfactory.h"
#include "mvplatform/csvfile.h"
#include "mvplatform/ini.h"
#include "mvplatform/memblock.h"
#include "mvplatform/sjis.h"
#include "mvplatform/usermessages.h"
#include "mvwrappers/wrappers.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

using Texts = std::vector<std::string>;

struct Msg {
  unsigned message;
  intptr_t wParam, lParam;
  bool operator==(const Msg&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Msg& m) {
  return o << std::hex << m.message << std::dec << "(" << m.wParam << "," << m.lParam << ")";
}

// A stand-in main window that records what the result window sends and posts.
class Owner {
 public:
  Owner() : handle_(WindowRegister(&Owner::Proc, this)) {}
  ~Owner() { WindowUnregister(handle_); }
  HWINDOW handle() const { return handle_; }
  std::vector<Msg> got;

 private:
  static intptr_t Proc(void* self, unsigned m, intptr_t w, intptr_t l) {
    static_cast<Owner*>(self)->got.push_back({m, w, l});
    return 0;
  }
  HWINDOW handle_;
};

// The measurement of an 8-bit image as the document makes it, freed with it.
struct Features {
  tag_ANALYCOLPRM record{};
  Features(const CMovraImg& img, uint32_t select) {
    record.Select = select;
    record.Values = img.GetType() == 1 ? 2 : 256;
    EXPECT_EQ(FnAnalyColor(&img, nullptr, &record), 0);
  }
  ~Features() { ANALY_FreeByColorBuffer(record.Result); }
};

CMovraImg Image(int width, int height, const std::vector<uint16_t>& samples, int type = 8) {
  CMovraImg img;
  mvtest::MakeMovraImage(img, width, height, 8, 1, samples);
  img.SetType(type);
  return img;
}

// 20 x 8 of level 0 with level 5 on x 10..13, y 2..4 and level 9 at (0, 0).
CMovraImg Blocks() {
  std::vector<uint16_t> s(20 * 8, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 10; x <= 13; ++x) s[y * 20 + x] = 5;
  s[0] = 9;
  return Image(20, 8, s);
}

// A feature window over Blocks(), filled and not yet shown.
struct BlocksWindow {
  Owner owner;
  CMovraImg img = Blocks();
  Features f;
  TFormAnalyResult w;
  BlocksWindow(uint32_t select, const std::string& ini) : f(img, select), w(owner.handle(), ini) {
    w.ShowColor(f.record);
  }
};

class Measure : public ::testing::Test {
 protected:
  Measure() { mvtest::TestApp(); }
  std::string Ini() const { return dir.file("movra32.ini"); }
  void Deliver() { QCoreApplication::sendPostedEvents(); }
  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
};

// --- The option dialogs -----------------------------------------------------

TEST_F(Measure, OptionDialogsTickTheirBitsAndLeaveTheOthers) {
  TAnalyLocOptDlg loc(nullptr);
  EXPECT_EQ(loc.windowTitle(), QStringLiteral("投影値計測 オプション"));
  EXPECT_EQ(loc.GroupBox1->title(), QStringLiteral("選択(&S)"));
  const std::vector<std::pair<QCheckBox*, const char*>> locBoxes = {
      {loc.HorNumCheck, "水平方向、画素値0以外の画素数(&H)"}, {loc.VerNumCheck, "垂直方向、画素値0以外の画素数(&V)"},
      {loc.HorColorCheck, "水平方向、画素値の合計(&X)"}, {loc.VerColorCheck, "垂直方向、画素値の合計(&Y)"}};
  for (auto [box, caption] : locBoxes) EXPECT_EQ(box->text().toStdString(), caption);
  tag_OPTCOMMON common{};
  loc.SetParams(common, tag_ANALYLOCPRM{0xF0000005u, {}, 0, 0, 0, 0});
  loc.show();
  EXPECT_EQ((std::vector<bool>{loc.HorNumCheck->isChecked(), loc.VerNumCheck->isChecked(),
                               loc.HorColorCheck->isChecked(), loc.VerColorCheck->isChecked()}),
            (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(loc.HideDlgCheck->isVisible());
  EXPECT_FALSE(loc.HideDlgCheck->isEnabled());
  loc.VerNumCheck->click();
  loc.HorColorCheck->click();
  loc.OKBtn->click();
  EXPECT_EQ(loc.result(), QDialog::Accepted);
  tag_ANALYLOCPRM out{};
  loc.GetParams(&common, &out);
  EXPECT_EQ(out.Select, 0xF0000003u);
  EXPECT_EQ(common.SkipNextDlg, 0);

  TAnalyColOptDlg col(nullptr);
  EXPECT_EQ(col.windowTitle(), QStringLiteral("特徴量計測 オプション"));
  const std::vector<std::pair<QCheckBox*, const char*>> colBoxes = {
      {col.AreaCheck, "面積(&A)"},
      {col.RegionCheck, "外接矩形領域(&R)"},
      {col.FeretCheck, "フェレ径(&F)"},
      {col.GravityIntCheck, "重心（幾何、整数）(&W)"},
      {col.GravityCheck, "重心（モーメント、小数）(&E)"},
      {col.OutLen4Check, "&4連結境界数"},
      {col.OutLen8Check, "&8連結境界数"},
      {col.Moment1OrgCheck, "&1次モーメント（原点基準）"},
      {col.Moment2OrgCheck, "&2次モーメント（原点基準）"},
      {col.PAngleOrgCheck, "傾き（原点基準）(&P)"},
      {col.GMoment2Check, "2次モーメント（重心基準）"},
      {col.GPAngleCheck, "傾き（重心基準）"}};
  col.SetParams(common, tag_ANALYCOLPRM{0x10000800u, {}, 256});
  col.show();
  for (size_t bit = 0; bit < colBoxes.size(); ++bit) {
    EXPECT_EQ(colBoxes[bit].first->text().toStdString(), colBoxes[bit].second);
    EXPECT_EQ(colBoxes[bit].first->isChecked(), bit == 11) << bit;
  }
  col.AreaCheck->click();
  col.OKBtn->click();
  tag_ANALYCOLPRM colOut{};
  col.GetParams(&common, &colOut);
  EXPECT_EQ(colOut.Select, 0x10000801u);
}

TEST_F(Measure, NothingTickedKeepsTheDialogOpenWithItsMessage) {
  TAnalyColOptDlg col(nullptr);
  tag_OPTCOMMON common{};
  col.SetParams(common, tag_ANALYCOLPRM{0x1u, {}, 256});
  col.show();
  col.AreaCheck->click();
  col.OKBtn->click();
  EXPECT_TRUE(col.isVisible());
  EXPECT_NE(col.result(), QDialog::Accepted);
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, "解析したい特徴量を選択してください。");
  EXPECT_EQ(boxes.messages()[0].caption, "(null)");
  EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_INFORMATION);
}

class MeasureRoad : public mvtest::DocFixture {
 protected:
  MeasureRoad() {
    mvtest::TestApp();
    ui.create = [](const MvrOptionDlgRequest& request) { return CreateOptionDlg(request); };
  }
};

TEST_F(MeasureRoad, TheDocumentRunsWhatTheDialogTicked) {
  Load(8);
  prm.AnalyCol.Select = 0x1;
  QTimer::singleShot(0, [] {
    auto* dlg = dynamic_cast<TAnalyColOptDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->GPAngleCheck->click();
    dlg->OKBtn->click();
  });
  ASSERT_EQ(doc->ActionExecute(38), 0);
  EXPECT_EQ(prm.AnalyCol.Select, 0x801u);
  EXPECT_EQ(ui.dialogsCreated, std::vector<int>{38});
  QTimer::singleShot(0, [] {
    auto* dlg = dynamic_cast<TAnalyLocOptDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->CancelBtn->click();
  });
  EXPECT_EQ(doc->ActionExecute(37), 998);
}

// --- The grid text ----------------------------------------------------------

TEST_F(Measure, ProjectionsOf200By100FillTwoHundredRowsAndFiveColumns) {
  std::vector<uint32_t> colCount(200), colSum(200), rowCount(100), rowSum(100);
  for (int i = 0; i < 200; ++i) colCount[i] = i % 3, colSum[i] = i * 7;
  for (int i = 0; i < 100; ++i) rowCount[i] = i % 2, rowSum[i] = 0xFFFFFFF0u + i % 16;
  tag_ANALYLOCPRM r{0xF, {colCount.data(), colSum.data(), rowCount.data(), rowSum.data()}, 0, 0, 200, 100};
  const TResultTable t = LocationTable(r);
  EXPECT_EQ(t.rows, 200);
  EXPECT_EQ(t.header, (Texts{"座標", "画素数(X)", "画素値(X)", "画素数(Y)", "画素値(Y)"}));
  struct Cell {
    int column, row;
    const char* text;
  };
  for (const Cell& c : {Cell{0, 1, "0"}, Cell{0, 200, "199"}, Cell{1, 1, ""}, Cell{1, 2, "1"}, Cell{2, 1, ""},
                        Cell{2, 200, "1393"}, Cell{3, 1, ""}, Cell{3, 2, "1"}, Cell{4, 1, "4294967280"},
                        Cell{4, 100, "4294967283"}, Cell{3, 101, ""}, Cell{4, 101, ""}, Cell{4, 200, ""}})
    EXPECT_EQ(t.Cell(c.column, c.row), c.text) << c.column << "," << c.row;

  tag_ANALYLOCPRM rowsOnly{0x8, {nullptr, nullptr, nullptr, rowSum.data()}, 0, 0, 200, 100};
  EXPECT_EQ(LocationTable(rowsOnly).header, (Texts{"座標", "画素値(Y)"}));
}

TEST_F(Measure, FeatureGridsShowLevelsPresentAndEmptyCellsForTheAbsent) {
  const CMovraImg img = Blocks();
  Features all(img, 0xFFF);
  const TResultTable t = ColorTable(all.record);
  ASSERT_EQ(t.Columns(), 22);
  EXPECT_EQ(t.rows, 256);
  EXPECT_EQ(t.header, (Texts{"画素値", "面積", "左端", "上端", "右端", "下端", "フェレ径(X)", "フェレ径(Y)",
                             "重心int(X)", "重心int(Y)", "重心(X)", "重心(Y)", "4連結境界数", "8連結境界数",
                             "1次ﾓｰﾒﾝﾄ(X,原点基準)", "1次ﾓｰﾒﾝﾄ(Y,原点基準)", "2次ﾓｰﾒﾝﾄ(X,原点基準)",
                             "2次ﾓｰﾒﾝﾄ(Y,原点基準)", "傾き(原点)", "2次ﾓｰﾒﾝﾄ(X,重心基準)", "2次ﾓｰﾒﾝﾄ(Y,重心基準)",
                             "傾き(重心)"}));
  EXPECT_EQ(t.widths[0], 40);
  EXPECT_EQ(t.widths[10], 120);
  // Level 5: 12 pixels on x 10..13, y 2..4.
  const Texts five = {"5", "12", "10", "2", "13", "4", "4", "3", "11", "3", "11.500", "3.000", "10", "10",
                      "138.000", "36.000", "1602.000", "116.000", "14.563", "15.000", "8.000", ""};
  for (int c = 0; c < 22; ++c) EXPECT_EQ(t.Cell(c, 6), five[c]) << t.header[c];
  // Level 9: one pixel at the origin, whose moments are all 0.
  EXPECT_EQ(t.Cell(1, 10), "1");
  EXPECT_EQ(t.Cell(10, 10), "");
  // Level 7 is absent: every cell but its number empty.
  EXPECT_EQ(t.Cell(0, 8), "7");
  for (int c = 1; c < 22; ++c) EXPECT_EQ(t.Cell(c, 8), "") << t.header[c];

  std::vector<uint16_t> two(6 * 4, 0);
  two[7] = two[8] = 255;
  Features level(Image(6, 4, two, 1), 0x3);
  const TResultTable t2 = ColorTable(level.record);
  EXPECT_EQ(t2.rows, 2);
  EXPECT_EQ((Texts{t2.Cell(0, 1), t2.Cell(1, 1), t2.Cell(0, 2), t2.Cell(1, 2), t2.Cell(2, 2), t2.Cell(4, 2)}),
            (Texts{"0", "22", "1", "2", "1", "2"}));
}

TEST_F(Measure, CsvQuotesTheHeaderAloneAndEndsLinesWithoutAComma) {
  std::vector<uint16_t> s(4 * 2, 3);
  s[0] = 0;
  Features f(Image(4, 2, s), 0x1);
  const std::string csv = ColorTable(f.record).Csv();
  EXPECT_EQ(csv.substr(0, csv.find("\n3,")), "\"画素値\",\"面積\"\n0,1\n1,\n2,");
  EXPECT_NE(csv.find("\n3,7\n4,\n"), std::string::npos);
  EXPECT_EQ(csv.substr(csv.size() - 6), "\n255,\n");
}

// --- The window ---------------------------------------------------------------

TEST_F(Measure, PickingALevelCentresOnItsBoxAndHighlightsIt) {
  BlocksWindow b(0x1, Ini());
  Owner& owner = b.owner;
  TFormAnalyResult& w = b.w;
  EXPECT_TRUE(owner.got.empty());
  EXPECT_TRUE(w.Panel5->isVisibleTo(&w));
  w.show();
  // Shown: row 1 is level 0 over the whole image.
  EXPECT_EQ(owner.got, (std::vector<Msg>{{UM_CENTERON, 9, 3}, {UM_HIGHLIGHTVALUE, 0, 0}}));
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Msg> want;
  };
  const Step steps[] = {
      {"level 5, box 10..13", [&] { w.SelectRow(6); }, {{UM_CENTERON, 11, 3}, {UM_HIGHLIGHTVALUE, 5, 0}}},
      {"absent level 7", [&] { w.SelectRow(8); }, {{UM_HIGHLIGHTVALUE, 7, 0}}},
      {"highlight box unticked", [&] { w.DispSelLabelCheck->click(); }, {{UM_HIGHLIGHTVALUE, -1, 0}}},
      {"reversed ramp", [&] { w.InversePalleteCheckBox->click(); }, {{UM_HIGHLIGHTVALUE, -1, 1}}},
      {"another row, still unticked", [&] { w.SelectRow(10); }, {{UM_HIGHLIGHTVALUE, -1, 1}}},
      {"highlight box ticked", [&] { w.DispSelLabelCheck->click(); },
       {{UM_CENTERON, 0, 0}, {UM_HIGHLIGHTVALUE, 9, 1}}},
      {"same row again", [&] { w.SelectRow(10); }, {}},
  };
  for (const Step& s : steps) {
    owner.got.clear();
    s.act();
    EXPECT_EQ(owner.got, s.want) << s.what;
  }
}

TEST_F(Measure, TwoLevelRowsAreLevelsZeroAnd255) {
  Owner owner;
  std::vector<uint16_t> s(6 * 4, 0);
  s[6 * 2 + 3] = 255;
  Features f(Image(6, 4, s, 1), 0x1);
  TFormAnalyResult w(owner.handle(), Ini());
  w.ShowColor(f.record);
  w.show();
  owner.got.clear();
  w.SelectRow(2);
  EXPECT_EQ(owner.got, (std::vector<Msg>{{UM_CENTERON, 3, 2}, {UM_HIGHLIGHTVALUE, 255, 0}}));
  EXPECT_EQ(w.Table().Cell(0, 2), "1");
}

TEST_F(Measure, ClosingReportsTheViewKindOnce) {
  struct Case {
    const char* name;
    bool features;
    bool failCopy;
  };
  for (const Case& c : {Case{"projections", false, false}, Case{"features", true, false},
                        Case{"features without the box copy", true, true}}) {
    Owner owner;
    const CMovraImg img = Blocks();
    Features f(img, 0x1);
    std::vector<uint32_t> counts(20, 1);
    const tag_ANALYLOCPRM loc{0x1, {counts.data(), nullptr, nullptr, nullptr}, 0, 0, 20, 8};
    TFormAnalyResult w(owner.handle(), Ini());
    if (c.failCopy) MemSetFailHook([](size_t) { return 1; });
    if (c.features) {
      w.ShowColor(f.record);
    } else {
      w.ShowLocation(loc);
    }
    MemSetFailHook(nullptr);
    w.show();
    EXPECT_EQ(w.Table().rows, c.failCopy ? 0 : c.features ? 256 : 20) << c.name;
    EXPECT_EQ(w.Panel5->isVisible(), c.features && !c.failCopy) << c.name;
    owner.got.clear();
    w.Button1->click();
    w.close();
    Deliver();
    EXPECT_EQ(owner.got, (std::vector<Msg>{{UM_RESULTCLOSED, 0, c.features ? 1 : 0}})) << c.name;
    EXPECT_FALSE(w.isVisible());
  }
}

TEST_F(Measure, ThePlaceIsKeptInTheIni) {
  Owner owner;
  {
    TFormAnalyResult w(owner.handle(), Ini());
    EXPECT_EQ(w.size(), QSize(560, 420));  // the designed size
    w.move(40, 50);
    w.resize(300, 200);
  }
  EXPECT_EQ(IniGetString(Ini().c_str(), "sys", "resultwindow", ""), "40,50,300,200");
  TFormAnalyResult again(owner.handle(), Ini());
  EXPECT_EQ(again.pos(), QPoint(40, 50));
  EXPECT_EQ(again.size(), QSize(300, 200));
  // In front of the main window, below its modal dialogs.
  EXPECT_EQ(again.windowType(), Qt::Dialog);
  EXPECT_FALSE(again.windowFlags() & Qt::WindowStaysOnTopHint);
  IniDiscard(Ini().c_str());
}

TEST_F(Measure, CsvIsSavedInShiftJisAndAFailureNamesThePath) {
  BlocksWindow b(0x3, Ini());
  TFormAnalyResult& w = b.w;
  mvtest::FileDialogRecorder dialogs;
  const std::string folder = dir.file("out");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/結果.csv";
  dialogs.QueueAnswer(path);
  w.Button2->click();
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].folder, dir.path());  // the program's folder
  EXPECT_EQ(dialogs.requests()[0].filter, "*.csv|*.csv");
  EXPECT_EQ(dialogs.requests()[0].defaultExt, "csv");
  const std::vector<uint8_t> bytes = mvtest::ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Utf8ToSjis(w.Table().Csv()));
  EXPECT_TRUE(boxes.texts().empty());

  const std::string bad = dir.file("missing/r.csv");
  dialogs.QueueAnswer(bad);
  w.Button2->click();
  EXPECT_EQ(dialogs.requests()[1].folder, folder);  // where the last file went
  EXPECT_EQ(boxes.texts(), Texts{bad + "\n\n" + SystemErrorText(ENOENT)});
}

// --- The window by keyboard ----------------------------------------------------

// A result window over Blocks(), shown and active, with the keyboard in its
// grid: the projection view (all four: 20 rows, five columns) or the feature
// view (all twelve: 256 rows, 22 columns).
struct KeyedWindow {
  Owner owner;
  CMovraImg img = Blocks();
  Features f{img, 0xFFF};
  std::vector<uint32_t> columns = std::vector<uint32_t>(20, 1);
  std::vector<uint32_t> rows = std::vector<uint32_t>(8, 2);
  TFormAnalyResult w;
  KeyedWindow(bool features, const std::string& ini) : w(owner.handle(), ini) {
    if (features) {
      w.ShowColor(f.record);
    } else {
      w.ShowLocation(tag_ANALYLOCPRM{0xF, {columns.data(), columns.data(), rows.data(), rows.data()}, 0, 0, 20, 8});
    }
    mvtest::Activate(&w);
    firstFocus = QApplication::focusWidget();
    w.ResultGrid->setFocus(Qt::TabFocusReason);
  }
  QWidget* firstFocus = nullptr;  // where the keyboard was when the window opened
  // The Tab stop before the grid: the last level check box, or in the
  // projection view (no check boxes) 閉じる, round the window.
  QWidget* StopBeforeGrid() const {
    return w.Kind() == TFormAnalyResult::View::Color ? static_cast<QWidget*>(w.InversePalleteCheckBox) : w.Button1;
  }
};

using Cell = std::pair<int, int>;  // model row and column of the current cell
Cell Current(const TFormAnalyResult& w) {
  const QModelIndex index = w.ResultGrid->currentIndex();
  return {index.row(), index.column()};
}
QWidget* Focus() { return QApplication::focusWidget(); }
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  ASSERT_NE(Focus(), nullptr);
  QTest::keyClick(Focus(), key, modifiers);
}

// The grid is one stop on the way through the window: Tab goes from it to
// 保存 (where Space saves) and on to 閉じる, Shift+Tab comes back the same
// way, one press per stop, and leaves the grid for the stop before it; the
// arrow keys move the current cell. Tabbing moves no cell and picks no level.
TEST_F(Measure, TabPassesTheResultGridAsOneStopToSaveAndClose) {
  mvtest::FileDialogRecorder dialogs;
  for (bool features : {false, true}) {
    SCOPED_TRACE(features ? "特徴量" : "投影値");
    KeyedWindow k(features, Ini());
    TFormAnalyResult& w = k.w;
    QTableView* grid = w.ResultGrid;
    ASSERT_EQ(Focus(), grid);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) Press(key);
    EXPECT_EQ(Current(w), Cell(2, 2)) << "the arrow keys move the current cell";
    k.owner.got.clear();
    const size_t asked = dialogs.requests().size();
    struct Step {
      Qt::Key key;
      QWidget* lands;
    };
    for (const Step& step : {Step{Qt::Key_Tab, w.Button2}, Step{Qt::Key_Space, w.Button2}, Step{Qt::Key_Tab, w.Button1},
                             Step{Qt::Key_Backtab, w.Button2}, Step{Qt::Key_Backtab, grid},
                             Step{Qt::Key_Backtab, k.StopBeforeGrid()}, Step{Qt::Key_Tab, grid}}) {
      Press(step.key);
      EXPECT_EQ(Focus(), step.lands) << QKeySequence(step.key).toString().toStdString() << " reached "
                                     << (Focus() ? Focus()->objectName().toStdString() : "nothing");
    }
    EXPECT_EQ(dialogs.requests().size(), asked + 1) << "Space on 保存 asks for the CSV file";
    EXPECT_EQ(Current(w), Cell(2, 2)) << "Tab moved the current cell";
    EXPECT_EQ(k.owner.got, std::vector<Msg>{}) << "Tab picked a level";
    EXPECT_TRUE(w.isVisible());
  }
}

// Column 0 (座標, 画素値) is fixed: no key, no Tab into the grid and no
// click makes a cell of it current, from the first focus on. In the feature
// view a level is picked exactly when the current row changes.
TEST_F(Measure, TheCurrentCellNeverLandsInTheFixedColumn) {
  struct Case {
    const char* what;
    Cell from;
    std::function<void(KeyedWindow&)> act;
    Cell want;
  };
  auto keys = [](std::vector<Qt::Key> list, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [list, modifiers](KeyedWindow&) {
      for (Qt::Key key : list) Press(key, modifiers);
    };
  };
  auto tabInto = [](bool backwards) {
    return [backwards](KeyedWindow& k) {
      (backwards ? static_cast<QWidget*>(k.w.Button2) : k.StopBeforeGrid())->setFocus(Qt::OtherFocusReason);
      Press(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
      EXPECT_EQ(Focus(), k.w.ResultGrid);
    };
  };
  const Case cases[] = {
      {"Left", {4, 1}, keys({Qt::Key_Left}), {4, 1}},
      {"Left from column 3, three times", {4, 3}, keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}), {4, 1}},
      {"Home", {4, 3}, keys({Qt::Key_Home}), {4, 1}},
      {"End, then Home", {4, 1}, keys({Qt::Key_End, Qt::Key_Home}), {4, 1}},
      {"Ctrl+Home", {4, 3}, keys({Qt::Key_Home}, Qt::ControlModifier), {0, 1}},
      {"Up past the first row, then Left", {1, 1}, keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Left}), {0, 1}},
      {"Shift+Tab into the grid", {4, 1}, tabInto(true), {4, 1}},
      {"Tab into the grid", {4, 1}, tabInto(false), {4, 1}},
      {"a click on a fixed cell",
       {4, 2},
       [](KeyedWindow& k) {
         QTableView* grid = k.w.ResultGrid;
         grid->horizontalScrollBar()->setValue(0);
         const QPoint fixed = grid->visualRect(grid->model()->index(6, 0)).center();
         ASSERT_TRUE(grid->viewport()->rect().contains(fixed));
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, fixed);
       },
       {4, 2}},
  };
  for (bool features : {false, true}) {
    SCOPED_TRACE(features ? "特徴量" : "投影値");
    KeyedWindow k(features, Ini());
    TFormAnalyResult& w = k.w;
    EXPECT_EQ(Current(w), Cell(0, 1)) << "the first focus";
    EXPECT_EQ(w.CurrentRow(), 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      w.ResultGrid->setFocus(Qt::OtherFocusReason);
      w.ResultGrid->setCurrentIndex(w.ResultGrid->model()->index(c.from.first, c.from.second));
      ASSERT_EQ(Current(w), c.from);
      k.owner.got.clear();
      c.act(k);
      EXPECT_EQ(Current(w), c.want);
      EXPECT_NE(Current(w).second, 0);
      const bool rowChanged = c.want.first != c.from.first;
      if (features && rowChanged) {
        ASSERT_FALSE(k.owner.got.empty());
        EXPECT_EQ(k.owner.got.back(), (Msg{UM_HIGHLIGHTVALUE, c.want.first, 0})) << "the new row's level";
      } else {
        EXPECT_EQ(k.owner.got, std::vector<Msg>{});
      }
    }
  }
}

// Both views open with the keyboard in the grid, on row 1, column 1: the
// first arrow key moves the current cell, not the focus between the level
// check boxes.
TEST_F(Measure, TheWindowOpensWithTheKeyboardInTheGrid) {
  for (bool features : {false, true}) {
    SCOPED_TRACE(features ? "特徴量" : "投影値");
    KeyedWindow k(features, Ini());
    EXPECT_EQ(k.firstFocus, k.w.ResultGrid) << "opened on "
                                            << (k.firstFocus ? k.firstFocus->objectName().toStdString() : "nothing");
    EXPECT_EQ(Current(k.w), Cell(0, 1));
  }
}

// What a person sees at `p` of `window`: the model and the row and column
// of the cell shown there, row -1 for a header section; no model and
// (-2, -2) off any view.
std::pair<const QAbstractItemModel*, Cell> ShownAt(QWidget* window, QPoint p) {
  for (QWidget* w = window->childAt(p); w != nullptr && w != window; w = w->parentWidget()) {
    if (auto* header = qobject_cast<QHeaderView*>(w))
      return {header->model(), {-1, header->logicalIndexAt(header->viewport()->mapFrom(window, p))}};
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      const QModelIndex index = view->indexAt(view->viewport()->mapFrom(window, p));
      return {view->model(), {index.row(), index.column()}};
    }
  }
  return {nullptr, {-2, -2}};
}

// Column 0 (画素値, 座標) stays in view while the grid scrolls sideways: at
// its place the header shows its title and each row its label, also once
// the rows have scrolled; the current cell comes into view whole, clear of
// it.
TEST_F(Measure, TheFixedColumnStaysInViewWhileTheGridScrollsSideways) {
  struct Case {
    const char* what;
    std::vector<Qt::Key> keys;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  };
  std::vector<Qt::Key> endThenLefts(22, Qt::Key_Left);
  endThenLefts.front() = Qt::Key_End;
  const Case cases[] = {
      {"End", {Qt::Key_End}},
      {"Right to the last column", std::vector<Qt::Key>(21, Qt::Key_Right)},
      {"Ctrl+End", {Qt::Key_End}, Qt::ControlModifier},
      {"End, then Home", {Qt::Key_End, Qt::Key_Home}},
      {"End, then Left back to column 1", endThenLefts},
  };
  for (bool features : {false, true}) {
    SCOPED_TRACE(features ? "特徴量" : "投影値");
    KeyedWindow k(features, Ini());
    TFormAnalyResult& w = k.w;
    QTableView* grid = w.ResultGrid;
    // Five projection columns fit the designed width: a narrower window
    // makes them scroll.
    if (!features) w.resize(200, w.height());
    QCoreApplication::processEvents();
    bool scrolled = false;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      grid->setCurrentIndex(grid->model()->index(0, 1));
      grid->scrollToTop();
      grid->horizontalScrollBar()->setValue(0);
      for (Qt::Key key : c.keys) Press(key, c.modifiers);
      QCoreApplication::processEvents();
      scrolled |= grid->horizontalScrollBar()->value() > 0;

      const int x = 20;  // inside column 0 as it stands unscrolled
      QHeaderView* header = grid->horizontalHeader();
      const auto [headerModel, title] = ShownAt(&w, header->mapTo(&w, QPoint(x, header->height() / 2)));
      EXPECT_EQ(headerModel, grid->model());
      EXPECT_EQ(title, Cell(-1, 0)) << "the title of column 0 is out of view";
      ASSERT_GE(grid->rowAt(0), 0);
      for (int r = grid->rowAt(0); r < grid->model()->rowCount(); ++r) {
        const int middle = grid->rowViewportPosition(r) + grid->rowHeight(r) / 2;
        if (middle < 0) continue;  // a row cut at the top
        if (middle >= grid->viewport()->height()) break;
        const auto [model, shown] = ShownAt(&w, grid->viewport()->mapTo(&w, QPoint(x, middle)));
        ASSERT_EQ(model, grid->model());
        ASSERT_EQ(shown, Cell(r, 0)) << "beside row " << r;
      }
      const QRect cell = grid->visualRect(grid->currentIndex());
      for (QPoint p : {cell.topLeft() + QPoint(1, 1), cell.bottomRight() - QPoint(1, 1)})
        EXPECT_EQ(ShownAt(&w, grid->viewport()->mapTo(&w, p)).second, Current(w)) << "the current cell is hidden";
    }
    EXPECT_TRUE(scrolled) << "the grid never scrolled sideways";
  }
}

// --- Sideways in whole columns ---------------------------------------------------

// A projection window of a 12000 x 8 image, all four projections, shown: its
// coordinates run to five digits.
struct WideProjection {
  Owner owner;
  std::vector<uint32_t> columns = std::vector<uint32_t>(12000, 1);
  std::vector<uint32_t> rows = std::vector<uint32_t>(8, 3);
  TFormAnalyResult w;
  explicit WideProjection(const std::string& ini) : w(owner.handle(), ini) {
    w.ShowLocation(tag_ANALYLOCPRM{0xF, {columns.data(), columns.data(), rows.data(), rows.data()}, 0, 0, 12000, 8});
    mvtest::Activate(&w);
    w.ResultGrid->setFocus(Qt::OtherFocusReason);
  }
};

QTableView* FixedColumn(const TFormAnalyResult& w) { return w.findChild<QTableView*>("ResultGridFixedColumn"); }

// Right of the fixed column every column shows whole or not at all: none
// stands across its right edge, and exactly one starts at that edge.
void ExpectNoColumnCutByTheFixedColumn(const TFormAnalyResult& w) {
  QTableView* grid = w.ResultGrid;
  QTableView* fixed = FixedColumn(w);
  ASSERT_NE(fixed, nullptr);
  ASSERT_TRUE(fixed->isVisible());
  const int edge = fixed->geometry().right() + 1 - grid->viewport()->x();
  EXPECT_EQ(edge, grid->columnWidth(0)) << "the fixed column is not as wide as column 0";
  int starting = 0;
  for (int c = 1; c < grid->model()->columnCount(); ++c) {
    const int left = grid->columnViewportPosition(c), right = left + grid->columnWidth(c);
    EXPECT_TRUE(right <= edge || left >= edge)
        << "column " << c << " stands from " << left << " to " << right << " across the fixed column's edge " << edge;
    starting += left == edge;
  }
  EXPECT_EQ(starting, 1) << "no column starts at the fixed column's edge " << edge;
}

// The current cell in view whole, clear of the fixed column.
void ExpectCurrentCellWhole(const TFormAnalyResult& w) {
  QTableView* grid = w.ResultGrid;
  const QRect cell = grid->visualRect(grid->currentIndex());
  EXPECT_GE(cell.left(), grid->columnWidth(0)) << "the current cell is under the fixed column";
  if (cell.width() <= grid->viewport()->width() - grid->columnWidth(0)) {
    EXPECT_LE(cell.right(), grid->viewport()->width() - 1) << "the current cell is cut at the right";
  }
}

// A drag with the left button from `from` to `to` over `target`.
void DragMouse(QWidget* target, QPoint from, QPoint to) {
  auto send = [target](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, target->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  QCoreApplication::processEvents();
}

// At every window width and every sideways scroll value, and after End and
// a wider window, no column is cut under the fixed column; the last value
// shows the last column whole.
TEST_F(Measure, TheGridScrollsSidewaysByWholeColumnsRightOfTheFixedColumn) {
  struct Case {
    const char* view;
    std::vector<int> widths;
  };
  const Case cases[] = {{"特徴量", {150, 200, 409, 560, 700, 1590}}, {"投影値", {120, 150, 200, 260, 300, 700}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    std::optional<KeyedWindow> keyed;
    std::optional<WideProjection> wide;
    if (c.view == std::string("特徴量")) {
      keyed.emplace(true, Ini());
    } else {
      wide.emplace(Ini());
    }
    TFormAnalyResult& w = keyed ? keyed->w : wide->w;
    QTableView* grid = w.ResultGrid;
    QScrollBar* bar = grid->horizontalScrollBar();
    const int last = grid->model()->columnCount() - 1;
    bool scrolled = false;
    for (int width : c.widths) {
      SCOPED_TRACE(testing::Message() << width << " pixels wide");
      w.resize(width, w.height());
      QCoreApplication::processEvents();
      for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
        SCOPED_TRACE(testing::Message() << "scroll value " << value);
        bar->setValue(value);
        ExpectNoColumnCutByTheFixedColumn(w);
        scrolled |= value > 0;
      }
      const int room = grid->viewport()->width() - grid->columnWidth(0);
      if (grid->columnWidth(last) <= room) {
        EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width())
            << "the last scroll value leaves the last column cut";
      }

      grid->setCurrentIndex(grid->model()->index(3, 1));
      Press(Qt::Key_End);
      EXPECT_EQ(Current(w), Cell(3, last));
      EXPECT_EQ(bar->value(), bar->maximum());
      ExpectNoColumnCutByTheFixedColumn(w);
      ExpectCurrentCellWhole(w);
      Press(Qt::Key_Home);
      EXPECT_EQ(bar->value(), 0);
      Press(Qt::Key_End);
      for (int wider : {700, 1590}) {
        if (wider <= width) continue;
        SCOPED_TRACE(testing::Message() << "End, then " << wider << " pixels wide");
        w.resize(wider, w.height());
        QCoreApplication::processEvents();
        ExpectNoColumnCutByTheFixedColumn(w);
        ExpectCurrentCellWhole(w);
      }
    }
    EXPECT_TRUE(scrolled) << "the grid never scrolled sideways";
  }
}

// The width a cell of `grid` needs to show `text` whole: the text and the
// margins beside it.
int WidthOfText(const QTableView* grid, const QString& text) {
  const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  return grid->fontMetrics().horizontalAdvance(text) + margin;
}

// Column 0 is at least its designed 40 pixels and wide enough for its
// widest value, so no coordinate is cut short; both headers resize it, the
// fixed column following.
TEST_F(Measure, ColumnZeroFitsItsWidestValueAndCanBeResized) {
  KeyedWindow features(true, Ini());
  WideProjection wide(Ini());
  EXPECT_EQ(features.w.ResultGrid->columnWidth(0), 40) << "levels up to 255 fit the designed width";
  QTableView* grid = wide.w.ResultGrid;
  for (const char* text : {"11999", "10000", "8888"})
    EXPECT_LE(WidthOfText(grid, QString::fromLatin1(text)), grid->columnWidth(0) - 1) << text << " would be cut";
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Current(wide.w), Cell(11999, 4));
  ExpectNoColumnCutByTheFixedColumn(wide.w);

  for (TFormAnalyResult* w : {&features.w, &wide.w}) {
    SCOPED_TRACE(w->Kind() == TFormAnalyResult::View::Color ? "特徴量" : "投影値");
    QTableView* g = w->ResultGrid;
    QHeaderView* fixedHeader = FixedColumn(*w)->horizontalHeader();
    for (QHeaderView* header : {g->horizontalHeader(), fixedHeader})
      EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    w->resize(250, w->height());
    QCoreApplication::processEvents();
    std::vector<int> widths;
    for (int c = 1; c < g->model()->columnCount(); ++c) widths.push_back(g->columnWidth(c));
    // Drags of 30 pixels to the right: from the fixed column's header edge,
    // and, scrolled sideways, from just right of it in the grid's header,
    // where a hidden column's edge lies.
    const int before = g->columnWidth(0);
    struct Drag {
      const char* what;
      QWidget* target;
      int x;  // from the fixed column's edge
      int scroll;
    };
    const Drag drags[] = {{"the fixed column's header", fixedHeader->viewport(), -1, 0},
                          {"the grid's header, scrolled", g->horizontalHeader()->viewport(), 1, 1}};
    int want = before;
    for (const Drag& d : drags) {
      SCOPED_TRACE(d.what);
      g->horizontalScrollBar()->setValue(d.scroll);
      ASSERT_EQ(g->horizontalScrollBar()->value(), d.scroll);
      const QPoint from(g->columnWidth(0) + d.x, fixedHeader->height() / 2);
      DragMouse(d.target, from, from + QPoint(30, 0));
      want += 30;
      EXPECT_EQ(g->columnWidth(0), want) << "dragging the fixed column's edge";
      ExpectNoColumnCutByTheFixedColumn(*w);
    }
    for (int c = 1; c < g->model()->columnCount(); ++c)
      EXPECT_EQ(g->columnWidth(c), widths[static_cast<size_t>(c - 1)]) << "column " << c << " changed";
    // Set from the grid's header, as at a double click: the fixed column follows.
    g->horizontalHeader()->resizeSection(0, before + 80);
    QCoreApplication::processEvents();
    EXPECT_EQ(FixedColumn(*w)->columnWidth(0), before + 80);
    ExpectNoColumnCutByTheFixedColumn(*w);
  }
}

// --- Every value readable ----------------------------------------------------

// Every value of `w` can be brought into view whole: each column's widest
// text fits it, and brought into view the column shows whole right of the
// fixed column with its resize edge inside the grid; the fixed column
// (column 0, always in view) leaves its own edge inside too.
void ExpectEveryValueReadable(const TFormAnalyResult& w) {
  QTableView* grid = w.ResultGrid;
  const QAbstractItemModel* m = grid->model();
  const int width = grid->viewport()->width();
  for (int c = 0; c < m->columnCount(); ++c) {
    int widest = 0;
    for (int r = 0; r < m->rowCount(); ++r)
      widest = std::max(widest, WidthOfText(grid, m->index(r, c).data().toString()));
    const QModelIndex top = m->index(grid->rowAt(0), c);
    grid->scrollTo(top);
    const QRect cell = c == 0 ? QRect(0, 0, grid->columnWidth(0) - 1, 1) : grid->visualRect(top);
    const std::string title = m->headerData(c, Qt::Horizontal).toString().toStdString();
    EXPECT_LE(widest, cell.width()) << title << ": its widest value is cut";
    EXPECT_GE(cell.left(), c == 0 ? 0 : grid->columnWidth(0)) << title << " stands under the fixed column";
    EXPECT_LT(cell.right() + 1, width) << title << ": its value or its resize edge lies past the grid's edge";
  }
}

// A column dragged wider than the room right of the fixed column (傾き(重心)
// to 700 pixels in a 560-pixel window) is held to the room, so End shows it
// whole, its value in view; column 0 dragged past the window's right edge
// leaves the room that the widest other column needs, and its resize edge
// stays where the mouse reaches it: a drag from there narrows it again, and
// the other columns grow back. A narrower window applies both again.
TEST_F(Measure, ColumnsDraggedWideKeepEveryValueInView) {
  KeyedWindow k(true, Ini());
  TFormAnalyResult& w = k.w;
  QTableView* grid = w.ResultGrid;
  QHeaderView* header = grid->horizontalHeader();
  const int last = grid->model()->columnCount() - 1;
  ASSERT_EQ(grid->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("傾き(重心)"));
  w.resize(560, w.height());
  QCoreApplication::processEvents();
  const int room = grid->viewport()->width() - grid->columnWidth(0);
  Press(Qt::Key_End);
  const int edge = header->sectionViewportPosition(last) + header->sectionSize(last) - 1;
  DragMouse(header->viewport(), QPoint(edge, header->height() / 2), QPoint(edge + 620, header->height() / 2));
  EXPECT_EQ(grid->columnWidth(last), room) << "傾き(重心) is not held to the room";
  Press(Qt::Key_Home);
  Press(Qt::Key_End);
  ExpectCurrentCellWhole(w);
  ExpectEveryValueReadable(w);

  std::vector<int> widths;
  for (int c = 1; c <= last; ++c) widths.push_back(grid->columnWidth(c));
  QHeaderView* fixedHeader = FixedColumn(w)->horizontalHeader();
  const QPoint fixedEdge(grid->columnWidth(0) - 1, fixedHeader->height() / 2);
  DragMouse(fixedHeader->viewport(), fixedEdge, QPoint(650, fixedEdge.y()));
  EXPECT_LT(grid->columnWidth(0), grid->viewport()->width()) << "column 0's resize edge left the window";
  EXPECT_GT(grid->columnWidth(0), 200) << "column 0 did not follow the drag";
  ExpectNoColumnCutByTheFixedColumn(w);
  ExpectEveryValueReadable(w);
  grid->horizontalScrollBar()->setValue(0);
  DragMouse(fixedHeader->viewport(), QPoint(grid->columnWidth(0) - 1, fixedEdge.y()), QPoint(99, fixedEdge.y()));
  EXPECT_EQ(grid->columnWidth(0), 100) << "column 0's resize edge could not be reached";
  for (int c = 1; c < last; ++c)
    EXPECT_EQ(grid->columnWidth(c), widths[static_cast<size_t>(c - 1)]) << "column " << c << " did not grow back";

  DragMouse(fixedHeader->viewport(), QPoint(99, fixedEdge.y()), QPoint(650, fixedEdge.y()));
  w.resize(w.minimumSizeHint().width(), w.height());
  QCoreApplication::processEvents();
  ExpectNoColumnCutByTheFixedColumn(w);
  ExpectEveryValueReadable(w);
}

// Every value of both views is readable from the window's least size up,
// also sums of ten digits and coordinates of five.
TEST_F(Measure, EveryValueIsReadableAtEveryWindowSize) {
  Owner owner;
  std::vector<uint32_t> big(12000, 0xFFFFFFF0u);
  TFormAnalyResult sums(owner.handle(), Ini());
  sums.ShowLocation(tag_ANALYLOCPRM{0xF, {big.data(), big.data(), big.data(), big.data()}, 0, 0, 12000, 12000});
  mvtest::Activate(&sums);
  KeyedWindow features(true, Ini());
  for (TFormAnalyResult* w : {&sums, &features.w}) {
    SCOPED_TRACE(w->Kind() == TFormAnalyResult::View::Color ? "特徴量" : "投影値");
    const QSize least = w->minimumSizeHint();
    for (QSize size : {least, least + QSize(1, 1), least + QSize(45, 10), QSize(560, 420)}) {
      SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
      w->resize(size);
      QCoreApplication::processEvents();
      ASSERT_GE(w->ResultGrid->viewport()->height(), w->ResultGrid->rowHeight(0)) << "no row shows whole";
      ExpectEveryValueReadable(*w);
    }
  }
}

// A window whose stored size is below its least size opens at the stored
// place; only its size grows, and closing it keeps that place.
TEST_F(Measure, APlaceBelowTheLeastSizeOpensWhereItWasStored) {
  for (bool features : {false, true}) {
    SCOPED_TRACE(features ? "特徴量" : "投影値");
    IniWriteString(Ini().c_str(), "sys", "resultwindow", "60,70,120,90");
    {
      KeyedWindow k(features, Ini());
      QCoreApplication::processEvents();
      EXPECT_EQ(k.w.pos(), QPoint(60, 70));
      EXPECT_GE(k.w.width(), k.w.minimumSizeHint().width());
      EXPECT_GT(k.w.width(), 120);
    }
    const std::string stored = IniGetString(Ini().c_str(), "sys", "resultwindow", "");
    EXPECT_EQ(stored.substr(0, 6), "60,70,") << stored;
  }
  IniDiscard(Ini().c_str());
}

}  // namespace
