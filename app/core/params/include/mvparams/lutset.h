// Look-up-table sets: the four channel tables of a tag_DEPTHPRM, each a locked
// movable memory block. A set for one or two channels holds table 0 only,
// three channels tables 0-2, four channels tables 0-3.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mvparams/prmrecords.h"

// Frees the set, then allocates the channels' zeroed tables of `bytes` each.
// 0; -1 for a null set or no bytes; -3 when a table cannot be had (the set is
// then empty).
MV_CLASS_EXPORT int FnAllocLutSet(int channels, int bytes, void* set[4]);
// Unlocks and frees each present table and nulls its pointer. 0; -1 for a null set.
MV_CLASS_EXPORT int FnFreeLutSet(void* set[4]);
// Tables from the channels' linear rules (the earlier rule wins where rules
// overlap; entries no rule covers are 0). 0 or the allocation's code.
MV_CLASS_EXPORT int FnLutFromLines(int channels, int outBits, int bytes, void* set[4],
                                   const tag_CHANNELRULES rules[4]);
// Tables from the channels' bit selectors. 0 or the allocation's code.
MV_CLASS_EXPORT int FnLutFromBits(int channels, int outBits, int bytes, void* set[4],
                                  const uint8_t selectors[4][16]);
// Copies a record by value while the destination keeps (and if needed
// re-allocates) tables of its own, whose contents are copied. 0 or the
// allocation's code.
MV_CLASS_EXPORT int FnCopyDepthPrm(tag_DEPTHPRM* dst, const tag_DEPTHPRM* src);
