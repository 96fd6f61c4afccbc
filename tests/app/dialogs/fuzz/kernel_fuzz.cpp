// libFuzzer entry for the kernel-file parser: a file that fails leaves the
// grid exactly as it was; one that loads holds only finite coefficients,
// none outside its size, and its text written back loads to the same text.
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
  if (n < 0 || n > kHalfMax) abort();
  for (int y = -kHalfMax; y <= kHalfMax; ++y)
    for (int x = -kHalfMax; x <= kHalfMax; ++x) {
      const double v = grid[Index(x, y)];
      if (!(v - v == 0)) abort();  // finite
      if ((x < -n || x > n || y < -n || y > n) && v != 0) abort();
    }
  const std::string text = FormatKernelFile(grid, n);
  KernelGrid again{};
  int m = -1;
  std::istringstream back(text);
  if (ParseKernelFile(back, &again, &m) != KernelLoad::Ok || m != n || FormatKernelFile(again, m) != text) abort();
  return 0;
}
