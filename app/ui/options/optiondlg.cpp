// TOptionDlg.
#include "mvoptions/optiondlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>

#include "mvdialogs/depthdlg.h"
#include "mvdialogs/dlgcommon.h"
#include "mvenv/env.h"
#include "mvparams/lutset.h"
#include "mvparams/movraprm.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/msgbox.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

namespace {
// The same text is shown when the tables cannot be allocated and when a table cannot be copied for
// editing.
const char* const kNoMemory = "メモリが不足しています。";
}  // namespace

TOptionDlg::TOptionDlg(QWidget* owner, clsEnv& env, clsMovraPrm& prm) : QDialog(owner), env_(env), prm_(prm) {
  setObjectName(QStringLiteral("OptionDlg"));
  setWindowTitle(QStringLiteral("オプション"));
  setFont(mvdlg::DialogFont());
  // The depth dialog needs an HWINDOW owner, so one is made for this dialog with a callback that
  // returns 0 for every call.
  handle_ = WindowAttach(this, [](unsigned, intptr_t, intptr_t) { return intptr_t{0}; });

  OptionPageControl = Named(new QTabWidget, "OptionPageControl");
  ViewPlaceTabSheet = Named(new QWidget, "ViewPlaceTabSheet");
  rgCross = Named(new TRadioGroup(QStringLiteral("ポインターの色(&P)"),
                                  {QStringLiteral("画面色の反転"), QStringLiteral("固定色")}),
                  "rgCross");
  rgZoom = Named(new TRadioGroup(QStringLiteral("ズーム、ワイドの中心(&C)"),
                                 {QStringLiteral("ポインター位置"), QStringLiteral("画面の中心")}),
                 "rgZoom");
  auto* place = new QVBoxLayout(ViewPlaceTabSheet);
  place->addWidget(rgCross);
  place->addWidget(rgZoom);
  place->addStretch();

  ViewMagTabSheet = Named(new QWidget, "ViewMagTabSheet");
  DspLUTGroupBox = Named(new QGroupBox(QStringLiteral("&8bit変換&LUT")), "DspLUTGroupBox");
  EditDspGrayLUTButton = Named(new QPushButton(QStringLiteral("&Gray")), "EditDspGrayLUTButton");
  EditDspRGBLUTButton = Named(new QPushButton(QStringLiteral("&RGB")), "EditDspRGBLUTButton");
  EditDspCMYKLUTButton = Named(new QPushButton(QStringLiteral("&CMYK")), "EditDspCMYKLUTButton");
  auto* display = new QHBoxLayout(DspLUTGroupBox);
  display->addWidget(EditDspGrayLUTButton);
  display->addWidget(EditDspRGBLUTButton);
  display->addWidget(EditDspCMYKLUTButton);
  auto* mag = new QVBoxLayout(ViewMagTabSheet);
  mag->addWidget(DspLUTGroupBox);
  mag->addStretch();

  TabSheet1 = Named(new QWidget, "TabSheet1");
  CMYKToRGBMethodRadioGroup = Named(
      new TRadioGroup(QStringLiteral("&CMYK表示方法"),
                      {QStringLiteral("CMYK→RGB"), QStringLiteral("CMY→RGB"), QStringLiteral("C→R, M→G, Y→B"),
                       QStringLiteral("(1-K)→R, (1-K)→G, (1-K)→B")}),
      "CMYKToRGBMethodRadioGroup");
  GroupBox1 = Named(new QGroupBox(QStringLiteral("変換&LUT")), "GroupBox1");
  EditDspUCRLUTButton = Named(new QPushButton(QStringLiteral("&UCR")), "EditDspUCRLUTButton");
  EditDspBGLUTButton = Named(new QPushButton(QStringLiteral("&BG")), "EditDspBGLUTButton");
  EditDspIBGLUTButton = Named(new QPushButton(QStringLiteral("BG逆変換(&I)")), "EditDspIBGLUTButton");
  auto* cmykTables = new QHBoxLayout(GroupBox1);
  cmykTables->addWidget(EditDspUCRLUTButton);
  cmykTables->addWidget(EditDspBGLUTButton);
  cmykTables->addWidget(EditDspIBGLUTButton);
  auto* cmyk = new QVBoxLayout(TabSheet1);
  cmyk->addWidget(CMYKToRGBMethodRadioGroup);
  cmyk->addWidget(GroupBox1);
  cmyk->addStretch();

  OptionPageControl->addTab(ViewPlaceTabSheet, QStringLiteral("ポインター"));
  OptionPageControl->addTab(ViewMagTabSheet, QStringLiteral("16bit画像表示"));
  OptionPageControl->addTab(TabSheet1, QStringLiteral("CMYK画像"));
  // The dialog is built once per run, so each run opens on the pointer tab.
  OptionPageControl->setCurrentIndex(0);

  OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
  CancelBtn = Named(new QPushButton(QStringLiteral("キャンセル")), "CancelBtn");
  OKBtn->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(OptionPageControl);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  for (int i = 0; i < kTables; ++i) {
    // Button i edits table i, in the order EditButton defines.
    connect(EditButton(i), &QPushButton::clicked, this, [this, i] { EditDisplayLut(i); });
  }
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Loading happens in the constructor, before the dialog shows, so an allocation failure is
  // reported before the dialog appears.
  LoadSettings();
}

TOptionDlg::~TOptionDlg() = default;

