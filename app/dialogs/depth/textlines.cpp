// Number reading of the table files' lines.
#include "textlines.h"

#include <limits>

namespace mvtables {

namespace {
// '\n' is not blank here, so a line that still ends in it fails to parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool ParseNumbers(const std::string& line, int64_t* values, int maxCount, int* count) {
  *count = 0;
  size_t i = 0;
  const size_t n = line.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(line[i])) ++i;
  };
  skipBlanks();
  while (i < n) {
    bool negative = false;
    if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
    // A sign must be followed directly by a digit, so "- 5" or a lone "-" is refused.
    if (i >= n || !IsDigit(line[i])) return false;
    int64_t value = 0;
    for (; i < n && IsDigit(line[i]); ++i) {
      const int digit = line[i] - '0';
      // The test runs before the multiplication: when value exceeds (max - digit) / 10, value * 10
      // + digit would pass INT64_MAX, so 9223372036854775808 is refused. A negative number is
      // therefore limited to -INT64_MAX.
      if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return false;
      value = value * 10 + digit;
    }
    // The limit is checked only after the digits are read, so a surplus number fails the line
    // rather than being dropped.
    if (*count >= maxCount) return false;
    values[(*count)++] = negative ? -value : value;
    skipBlanks();
    if (i < n && line[i] == ',') {
      ++i;
      skipBlanks();
    } else if (i < n) {
      return false;  // two numbers need a comma between them
    }
  }
  // An empty or all-blank line also ends here with count 0; ParseOne refuses it through count ==
  // 1.
  return true;
}

bool ParseOne(const std::string& line, int64_t max, int64_t* value) {
  int count = 0;
  return ParseNumbers(line, value, 1, &count) && count == 1 && *value >= 0 && *value <= max;
}

}  // namespace mvtables
