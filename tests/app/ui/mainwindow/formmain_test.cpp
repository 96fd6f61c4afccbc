#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QMimeData>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "bounded_call.h"
#include "child_process.h"
#include "keyboard_reach.h"
#include "message_recorder.h"
#include "mvenv/env.h"
#include "mvimage/movraimg.h"
#include "mvmainwin/filerules.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/maindocument.h"
#include "mvmainwin/mainproc.h"
#include "mvmainwin/programdocument.h"
#include "mvparams/movraprm.h"
#include "mvplatform/fileio.h"
#include "mvplatform/ini.h"
#include "mvplatform/usermessages.h"
#include "mvview/childproc.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

// A document that says which functions are available for the image type
// and records what ran.
struct FakeDocument : BasicDocument {
  FakeDocument(std::vector<std::string>* log, const tag_IMAGEDESC* raw) : BasicDocument(nullptr, raw), log_(log) {}
  ~FakeDocument() override {
    // Deleted after the view, before the controller.
    log_->push_back(std::string("doc deleted: view ") + (g_ChildProc ? "alive" : "gone") + ", controller " +
                    (g_MainProc ? "alive" : "gone"));
  }
  // Odd FuncIds are available for 8-bit images, even ones for 24-bit ones.
  static bool Says(int funcId, int type) { return type != 0 && (funcId % 2 == (type == 8 ? 1 : 0)); }
  void ActionUpdate(QAction* a, int id) override { a->setEnabled(Says(id, CurrentType())); }
  void ActionExecute(QAction*, int id) override { ran.push_back(id); }
  std::vector<int> ran;
  std::vector<std::string>* log_;
};

void WriteImage(const std::string& path, int bitCount) {
  CMovraImg img;
  ASSERT_EQ(img.CreateTyped(40, 30, bitCount), 0);
  ASSERT_EQ(img.Save(path.c_str(), 1), 0);
}

using mvtest::Settle;

class FormMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::TestApp();
    program_ = dir_.file("movra32");
  }
  std::unique_ptr<TFormMain> Make(std::vector<std::string> args = {}) {
    auto form = std::make_unique<TFormMain>(program_, args, [this](clsEnv& env, clsMovraPrm&, HWINDOW host) {
      auto d = std::make_unique<FakeDocument>(&log_, &env.RawDesc);
      d->SetHost(host);
      doc_ = d.get();
      return std::unique_ptr<MainDocument>(std::move(d));
    });
    return form;
  }
  mvtest::TempDir dir_;
  std::string program_;
  std::vector<std::string> log_;
  FakeDocument* doc_ = nullptr;
  mvtest::MessageRecorder messages_;
};

TEST_F(FormMainTest, StartsAndClosesWithTheObjectsInOrder) {
  {
    auto form = Make();
    EXPECT_NE(g_Env, nullptr);
    EXPECT_NE(g_MovraPrm, nullptr);
    EXPECT_NE(g_MainProc, nullptr);
    EXPECT_NE(g_ChildProc, nullptr);
    EXPECT_EQ(g_MainProc->View(), g_ChildProc);
    EXPECT_EQ(g_Env->Actions[7].Action, form->Action("GrayScaleAction"));
    EXPECT_EQ(g_Env->Actions[70].Action, form->Action("User37Action"));
    form->show();
    Settle();
    form->close();
    EXPECT_EQ(g_MainProc->View(), nullptr);  // unbound at close
  }
  EXPECT_EQ(g_Env, nullptr);
  EXPECT_EQ(g_MovraPrm, nullptr);
  EXPECT_EQ(g_MainProc, nullptr);
  EXPECT_EQ(g_ChildProc, nullptr);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0], "doc deleted: view gone, controller alive");
  const std::string ini = program_ + ".ini";
  EXPECT_FALSE(IniGetString(ini.c_str(), "System", "Window", "").empty());
  EXPECT_TRUE(std::filesystem::exists(dir_.file("data/mvopt.ini")) || std::filesystem::exists(dir_.file("data")));
}

TEST_F(FormMainTest, SettingsThatCannotBeSavedAtCloseAreReportedOnce) {
  auto form = Make();
  form->show();
  Settle();
  g_MovraPrm->FuncCommon[11].Used = 1;  // smoothing ran
  const std::string ini = g_MovraPrm->IniPath;
  FileSetWriteFailHook([](int) { return 1; });  // a full disk
  form->close();
  FileSetWriteFailHook(nullptr);
  ASSERT_EQ(messages_.messages().size(), 1u);
  const std::string full = std::strerror(ENOSPC);
  EXPECT_EQ(messages_.messages()[0].text,
            "設定を保存できませんでした。\n\n" + ini + "\n\n" + full + "\n\n" + program_ + ".ini\n\n" + full);
  EXPECT_EQ(messages_.messages()[0].icon, MV_ICON_INFORMATION);
  form.reset();
  EXPECT_FALSE(std::filesystem::exists(ini));
  // What could not be saved stays pending: not for the next test.
  IniDiscard(ini.c_str());
  IniDiscard((program_ + ".ini").c_str());
}

// A settings file with a second name is written in place: a disk that
// fails once its old bytes began to change leaves it incomplete, and the
// message says so under that file's reason.
TEST_F(FormMainTest, ASettingsFileLeftIncompleteIsToldSo) {
  const std::string programIni = program_ + ".ini";
  std::filesystem::remove(programIni);
  mvtest::WriteBytes(programIni, {'[', 'O', 'p', 't', 'i', 'o', 'n', ']', '\n'});
  std::filesystem::create_hard_link(programIni, programIni + ".copy");
  auto form = Make();
  form->show();
  Settle();
  g_MovraPrm->FuncCommon[11].Used = 1;  // smoothing ran
  g_Env->Grid = !g_Env->Grid;
  const std::string ini = g_MovraPrm->IniPath;
  FileSetWriteFailHook([](int step) { return step == FILE_STEP_SYNC ? 1 : 0; });  // a failing disk
  form->close();
  FileSetWriteFailHook(nullptr);
  ASSERT_EQ(messages_.messages().size(), 1u);
  const std::string full = std::strerror(ENOSPC);
  EXPECT_EQ(messages_.messages()[0].text, "設定を保存できませんでした。\n\n" + ini + "\n\n" + full + "\n\n" + programIni +
                                              "\n\n" + full + "\n保存先のファイルは途中まで書き換えられ、不完全なままです。");
  form.reset();
  IniDiscard(ini.c_str());
  IniDiscard(programIni.c_str());
  std::filesystem::remove(programIni + ".copy");
}

TEST_F(FormMainTest, OpensTheCommandLineFileAfterShowing) {
  const std::string bmp = dir_.file("picture.bmp");
  WriteImage(bmp, 8);
  auto form = Make({bmp});
  EXPECT_EQ(form->windowTitle(), QStringLiteral("MovraⅢ"));
  form->show();
  Settle();
  EXPECT_EQ(form->windowTitle().toStdString(), "MovraⅢ - " + bmp);
  EXPECT_EQ(form->RateLabel()->text(), QStringLiteral("等倍"));
  EXPECT_EQ(form->StatusPanel(2)->text().toStdString(), " 40×30  (Gray 8bit) ");
  EXPECT_EQ(g_ChildProc->Zoom(), 1024);
  EXPECT_TRUE(g_ChildProc->ImageShown());
}

