// BMP reading with the reason of a refusal, for the container's loader.
#pragma once
#include <cstdio>

#include "mvplatform/memblock.h"

namespace mvimage {

// ReadBmpHeaders / LoadBmpFile with a code: 0, -4 unreadable or malformed,
// -998 a kind the reader does not take (compressed, top-down, odd bit
// counts, too large), -3 no memory.
HMEMBLOCK ReadBmpHeadersWithCode(std::FILE* file, int* code);
HMEMBLOCK LoadBmpFileWithCode(const char* path, int* code);

}  // namespace mvimage
