#include "threaded_capture_dlg.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <utility>

#include "capturecommon/dialog_host.h"
#include "capturecommon/flip_rows.h"
#include "capturecommon/locked_block.h"
#include "capturecommon/pack_pixels.h"
#include "mvplatform/usermessages.h"

namespace {
constexpr int kLines = 480;
constexpr int32_t kFrameTimeoutMs = 5000;
// Right and bottom edges of the dialog lie this far beyond the preview's.
constexpr int kMargin = 16;

QPushButton* MakeButton(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  // OK stays the default button whichever button has the focus.
  button->setAutoDefault(false);
  return button;
}

BITMAPINFOHEADER FrameHeader(int width, int bits) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = kLines;
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<uint32_t>(width) * kLines * (bits / 8);
  return h;
}
}  // namespace

CapturePreview2::CapturePreview2(const QImage& frame, QSize size, QWidget* parent) : QWidget(parent), m_Frame(frame) {
  setObjectName(QStringLiteral("PreviewBtn"));
  setFixedSize(size);
  // Every pixel is painted each time: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CapturePreview2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!m_Frame.isNull()) painter.drawImage(0, 0, m_Frame);
}

CThreadedCaptureDlg::CThreadedCaptureDlg(int board, int width, void* pixels, int bitsPerPixel, int noFlip,
                                         QWidget* parent)
    : QDialog(parent),
      m_pPixels(pixels),
      m_nBoard(board),
      m_nWidth(width),
      m_nLines(kLines),
      m_nBitsPerPixel(bitsPerPixel),
      m_bNoFlip(noFlip != 0),
      m_Header32(FrameHeader(width, 32)) {
  setObjectName(QStringLiteral("CThreadedCaptureDlg"));
  setWindowTitle(QStringLiteral("QEL9700"));
  setModal(true);

  auto* camera = new QGroupBox(QStringLiteral("カメラ入力"), this);
  m_pStart = MakeButton("StartBtn", "開始(&S)", camera);
  m_pStop = MakeButton("StopBtn", "停止(&E)", camera);
  auto* cameraButtons = new QVBoxLayout(camera);
  cameraButtons->addWidget(m_pStart);
  cameraButtons->addWidget(m_pStop);
  auto* ending = new QGroupBox(this);
  m_pOK = MakeButton("OKBtn", "決定(&O)", ending);
  m_pCancel = MakeButton("CancelBtn", "ｷｬﾝｾﾙ(&C)", ending);
  m_pOK->setDefault(true);
  auto* endingButtons = new QVBoxLayout(ending);
  endingButtons->addWidget(m_pOK);
  endingButtons->addWidget(m_pCancel);
  auto* column = new QVBoxLayout;
  column->addWidget(camera);
  column->addStretch(1);
  column->addWidget(ending);
  m_pPreview = new CapturePreview2(m_Shown, QSize(m_nWidth, m_nLines), this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(kMargin);
  layout->addLayout(column);
  layout->addWidget(m_pPreview, 0, Qt::AlignTop);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_pStart, &QPushButton::clicked, this, [this] { OnStart(); });
  connect(m_pStop, &QPushButton::clicked, this, [this] { OnStop(); });
  connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  // OK becomes available once a run has captured a good frame.
  m_pCancel->setEnabled(true);
  m_pStart->setEnabled(true);
  m_pStop->setEnabled(false);
  m_pOK->setEnabled(false);
  m_pStart->setFocus();

  m_hWindow = WindowAttach(this, [this](unsigned message, intptr_t wParam, intptr_t lParam) -> intptr_t {
    if (message != UM_CAPTURENOTIFY) return 0;
    return OnCaptureNotify(*reinterpret_cast<const CaptureThreadParams*>(wParam), lParam);
  });
  m_hWork = capture::AllocLocked(size_t(m_nWidth) * m_nLines * 4, &m_pWork);
  if (m_hWork == nullptr) {
    // The dialog stays usable: the board refuses the missing buffer, and that is reported.
    capture::ShowCaptureMessage("画像バッファのメモリを確保できません。終了して下さい。");
  }
}

