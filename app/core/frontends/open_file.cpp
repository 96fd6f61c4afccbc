// Opening an image file into the current slot.
#include "command_guard.h"
#include "mvplatform/busy_cursor.h"
#include "mvdocument/mvrchild.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"
#include "mvplatform/usermessages.h"

int clsMvrFrontEnds::OpenFile(const std::string& path, int format) {
  // A refused open touches nothing: the backup may belong to a running function.
  if (!m_Doc.IsIdle()) {
    // Even a refused open sends UM_IMAGECHANGED.
    m_Doc.ShowError(-105);
    SendMessage(m_hMain, UM_IMAGECHANGED, 0, 0);
    return -105;
  }
  BusyCursor busy;
  // Any exception from the copy, not only bad_alloc, becomes the memory code.
  int rc = mvfrontends::Guarded(mvfrontends::kNoMemory, [this] { return TakeBackup(); });
  const bool backedUp = rc == 0;
  // The last raw layout is the starting point the asker is given.
  tag_IMAGEDESC desc = m_Env.RawDesc;
  if (rc == 0) {
    // bad_alloc in the question or the load gives -201, any other exception -311; a 998 from the
    // asker passes through untouched.
    rc = mvfrontends::Guarded(-311, [&] {
      int step = 0;
      if (format == 0) step = AskRawDesc ? AskRawDesc(path, desc) : AskWithDialog(path, desc);
      if (step == 0) {
        step = clsMvrChild::MapImgError(m_Doc.Current()->GetMain()->Load(
            path.c_str(), format, desc.width, desc.height, desc.bitsPerSample, desc.colourType, desc.planar,
            desc.byteOrder));
      }
      return step;
    });
  }
  if (rc == 0) {
    if (format == 0) {
      // The raw layout is remembered only after a raw load succeeded.
      m_Env.RawDesc.width = desc.width;
      m_Env.RawDesc.height = desc.height;
      m_Env.RawDesc.bitsPerSample = desc.bitsPerSample;
      m_Env.RawDesc.colourType = desc.colourType;
      m_Env.RawDesc.planar = desc.planar;
      m_Env.RawDesc.byteOrder = desc.byteOrder;
    }
    ImportEnding(path.c_str());
    SendMessage(m_hMain, UM_REFRESHVIEW, 0, 0);
    SendMessage(m_hMain, UM_IMAGERESIZED, 0, 1);
  } else if (rc != 998) {
    // The current slot is set back to the backup, whatever the load left in it.
    m_Doc.ShowError(rc);
    if (backedUp) *m_Doc.Current() = *m_Doc.Backup();
  }
  SendMessage(m_hMain, UM_IMAGECHANGED, 0, 0);
  // The backup is dropped on every path.
  m_Doc.Backup()->Clear();
  return rc;
}