QPushButton* TOptionDlg::EditButton(int i) const {
  // Indexes follow the table numbers 0 Gray to 5 IBG. i is not checked here, and every caller
  // passes 0 to kTables - 1.
  QPushButton* const buttons[kTables] = {EditDspGrayLUTButton, EditDspRGBLUTButton, EditDspCMYKLUTButton,
                                         EditDspUCRLUTButton,  EditDspBGLUTButton,  EditDspIBGLUTButton};
  return buttons[i];
}

void TOptionDlg::LoadSettings() {
  Cross = env_.Cross;
  Zoom = env_.Zoom;
  CMYKToRGB = env_.CMYKToRGB;
  // AllocDisplayLuts returns 0 on success. Any other result frees whatever was allocated and
  // reports the shortage.
  loaded_ = prm_.AllocDisplayLuts() == 0;
  if (loaded_) {
    prm_.ReadDisplaySections();
    for (int i = 0; i < kTables; ++i) {
      Common[i] = prm_.DispCommon[i];
      Record[i] = prm_.Disp[i];  // the tables are shared
    }
  } else {
    prm_.FreeDisplayLuts();
    MessageBoxShow(kNoMemory, nullptr, MV_ICON_ERROR, MV_BUTTONS_OK);
  }
  // Without tables there is nothing to edit; the BG table is never edited here.
  for (int i = 0; i < kTables; ++i) EditButton(i)->setEnabled(loaded_ && i != DepthDispBG);
}

void TOptionDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TOptionDlg::FormShow() {
  // The settings are pushed into the radio groups on each show, and SetItemIndex runs no OnClick.
  rgCross->SetItemIndex(Cross);
  // Any non-zero Zoom shows the second choice, and OKBtnClick stores it back as 1, so a stored 2
  // becomes 1.
  rgZoom->SetItemIndex(Zoom != 0 ? 1 : 0);
  // A value past the last method selects the last one, and a negative value selects none.
  CMYKToRGBMethodRadioGroup->SetItemIndex(CMYKToRGB);
}

void TOptionDlg::EditDisplayLut(int i) {
  if (i < 0 || i >= kTables || !loaded_) return;
  // work is a separate copy with its own tables, which the dialog edits. On Cancel it is only
  // freed, and Record[i] stays as it was.
  tag_DEPTHPRM work{};
  tag_OPTCOMMON block = Common[i];
  {
    BusyCursor hourglass;
    if (FnCopyDepthPrm(&work, &Record[i]) != 0) {
      // work.Lut is freed on this failure path just as on the normal exit below.
      FnFreeLutSet(work.Lut);
      MessageBoxShow(kNoMemory, nullptr, MV_ICON_WARNING, MV_BUTTONS_OK);
      return;
    }
  }
  {
    TDepthOptDlg dialog(handle_);
    dialog.PreviewButton->setEnabled(false);
    dialog.SetParams(block, work, 0);
    if (dialog.exec() == QDialog::Accepted) {
      BusyCursor hourglass;
      dialog.GetParams(&block, &work);
      Common[i] = block;
      // The record keeps the tables it shares with the store; they get the new contents.
      FnCopyDepthPrm(&Record[i], &work);
      // Used marks the table as edited, and ApplySettings rebuilds only the tables that have it
      // set. It is set after Common[i] = block, which would otherwise overwrite it.
      Common[i].Used = 1;
    }
  }
  // This runs after both OK and Cancel, because Record[i] holds its own tables and never keeps
  // work's.
  FnFreeLutSet(work.Lut);
}

void TOptionDlg::OKBtnClick() {
  // Only the second choice gives 1; the first choice or no choice (-1) gives 0. Cross and
  // CMYKToRGB take the index as it is, -1 included.
  Zoom = rgZoom->ItemIndex() == 1 ? 1 : 0;
  Cross = rgCross->ItemIndex();
  CMYKToRGB = CMYKToRGBMethodRadioGroup->ItemIndex();
  // ApplySettings runs before accept, so the environment is already updated when exec returns
  // Accepted.
  ApplySettings();
  accept();
}

void TOptionDlg::ApplySettings() {
  BusyCursor hourglass;
  env_.Cross = Cross;
  env_.Zoom = Zoom;
  env_.CMYKToRGB = CMYKToRGB;
  // Without loaded tables the copies are empty: nothing of them may reach the store.
  if (!loaded_) return;
  for (int i = 0; i < kTables; ++i) {
    // Only tables edited in this run are rebuilt in the environment. After editing only RGB (index
    // 1), just table 1 is freed and rebuilt.
    if (Common[i].Used == 0) continue;
    env_.FreeDisplayLut(i);
    env_.BuildDisplayLut(i, Record[i]);
  }
  for (int i = 0; i < kTables; ++i) {
    // Every block and record goes back to the store, edited or not, before the sections are
    // written.
    prm_.DispCommon[i] = Common[i];
    prm_.Disp[i] = Record[i];
  }
  prm_.WriteDisplaySections();
  // The store's write-failure text is passed to ShowNotSaved, and the environment keeps the new
  // settings whatever the write did.
  mvdlg::ShowNotSaved(prm_.WriteFailureText());
  prm_.FreeDisplayLuts();
  // Used is cleared because LoadSettings copies DispCommon, so a later dialog starts with no table
  // marked as edited.
  for (int i = 0; i < kTables; ++i) prm_.DispCommon[i].Used = 0;
  loaded_ = false;  // the shared tables are gone now
}

bool RunOptionDlg(QWidget* owner, clsEnv& env, clsMovraPrm& prm) {
  TOptionDlg dialog(owner, env, prm);
  // This returns true only when OK closed the dialog; Cancel, Escape and the close box all give
  // false.
  return dialog.exec() == QDialog::Accepted;
}
