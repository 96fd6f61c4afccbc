// TChMixerOptDlg.
#include "mvdialogs/chmixerdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/textconv.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

namespace {
// Maps the radio item index to an output channel count: item 0 is gray (1), item 1 is RGB (3) and
// item 2 is CMYK (4). ItemOfOutputs is the inverse.
const int kOutputsOfItem[3] = {1, 3, 4};

// Returns -1 for a count that no item names, such as 2, and callers treat that as no selection.
int ItemOfOutputs(int32_t outputs) {
  for (int item = 0; item < 3; ++item)
    if (kOutputsOfItem[item] == outputs) return item;
  return -1;
}

// Channel letters by channel count: gray, RGB, CMYK.
const char* const* LettersOf(int count, bool output) {
  // Gray has one letter, which differs for input and output; the unused slots are empty, so the
  // four labels can always be filled.
  static const char* const kGrayIn[4] = {"i", "", "", ""};
  static const char* const kGrayOut[4] = {"o", "", "", ""};
  static const char* const kRgb[4] = {"R", "G", "B", ""};
  static const char* const kCmyk[4] = {"C", "M", "Y", "K"};
  static const char* const kNone[4] = {"", "", "", ""};
  switch (count) {
    case 1: return output ? kGrayOut : kGrayIn;
    case 3: return kRgb;
    case 4: return kCmyk;
    // Any other count, including 0, gives four empty letters, which is how OutImgRadioGroupClick
    // blanks the output labels when no item is selected.
    default: return kNone;
  }
}
}  // namespace

TChMixerOptDlg::TChMixerOptDlg(HWINDOW owner) : TRecordOptDlg(owner, QStringLiteral("チャンネルミキサー オプション")) {
  setObjectName(QStringLiteral("ChMixerOptDlg"));
  GroupBox1 = Named(new QGroupBox(QStringLiteral("割合(&R)")), "GroupBox1");
  // One equation a row: output label, "=", four weights and the constant,
  // kept together in the middle of the group.
  auto* grid = new QGridLayout(GroupBox1);
  // Columns 0 and kFirstCell+5 stretch equally. This centres the output label (column 1), the "="
  // (column 2) and the five cells (columns 3..7).
  constexpr int kFirstCell = 3;
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(kFirstCell + 5, 1);
  for (int j = 0; j < 4; ++j) {
    // The input letters head the four weight columns; the fifth column is the constant term,
    // headed by LabelOff.
    LabelI[j] = Named(new QLabel, QStringLiteral("LabelI%1").arg(j).toLatin1().constData());
    grid->addWidget(LabelI[j], 0, kFirstCell + j, Qt::AlignCenter);
  }
  LabelOff = Named(new QLabel(QStringLiteral("1")), "LabelOff");
  grid->addWidget(LabelOff, 0, kFirstCell + 4, Qt::AlignCenter);
  Label1 = Named(new QLabel(QStringLiteral("=")), "Label1");
  for (int r = 0; r < 4; ++r) {
    LabelO[r] = Named(new QLabel, QStringLiteral("LabelO%1").arg(r).toLatin1().constData());
    grid->addWidget(LabelO[r], r + 1, 1, Qt::AlignRight);
    // Only the first row's "=" is kept as a member; the other three are plain labels that belong
    // to the grid.
    grid->addWidget(r == 0 ? Label1 : new QLabel(QStringLiteral("=")), r + 1, 2, Qt::AlignCenter);
    for (int j = 0; j < 5; ++j) {
      QLineEdit* edit = new QLineEdit;
      // Object names put the column before the row, so Cell[r][j] is named C{j}{r}Edit.
      edit->setObjectName(QStringLiteral("C%1%2Edit").arg(j).arg(r));
      edit->setFixedWidth(64);
      Cell[r][j] = edit;
      grid->addWidget(edit, r + 1, kFirstCell + j);
      // checks_ is laid out row by row, five entries per row, to match Cell's indices.
      clsKeyInCheck& check = checks_[r * 5 + j];
      check.SetFlags(false, true);
      check.SetHandle(edit);
    }
  }
  OutImgRadioGroup = Named(new TRadioGroup(QStringLiteral("出力画像(&O)"),
                                           {QStringLiteral("グレー"), QStringLiteral("RGB"), QStringLiteral("CMYK")}, 3),
                           "OutImgRadioGroup");
  frame_ = PostProcFrame1 = new TPostProcFrame;
  Button2 = MakePreviewButton("Button2");
  auto* content = new QVBoxLayout;
  content->addWidget(GroupBox1);
  content->addWidget(OutImgRadioGroup);
  content->addWidget(PostProcFrame1);
  SetContent(content, Button2);
  PostProcFrame1->InitFilters();

  // No busy test and no read: the layout is taken at the next read step.
  OutImgRadioGroup->OnClick = [this] { OutImgRadioGroupClick(); };
  connect(Button2, &QPushButton::clicked, this, [this] { PreviewClick(); });
}

