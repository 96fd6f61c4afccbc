// Pasting the clipboard's image as the current image.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "command_guard.h"
#include "mvplatform/busy_cursor.h"
#include "clipboard_dib.h"
#include "mvdocument/mvrchild.h"
#include "mvfrontends/frontends.h"
#include "mvplatform/usermessages.h"

namespace {
QClipboard* Clipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
}  // namespace

int clsMvrFrontEnds::PasteDib() {
  QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  // A refused paste touches nothing: the backup may belong to a running function.
  if (!m_Doc.IsIdle() || (clipboard != nullptr && (data == nullptr || !data->hasImage()))) {
    m_Doc.ShowError(-105);
    SendMessage(m_hMain, UM_REFRESHVIEW, 0, 0);
    return -105;
  }
  BusyCursor busy;
  int rc = mvfrontends::Guarded(mvfrontends::kNoMemory, [this] { return TakeBackup(); });
  const bool backedUp = rc == 0;
  if (rc == 0 && clipboard == nullptr) rc = -1030;
  if (rc == 0) {
    rc = mvfrontends::Guarded(-201, [&] {
      // Qt parses whatever the clipboard holds.
      const QImage image = qvariant_cast<QImage>(data->imageData());
      CMvrImg dib;
      int step = image.isNull() ? -1031 : DibFromImage(image, dib);
      if (step == 0 && m_Doc.Current()->GetMain()->FromDib(dib) != 0) step = -201;
      return step;
    });
  }
  if (rc == 0) {
    // A two-level image holds 8-bit samples: the program's own copy of one
    // comes back as it went.
    const int type = m_Doc.Current()->GetMain()->GetType();
    if (type != 1 && type != 8 && type != 24) rc = -199;
  }
  if (rc == 0) {
    ImportEnding(nullptr);
    SendMessage(m_hMain, UM_IMAGECHANGED, 0, 0);
    SendMessage(m_hMain, UM_IMAGERESIZED, 0, 1);
  } else {
    if (backedUp) *m_Doc.Current() = *m_Doc.Backup();
    m_Doc.ShowError(rc);
  }
  SendMessage(m_hMain, UM_REFRESHVIEW, 0, 0);
  m_Doc.Backup()->Clear();
  return rc;
}
