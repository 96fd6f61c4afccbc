// TPostProcFrame: the panel that edits a post-processing record (absolute
// value, gain and offset, clipping, normalisation). The smoothing, rank,
// edge, channel-mixer and custom-kernel dialogs and the arithmetic plug-in
// embed it as PostProcFrame1. It never reads itself on a change: the host
// dialog's read step takes it (ReadControls, then GetRecord).
#pragma once
#include <QWidget>

#include "mv/export.h"
#include "mv/optcommon.h"
#include "mvkeyfilter/keyincheck.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class MV_CLASS_EXPORT TPostProcFrame : public QWidget {
 public:
  explicit TPostProcFrame(QWidget* parent = nullptr);
  ~TPostProcFrame() override;

  // The four edits take decimal numbers with a leading minus.
  void InitFilters();
  void SetRecord(const tag_POSTPROC& record);
  void GetRecord(tag_POSTPROC* record) const;
  // Record to controls.
  void ShowValues();
  // Controls to record; a text that is no number shows its message and
  // stops the read there (see the .cpp).
  void ReadControls();
  // The linear and clip groups follow their check boxes.
  void UpdateEnables();

  void LinearCheckBoxClick();
  void ClipCheckBoxClick();

  // Controls, named as their object names.
  QGroupBox* GroupBox2;
  QCheckBox* ABSCheckBox;
  QCheckBox* LinearCheckBox;
  QCheckBox* ClipCheckBox;
  QCheckBox* NormalizeCheckBox;
  QGroupBox* LinearGroupBox;
  QLabel* Label1;
  QLineEdit* GainEdit;
  QLabel* Label2;
  QLineEdit* OffsetEdit;
  QGroupBox* ClipGroupBox;
  QLabel* Label3;
  QLineEdit* ClipMaxEdit;
  QLabel* Label4;
  QLineEdit* ClipMinEdit;

 private:
  tag_POSTPROC record_{};
  int32_t busy_ = 0;
  clsKeyInCheck gainCheck_;
  clsKeyInCheck offsetCheck_;
  clsKeyInCheck clipMinCheck_;
  clsKeyInCheck clipMaxCheck_;
};
