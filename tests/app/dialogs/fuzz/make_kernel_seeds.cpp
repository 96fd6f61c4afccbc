// Writes the kernel fuzz target's seed corpus into the folder given: kernel
// files of every kind the dialog meets, good and bad.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mvdialogs/kernelfile.h"

using namespace mvkernel;

int main(int argc, char** argv) {
  // The folder is the only argument; any other count exits with code 2 and writes nothing.
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  int count = 0;
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
    ++count;
  };
  KernelGrid grid{};
  // The small ramp keeps cells apart that share i % 7: cell 1 is -2.499 and cell 8 is -2.492.
  for (int i = 0; i < kCells; ++i) grid[i] = (i % 7) - 3.5 + i * 1e-3;
  // Half sizes from the smallest up to 25, each written by the formatter the fuzz target
  // round-trips through.
  for (int n : {0, 1, 2, 5, 25}) write("kernel-" + std::to_string(n) + ".txt", FormatKernelFile(grid, n));
  write("crlf.txt", "1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  write("short.txt", "1\n1\n2\n3\n");
  write("empty.txt", "");
  write("negative.txt", "-1\n5\n");
  write("big.txt", "26\n1\n");
  write("huge.txt", "-2147483648\n1\n");
  write("words.txt", "size\n 1.5e3 is the centre\n");
  write("odd-numbers.txt", "1\n+.5\n-0\n1e999\nnan\n0x10\n  7 \n.\n-.25e-2\n9");
  write("nul.txt", std::string("1\n1\0 2\n", 7));
  write("long-line.txt", "0\n" + std::string(100000, '1') + "\n");
  std::string half26 = "26\n";
  // 53 × 53 values follow a stated half size of 26, one past the 25 kept, so a full grid that must
  // be trimmed is present.
  for (int k = 0; k < 53 * 53; ++k) half26 += std::to_string(k % 10) + "\n";
  write("half-26.txt", half26);
  write("two-billion.txt", "2000000000\n1\n2\n");
  write("inf.txt", "0\n-inf\n");
  // 257 spaces sit between the two digits of the first line.
  write("piece.txt", "0" + std::string(257, ' ') + "5\n7\n");
  std::printf("%d seeds\n", count);
  return 0;
}
