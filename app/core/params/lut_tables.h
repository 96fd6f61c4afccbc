// Helpers of the table builders: entry access by output width.
#pragma once
#include <cstdint>

namespace mvparams {

// Tables a set holds for a channel count.
int TablesOf(int channels);

// Entries of a table of `bytes` bytes with `outBits`-bit entries.
inline int64_t EntriesOf(int outBits, int bytes) { return outBits == 16 ? bytes / 2 : bytes; }

inline void PutEntry(void* table, int outBits, int64_t index, uint32_t value) {
  if (outBits == 16)
    static_cast<uint16_t*>(table)[index] = static_cast<uint16_t>(value);
  else
    static_cast<uint8_t*>(table)[index] = static_cast<uint8_t>(value);
}

}  // namespace mvparams
