// The numeric key filter.
#include "mvkeyfilter/keyincheck.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

clsKeyInCheck::clsKeyInCheck() = default;

clsKeyInCheck::~clsKeyInCheck() = default;

void clsKeyInCheck::SetFlags(bool integerOnly, bool minusAllowed) {
  integerOnly_ = integerOnly;
  minusAllowed_ = minusAllowed;
}

// Gives null once the edit is gone or is no longer a QLineEdit during its destruction;
// NumericWndProc then lets every event pass.
QLineEdit* clsKeyInCheck::Handle() const { return qobject_cast<QLineEdit*>(edit_.data()); }

// The filter leaves any previous edit first, so each clsKeyInCheck guards at most one edit. Null
// only detaches.
void clsKeyInCheck::SetHandle(QLineEdit* edit) {
  if (edit_) edit_->removeEventFilter(this);
  edit_ = edit;
  if (edit == nullptr) return;
  edit->setAcceptDrops(false);  // dropped text would bypass every check
  edit->installEventFilter(this);
}

// Integer mode without minus: "123" and "" pass, "12.3" fails. Decimal mode with minus: "-1.5" and
// "-" pass, while "1.2.3" fails at the second point.
bool clsKeyInCheck::IsNumber(const QString& text) const {
  qsizetype start = minusAllowed_ && text.startsWith(QLatin1Char('-')) ? 1 : 0;
  int points = 0;
  for (qsizetype i = start; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9') continue;
    // points is counted only for a '.' in decimal mode, so a second point falls through to false.
    if (c == u'.' && !integerOnly_ && ++points == 1) continue;
    return false;
  }
  return true;
}

bool clsKeyInCheck::IsClipboardNumber() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data != nullptr && data->hasText() && IsNumber(data->text());
}

// Decimal mode, text "12" with the cursor at the end, typed "..": the first '.' gives "12." with
// one point and is kept. The simulated text becomes "12.", so the second gives "12.." and is
// refused. The result is ".".
QString clsKeyInCheck::FilterTyped(const QLineEdit& edit, const QString& typed) const {
  QString text = edit.text();
  qsizetype position = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
  qsizetype selected = edit.hasSelectedText() ? edit.selectedText().size() : 0;
  QString accepted;
  for (QChar ch : typed) {
    const char16_t c = ch.unicode();
    // The character replaces the selection: a minus or a point there goes
    // with it, so it is judged on the text as it will be.
    const QString after = QString(text).replace(position, selected, ch);
    bool ok;
    if (c >= 0x80) {
      ok = false;  // full-width digits and every other non-ASCII character
    } else if (c >= 0x20 && c <= 0x7E && !(c >= u'0' && c <= u'9')) {
      if (c == u'.' && !integerOnly_)
        ok = after.count(QLatin1Char('.')) == 1;
      else if (c == u'-' && minusAllowed_)
        ok = after.startsWith(QLatin1Char('-')) && after.count(QLatin1Char('-')) == 1;
      else
        ok = false;
    } else {
      ok = true;  // digits and control characters (backspace, Enter, Ctrl+C ...)
    }
    if (!ok) continue;
    accepted += ch;
    // Control characters are kept in the result but leave the simulated text, cursor and selection
    // unchanged.
    if (c >= 0x20) {  // what the edit will hold before judging the next character
      text = after;
      ++position;
      selected = 0;
    }
  }
  return accepted;
}

// Only the edit's default menu is replaced; other menu policies are left to the edit. Paste is
// found by its translated text, ignoring any shortcut after a tab, and rewired to paste only a
// numeric clipboard. The guard covers a filter deleted while the menu is open. Returning true
// keeps the edit's own menu from appearing.
bool clsKeyInCheck::ContextMenu(QLineEdit& edit, QEvent* event) {
  if (edit.contextMenuPolicy() != Qt::DefaultContextMenu) return false;
  QMenu* menu = edit.createStandardContextMenu();
  if (menu == nullptr) return false;
  // The menu's Paste goes through the same check as Ctrl+V.
  const QString pasteText = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) != pasteText) continue;
    QObject::disconnect(action, &QAction::triggered, &edit, nullptr);
    QPointer<clsKeyInCheck> self(this);
    QObject::connect(action, &QAction::triggered, &edit, [self, target = &edit] {
      if (self && self->IsClipboardNumber()) target->paste();
    });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
  return true;
}

bool clsKeyInCheck::NumericWndProc(QEvent* event) {
  QLineEdit* edit = Handle();
  if (edit == nullptr) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // A paste key is swallowed when the clipboard holds no number; otherwise the edit pastes as
      // usual.
      if (key->matches(QKeySequence::Paste)) return !IsClipboardNumber();
      const QString typed = key->text();
      if (typed.isEmpty()) return false;
      const QString accepted = FilterTyped(*edit, typed);
      // When every character is accepted, the event goes on to the edit unchanged.
      if (accepted == typed) return false;
      // A key that types several characters: the accepted ones still go in.
      QString insert;
      // Control characters are dropped from the insert, since the original key event is swallowed.
      for (QChar ch : accepted)
        if (ch.unicode() >= 0x20) insert += ch;
      if (!insert.isEmpty()) edit->insert(insert);
      return true;
    }
    case QEvent::InputMethod: {
      auto* im = static_cast<QInputMethodEvent*>(event);
      if (im->commitString().isEmpty()) return false;
      const QString accepted = FilterTyped(*edit, im->commitString());
      if (accepted == im->commitString()) return false;
      // The composition still ends; only the refused characters stay out.
      QInputMethodEvent replacement(im->preeditString(), im->attributes());
      replacement.setCommitString(accepted, im->replacementStart(), im->replacementLength());
      QCoreApplication::sendEvent(edit, &replacement);
      return true;
    }
    case QEvent::ContextMenu:
      return ContextMenu(*edit, event);
    // A middle-button paste of the selection is swallowed when that text is not a number. An empty
    // selection counts as a number and passes.
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QClipboard* clipboard = QGuiApplication::clipboard();
      return mouse->button() == Qt::MiddleButton && clipboard && clipboard->supportsSelection() &&
             !IsNumber(clipboard->text(QClipboard::Selection));
    }
    default:
      return false;
  }
}

bool clsKeyInCheck::eventFilter(QObject* watched, QEvent* event) {
  // Events of any other object pass untouched.
  if (watched != edit_.data()) return false;
  return NumericWndProc(event);
}
