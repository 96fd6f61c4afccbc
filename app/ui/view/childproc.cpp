// TChildProc: zoom, scroll and centring of the view.
#include "mvview/childproc.h"

#include <QScrollBar>

#include <algorithm>

#include "mvimage/movrachildimg.h"
#include "mvplatform/usermessages.h"
#include "picture.h"

using namespace mvview;

// The scroll box forwards its paint, mouse, wheel and resize events to the view it is given, so
// they arrive here from now on. The pointers in options are copied as pointers, and the settings
// they point at stay where they are stored.
TChildProc::TChildProc(ViewDocument* document, const ViewOptions& options, HWINDOW host,
                       TScrollBox* scrollBox)
    : document_(document), options_(options), host_(host), scrollBox_(scrollBox) {
  scrollBox_->SetView(this);
  BindScrollBars();
}

// Removes the event filters if they are still installed, without using the document's answer. Then
// it detaches from the scroll box, so events are no longer forwarded to this object.
TChildProc::~TChildProc() {
  if (hooked_) UnhookWindows();
  scrollBox_->SetView(nullptr);
}

// Qt emits actionTriggered after it has moved sliderPosition for the action but before value
// follows, so value() still holds the old position. Setting the slider position here replaces the
// step Qt chose. Example: at value 200, a page-down click goes to 200 + kPage instead of 200 plus
// the client-sized page step that UpdateScrollRanges sets.
void TChildProc::BindScrollBars() {
  for (QScrollBar* bar : {scrollBox_->horizontalScrollBar(), scrollBox_->verticalScrollBar()}) {
    bar->setSingleStep(kLine);
    // Page steps are fixed at 96 pixels; the thumb snaps to whole image
    // pixels above 1:1 so the grid and the pointer stay aligned.
    QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
      switch (action) {
        case QAbstractSlider::SliderPageStepAdd: bar->setSliderPosition(bar->value() + kPage); break;
        case QAbstractSlider::SliderPageStepSub: bar->setSliderPosition(bar->value() - kPage); break;
        case QAbstractSlider::SliderMove:
          bar->setSliderPosition(SnapToPixel(bar->sliderPosition(), zoom_));
          break;
        default: break;
      }
    });
  }
}

// A second call while hooked changes nothing and keeps the first main window. The filters pass key
// presses of the main window and the scroll box to eventFilter. A null main window hooks the
// scroll box alone.
void TChildProc::HookWindows(QWidget* mainWindow) {
  if (hooked_) return;
  mainWindow_ = mainWindow;
  if (mainWindow_) mainWindow_->installEventFilter(this);
  scrollBox_->installEventFilter(this);
  hooked_ = true;
}

// The document is asked first, even when nothing is hooked. A refusal returns false and keeps the
// filters; with no document the filters are removed directly.
bool TChildProc::UnhookWindows() {
  if (document_ && !document_->CloseResultForms()) return false;
  if (!hooked_) return true;
  if (mainWindow_) mainWindow_->removeEventFilter(this);
  scrollBox_->removeEventFilter(this);
  hooked_ = false;
  return true;
}

// Tests the document, the slot, the main image and its image in turn. Callers that pass this test
// then use document_->CurrentSlot()->GetMain() with no further null checks.
bool TChildProc::ImageShown() const {
  CMovraChildImg* slot = document_ ? document_->CurrentSlot() : nullptr;
  return slot && slot->GetMain() && slot->GetMain()->HasImage();
}

// In fit mode the zoom follows the client size through FitZoom, so explicit zoom steps are
// refused.
bool TChildProc::ZoomPossible() const { return ImageShown() && !FitMode(); }

int TChildProc::HScroll() const { return scrollBox_->horizontalScrollBar()->value(); }
int TChildProc::VScroll() const { return scrollBox_->verticalScrollBar()->value(); }
int TChildProc::ClientWidth() const { return scrollBox_->viewport()->width(); }
int TChildProc::ClientHeight() const { return scrollBox_->viewport()->height(); }

// Only schedules a repaint; drawing happens when the event loop delivers the paint event to
// TScrollBox::paintEvent.
void TChildProc::Invalidate() { scrollBox_->viewport()->update(); }

