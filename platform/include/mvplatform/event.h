// Events a thread waits for and another thread, or a device, signals: the
// way a driver reports the end of a transfer. Handles are numbers looked up
// in a registry, so a stale handle is refused, never followed. Time-outs are
// measured with the platform clock (mvplatform/clock.h).
#pragma once
#include <cstdint>

#include "mv/export.h"

typedef struct MvEventTag* HEVENT;

enum {
  MV_WAIT_SIGNALLED = 0,
  MV_WAIT_TIMEOUT = 1,
  MV_WAIT_FAILED = -1,  // unknown handle, or the event was closed while waited for
};
constexpr uint32_t MV_WAIT_INFINITE = 0xFFFFFFFFu;

// A new event; a manual-reset event stays signalled until EventReset, an
// automatic one releases one wait and resets itself. Null when out of memory.
MV_EXPORT HEVENT EventCreate(int manualReset, int initiallySignalled);
// 0, or -1 for an unknown handle.
MV_EXPORT int EventSet(HEVENT event);
MV_EXPORT int EventReset(HEVENT event);
MV_EXPORT int EventClose(HEVENT event);
// Waits until the event is signalled or `timeoutMs` have passed.
MV_EXPORT int EventWait(HEVENT event, uint32_t timeoutMs);
