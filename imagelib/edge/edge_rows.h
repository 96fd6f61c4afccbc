// The entry point's row loops: the driver's scan (prep, optional
// normalisation pre-pass, main pass, post) with the fixed operators' rule
// run over whole rows instead of one indirect call per pixel.
#pragma once
#include <cstdint>

#include "mvedge.h"

namespace mvedge {

// `kernel` as EDGE_Filter prepared it (3 x 3, coefficients of `type`);
// `bits` 8 or 16; `type` 0..3. Returns what RASTER_Filter would.
int32_t RunEdgeRows(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src, FilterKernel* kernel,
                    uint32_t type, bool rss);

}  // namespace mvedge
