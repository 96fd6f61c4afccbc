#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <fstream>

#include "message_recorder.h"
#include "mvplatform/filedialog.h"
#include "qt_test_app.h"
#include "reference_tools.h"

TEST(FileDialog, FilterPairsBecomeQtNameFilters) {
  EXPECT_EQ(FileDialogNameFilters("ビットマップ (*.bmp)|*.bmp;*.dib|All|*.*"),
            (std::vector<std::string>{"ビットマップ (*.bmp) (*.bmp *.dib)", "All (*.*)"}));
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
  EXPECT_EQ(shownFilter, QStringLiteral("TIFF (*.tif *.tiff)"));
  EXPECT_EQ(r.fileName, dir.file("pick.tif"));
  EXPECT_EQ(r.filterIndex, 2);
}
