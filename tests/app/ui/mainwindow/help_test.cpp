// F1 opens the help page beside the program through the desktop's program
// for web pages; where nothing can open it, a message names the page.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "keyboard_reach.h"
#include "message_recorder.h"
#include "mvmainwin/formmain.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

TEST(HelpAction, F1OpensTheHelpPageOrSaysWhereItIs) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
  auto form = std::make_unique<TFormMain>(dir.file("movra32"), std::vector<std::string>{});
  mvtest::Activate(form.get());
  const std::string page = dir.file("help/index.htm");

  // The desktop's program for file URLs. Qt calls it by the name of a method
  // that takes the URL: a signal that carries one serves.
  QTextBrowser desktop;
  std::vector<QUrl> opened;
  QObject::connect(&desktop, &QTextBrowser::anchorClicked, [&](const QUrl& url) { opened.push_back(url); });

  for (bool canOpen : {true, false}) {
    SCOPED_TRACE(canOpen ? "a program opens it" : "no program opens it");
    // Without a handler the offscreen platform opens no file URL.
    if (canOpen)
      QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "anchorClicked");
    else
      QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    opened.clear();
    boxes.Clear();
    QTest::keyClick(form.get(), Qt::Key_F1);
    if (canOpen) {
      EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(page))});
      EXPECT_TRUE(boxes.messages().empty());
    } else {
      EXPECT_TRUE(opened.empty());
      ASSERT_EQ(boxes.messages().size(), 1u);
      EXPECT_EQ(boxes.messages()[0].text,
                "ヘルプを開くことができません。\n次のファイルをWebブラウザで開いてください。\n\n" + page);
      EXPECT_EQ(boxes.messages()[0].caption, kAppTitle);
      EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_INFORMATION);
      EXPECT_EQ(boxes.messages()[0].buttons, MV_BUTTONS_OK);
    }
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  form->close();
}

}  // namespace
