// libmvfiledesc.so: the file-description dialog ("ファイルの詳細"), which asks
// for the layout of a raw sample file before it is opened.
#pragma once
#include <QDialog>

#include <string>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvkeyfilter/keyincheck.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRadioGroup;

class MV_CLASS_EXPORT TFileDescDlg : public QDialog {
 public:
  explicit TFileDescDlg(QWidget* parent = nullptr);
  ~TFileDescDlg() override;

  // Set by the caller before RunModal: the raw file, the description to start
  // from (width, height, bits per sample, colour type 0/3/5, planar flag,
  // byte order 1 = big-endian) and what may be chosen.
  std::string FileName;
  tag_IMAGEDESC Desc{};
  bool EnableRGB = false;
  bool EnableCMYK = false;
  bool Enable16Bit = false;
  bool EnablePlanar = false;
  bool EnableBigEndian = false;
  bool CheckFileSize = false;  // compare the description with the file's size

  // 0 accepted (Desc holds the answer, completed when the size was checked),
  // 998 cancelled, -101 no file name, -333 no such file or an empty one,
  // -199 a file of 4 GB or more.
  int RunModal();
  // Puts the description into the controls.
  void ShowValues();

  // Controls, named as their object names.
  QLabel* FileNameLabel;
  QGroupBox* SizeGroupBox;
  QLabel* XLabel;
  QLineEdit* XSizeEdit;
  QLabel* YLabel;
  QLineEdit* YSizeEdit;
  TRadioGroup* DepthGroupBox;
  QRadioButton* Bit8RadioButton;
  QRadioButton* Bit16RadioButton;
  TRadioGroup* ColorModeGroupBox;
  QRadioButton* GrayRadioButton;
  QRadioButton* RgbRadioButton;
  QRadioButton* CmykRadioButton;
  QCheckBox* PlanarCheckBox;
  QCheckBox* BigEndianCheckBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void OKBtnClick();
  // Fills alignment, channels, stride, plane and total size; returns the
  // total size in 64 bits (so a huge description cannot wrap below the file).
  int64_t CompleteDesc();

  clsKeyInCheck XSizeCheck;
  clsKeyInCheck YSizeCheck;
};
