// The measurement windows, the histogram window, the pixel-value window and
// the view in the program: the real main window, document, view and dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "message_recorder.h"
#include "movra_image_builder.h"
#include "mvdialogs/analyoptdlg.h"
#include "mvdialogs/analyresult.h"
#include "mvdialogs/coorddlg.h"
#include "mvdialogs/histdlg.h"
#include "mvdump/formdump.h"
#include "mvenv/env.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/mainproc.h"
#include "mvmainwin/programdocument.h"
#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"
#include "mvplatform/usermessages.h"
#include "mvview/childproc.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

using mvtest::Settle;

// Column x of the picture holds (x / 8) % 5 non-zero pixels at its top.
constexpr int kWidth = 64, kHeight = 32;
int CountOf(int x) { return (x / 8) % 5; }

class Program : public ::testing::Test {
 protected:
  Program() {
    mvtest::TestApp();
    form = std::make_unique<TFormMain>(dir.file("movra32"), std::vector<std::string>{});
    form->resize(700, 500);
    form->show();
    Settle();
    doc = dynamic_cast<ProgramDocument*>(form->Document());
    ui = dynamic_cast<ProgramDocUi*>(&doc->Ui());
  }
  ~Program() override {
    // The work of a test is not for saving: the question at close answers No.
    if (form && form->isVisible() && doc->Doc().Modified) boxes.QueueAnswer(MV_ANSWER_NO);
    if (form) form->close();
    form.reset();
  }
  void OpenPicture() {
    CMovraImg img;
    std::vector<uint16_t> s(kWidth * kHeight, 0);
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < CountOf(x); ++y) s[y * kWidth + x] = 50 + x;
    mvtest::MakeMovraImage(img, kWidth, kHeight, 8, 1, s);
    img.SetType(8);
    const std::string bmp = dir.file("p.bmp");
    ASSERT_EQ(img.Save(bmp.c_str(), 1), 0);
    ASSERT_EQ(doc->OpenFile(bmp, 1), 0);
    Settle();
  }
  // Opens a new gray (or RGB) file of the size.
  void OpenImage(const char* name, int width, int height, int channels = 1) {
    CMovraImg img;
    std::vector<uint16_t> s(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint16_t>(i * 7 % 251);
    mvtest::MakeMovraImage(img, width, height, 8, channels, s);
    img.SetType(8 * channels);
    const std::string bmp = dir.file(name);
    ASSERT_EQ(img.Save(bmp.c_str(), 1), 0);
    ASSERT_EQ(doc->OpenFile(bmp, 1), 0);
    Settle();
  }
  // The action as a person finds it: enabled by the idle pass, then used.
  void Press(const char* action) {
    g_MainProc->UpdateActions();
    form->Action(action)->trigger();
    Settle();
  }
  // Triggers the action; `drive` gets the modal window it opens and ends it.
  template <typename Window>
  void Run(const char* action, std::function<void(Window&)> drive) {
    bool driven = false;
    QTimer::singleShot(0, [&] {
      auto* w = dynamic_cast<Window*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr) << action;
      driven = true;
      drive(*w);
    });
    form->Action(action)->trigger();
    EXPECT_TRUE(driven) << action;
  }
  QImage View() const { return g_ChildProc->PaintBox()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  std::string IniText() const {
    std::ifstream in(g_Env ? g_Env->IniPath : dir.file("movra32.ini"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
  mvtest::FileDialogRecorder fileDialogs;  // no real file dialog ever waits for a person
  std::unique_ptr<TFormMain> form;
  ProgramDocument* doc = nullptr;
  ProgramDocUi* ui = nullptr;
};

// In fit mode the view fits every size the image takes: the resize's
// preview, its run, undo and redo. The scroll bars stay without range.
TEST_F(Program, FitModeFollowsAResizeItsPreviewUndoAndRedo) {
  OpenImage("big.bmp", 900, 900);
  Press("DspAllAction");
  ASSERT_TRUE(g_ChildProc->FitMode());
  QWidget* client = g_ChildProc->PaintBox();
  auto expectFitted = [&](int size, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(doc->Doc().Current()->GetMain()->GetDesc().width, size);
    EXPECT_TRUE(g_ChildProc->FitMode());
    EXPECT_EQ(g_ChildProc->Zoom(), mvview::CalcFitZoom(client->width(), client->height(), size, size));
    EXPECT_LE(size * g_ChildProc->Zoom() / 1024, client->height());  // the whole image on show
    EXPECT_EQ(g_ChildProc->ScrollBox()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(g_ChildProc->ScrollBox()->verticalScrollBar()->maximum(), 0);
  };
  expectFitted(900, "opened");
  const int fitted900 = g_ChildProc->Zoom();
  ASSERT_LT(fitted900, 1024);
  Run<TCoordinateOptDlg>("ReSizeAction", [&](TCoordinateOptDlg& d) {
    d.XValueEdit->setText(QStringLiteral("2"));
    d.YValueEdit->setText(QStringLiteral("2"));
    if (!d.CheckBox1->isChecked()) d.CheckBox1->click();  // the canvas takes the new size
    d.Button2->click();
    expectFitted(1800, "previewed");
    d.OKBtn->click();
  });
  Settle();
  expectFitted(1800, "resized");
  EXPECT_LT(g_ChildProc->Zoom(), fitted900);
  Press("UndoAction");
  expectFitted(900, "undone");
  EXPECT_EQ(g_ChildProc->Zoom(), fitted900);
  Press("RedoAction");
  expectFitted(1800, "redone");
  // Out of fit mode at 1:1 every edge of the new size can be reached.
  Press("DspAllAction");
  EXPECT_EQ(g_ChildProc->Zoom(), 1024);
  EXPECT_EQ(g_ChildProc->ScrollBox()->horizontalScrollBar()->maximum(), 1800 - client->width());
  EXPECT_EQ(g_ChildProc->ScrollBox()->verticalScrollBar()->maximum(), 1800 - client->height());
}

// A new image, opened or pasted, starts 1:1 at the top-left corner, and
// the status bar no longer reads out the pixel of the image before.
TEST_F(Program, ANewImageStartsAtTheCornerWithoutTheLastReadOut) {
  auto hover = [&] {
    g_ChildProc->MouseMove(QPoint(4, 5));
    ASSERT_FALSE(form->StatusPanel(0)->text().isEmpty());
    ASSERT_FALSE(form->StatusPanel(1)->text().isEmpty());
  };
  auto expectNew = [&](const char* info) {
    EXPECT_EQ(g_ChildProc->Zoom(), 1024);
    EXPECT_EQ(form->RateLabel()->text(), QStringLiteral("等倍"));
    EXPECT_EQ(g_ChildProc->HScroll(), 0);
    EXPECT_EQ(g_ChildProc->VScroll(), 0);
    EXPECT_EQ(form->StatusPanel(0)->text(), QString());
    EXPECT_EQ(form->StatusPanel(1)->text(), QString());
    EXPECT_EQ(form->StatusPanel(2)->text().toStdString(), info);
  };
  OpenImage("rgb.bmp", 3000, 3000, 3);
  Press("DspAllAction");
  hover();
  OpenImage("gray.bmp", 3000, 3000);
  expectNew(" 3000×3000  (Gray 8bit) ");
  Press("Dsp25Action");
  EXPECT_EQ(g_ChildProc->Zoom(), 256);
  hover();
  QImage pasted(2000, 1500, QImage::Format_RGB32);
  pasted.fill(qRgb(10, 20, 30));
  QGuiApplication::clipboard()->setImage(pasted);
  Settle();
  Press("PasteAction");
  expectNew(" 2000×1500  (RGB 8bit) ");
}

TEST_F(Program, ProjectionCurvesLieOverTheViewAtEveryZoomUntilTheWindowCloses) {
  OpenPicture();
  g_MovraPrm->AnalyLoc.Select = 0x1;
  Run<TAnalyLocOptDlg>("AnalyLocAction", [](TAnalyLocOptDlg& d) { d.OKBtn->click(); });
  ASSERT_NE(ui->ResultWindow(0), nullptr);
  EXPECT_FALSE(doc->IsIdle());
  const QRgb red = qRgb(255, 0, 0);
  struct Case {
    int zoom;
    int scale;  // view pixels per image pixel, times 2
  };
  // The counts reach a quarter of the view height of the image: 4 at the top.
  for (const Case& c : {Case{1024, 2}, Case{2048, 4}, Case{512, 1}}) {
    g_ChildProc->SetZoom(c.zoom);
    Settle();
    const QImage view = View();
    const int height = kHeight * c.scale / 2;
    for (int run = 0; run < kWidth / 8; ++run) {
      const int x = (8 * run + 4) * c.scale / 2;
      const int y = height - 1 - CountOf(8 * run) * height / 16;
      EXPECT_EQ(view.pixel(x, y), red) << c.zoom << " run " << run;
      EXPECT_NE(view.pixel(x, y - 2), red) << c.zoom << " run " << run;
    }
  }
  g_ChildProc->SetZoom(1024);
  ui->ResultWindow(0)->close();
  Settle();
  EXPECT_EQ(ui->ResultWindow(0), nullptr);
  EXPECT_TRUE(doc->IsIdle());
  const QImage view = View();
  for (int x = 0; x < kWidth; ++x)
    for (int y = 0; y < kHeight; ++y) ASSERT_NE(view.pixel(x, y), red) << x << "," << y;
}

TEST_F(Program, TheFeatureWindowHighlightsAndGivesTheMeasuredImageBack) {
  OpenPicture();
  const std::vector<uint16_t> before = mvtest::SamplesOf(*doc->Doc().Current()->GetMain());
  g_MovraPrm->AnalyCol.Select = 0x1;
  Run<TAnalyColOptDlg>("AnalyColAction", [](TAnalyColOptDlg& d) { d.OKBtn->click(); });
  TFormAnalyResult* w = ui->ResultWindow(1);
  ASSERT_NE(w, nullptr);
  auto entry = [&](int level) {
    RGBQUAD q{};
    doc->Doc().Current()->GetMain()->GetPaletteEntry(level, &q);
    return std::vector<int>{q.rgbRed, q.rgbGreen, q.rgbBlue};
  };
  const std::vector<int> yellow = {255, 255, 0};
  EXPECT_EQ(entry(0), yellow);  // row 1 on showing
  w->SelectRow(51 + 8 + 1);     // level 59: the column x = 9
  EXPECT_EQ(entry(59), yellow);
  EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(boxes.texts().empty());
  w->Button1->click();
  Settle();
  EXPECT_EQ(ui->ResultWindow(1), nullptr);
  EXPECT_TRUE(doc->IsIdle());
  EXPECT_TRUE(doc->Doc().Current()->GetMain()->IsGrayPalette());
  EXPECT_EQ(mvtest::SamplesOf(*doc->Doc().Current()->GetMain()), before);
  EXPECT_EQ(doc->Doc().UndoCount() + doc->Doc().RedoCount(), 0u);
}

TEST_F(Program, ClosingTheMainWindowClosesAnOpenResultWindowFirst) {
  OpenPicture();
  g_MovraPrm->AnalyCol.Select = 0xFFF;
  Run<TAnalyColOptDlg>("AnalyColAction", [](TAnalyColOptDlg& d) { d.OKBtn->click(); });
  ASSERT_NE(ui->ResultWindow(1), nullptr);
  form->close();
  EXPECT_EQ(ui->ResultWindow(1), nullptr);
  EXPECT_TRUE(doc->IsIdle());
  // The window's place reached the INI that the main window saved.
  EXPECT_NE(IniText().find("resultwindow="), std::string::npos);
  form.reset();  // the leak checker sees the result arrays freed
}

// A place from another screen stored for the result window. Its user moves
// the window and closes it; opened again it stands there, and is closed
// untouched. The close of the program saves the place the user gave.
TEST_F(Program, TheResultWindowsPlaceItsUserGaveIsSavedThoughItWasReopenedUntouched) {
  const std::string ini = g_Env->IniPath;
  IniWriteString(ini.c_str(), "sys", "resultwindow", "-300,-200,700,500");
  ASSERT_EQ(IniFlush(ini.c_str()), 0);
  OpenPicture();
  const auto openFeatures = [&] {
    g_MainProc->UpdateActions();  // the idle pass enables it again once the last window closed
    Run<TAnalyColOptDlg>("AnalyColAction", [](TAnalyColOptDlg& d) { d.OKBtn->click(); });
    Settle();
    return ui->ResultWindow(1);
  };
  TFormAnalyResult* w = openFeatures();
  ASSERT_NE(w, nullptr);
  w->move(30, 15);
  Settle();
  const QPoint moved = w->pos();
  w->Button1->click();
  Settle();
  w = openFeatures();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pos(), moved);
  w->Button1->click();
  Settle();
  form->close();
  form.reset();
  IniDiscard(ini.c_str());
  const std::string stored = IniGetString(ini.c_str(), "sys", "resultwindow", "");
  EXPECT_EQ(stored.substr(0, stored.find(',', stored.find(',') + 1)),
            std::to_string(moved.x()) + "," + std::to_string(moved.y()));
  IniDiscard(ini.c_str());
}

// With no place stored the result window opens beside the main window, or,
// where the screen has no room for that (as here), clear of its menu and
// tool bar.
TEST_F(Program, TheFirstResultWindowLeavesTheMenuInSight) {
  OpenPicture();
  Run<TAnalyColOptDlg>("AnalyColAction", [](TAnalyColOptDlg& d) { d.OKBtn->click(); });
  TFormAnalyResult* w = ui->ResultWindow(1);
  ASSERT_NE(w, nullptr);
  Settle();
  const QRect menus(form->menuBar()->mapToGlobal(QPoint(0, 0)),
                    form->centralWidget()->mapToGlobal(QPoint(form->width(), -1)));
  EXPECT_FALSE(w->frameGeometry().intersects(menus));
  EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
  w->Button1->click();
  Settle();
}

TEST_F(Program, TheHistogramWindowShowsTheCurrentImage) {
  OpenPicture();
  Run<TDlgHist>("HistgramAction", [](TDlgHist& d) {
    EXPECT_EQ(d.Label3->text().toStdString(), "画像中の色の数： 49");
    EXPECT_EQ(d.Label1->text().toStdString(), "最頻出色(画素数)：　 0( 1944 )");
    d.OKBtn->click();
  });
  EXPECT_TRUE(doc->IsIdle());
  EXPECT_EQ(doc->Doc().UndoCount(), 0u);
}

TEST_F(Program, ThePixelValueWindowFollowsThePointerAndMovesIt) {
  TFormDump dump(g_Env->IniPath);
  form->SetDumpWindow(&dump);
  PostMessage(form->Handle(), UM_STARTUP, 0, 0);
  Settle();
  OpenPicture();
  EXPECT_EQ(dump.windowTitle(), QStringLiteral("ピクセル値（グレー, 8bit）"));
  SendMessage(form->Handle(), UM_POINTERMOVED, 9, 0);
  EXPECT_EQ(dump.MemoX->text(), QStringLiteral("9"));
  EXPECT_EQ(dump.CellText(9, 0), QStringLiteral("  59 "));
  dump.MemoX->setText(QStringLiteral("20"));
  dump.MemoY->setText(QStringLiteral("3"));
  dump.ButtonMove->click();
  EXPECT_EQ(g_ChildProc->Pointer(), (mvview::Point{20, 3}));
  EXPECT_EQ(dump.MemoY->text(), QStringLiteral("3"));  // the view reported the pointer back
  form->close();
  EXPECT_FALSE(dump.isVisible());
}

}  // namespace
