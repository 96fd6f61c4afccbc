// TRadioGroup.
#include "mvradiogroup/radiogroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(columns, 1)) {
  new QGridLayout(this);
  SetItems(items);
  // Every pick (mouse, Space, arrow keys, mnemonic) presses an item before
  // it checks it, so the press tells what was chosen before.
  connect(group_, &QButtonGroup::idPressed, this, [this](int) { pressedOver_ = group_->checkedId(); });
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id != pressedOver_ && OnClick) OnClick();
  });
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) KeepTabStop();
  });
}

void TRadioGroup::KeepTabStop() {
  // Qt leaves the Tab stop on the item that last had the focus; a group is
  // entered on its chosen item, from which the arrow keys move the choice.
  const int stop = std::max(group_->checkedId(), 0);
  for (int i = 0; i < Count(); ++i) buttons_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
  // Focus on an item that is not the chosen one (nothing chosen yet, or set
  // from code) made that item the Tab stop; leaving it gives the stop back.
  if (event->type() == QEvent::FocusOut) KeepTabStop();
  return QGroupBox::eventFilter(watched, event);
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  // Past the end the last item, as the original radio groups do.
  if (index >= Count()) index = Count() - 1;
  if (index >= 0) {
    buttons_[index]->setChecked(true);
    return;
  }
  // An exclusive group never lets its last checked item go.
  group_->setExclusive(false);
  for (QRadioButton* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
  KeepTabStop();
}

QRadioButton* TRadioGroup::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[index] : nullptr;
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QRadioButton* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  auto* layout = static_cast<QGridLayout*>(this->layout());
  const int perColumn = static_cast<int>((items.size() + columns_ - 1) / columns_);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    button->installEventFilter(this);
    buttons_.push_back(button);
    // Items run down the first column, then down the next.
    layout->addWidget(button, i % perColumn, i / perColumn);
  }
  KeepTabStop();
}
