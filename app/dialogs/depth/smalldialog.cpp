// The OK and Cancel column of the depth editors' small dialogs.
#include "smalldialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "mvdialogs/dlgcommon.h"

namespace mvdepth {

// The buttons are created here and handed back through ok and cancel, so the caller's fields point
// at them; as the default button, OK also answers Enter.
void SetOkCancelLayout(QDialog* dialog, QLayout* content, QPushButton** ok, QPushButton** cancel,
                       std::function<void()> onOk) {
  *ok = mvdlg::Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
  *cancel = mvdlg::Named(new QPushButton(QStringLiteral("キャンセル")), "CancelBtn");
  (*ok)->setDefault(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(*ok);
  buttons->addWidget(*cancel);
  buttons->addStretch();
  // The outer layout is installed on the dialog, with the content on the left and the button
  // column on the right; the stretch keeps both buttons at the top.
  auto* layout = new QHBoxLayout(dialog);
  layout->addLayout(content);
  layout->addLayout(buttons);
  // The dialog takes its layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  QObject::connect(*ok, &QPushButton::clicked, dialog, std::move(onOk));
  QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace mvdepth