TEST_F(FormMainTest, MessagesReachTheViewAndTheDocument) {
  auto form = Make();
  EXPECT_EQ(SendMessage(form->Handle(), UM_DUMPQUERY, 0, 0), -1);  // no image
  const std::string bmp = dir_.file("m.bmp");
  WriteImage(bmp, 8);
  ASSERT_EQ(doc_->OpenFile(bmp, 1), 0);
  EXPECT_EQ(SendMessage(form->Handle(), UM_DUMPQUERY, 3, 4), 0);
  EXPECT_NE(SendMessage(form->Handle(), UM_DUMPQUERY, 40, 4), 0);  // outside
  SendMessage(form->Handle(), UM_DUMPMOVE, 5, 6);
  EXPECT_EQ(g_ChildProc->Pointer(), (mvview::Point{5, 6}));
  SendMessage(form->Handle(), UM_DUMPMOVE, -1, 0);  // no pointer: kept
  EXPECT_EQ(g_ChildProc->Pointer(), (mvview::Point{5, 6}));
  g_ChildProc->SetZoom(2048);
  SendMessage(form->Handle(), UM_STATUSTEXT, 0, 0);
  EXPECT_EQ(form->RateLabel()->text(), QStringLiteral("ｘ２"));
}

TEST_F(FormMainTest, CaptionsShortcutsAndTheHiddenSave) {
  auto form = Make();
  struct Row { const char* action; const char* caption; const char* shortcut; };
  const Row rows[] = {
      {"OpenAction", "開く(&O)...", "Ctrl+O"},          {"SaveAction", "上書き保存(&S)", "Ctrl+S"},
      {"UndoAction", "元に戻す(&U)", "Ctrl+Z"},         {"GrayScaleAction", "グレースケール画像に変換(&G)", "Ctrl+Shift+G"},
      {"HistgramAction", "ヒストグラム(&H)...", "F3"},   {"CloseCpBdAction", "クリップボードをクリア(&E)", "Ctrl+E"},
      {"DspAllAction", nullptr, "Ctrl+L"},             {"Dsp100Action", "等倍表示", "Ctrl+Q"},
      {"ZoomAction", nullptr, "Ctrl+I"},               {"WideAction", nullptr, "Ctrl+U"},
      {"HelpAction", "ヘルプ(&I)", "F1"},                {"DumpAction", "ピクセル値画面の表示(&P)...", "F2"},
  };
  for (const Row& r : rows) {
    QAction* a = form->Action(r.action);
    ASSERT_NE(a, nullptr) << r.action;
    if (r.caption) {
      EXPECT_EQ(a->text().toStdString(), r.caption) << r.action;
    }
    EXPECT_EQ(a->shortcut().toString().toStdString(), r.shortcut) << r.action;
  }
  // Save is in no menu, but its action is on the window, visible, so Ctrl+S works.
  QAction* save = form->Action("SaveAction");
  EXPECT_TRUE(save->isVisible());
  EXPECT_TRUE(form->actions().contains(save));
  EXPECT_FALSE(form->Menu("FileMenuItem")->actions().contains(save));
  // The capture actions sit in the File menu and are enabled like Open.
  for (const char* n : {"CaptureWithZEPHCAPAction", "CaptureWithQEL9700Action"})
    EXPECT_TRUE(form->Menu("FileMenuItem")->actions().contains(form->Action(n)));
  g_MainProc->UpdateActions();
  EXPECT_TRUE(form->Action("OpenAction")->isEnabled());
  EXPECT_TRUE(form->Action("CaptureWithZEPHCAPAction")->isEnabled());
  EXPECT_FALSE(form->Action("SaveAsAction")->isEnabled());  // no image
  EXPECT_EQ(form->menuBar()->actions().first()->text(), QStringLiteral("ファイル(&F)"));
}

TEST_F(FormMainTest, BetaAndMenuVisibility) {
  auto form = Make();
  g_Env->Beta = 0;
  g_MainProc->OpenUserFuncs();
  EXPECT_EQ(form->Action("ChMixerAction")->text(), QStringLiteral("［β版機能］ チャンネルミキサー(&C)..."));
  EXPECT_EQ(form->Action("CompositeAction")->text(), QStringLiteral("合成(&C)"));  // unavailable: no prefix
  EXPECT_TRUE(form->Action("ShowBetaAction")->isVisible());
  EXPECT_FALSE(form->Action("ChMixerAction")->isVisible());
  EXPECT_FALSE(form->Menu("GeometryMenuItem")->menuAction()->isVisible());
  EXPECT_TRUE(form->Menu("ModeMenuItem")->menuAction()->isVisible());
  EXPECT_FALSE(form->Menu("ToolMenuItem")->menuAction()->isVisible());
  EXPECT_FALSE(form->Action("User00Action")->isVisible());

  messages_.Clear();
  form->Action("ShowBetaAction")->trigger();
  EXPECT_EQ(g_Env->Beta, 1);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "ベータ版の機能を有効にし、メニューに項目を追加しました。");
  EXPECT_TRUE(form->Action("ChMixerAction")->isVisible());
  EXPECT_TRUE(form->Menu("GeometryMenuItem")->menuAction()->isVisible());
  // Tools only with beta and a plug-in function.
  EXPECT_FALSE(form->Menu("ToolMenuItem")->menuAction()->isVisible());
  form->Action("ShowBetaAction")->trigger();
  EXPECT_FALSE(form->Menu("GeometryMenuItem")->menuAction()->isVisible());
  EXPECT_EQ(messages_.texts().size(), 1u);
}

// With the beta functions on, サイズ・回転(&G) and グレースケール用フィルタ(&G)
// share G in 前処理: each press selects the next without opening it, and
// Enter then opens the one selected. A letter of one item acts at once. No
// other menu shares a letter.
TEST_F(FormMainTest, SharedMenuLettersReachEveryItemAndOthersActAtOnce) {
  const std::string bmp = dir_.file("m.bmp");
  WriteImage(bmp, 8);
  auto form = Make();
  g_MainProc->OpenUserFuncs();
  if (!g_Env->Beta) form->Action("ShowBetaAction")->trigger();
  ASSERT_EQ(doc_->OpenFile(bmp, 1), 0);
  g_MainProc->UpdateActions();
  form->show();
  mvtest::Activate(form.get());
  std::map<std::string, std::string> shared;
  for (QMenu* menu : form->findChildren<QMenu*>()) {
    const std::vector<QChar> letters = mvtest::ExpectSharedMenuLettersReachEachItem(menu);
    for (QChar c : letters) shared[menu->objectName().toStdString()] += QString(c).toStdString();
  }
  EXPECT_EQ(shared, (std::map<std::string, std::string>{{"PrepareMenuItem", "G"}}));

  QMenu* prepare = form->Menu("PrepareMenuItem");
  QMenu* gray = form->Menu("GrayFilterMenuItem");
  prepare->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(prepare));
  QTest::keyClick(prepare, Qt::Key_G);
  QTest::keyClick(prepare, Qt::Key_G);
  EXPECT_EQ(prepare->activeAction(), gray->menuAction());
  EXPECT_FALSE(gray->isVisible());
  QTest::keyClick(prepare, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return gray->isVisible(); }));
  EXPECT_EQ(gray->activeAction(), form->Action("MoveAveAction")) << "opened with its first item selected";
  gray->hide();
  prepare->hide();

  // One holder: 白黒2値用フィルタ(&B) opens at once; バージョン情報(&A) runs at once.
  prepare->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(prepare));
  QTest::keyClick(prepare, Qt::Key_B);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Menu("MonoChroFilterMenuItem")->isVisible(); }));
  form->Menu("MonoChroFilterMenuItem")->hide();
  prepare->hide();
  int abouts = 0;
  form->RunAboutDialog = [&](QWidget*) { ++abouts; };
  QMenu* help = form->Menu("HelpMenuItem");
  help->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  QTest::keyClick(help, Qt::Key_A);
  EXPECT_EQ(abouts, 1);
  EXPECT_FALSE(help->isVisible());
}

