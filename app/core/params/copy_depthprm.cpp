// Copying a depth record between holders that each own their tables.
#include <cstring>

#include "lut_tables.h"
#include "mvparams/lutset.h"
#include "mvplatform/memblock.h"

#include <algorithm>

int FnCopyDepthPrm(tag_DEPTHPRM* dst, const tag_DEPTHPRM* src) {
  if (dst == nullptr || src == nullptr) return -1;
  if (dst == src) return 0;
  bool realloc = dst->Code != src->Code;
  for (int c = 0; c < mvparams::TablesOf(src->Channels); ++c) realloc = realloc || dst->Lut[c] == nullptr;
  if (realloc) {
    int result = FnAllocLutSet(src->Channels, src->LutBytes, dst->Lut);
    if (result != 0) return result;
  }
  void* own[4];
  std::memcpy(own, dst->Lut, sizeof own);
  *dst = *src;
  std::memcpy(dst->Lut, own, sizeof own);
  for (int c = 0; c < 4; ++c) {
    if (dst->Lut[c] == nullptr || src->Lut[c] == nullptr || src->LutBytes <= 0) continue;
    // Never more than either block holds, whatever the record claims.
    size_t bytes = std::min({static_cast<size_t>(src->LutBytes), MemSize(MemHandle(dst->Lut[c])),
                             MemSize(MemHandle(src->Lut[c]))});
    std::memcpy(dst->Lut[c], src->Lut[c], bytes);
  }
  return 0;
}
