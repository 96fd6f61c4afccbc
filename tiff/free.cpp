/*
 * Releases a library block with std::free and returns 0.
 */
#include <cstdlib>

#include "zrtiff.h"

MV_EXPORT int32_t QELTIFF_Free(void* block) {
  std::free(block);
  return 0;
}
