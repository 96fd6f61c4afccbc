// Qt's own texts in Japanese: the standard buttons of message boxes, the
// file dialogs and Qt's messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <filesystem>

#include "mvplatform/filedialog.h"
#include "mvplatform/msgbox.h"
#include "mvplatform/translations.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

// Removes whatever translation a test installed, so the next test starts English.
struct EnglishAfter {
  // Finds only the application's direct children, removes each from translation, then deletes it.
  ~EnglishAfter() {
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
};

// The texts of the buttons of a real box with Yes, No and Cancel, sorted.
std::string ButtonTexts() {
  QStringList texts;
  // Fires inside the modal box's event loop, collects the button texts and rejects the box so
  // MessageBoxShow returns.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    for (QAbstractButton* b : box->buttons()) texts << b->text();
    box->reject();
  });
  MessageBoxShow("text", nullptr, MV_ICON_QUESTION, MV_BUTTONS_YESNOCANCEL);
  // Sorting makes the result independent of the order the box lays its buttons out in.
  texts.sort();
  return texts.join(QLatin1Char('|')).toStdString();
}

bool JapaneseInstalled() {
  // Looks for Qt's Japanese base catalogue in Qt's translations folder; without it the Japanese
  // tests skip.
  return std::filesystem::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString() + "/qtbase_ja.qm");
}

}  // namespace

TEST(Translations, WithoutTheFilesQtStaysEnglishAndNothingBreaks) {
  mvtest::TestApp();
  EnglishAfter english;
  // A folder without catalogues makes the install report failure, and the buttons stay English.
  EXPECT_FALSE(InstallQtTranslations("/no/such/folder"));
  EXPECT_EQ(ButtonTexts(), "&No|&Yes|Cancel");
}

TEST(Translations, MessageBoxButtonsSpeakJapanese) {
  if (!JapaneseInstalled()) GTEST_SKIP() << "qt6-translations-l10n is not installed";
  mvtest::TestApp();
  EnglishAfter english;
  ASSERT_TRUE(InstallQtTranslations());
  EXPECT_TRUE(InstallQtTranslations()) << "a second call finds it in place";
  EXPECT_EQ(ButtonTexts(), "いいえ(&N)|はい(&Y)|キャンセル");
}

TEST(Translations, TheOpenDialogAndItsFileNotFoundSpeakJapanese) {
  if (!JapaneseInstalled()) GTEST_SKIP() << "qt6-translations-l10n is not installed";
  mvtest::TestApp();
  EnglishAfter english;
  ASSERT_TRUE(InstallQtTranslations());
  QString title, typeLabel, notFound;
  QStringList buttons;
  // Once the file dialog is modal, reads its title, file-type label and button texts, then enters
  // a missing name and accepts, which makes Qt show its not-found message.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    title = dialog->windowTitle();
    if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))) typeLabel = label->text();
    if (auto* box = dialog->findChild<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
    // A name that is not there: Qt's own message, then Cancel.
    QTimer::singleShot(0, [&, dialog] {
      // This inner timer fires inside that message box's loop: it records the text, closes the
      // box, then cancels the dialog, so FileDialogRun returns false.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        notFound = box->text();
        box->accept();
      }
      dialog->reject();
    });
    dialog->selectFile(QStringLiteral("missing.bmp"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  // A fresh temporary folder, so missing.bmp is not there.
  mvtest::TempDir dir;
  FileDialogRequest r;
  r.folder = dir.path();
  // Description and pattern are separated by "|".
  r.filter = "BMPファイル(*.bmp)|*.bmp";
  EXPECT_FALSE(FileDialogRun(r));
  EXPECT_EQ(title, QStringLiteral("開く"));
  EXPECT_EQ(typeLabel, QStringLiteral("ファイルの種類:"));
  EXPECT_TRUE(buttons.contains(QStringLiteral("開く(&O)"))) << buttons.join(',').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(',').toStdString();
  EXPECT_TRUE(notFound.contains(QStringLiteral("ファイルが見つかりません。"))) << notFound.toStdString();
}
