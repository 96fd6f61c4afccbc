// The file-description dialog.
#include "mvfiledesc/filedescdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "mvimage/mvimage.h"
#include "mvplatform/msgbox.h"
#include "mvradiogroup/radiogroup.h"

namespace {
// Sets the Qt object name and hands back the same pointer, so each control is created, named and
// stored in one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The colour types of the カラーモード items, in their order.
constexpr uint16_t kColourTypes[] = {0, 3, 5};

// Returns the radio item that shows a colour type, found by its position in kColourTypes: 0 gives
// 0, 3 gives 1, 5 gives 2. Any other type gives -1, which ShowValues passes to SetItemIndex so
// that no colour item is chosen.
int colourItem(uint16_t colourType) {
  const auto* found = std::find(std::begin(kColourTypes), std::end(kColourTypes), colourType);
  return found == std::end(kColourTypes) ? -1 : static_cast<int>(found - std::begin(kColourTypes));
}

// An information box with only OK. It is used when OK is refused and when RunModal stops or
// repeats.
void message(const char* text) { MessageBoxShow(text, nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK); }
}  // namespace

// Builds and names every control, lays them out and wires the enable rules and buttons. The
// controls get their values only when the dialog is shown, through showEvent, FormShow and
// ShowValues, so Desc and the Enable flags may be set after construction.
TFileDescDlg::TFileDescDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ファイルの詳細"));
  FileNameLabel = named(new QLabel, "FileNameLabel");
  SizeGroupBox = named(new QGroupBox(QStringLiteral("画像のサイズ [ pix ]")), "SizeGroupBox");
  SizeGroupBox->setToolTip(QStringLiteral("画像の幅と高さをPix数を使って指定します。"));
  XLabel = named(new QLabel(QStringLiteral("幅")), "XLabel");
  XSizeEdit = named(new QLineEdit(QStringLiteral("512")), "XSizeEdit");
  YLabel = named(new QLabel(QStringLiteral("高さ")), "YLabel");
  YSizeEdit = named(new QLineEdit(QStringLiteral("1024")), "YSizeEdit");
  // The shared radio group: Tab enters on the chosen item and the arrow
  // keys move the choice, as in the option dialogs.
  DepthGroupBox = named(new TRadioGroup(QStringLiteral("深さ [ bit ]"), {QStringLiteral("8"), QStringLiteral("16")}),
                        "DepthGroupBox");
  DepthGroupBox->setToolTip(QStringLiteral("画像データのビットの深さを指定します。"));
  // OKBtnClick reads only Bit8RadioButton: checked gives 8 bits, anything else gives 16.
  Bit8RadioButton = named(DepthGroupBox->Button(0), "Bit8RadioButton");
  Bit16RadioButton = named(DepthGroupBox->Button(1), "Bit16RadioButton");
  ColorModeGroupBox = named(
      new TRadioGroup(QStringLiteral("カラーモード"),
                      {QStringLiteral("グレー"), QStringLiteral("RGB"), QStringLiteral("CMYK")}),
      "ColorModeGroupBox");
  ColorModeGroupBox->setToolTip(QStringLiteral("画像のカラーモードを指定します。"));
  GrayRadioButton = named(ColorModeGroupBox->Button(0), "GrayRadioButton");
  RgbRadioButton = named(ColorModeGroupBox->Button(1), "RgbRadioButton");
  CmykRadioButton = named(ColorModeGroupBox->Button(2), "CmykRadioButton");
  PlanarCheckBox = named(new QCheckBox(QStringLiteral("プレーナ")), "PlanarCheckBox");
  BigEndianCheckBox = named(new QCheckBox(QStringLiteral("ビッグエンディアン")), "BigEndianCheckBox");
  OKBtn = named(new QPushButton(QStringLiteral("OK")), "OKBtn");
  CancelBtn = named(new QPushButton(QStringLiteral("キャンセル")), "CancelBtn");
  // Ten characters hold INT_MAX. A ten-digit text above it makes toInt fail, so OKBtnClick stores
  // 0 and refuses the size.
  XSizeEdit->setMaxLength(10);
  YSizeEdit->setMaxLength(10);
  // Enter in a size edit presses OK, and so goes through OKBtnClick's size check.
  OKBtn->setDefault(true);

  auto* sizeLayout = new QGridLayout(SizeGroupBox);
  sizeLayout->addWidget(XLabel, 0, 0);
  sizeLayout->addWidget(XSizeEdit, 0, 1);
  sizeLayout->addWidget(YLabel, 1, 0);
  sizeLayout->addWidget(YSizeEdit, 1, 1);
  auto* choices = new QHBoxLayout;
  choices->addWidget(DepthGroupBox);
  choices->addWidget(ColorModeGroupBox);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileNameLabel);
  layout->addWidget(SizeGroupBox);
  layout->addLayout(choices);
  layout->addWidget(PlanarCheckBox);
  layout->addWidget(BigEndianCheckBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border

  // Big-endian applies to 16 bits only, planar samples to colour only.
  DepthGroupBox->OnClick = [this] {
    // Disabling leaves the tick as it was; OKBtnClick counts the box only while it is enabled.
    BigEndianCheckBox->setEnabled(EnableBigEndian && Bit16RadioButton->isChecked());
  };
  // As with depth: switching to gray disables the planar box but keeps its tick, which OKBtnClick
  // then ignores.
  ColorModeGroupBox->OnClick = [this] { PlanarCheckBox->setEnabled(EnablePlanar && !GrayRadioButton->isChecked()); };
  // OK may refuse to close the dialog. Cancel rejects at once, which RunModal reports as 998.
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

TFileDescDlg::~TFileDescDlg() = default;

// Both size edits take digits only, with no minus or point. The dialog also filters their events,
// for the click-to-select in eventFilter.
void TFileDescDlg::FormCreate() {
  XSizeCheck.SetFlags(true, false);
  XSizeCheck.SetHandle(XSizeEdit);
  YSizeCheck.SetFlags(true, false);
  YSizeCheck.SetHandle(YSizeEdit);
  XSizeEdit->installEventFilter(this);
  YSizeEdit->installEventFilter(this);
}

bool TFileDescDlg::eventFilter(QObject* watched, QEvent* event) {
  // A click into a size edit selects its whole text.
  if ((watched == XSizeEdit || watched == YSizeEdit) && event->type() == QEvent::MouseButtonRelease)
    QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
  // The release is never swallowed, so the edit and its key filter still handle it. The selectAll
  // runs from a zero timer, after this release has been dealt with.
  return QDialog::eventFilter(watched, event);
}

// Centres the dialog on its screen's free area at every show, including the repeats from
// RunModal's loop. Without a screen the position is kept. FormShow then refreshes the controls
// from Desc.
void TFileDescDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  FormShow();
}

