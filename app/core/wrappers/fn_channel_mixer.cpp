// Channel mixer: one row of five doubles per output channel.
#include "mvcolor.h"
#include "mvwrappers/wrappers.h"

int FnChannelMixer(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_CHMIXPRM* record) {
  return COLOR_ChannelMixer(&dst->GetDesc(), dst->GetBits(), &src->GetDesc(), src->GetBits(), record->Mix[0],
                            record->Mix[1], record->Mix[2], record->Mix[3], &common->PostProc);
}
