// Locale-independent number text.
#include "mvplatform/numtext.h"

#include <locale.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace {
locale_t cLocale() {
  // Made once, on first use; strtod_l with it reads '.' as the decimal point whatever the process
  // locale is.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

double ParseDoubleC(const char* text, char** end) {
  if (text == nullptr) {
    if (end) *end = nullptr;
    return 0.0;
  }
  return strtod_l(text, end, cLocale());
}

std::string FormatDoubleC(double value) {
  char buffer[64];
  // With no format given, to_chars writes the shortest text that reads back as the same double,
  // e.g. 0.1 gives "0.1", always with '.'.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

int ParseLeadingInt(const char* text) {
  if (text == nullptr) return 0;
  while (isSpace(*text)) ++text;
  bool negative = false;
  // One sign at most is taken; digits stop at the first other character, so "  -12abc" gives -12
  // and "abc" gives 0.
  if (*text == '+' || *text == '-') negative = (*text++ == '-');
  uint32_t value = 0;  // unsigned so that overflow wraps instead of being undefined
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<uint32_t>(*text - '0');
  // Negation wraps modulo 2^32, so "-2147483648" gives INT_MIN.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}
