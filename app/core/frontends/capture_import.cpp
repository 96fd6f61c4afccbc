// What the two captures share: the test-mode question, the captured DIB
// brought in as the new image, and the ending of every path.
#include "mvdocument/mvrchild.h"
#include "mvfrontends/frontends.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/msgbox.h"
#include "mvplatform/usermessages.h"

bool clsMvrFrontEnds::AskTestMode() {
  return MessageBoxShow("テストモード（ダミーボードモード）で見てみませんか？", nullptr, MV_ICON_QUESTION,
                        MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2) == MV_ANSWER_YES;
}

// The DIB (bottom-up) as the current image, with a backup to fall back on.
int clsMvrFrontEnds::ImportCapture(HMEMBLOCK dib, bool* backedUp) {
  BusyCursor busy;
  int rc = TakeBackup();
  *backedUp = rc == 0;
  if (rc == 0) rc = clsMvrChild::MapImgError(m_Doc.Current()->GetMain()->FromDibHandle(dib));
  if (rc == 0) {
    ImportEnding(nullptr);
    SendMessage(m_hMain, UM_IMAGECHANGED, 0, 0);
    SendMessage(m_hMain, UM_IMAGERESIZED, 0, 1);
  }
  return rc;
}

// A failure is shown and the backup, if one was taken, comes back; then
// the backup is dropped.
void clsMvrFrontEnds::EndCapture(int rc, bool backedUp) {
  if (rc != 0 && rc != 998) {
    m_Doc.ShowError(rc);
    if (backedUp) *m_Doc.Current() = *m_Doc.Backup();
  }
  SendMessage(m_hMain, UM_REFRESHVIEW, 0, 0);
  if (backedUp) m_Doc.Backup()->Clear();
}