CThreadedCaptureDlg::~CThreadedCaptureDlg() {
  // Only reached with a worker when the dialog's loop was left some other
  // way than done(): the worker is answered "stop" and joined first.
  m_bRunning = false;
  while (m_Worker.joinable() && !m_bWorkerEnded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (m_Worker.joinable()) m_Worker.join();
  WindowUnregister(m_hWindow);
  if (m_hWork != nullptr) MemFree(m_hWork);
}

void CThreadedCaptureDlg::OnStart() {
  if (m_bRunning || m_Worker.joinable()) return;
  m_bRunning = true;
  m_bWorkerEnded = false;
  m_pCancel->setEnabled(false);
  m_pOK->setEnabled(false);
  m_pStart->setEnabled(false);
  m_pStop->setEnabled(true);
  m_pStop->setFocus();
  m_Params = CaptureThreadParams{m_nBoard, m_hWindow, UM_CAPTURENOTIFY, 0, kFrameTimeoutMs, m_pWork, 1, m_Header32};
  m_Worker = std::thread(CaptureThreadProc, m_Params);
}

// The worker ends at its next report; the buttons come back when it has.
void CThreadedCaptureDlg::OnStop() {
  m_bRunning = false;
  m_pStop->setEnabled(false);
}

void CThreadedCaptureDlg::StopWithMessage(const char* text) {
  capture::ShowCaptureMessage(text);
  OnStop();
}

void CThreadedCaptureDlg::OnWorkerEnded() {
  if (m_Worker.joinable()) m_Worker.join();  // it has sent its last message and returns
  m_pCancel->setEnabled(true);
  m_pStart->setEnabled(true);
  m_pOK->setEnabled(m_bHaveFrame);
  m_pStop->setEnabled(false);
  m_pStart->setFocus();
  if (m_PendingResult) QDialog::done(*std::exchange(m_PendingResult, std::nullopt));
}

// The worker waits while this runs, so the work buffer holds still.
void CThreadedCaptureDlg::ShowFrame() {
  if (m_pWork != nullptr) {
    const QImage rows(m_pWork, m_nWidth, m_nLines, m_nWidth * 4, QImage::Format_RGB32);
    m_Shown = rows.mirrored(false, true);  // bottom row first, as the header says
  }
  m_pPreview->repaint();
}

intptr_t CThreadedCaptureDlg::OnCaptureNotify(const CaptureThreadParams& params, intptr_t kind) {
  if (kind == kCaptureEnded) {
    m_bWorkerEnded = true;
    // Joined once the worker is out of this message.
    QTimer::singleShot(0, this, [this] { OnWorkerEnded(); });
    return 0;
  }
  if (!m_bRunning) {
    // The frame taken as the run stops is shown too: OK hands over what is on screen.
    if (kind == kCaptureFrame && params.result == 0) TakeFrame();
    OnStop();
    return 1;
  }
  switch (kind) {
    case kCaptureFailed:
      if (params.result == 0) break;
      StopWithMessage("カメラ入力 エラーまたはタイムアウト");
      return 1;
    case kCaptureFrame:
      if (params.result != 0) {
        StopWithMessage("画像転送エラー");
        return 1;
      }
      TakeFrame();
      return 0;
    default:
      break;
  }
  ShowFrame();
  return 0;
}

void CThreadedCaptureDlg::TakeFrame() {
  m_bHaveFrame = true;
  ++m_nFrames;
  ShowFrame();
}

void CThreadedCaptureDlg::OnOK() {
  if (m_Worker.joinable() || !m_bHaveFrame || m_pWork == nullptr) return;
  if (!m_bNoFlip) capture::FlipRows(m_pWork, size_t(m_nWidth) * (m_Header32.biBitCount / 8), m_nLines);
  if (m_nBitsPerPixel == 32) {
    std::memcpy(m_pPixels, m_pWork, m_Header32.biSizeImage);
  } else {
    capture::PackPixels32To24(m_pWork, static_cast<uint8_t*>(m_pPixels), size_t(m_nWidth) * m_nLines);
  }
  accept();
}

void CThreadedCaptureDlg::done(int result) {
  if (m_Worker.joinable()) {
    // A close during a run: Stop, then this ending once the worker has ended.
    m_PendingResult = result;
    OnStop();
    return;
  }
  QDialog::done(result);
}

bool CThreadedCaptureDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Neither Esc nor Enter ends the dialog; Enter clicks the focused button.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      auto* button = qobject_cast<QPushButton*>(watched);
      if (button != nullptr && button == focusWidget()) button->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
