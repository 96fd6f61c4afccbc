#include "tiff_test_util.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace tifftest {

std::vector<uint8_t> MakeDib(int32_t w, int32_t h, uint16_t bits, const std::vector<uint8_t>& palette,
                             const std::vector<uint8_t>& rows) {
  const size_t rowBytes = (size_t{bits} * static_cast<size_t>(w) + 7) / 8;
  const size_t stride = (size_t{bits} * static_cast<size_t>(w) + 31) / 32 * 4;
  LeBytes d;
  d.u32(40).u32(static_cast<uint32_t>(w)).u32(static_cast<uint32_t>(h)).u16(1).u16(bits);
  d.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).bytes(palette);
  for (int32_t y = h - 1; y >= 0; --y) {
    auto row = rows.begin() + static_cast<long>(static_cast<size_t>(y) * rowBytes);
    d.b.insert(d.b.end(), row, row + static_cast<long>(rowBytes));
    d.b.resize(d.b.size() + stride - rowBytes, 0xEE);  // fill bytes never reach a file
  }
  return d.b;
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    if (output) output->append(buffer.data(), n);
  }
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tifftest
