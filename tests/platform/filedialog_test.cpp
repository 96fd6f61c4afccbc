#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

#include "message_recorder.h"
#include "mvplatform/filedialog.h"
#include "qt_test_app.h"
#include "reference_tools.h"

TEST(FileDialog, FilterPairsBecomeQtNameFilters) {
  // "*.*" is every file, a name without a dot too.
  EXPECT_EQ(FileDialogNameFilters("ビットマップ (*.bmp)|*.bmp;*.dib|All|*.*"),
            (std::vector<std::string>{"ビットマップ (*.bmp) (*.bmp *.dib)", "All (*)"}));
  EXPECT_EQ(FileDialogNameFilters("*.*|*.*|*.txt|*.txt"), (std::vector<std::string>{"*.* (*)", "*.txt (*.txt)"}));
  EXPECT_TRUE(FileDialogNameFilters("").empty());
  EXPECT_EQ(FileDialogNameFilters("odd|*.x|dangling").size(), 1u);
}

TEST(FileDialog, ARecorderAnswersInsteadOfTheDialog) {
  mvtest::FileDialogRecorder recorder;
  recorder.QueueAnswer("/tmp/a.bmp", 2);
  recorder.QueueAnswer("");
  FileDialogRequest r;
  r.folder = "/tmp";
  r.filter = "A|*.a|B|*.b";
  EXPECT_TRUE(FileDialogRun(r));
  EXPECT_EQ(r.fileName, "/tmp/a.bmp");
  EXPECT_EQ(r.filterIndex, 2);
  EXPECT_FALSE(FileDialogRun(r));
  ASSERT_EQ(recorder.requests().size(), 2u);
  EXPECT_EQ(recorder.requests()[0].folder, "/tmp");
}

TEST(FileDialog, TheQtBackendReturnsTheChosenFileAndFilter) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  std::ofstream(dir.file("pick.tif")) << "x";
  FileDialogRequest r;
  r.folder = dir.path();
  r.filter = "Bitmap|*.bmp|TIFF|*.tif;*.tiff";
  r.filterIndex = 2;
  QString shownFilter;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    shownFilter = dialog->selectedNameFilter();
    dialog->selectFile(QString::fromStdString(dir.file("pick.tif")));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(FileDialogRun(r));
  EXPECT_TRUE(shownFilter == QStringLiteral("TIFF (*.tif *.tiff)") || shownFilter == QStringLiteral("TIFF"))
      << shownFilter.toStdString();
  EXPECT_EQ(r.fileName, dir.file("pick.tif"));
  EXPECT_EQ(r.filterIndex, 2);
}

namespace {
// Runs the Qt dialog for `r`; `act` gets the dialog once it is shown.
bool RunQtDialog(FileDialogRequest& r, const std::function<void(QFileDialog*)>& act) {
  mvtest::TestApp();
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    act(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  return FileDialogRun(r);
}
}  // namespace

// Each choice reads as its own text, once: the patterns a text already names
// are not named again, nor those of a text that names none.
TEST(FileDialog, EachChoiceShowsItsOwnTextOnce) {
  mvtest::TempDir dir;
  const struct {
    const char* filter;
    QStringList shown;
  } cases[] = {
      {"BMPファイル(*.bmp)|*.bmp|TIFFファイル(*.tif, *tiff)|*.tif;*.tiff|RAWファイル(*.raw)|*.raw|"
       "対応画像ファイル|*.bmp;*.tif;*.tiff;*.raw|全てのファイル|*.*",
       {"BMPファイル(*.bmp)", "TIFFファイル(*.tif, *tiff)", "RAWファイル(*.raw)", "対応画像ファイル", "全てのファイル"}},
      {"線形方式データ(*.lin)|*.lin|全てのファイル|*.*", {"線形方式データ(*.lin)", "全てのファイル"}},
      {"*.txt|*.txt|*.*|*.*", {"*.txt", "*.*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    FileDialogRequest r;
    r.folder = dir.path();
    r.filter = c.filter;
    r.filterIndex = 2;
    QStringList shown;
    RunQtDialog(r, [&](QFileDialog* dialog) {
      auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; combo && i < combo->count(); ++i) shown << combo->itemText(i);
      EXPECT_EQ(combo ? combo->currentIndex() : -1, 1) << "the choice asked for";
    });
    EXPECT_EQ(shown, c.shown);
  }
}

// The open dialog's "*.*" lists a name without a dot, and a name typed in
// full opens as it is: no extension is added to it.
TEST(FileDialog, TheOpenDialogTakesANameWithoutADotAsItIs) {
  mvtest::TempDir dir;
  std::ofstream(dir.file("plain")) << "x";
  std::ofstream(dir.file("plain.bmp")) << "x";
  std::ofstream(dir.file("a.tif")) << "x";
  FileDialogRequest r;
  r.folder = dir.path();
  r.filter = "BMPファイル(*.bmp)|*.bmp|全てのファイル|*.*";
  r.filterIndex = 2;
  r.defaultExt = "bmp";
  QStringList listed;
  ASSERT_TRUE(RunQtDialog(r, [&](QFileDialog* dialog) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(QString::fromStdString(dir.path()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 3; }, 5000));
    // The model leaves out what the chosen filter does not take.
    for (int i = 0; i < model->rowCount(root); ++i) listed << model->index(i, 0, root).data().toString();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("plain"));
    QMetaObject::invokeMethod(dialog, "accept");
  }));
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"a.tif", "plain", "plain.bmp"}));
  EXPECT_EQ(r.fileName, dir.file("plain"));
  EXPECT_EQ(r.filterIndex, 2);
}