TEST_F(FormMainTest, ProcessingActionsFollowTheDocumentAndRunThroughIt) {
  auto form = Make();
  for (int type : {0, 8, 24}) {
    if (type) {
      const std::string path = dir_.file("t" + std::to_string(type) + ".bmp");
      WriteImage(path, type);
      ASSERT_EQ(doc_->OpenFile(path, 1), 0);
    }
    g_MainProc->UpdateActions();
    for (int id = 0; id <= 38; ++id) {
      QAction* a = g_Env->Actions[id].Action;
      if (!a || !a->isVisible()) continue;  // hidden actions are disabled by Qt
      EXPECT_EQ(a->isEnabled(), FakeDocument::Says(id, type)) << "FuncId " << id << " type " << type;
    }
  }
  form->Action("UndoAction")->trigger();  // 24 bits: even FuncIds only
  form->Action("RedoAction")->trigger();
  form->Action("GrayScaleAction")->trigger();
  EXPECT_EQ(doc_->ran, (std::vector<int>{0}));
  ASSERT_EQ(doc_->OpenFile(dir_.file("t8.bmp"), 1), 0);
  g_MainProc->UpdateActions();
  form->Action("UndoAction")->trigger();
  form->Action("GrayScaleAction")->trigger();
  form->Action("RedoAction")->trigger();
  EXPECT_EQ(doc_->ran, (std::vector<int>{0, 7, 1}));  // 8 bits: odd FuncIds only
}

TEST_F(FormMainTest, ZoomActionsFollowTheView) {
  const std::string bmp = dir_.file("z.bmp");
  WriteImage(bmp, 24);
  auto form = Make();
  ASSERT_EQ(doc_->OpenFile(bmp, 1), 0);
  g_MainProc->UpdateActions();
  EXPECT_TRUE(form->Action("Dsp100Action")->isChecked());
  form->Action("Dsp1600Action")->trigger();
  g_MainProc->UpdateActions();
  EXPECT_EQ(g_ChildProc->Zoom(), 16384);
  EXPECT_FALSE(form->Action("ZoomAction")->isEnabled());
  EXPECT_TRUE(form->Action("Dsp1600Action")->isChecked());
  form->Action("DspAllAction")->trigger();
  g_MainProc->UpdateActions();
  EXPECT_TRUE(form->Action("DspAllAction")->isChecked());
  EXPECT_FALSE(form->Action("Dsp100Action")->isEnabled());
  EXPECT_EQ(form->RateLabel()->text(), QStringLiteral("全体 "));
}

TEST_F(FormMainTest, LoadAsksForAForeignSuffixButNotForADottedFolder) {
  auto form = Make();
  form->show();
  Settle();
  const std::string jpg = dir_.file("photo.jpg");
  WriteImage(jpg, 8);
  messages_.QueueAnswer(MV_ANSWER_NO);
  tag_FILEINFO info{jpg, dir_.path(), 1};
  EXPECT_EQ(g_MainProc->LoadFile(0, info), 998);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0],
            "拡張子 .jpg のファイル形式には対応していません。RAWファイル形式で読み込みますか？");
  EXPECT_EQ(messages_.messages()[0].buttons, MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2);
  EXPECT_FALSE(g_ChildProc->ImageShown());

  // A dot in the folder is no suffix: the file is raw and nothing is asked.
  std::filesystem::create_directories(dir_.file("v1.2"));
  const std::string raw = dir_.file("v1.2/scan");
  mvtest::WriteBytes(raw, std::vector<uint8_t>(640 * 480, 7));
  messages_.Clear();
  tag_FILEINFO info2{raw, dir_.file("v1.2"), 1};
  EXPECT_EQ(g_MainProc->LoadFile(0, info2), 0);
  EXPECT_TRUE(messages_.texts().empty());
  EXPECT_TRUE(g_ChildProc->ImageShown());
}

// In the open dialog a name typed without its extension finds the BMP file
// of that name; a file that is there as typed (a raw file without an
// extension) opens as typed.
TEST_F(FormMainTest, TheOpenDialogFindsATypedNameWithTheDefaultExtension) {
  WriteImage(dir_.file("photo.bmp"), 8);
  WriteImage(dir_.file("scan.bmp"), 8);
  mvtest::WriteBytes(dir_.file("scan"), std::vector<uint8_t>(640 * 480, 7));
  auto form = Make();
  form->show();
  Settle();
  g_MainProc->SetDialogPath(0, dir_.path());
  const struct {
    const char* typed;
    const char* opened;
  } cases[] = {{"photo", "photo.bmp"}, {"scan", "scan"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    bool typed = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      if (dialog == nullptr) return;
      dialog->activateWindow();
      if (name == nullptr || !QTest::qWaitForWindowActive(dialog)) return dialog->reject();
      typed = true;
      // The toolkit's not-found message, should it come, is closed.
      QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
      });
      // The name offered (the current file) replaced by the typed one.
      name->setFocus();
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(name, QString::fromUtf8(c.typed));
      QTest::keyClick(name, Qt::Key_Return);
      QCoreApplication::processEvents();
      if (dialog->isVisible()) dialog->reject();
    });
    form->Action("OpenAction")->trigger();
    Settle();
    ASSERT_TRUE(typed);
    EXPECT_EQ(g_MainProc->GetFileName(0), dir_.file(c.opened));
    EXPECT_TRUE(messages_.texts().empty());
  }
}

