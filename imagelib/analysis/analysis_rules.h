// The per-pixel rules of the measurements, shared by the exported
// procedures and the library's own row loops.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mvanalisys.h"

namespace mvanaly {

// A double entry starts at the "no pixel" marker and becomes 0 just before
// its first term is added.
inline void AddTerm(double& entry, double term) {
  if (entry == AnalyNoPixel) entry = 0;
  entry += term;
}

// The array of a slot when its bit is selected, else null.
template <class T>
T* Selected(uint32_t selection, uint32_t bits, void* slot) {
  return (selection & bits) != 0 ? static_cast<T*>(slot) : nullptr;
}

struct ProjectionArrays {
  uint32_t* columnCount;
  uint32_t* columnSum;
  uint32_t* rowCount;
  uint32_t* rowSum;
};

inline ProjectionArrays ProjectionArraysOf(const ByLocationWork& w) {
  using namespace AnalyLocation;
  return {Selected<uint32_t>(w.selection, HorNum, w.slots[0]), Selected<uint32_t>(w.selection, HorColor, w.slots[1]),
          Selected<uint32_t>(w.selection, VerNum, w.slots[2]), Selected<uint32_t>(w.selection, VerColor, w.slots[3])};
}

// Sums wrap modulo 2^32.
inline void ProjectionPixel(const ProjectionArrays& a, uint8_t v, uint32_t x, uint32_t y) {
  if (a.columnCount != nullptr && v > 0) ++a.columnCount[x];
  if (a.columnSum != nullptr) a.columnSum[x] += v;
  if (a.rowCount != nullptr && v > 0) ++a.rowCount[y];
  if (a.rowSum != nullptr) a.rowSum[y] += v;
}

struct FirstScanArrays {
  uint32_t* area;
  AnalyRegion* region;
  uint32_t* outLen4;
  uint32_t* outLen8;
  AnalyPair* moment1;
  AnalyPair* moment2;
  double* angleSum;  // sum of x * y, turned into the angle afterwards
};

inline FirstScanArrays FirstScanArraysOf(const ByColorWork& w) {
  using namespace AnalyColor;
  const uint32_t s = w.selection;
  return {Selected<uint32_t>(s, Area, w.slots[AreaSlot]),
          Selected<AnalyRegion>(s, Region | Feret, w.slots[RegionSlot]),
          Selected<uint32_t>(s, OutLen4, w.slots[OutLen4Slot]),
          Selected<uint32_t>(s, OutLen8, w.slots[OutLen8Slot]),
          Selected<AnalyPair>(s, Moment1Org, w.slots[Moment1OrgSlot]),
          Selected<AnalyPair>(s, Moment2Org, w.slots[Moment2OrgSlot]),
          Selected<double>(s, PAngleOrg, w.slots[PAngleOrgSlot])};
}

// One pixel of the first feature scan; p points at the pixel, stride leads
// to the next row. The edge test comes first so that no neighbour outside
// the image is read. The names of the outline counts are the system's own:
// "OutLen4" looks at all eight neighbours, "OutLen8" at the four edge ones.
inline void FirstScanPixel(const FirstScanArrays& a, const uint8_t* p, ptrdiff_t stride, uint32_t x, uint32_t y,
                           uint32_t width, uint32_t height) {
  const uint8_t v = *p;
  if (a.area != nullptr) ++a.area[v];
  if (a.region != nullptr) {
    AnalyRegion& r = a.region[v];
    const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
    if (ix < r.left) r.left = ix;
    if (iy < r.top) r.top = iy;
    if (ix > r.right) r.right = ix;
    if (iy > r.bottom) r.bottom = iy;
  }
  if (a.outLen4 != nullptr || a.outLen8 != nullptr) {
    bool edge = true, any = true;
    if (x != 0 && y != 0 && x + 1 < width && y + 1 < height) {
      const uint8_t* up = p - stride;
      const uint8_t* down = p + stride;
      edge = up[0] != v || p[-1] != v || p[1] != v || down[0] != v;
      any = edge || up[-1] != v || up[1] != v || down[-1] != v || down[1] != v;
    }
    if (a.outLen4 != nullptr && any) ++a.outLen4[v];
    if (a.outLen8 != nullptr && edge) ++a.outLen8[v];
  }
  // Integer products are exact; each is rounded once when added.
  if (a.moment1 != nullptr) {
    AddTerm(a.moment1[v].x, x);
    AddTerm(a.moment1[v].y, y);
  }
  if (a.moment2 != nullptr) {
    AddTerm(a.moment2[v].x, static_cast<double>(uint64_t{x} * x));
    AddTerm(a.moment2[v].y, static_cast<double>(uint64_t{y} * y));
  }
  if (a.angleSum != nullptr) AddTerm(a.angleSum[v], static_cast<double>(uint64_t{x} * y));
}

// The integer centroid: the coordinate of the pixel at which the value's
// counter, started at ceil(n / 2), stands at 1.
inline void CentroidPixel(uint32_t* counter, int32_t* coordinate, uint32_t at) {
  if (*counter == 1) *coordinate = static_cast<int32_t>(at);
  if (*counter > 0) --*counter;
}

struct AboutCentroidArrays {
  const AnalyPair* centroid;
  AnalyPair* moment2;
  double* angleSum;  // sum of dx * dy
};

inline AboutCentroidArrays AboutCentroidArraysOf(const ByColorWork& w) {
  using namespace AnalyColor;
  const uint32_t s = w.selection;
  return {Selected<const AnalyPair>(s, Gravity, w.slots[GravitySlot]),
          Selected<AnalyPair>(s, GMoment2, w.slots[GMoment2Slot]), Selected<double>(s, GPAngle, w.slots[GPAngleSlot])};
}

inline void AboutCentroidPixel(const AboutCentroidArrays& a, uint8_t v, uint32_t x, uint32_t y) {
  if (a.centroid == nullptr) return;
  const double dx = x - a.centroid[v].x;
  const double dy = y - a.centroid[v].y;
  if (a.moment2 != nullptr) {
    AddTerm(a.moment2[v].x, dx * dx);
    AddTerm(a.moment2[v].y, dy * dy);
  }
  if (a.angleSum != nullptr) AddTerm(a.angleSum[v], dx * dy);
}

// What every procedure of the library reports: no range at all.
inline PixelRange* NoRange(PixelRange* out) {
  out->low = -AnalyNoPixel;
  out->high = AnalyNoPixel;
  return out;
}

// Set to run the entry points through the engine's drivers and the exported
// procedures instead of the row loops (differential tests).
bool UseGenericDriver();

}  // namespace mvanaly
