// Events on a mutex and a condition variable, reached through a registry.
#include "mvplatform/event.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "mvplatform/clock.h"

namespace {
// The three flags are read and written only under this event's own mutex; waiters sleep on
// `changed`, which EventSet and EventClose notify.
struct Event {
  std::mutex mutex;
  std::condition_variable changed;
  bool manualReset = false;
  bool signalled = false;
  bool closed = false;
};

// Guards both g_events and g_nextId; each event's own mutex is taken only after this one is
// released.
std::mutex g_registryMutex;
std::unordered_map<uintptr_t, std::shared_ptr<Event>> g_events;
// Handles are these ids cast to pointers; starting at 1 keeps a null handle unknown, and an id is
// not handed out again while the counter lasts.
uintptr_t g_nextId = 1;

// Hands back a shared copy, so an event closed meanwhile stays alive for the caller's call.
std::shared_ptr<Event> Find(HEVENT handle) {
  std::lock_guard lock(g_registryMutex);
  auto it = g_events.find(reinterpret_cast<uintptr_t>(handle));
  return it == g_events.end() ? nullptr : it->second;
}

// The only slice a wait sleeps under a replacement clock, so that the test
// clock decides how time passes while the wait still sees a signal soon.
constexpr uint32_t kReplacedClockSliceMs = 1;
}  // namespace

HEVENT EventCreate(int manualReset, int initiallySignalled) {
  auto event = std::make_shared<Event>();
  event->manualReset = manualReset != 0;
  event->signalled = initiallySignalled != 0;
  std::lock_guard lock(g_registryMutex);
  const uintptr_t id = g_nextId++;
  g_events.emplace(id, std::move(event));
  return reinterpret_cast<HEVENT>(id);
}

int EventSet(HEVENT handle) {
  std::shared_ptr<Event> event = Find(handle);
  if (!event) return -1;
  {
    std::lock_guard lock(event->mutex);
    event->signalled = true;
  }
  // Wakes every waiter: a manual-reset event releases them all, and an automatic one lets the
  // first to take the lock clear it.
  event->changed.notify_all();
  return 0;
}

int EventReset(HEVENT handle) {
  std::shared_ptr<Event> event = Find(handle);
  if (!event) return -1;
  std::lock_guard lock(event->mutex);
  event->signalled = false;
  return 0;
}

int EventClose(HEVENT handle) {
  std::shared_ptr<Event> event;
  {
    std::lock_guard lock(g_registryMutex);
    auto it = g_events.find(reinterpret_cast<uintptr_t>(handle));
    if (it == g_events.end()) return -1;
    // Waiters hold their own copies, so the event outlives its erasure until they see `closed`.
    event = std::move(it->second);
    g_events.erase(it);
  }
  {
    std::lock_guard lock(event->mutex);
    event->closed = true;
  }
  event->changed.notify_all();
  return 0;
}

int EventWait(HEVENT handle, uint32_t timeoutMs) {
  std::shared_ptr<Event> event = Find(handle);
  if (!event) return MV_WAIT_FAILED;
  const bool infinite = timeoutMs == MV_WAIT_INFINITE;
  // With 250 ms the deadline is now plus 250,000,000 ns; for an infinite wait the value is
  // ignored.
  const uint64_t deadline = ClockNowNs() + static_cast<uint64_t>(timeoutMs) * 1'000'000u;
  std::unique_lock lock(event->mutex);
  for (;;) {
    // Tested before `signalled`, so a closed event fails even while signalled.
    if (event->closed) return MV_WAIT_FAILED;
    if (event->signalled) {
      if (!event->manualReset) event->signalled = false;
      return MV_WAIT_SIGNALLED;
    }
    const uint64_t now = ClockNowNs();
    if (!infinite && now >= deadline) return MV_WAIT_TIMEOUT;
    // Under a replacement clock the wait polls in 1 ms slices, unlocked so setters can get in, and
    // the test clock decides when the deadline passes.
    if (ClockIsReplaced()) {
      lock.unlock();
      ClockSleepMs(kReplacedClockSliceMs);
      lock.lock();
    } else if (infinite) {
      event->changed.wait(lock);
    } else {
      // Spurious or early wakes loop back to recheck the flags and the deadline.
      event->changed.wait_for(lock, std::chrono::nanoseconds(deadline - now));
    }
  }
}
