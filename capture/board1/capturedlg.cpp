#include "capturedlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "capturecommon/dialog_host.h"
#include "capturedib.h"
#include "mvplatform/clock.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace {
constexpr uint64_t kFrameTimeoutMs = 5000;
// Right and bottom edges of the dialog lie this far beyond the preview's.
constexpr int kMargin = 16;

QPushButton* MakeButton(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  // No default button: a focused button takes Enter as a click (it is an
  // auto-default button) before the dialog's keyPressEvent sees the key.
  button->setDefault(false);
  return button;
}
}  // namespace

CapturePreview::CapturePreview(const CaptureDib& frame, QWidget* parent) : QWidget(parent), m_Frame(frame) {
  setObjectName(QStringLiteral("PreviewBtn"));
  setFixedSize(zephcap::kFrameWidth, zephcap::kFrameHeight);
  // Every pixel is painted each time: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CapturePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!m_Frame.IsAllocated() || m_Frame.Header().biBitCount != 24) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // The rows are bottom row first, as in any DIB.
  const QImage rows(m_Frame.GetBits(), m_Frame.Width(), m_Frame.Height(), m_Frame.Stride(), QImage::Format_BGR888);
  painter.drawImage(0, 0, rows.mirrored(false, true));
}

CPollingCaptureDlg::CPollingCaptureDlg(bool testPattern, CaptureDib& frame, QWidget* parent)
    : QDialog(parent), m_bTestPattern(testPattern), m_Frame(frame) {
  setObjectName(QStringLiteral("CPollingCaptureDlg"));
  setWindowTitle(QStringLiteral("QEL9500 YORN"));
  setModal(true);

  auto* group = new QGroupBox(QStringLiteral("カメラ入力"), this);
  m_pStart = MakeButton("StartBtn", "開始", group);
  m_pStop = MakeButton("StopBtn", "停止", group);
  m_pOK = MakeButton("OKBtn", "決定", group);
  m_pCancel = MakeButton("CancelBtn", "キャンセル", group);
  auto* buttons = new QVBoxLayout(group);
  buttons->addWidget(m_pStart);
  buttons->addWidget(m_pStop);
  buttons->addStretch(1);
  buttons->addWidget(m_pOK);
  buttons->addWidget(m_pCancel);
  m_pPreview = new CapturePreview(m_Frame, this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(kMargin);
  layout->addWidget(group);
  layout->addWidget(m_pPreview, 0, Qt::AlignTop);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_pStart, &QPushButton::clicked, this, [this] { OnStart(); });
  connect(m_pStop, &QPushButton::clicked, this, [this] { OnStop(); });
  connect(m_pOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
  m_Loop.setInterval(0);
  connect(&m_Loop, &QTimer::timeout, this, [this] { CaptureStep(); });

  // OK becomes available once a run has captured a frame.
  m_pCancel->setEnabled(true);
  m_pStart->setEnabled(true);
  m_pStop->setEnabled(false);
  m_pOK->setEnabled(false);
  m_pStart->setFocus();  // the first control takes the focus, so Space starts
}

CPollingCaptureDlg::~CPollingCaptureDlg() { m_Loop.stop(); }

void CPollingCaptureDlg::OnStart() {
  if (m_bRunning) return;
  m_bRunning = true;
  m_pCancel->setEnabled(false);
  m_pOK->setEnabled(false);
  m_pStart->setEnabled(false);
  m_pStop->setEnabled(true);
  GrabberSetGrab(1);
  GrabberSetCommand(zephcap::kCommandNextFrame);
  m_nWaitStart = ClockNowMs();
  m_Loop.start();
}

// The loop ends here and now: no pass runs after this.
void CPollingCaptureDlg::OnStop() {
  m_Loop.stop();
  m_bRunning = false;
  m_pCancel->setEnabled(true);
  m_pStart->setEnabled(true);
  m_pOK->setEnabled(m_bHaveFrame);
  m_pStop->setEnabled(false);
}

void CPollingCaptureDlg::StopWithMessage(const char* text) {
  m_Loop.stop();  // no pass runs while the message is up
  capture::ShowCaptureMessage(text);
  OnStop();
}

void CPollingCaptureDlg::CaptureStep() {
  if (!m_bRunning) return;
  if (!m_bTestPattern) {
    uint32_t status = 0;
    if (GrabberGetStatus(&status) != 0 || (status & zephcap::kStatusFrameReady) == 0) {
      if (ClockNowMs() - m_nWaitStart > kFrameTimeoutMs) StopWithMessage("カメラ入力でタイムアウトになりました。");
      return;
    }
  }
  const int32_t rc = GrabberReadFrame24(m_Frame.GetBits());
  GrabberSetCommand(zephcap::kCommandNextFrame);
  if (rc != 0) {
    StopWithMessage("ボードからの画像転送でエラーが発生しました。");
    return;
  }
  m_Frame.FlipVertical();  // the frame's first line becomes the DIB's top row
  m_bHaveFrame = true;
  ++m_nFrames;
  m_pPreview->repaint();
  m_nWaitStart = ClockNowMs();
}

void CPollingCaptureDlg::done(int result) {
  if (m_bRunning) OnStop();
  QDialog::done(result);
}

void CPollingCaptureDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();  // elsewhere neither ends the dialog: only OK or Cancel does
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// A dialog hidden by the program (not minimised by the user) captures no more.
void CPollingCaptureDlg::hideEvent(QHideEvent* event) {
  if (m_bRunning && !event->spontaneous()) OnStop();
  QDialog::hideEvent(event);
}