TEST_F(FormMainTest, SaveSettlesTheFinalNameAndAsksForIt) {
  const std::string src = dir_.file("a.b.bmp");
  WriteImage(src, 8);
  auto form = Make({src});
  form->show();
  Settle();
  ASSERT_TRUE(g_ChildProc->ImageShown());
  g_MainProc->SetDialogPath(0, dir_.file("out"));
  std::filesystem::create_directories(dir_.file("out"));
  const std::string typed = dir_.file("out/result.bmp");
  const std::string final = dir_.file("out/result.tif");
  mvtest::WriteBytes(final, {1, 2, 3});
  {
    mvtest::FileDialogRecorder dialogs;
    dialogs.QueueAnswer(typed, 2);  // TIFF chosen, BMP name typed
    messages_.QueueAnswer(MV_ANSWER_NO);
    form->Action("SaveAsAction")->trigger();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_FALSE(dialogs.requests()[0].overwritePrompt);
    EXPECT_EQ(dialogs.requests()[0].fileName, "a");  // initial name: up to the first dot
    EXPECT_EQ(dialogs.requests()[0].folder, dir_.file("out"));
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_NE(messages_.texts()[0].find("result.tif"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(final), 3u);  // not replaced
    EXPECT_FALSE(std::filesystem::exists(typed));
  }
  {
    mvtest::FileDialogRecorder dialogs;
    dialogs.QueueAnswer(typed, 2);
    messages_.QueueAnswer(MV_ANSWER_YES);
    form->Action("SaveAsAction")->trigger();
    EXPECT_GT(std::filesystem::file_size(final), 3u);
    EXPECT_EQ(g_MainProc->GetFileName(0), final);  // the channel records the written name
    EXPECT_EQ(form->windowTitle().toStdString(), "MovraⅢ - " + final);
  }
  {
    mvtest::FileDialogRecorder dialogs;
    dialogs.QueueAnswer(dir_.file("out/x.raw"), 4);  // no fourth filter for 8 bits
    messages_.Clear();
    form->Action("SaveAsAction")->trigger();
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_EQ(messages_.texts()[0], "不明なフィルタが選択されています。処理をキャンセルします。");
  }
}

TEST_F(FormMainTest, PlacementFromTheIniOnlyWhenValid) {
  const std::string ini = program_ + ".ini";
  IniWriteString(ini.c_str(), "System", "Window", "10,20,400,350,0");
  IniFlush(ini.c_str());
  {
    auto form = Make();
    EXPECT_EQ(form->size(), QSize(400, 350));
    EXPECT_EQ(g_MainProc->WindowPlacement(), (mvmain::Placement{10, 20, 400, 350, 0}));
    form->close();
  }
  EXPECT_EQ(IniGetString(ini.c_str(), "System", "Window", ""), "10,20,400,350,0");
  IniWriteString(ini.c_str(), "System", "Window", "10,20,-5,350,0");
  IniFlush(ini.c_str());
  {
    auto form = Make();
    EXPECT_NE(form->width(), -5);
    EXPECT_GT(form->width(), 300);
  }
}

// A stored place at the screen's bottom right corner, below the least size
// of 300 x 300: the window opens at its least size wholly on the screen.
// Its user did not move it, so the stored place stays as it was; once the
// user moves it, the place it then stands at is stored.
TEST_F(FormMainTest, AStoredPlaceIsKeptOnTheScreenByTheLeastSize) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const std::string ini = program_ + ".ini";
  const mvmain::Placement stored{screen.right() + 1 - 200, screen.bottom() + 1 - 150, 200, 150, 0};
  const std::string storedText = mvmain::FormatPlacement(stored);
  IniWriteString(ini.c_str(), "System", "Window", storedText.c_str());
  IniFlush(ini.c_str());
  for (bool userMoves : {false, true}) {
    SCOPED_TRACE(userMoves ? "moved by its user" : "left where it opened");
    auto form = Make();
    form->show();
    Settle();
    EXPECT_EQ(form->size(), QSize(300, 300));
    EXPECT_TRUE(screen.contains(form->frameGeometry()))
        << "the window runs off the screen: " << form->x() << "," << form->y();
    const mvmain::Placement shown{form->x(), form->y(), 300, 300, 0};
    EXPECT_EQ(g_MainProc->WindowPlacement(), shown);
    if (userMoves) {
      form->move(form->pos() - QPoint(40, 30));
      Settle();
    }
    const mvmain::Placement last{form->x(), form->y(), 300, 300, 0};
    form->close();
    EXPECT_EQ(IniGetString(ini.c_str(), "System", "Window", ""),
              userMoves ? mvmain::FormatPlacement(last) : storedText);
  }
}

// A stored place from a larger screen, off its top left corner: the window
// opens with its frame wholly on the screen, status bar and all. Cut to the
// screen by the program, it stands where it was given, so the stored place
// stays as it was.
TEST_F(FormMainTest, AStoredPlaceLargerThanTheScreenOpensWithItsFrameOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const std::string ini = program_ + ".ini";
  const std::string storedText = mvmain::FormatPlacement(
      {screen.left() - 50, screen.top() - 50, screen.width() + 1400, screen.height() + 1000, 0});
  IniWriteString(ini.c_str(), "System", "Window", storedText.c_str());
  IniFlush(ini.c_str());
  auto form = Make();
  form->show();
  Settle();
  const QRect frame = form->frameGeometry();
  ASSERT_GT(frame.height(), form->height()) << "the window system gives no frame";
  EXPECT_TRUE(screen.contains(frame)) << "the frame runs off the screen: " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height();
  const QStatusBar* status = form->findChild<QStatusBar*>();
  ASSERT_NE(status, nullptr);
  const QRect statusOnScreen(status->mapToGlobal(QPoint(0, 0)), status->size());
  EXPECT_TRUE(screen.contains(statusOnScreen)) << "the status bar ends at " << statusOnScreen.bottom();
  form->close();
  EXPECT_EQ(IniGetString(ini.c_str(), "System", "Window", ""), storedText);
}

TEST_F(FormMainTest, TheProgramDocumentRunsFunctionsWithUndoAndRedo) {
  const std::string bmp = dir_.file("gray.bmp");
  {
    CMovraImg img;
    ASSERT_EQ(img.CreateTyped(8, 4, 8), 0);
    img.RowPtr(0)[0] = 10;
    ASSERT_EQ(img.Save(bmp.c_str(), 1), 0);
  }
  TFormMain form(program_, {bmp});
  form.show();
  Settle();
  MainDocument* doc = form.Document();
  ASSERT_EQ(doc->CurrentType(), 8);
  auto pixel = [&] { return doc->CurrentSlot()->GetMain()->RowPtr(0)[0]; };
  ASSERT_EQ(pixel(), 10);
  g_MainProc->UpdateActions();
  // Each function action is enabled exactly as the document's test says.
  auto* pd = static_cast<ProgramDocument*>(doc);
  for (int id = 0; id <= 38; ++id) {
    QAction* a = g_Env->Actions[id].Action;
    if (a && a->isVisible()) {
      EXPECT_EQ(a->isEnabled(), pd->Doc().ActionUpdate(id)) << "FuncId " << id;
    }
  }
  EXPECT_FALSE(form.Action("UndoAction")->isEnabled());
  // No capture library beside this program: the capture actions stay off.
  EXPECT_FALSE(form.Action("CaptureWithZEPHCAPAction")->isEnabled());
  EXPECT_FALSE(form.Action("CaptureWithQEL9700Action")->isEnabled());
  EXPECT_TRUE(form.Action("OpenAction")->isEnabled());
  form.Action("ColorInvAction")->trigger();
  EXPECT_EQ(pixel(), 245);
  g_MainProc->UpdateActions();
  ASSERT_TRUE(form.Action("UndoAction")->isEnabled());
  form.Action("UndoAction")->trigger();
  EXPECT_EQ(pixel(), 10);
  g_MainProc->UpdateActions();
  ASSERT_TRUE(form.Action("RedoAction")->isEnabled());
  form.Action("RedoAction")->trigger();
  EXPECT_EQ(pixel(), 245);
  // The view shows the document's current image.
  EXPECT_EQ(qGray(g_ChildProc->DisplayPicture().pixel(0, 0)), 245);

  // Copy and paste through the actions, with the clipboard state cached.
  form.Action("CopyAction")->trigger();
  Settle();
  g_MainProc->UpdateActions();
  ASSERT_TRUE(g_MainProc->ClipboardHasImage());
  EXPECT_TRUE(form.Action("CloseCpBdAction")->isEnabled());
  ASSERT_TRUE(form.Action("PasteAction")->isEnabled());
  messages_.Clear();
  messages_.QueueAnswer(MV_ANSWER_NO);  // the inverted image is not kept
  form.Action("PasteAction")->trigger();
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "データが更新されています。ファイルに保存しますか？");
  EXPECT_EQ(pd->Doc().UndoCount(), 0u);  // a new image
  EXPECT_EQ(g_MainProc->GetFileName(0), pd->Doc().FileName);
  EXPECT_EQ(pixel(), 245);
  form.Action("CloseCpBdAction")->trigger();
  Settle();
  g_MainProc->UpdateActions();
  EXPECT_FALSE(form.Action("CloseCpBdAction")->isEnabled());
  EXPECT_FALSE(form.Action("PasteAction")->isEnabled());
}

