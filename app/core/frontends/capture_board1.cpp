// Capturing a frame of the first board as the current image. The board's
// library is loaded at run time, so the program also runs without it.
#include "mvdocument/mvrchild.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"

namespace {
constexpr const char* kBoard1Library = "/libzephcap.so";
constexpr const char* kBoard1Entry = "ZEPHCAP_GetCaptureImage";
using GetCaptureImage = int32_t (*)(HMEMBLOCK*, int32_t);

void FreeBlock(HMEMBLOCK& block) {
  if (block == nullptr) return;
  MemUnlock(block);
  block = MemFree(block);
}
}  // namespace

void clsMvrFrontEnds::BindBoard1() {
  m_hBoard1 = LibraryLoad((m_Env.ProgramDir + kBoard1Library).c_str());
  if (m_hBoard1 == nullptr) return;
  if (auto entry = reinterpret_cast<GetCaptureImage>(LibrarySymbol(m_hBoard1, kBoard1Entry))) {
    Board1Capture = entry;
  } else {
    m_hBoard1 = (LibraryUnload(m_hBoard1), nullptr);
  }
}

bool clsMvrFrontEnds::CanCaptureBoard1() const { return m_Doc.IsIdle() && Board1Capture != nullptr; }

int clsMvrFrontEnds::CaptureBoard1() {
  HMEMBLOCK dib = nullptr;
  int rc = 0;
  if (!m_Doc.IsIdle()) {
    rc = -105;
  } else if (!Board1Capture) {
    rc = -994;
  } else {
    const int32_t r = Board1Capture(&dib, 0);
    if (r < 0) {
      if (!AskTestMode()) {
        rc = 998;
      } else {
        FreeBlock(dib);
        const int32_t r2 = Board1Capture(&dib, 1);
        rc = r2 < 0 ? -994 : r2 > 0 ? 998 : 0;
      }
    } else if (r > 0) {
      rc = 998;
    }
  }

  bool backedUp = false;
  if (rc == 0) rc = ImportCapture(dib, &backedUp);
  EndCapture(rc, backedUp);
  FreeBlock(dib);  // the document owns the block in every case, also after a cancel
  return rc;
}
