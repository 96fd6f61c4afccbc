// The file QELTIFF_Save writes: little-endian, one IFD behind the pixels,
// strips of 8 rows, 600 dots per inch. Written to a temporary file beside the
// target and renamed over it only when complete.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mvplatform/fileio.h"

namespace zrtiff {

constexpr uint32_t kStripRows = 8;

struct TiffLayout {
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerSample;
  uint32_t samples;
  uint32_t totalBits;
  bool withColourMap;
  uint64_t rowBytes;
  uint32_t strips;
  uint64_t colourMapAt;   // B
  uint64_t stripArrayAt;  // S
  uint64_t pixelsAt;      // D
  uint64_t ifdAt;
  uint64_t fileSize;
};

// Offsets of every part; false when the file would not fit 32-bit offsets.
bool PlanTiff(uint32_t width, uint32_t height, uint32_t bitsPerSample, uint32_t samples, bool withColourMap,
              TiffLayout* out);

struct OutputFile {
  AtomicFile* file = nullptr;
};

// Creates the temporary file and writes everything in front of the pixels
// (header, resolutions, bits per sample, colour map, strip arrays). Records
// the geometry in the module state. False: nothing is left on disk.
bool CreateTiff(const char* path, const TiffLayout& layout, OutputFile* out);
bool WriteOut(OutputFile* out, const void* bytes, size_t n);
bool WriteIfd(OutputFile* out, const TiffLayout& layout);
// Closes the file and puts it in place: 0, -5 when the data did not reach
// the file, -2 when it cannot take the name. On failure the target is as it was.
int32_t CommitFile(OutputFile* out);
// Closes and deletes the temporary file.
void AbandonFile(OutputFile* out);

}  // namespace zrtiff
