// Capturing a frame of the second board (board 0) as the current image.
// The board's API and its dialog library are loaded at run time, so the
// program also runs without them.
#include "mvdocument/mvrchild.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"
#include "mvplatform/msgbox.h"

namespace {
constexpr const char* kApiLibrary = "/libqel9700api.so";
constexpr const char* kDialogLibrary = "/libqel9700cap.so";
constexpr const char* kDialogEntry = "QEL9700CAP_CaptureDialog";
constexpr int kLines = 480;

template <typename Fn>
Fn Entry(HLIBRARY library, const char* name) {
  return reinterpret_cast<Fn>(LibrarySymbol(library, name));
}
}  // namespace

void clsMvrFrontEnds::BindBoard2() {
  m_hBoard2Api = LibraryLoad((m_Env.ProgramDir + kApiLibrary).c_str());
  // The API shows its dialog from the library beside it: without that there is no capture.
  m_hBoard2Dialog = m_hBoard2Api ? LibraryLoad((m_Env.ProgramDir + kDialogLibrary).c_str()) : nullptr;
  if (m_hBoard2Dialog != nullptr && LibrarySymbol(m_hBoard2Dialog, kDialogEntry) != nullptr) {
    using BoardFn = int32_t (*)(int32_t);
    Board2.Open = Entry<BoardFn>(m_hBoard2Api, "QEL9700_Open");
    Board2.Close = Entry<BoardFn>(m_hBoard2Api, "QEL9700_Close");
    Board2.SetDummyMode = Entry<int32_t (*)(int32_t, int32_t)>(m_hBoard2Api, "QEL9700_SetDummyMode");
    Board2.GetWidthPixel = Entry<BoardFn>(m_hBoard2Api, "QEL9700_GetWidthPixel");
    Board2.CaptureDialog =
        Entry<int32_t (*)(int32_t, void*, int32_t, int32_t)>(m_hBoard2Api, "QEL9700_CaptureDialog2");
  }
  if (Board2.Bound()) return;
  Board2 = {};
  for (HLIBRARY* library : {&m_hBoard2Dialog, &m_hBoard2Api})
    if (*library != nullptr) *library = (LibraryUnload(*library), nullptr);
}

bool clsMvrFrontEnds::CanCaptureBoard2() const { return m_Doc.IsIdle() && Board2.Bound(); }

int clsMvrFrontEnds::CaptureBoard2() {
  int rc = 0;
  if (!m_Doc.IsIdle()) {
    rc = -105;
  } else if (!Board2.Bound()) {
    rc = -994;
  } else if (Board2.Open(0) < 0) {
    MessageBoxShow("QEL9700NTSC_Oceloボードをオープンできません。", "QEL9700NTSC_Ocelo", MV_ICON_WARNING,
                   MV_BUTTONS_OK);
    if (!AskTestMode()) {
      rc = 998;
    } else {
      Board2.SetDummyMode(0, 640);
      if (Board2.Open(0) < 0) rc = -994;
    }
  }

  CMvrImg frame;  // the dialog fills its rows, bottom row first
  if (rc == 0) rc = clsMvrChild::MapImgError(frame.Create(Board2.GetWidthPixel(0), kLines, 24));
  if (rc == 0) {
    const int32_t f = Board2.CaptureDialog(0, frame.GetBits(), 24, 1);
    rc = f < 0 ? -994 : f > 0 ? 998 : 0;
  }
  bool backedUp = false;
  if (rc == 0) rc = ImportCapture(frame.GetHandle(), &backedUp);
  frame.Free();
  EndCapture(rc, backedUp);
  if (Board2.Bound()) Board2.Close(0);  // in every case, also when the board never opened
  return rc;
}
