// The monotonic clock and its test replacement.
#include "mvplatform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {
// A replacement source, when set, answers both the time and the sleeps; the acquire loads pair
// with the release store in ClockSetSource.
std::atomic<ClockSource*> g_source{nullptr};

uint64_t SystemNowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}
}  // namespace

uint64_t ClockNowNs() {
  ClockSource* source = g_source.load(std::memory_order_acquire);
  return source != nullptr ? source->NowNs() : SystemNowNs();
}

uint64_t ClockNowMs() { return ClockNowNs() / 1'000'000u; }

void ClockSleepMs(uint32_t ms) {
  if (ClockSource* source = g_source.load(std::memory_order_acquire)) {
    source->SleepNs(static_cast<uint64_t>(ms) * 1'000'000u);
    return;
  }
  // Splits the milliseconds, e.g. 2500 ms into 2 s and 500,000,000 ns; an interrupted sleep
  // resumes with the remaining time that clock_nanosleep wrote back into ts.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
  }
}

void ClockSetSource(ClockSource* source) { g_source.store(source, std::memory_order_release); }

int ClockIsReplaced() { return g_source.load(std::memory_order_acquire) != nullptr ? 1 : 0; }
