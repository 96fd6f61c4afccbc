// libmvkeyfilter.so: the key filter of numeric edit boxes, shared by the
// program's dialogs and the plug-ins.
//
// clsKeyInCheck keeps non-numeric input out of a QLineEdit: typed keys, input
// method commits, Ctrl+V (and the other paste keys), the context menu's Paste
// and middle-button paste. Only ASCII digits pass, with one decimal point in
// decimal mode and one leading minus where allowed; everything else the edit
// handles as usual. The filter only guards input: dialogs still convert and
// check the values they read.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "mv/export.h"

class QLineEdit;

class MV_CLASS_EXPORT clsKeyInCheck : public QObject {
 public:
  // No edit yet; integer only, no minus.
  clsKeyInCheck();
  ~clsKeyInCheck() override;

  void SetFlags(bool integerOnly, bool minusAllowed);
  // Starts filtering `edit` (which also stops accepting dropped text).
  void SetHandle(QLineEdit* edit);
  QLineEdit* Handle() const;
  bool IntegerOnly() const { return integerOnly_; }
  bool MinusAllowed() const { return minusAllowed_; }

  // Digits only (integer) or digits with at most one '.' (decimal), after one
  // leading '-' where allowed. An empty rest is a number.
  bool IsNumber(const QString& text) const;
  // Whether the clipboard holds text that IsNumber accepts (false without text).
  bool IsClipboardNumber() const;

  // The filtering step for one event of the edit; true swallows the event.
  bool NumericWndProc(QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The characters of `typed` that may go in, each judged against the text
  // as it will be once it has gone in, after the ones before it, in place of
  // the selection.
  QString FilterTyped(const QLineEdit& edit, const QString& typed) const;
  bool ContextMenu(QLineEdit& edit, QEvent* event);

  // Held as a plain object: events still arrive while the edit is being
  // destroyed, when it is no longer a QLineEdit.
  QPointer<QObject> edit_;
  bool integerOnly_ = true;
  bool minusAllowed_ = false;
};
