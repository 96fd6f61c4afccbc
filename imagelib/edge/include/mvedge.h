// MVEDGE: 3 x 3 edge operators (Roberts, Prewitt, Sobel, Laplacian) on gray
// images of 8 or 16 bits per sample, on the raster engine's neighbourhood
// driver. Source and destination share one descriptor and are different
// buffers; the one-pixel border is never written.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvraster.h"

// Operation data of the gradient procedures (the context's operation pointer).
struct EdgeWork {
  int32_t kernelCount;     // 2 for the gradient pairs, 1 for the Laplacian
  int32_t coefPerKernel;   // 9: step from one kernel's coefficients to the next
};

// Operator types.
enum : uint32_t {
  EDGE_TYPE_ROBERTS = 0,    // central differences
  EDGE_TYPE_PREWITT = 1,
  EDGE_TYPE_SOBEL = 2,
  EDGE_TYPE_LAPLACIAN = 3,  // one kernel; combine ignored
};

// Runs operator `type` over the image: 0; -1 for a type above 6 or types 1..3
// at a depth other than 8/16; -4 for types 4..6 or type 0 at a depth other
// than 8/16; otherwise the driver's result (-3 out of memory).
// combine 0 adds the absolute responses, nonzero takes the root of their squares.
MV_EXPORT int32_t EDGE_Filter(const tag_IMAGEDESC* desc, void* dst, void* src, uint32_t type, int32_t combine,
                              const tag_POSTPROC* post);

// Per-pixel procedures of the neighbourhood driver (line argument: FilterKernel*,
// operation data: EdgeWork*).
MV_EXPORT PixelRange* EDGE_AbsPlus8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                        void* lineArg);  // 8 bits, |r0| + |r1|
MV_EXPORT PixelRange* EDGE_AbsPlus16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                         void* lineArg);  // 16 bits, |r0| + |r1|
MV_EXPORT PixelRange* EDGE_RssPlus8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                        void* lineArg);  // 8 bits, sqrt(r0^2 + r1^2)
MV_EXPORT PixelRange* EDGE_RssPlus16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                         void* lineArg);  // 16 bits, sqrt(r0^2 + r1^2)
