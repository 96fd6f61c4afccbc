// Shared menu mnemonics.
#include "menu_mnemonics.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>

namespace mvmain {

namespace {

// The items of `menu` whose mnemonic is `letter` (upper case) and that a
// person can pick: shown and enabled.
QList<QAction*> Holders(const QMenu* menu, QChar letter) {
  QList<QAction*> holders;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
    if (!mnemonic.isEmpty() && QChar(mnemonic[0].key()).toUpper() == letter) holders.append(a);
  }
  return holders;
}

// Moves the selection to `target` with the arrow keys, which select without
// opening a sub-menu (the menu's own selecting call would open it).
void Select(QMenu* menu, QAction* target) {
  const QList<QAction*> items = menu->actions();
  const bool up = menu->activeAction() != nullptr && items.indexOf(target) < items.indexOf(menu->activeAction());
  for (qsizetype i = 0; i < items.size() && menu->activeAction() != target; ++i) {
    QKeyEvent arrow(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &arrow);
  }
}

class SharedMnemonics : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Letters as the menu takes them: plain, or with Alt or Shift.
    if (key->text().size() != 1 || (key->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier)) != 0) return false;
    const QList<QAction*> holders = Holders(menu, key->text().at(0).toUpper());
    if (holders.isEmpty()) return false;
    const qsizetype current = holders.indexOf(menu->activeAction());
    Select(menu, holders[(current + 1) % holders.size()]);
    if (holders.size() == 1) {
      // Its only item acts at once, also when disabled items share the letter.
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &enter);
    }
    return true;
  }
};

}  // namespace

void CycleSharedMnemonics(QMenu* menu) { menu->installEventFilter(new SharedMnemonics(menu)); }

}  // namespace mvmain
