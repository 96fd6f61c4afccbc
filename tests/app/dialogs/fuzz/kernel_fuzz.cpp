// libFuzzer entry for the kernel-file parser: a file that fails leaves the
// grid exactly as it was; one that loads has no more lines than bytes, holds
// only finite coefficients, none outside its size (at most 25), and its text
// written back loads to the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "mvdialogs/kernelfile.h"

using namespace mvkernel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KernelGrid grid;
  for (int i = 0; i < kCells; ++i) grid[i] = i * 0.25 - 7;
  const KernelGrid before = grid;
  int n = -1;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  if (ParseKernelFile(in, &grid, &n) != KernelLoad::Ok) {
    if (std::memcmp(grid.data(), before.data(), sizeof grid) != 0 || n != -1) abort();
    return 0;
  }
  // A file holds at least one byte per line: its half size is no larger.
  if (n < 0 || (2 * static_cast<double>(n) + 1) * (2 * static_cast<double>(n) + 1) > static_cast<double>(size)) abort();
  const int kept = n < kHalfMax ? n : kHalfMax;  // cells beyond +-25 are dropped
  for (int y = -kHalfMax; y <= kHalfMax; ++y)
    for (int x = -kHalfMax; x <= kHalfMax; ++x) {
      const double v = grid[Index(x, y)];
      if (!(v - v == 0)) abort();  // finite
      if ((x < -kept || x > kept || y < -kept || y > kept) && v != 0) abort();
    }
  const std::string text = FormatKernelFile(grid, kept);
  KernelGrid again{};
  int m = -1;
  std::istringstream back(text);
  if (ParseKernelFile(back, &again, &m) != KernelLoad::Ok || m != kept || FormatKernelFile(again, m) != text) abort();
  return 0;
}