TEST_F(FormMainTest, ToolsMenuShowsThePlugInFunctionsWithBeta) {
  std::filesystem::create_directories(dir_.file("UserFunc"));
  for (const char* name : {"1plug.mvl", "2plug.mvl"})
    std::filesystem::copy_file(std::string(MV_MAINWIN_PLUGIN_DIR) + "/" + name, dir_.file("UserFunc/") + name);
  const std::string ini = program_ + ".ini";
  IniWriteString(ini.c_str(), "Option", "Beta", "1");
  IniFlush(ini.c_str());
  auto form = Make();
  g_MainProc->OpenUserFuncs();
  g_MainProc->OpenUserFuncs();  // once per run
  EXPECT_EQ(form->Action("User00Action")->text(), QStringLiteral("［β版機能］ FuncA"));
  EXPECT_TRUE(form->Action("User00Action")->isVisible());
  EXPECT_FALSE(form->Action("User01Action")->isVisible());
  EXPECT_EQ(form->Action("User10Action")->text(), QStringLiteral("［β版機能］ FuncB1"));
  EXPECT_EQ(form->Action("User11Action")->text(), QStringLiteral("［β版機能］ FuncB2"));
  EXPECT_TRUE(form->Action("User10Action")->isVisible());
  EXPECT_TRUE(form->Action("User11Action")->isVisible());
  EXPECT_FALSE(form->Action("User12Action")->isVisible());
  EXPECT_EQ(form->Action("User11Action")->data().toInt(), 48);
  EXPECT_EQ(form->Menu("UserFunc1MenuItem")->title(), QStringLiteral("PlugB"));
  EXPECT_TRUE(form->Menu("UserFunc1MenuItem")->menuAction()->isVisible());
  EXPECT_FALSE(form->Menu("UserFunc2MenuItem")->menuAction()->isVisible());
  EXPECT_TRUE(form->Menu("ToolMenuItem")->menuAction()->isVisible());
  // The bound plug-in actions follow the document; the empty ones have no handler.
  const std::string bmp = dir_.file("p.bmp");
  WriteImage(bmp, 24);
  ASSERT_EQ(doc_->OpenFile(bmp, 1), 0);
  g_MainProc->UpdateActions();
  EXPECT_FALSE(form->Action("User10Action")->isEnabled());  // FuncId 47: odd, off at 24 bits
  EXPECT_TRUE(form->Action("User11Action")->isEnabled());   // FuncId 48: even, on
  EXPECT_FALSE(form->Action("User12Action")->isEnabled());

  form->Action("ShowBetaAction")->trigger();  // beta off
  EXPECT_FALSE(form->Menu("ToolMenuItem")->menuAction()->isVisible());
  EXPECT_FALSE(form->Action("User10Action")->isVisible());
}

// At its designed size, with the beta functions and a plug-in (all nine
// menus), every menu, every tool button and the longest status texts show
// whole; at the smallest size the status panels give way without overlapping.
TEST_F(FormMainTest, TheDesignedSizeShowsEveryMenuToolAndStatusText) {
  std::filesystem::create_directories(dir_.file("UserFunc"));
  std::filesystem::copy_file(std::string(MV_MAINWIN_PLUGIN_DIR) + "/1plug.mvl", dir_.file("UserFunc/1plug.mvl"));
  const std::string ini = program_ + ".ini";
  IniWriteString(ini.c_str(), "Option", "Beta", "1");
  IniFlush(ini.c_str());
  auto form = Make();
  form->show();
  Settle();
  ASSERT_TRUE(form->Menu("ToolMenuItem")->menuAction()->isVisible());

  QMenuBar* bar = form->menuBar();
  EXPECT_FALSE(bar->findChild<QToolButton*>("qt_menubar_ext_button")->isVisible());
  int menus = 0;
  for (QAction* m : bar->actions()) {
    if (!m->isVisible()) continue;
    ++menus;
    EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(m))) << m->text().toStdString();
  }
  EXPECT_EQ(menus, 9);

  const struct {
    const char* action;
    const char* tip;
  } tools[] = {
      {"OpenAction", "開く"},         {"SaveAsAction", "名前を付けて保存"},
      {"UndoAction", "元に戻す"},     {"RedoAction", "やり直し"},
      {"CopyAction", "コピー"},       {"PasteAction", "新規画像として貼り付け"},
      {"ZoomAction", "拡大"},         {"WideAction", "縮小"},
      {"Dsp100Action", "等倍表示"},   {"DspAllAction", "全体表示"},
      {"JumpMarkAction", "ポインタへジャンプ"}, {"GridAction", "グリッド"},
      {"DumpAction", "ピクセル値画面の表示"}, {"FreeAction", "ピクセル表示の常時更新"},
      {"OptionAction", "オプション"},
  };
  auto* toolBar = form->findChild<QToolBar*>("ToolBar1");
  ASSERT_NE(toolBar, nullptr);
  EXPECT_FALSE(toolBar->findChild<QToolButton*>("qt_toolbar_ext_button")->isVisible());
  for (const auto& t : tools) {
    QAction* a = form->Action(t.action);
    EXPECT_FALSE(a->icon().isNull()) << t.action;
    EXPECT_EQ(a->toolTip().toStdString(), t.tip);
    auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(a));
    ASSERT_NE(button, nullptr) << t.action;
    EXPECT_TRUE(button->isVisible()) << t.action;
    EXPECT_TRUE(toolBar->rect().contains(button->geometry())) << t.action;
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << t.action;
  }
  // The recent files' separator draws no caption beside its line.
  EXPECT_TRUE(form->Action("HistSepaAction")->isSeparator());
  EXPECT_TRUE(form->Action("HistSepaAction")->text().isEmpty());

  const struct {
    int panel;
    const char* text;
  } texts[] = {
      {0, " X:8191 Y:8191"},
      {1, " 255, 255, 255, 255 (FF, FF, FF, FF)"},
      {2, " 8192×8192  (Gray 8bit) "},
      {2, " 16384×16384  (CMYK 16bit) "},
  };
  for (const auto& t : texts) {
    QLabel* panel = form->StatusPanel(t.panel);
    const QString text = QString::fromUtf8(t.text);
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(text), panel->contentsRect().width()) << t.text;
  }

  form->resize(300, 300);
  Settle();
  ASSERT_EQ(form->width(), 300);
  for (int i = 0; i < 3; ++i) {
    const QRect r = form->StatusPanel(i)->geometry();
    EXPECT_TRUE(form->statusBar()->rect().contains(r)) << i;
    if (i > 0) {
      EXPECT_LT(form->StatusPanel(i - 1)->geometry().right(), r.left()) << i;
    }
  }
}

