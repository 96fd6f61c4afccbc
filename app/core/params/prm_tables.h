// The fixed tables of the store: the depth kinds with their defaults and the
// FuncId map.
#pragma once
#include <cstdint>

#include "mvparams/movraprm.h"

namespace mvparams {

struct DepthKindInfo {
  const char* section;
  int channels;
  int inBits;
  int outBits;
  const char* baseName;  // appended to the data folder
};

// Depth kinds by DepthKind, display tables by DisplayKind.
extern const DepthKindInfo kDepthKinds[DepthKindCount];
extern const DepthKindInfo kDisplayKinds[DisplayKindCount];

// The record and its default for one kind.
void SetDepthDefaults(tag_DEPTHPRM& record, const DepthKindInfo& info, const std::string& dataDir);

// The common block's default for a FuncId.
tag_OPTCOMMON DefaultCommon(int funcId);

}  // namespace mvparams
