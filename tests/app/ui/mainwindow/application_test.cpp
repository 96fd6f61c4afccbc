// The program's application object: an exception that leaves an event
// handler ends the program with a message instead of without a word.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include <stdexcept>

#include "message_recorder.h"
#include "mvmainwin/application.h"

namespace {

// The process's one application object (this test makes no other).
TMovraApplication& App() {
  static int argc = 1;
  static char name[] = "movra32";
  static char* argv[] = {name, nullptr};
  static TMovraApplication* app = new TMovraApplication(argc, argv);
  return *app;
}

// Throws from its event handler.
class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("メモリが壊れています");
    return QObject::event(e);
  }
};

void ExpectShownOnce(const mvtest::MessageRecorder& boxes, const char* text) {
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, text);
  EXPECT_EQ(boxes.messages()[0].caption, "(null)");  // the application title
  EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_ERROR);
  EXPECT_EQ(boxes.messages()[0].buttons, MV_BUTTONS_OK);
}

TEST(TMovraApplication, ExceptionFromAHandlerEndsTheLoopAndIsShown) {
  TMovraApplication& app = App();
  mvtest::MessageRecorder boxes;
  QTimer::singleShot(0, [] { throw std::runtime_error("ハンドラの中の例外"); });
  EXPECT_EQ(app.Run(), 1);
  ExpectShownOnce(boxes, "ハンドラの中の例外");
}

TEST(TMovraApplication, ExceptionInsideAModalDialogEndsEverything) {
  TMovraApplication& app = App();
  mvtest::MessageRecorder boxes;
  int dialogResult = -1;
  QTimer::singleShot(0, [&] {
    QDialog dialog;
    QTimer::singleShot(0, [] { throw std::length_error("ダイアログの中の例外"); });
    dialogResult = dialog.exec();
  });
  EXPECT_EQ(app.Run(), 1);
  ExpectShownOnce(boxes, "ダイアログの中の例外");
  EXPECT_EQ(dialogResult, QDialog::Rejected);
}

TEST(TMovraApplication, ExceptionBeforeTheLoopKeepsItFromRunning) {
  TMovraApplication& app = App();
  mvtest::MessageRecorder boxes;
  Thrower thrower;
  QEvent user(QEvent::User);
  QCoreApplication::sendEvent(&thrower, &user);
  EXPECT_EQ(app.Run(), 1);  // no event loop that nothing would end
  ExpectShownOnce(boxes, "メモリが壊れています");
}

TEST(TMovraApplication, WithoutAnExceptionTheLoopsResultStands) {
  TMovraApplication& app = App();
  mvtest::MessageRecorder boxes;
  QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
  EXPECT_EQ(app.Run(), 3);
  EXPECT_TRUE(boxes.messages().empty());
}

}  // namespace
