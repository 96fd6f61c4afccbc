// A monotonic clock for time-outs and frame timing. It is the system's
// monotonic clock unless a test installs a source of its own, so that a
// time-out of seconds is tested without waiting for it.
#pragma once
#include <cstdint>

#include "mv/export.h"

// Nanoseconds since an arbitrary start; never goes back.
MV_EXPORT uint64_t ClockNowNs(void);
// Milliseconds of the same clock.
MV_EXPORT uint64_t ClockNowMs(void);
// Lets `ms` milliseconds of this clock pass on the calling thread.
MV_EXPORT void ClockSleepMs(uint32_t ms);

#ifdef __cplusplus
// A replacement clock (tests): what the time is, and what passing time means.
class MV_CLASS_EXPORT ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual uint64_t NowNs() = 0;
  virtual void SleepNs(uint64_t ns) = 0;
};
// Makes `source` the clock of every caller; null restores the system clock.
// The source must stay alive until it is replaced.
MV_CLASS_EXPORT void ClockSetSource(ClockSource* source);
// 1 while a replacement clock is installed.
MV_EXPORT int ClockIsReplaced(void);
#endif