// Reports to the main window synchronously through SendMessage. Without a host handle the
// notification is dropped.
void TChildProc::Notify(unsigned message, intptr_t wParam, intptr_t lParam) {
  if (host_) SendMessage(host_, message, wParam, lParam);
}

void TChildProc::SetScroll(int h, int v) {
  scrollBox_->horizontalScrollBar()->setValue(h);
  scrollBox_->verticalScrollBar()->setValue(v);
}

// QScrollBar::setValue clamps to the bar's range, so scrolling past an edge stops at that edge.
void TChildProc::ScrollBy(int dx, int dy) {
  Invalidate();
  SetScroll(HScroll() + dx, VScroll() + dy);
}

// With the zoom option set, or with no pointer placed, the centre is the image point in the middle
// of the visible area. Otherwise it is the pointer.
Point TChildProc::ZoomCentre() const {
  if (*options_.zoom != 0 || pointer_.x == kNoPointer) {
    const tag_IMAGEDESC& d = document_->CurrentSlot()->GetMain()->GetDesc();
    return VisibleCentre(HScroll(), VScroll(), ClientWidth(), ClientHeight(), zoom_, d.width,
                         d.height);
  }
  return pointer_;
}

// The centre must be read before zoom_ changes, because ZoomCentre converts the current scroll
// positions with the old zoom. Fit mode is switched off, the ranges are laid out for the new zoom,
// and then the old centre is scrolled to the middle. A value that IsZoomStep rejects changes
// nothing.
void TChildProc::SetZoom(int zoom) {
  if (!ImageShown() || !IsZoomStep(zoom)) return;
  const Point centre = ZoomCentre();
  zoom_ = zoom;
  quarterFlag_ = QuarterFlagFor(zoom);
  *options_.dspAll = 0;
  UpdateScrollRanges();
  CenterOn(centre.x, centre.y);
  zoomText_ = ZoomLabel(zoom);
  Notify(UM_IMAGECHANGED, 0, 0);
}

void TChildProc::ZoomByTag(int tag) {
  if (ZoomPossible()) SetZoom(ZoomFromTag(tag));
}

// At kZoomMax, or at kZoomMin for zooming out, the command does nothing. SetZoom still rejects any
// doubled or halved value that is not a step.
void TChildProc::ZoomIn() {
  if (ZoomInPossible()) SetZoom(zoom_ * 2);
}

void TChildProc::ZoomOut() {
  if (ZoomOutPossible()) SetZoom(zoom_ / 2);
}

// With no image the ranges collapse and the zoom returns to 1:1. In fit mode nothing scrolls.
// Otherwise each maximum is the scrolled extent minus the client size, never below zero.
void TChildProc::UpdateScrollRanges() {
  QScrollBar* hb = scrollBox_->horizontalScrollBar();
  QScrollBar* vb = scrollBox_->verticalScrollBar();
  // Showing or hiding a scroll bar resizes the client, which comes back here.
  if (settingRanges_) return;
  // OnViewResize reads this flag too, so resizes raised by the setRange calls below are dropped
  // rather than re-entering.
  settingRanges_ = true;
  if (!ImageShown()) {
    hb->setRange(0, 0);
    vb->setRange(0, 0);
    zoom_ = kZoom1;
  } else if (FitMode()) {
    hb->setRange(0, 0);
    vb->setRange(0, 0);
  } else {
    const tag_IMAGEDESC& d = document_->CurrentSlot()->GetMain()->GetDesc();
    const int oldH = HScroll();
    const int oldV = VScroll();
    // Setting the first ranges can show or hide a bar, which changes the client width and height.
    // The second pass recomputes with the settled size.
    for (int pass = 0; pass < 2; ++pass) {  // again once the bars have settled
      const int cw = ClientWidth();
      const int ch = ClientHeight();
      hb->setRange(0, std::max(0, ScrollRange(zoom_, cw, d.width, false) - cw));
      vb->setRange(0, std::max(0, ScrollRange(zoom_, ch, d.height, false) - ch));
      // The page step sets the thumb length in proportion to the client; page clicks themselves
      // use kPage. The step is at least 1, so an empty client never gives a zero step.
      hb->setPageStep(std::max(1, cw));
      vb->setPageStep(std::max(1, ch));
    }
    // The positions read before the relayout were set at scrollZoom_. KeepCentre is given both
    // that zoom and the new one.
    SetScroll(KeepCentre(oldH, ClientWidth(), zoom_, scrollZoom_),
              KeepCentre(oldV, ClientHeight(), zoom_, scrollZoom_));
    // These are updated only outside fit mode. ToggleWhole returns to lastZoom_, and
    // RememberPosition files positions under the laid-out size.
    lastZoom_ = zoom_;
    laidWidth_ = d.width;
    laidHeight_ = d.height;
  }
  // This is set in every branch, so the next relayout knows the zoom at which the current
  // positions were made.
  scrollZoom_ = zoom_;
  settingRanges_ = false;
  Invalidate();
}