TChMixerOptDlg::~TChMixerOptDlg() = default;

void TChMixerOptDlg::SetParams(int32_t channels, const tag_OPTCOMMON& common, const tag_CHMIXPRM& record) {
  // A call made while busy is ignored completely, and channels_ keeps its old value.
  if (busy_) return;
  channels_ = channels;
  // record_.ChNumOut is read below only after this call has taken the record.
  TRecordOptDlg::SetParams(common, record);
  const char* const* in = LettersOf(channels, false);
  for (int j = 0; j < 4; ++j) LabelI[j]->setText(QString::fromLatin1(in[j]));
  // A stored count that names no layout shows the layout of the input.
  int item = ItemOfOutputs(record_.ChNumOut);
  // Example: ChNumOut 2 with a 3-channel input selects RGB. If the input count names no item
  // either, item stays -1 and no output row is enabled.
  if (item < 0) item = ItemOfOutputs(channels);
  OutImgRadioGroup->SetItemIndex(item);
  // Refreshes the output letters and row enables for the item just set.
  OutImgRadioGroupClick();
  // Weight columns from the input's channel count onward are disabled in all four rows. A
  // 1-channel input keeps only the first weight column and the constant.
  const int c = std::clamp(channels, 0, 4);
  for (int r = 0; r < 4; ++r)
    for (int j = c; j < 4; ++j) mvdlg::SetEditEnabled(Cell[r][j], false);
}

void TChMixerOptDlg::OutImgRadioGroupClick() {
  const int item = OutImgRadioGroup->ItemIndex();
  // No selection (-1) counts as 0 outputs, so the letters are empty and every row is disabled.
  const int k = item >= 0 ? kOutputsOfItem[item] : 0;
  const char* const* out = LettersOf(k, true);
  for (int r = 0; r < 4; ++r) LabelO[r]->setText(QString::fromLatin1(out[r]));
  // Weight columns of channels the input lacks stay disabled in every row.
  const int c = std::clamp(channels_, 0, 4);
  for (int r = 0; r < 4; ++r) {
    // Row r is enabled only when r is below the output count; RGB enables rows 0-2. Columns from c
    // onward are not touched here, so they keep the disabled state that SetParams gave them.
    for (int j = 0; j < c; ++j) mvdlg::SetEditEnabled(Cell[r][j], r < k);
    mvdlg::SetEditEnabled(Cell[r][4], r < k);
  }
}

void TChMixerOptDlg::FormShow() {
  for (int r = 0; r < 4; ++r)
    for (int j = 0; j < 5; ++j) Cell[r][j]->setText(mvdlg::FloatToText(record_.Mix[r][j]));
  ShowHideDlg(common_.SkipNextDlg);
  ShowFrame();
}

int TChMixerOptDlg::ReadControls() {
  // Disabled cells are read too; an unreadable weight is 1, a constant 0, silently.
  for (int r = 0; r < 4; ++r) {
    for (int j = 0; j < 5; ++j) {
      double value;
      // Example: empty or non-numeric text in column 2 stores 1.0, and in column 4 (the constant)
      // it stores 0.0. No error is raised, and the method always returns 0.
      record_.Mix[r][j] = mvdlg::TextToFloat(Cell[r][j]->text(), &value) ? value : (j < 4 ? 1.0 : 0.0);
    }
  }
  const int item = OutImgRadioGroup->ItemIndex();
  // With no item selected, ChNumOut keeps its previous value.
  if (item >= 0) record_.ChNumOut = kOutputsOfItem[item];
  common_.SkipNextDlg = HideDlgState();
  ReadFrame();
  return 0;
}
