// TAnalyLocOptDlg and TAnalyColOptDlg: what the projection and the feature
// measurements measure, one check box per bit of the record's selection
// word. No preview: the result shows in its own window after OK.
#pragma once
#include <QGroupBox>

#include <cstdint>
#include <utility>
#include <vector>

#include "mvdialogs/optdlgbase.h"
#include "mvparams/prmrecords.h"

// The group "選択(&S)" of check boxes, each bound to one bit of a selection word.
class MV_CLASS_EXPORT TSelectionGroup : public QGroupBox {
 public:
  struct Box {
    const char* name;
    const char* caption;
    int bit;
  };
  TSelectionGroup(const std::vector<Box>& boxes, int columns);
  // The check box of a selection bit, or null.
  QCheckBox* BoxOfBit(int bit) const;
  // Ticks the boxes whose bits are set.
  void Show(uint32_t select);
  // The ticks into their bits, the other bits unchanged; false when no box
  // is ticked.
  bool Read(uint32_t* select) const;

 private:
  std::vector<std::pair<QCheckBox*, int>> boxes_;
};

class MV_CLASS_EXPORT TAnalyLocOptDlg : public TRecordOptDlg<tag_ANALYLOCPRM> {
 public:
  explicit TAnalyLocOptDlg(HWINDOW owner);
  ~TAnalyLocOptDlg() override;
  TSelectionGroup* GroupBox1;
  QCheckBox* HorNumCheck;
  QCheckBox* VerNumCheck;
  QCheckBox* HorColorCheck;
  QCheckBox* VerColorCheck;

 protected:
  void FormShow() override;
  // -1 (the dialog stays open) with nothing ticked.
  int ReadControls() override;
};

class MV_CLASS_EXPORT TAnalyColOptDlg : public TRecordOptDlg<tag_ANALYCOLPRM> {
 public:
  explicit TAnalyColOptDlg(HWINDOW owner);
  ~TAnalyColOptDlg() override;
  TSelectionGroup* GroupBox1;
  QCheckBox* AreaCheck;
  QCheckBox* RegionCheck;
  QCheckBox* FeretCheck;
  QCheckBox* GravityIntCheck;
  QCheckBox* GravityCheck;
  QCheckBox* OutLen4Check;
  QCheckBox* OutLen8Check;
  QCheckBox* Moment1OrgCheck;
  QCheckBox* Moment2OrgCheck;
  QCheckBox* PAngleOrgCheck;
  QCheckBox* GMoment2Check;
  QCheckBox* GPAngleCheck;

 protected:
  void FormShow() override;
  // -1 (the dialog stays open) with nothing ticked.
  int ReadControls() override;
};
