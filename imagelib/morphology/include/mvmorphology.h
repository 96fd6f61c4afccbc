// Two-level morphology: 3 x 3 template matching over 8-bit images of 0 and
// 255. A pixel whose neighbourhood matches any template takes the hit
// value, every other pixel keeps its source value. The one-pixel border of
// the destination is never written.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvraster.h"

// A template position holding this value is not tested.
inline constexpr double DontCare = 127.0;

// The operation data of one template run (the context's operation pointer).
struct OrFilterWork {
  int32_t count;             // number of templates
  int32_t coefPerTemplate;   // 9
  uint8_t hit;               // value of a pixel where a template matches
};

// Custom rule from a neighbour mask (bit 0 upper left .. bit 7 lower right);
// -1 when bits 0..7 are all clear.
MV_EXPORT int32_t MORPH_CustomFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t expand,
                                     int32_t allNeighbours, uint32_t mask);
// Expansion: a pixel touching white becomes white (4 or 8 neighbours).
MV_EXPORT int32_t MORPH_ExpandFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t connectivity);
// The template filter: count templates of 9 doubles, hit value in the low 8 bits.
MV_EXPORT int32_t MORPH_ORFilter(const tag_IMAGEDESC* desc, void* dst, void* src, const double* templates,
                                 int32_t count, int32_t hit);
// Per-pixel procedure of the template filter (neighbourhood form).
MV_EXPORT PixelRange* MORPH_ProcOrFilter(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                         void* lineArg);
// Shrinking: a white pixel touching black becomes black (4 or 8 neighbours).
MV_EXPORT int32_t MORPH_ShrinkFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t connectivity);
// Isolated-point removal: a white pixel with no white neighbour becomes black.
MV_EXPORT int32_t MORPH_TrimAcnode(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t connectivity);
