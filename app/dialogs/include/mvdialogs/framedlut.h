// TFrameDLUT: the look-up-table method of the depth and tone dialog. It
// edits the record's channel tables in place (their holder owns them), one
// page of 256 entries at a time: the whole table for an 8-bit input, page
// 0..255 for a 16-bit one. A table can also be filled with one value,
// computed from a gain and an offset, or inverted.
#pragma once
#include <string>

#include "mvdialogs/depthframe.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;

class MV_CLASS_EXPORT TFrameDLUT : public TDepthFrame {
 public:
  explicit TFrameDLUT(QWidget* parent = nullptr);
  ~TFrameDLUT() override;

  void GetRecord(tag_DEPTHPRM* record) const override;
  int ShowValues() override;
  int ReadControls() override;
  int SetDefault() override;
  int LoadTableFile(std::istream& in) override;
  int SaveTableFile(std::string* text) override;

  void FillButtonClick();
  void ExprButtonClick();
  void InverseButtonClick();
  // The user moved the up-down or the track bar to `page`: the grid goes
  // into the page shown so far, then the new page is shown.
  void PageChange(int page);

  // Entry i of channel c's table; 0 without a table.
  uint32_t Entry(int channel, int i) const;
  int ShownPage() const { return shownPage_; }
  int32_t FillValue() const { return fill_; }
  int32_t Page() const { return page_; }

  QGroupBox* GroupBox1;    // "LUT(&A)"
  QTableWidget* DepthGrid;  // column 0 the input value, column 1 its entry
  QGroupBox* GroupBox2;    // "フィル(&L)"
  QLineEdit* FillEdit;
  QPushButton* FillButton;
  QGroupBox* GroupBox3;    // "ツール(&T)"
  QPushButton* ExprButton;
  QPushButton* InverseButton;
  QGroupBox* PageGroupBox;
  QLabel* PageLabel;
  QSpinBox* PageUpDown;
  QSlider* PageTrackBar;

 protected:
  void TakeRecord(const tag_DEPTHPRM& record) override;
  void ConversionChanged() override;
  void CopyChannel(int to) override;

 private:
  // Channel c's table when it holds the conversion's whole table, else null.
  void* Table(int channel) const;
  void SetEntry(void* table, int i, uint32_t value) const;
  bool AllTables() const;

  void* lut_[4]{};
  int32_t fill_ = 0;
  int32_t page_ = 0;
  double gain_ = 0.0;
  double offset_ = 0.0;
  std::string name_;
  int shownPage_ = 0;  // the page the grid holds
};