TEST_F(FormMainTest, DroppingThreeFilesOpensTheFirst) {
  std::vector<std::string> files;
  QList<QUrl> urls;
  for (const char* n : {"d1.bmp", "d2.bmp", "d3.bmp"}) {
    files.push_back(dir_.file(n));
    WriteImage(files.back(), 8);
    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(files.back())));
  }
  auto form = Make();
  form->show();
  Settle();
  EXPECT_TRUE(mvtest::DropUrls(form.get(), urls));
  EXPECT_EQ(doc_->FileName(), files[0]);
  EXPECT_EQ(g_MainProc->HistoryEntry(0, 0), files[0]);
  EXPECT_TRUE(g_MainProc->HistoryEntry(0, 1).empty());
}

// Two copies of the program share the program INI. While this one runs with
// its recent file still unsaved, the other saves the result window's place
// and a recent-file entry of its own: this one's close keeps them.
TEST_F(FormMainTest, ClosingKeepsWhatAnotherCopySavedMeanwhile) {
  const std::string ini = program_ + ".ini";
  const std::string held = "[sys]\nresultwindow=700,500,500,350\n";
  mvtest::WriteBytes(ini, std::vector<uint8_t>(held.begin(), held.end()));
  const std::string wide = dir_.file("wide.bmp");
  WriteImage(wide, 8);
  auto form = Make({wide});
  form->show();
  Settle();
  ASSERT_EQ(g_MainProc->HistoryEntry(0, 0), wide);
  const std::string coins = dir_.file("coins.bmp");
  const std::optional<int> otherCopySaved = mvtest::RunInChild<int>(
      [&] {
        IniDiscard(ini.c_str());  // the other copy has none of this one's changes
        return true;
      },
      [&] {
        IniWriteString(ini.c_str(), "sys", "resultwindow", "300,600,520,330");
        IniWriteString(ini.c_str(), "History", "File0-4", coins.c_str());
        return IniFlush(ini.c_str());
      });
  ASSERT_EQ(otherCopySaved, 0);
  form->close();
  form.reset();
  IniDiscard(ini.c_str());
  EXPECT_EQ(IniGetString(ini.c_str(), "sys", "resultwindow", ""), "300,600,520,330");
  EXPECT_EQ(IniGetString(ini.c_str(), "History", "File0-4", ""), coins);
  EXPECT_EQ(IniGetString(ini.c_str(), "History", "File0-0", ""), wide);
  EXPECT_FALSE(IniGetString(ini.c_str(), "System", "Window", "").empty());
}

// Two copies of the program over one program folder: this one (the test)
// and another (a child process) that saves its settings while this one runs.
class SharedSettingsTest : public FormMainTest {
 protected:
  // A first run leaves the settings files as later runs find them.
  void SetUp() override {
    FormMainTest::SetUp();
    auto form = Make();
    form->show();
    Settle();
    form->close();
    form.reset();
    Forget();
  }
  void TearDown() override { Forget(); }
  void Forget() {
    IniDiscard(ini_.c_str());
    IniDiscard(prmIni_.c_str());
  }
  // The other copy's user turns the grid on, moves its window, sets the
  // smoothing's size and edits the kernel; the other copy then closes.
  void OtherCopyChangesAndCloses() {
    const std::optional<int> saved = mvtest::RunInChild<int>(
        [&] {
          Forget();  // the other copy has none of this one's settings
          return true;
        },
        [&] {
          IniWriteInt(ini_.c_str(), "Option", "Grid", 1);
          IniWriteString(ini_.c_str(), "System", "Window", "300,50,640,480,0");
          IniWriteInt(prmIni_.c_str(), "Ave", "WinSize", 3);
          mvtest::WriteBytes(kernel_, otherKernel_);
          return IniFlush(ini_.c_str()) + IniFlush(prmIni_.c_str());
        });
    ASSERT_EQ(saved, 0);
  }
  void ExpectTheOtherCopysSettings() {
    Forget();
    EXPECT_EQ(IniGetInt(ini_.c_str(), "Option", "Grid", -1), 1);
    EXPECT_EQ(IniGetString(ini_.c_str(), "System", "Window", ""), "300,50,640,480,0");
    EXPECT_EQ(IniGetInt(prmIni_.c_str(), "Ave", "WinSize", -1), 3);
    EXPECT_EQ(mvtest::ReadBytes(kernel_), otherKernel_);
  }

  const std::string ini_ = dir_.file("movra32.ini");
  const std::string prmIni_ = dir_.file("data/mvopt.ini");
  const std::string kernel_ = dir_.file("data/customopr.dat");
  // Its kernel: 0.5 in the first place, nothing else.
  const std::vector<uint8_t> otherKernel_ = [] {
    std::vector<uint8_t> bytes(20808);
    bytes[6] = 0xE0, bytes[7] = 0x3F;
    return bytes;
  }();
};

// This copy's user changed nothing: its close writes no settings file, and
// the other copy's settings stay.
TEST_F(SharedSettingsTest, ACopyWhoseUserChangedNothingWritesNothingAtItsClose) {
  auto form = Make();
  form->show();
  Settle();
  OtherCopyChangesAndCloses();
  for (const std::string& file : {ini_, prmIni_}) ASSERT_TRUE(mvtest::AgeFile(file));
  const mvtest::FileStamp program = mvtest::StampOf(ini_), parameters = mvtest::StampOf(prmIni_);
  form->close();
  form.reset();
  EXPECT_EQ(mvtest::StampOf(ini_), program);
  EXPECT_EQ(mvtest::StampOf(prmIni_), parameters);
  ExpectTheOtherCopysSettings();
}

// This copy's user turns the constant pixel update on, runs the smoothing
// with another sigma and the kernel filter as it was set: its close saves
// those changes and writes both functions back (as a successful run stores
// them), yet the other copy's grid, place, smoothing size and kernel stay.
TEST_F(SharedSettingsTest, ClosingSavesOnlyWhatThisCopysUserChanged) {
  auto form = Make();
  form->show();
  Settle();
  form->Action("FreeAction")->trigger();
  g_MovraPrm->Ave.Sigma = 2.5;
  g_MovraPrm->FuncCommon[11].Used = 1;
  g_MovraPrm->FuncCommon[27].Used = 1;
  OtherCopyChangesAndCloses();
  form->close();
  form.reset();
  ExpectTheOtherCopysSettings();
  EXPECT_EQ(IniGetInt(ini_.c_str(), "Option", "Free", -1), 1);
  EXPECT_EQ(IniGetDouble(prmIni_.c_str(), "Ave", "Sigma", -1.0), 2.5);
  EXPECT_EQ(IniGetString(prmIni_.c_str(), "Custom", "WinSize", ""), "1");
}

