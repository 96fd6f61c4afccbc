#include "capturedlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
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
  m_pStart = capture::MakeButton("StartBtn", "開始", group);
  m_pStop = capture::MakeButton("StopBtn", "停止", group);
  m_pOK = capture::MakeButton("OKBtn", "決定", group);
  m_pCancel = capture::MakeButton("CancelBtn", "キャンセル", group);
  m_pOK->setDefault(true);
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
  // The default button is a look only: Enter does nothing, also on a focused button.
  capture::SwallowEnterAndEsc(this);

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
  m_pStop->setFocus();  // Space stops the run the keyboard started
  GrabberSetGrab(1);
  GrabberSetCommand(zephcap::kCommandNextFrame);
  m_nWaitStart = ClockNowMs();
  m_Loop.start();
}

// The loop ends here and now: no pass runs after this. However the run
// ends (Stop, a time-out, a transfer error), the focus goes back to Start
// before Stop greys out, so the keyboard has a control to act on.
void CPollingCaptureDlg::OnStop() {
  m_Loop.stop();
  m_bRunning = false;
  m_pCancel->setEnabled(true);
  m_pStart->setEnabled(true);
  m_pOK->setEnabled(m_bHaveFrame);
  m_pStart->setFocus();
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

// A dialog hidden by the program (not minimised by the user) captures no more.
void CPollingCaptureDlg::hideEvent(QHideEvent* event) {
  if (m_bRunning && !event->spontaneous()) OnStop();
  QDialog::hideEvent(event);
}
