// The default method data of a depth or tone conversion, per channel: what
// the parameter store starts with and what the depth dialog's Default button
// and its files use for channels a conversion lacks.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mvparams/prmrecords.h"

// One rule {0, input max, 0, output max}; for 16 to 8 bits two rules,
// {0, 65280, 0, 255} then {65281, 65535, 255, 255}. Unused rules are zero.
MV_CLASS_EXPORT tag_CHANNELRULES FnDefaultLineRules(int inBits, int outBits);
// Selector codes of output bits 0..15: 8 to 8 and 16 to 16 bits keep the
// bits, 8 to 16 bits repeats the input byte, 16 to 8 bits takes the high byte.
// Bits an 8-bit output lacks are constant 0.
MV_CLASS_EXPORT void FnDefaultBitSelect(int inBits, int outBits, uint8_t selectors[16]);
// Gain of the default table: 1, 257 for 8 to 16 bits, 1/256 for 16 to 8 bits.
MV_CLASS_EXPORT double FnDefaultLutGain(int inBits, int outBits);