// A name typed in the open dialog that is not there as typed is looked for
// with the default extension; one that is there opens as typed, also when the
// filter hides it; one that is there in neither form gets the toolkit's
// not-found message. 開く is open while a name is typed, and a click on it
// does what Enter does.
TEST(FileDialog, TheOpenDialogTriesTheDefaultExtensionOnATypedName) {
  mvtest::TempDir dir;
  for (const char* file : {"photo.bmp", "plain", "both", "both.bmp", "photo.v2.bmp"})
    std::ofstream(dir.file(file)) << "x";
  const struct {
    const char* typed;
    int filterIndex;
    const char* opened;  // null: not found
  } cases[] = {
      {"photo", 1, "photo.bmp"},
      {"photo", 2, "photo.bmp"},
      {"plain", 2, "plain"},
      {"plain", 1, "plain"},  // hidden by the filter
      {"both", 2, "both"},
      {"photo.v2", 2, "photo.v2.bmp"},
      {"missing", 2, nullptr},
  };
  for (const bool click : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with filter " + std::to_string(c.filterIndex) +
                 (click ? ", 開く clicked" : ", Enter"));
    FileDialogRequest r;
    r.folder = dir.path();
    r.filter = "BMPファイル(*.bmp)|*.bmp|全てのファイル|*.*";
    r.filterIndex = c.filterIndex;
    r.defaultExt = "bmp";
    QString notFound;
    const bool opened = RunQtDialog(r, [&](QFileDialog* dialog) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
      ASSERT_NE(open, nullptr);
      EXPECT_FALSE(open->isEnabled()) << "nothing typed or chosen yet";
      // Typed, then Enter or a click on 開く, as a person does.
      name->setFocus();
      QTest::keyClicks(name, QString::fromUtf8(c.typed));
      // The folder's listing comes in while the person moves to the button.
      auto* model = dialog->findChild<QFileSystemModel*>();
      const QModelIndex root = model->index(QString::fromStdString(dir.path()));
      EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) > 0; }, 5000));
      EXPECT_TRUE(open->isEnabled());
      // The toolkit's message, should one come, is read and closed.
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          notFound = box->text();
          box->accept();
        }
      });
      if (click)
        QTest::mouseClick(open, Qt::LeftButton);
      else
        QTest::keyClick(name, Qt::Key_Return);
      QCoreApplication::processEvents();  // the timer runs here when no message came
    });
    // The message names the file; its words depend on the toolkit's language.
    const bool asked = notFound.contains(QStringLiteral("missing"));
    if (c.opened) {
      EXPECT_TRUE(opened);
      EXPECT_EQ(r.fileName, dir.file(c.opened));
      EXPECT_TRUE(notFound.isEmpty()) << notFound.toStdString();
    } else {
      EXPECT_FALSE(opened);
      EXPECT_TRUE(asked) << notFound.toStdString();
    }
  }
}

// The save dialog still gives a bare name the extension.
TEST(FileDialog, TheSaveDialogAddsTheExtension) {
  mvtest::TempDir dir;
  FileDialogRequest r;
  r.save = true;
  r.folder = dir.path();
  r.filter = "BMPファイル(*.bmp)|*.bmp";
  r.defaultExt = "bmp";
  ASSERT_TRUE(RunQtDialog(r, [&](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("out"));
    QMetaObject::invokeMethod(dialog, "accept");
  }));
  EXPECT_EQ(r.fileName, dir.file("out.bmp"));
}
