// CThreadedCaptureDlg: the modal capture dialog "QEL9700". Start runs a
// worker thread that captures frames into the work buffer and reports each
// one by a sent message; the dialog shows it in the preview while the worker
// waits. Stop asks the worker to end at its next report; Start, OK and
// Cancel come back only once it has ended, and the dialog never ends (nor is
// it destroyed) while a worker runs.
#pragma once
#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <thread>

#include "capture_worker.h"
#include "mvplatform/memblock.h"

class QPushButton;

// The preview area: the last frame shown, drawn 1:1 at its top-left corner.
class CapturePreview2 : public QWidget {
 public:
  CapturePreview2(const QImage& frame, QSize size, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& m_Frame;
};

class CThreadedCaptureDlg : public QDialog {
 public:
  // `pixels` receives width x 480 pixels of `bitsPerPixel` bits on OK.
  CThreadedCaptureDlg(int board, int width, void* pixels, int bitsPerPixel, int noFlip, QWidget* parent);
  ~CThreadedCaptureDlg() override;

  bool IsRunning() const { return m_bRunning; }
  bool WorkerRunning() const { return m_Worker.joinable(); }
  int FramesShown() const { return m_nFrames; }

  // While a worker runs, ending stops the run and waits for the worker.
  void done(int result) override;

 private:
  void OnStart();
  void OnStop();
  void OnOK();
  intptr_t OnCaptureNotify(const CaptureThreadParams& params, intptr_t kind);
  // The worker has sent its last message: joined, then the buttons come back.
  void OnWorkerEnded();
  void StopWithMessage(const char* text);
  void ShowFrame();
  // A good frame is in the work buffer.
  void TakeFrame();

  void* m_pPixels;
  int m_nBoard;
  int m_nWidth;
  int m_nLines;
  int m_nBitsPerPixel;
  bool m_bNoFlip;
  CaptureThreadParams m_Params{};
  HMEMBLOCK m_hWork = nullptr;  // width x 480 x 4 bytes, locked while the dialog lives
  uint8_t* m_pWork = nullptr;
  BITMAPINFOHEADER m_Header32{};  // the work buffer's frame: 32 bits, bottom row first
  bool m_bRunning = false;
  bool m_bHaveFrame = false;  // a good frame is in the work buffer
  bool m_bWorkerEnded = false;
  int m_nFrames = 0;
  std::optional<int> m_PendingResult;  // how the dialog ends once the worker has
  std::thread m_Worker;
  QImage m_Shown;  // the preview's copy of the last frame, upright
  HWINDOW m_hWindow = nullptr;
  QPushButton* m_pStart;
  QPushButton* m_pStop;
  QPushButton* m_pOK;
  QPushButton* m_pCancel;
  CapturePreview2* m_pPreview;
};
