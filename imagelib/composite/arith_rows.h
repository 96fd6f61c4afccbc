// Row loops of the arithmetic operations over the rules of arith_rules.h.
// Samples of a row are independent and alike, so a row is a run of samples
// inside the operand followed by a run outside it, whatever the channels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "mvraster.h"

namespace mvcomposite {

// The stored 8-bit value of every source sample a and operand sample b:
// table[a * 256 + b] inside the operand, table[65536 + a] outside it.
using StoredTable = std::unique_ptr<uint8_t[]>;

// Stores nInside samples from src and operand, then nOutside samples from
// src alone, at dst. `table` is the operation's StoredTable when the loop
// looks values up.
using ArithRow = void (*)(const RasterContext& ctx, const uint8_t* table, const uint8_t* src,
                          const uint8_t* operand, uint8_t* dst, size_t nInside, size_t nOutside);

// The loop for an operation code 0..14 at 8 or 16 bits per sample and the
// context's post-processing (its normalisation excepted, which runs through
// the engine's driver), for an image of `samples` samples. When the loop
// looks values up, *table receives the table it needs. Null for an
// unsupported code or depth, or when the table cannot be had.
ArithRow ArithRowFor(int32_t operation, int bitsPerSample, const RasterContext& ctx, int64_t samples,
                     StoredTable* table);

}  // namespace mvcomposite
