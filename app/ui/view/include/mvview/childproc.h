// TChildProc: the image view of the main window. It shows the document's
// current slot zoomed from 1/16 to x16 or fitted, drives the scroll bars of
// ScrollBox1 itself, keeps the pointer cross, the grid and the status texts,
// and reports to the main window through its window handle.
#pragma once
#include <QAbstractScrollArea>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "mv/export.h"
#include "mvplatform/window.h"
#include "mvviewcalc/viewcalc.h"

class CMovraChildImg;
class QPainter;

namespace mvview {
// The rows a picture of an image is drawn from. Two are equal exactly when a
// picture made of the one shows the rows the other image holds now.
struct PictureRows {
  const uint8_t* bits = nullptr;
  int width = 0, height = 0, stride = 0, bitsPerSample = 0, channels = 0, bottomUp = 0;
  bool operator==(const PictureRows&) const = default;
};
}  // namespace mvview

// The display options the view reads (the environment's Option settings).
// Each points at the setting's storage; the view writes DspAll only.
struct ViewOptions {
  int32_t* dspAll;   // fit to window
  int32_t* grid;     // pixel grid from x8
  int32_t* free;     // pointer message on every mouse move
  int32_t* cross;    // pointer in fixed colours
  int32_t* zoom;     // zoom about the view centre, not the pointer
  int32_t* stretch;  // stretch mode 1..3
};

// The image as the view shows it while it paints: zoom (1024 = 1:1),
// scroll positions and client size in view pixels, and the visible image
// columns [left, right) and rows [top, bottom).
struct ViewArea {
  int zoom, hScroll, vScroll, clientWidth, clientHeight;
  int left, top, right, bottom;
};

// What the view needs of its document.
class MV_CLASS_EXPORT ViewDocument {
 public:
  virtual ~ViewDocument() = default;
  // The slot on show, or null.
  virtual CMovraChildImg* CurrentSlot() const = 0;
  // Closes the measurement result windows; false keeps the window open.
  virtual bool CloseResultForms() { return true; }
  // Draws over the view in client coordinates (projection curves).
  virtual void PaintOverlay(QPainter&, const ViewArea&) {}
};

