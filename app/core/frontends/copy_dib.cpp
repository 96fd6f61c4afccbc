// Copying the image as shown to the clipboard: two-level images as 1-bit
// pictures, every other image in its 8-bit gray or 24-bit display form.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "command_guard.h"
#include "mvplatform/busy_cursor.h"
#include "clipboard_dib.h"
#include "mvdocument/mvrchild.h"
#include "mvfrontends/frontends.h"

void clsMvrFrontEnds::CopyDib() {
  if (!m_Doc.CanUseImage()) {
    m_Doc.ShowError(-105);
    return;
  }
  QClipboard* clipboard =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
  if (clipboard == nullptr) {
    m_Doc.ShowError(-1030);
    return;
  }
  BusyCursor busy;
  const CMovraChildImg& slot = *m_Doc.OutputSlot();
  const CMovraImg* shown = slot.GetDisplaySource() ? slot.GetDisplaySource() : slot.GetMain();
  // The copy that cannot be made is the handle that cannot be copied.
  int rc = mvfrontends::Guarded(-602, [&] {
    int step = 0;
    QImage image;
    if (slot.GetMain()->GetType() == 1) {
      CMvrImg packed;
      step = clsMvrChild::MapImgError(shown->PackTo1Bit(&packed));
      if (step == 0) image = ImageFromDib(packed);
    } else {
      image = ImageFromDib(*shown);
    }
    if (step == 0 && image.isNull()) step = -602;
    if (step == 0) {
      clipboard->setImage(image);
      const QMimeData* data = clipboard->mimeData();
      if (data == nullptr || !data->hasImage()) step = -1032;
    }
    return step;
  }, -602);
  if (rc != 0) m_Doc.ShowError(rc);
}