// Called on every show: the derived fields are zeroed and Desc is pulled back to what the Enable
// flags allow. For example, colour type 5 with EnableCMYK false becomes 0, and 16 bits with
// Enable16Bit false becomes 8.
void TFileDescDlg::FormShow() {
  // Derived fields are recomputed on acceptance.
  Desc.alignment = 0;
  Desc.stride = Desc.pixelCount = Desc.planeSize = Desc.totalSize = Desc.paletteEntries = 0;
  Desc.channels = 0;
  Desc.bitsPerSample2 = Desc.reserved1 = Desc.bottomUp = Desc.reserved2 = 0;
  // Only what may be chosen is kept; an unknown colour type shows as gray.
  if ((Desc.colourType == 3 && !EnableRGB) || (Desc.colourType == 5 && !EnableCMYK) ||
      (Desc.colourType != 3 && Desc.colourType != 5))
    Desc.colourType = 0;
  // Any other depth, 12 for example, is kept here; ShowValues shows it as 8 bits, and
  // bitsPerSample2 stays 0 until OKBtnClick sets both.
  if (Desc.bitsPerSample == 16 && !Enable16Bit) Desc.bitsPerSample = Desc.bitsPerSample2 = 8;
  if (!EnablePlanar) Desc.planar = 0;
  // Only byteOrder 1 is treated as big-endian; any other value is kept and shown unticked.
  if (Desc.byteOrder == 1 && !EnableBigEndian) Desc.byteOrder = 0;
  ShowValues();
}

