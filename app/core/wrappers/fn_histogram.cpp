// Histogram of every channel.
#include <cstring>

#include "mvcolor.h"
#include "mvwrappers/wrappers.h"

int FnHistogram(const CMovraImg* img, const tag_OPTCOMMON* /*common*/, tag_HISTDATA* record) {
  // Zeroed first: the clean-up frees whatever tables are set.
  std::memset(record, 0, sizeof(*record));
  return COLOR_GetHistgram(&img->GetDesc(), img->GetBits(), &record->table[0], &record->table[1], &record->table[2],
                           &record->table[3], &record->levels, record->distinct);
}
