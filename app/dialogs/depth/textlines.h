// The numbers on the lines of the dialogs' text files.
#pragma once
#include <cstdint>
#include <string>

#include "mvdialogs/linereader.h"

namespace mvtables {

using mvtext::LineReader;

// The table files' lines are read with at most 126 characters; the rest of
// a longer line is read as the next line.
constexpr size_t kLineLimit = 126;

// The decimal numbers of a line: "a, b, c", a comma after the last one
// allowed, white space (a carriage return included) around them. False for
// any other text, for more than `maxCount` numbers and for a number an
// int64 cannot hold.
bool ParseNumbers(const std::string& line, int64_t* values, int maxCount, int* count);

// A line of exactly one number within 0..max; false otherwise.
bool ParseOne(const std::string& line, int64_t max, int64_t* value);

}  // namespace mvtables
