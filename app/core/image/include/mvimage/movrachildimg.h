// CMovraChildImg: an image slot of the document — the main image, its
// display conversion, its quarter-scale picture and a line of information.
#pragma once
#include <cstdint>

#include "mvimage/movraimg.h"

// The display tables the slot's conversions read (from the environment's
// display look-up tables). Each maps a sample to an 8-bit value.
struct tag_DISPLAYLUT {
  const uint8_t* gray16To8;      // 65536 entries
  const uint8_t* rgb48To24[3];   // channels 0 R, 1 G, 2 B; 65536 entries each
  const uint8_t* cmyk64To32[4];  // channels 0 C, 1 M, 2 Y, 3 K; 65536 entries each
  const uint8_t* ucr;            // 256 entries: under-colour removal
  const uint8_t* inverseBg;      // 256 entries: inverse black generation
  int32_t cmykMethod;            // CMYK display method 0..3
};

class MV_CLASS_EXPORT CMovraChildImg {
 public:
  static constexpr int kInfoTextBytes = 256;

  CMovraChildImg();
  CMovraChildImg(const CMovraChildImg& source);
  CMovraChildImg& operator=(const CMovraChildImg& source);
  virtual ~CMovraChildImg();

  // Frees the three images; no display source.
  int Clear();
  // " %d×%d %s": size and type label; -2 for a type without a label.
  int MakeInfoText();
  // Rebuilds the converted and quarter images; on failure the display
  // source is the main image and the quarter image is empty.
  int MakeDisplay(const tag_DISPLAYLUT& tables);

  CMovraImg* GetMain() const { return m_pMain; }
  // The image the view draws (the main or the converted image), or null.
  CMovraImg* GetDisplaySource() const { return m_pDisplay; }
  CMovraImg* GetQuarter() const { return m_pQuarter; }
  CMovraImg* GetConverted() const { return m_pConverted; }
  const char* GetInfoText() const { return m_pText; }

 protected:
  char* m_pText;
  CMovraImg* m_pMain;
  CMovraImg* m_pDisplay;
  CMovraImg* m_pQuarter;
  CMovraImg* m_pConverted;

 public:
  char** const ppInfoText;
};
