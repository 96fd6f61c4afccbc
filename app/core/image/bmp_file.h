// BMP reading with the reason of a refusal, for the container's loader.
#pragma once
#include <cstdint>
#include <cstdio>

#include "mvplatform/memblock.h"

namespace mvimage {

// ReadBmpHeaders / LoadBmpFile with a code: 0, -4 unreadable or malformed,
// -998 a kind the reader does not take (compressed, top-down, odd bit
// counts, too large), -3 no memory.
HMEMBLOCK ReadBmpHeadersWithCode(std::FILE* file, int* code);
HMEMBLOCK LoadBmpFileWithCode(const char* path, int* code);

// Whether `bytes` bytes of rows follow the file's position: a file that ends
// sooner is refused before memory for its rows is taken, so a short file
// that claims a huge image costs nothing. True for files of unknown length.
bool RowsInFile(std::FILE* file, int64_t bytes);

// The rows of a bottom-up file read straight into rows kept top row first:
// file row i into row height − 1 − i, rows `stride` bytes long and apart from
// `top` on. The file stands at its first row (ReadBmpHeaders leaves it
// there). False when a read fails or the file ends early.
bool ReadRowsBottomUp(std::FILE* file, uint8_t* top, int64_t stride, int32_t height);

}  // namespace mvimage
