// TDlgHist: the modal histogram window. It plots the count of every level
// per channel, names the most and the least frequent level and the number of
// distinct levels per channel, reads out the counts under the mouse pointer
// and saves the counts as CSV. It works on copies of the count tables, so
// the document may free its record once SetHistogram has returned.
#pragma once
#include <QDialog>

#include <cstdint>
#include <string>

#include "mv/export.h"
#include "mvcolor.h"
#include "mvplatform/memblock.h"
#include "mvplatform/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;

class MV_CLASS_EXPORT TDlgHist : public QDialog {
 public:
  // owner: the main window; iniPath: the program INI, which keeps the last
  // CSV path.
  TDlgHist(HWINDOW owner, const std::string& iniPath);
  ~TDlgHist() override;

  // 0; -201 when a copy cannot be made, -1 for a record without the tables
  // the image type needs (no copies are kept then).
  int SetHistogram(int imageType, const tag_HISTDATA& data);
  void FreeHistogram();

  // Height in the plot of a count, with h the lowest row: h - n * h / M in
  // whole pixels (computed in 64 bits), and h when M is 0.
  static int PlotY(uint32_t count, uint32_t maxCount, int h);
  // The plot scale M: the largest count over the copied channels.
  uint32_t MaxCount() const { return maxCount_; }
  // The CSV text of the ticked channels, levels 0 .. 255; empty without copies.
  std::string CsvText() const;

  QLabel* Label1;  // most frequent level
  QLabel* Label2;  // least frequent level
  QLabel* Label3;  // distinct levels
  QWidget* Panel1;
  QWidget* PaintBox1;  // 516 x 128; the plot uses x = 0 .. 512
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label8;  // the level under the pointer
  QGroupBox* GroupBox1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* SaveButton;

  void PaintBox1Paint(QPainter& painter);
  void PaintBox1MouseMove(int x);
  void SaveButtonClick();

 protected:
  // Every way out (OK, Esc, the close box) frees the copies.
  void done(int result) override;
  // Centred on the screen.
  void showEvent(QShowEvent* event) override;

 private:
  int Channels() const;
  QCheckBox* BoxOf(int channel) const;

  std::string iniPath_;
  int type_ = 0;
  int levels_ = 256;
  HMEMBLOCK blocks_[4] = {};
  const uint32_t* tables_[4] = {};
  uint32_t maxCount_ = 0;
};
