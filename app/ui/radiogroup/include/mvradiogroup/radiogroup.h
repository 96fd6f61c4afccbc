// TRadioGroup: a captioned box of radio items of which one (or none) is
// selected, laid out in columns. The selection is an item index (-1: none).
// OnClick runs when the user picks another item (click, arrow keys or the
// item's mnemonic); picking the chosen item again runs nothing. Tab enters
// the group on its chosen item (the first when none is), and the arrow keys
// then move the choice. Setting the
// index from code runs nothing either, so a dialog that relies on the
// handler after a programmatic change calls it itself.
#pragma once
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

#include "mv/export.h"

class QButtonGroup;
class QRadioButton;

class MV_CLASS_EXPORT TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(const QString& caption, const QStringList& items, int columns = 1, QWidget* parent = nullptr);

  int ItemIndex() const;
  // An index past the end selects the last item; a negative one clears the
  // selection.
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const;
  // Replaces the items, laid out in the group's columns; none is selected.
  void SetItems(const QStringList& items);

  std::function<void()> OnClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Only the chosen item (or the first) is a Tab stop.
  void KeepTabStop();

  QButtonGroup* group_;
  int columns_;
  std::vector<QRadioButton*> buttons_;
  int pressedOver_ = -1;  // the item chosen when the user began a pick
};
