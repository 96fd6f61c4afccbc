// CMovraChildImg: an image slot with its display images and information text.
#include "mvimage/movrachildimg.h"

#include <cstdio>
#include <cstring>

// The display pointer starts on the main image, and the info text starts as an empty zero-filled
// string.
CMovraChildImg::CMovraChildImg()
    : m_pText(new char[kInfoTextBytes]()),
      m_pMain(new CMovraImg),
      m_pDisplay(m_pMain),
      m_pQuarter(new CMovraImg),
      m_pConverted(new CMovraImg),
      ppInfoText(&m_pText) {}

// Every image is deep-copied into an object this slot owns; the display pointer is then set to the
// copy's own converted image when it holds one, else to its own main image.
CMovraChildImg::CMovraChildImg(const CMovraChildImg& source)
    : m_pText(new char[kInfoTextBytes]),
      m_pMain(new CMovraImg(*source.m_pMain)),
      m_pDisplay(nullptr),
      m_pQuarter(new CMovraImg(*source.m_pQuarter)),
      m_pConverted(new CMovraImg(*source.m_pConverted)),
      ppInfoText(&m_pText) {
  std::memcpy(m_pText, source.m_pText, kInfoTextBytes);
  m_pDisplay = m_pConverted->HasImage() ? m_pConverted : m_pMain;
}

CMovraChildImg& CMovraChildImg::operator=(const CMovraChildImg& source) {
  if (&source == this) return *this;
  std::memcpy(m_pText, source.m_pText, kInfoTextBytes);
  *m_pMain = *source.m_pMain;
  *m_pQuarter = *source.m_pQuarter;
  *m_pConverted = *source.m_pConverted;
  // The display choice is remade from the copied images rather than taken from the source, whose
  // pointer names the source's objects.
  m_pDisplay = m_pConverted->HasImage() ? m_pConverted : m_pMain;
  return *this;
}

// m_pDisplay is not deleted: it is null or aliases the main or converted image, both of which are
// deleted here.
CMovraChildImg::~CMovraChildImg() {
  delete[] m_pText;
  delete m_pMain;
  delete m_pQuarter;
  delete m_pConverted;
}

int CMovraChildImg::Clear() {
  m_pMain->Free();
  m_pQuarter->Free();
  m_pConverted->Free();
  m_pDisplay = nullptr;
  return 0;
}

int CMovraChildImg::MakeInfoText() {
  if (!m_pMain->HasImage()) m_pText[0] = '\0';
  const char* label = nullptr;
  switch (m_pMain->GetType()) {
    case 1: label = " (2色) "; break;
    case 8: label = " (Gray 8bit) "; break;
    case 16: label = " (Gray 16bit) "; break;
    case 24: label = " (RGB 8bit) "; break;
    case 32: label = " (CMYK 8bit) "; break;
    case 48: label = " (RGB 16bit) "; break;
    case 64: label = " (CMYK 16bit) "; break;
    // Any other type returns -2 before the text is written.
    default: return -2;
  }
  const tag_IMAGEDESC& d = m_pMain->GetDesc();
  // For a 640 by 480 RGB image this gives " 640×480  (RGB 8bit) "; snprintf cuts longer text at
  // kInfoTextBytes.
  std::snprintf(m_pText, kInfoTextBytes, " %d×%d %s", d.width, d.height, label);
  return 0;
}

int CMovraChildImg::MakeDisplay(const tag_DISPLAYLUT& t) {
  // The old conversion is freed and the main image shown first, so a failed conversion leaves the
  // unconverted image on screen.
  m_pConverted->Free();
  m_pDisplay = m_pMain;
  int rc = 0;
  bool converted = true;
  switch (m_pMain->GetType()) {
    case 1: case 8: case 24:
      converted = false;
      break;
    case 16:
      // A missing table gives -2 without calling the conversion.
      rc = t.gray16To8 ? m_pMain->Gray16To8(m_pConverted, t.gray16To8) : -2;
      break;
    case 32:
      rc = t.ucr && t.inverseBg ? m_pMain->CmykToRgb(m_pConverted, t.ucr, t.inverseBg, t.cmykMethod)
                                : -2;
      break;
    case 48:
      rc = t.rgb48To24[0] && t.rgb48To24[1] && t.rgb48To24[2]
               ? m_pMain->Rgb48To24(m_pConverted, t.rgb48To24[0], t.rgb48To24[1], t.rgb48To24[2])
               : -2;
      break;
    case 64: {
      const bool all = t.cmyk64To32[0] && t.cmyk64To32[1] && t.cmyk64To32[2] && t.cmyk64To32[3] &&
                       t.ucr && t.inverseBg;
      rc = all ? m_pMain->Cmyk64ToRgb(m_pConverted, t.cmyk64To32[0], t.cmyk64To32[1],
                                      t.cmyk64To32[2], t.cmyk64To32[3], t.ucr, t.inverseBg,
                                      t.cmykMethod)
               : -2;
      break;
    }
    default:
      rc = -1;
      break;
  }
  if (rc != 0) {
    // No stale picture may stay on screen at small zooms.
    m_pQuarter->Free();
    return rc;
  }
  if (converted) m_pDisplay = m_pConverted;
  // The quarter picture comes from whatever is shown, e.g. the 24-bit conversion of a 48-bit image
  // rather than its 16-bit samples.
  return m_pDisplay->MakeQuarter(m_pQuarter);
}