// The scroll box: its viewport is the paint box, and every event of the
// viewport goes to the view.
class TChildProc;
class MV_CLASS_EXPORT TScrollBox : public QAbstractScrollArea {
 public:
  explicit TScrollBox(QWidget* parent = nullptr);
  void SetView(TChildProc* view) { view_ = view; }
  QWidget* PaintBox() const { return viewport(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  TChildProc* view_ = nullptr;
};

class MV_CLASS_EXPORT TChildProc : public QObject {
 public:
  // host: the main window's handle, which receives the UM_ messages.
  TChildProc(ViewDocument* document, const ViewOptions& options, HWINDOW host,
             TScrollBox* scrollBox);
  ~TChildProc() override;

  void HookWindows(QWidget* mainWindow);
  // Lets the document close its result windows; false while the window must stay.
  bool UnhookWindows();
  void BindScrollBars();

  // Zoom commands.
  void SetZoom(int zoom);
  void ZoomByTag(int tag);
  void ZoomIn();
  void ZoomOut();
  void ToggleWhole();
  void CenterOnPointer();
  void CenterOnPoint(int x, int y);
  void SetPointer(int x, int y);
  void CenterOnTarget();
  void RepaintForGrid();

  // Messages.
  void OnRefreshView(intptr_t lParam);
  void OnImageResized(intptr_t lParam);
  void OnViewResize();

  // Events of the paint box and the main window.
  void PaintView(QPainter& painter, const QRect& clip);
  void MouseDown(Qt::MouseButton button, QPoint client);
  void MouseMove(QPoint client);
  void MouseUp(Qt::MouseButton button, QPoint client);
  void MouseLeave();
  void MouseWheel(int delta);
  // Page keys, Ctrl+Left/Right and the arrow keys; true when handled.
  bool DialogKey(int key, Qt::KeyboardModifiers modifiers);
  void UpdatePixelStatus(int x, int y);

  // Tests of the update handlers.
  bool ImageShown() const;
  bool ZoomPossible() const;
  bool ZoomInPossible() const { return ZoomPossible() && zoom_ != mvview::kZoomMax; }
  bool ZoomOutPossible() const { return ZoomPossible() && zoom_ != mvview::kZoomMin; }
  bool PointerPossible() const { return ZoomPossible() && pointer_.x != mvview::kNoPointer; }
  bool FitMode() const { return *options_.dspAll != 0; }

  int Zoom() const { return zoom_; }
  mvview::Point Pointer() const { return pointer_; }
  int HScroll() const;
  int VScroll() const;
  const std::string& ZoomText() const { return zoomText_; }
  const std::string& CoordText() const { return coordText_; }
  const std::string& PixelText() const { return pixelText_; }
  TScrollBox* ScrollBox() const { return scrollBox_; }
  QWidget* PaintBox() const { return scrollBox_->PaintBox(); }
  // The converted pictures, rebuilt once per change of the image.
  const QImage& DisplayPicture() const { return display_; }
  const QImage& QuarterPicture() const { return quarter_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateScrollRanges();
  // A new image: 1:1 from the top-left corner, no pointer, no read-out.
  void ShowNewImage();
  // The zoom that fits the current image into the client area.
  int FitZoom() const;
  void CenterOn(int x, int y);
  mvview::Point ZoomCentre() const;
  void SetScroll(int h, int v);
  void ScrollBy(int dx, int dy);
  void Invalidate();
  void RebuildPictures();
  void Notify(unsigned message, intptr_t wParam, intptr_t lParam);
  // Keeps where the user left the image at the size the ranges were laid
  // out for, and returns to where they left the image at its size now.
  void RememberPosition();
  void ReturnToPosition();
  int ClientWidth() const;
  int ClientHeight() const;
  mvview::Point ToImagePoint(QPoint client) const;
  void PaintPointer(QPainter& painter);

  ViewDocument* document_;
  ViewOptions options_;
  HWINDOW host_;
  TScrollBox* scrollBox_;
  QWidget* mainWindow_ = nullptr;
  bool hooked_ = false;

  mvview::Point lastMouse_{0, 0};
  int clickState_ = 0;
  mvview::Point pressImage_{0, 0};
  QPoint pressClient_;
  int zoom_ = mvview::kZoom1;
  int scrollZoom_ = mvview::kZoom1;  // zoom of the current scroll positions
  int lastZoom_ = mvview::kZoom1;    // last zoom outside fit mode
  int savedH_ = 0;
  int savedV_ = 0;
  std::string savedLabel_;
  int quarterFlag_ = 0;
  std::string zoomText_ = "等倍";
  std::string coordText_;
  std::string pixelText_;
  mvview::Point pointer_{mvview::kNoPointer, mvview::kNoPointer};
  mvview::Point target_{0, 0};
  bool settingRanges_ = false;
  // The image size the scroll ranges were last laid out for, and where the
  // user left the image at each size it had lately (at a zoom): an image
  // given its size back (a cancelled preview, an undo) shows the same place.
  struct LeftPosition {
    int width, height, zoom, h, v;
  };
  int laidWidth_ = 0, laidHeight_ = 0;
  std::vector<LeftPosition> leftAt_;

  // Pictures over the rows of the slot's display source and quarter image,
  // and the rows they were made from.
  QImage display_;
  QImage quarter_;
  mvview::PictureRows displayRows_;
  mvview::PictureRows quarterRows_;
  // The reduced picture of a stretch mode that combines dropped pixels,
  // made once per image, zoom and mode.
  QImage combined_;
  int combinedZoom_ = 0;
  int combinedMode_ = 0;
};