// The recent files x, y. This copy is started with y; the other copy, started
// with z, closes first. The list is one setting: this copy's close puts y
// first in the list as the other copy left it, so every picture is listed
// once, the other copy's z below y, and the next start's File menu shows that.
TEST_F(SharedSettingsTest, RecentFilesOfTwoCopiesAreEachListedOnce) {
  const std::string x = dir_.file("x.bmp"), y = dir_.file("y.bmp"), z = dir_.file("z.bmp");
  for (const std::string& file : {x, y, z}) WriteImage(file, 8);
  IniWriteString(ini_.c_str(), "History", "File0-0", x.c_str());
  IniWriteString(ini_.c_str(), "History", "File0-1", y.c_str());
  ASSERT_EQ(IniFlush(ini_.c_str()), 0);
  Forget();
  auto form = Make({y});
  form->show();
  Settle();
  ASSERT_EQ(g_MainProc->HistoryEntry(0, 0), y);
  const std::optional<int> saved = mvtest::RunInChild<int>(
      [&] {
        Forget();
        return true;
      },
      [&] {
        // What the other copy's channel does for the file it opened, and its close.
        return IniPutFirst(ini_.c_str(), "History", "File0-", z.c_str(), 4, "NOENTRY") + IniFlush(ini_.c_str());
      });
  ASSERT_EQ(saved, 0);
  form->close();
  form.reset();
  Forget();
  std::vector<std::string> listed;
  for (int n = 0; n < 5; ++n) listed.push_back(IniGetString(ini_.c_str(), "History", ("File0-" + std::to_string(n)).c_str(), ""));
  EXPECT_EQ(listed, (std::vector<std::string>{y, z, x, "", ""}));

  form = Make();
  form->show();
  Settle();
  std::vector<std::string> menu;
  for (const char* name : {"Hist0Action", "Hist1Action", "Hist2Action", "Hist3Action"})
    if (form->Action(name)->isVisible()) menu.push_back(form->Action(name)->text().toStdString());
  EXPECT_EQ(menu.size(), 3u);
  for (size_t n = 0; n < menu.size() && n < listed.size(); ++n)
    EXPECT_EQ(menu[n].substr(menu[n].size() - 5), std::filesystem::path(listed[n]).filename().string()) << menu[n];
  form->close();
}

namespace {
// The rules 0..99 → 0..9999, 100..199 → 10000..19999, 200..255 → 20000..65535
// of the 8-bit to 16-bit gray conversion, as the parameter INI holds them.
const char kThreeRules[] =
    "[DepthGray8To16]\nRC_Linear_RuleCount=3\n"
    "RC_Linear_Rule0_InputLo=0\nRC_Linear_Rule0_InputHi=99\nRC_Linear_Rule0_OutputLo=0\nRC_Linear_Rule0_OutputHi=9999\n"
    "RC_Linear_Rule1_InputLo=100\nRC_Linear_Rule1_InputHi=199\nRC_Linear_Rule1_OutputLo=10000\n"
    "RC_Linear_Rule1_OutputHi=19999\n"
    "RC_Linear_Rule2_InputLo=200\nRC_Linear_Rule2_InputHi=255\nRC_Linear_Rule2_OutputLo=20000\n"
    "RC_Linear_Rule2_OutputHi=65535\n";

// The rules of the section as a copy reads them: each rule's four ends, and
// whether a key of a rule past the count is left.
struct ReadRules {
  std::vector<std::array<int, 4>> rules;
  bool keysPastTheCount = false;
};
ReadRules RulesIn(const std::string& ini) {
  IniDiscard(ini.c_str());
  ReadRules read;
  const int count = IniGetInt(ini.c_str(), "DepthGray8To16", "RC_Linear_RuleCount", -1);
  for (int n = 0; n < 16; ++n) {
    std::array<int, 4> rule{};
    int k = 0;
    for (const char* end : {"_InputLo", "_InputHi", "_OutputLo", "_OutputHi"})
      rule[k++] = IniGetInt(ini.c_str(), "DepthGray8To16", ("RC_Linear_Rule" + std::to_string(n) + end).c_str(), -1);
    if (n < count)
      read.rules.push_back(rule);
    else if (rule != std::array<int, 4>{-1, -1, -1, -1})
      read.keysPastTheCount = true;
  }
  IniDiscard(ini.c_str());
  return read;
}
}  // namespace

// Both copies start with the three rules. In the other copy the rule
// 100..199 is deleted; in this one it is edited to end at 30000; the other
// copy closes first. The list is one setting: the file then holds this copy's
// three rules, not the other copy's second rule with this copy's new end.
// Next time this copy runs the conversion without touching the rules, and the
// other copy deletes the rule again: the file keeps the other copy's two
// rules, with nothing of the third left past the count.
TEST_F(SharedSettingsTest, ARuleTableIsSavedWholeAsTheCopyThatChangedItHasIt) {
  mvtest::WriteBytes(prmIni_, std::vector<uint8_t>(kThreeRules, kThreeRules + sizeof kThreeRules - 1));
  Forget();
  const auto otherCopyDeletesRule1AndCloses = [&] {
    return mvtest::RunInChild<int>(
        [] { return true; },  // it read the file as this copy did, and changed nothing yet
        [&] {
          // Its own store as it read the file at its start, after a run of the conversion.
          tag_CHANNELRULES& lines = g_MovraPrm->Depth[DepthGray8To16].Lines[0];
          lines.Rule[1] = lines.Rule[2];
          lines.Rule[2] = tag_LINERULE{};
          lines.RuleCount = 2;
          g_MovraPrm->DepthCommon[DepthGray8To16].Used = 1;
          return g_MovraPrm->WriteAll();
        });
  };
  using Rule = std::array<int, 4>;
  auto form = Make();
  form->show();
  Settle();
  ASSERT_EQ(otherCopyDeletesRule1AndCloses(), 0);
  g_MovraPrm->Depth[DepthGray8To16].Lines[0].Rule[1].OutputHi = 30000;
  g_MovraPrm->DepthCommon[DepthGray8To16].Used = 1;
  form->close();
  form.reset();
  ReadRules read = RulesIn(prmIni_);
  EXPECT_EQ(read.rules, (std::vector<Rule>{{0, 99, 0, 9999}, {100, 199, 10000, 30000}, {200, 255, 20000, 65535}}));
  EXPECT_FALSE(read.keysPastTheCount);

  form = Make();
  form->show();
  Settle();
  ASSERT_EQ(otherCopyDeletesRule1AndCloses(), 0);
  g_MovraPrm->DepthCommon[DepthGray8To16].Used = 1;
  form->close();
  form.reset();
  read = RulesIn(prmIni_);
  EXPECT_EQ(read.rules, (std::vector<Rule>{{0, 99, 0, 9999}, {200, 255, 20000, 65535}}));
  EXPECT_FALSE(read.keysPastTheCount);
}

// A setting spelled otherwise than the program writes it, but read the same
// ("coloroncolor" under [OPTION]), stays as it is written when nothing changed.
TEST_F(SharedSettingsTest, ASettingThatReadsAsWrittenKeepsItsSpelling) {
  std::string text = mvtest::ReadText(ini_);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"[Option]", "[OPTION]"},
                                 {"Stretch=COLORONCOLOR", "stretch=coloroncolor"}}) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in\n" << text;
    text.replace(at, from.size(), to);
  }
  mvtest::WriteBytes(ini_, std::vector<uint8_t>(text.begin(), text.end()));
  Forget();
  auto form = Make();
  form->show();
  Settle();
  form->close();
  form.reset();
  EXPECT_EQ(mvtest::ReadText(ini_), text);
}

}  // namespace

// --- A moved program folder -------------------------------------------------

namespace {
// A 16-bit gray TIFF, every sample 0.
std::string Gray16(const std::string& path) {
  CMovraImg img;
  EXPECT_EQ(img.CreateTypedEx(8, 4, 16, 0), 0);
  EXPECT_EQ(img.Save(path.c_str(), 2), 0);
  return path;
}
// The display table of 16-bit gray edited entry by entry (inverted), as the
// options dialog's OK writes it.
void InvertGrayDisplayTable(clsMovraPrm& prm) {
  ASSERT_EQ(prm.AllocDisplayLuts(), 0);
  prm.ReadDisplaySections();
  tag_DEPTHPRM& disp = prm.Disp[DepthDispGray];
  for (int v = 0; v < 65536; ++v) static_cast<uint8_t*>(disp.Lut[0])[v] = static_cast<uint8_t>(255 - (v >> 8));
  disp.MethodSelect = 2;
  disp.Valid = 1;
  prm.DispCommon[DepthDispGray].Used = 1;
  EXPECT_EQ(prm.WriteDisplaySections(), 0);
  prm.FreeDisplayLuts();
  prm.DispCommon[DepthDispGray].Used = 0;
}
std::string TextOf(const std::string& path) {
  IniDiscard(path.c_str());
  return mvtest::ReadText(path);
}
}  // namespace