// In fit mode the ranges are zero, so the view only repaints and sends no pointer message.
// Otherwise the image coordinates become scroll positions, which the bars then clamp.
void TChildProc::CenterOn(int x, int y) {
  if (FitMode()) {
    Invalidate();
    return;
  }
  SetScroll(CentrePos(x, zoom_, ClientWidth()), CentrePos(y, zoom_, ClientHeight()));
  Invalidate();
  Notify(UM_POINTERMOVED, x, y);
}

void TChildProc::CenterOnTarget() { CenterOn(target_.x, target_.y); }

// Storing the pointer as target_ lets a later CenterOnTarget return to this point even after the
// pointer has moved.
void TChildProc::CenterOnPointer() {
  if (!PointerPossible()) return;
  target_ = pointer_;
  CenterOnTarget();
}

void TChildProc::CenterOnPoint(int x, int y) {
  target_ = {x, y};
  CenterOnTarget();
}

// A negative x leaves the pointer unchanged. When x is accepted, y is taken as given.
void TChildProc::SetPointer(int x, int y) {
  if (x >= 0) pointer_ = {x, y};
}

// Entering fit mode saves the label and scroll positions; lastZoom_ already holds the zoom to
// return to. scrollZoom_ is set to zoom_ before each relayout, so KeepCentre is given equal zooms.
// quarterFlag_ becomes 1 in both directions, even with no image.
void TChildProc::ToggleWhole() {
  quarterFlag_ = 1;
  if (!ImageShown()) return;
  if (!FitMode()) {
    *options_.dspAll = 1;
    savedLabel_ = zoomText_;
    savedH_ = HScroll();
    savedV_ = VScroll();
    zoom_ = FitZoom();
    scrollZoom_ = zoom_;
    UpdateScrollRanges();
    zoomText_ = kFitLabel;
  } else {
    *options_.dspAll = 0;
    zoom_ = lastZoom_;
    zoomText_ = savedLabel_;
    scrollZoom_ = zoom_;
    UpdateScrollRanges();
    // The saved positions are restored first, so that ZoomCentre, when it uses the visible centre,
    // measures it at the saved place. With a pointer placed and the zoom option off, the view
    // centres on the pointer instead.
    SetScroll(savedH_, savedV_);
    const Point centre = ZoomCentre();
    CenterOn(centre.x, centre.y);
  }
  Notify(UM_IMAGECHANGED, 0, 0);
}

void TChildProc::RepaintForGrid() {
  if (zoom_ >= kGridZoom) Invalidate();
}

// A non-zero lParam paints at once through repaint(), before the call returns. Zero only schedules
// an update.
void TChildProc::OnRefreshView(intptr_t lParam) {
  RebuildPictures();
  if (lParam != 0) {
    scrollBox_->viewport()->repaint();
  } else {
    Invalidate();
  }
}

// With a non-zero lParam or no image, the remembered positions are dropped and the image is shown
// as new. RememberPosition must run before UpdateScrollRanges, because the relayout replaces the
// laid-out size and the scroll values it files.
void TChildProc::OnImageResized(intptr_t lParam) {
  RebuildPictures();
  if (lParam != 0 || !ImageShown()) {
    leftAt_.clear();
    ShowNewImage();
    return;
  }
  // A fitted image stays fitted whatever size it takes.
  if (FitMode()) zoom_ = FitZoom();
  RememberPosition();
  UpdateScrollRanges();
  ReturnToPosition();
}

