// Custom-kernel text files.
#include "mvdialogs/kernelfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace mvkernel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// One whole line without its end (LF, or CR LF); false at the end of the input.
bool ReadLine(std::istream& in, std::string* line) {
  if (!std::getline(in, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

// The half size of line 1; false when it lies outside 0..25, however many
// digits it has.
bool ParseHalfSize(const std::string& line, int* n) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > kHalfMax) return false;
  }
  if (negative && value != 0) return false;
  *n = static_cast<int>(value);
  return true;
}

// The leading decimal number of a coefficient line; 0 when there is none
// or it is not finite. Only plain decimals: no hexadecimal, "inf" or "nan".
double ParseCoefficient(const std::string& line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const bool digit = p < end && *p >= '0' && *p <= '9';
  const bool pointDigit = end - p >= 2 && p[0] == '.' && p[1] >= '0' && p[1] <= '9';
  if (!digit && !pointDigit) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}

}  // namespace

KernelLoad ParseKernelFile(std::istream& in, KernelGrid* grid, int* halfSize) {
  std::string line;
  if (!ReadLine(in, &line)) return KernelLoad::TooFewLines;
  if (line.find('\0') != std::string::npos) return KernelLoad::NotText;
  int m = 0;
  if (!ParseHalfSize(line, &m)) return KernelLoad::BadHalfSize;
  // Parsed aside: only a file that loads completely replaces the kernel.
  KernelGrid loaded{};
  for (int y = -m; y <= m; ++y) {
    for (int x = -m; x <= m; ++x) {
      if (!ReadLine(in, &line)) return KernelLoad::TooFewLines;
      if (line.find('\0') != std::string::npos) return KernelLoad::NotText;
      loaded[Index(x, y)] = ParseCoefficient(line);
    }
  }
  *grid = loaded;
  if (halfSize) *halfSize = m;
  return KernelLoad::Ok;
}

std::string FormatKernelFile(const KernelGrid& grid, int n) {
  n = std::clamp(n, 0, kHalfMax);
  std::string text = std::to_string(n) + "\n";
  // "%lf" is six decimals; to_chars gives the same digits in every locale.
  char buffer[400];
  for (int y = -n; y <= n; ++y) {
    for (int x = -n; x <= n; ++x) {
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, grid[Index(x, y)], std::chars_format::fixed, 6);
      text.append(buffer, result.ptr);
      text += '\n';
    }
  }
  return text;
}

std::string ProposedKernelName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace mvkernel
