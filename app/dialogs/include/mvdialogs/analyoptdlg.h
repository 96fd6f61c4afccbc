// TAnalyLocOptDlg and TAnalyColOptDlg: what the projection and the feature
// measurements measure, one check box per bit of the record's selection
// word. No preview: the result shows in its own window after OK.
#pragma once
#include <vector>

#include "mvdialogs/optdlgbase.h"
#include "mvparams/prmrecords.h"

class QGroupBox;

// The selection dialog of one record type; `boxes` lists (name, caption,
// bit) in the order the group shows them.
template <typename Record>
class MV_CLASS_EXPORT TAnalyOptDlg : public TRecordOptDlg<Record> {
 public:
  struct Box {
    const char* name;
    const char* caption;
    int bit;
  };
  TAnalyOptDlg(HWINDOW owner, const QString& caption, const std::vector<Box>& boxes, int columns);
  ~TAnalyOptDlg() override;

  QGroupBox* GroupBox1;
  // The check box of a selection bit, or null.
  QCheckBox* BoxOfBit(int bit) const;

 protected:
  void FormShow() override;
  // The ticks into their bits; -1 (the dialog stays open) with nothing ticked.
  int ReadControls() override;

 private:
  std::vector<std::pair<QCheckBox*, int>> boxes_;
};

extern template class TAnalyOptDlg<tag_ANALYLOCPRM>;
extern template class TAnalyOptDlg<tag_ANALYCOLPRM>;

class MV_CLASS_EXPORT TAnalyLocOptDlg : public TAnalyOptDlg<tag_ANALYLOCPRM> {
 public:
  explicit TAnalyLocOptDlg(HWINDOW owner);
  QCheckBox* HorNumCheck;
  QCheckBox* VerNumCheck;
  QCheckBox* HorColorCheck;
  QCheckBox* VerColorCheck;
};

class MV_CLASS_EXPORT TAnalyColOptDlg : public TAnalyOptDlg<tag_ANALYCOLPRM> {
 public:
  explicit TAnalyColOptDlg(HWINDOW owner);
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
};
