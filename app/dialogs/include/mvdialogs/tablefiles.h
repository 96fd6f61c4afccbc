// The text files of the depth and tone dialog: linear rules (.lin), bit
// selections (.bit) and look-up tables (.lut). A file holds the data of all
// four channels; readers take the channels of the conversion only.
//
// Readers read lines of at most 126 characters (the rest of a longer line is
// read as the next line, so a file costs no more than the lines a reader
// needs), parse them into the caller's temporary and check every count and
// value; a file that is short, malformed or holds a value no
// depth has gives kTableFileRefused, and the caller then keeps its tables as
// they were. A file made for another depth loads: rules and bit codes keep
// what the file says and are cut to the conversion where they are shown and
// used; table entries are cut to its output as they are read. Numbers are
// plain decimals, whatever the locale.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "mv/export.h"
#include "mvdialogs/depthconv.h"
#include "mvparams/prmrecords.h"

namespace mvtables {

// The file cannot be loaded: it ends early or a line is not what it must be.
constexpr int kTableFileRefused = -311;
// The largest value of any depth, the last code naming an input bit (bit 15)
// and the lines of a table for an 8-bit input.
constexpr int64_t kMaxSample = 65535;
constexpr int64_t kLastBitCode = 17;
constexpr int kEntries8 = 256;

// Entry i of a table computed as i x gain + offset, truncated toward zero:
// 0 for values not at or above 0 (NaN included), `max` above it.
MV_CLASS_EXPORT uint32_t LinearEntry(int64_t i, double gain, double offset, uint32_t max);

// .lin: line 1 the rule counts of channels 0..3, then per channel 16 lines
// "InputLo, InputHi, OutputLo, OutputHi", the unused ones "0, 0, 0, 0".
// Every channel takes its count (0..16) from line 1; the rules are read for
// the conversion's channels only, and every rule not read is zero.
MV_CLASS_EXPORT int ReadLinFile(std::istream& in, const TDepthConversion& conv, tag_CHANNELRULES out[4]);
// Channels beyond the conversion are written as its default rules.
MV_CLASS_EXPORT std::string WriteLinFile(const TDepthConversion& conv, const tag_CHANNELRULES rules[4]);

// .bit: per channel 16 lines of one selector code each, output bits 0..15;
// the lines of bits an 8-bit output lacks read "0".
MV_CLASS_EXPORT int ReadBitFile(std::istream& in, const TDepthConversion& conv, uint8_t codes[4][16]);
// Channels beyond the conversion are written as its default codes.
MV_CLASS_EXPORT std::string WriteBitFile(const TDepthConversion& conv, const uint8_t codes[4][16]);

// .lut: one line per input value, "e0, e1, e2, e3, " with the entry of each
// channel. A 16-bit input takes the 256 lines of an 8-bit input's file as its
// first entries (the entries give fewer than Entries() values then).
MV_CLASS_EXPORT int ReadLutFile(std::istream& in, const TDepthConversion& conv, std::vector<uint32_t> entries[4]);
// `tables`: the conversion's channel tables (bytes for an 8-bit output,
// 16-bit words for a 16-bit one); channels beyond it are written from the
// default gain.
MV_CLASS_EXPORT std::string WriteLutFile(const TDepthConversion& conv, const void* const tables[4]);

}  // namespace mvtables
