// Row loops of the arithmetic operations over the rules of arith_rules.h.
// Samples of a row are independent and alike, so a row is a run of samples
// inside the operand followed by a run outside it, whatever the channels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mvraster.h"

namespace mvcomposite {

// Stores nInside samples from src and operand, then nOutside samples from
// src alone, at dst.
using ArithRow = void (*)(const RasterContext& ctx, const uint8_t* src, const uint8_t* operand, uint8_t* dst,
                          size_t nInside, size_t nOutside);

// The loop for an operation code 0..14 at 8 or 16 bits per sample; post says
// whether any post-processing flag is set (normalisation excepted, which
// runs through the engine's driver). Null for anything else.
ArithRow ArithRowFor(int32_t operation, int bitsPerSample, bool post);

}  // namespace mvcomposite
