// The small dialogs of the depth editors (rule, gain and offset): their
// content beside a column of OK (the default button) and Cancel.
#pragma once
#include <functional>

class QDialog;
class QLayout;
class QPushButton;

namespace mvdepth {

// Lays out `content` and the two buttons in `dialog` (fixed size); OK runs
// `onOk`, Cancel rejects.
void SetOkCancelLayout(QDialog* dialog, QLayout* content, QPushButton** ok, QPushButton** cancel,
                       std::function<void()> onOk);

}  // namespace mvdepth