// Every input is first disabled and cleared, then filled from Desc, then enabled by the Enable
// flags. The planar and big-endian rules here match the groups' OnClick handlers.
void TFileDescDlg::ShowValues() {
  // Only the name part is shown: "/data/a.raw" shows "a.raw".
  FileNameLabel->setText(QString::fromStdString(std::filesystem::path(FileName).filename().string()));
  QWidget* inputs[] = {XSizeEdit, YSizeEdit, Bit8RadioButton, Bit16RadioButton, GrayRadioButton,
                       RgbRadioButton, CmykRadioButton, PlanarCheckBox, BigEndianCheckBox};
  for (QWidget* w : inputs) w->setEnabled(false);
  DepthGroupBox->SetItemIndex(-1);
  ColorModeGroupBox->SetItemIndex(-1);
  PlanarCheckBox->setChecked(false);
  BigEndianCheckBox->setChecked(false);

  XSizeEdit->setText(QString::number(Desc.width));
  YSizeEdit->setText(QString::number(Desc.height));
  // Any depth other than 16 selects the 8-bit item.
  DepthGroupBox->SetItemIndex(Desc.bitsPerSample == 16 ? 1 : 0);
  ColorModeGroupBox->SetItemIndex(colourItem(Desc.colourType));
  PlanarCheckBox->setChecked(Desc.planar != 0);
  BigEndianCheckBox->setChecked(Desc.byteOrder == 1);

  XSizeEdit->setEnabled(true);
  YSizeEdit->setEnabled(true);
  Bit8RadioButton->setEnabled(true);
  GrayRadioButton->setEnabled(true);
  RgbRadioButton->setEnabled(EnableRGB);
  CmykRadioButton->setEnabled(EnableCMYK);
  Bit16RadioButton->setEnabled(Enable16Bit);
  PlanarCheckBox->setEnabled(EnablePlanar && Desc.colourType != 0);
  BigEndianCheckBox->setEnabled(EnableBigEndian && Desc.bitsPerSample == 16);
  XSizeEdit->setFocus();
}

// All controls are read into Desc before the check, so a refused OK still leaves Desc updated.
// Empty or unparsable size text gives 0 and the size message, and the dialog stays open.
void TFileDescDlg::OKBtnClick() {
  bool ok = false;
  int width = XSizeEdit->text().toInt(&ok);
  Desc.width = ok ? width : 0;
  int height = YSizeEdit->text().toInt(&ok);
  Desc.height = ok ? height : 0;
  Desc.bitsPerSample = Desc.bitsPerSample2 = Bit8RadioButton->isChecked() ? 8 : 16;
  // With no colour item chosen (-1), the index is clamped to 0, which gives colour type 0.
  Desc.colourType = kColourTypes[std::max(ColorModeGroupBox->ItemIndex(), 0)];
  // A disabled box counts as unticked. In gray, planar is therefore always 0, whatever tick is
  // left.
  Desc.planar = PlanarCheckBox->isEnabled() && PlanarCheckBox->isChecked() ? 1 : 0;
  Desc.byteOrder = BigEndianCheckBox->isEnabled() && BigEndianCheckBox->isChecked() ? 1 : 0;
  if (Desc.width <= 0 || Desc.height <= 0) {
    message("サイズが0になっています。");
    return;
  }
  accept();
}

// With 3 channels interleaved, width 512, height 1024 and 16 bits: stride = (512*3*16+7)/8 = 3072,
// plane = 3145728, total = plane. Planar: stride = 1024, plane = 1048576, total = 3*plane =
// 3145728.
int64_t TFileDescDlg::CompleteDesc() {
  const int64_t channels = CalcChannels(Desc.colourType);
  const int64_t samplesPerRow = Desc.planar ? 1 : channels;
  // Alignment 1: rows are whole bytes without fill. Widths and heights are
  // below 2^31, so rows stay below 2^37 bytes; the products are checked.
  const int64_t stride = (int64_t{Desc.width} * samplesPerRow * Desc.bitsPerSample + 7) / 8;
  // On overflow the total becomes INT64_MAX. That exceeds any size RunModal compares it with, so
  // the description is refused.
  int64_t plane = 0, total = 0;
  if (__builtin_mul_overflow(int64_t{Desc.height}, stride, &plane) ||
      __builtin_mul_overflow(plane, Desc.planar ? channels : 1, &total))
    total = INT64_MAX;
  // A value above INT32_MAX is stored as 0 in its 32-bit field; the returned total keeps the real
  // size.
  auto fit = [](int64_t v) { return v <= INT32_MAX ? static_cast<int32_t>(v) : 0; };
  Desc.alignment = 1;
  Desc.channels = static_cast<uint16_t>(channels);
  Desc.stride = fit(stride);
  Desc.planeSize = fit(plane);
  Desc.totalSize = fit(total);
  return total;
}

// Each pass of the loop re-runs exec, whose show resets the derived fields and shows the Desc left
// by the last OK. Without CheckFileSize, Desc is returned uncompleted.
int TFileDescDlg::RunModal() {
  if (FileName.empty()) {
    message("名前を入力してください。");
    return -101;
  }
  for (;;) {
    if (exec() != QDialog::Accepted) return 998;
    if (!CheckFileSize) return 0;
    const int64_t size = GetFileSizeOf(FileName.c_str());
    if (size == 0) return -333;
    if (size < 0) return -199;  // 4 GB or more
    // A description smaller than the file is accepted; only one larger than the file is refused,
    // and the dialog opens again.
    if (CompleteDesc() <= size) return 0;
    message("指定したサイズはファイルサイズを超えています。");
  }
}
