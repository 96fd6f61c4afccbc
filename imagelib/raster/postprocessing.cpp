// The post-processing chain of one computed value, for procedures of other
// libraries that call it per pixel.
#include "mvraster.h"

double RASTER_PostProcessing(RasterContext* ctx, double value) { return RasterPostProcess(*ctx, value); }
