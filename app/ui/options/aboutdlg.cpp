// TAboutDlg.
#include "mvoptions/aboutdlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "mvdialogs/dlgcommon.h"
#include "version_info.h"

using mvdlg::Named;

namespace {
// The maker publishes no web address: the link stays hidden rather than
// lead to a wrong page.
constexpr const char* kMakerAddress = "";

// A label that runs `clicked` on a left click.
class LinkLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // This stays empty until set, and a click with no function set does nothing.
  std::function<void()> clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // It fires only when the left button is released inside the label, so pressing and then
    // dragging off cancels the click. The base handler still receives every release.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked) clicked();
    QLabel::mouseReleaseEvent(event);
  }
};
}  // namespace

TVersionInfo ProgramVersionInfo() {
  // Each field is built from a build-time macro, so all three entries hold a value and FormShow
  // fills every label.
  return {std::string(MV_FILE_DESCRIPTION), std::string(MV_FILE_VERSION), std::string(MV_LEGAL_COPYRIGHT)};
}

// The version source can be swapped. An empty function makes FormShow return at once and leaves
// the placeholder captions.
TAboutDlg::TAboutDlg(QWidget* owner, std::function<TVersionInfo()> versionInfo)
    : QDialog(owner), versionInfo_(std::move(versionInfo)) {
  setObjectName(QStringLiteral("AboutDlg"));
  setWindowTitle(QStringLiteral("バージョン情報"));
  ProgramIcon = Named(new QLabel, "ProgramIcon");
  QIcon icon = QApplication::windowIcon();
  // When the application has no window icon, a standard style icon is used instead.
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
  ProgramIcon->setPixmap(icon.pixmap(32, 32));
  // Placeholders until the version record replaces them.
  ProductNameLabel = Named(new QLabel(QStringLiteral("Product Name")), "ProductNameLabel");
  Label1 = Named(new QLabel(QStringLiteral("Version")), "Label1");
  VersionLabel = Named(new QLabel(QStringLiteral("1.0.0")), "VersionLabel");
  CopyrightLabel = Named(new QLabel(QStringLiteral("Copyright")), "CopyrightLabel");
  auto* link = new LinkLabel(QString::fromUtf8(kMakerAddress));
  // The label reports clicks back to the dialog, which opens the address the label shows.
  link->clicked = [this] { CommentsClick(); };
  Comments = Named<QLabel>(link, "Comments");
  QFont linkFont = Comments->font();
  linkFont.setUnderline(true);
  Comments->setFont(linkFont);
  Comments->setStyleSheet(QStringLiteral("color: blue;"));
  Comments->setCursor(Qt::PointingHandCursor);
  // The label is shown only when it carries text, and CommentsClick checks the same condition
  // before opening anything.
  Comments->setVisible(!Comments->text().isEmpty());
  OKButton = Named(new QPushButton(QStringLiteral("OK")), "OKButton");
  OKButton->setDefault(true);

  auto* panel = new QGridLayout;
  // The icon spans the first two rows at the left, and the text lines take columns 1 and 2.
  panel->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
  panel->addWidget(ProductNameLabel, 0, 1, 1, 2);
  // The version follows its label at once, however long the other lines are.
  auto* version = new QHBoxLayout;
  version->addWidget(Label1);
  version->addWidget(VersionLabel);
  version->addStretch();
  panel->addLayout(version, 1, 1, 1, 2);
  panel->addWidget(CopyrightLabel, 2, 1, 1, 2);
  panel->addWidget(Comments, 3, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(panel);
  layout->addLayout(buttons);
  // SetFixedSize keeps the dialog at its layout's size hint and forbids resizing, so it follows
  // the captions that FormShow writes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutDlg::~TAboutDlg() = default;

void TAboutDlg::showEvent(QShowEvent* event) {
  // The record is read on every show, after the base handler, so a dialog shown again picks up a
  // changed source.
  QDialog::showEvent(event);
  FormShow();
}

void TAboutDlg::FormShow() {
  if (!versionInfo_) return;
  const TVersionInfo info = versionInfo_();
  // The first entry missing ends the sequence; later labels keep their captions.
  const std::pair<const std::optional<std::string>*, QLabel*> steps[] = {
      {&info.FileDescription, ProductNameLabel}, {&info.FileVersion, VersionLabel}, {&info.LegalCopyright, CopyrightLabel}};
  for (auto [value, label] : steps) {
    if (!value->has_value()) return;
    // The first * goes through the pointer to the optional, and the second reads its string.
    label->setText(QString::fromStdString(**value));
  }
}

void TAboutDlg::CommentsClick() {
  if (!Comments->text().isEmpty()) QDesktopServices::openUrl(QUrl(Comments->text()));
}

void RunAboutDlg(QWidget* owner) {
  TAboutDlg dialog(owner);
  // The dialog is modal, so this returns only when it closes.
  dialog.exec();
}
