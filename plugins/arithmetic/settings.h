// The settings of one arithmetic function and their INI section.
#pragma once
#include <cstdint>
#include <string>

#include "mv/imagedesc.h"
#include "mv/optcommon.h"

namespace arith {

// Operation codes run 0 (sum) .. 14 (arctangent).
constexpr int32_t kLastType = 14;

struct ArithmeticSettings {
  std::string FileName;  // the operand BMP, a path of any length
  int32_t Type = 0;      // the operation code
  tag_IMAGEDESC Desc{};  // the backup image as Prepare saw it: what the operand must fit
};

// Reads the function's section: FileName and Type into `settings` (Type held
// to 0..14), the common block's persisted fields into `block`, each key
// defaulting to the value it replaces.
void ReadSettings(const std::string& iniPath, const char* section, ArithmeticSettings* settings, tag_OPTCOMMON* block);
// Writes all fifteen keys of the section and saves the file.
void WriteSettings(const std::string& iniPath, const char* section, const ArithmeticSettings& settings,
                   const tag_OPTCOMMON& block);

}  // namespace arith
