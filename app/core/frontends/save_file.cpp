// Saving the current image to a file in its own format (without a
// measurement highlight).
#include "command_guard.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/incomplete_write.h"
#include "mvdocument/mvrchild.h"
#include "mvfrontends/frontends.h"

int clsMvrFrontEnds::SaveFile(const std::string& path, int format) {
  if (!m_Doc.CanUseImage()) return -105;
  BusyCursor busy;
  const IncompleteWriteWatch incomplete;
  const int rc = mvfrontends::Guarded(-321, [&] {
    return clsMvrChild::MapImgError(m_Doc.OutputSlot()->GetMain()->Save(path.c_str(), format));
  });
  if (rc != 0) {
    m_Doc.ShowError(rc, nullptr, incomplete.Note());
  } else {
    m_Doc.FileName = path;
    m_Doc.Modified = false;
  }
  return rc;
}
