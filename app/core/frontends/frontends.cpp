// What the ways in share: the backup, the import ending, the raw-file question.
#include "mvfrontends/frontends.h"

#include "mvdocument/mvrchild.h"
#include "mvenv/env.h"
#include "mvfiledesc/filedescdlg.h"
#include "mvplatform/memblock.h"
#include "mvplatform/usermessages.h"

clsMvrFrontEnds::clsMvrFrontEnds(clsMvrChild& doc, clsEnv& env, HWINDOW mainWindow, QWidget* owner)
    : m_Doc(doc), m_Env(env), m_hMain(mainWindow), m_pOwner(owner) {
  BindBoard1();
  BindBoard2();
}

clsMvrFrontEnds::~clsMvrFrontEnds() {
  Board1Capture = nullptr;
  Board2 = {};
  for (HLIBRARY library : {m_hBoard1, m_hBoard2Dialog, m_hBoard2Api})
    if (library != nullptr) LibraryUnload(library);
}

int clsMvrFrontEnds::AskWithDialog(const std::string& path, tag_IMAGEDESC& desc) {
  TFileDescDlg dialog(m_pOwner);
  dialog.FileName = path;
  dialog.Desc = desc;
  dialog.EnableRGB = dialog.EnableCMYK = dialog.Enable16Bit = true;
  dialog.EnablePlanar = dialog.EnableBigEndian = dialog.CheckFileSize = true;
  const int rc = dialog.RunModal();
  if (rc == 0) desc = dialog.Desc;
  return rc;
}

// backup := copy of current; a copy that could not be made is not a backup.
int clsMvrFrontEnds::TakeBackup() {
  CMovraChildImg& backup = *m_Doc.Backup();
  const CMovraChildImg& current = *m_Doc.Current();
  backup = current;
  if (backup.GetMain()->HasImage() != current.GetMain()->HasImage()) {
    backup.Clear();
    return -201;
  }
  return 0;
}

// After the new image is in the current slot: stacks emptied, file name set,
// display and information text rebuilt. A pasted or captured image (no
// path) is in no file yet, so it counts as modified.
void clsMvrFrontEnds::ImportEnding(const char* path) {
  m_Doc.ClearStacks();
  // Nothing restores from the backup any more.
  m_Doc.Backup()->Clear();
  m_Doc.FileName = path != nullptr ? path : "新規";
  m_Doc.Modified = path == nullptr;
  m_Doc.Current()->MakeDisplay(m_Env.DisplayTables());
  m_Doc.Current()->MakeInfoText();
  // Blocks kept for reuse have the old image's sizes: give them back.
  MemReleaseKept();
}
