// TFrameDBit: the bit-selection method of the depth and tone dialog. Each
// output bit of a channel is a constant 0, a constant 1 or one input bit,
// maybe inverted (selector codes of the record's Bit_Select part).
#pragma once
#include "mvdialogs/depthframe.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

class MV_CLASS_EXPORT TFrameDBit : public TDepthFrame {
 public:
  explicit TFrameDBit(QWidget* parent = nullptr);
  ~TFrameDBit() override;

  void GetRecord(tag_DEPTHPRM* record) const override;
  int ShowValues() override;
  int ReadControls() override;
  int SetDefault() override;
  int LoadTableFile(std::istream& in) override;
  int SaveTableFile(std::string* text) override;

  // A row's input choice changed: its code becomes the chosen item, not
  // inverted, and every row is shown again.
  void ComboBoxChange(int bit);

  const uint8_t* Codes(int channel) const { return codes_[channel]; }

  QGroupBox* GroupBox1;
  // By output bit 0..15 (the controls are named by row: ComboBox1 is bit 0;
  // the labels of bits 8..14 are Label10..Label16 and of bit 15 Label9).
  QLabel* BitLabel[16];
  QComboBox* BitCombo[16];
  QCheckBox* InvertBox[16];

 protected:
  void TakeRecord(const tag_DEPTHPRM& record) override;
  void ConversionChanged() override;
  void CopyChannel(int to) override;

 private:
  // The last item of the input choice: the input's top bit.
  int LastItem() const { return conv_->inBits + 1; }

  uint8_t codes_[4][16]{};
};
