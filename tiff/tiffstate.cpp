/*
 * Holds the one module state and frees a colour map only when owned.
 */
#include "tiffstate.h"

#include <cstdlib>

namespace zrtiff {

TiffState g_tiff;

void ReleaseColourMap() {
  if (g_tiff.colourMap.owned) std::free(g_tiff.colourMap.values);
  g_tiff.colourMap = ColourMap{};
}

}  // namespace zrtiff
