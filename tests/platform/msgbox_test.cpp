/*
 * Tests message boxes in two ways. A recorder stands in for the box, answering and keeping every
 * argument. The real Qt box is also driven by pressing Enter, which shows which button is the
 * default. answerOfEnter arms a zero-delay timer before the modal call, so the timer fires inside
 * the box's own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "message_recorder.h"
#include "mvplatform/msgbox.h"
#include "qt_test_app.h"

TEST(MessageBox, ARecorderAnswersAndSeesEveryArgument) {
  mvtest::MessageRecorder recorder;
  // Only the first call has a queued answer; the OK-only second box still answers OK.
  recorder.QueueAnswer(MV_ANSWER_NO);
  EXPECT_EQ(MessageBoxShow("保存しますか？", "MovraⅢ", MV_ICON_QUESTION, MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2),
            MV_ANSWER_NO);
  EXPECT_EQ(MessageBoxShow("done", nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK), MV_ANSWER_OK);
  ASSERT_EQ(recorder.messages().size(), 2u);
  EXPECT_EQ(recorder.messages()[0].text, "保存しますか？");
  EXPECT_EQ(recorder.messages()[0].caption, "MovraⅢ");
  EXPECT_EQ(recorder.messages()[0].icon, MV_ICON_QUESTION);
  EXPECT_EQ(recorder.messages()[0].buttons, MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2);
  // A null caption is recorded as the text "(null)".
  EXPECT_EQ(recorder.messages()[1].caption, "(null)");
}

namespace {
// Shows a real box and presses Enter on it: the answer is the default button's.
int answerOfEnter(int buttons, QString* title = nullptr, QMessageBox::Icon* icon = nullptr) {
  mvtest::TestApp();
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (title) *title = box->windowTitle();
    if (icon) *icon = box->icon();
    // Enter presses the default button, so MessageBoxShow returns that button's answer.
    QTest::keyClick(box, Qt::Key_Return);
  });
  return MessageBoxShow("text", "Caption", MV_ICON_WARNING, buttons);
}
}  // namespace

TEST(MessageBox, TheQtBackendHonoursTheDefaultButton) {
  struct Case {
    int buttons;
    int answer;
  } cases[] = {{MV_BUTTONS_OK, MV_ANSWER_OK},
               {MV_BUTTONS_YESNO, MV_ANSWER_YES},
               {MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2, MV_ANSWER_NO},
               {MV_BUTTONS_YESNOCANCEL | MV_DEFAULT_BUTTON3, MV_ANSWER_CANCEL},
               {MV_BUTTONS_OKCANCEL | MV_DEFAULT_BUTTON2, MV_ANSWER_CANCEL}};
  // With no default flag the first button is the default, so Yes/No gives Yes; DEFAULT_BUTTON2 or
  // 3 picks the second or third.
  for (const auto& c : cases) EXPECT_EQ(answerOfEnter(c.buttons), c.answer) << c.buttons;
  QString title;
  QMessageBox::Icon icon{};
  // A second pass reads back the caption and icon the box was given.
  answerOfEnter(MV_BUTTONS_OK, &title, &icon);
  EXPECT_EQ(title, QStringLiteral("Caption"));
  EXPECT_EQ(icon, QMessageBox::Warning);
}
