// What the three table-file fuzz targets share: the conversions each input
// is read for.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "mvdialogs/depthconv.h"

namespace tablefuzz {

// Gray, RGB and CMYK with every pair of widths between them.
inline const int kCodes[] = {2056, 6192, 16416, 12336};

inline std::istringstream Stream(const uint8_t* data, size_t size) {
  return std::istringstream(std::string(reinterpret_cast<const char*>(data), size));
}

// A broken round trip is a finding: stop so that libFuzzer keeps the input.
inline void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace tablefuzz
