// Custom-kernel text files.
#include "mvdialogs/kernelfile.h"

#include <clocale>
#include <cstdlib>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "mvdialogs/linereader.h"

namespace mvkernel {

namespace {

// Line 1 is read with at most 258 characters; a coefficient line with at
// most 320, room for any double as "%lf" writes it (a sign, 309 digits, a
// point and six decimals), so that every saved kernel loads back. The rest
// of a longer line is read as the next line.
constexpr size_t kFirstLineLimit = 258;
constexpr size_t kCoefficientLineLimit = 320;
// A half size beyond an int is held at INT_MAX: no file has that many lines.
constexpr int64_t kHalfSizeCap = INT32_MAX;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

bool StartsWithWord(const char* p, const char* end, const char* word) {
  for (; *word != '\0'; ++p, ++word)
    if (p == end || (*p | 0x20) != *word) return false;
  return true;
}

// The half size of line 1: its leading decimal integer (0 when there is
// none), held at kHalfSizeCap; false for a negative one.
bool ParseHalfSize(const std::string& line, int64_t* n) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    value = std::min(value * 10 + (line[i] - '0'), kHalfSizeCap);
  if (negative && value != 0) return false;
  *n = value;
  return true;
}

// A decimal whose value lies beyond a double's range: infinite (too large)
// or 0 (too small), as the C library reads it.
double OutOfRange(const char* p) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(p, nullptr, c);
}

// The leading decimal number of a coefficient line, 0 when the line starts
// with anything else (hexadecimal included); false when the number is not
// finite: "nan", "inf" or a decimal beyond a double's range.
bool ParseCoefficient(const std::string& line, double* value) {
  const char* p = line.c_str();
  const char* end = p + line.size();
  while (p < end && IsBlank(*p)) ++p;
  const char* number = p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (StartsWithWord(p, end, "nan") || StartsWithWord(p, end, "inf")) return false;
  *value = 0.0;
  const bool digit = p < end && *p >= '0' && *p <= '9';
  const bool pointDigit = end - p >= 2 && p[0] == '.' && p[1] >= '0' && p[1] <= '9';
  if (!digit && !pointDigit) return true;
  double v = 0.0;
  const auto result = std::from_chars(p, end, v, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) return std::isfinite(*value = OutOfRange(number));
  if (result.ec != std::errc()) return true;
  *value = negative ? -v : v;
  return std::isfinite(*value);
}

}  // namespace

KernelLoad ParseKernelFile(std::istream& in, KernelGrid* grid, int* halfSize) {
  mvtext::LineReader lines(in, kFirstLineLimit);
  std::string line;
  if (!lines.Next(&line)) return KernelLoad::TooFewLines;
  if (line.find('\0') != std::string::npos) return KernelLoad::NotText;
  int64_t m = 0;
  if (!ParseHalfSize(line, &m)) return KernelLoad::BadHalfSize;
  // Parsed aside: only a file that loads completely replaces the kernel.
  // The lines of cells beyond +-25 are read and dropped; a half size larger
  // than the file ends with the file, never costing more than its lines.
  KernelGrid loaded{};
  for (int64_t y = -m; y <= m; ++y) {
    for (int64_t x = -m; x <= m; ++x) {
      if (!lines.Next(&line, kCoefficientLineLimit)) return KernelLoad::TooFewLines;
      if (line.find('\0') != std::string::npos) return KernelLoad::NotText;
      double value;
      if (!ParseCoefficient(line, &value)) return KernelLoad::NotFinite;
      if (std::abs(x) <= kHalfMax && std::abs(y) <= kHalfMax)
        loaded[Index(static_cast<int>(x), static_cast<int>(y))] = value;
    }
  }
  *grid = loaded;
  if (halfSize) *halfSize = static_cast<int>(m);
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
