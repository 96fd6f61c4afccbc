// TOptionDlg: the view settings of the program INI's Option section (pointer
// colour, zoom centre, CMYK display method) and the six display tables of
// the parameter store, each edited in the depth dialog. Created for one run:
// construction loads the display tables, OK applies everything.
#pragma once
#include <QDialog>

#include "mv/export.h"
#include "mv/optcommon.h"
#include "mvparams/prmrecords.h"
#include "mvplatform/window.h"

class QGroupBox;
class QPushButton;
class QTabWidget;
class TRadioGroup;
class clsEnv;
class clsMovraPrm;

class MV_CLASS_EXPORT TOptionDlg : public QDialog {
 public:
  static constexpr int kTables = 6;

  // Copies the settings and loads the store's display tables (their
  // sections and files); when the tables cannot be had, says so and leaves
  // their buttons disabled.
  TOptionDlg(QWidget* owner, clsEnv& env, clsMovraPrm& prm);
  ~TOptionDlg() override;

  // Display table i (0 Gray, 1 RGB, 2 CMYK, 3 UCR, 4 BG, 5 IBG) in the depth
  // dialog, on a working copy that replaces the table only after OK.
  void EditDisplayLut(int i);
  // After OK: the settings into the environment, the edited tables rebuilt
  // there and written with their sections.
  void ApplySettings();
  bool TablesLoaded() const { return loaded_; }

  QTabWidget* OptionPageControl;
  QWidget* ViewPlaceTabSheet;
  QWidget* ViewMagTabSheet;
  QWidget* TabSheet1;
  TRadioGroup* rgCross;
  TRadioGroup* rgZoom;
  QGroupBox* DspLUTGroupBox;
  QPushButton* EditDspGrayLUTButton;
  QPushButton* EditDspRGBLUTButton;
  QPushButton* EditDspCMYKLUTButton;
  TRadioGroup* CMYKToRGBMethodRadioGroup;
  QGroupBox* GroupBox1;
  QPushButton* EditDspUCRLUTButton;
  QPushButton* EditDspBGLUTButton;
  QPushButton* EditDspIBGLUTButton;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The settings and the copies of the display blocks and records (the
  // records share their tables with the store's).
  int32_t Cross = 0;
  int32_t Zoom = 0;
  int32_t CMYKToRGB = 0;
  tag_OPTCOMMON Common[kTables]{};
  tag_DEPTHPRM Record[kTables]{};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void LoadSettings();
  void FormShow();
  void OKBtnClick();
  QPushButton* EditButton(int i) const;

  clsEnv& env_;
  clsMovraPrm& prm_;
  HWINDOW handle_ = nullptr;  // the depth dialog's owner
  bool loaded_ = false;
};

// Creates the dialog over `owner`, runs it and deletes it; true after OK
// (the caller then has every display image rebuilt).
MV_CLASS_EXPORT bool RunOptionDlg(QWidget* owner, clsEnv& env, clsMovraPrm& prm);
