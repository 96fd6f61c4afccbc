// The zoom table and what depends on the step alone.
#include "mvviewcalc/viewcalc.h"

namespace mvview {

namespace {
// Each tag is the step's percentage, truncated: 1/16 is 6.25 percent, so its tag is 6.
constexpr ZoomStep kSteps[kZoomStepCount] = {
    {64, "１／１６", 6},  {128, "１／８", 12}, {256, "１／４", 25},
    {512, "１／２", 50},  {1024, "等倍", 100},  {2048, "ｘ２", 200},
    {4096, "ｘ４", 400},  {8192, "ｘ８", 800},  {16384, "ｘ１６", 1600},
};
}  // namespace

const ZoomStep* ZoomSteps() { return kSteps; }

const char* ZoomLabel(int zoom) {
  for (const ZoomStep& s : kSteps)
    if (s.zoom == zoom) return s.label;
  return nullptr;
}

bool IsZoomStep(int zoom) { return ZoomLabel(zoom) != nullptr; }

// The table is searched in order, and an unknown tag gives 1:1.
int ZoomFromTag(int tag) {
  for (const ZoomStep& s : kSteps)
    if (s.tag == tag) return s.zoom;
  return kZoom1;
}

// Only the three smallest steps get a divisor, and it equals 1024 / zoom.
int QuarterFlagFor(int zoom) {
  switch (zoom) {
    case 64: return 16;
    case 128: return 8;
    case 256: return 4;
    default: return 0;
  }
}

}  // namespace mvview
