/*
 * Checks the numeric key filter attached to a QLineEdit by feeding each case's input through
 * typing, Backspace, Ctrl+V, the context menu's paste or an input-method commit, then comparing
 * the edit's text. Each case gets a fresh edit and filter. The starting text and selection are set
 * after the filter is attached, so they need not obey the flags, as with "-5" when minus is
 * refused. The flags choose integer or decimal input and whether a leading minus is allowed, and
 * typed text is judged as it replaces the selection.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "mvkeyfilter/keyincheck.h"
#include "qt_test_app.h"

namespace {
// How the case's input reaches the edit. Key always sends one Backspace and ignores the input.
enum class Act { Type, Key, CtrlV, MenuPaste, Commit, PasteImage };

struct Case {
  const char* name;
  bool integerOnly;
  bool minus;
  QString text;    // in the edit before
  int selStart;    // caret, or selection start
  int selLength;   // 0: no selection
  Act act;
  QString input;   // typed text, clipboard text or committed text
  QString expected;
};

void act(QLineEdit& edit, const Case& c) {
  QClipboard* clipboard = QApplication::clipboard();
  switch (c.act) {
    case Act::Type:
      // Each character is sent as a key press that carries it as text. For ASCII the key code is
      // the uppercase code point, which is how Qt numbers letter and digit keys. Other characters,
      // such as full-width digits, go as Key_unknown with their text.
      for (QChar ch : c.input)
        QTest::sendKeyEvent(QTest::Click, &edit, ch.unicode() < 0x80 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown,
                            QString(ch), Qt::NoModifier);
      break;
    case Act::Key:
      QTest::keyClick(&edit, Qt::Key_Backspace);
      break;
    case Act::CtrlV:
      clipboard->setText(c.input);
      QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
      break;
    case Act::PasteImage:
      // An image with no text gives the paste nothing to insert, so the selected 5 stays.
      clipboard->setImage(QImage(2, 2, QImage::Format_RGB32));
      QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
      break;
    case Act::MenuPaste: {
      clipboard->setText(c.input);
      // The edit's context-menu handler builds its standard menu as the edit's child, which
      // findChild then finds.
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(&edit, &event);
      QMenu* menu = edit.findChild<QMenu*>();
      ASSERT_NE(menu, nullptr);
      // The paste item is matched on its translated text before the tab, which separates the
      // shortcut label.
      for (QAction* a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) a->trigger();
      menu->close();
      delete menu;
      break;
    }
    case Act::Commit: {
      // A commit string inserts text the way an input method does, without key events.
      QInputMethodEvent event;
      event.setCommitString(c.input);
      QApplication::sendEvent(&edit, &event);
      break;
    }
  }
}

// An edit with its filter, holding the case's text and selection, after the act.
void Check(const Case& c) {
  QLineEdit edit;
  clsKeyInCheck filter;
  filter.SetFlags(c.integerOnly, c.minus);
  filter.SetHandle(&edit);
  edit.show();
  edit.setText(c.text);
  if (c.selLength > 0)
    edit.setSelection(c.selStart, c.selLength);
  else
    edit.setCursorPosition(c.selStart);
  act(edit, c);
  EXPECT_EQ(edit.text(), c.expected) << c.name;
}
}  // namespace

TEST(KeyFilter, AcceptsOrRefusesInputAsTheFlagsSay) {
  mvtest::TestApp();
  // In decimal mode 3.1 then 4 gives 3.14, but a second point is refused. A pasted 2.5.1 or 1e3 is
  // refused whole, leaving the edit empty. A committed 1２3 keeps 1 and 3 and drops the full-width
  // 2. A minus is taken only at position 0, and only once.
  const Case cases[] = {
      {"digits pass, letters do not", true, false, "", 0, 0, Act::Type, "12a3", "123"},
      {"a space is refused", true, false, "12", 2, 0, Act::Type, " ", "12"},
      {"backspace works", true, false, "123", 3, 0, Act::Key, "", "12"},
      {"a point in integer mode", true, false, "3", 1, 0, Act::Type, ".", "3"},
      {"decimal: digit after 3.1", false, false, "3.1", 3, 0, Act::Type, "4", "3.14"},
      {"decimal: second point", false, false, "3.1", 3, 0, Act::Type, ".", "3.1"},
      {"decimal: first point", false, false, "3", 1, 0, Act::Type, ".5", "3.5"},
      {"paste 2.5", false, false, "", 0, 0, Act::CtrlV, "2.5", "2.5"},
      {"paste 2.5.1", false, false, "", 0, 0, Act::CtrlV, "2.5.1", ""},
      {"paste 1e3", false, false, "", 0, 0, Act::CtrlV, "1e3", ""},
      {"minus at the start", true, true, "5", 0, 0, Act::Type, "-", "-5"},
      {"minus after a digit", true, true, "5", 1, 0, Act::Type, "-", "5"},
      {"a second minus", true, true, "-5", 0, 0, Act::Type, "-", "-5"},
      {"minus over a selection from 0 that holds one", true, true, "-5", 0, 2, Act::Type, "-", "-"},
      {"minus over a selection from 0", true, true, "55", 0, 1, Act::Type, "-", "-5"},
      {"paste -7", true, true, "", 0, 0, Act::CtrlV, "-7", "-7"},
      {"paste 7-", true, true, "", 0, 0, Act::CtrlV, "7-", ""},
      {"minus not allowed", true, false, "", 0, 0, Act::Type, "-", ""},
      {"paste -7 without minus", true, false, "", 0, 0, Act::CtrlV, "-7", ""},
      {"full-width digit typed", true, false, "1", 1, 0, Act::Type, "１", "1"},
      {"full-width digit committed", true, false, "1", 1, 0, Act::Commit, "１", "1"},
      {"committed digits", true, false, "", 0, 0, Act::Commit, "12", "12"},
      {"commit keeps only the digits", true, false, "", 0, 0, Act::Commit, "1２3", "13"},
      {"half-width katakana", true, false, "", 0, 0, Act::Type, "ｱ", ""},
      {"empty paste replaces the selection", true, false, "5", 0, 1, Act::CtrlV, "", ""},
      {"an image on the clipboard", true, false, "5", 0, 1, Act::PasteImage, "", "5"},
      {"paste judged alone", false, true, "-3.2", 4, 0, Act::CtrlV, "5", "-3.25"},
      {"menu paste of a number", true, false, "1", 1, 0, Act::MenuPaste, "42", "142"},
      {"menu paste of text", true, false, "1", 1, 0, Act::MenuPaste, "abc", "1"},
  };
  for (const Case& c : cases) Check(c);
}

// What is typed replaces the selection: a minus or a point the selection
// holds does not count against it.
TEST(KeyFilter, TypedCharactersAreJudgedAsTheyReplaceTheSelection) {
  mvtest::TestApp();
  // Over -123 with only the minus selected, -4 replaces it, giving -4123. With 1..2 of -12
  // selected a minus is refused, since the selection does not start at 0. Over all of 3.5, typing
  // 1..2 gives 1.2, because the second point is refused against the first typed one.
  const Case cases[] = {
      {"minus over all of a negative number", false, true, "-123", 0, 4, Act::Type, "-7", "-7"},
      {"a long negative fraction over all", false, true, "-123", 0, 4, Act::Type, "-0.1111111111", "-0.1111111111"},
      {"integer minus over all", true, true, "-123", 0, 4, Act::Type, "-5", "-5"},
      {"minus over the minus alone", true, true, "-123", 0, 1, Act::Type, "-4", "-4123"},
      {"minus over the minus and a digit", true, true, "-123", 0, 2, Act::Type, "-", "-23"},
      {"minus over a minus further on", true, true, "3-4", 0, 2, Act::Type, "-", "-4"},
      {"minus over digits after the minus", true, true, "-12", 1, 2, Act::Type, "-", "-12"},
      {"minus over a selection not from the start", true, true, "12", 1, 1, Act::Type, "-", "12"},
      {"minus where none is allowed", true, false, "-5", 0, 2, Act::Type, "-", "-5"},
      {"point over the only point", false, false, "3.5", 1, 1, Act::Type, ".7", "3.75"},
      {"point over all", false, false, "3.5", 0, 3, Act::Type, ".25", ".25"},
      {"point over a point and digits", false, false, "3.25", 1, 2, Act::Type, ".7", "3.75"},
      {"point beside a point left", false, false, "3.5", 0, 1, Act::Type, ".", "3.5"},
      {"second point typed after the first", false, false, "3.5", 0, 3, Act::Type, "1..2", "1.2"},
      {"point in integer mode over a point", true, false, "3.5", 1, 1, Act::Type, ".", "3.5"},
      {"minus and point over all", false, true, "-0.5", 0, 4, Act::Type, "-.5", "-.5"},
      {"committed over all", false, true, "-1.5", 0, 4, Act::Commit, "-2.5", "-2.5"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(KeyFilter, IsNumberAndAttaching) {
  mvtest::TestApp();
  clsKeyInCheck f;
  // A new filter takes integers only, refuses the minus and has no edit.
  EXPECT_TRUE(f.IntegerOnly());
  EXPECT_FALSE(f.MinusAllowed());
  EXPECT_EQ(f.Handle(), nullptr);
  // The empty string, a lone minus with minus allowed, and a lone point in decimal mode count as
  // numbers. A full-width digit or a leading space does not.
  struct N {
    bool integerOnly, minus;
    const char* text;
    bool number;
  } cases[] = {{true, false, "", true},      {true, false, "0123", true},  {true, false, "-1", false},
               {true, true, "-", true},      {true, true, "-1-", false},   {false, false, "1.5", true},
               {false, false, ".", true},    {false, false, "1.2.3", false}, {true, false, "１", false},
               {false, true, "-0.5", true},  {true, false, " 1", false}};
  for (const auto& n : cases) {
    f.SetFlags(n.integerOnly, n.minus);
    EXPECT_EQ(f.IsNumber(QString::fromUtf8(n.text)), n.number) << n.text;
  }
  QLineEdit edit;
  f.SetHandle(&edit);
  EXPECT_EQ(f.Handle(), &edit);
  // Attaching is seen through its effect on the edit: it no longer accepts drops.
  EXPECT_FALSE(edit.acceptDrops());
}
