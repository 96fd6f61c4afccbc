// What a person does by keyboard in any dialog or menu, checked the same way
// everywhere: Enter on a focused push button clicks that button and leaves
// the dialog open; a mnemonic that several controls or menu items share
// reaches each of them in turn by repeated presses and runs none of them.
// Header-only: a test that includes it links Qt6::Test.
#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace mvtest {

// Brings `window` to the front with the keyboard, as a person's click would.
inline void Activate(QWidget* window) {
  if (!window->isVisible()) window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

// Ctrl+A as the X server sends it, its text the control character; QTest
// would send the letter, which a numeric edit's key filter refuses.
inline void SelectAllByKeyboard(QWidget* widget) {
  QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_A, QString(QChar(0x01)), Qt::ControlModifier);
}

// While it lives, every modal dialog other than `keep` that opens is
// cancelled (file dialogs and message boxes go through the recorders).
class ModalCanceller {
 public:
  explicit ModalCanceller(QWidget* keep) : keep_(keep) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (modal != nullptr && modal != keep_) {
        ++cancelled;
        modal->reject();
      }
    });
    timer_.start();
  }
  int cancelled = 0;

 private:
  QWidget* keep_;
  QTimer timer_;
};

// The push buttons of `window` a person can tab to: shown and enabled, less
// those named in `skip` (the buttons that end the dialog).
inline std::vector<QPushButton*> ButtonsToTry(QWidget* window, const QStringList& skip) {
  std::vector<QPushButton*> buttons;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->window() == window && b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus &&
        !skip.contains(b->objectName()))
      buttons.push_back(b);
  return buttons;
}

// Each button in turn takes the focus and Enter is pressed where the focus
// is: the button is clicked once and `window` stays open. Returns how many
// buttons were tried. `before` runs before each button (to restore a state
// the previous click changed).
inline int ExpectEnterClicksEachButton(QWidget* window, const QStringList& skip = {"OKBtn", "CancelBtn"},
                                       const std::function<void()>& before = {}) {
  Activate(window);
  ModalCanceller canceller(window);
  int tried = 0;
  for (QPushButton* button : ButtonsToTry(window, skip)) {
    if (before) before();
    if (!button->isVisible() || !button->isEnabled()) continue;  // an earlier click hid or disabled it
    SCOPED_TRACE(testing::Message() << window->objectName().toStdString() << " / "
                                    << button->objectName().toStdString());
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(window->focusWidget(), button);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(window->isVisible()) << "Enter on a button closed the window";
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    ++tried;
    if (!window->isVisible()) return tried;
    Activate(window);
  }
  return tried;
}

// The controls of `window` that a mnemonic reaches, by letter: buttons and
// check boxes by their caption, group boxes by their title, labels by their
// buddy; only those shown and enabled.
inline std::map<QChar, std::vector<QWidget*>> MnemonicHolders(QWidget* window) {
  std::map<QChar, std::vector<QWidget*>> holders;
  auto add = [&](QWidget* w, const QString& text) {
    if (w->window() != window || !w->isVisible() || !w->isEnabled()) return;
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty()) holders[QChar(key[0].key()).toUpper()].push_back(w);
  };
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) add(b, b->text());
  for (QGroupBox* g : window->findChildren<QGroupBox*>()) add(g, g->title());
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->buddy()) add(l, l->text());
  return holders;
}

// Which holder has the focus now (the group box around it, the label of its
// buddy), or null.
inline QWidget* HolderWithFocus(const std::vector<QWidget*>& holders) {
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* h : holders) {
    auto* label = qobject_cast<QLabel*>(h);
    if (focus != nullptr && (focus == h || h->isAncestorOf(focus) || (label && label->buddy() == focus))) return h;
  }
  return nullptr;
}

// For every letter that several controls of `window` share: Alt+letter,
// pressed once per control, moves the focus to each of them in turn and
// clicks, ticks or closes nothing. Returns the shared letters.
inline std::vector<QChar> ExpectSharedMnemonicsReachEachHolder(QWidget* window) {
  Activate(window);
  std::vector<QChar> shared;
  for (const auto& [letter, holders] : MnemonicHolders(window)) {
    if (holders.size() < 2) continue;
    shared.push_back(letter);
    SCOPED_TRACE(testing::Message() << window->objectName().toStdString() << " Alt+" << QString(letter).toStdString());
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (QWidget* h : holders)
      if (auto* b = qobject_cast<QAbstractButton*>(h)) clicks.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
    std::set<QWidget*> reached;
    for (size_t i = 0; i < holders.size(); ++i) {
      QTest::keyClick(window, Qt::Key(letter.unicode()), Qt::AltModifier);
      QTest::qWait(150);  // longer than a mnemonic's animated click
      QWidget* h = HolderWithFocus(holders);
      EXPECT_NE(h, nullptr) << "press " << i + 1 << " reached none of them";
      reached.insert(h);
    }
    EXPECT_EQ(reached.size(), holders.size()) << "not every one is reached";
    for (const auto& spy : clicks) EXPECT_EQ(spy->count(), 0) << "a shared mnemonic only moves the focus";
    EXPECT_TRUE(window->isVisible());
  }
  return shared;
}

// The letters that several shown, enabled items of `menu` share.
inline std::map<QChar, std::vector<QAction*>> SharedMenuLetters(const QMenu* menu) {
  std::map<QChar, std::vector<QAction*>> all;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    const QKeySequence key = QKeySequence::mnemonic(a->text());
    if (!key.isEmpty()) all[QChar(key[0].key()).toUpper()].push_back(a);
  }
  std::map<QChar, std::vector<QAction*>> shared;
  for (const auto& [letter, items] : all)
    if (items.size() > 1) shared[letter] = items;
  return shared;
}

// For every letter that several items of `menu` share: with the menu open,
// each press selects the next of them, so every one is reached; no sub-menu
// opens and nothing runs. Returns the shared letters.
inline std::vector<QChar> ExpectSharedMenuLettersReachEachItem(QMenu* menu) {
  std::vector<QChar> letters;
  for (const auto& [letter, items] : SharedMenuLetters(menu)) {
    letters.push_back(letter);
    SCOPED_TRACE(testing::Message() << menu->objectName().toStdString() << " " << QString(letter).toStdString());
    menu->popup(QPoint(0, 0));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    QSignalSpy triggered(menu, &QMenu::triggered);
    std::set<QAction*> reached;
    std::vector<QAction*> order;
    for (size_t i = 0; i <= items.size(); ++i) {
      QTest::keyClick(menu, Qt::Key(letter.unicode()));
      order.push_back(menu->activeAction());
      reached.insert(menu->activeAction());
      for (QAction* a : items) {
        if (a->menu()) {
          EXPECT_FALSE(a->menu()->isVisible()) << "a shared letter opened a sub-menu";
        }
      }
    }
    for (QAction* a : items) EXPECT_TRUE(reached.count(a)) << a->text().toStdString() << " is never reached";
    EXPECT_EQ(order.back(), order.front()) << "after the last item the first comes again";
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
  }
  return letters;
}

}  // namespace mvtest