// This is skipped in fit mode and before any layout, while the laid width is still 0. An entry for
// the same size is replaced whatever its zoom. Example: with 640x480 and 800x600 stored,
// remembering 640x480 again moves it to the end with the new zoom and scroll.
void TChildProc::RememberPosition() {
  if (FitMode() || laidWidth_ <= 0) return;
  const LeftPosition here{laidWidth_, laidHeight_, zoom_, HScroll(), VScroll()};
  std::erase_if(leftAt_, [&](const LeftPosition& p) { return p.width == here.width && p.height == here.height; });
  // A few sizes are enough for previews and undo; the oldest goes first.
  constexpr size_t kSizesKept = 8;
  if (leftAt_.size() == kSizesKept) leftAt_.erase(leftAt_.begin());
  leftAt_.push_back(here);
}

// Sizes are unique in the list, so at most one entry matches. It must also match the current zoom.
// With no match, the positions that KeepCentre set remain.
void TChildProc::ReturnToPosition() {
  if (FitMode()) return;
  const tag_IMAGEDESC& d = document_->CurrentSlot()->GetMain()->GetDesc();
  for (const LeftPosition& p : leftAt_)
    if (p.width == d.width && p.height == d.height && p.zoom == zoom_) {
      // The ranges of the old size hold the old position again.
      SetScroll(p.h, p.v);
      Invalidate();
      return;
    }
}

// scrollZoom_ and lastZoom_ are reset even with no image, so the next layout does not convert
// positions from an old zoom.
void TChildProc::ShowNewImage() {
  pointer_ = {kNoPointer, kNoPointer};
  // The read-out belongs to the image the mouse was over.
  coordText_.clear();
  pixelText_.clear();
  scrollZoom_ = kZoom1;
  lastZoom_ = kZoom1;
  const bool shown = ImageShown();
  if (shown) {
    *options_.dspAll = 0;
    zoom_ = kZoom1;
    quarterFlag_ = QuarterFlagFor(kZoom1);
    zoomText_ = ZoomLabel(kZoom1);
  }
  // From the top-left corner: the ranges keep a position at an unchanged zoom.
  SetScroll(0, 0);
  UpdateScrollRanges();
  Notify(UM_STATUSTEXT, 0, 0);
  // With no image the status is still cleared, but no pointer or image messages follow.
  if (!shown) return;
  const tag_IMAGEDESC& d = document_->CurrentSlot()->GetMain()->GetDesc();
  // The message reports the image point at the middle of the client at scroll 0,0.
  const Point centre = VisibleCentre(0, 0, ClientWidth(), ClientHeight(), zoom_, d.width, d.height);
  Notify(UM_POINTERMOVED, centre.x, centre.y);
  Notify(UM_IMAGECHANGED, 0, 0);
}

// In fit mode the fitting zoom is recomputed from the new client size before the ranges are laid
// out.
void TChildProc::OnViewResize() {
  if (settingRanges_) return;
  if (FitMode() && ImageShown()) zoom_ = FitZoom();
  UpdateScrollRanges();
}

// This needs an image on show; each caller checks ImageShown first.
int TChildProc::FitZoom() const {
  const tag_IMAGEDESC& d = document_->CurrentSlot()->GetMain()->GetDesc();
  return CalcFitZoom(ClientWidth(), ClientHeight(), d.width, d.height);
}

// Each picture is stored with the rows it reads, so PaintView can compare them with the slot's
// current rows and rebuild. The combined reduction was made from the old display picture, so it is
// dropped and remade on the next paint that needs it.
void TChildProc::RebuildPictures() {
  CMovraChildImg* slot = document_ ? document_->CurrentSlot() : nullptr;
  const CMovraImg* display = slot ? slot->GetDisplaySource() : nullptr;
  const CMovraImg* quarter = slot ? slot->GetQuarter() : nullptr;
  display_ = PictureOf(display);
  quarter_ = PictureOf(quarter);
  displayRows_ = PictureRowsOf(display);
  quarterRows_ = PictureRowsOf(quarter);
  combined_ = QImage();
}
