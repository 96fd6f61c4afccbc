// CPollingCaptureDlg: the modal capture dialog "QEL9500 YORN". Start runs the
// capture loop on the UI thread: each pass of the dialog's own event loop
// takes one frame, shows it in the 640 x 480 preview and returns to the
// loop, so Stop, painting and closing are handled between frames and the
// dialog is never torn down under a running frame.
#pragma once
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class CaptureDib;
class QPushButton;

// The preview area: the frame buffer drawn 1:1 at its top-left corner.
class CapturePreview : public QWidget {
 public:
  CapturePreview(const CaptureDib& frame, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CaptureDib& m_Frame;
};

class CPollingCaptureDlg : public QDialog {
 public:
  // `frame`: a 640 x 480 24-bit frame buffer that receives the frames.
  CPollingCaptureDlg(bool testPattern, CaptureDib& frame, QWidget* parent);
  ~CPollingCaptureDlg() override;

  bool IsRunning() const { return m_bRunning; }
  int FramesShown() const { return m_nFrames; }

  // Ending the dialog (OK, Cancel, a close) while the loop runs stops it first.
  void done(int result) override;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void OnStart();
  void OnStop();
  // One pass of the capture loop.
  void CaptureStep();
  void StopWithMessage(const char* text);

  bool m_bTestPattern;
  CaptureDib& m_Frame;
  bool m_bRunning = false;
  bool m_bHaveFrame = false;  // a good frame is in the buffer
  int m_nFrames = 0;
  uint64_t m_nWaitStart = 0;  // when the wait for the next frame began (ms)
  QTimer m_Loop;
  QPushButton* m_pStart;
  QPushButton* m_pStop;
  QPushButton* m_pOK;
  QPushButton* m_pCancel;
  CapturePreview* m_pPreview;
};