// Kernel and table edits written in one folder are there after the folder
// moved, and a 16-bit image is shown through the edited display table.
TEST_F(FormMainTest, AMovedProgramFolderKeepsKernelAndTableEdits) {
  const std::string before = dir_.file("before"), after = dir_.file("after");
  std::filesystem::create_directories(before);
  const std::string tif = Gray16(dir_.file("gray16.tif"));
  {
    TFormMain form(before + "/movra32", {});
    // The kernel and a tone table as a successful run stores them.
    g_MovraPrm->Custom.Kernel[0] = 0.5;
    g_MovraPrm->FuncCommon[27].Used = 1;
    tag_DEPTHPRM& tone = g_MovraPrm->Depth[DepthGray16To16];
    static_cast<uint16_t*>(tone.Lut[0])[7] = 4321;
    tone.MethodSelect = 2;
    tone.Valid = 1;
    g_MovraPrm->DepthCommon[DepthGray16To16].Used = 1;
    InvertGrayDisplayTable(*g_MovraPrm);
  }  // closing writes the INI, the kernel and the tone table
  // Names inside the data folder are kept relative to it.
  const std::string ini = TextOf(before + "/data/mvopt.ini");
  EXPECT_NE(ini.find("\nName=customopr.dat\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\nLUT_Name=Gray-16To16\n"), std::string::npos);
  EXPECT_NE(ini.find("\nLUT_Name=Disp-16To8\n"), std::string::npos);

  std::filesystem::rename(before, after);
  TFormMain form(after + "/movra32", {tif});
  form.show();
  Settle();
  EXPECT_EQ(g_MovraPrm->Custom.Kernel[0], 0.5);
  EXPECT_EQ(g_MovraPrm->Custom.Name, after + "/data/customopr.dat");
  EXPECT_EQ(static_cast<uint16_t*>(g_MovraPrm->Depth[DepthGray16To16].Lut[0])[7], 4321);
  ASSERT_EQ(form.Document()->CurrentType(), 16);
  EXPECT_EQ(qGray(g_ChildProc->DisplayPicture().pixel(0, 0)), 255) << "shown through the edited table, not black";
  EXPECT_TRUE(messages_.texts().empty());
}

// An INI an earlier build wrote, with whole paths, still loads after the
// folder moved; the next write keeps the names relative.
TEST_F(FormMainTest, AnIniWithWholePathsLoadsAfterTheFolderMoved) {
  const std::string before = dir_.file("before"), after = dir_.file("after");
  std::filesystem::create_directories(before);
  const std::string tif = Gray16(dir_.file("gray16.tif"));
  { TFormMain form(before + "/movra32", {}); }  // the default files
  // The edits, and the INI as an earlier build wrote it.
  std::vector<uint8_t> table(65536);
  for (int v = 0; v < 65536; ++v) table[v] = static_cast<uint8_t>(255 - (v >> 8));
  mvtest::WriteBytes(before + "/data/Disp-16To8-0.dat", table);
  std::vector<uint8_t> kernel = mvtest::ReadBytes(before + "/data/customopr.dat");
  const uint8_t quarter[8] = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};  // 0.25, little-endian
  std::copy(quarter, quarter + 8, kernel.begin());
  mvtest::WriteBytes(before + "/data/customopr.dat", kernel);
  mvtest::WriteBytes(before + "/data/mvopt.ini",
                     [&] {
                       const std::string text = "[Custom]\nName=" + before + "/data/customopr.dat\n"
                                                "[DepthDispGray]\nMethodSelect=2\nLUT_Name=" + before +
                                                "/data/Disp-16To8\n";
                       return std::vector<uint8_t>(text.begin(), text.end());
                     }());
  IniDiscard((before + "/data/mvopt.ini").c_str());
  std::filesystem::rename(before, after);
  {
    TFormMain form(after + "/movra32", {tif});
    form.show();
    Settle();
    EXPECT_EQ(g_MovraPrm->Custom.Kernel[0], 0.25);
    ASSERT_EQ(form.Document()->CurrentType(), 16);
    EXPECT_EQ(qGray(g_ChildProc->DisplayPicture().pixel(0, 0)), 255);
    g_MovraPrm->FuncCommon[27].Used = 1;  // the kernel is written again, into the folder it is in now
  }
  EXPECT_TRUE(messages_.texts().empty());
  EXPECT_NE(TextOf(after + "/data/mvopt.ini").find("\nName=customopr.dat\n"), std::string::npos);
}

// Table and kernel files that the parameter INI names as named pipes, or
// that are folders, do not hold up the start: the main window comes with
// the default kernel and those tables as a missing file leaves them.
TEST_F(FormMainTest, PipesAndFoldersNamedInTheParameterIniDoNotHoldUpTheStart) {
  const std::string pipes[] = {dir_.file("T-0.dat"), dir_.file("K.dat")};
  for (const std::string& pipe : pipes) ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directories(dir_.file("F-0.dat"));
  std::filesystem::create_directories(dir_.file("F.dat"));
  for (const char* base : {"T", "F"}) {
    SCOPED_TRACE(base);
    std::filesystem::create_directories(dir_.file("data"));
    const std::string text = "[DepthGray8To8]\nLUT_Name=" + dir_.file(base) + "\n[Custom]\nName=" +
                             dir_.file(std::string(base == std::string("T") ? "K" : "F") + ".dat") + "\n";
    mvtest::WriteBytes(dir_.file("data/mvopt.ini"), std::vector<uint8_t>(text.begin(), text.end()));
    IniDiscard(dir_.file("data/mvopt.ini").c_str());
    std::unique_ptr<TFormMain> form;
    EXPECT_TRUE(mvtest::ReturnsWithin(std::chrono::seconds(30), [&] { form = Make(); }, [&] {
      for (const std::string& pipe : pipes) mvtest::ReleasePipe(pipe);
    }));
    form->show();
    Settle();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(g_MovraPrm->Custom.Kernel[4], 1.0);
    EXPECT_EQ(static_cast<uint8_t*>(g_MovraPrm->Depth[DepthGray8To8].Lut[0])[200], 0);
    EXPECT_EQ(static_cast<uint16_t*>(g_MovraPrm->Depth[DepthGray8To16].Lut[0])[2], 514);
    form.reset();
    EXPECT_TRUE(messages_.texts().empty());
  }
}

// A kernel that cannot be written is reported when the program closes.
TEST_F(FormMainTest, AKernelThatCannotBeWrittenIsReportedAtClose) {
  const std::string gone = dir_.file("gone/k.dat");
  {
    TFormMain form(program_, {});
    g_MovraPrm->Custom.Name = gone;
    g_MovraPrm->FuncCommon[27].Used = 1;
  }
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"設定を保存できませんでした。\n\n" + gone + "\n\n" + std::strerror(ENOENT)});
}
