// The dialogs' radio group: when its handler runs, and where Tab enters it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "mvradiogroup/radiogroup.h"
#include "qt_test_app.h"

// A radio group's handler runs only when the choice changes, however the
// item is picked; setting the choice from code runs nothing.
TEST(RadioGroup, TheHandlerRunsOnlyWhenTheChoiceChanges) {
  mvtest::TestApp();
  TRadioGroup group(QStringLiteral("選択(&S)"), {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
  int runs = 0;
  group.OnClick = [&] { ++runs; };
  group.show();
  group.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&group));
  group.SetItemIndex(1);
  QRadioButton* chosen = group.Button(1);
  const std::function<void(QRadioButton*)> picks[] = {
      [](QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton); },
      [](QRadioButton* b) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
      },
      [](QRadioButton* b) { b->click(); },
  };
  for (const auto& pick : picks) pick(chosen);
  EXPECT_EQ(runs, 0) << "the chosen item picked again";
  QTest::mouseClick(group.Button(2), Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(group.ItemIndex(), 2);
  QTest::keyClick(group.Button(2), Qt::Key_Up);
  EXPECT_EQ(runs, 2) << "an arrow key picks the item above";
  EXPECT_EQ(group.ItemIndex(), 1);
  group.SetItemIndex(0);
  for (const auto& pick : picks) pick(group.Button(0));
  EXPECT_EQ(runs, 2) << "the item set from code counts as chosen";
}

// Tab enters a radio group on its chosen item from either side, the first
// item when none is chosen, whatever item had the focus before; the arrow
// keys then move the choice.
TEST(RadioGroup, TabEntersOnTheChosenItem) {
  mvtest::TestApp();
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* group = new TRadioGroup(QStringLiteral("選択(&S)"),
                                {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")},
                                2, &window);
  auto* after = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(group), static_cast<QWidget*>(after)})
    layout->addWidget(w);
  int runs = 0;
  group->OnClick = [&] { ++runs; };
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto enter = [&](QWidget* from, Qt::Key key) {
    from->setFocus();
    QTest::keyClick(from, key);
    return QApplication::focusWidget();
  };
  struct Case {
    int chosen;    // -1: none
    int focusedBefore;  // the item that had the focus last (-1: none)
    int entered;
  };
  const Case cases[] = {{-1, -1, 0}, {2, -1, 2}, {3, 0, 3}, {1, 3, 1}, {-1, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << ", focused before " << c.focusedBefore);
    group->SetItemIndex(c.chosen);
    if (c.focusedBefore >= 0) group->Button(c.focusedBefore)->setFocus();
    EXPECT_EQ(enter(before, Qt::Key_Tab), group->Button(c.entered));
    EXPECT_EQ(enter(after, Qt::Key_Backtab), group->Button(c.entered));
    EXPECT_EQ(enter(group->Button(c.entered), Qt::Key_Tab), after) << "one stop in the group";
  }
  EXPECT_EQ(runs, 0);

  // Items run down two columns: 0 1 | 2 3.
  group->SetItemIndex(1);
  QTest::keyClick(enter(before, Qt::Key_Tab), Qt::Key_Right);
  EXPECT_EQ(group->ItemIndex(), 3);
  EXPECT_EQ(QApplication::focusWidget(), group->Button(3));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(runs, 2) << "once per change";
  EXPECT_EQ(enter(after, Qt::Key_Backtab), group->Button(2)) << "the moved choice is the stop";
}
