// TFrameDBit.
#include "mvdialogs/framedbit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/tablefiles.h"
#include "mvparams/depthdefaults.h"

using mvdlg::Named;

namespace {
// This caption is for an output-bit row; bit 0 is marked LSB and bit 15 MSB.
QString BitCaption(int bit) {
  if (bit == 0) return QStringLiteral("0bit目（LSB）");
  if (bit == 15) return QStringLiteral("15bit目（MSB）");
  return QStringLiteral("%1bit目").arg(bit);
}

// Label1..Label8 for bits 0..7, Label10..Label16 for bits 8..14, Label9 for bit 15.
int LabelNumber(int bit) { return bit < 8 ? bit + 1 : bit < 15 ? bit + 2 : 9; }

// The combo item index is the code without its inversion flag. Index 0 is the constant 0, index 1
// is the constant 1, and index 2+k is input bit k. For example, an 8-bit input gives 10 items,
// with indices 0..9.
QStringList InputItems(int inBits) {
  QStringList items = {QStringLiteral("0(固定)"), QStringLiteral("1(固定)")};
  for (int k = 0; k < inBits; ++k) {
    if (k == 0)
      items << QStringLiteral("0bit目(LSB)");
    else if (k == inBits - 1)
      items << QStringLiteral("%1bit目(MSB)").arg(k);
    else
      items << QStringLiteral("%1bit目").arg(k);
  }
  return items;
}
}  // namespace

// All 16 rows are built once; ConversionChanged hides the rows past the output's bit count.
TFrameDBit::TFrameDBit(QWidget* parent) : TDepthFrame(parent) {
  setObjectName(QStringLiteral("FrameDBit"));
  GroupBox1 = Named(new QGroupBox(QStringLiteral("アサイン(&A)")), "GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(new QLabel(QStringLiteral("出力")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("入力")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("反転")), 0, 2);
  for (int j = 0; j < 16; ++j) {
    BitLabel[j] = new QLabel(BitCaption(j));
    BitLabel[j]->setObjectName(QStringLiteral("Label%1").arg(LabelNumber(j)));
    BitCombo[j] = new QComboBox;
    BitCombo[j]->setObjectName(QStringLiteral("ComboBox%1").arg(j + 1));
    InvertBox[j] = new QCheckBox;
    InvertBox[j]->setObjectName(QStringLiteral("CheckBox%1").arg(j + 1));
    grid->addWidget(BitLabel[j], j + 1, 0);
    grid->addWidget(BitCombo[j], j + 1, 1);
    grid->addWidget(InvertBox[j], j + 1, 2, Qt::AlignCenter);
    // Only the user's choice counts; the invert boxes take effect when read.
    connect(BitCombo[j], &QComboBox::activated, this, [this, j] { ComboBoxChange(j); });
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GroupBox1);
  layout->addStretch();
  ConversionChanged();
}

TFrameDBit::~TFrameDBit() = default;

// Each conversion change refills every combo. The clear drops the current selection, so a
// ShowValues has to follow to select again.
void TFrameDBit::ConversionChanged() {
  const QStringList items = InputItems(conv_->inBits);
  for (int j = 0; j < 16; ++j) {
    BitCombo[j]->clear();
    BitCombo[j]->addItems(items);
    // This lets every item fit in the drop-down without scrolling.
    BitCombo[j]->setMaxVisibleItems(static_cast<int>(items.size()));
    const bool shown = j < conv_->outBits;
    BitLabel[j]->setVisible(shown);
    BitCombo[j]->setVisible(shown);
    InvertBox[j]->setVisible(shown);
  }
  BitLabel[7]->setText(conv_->inBits == 16 ? QStringLiteral("7bit目(MSB)") : BitCaption(7));
}

// All four channels' codes are copied, whatever the conversion's channel count.
void TFrameDBit::TakeRecord(const tag_DEPTHPRM& record) { std::memcpy(codes_, record.BitSelect, sizeof codes_); }

void TFrameDBit::GetRecord(tag_DEPTHPRM* record) const { std::memcpy(record->BitSelect, codes_, sizeof codes_); }

// The current channel's 16 codes overwrite those of channel `to`.
void TFrameDBit::CopyChannel(int to) { std::memcpy(codes_[to], codes_[channel_], sizeof codes_[to]); }

int TFrameDBit::ShowValues() {
  if (!HasChannel()) return -105;
  for (int j = 0; j < 16; ++j) {
    const uint8_t code = codes_[channel_][j];
    const bool used = j < conv_->outBits;
    // A code past the input's bits shows the last item, never one past it.
    BitCombo[j]->setCurrentIndex(used ? std::min(code & 0x7F, LastItem()) : 0);
    // Rows the output lacks show item 0 and an unchecked box; the inversion flag is tested apart
    // from the 0x7F index bits.
    InvertBox[j]->setChecked(used && (code & kBitInverted) != 0);
  }
  return 0;
}

// Rows past outBits are stored as 0, the same value WriteBitFile writes for them.
int TFrameDBit::ReadControls() {
  if (!HasChannel()) return -105;
  for (int j = 0; j < 16; ++j) {
    uint8_t code = 0;
    if (j < conv_->outBits) {
      // No selection reads as the last item.
      const int item = BitCombo[j]->currentIndex();
      code = static_cast<uint8_t>(item < 0 ? LastItem() : std::min(item, LastItem()));
      if (InvertBox[j]->isChecked()) code |= kBitInverted;
    }
    codes_[channel_][j] = code;
  }
  // The result of CopyIfSame becomes the result of the whole read.
  return CopyIfSame();
}

void TFrameDBit::ComboBoxChange(int bit) {
  if (!HasChannel()) return mvdlg::ShowInfo(QStringLiteral("テーブルが取得できませんでした。"));
  if (bit < 0 || bit >= 16) return;
  // The stored code is only the clamped item index, so this row's inversion flag is cleared, and
  // the show that follows unchecks its box.
  codes_[channel_][bit] = static_cast<uint8_t>(std::clamp(BitCombo[bit]->currentIndex(), 0, LastItem()));
  CopyAndShow(QStringLiteral("画面を更新できませんでした。"));
}

int TFrameDBit::SetDefault() {
  if (!HasChannel()) return -105;
  // Every channel is reset, not only the current one, to defaults that depend on the input and
  // output bit counts.
  for (int c = 0; c < conv_->channels; ++c) FnDefaultBitSelect(conv_->inBits, conv_->outBits, codes_[c]);
  return ShowValues();
}

int TFrameDBit::LoadTableFile(std::istream& in) {
  if (!HasChannel()) return -105;
  // The file is parsed into a zeroed local copy, so a refused file leaves codes_ unchanged.
  uint8_t codes[4][16] = {};
  if (int rc = mvtables::ReadBitFile(in, *conv_, codes)) return rc;
  // Only the conversion's channels are copied: with 3 channels that is 48 bytes, and the fourth
  // channel keeps its old codes.
  std::memcpy(codes_, codes, sizeof codes[0] * static_cast<size_t>(conv_->channels));
  if (int rc = CopyIfSame()) return rc;
  return ShowValues();
}

int TFrameDBit::SaveTableFile(std::string* text) {
  // The controls are read first so the saved text matches what is shown on screen.
  if (int rc = ReadControls()) return rc;
  *text = mvtables::WriteBitFile(*conv_, codes_);
  return 0;
}
