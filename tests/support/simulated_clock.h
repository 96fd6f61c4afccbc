// A clock that the test drives, installed as the platform clock for its
// lifetime. Every reading moves it on by a step, so that a loop that polls
// until a time-out ends after a known number of readings, and every move
// runs the tick actions: simulated devices do their work as time passes.
// Driven from one thread.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "mvplatform/clock.h"

namespace mvtest {

class SimulatedClock : public ClockSource {
 public:
  explicit SimulatedClock(uint64_t stepNs = 1'000'000) : step_(stepNs) { ClockSetSource(this); }
  ~SimulatedClock() override { ClockSetSource(nullptr); }
  SimulatedClock(const SimulatedClock&) = delete;
  SimulatedClock& operator=(const SimulatedClock&) = delete;

  uint64_t NowNs() override {
    Advance(step_);
    return now_;
  }
  void SleepNs(uint64_t ns) override { Advance(ns); }

  void Advance(uint64_t ns) {
    now_ += ns;
    for (auto& action : ticks_) action(now_);
  }
  // Runs `action` with the new time whenever the clock moves.
  void OnTick(std::function<void(uint64_t nowNs)> action) { ticks_.push_back(std::move(action)); }

  uint64_t NowMsWithoutTick() const { return now_ / 1'000'000u; }
  uint64_t ElapsedMs() const { return (now_ - start_) / 1'000'000u; }

 private:
  // An arbitrary start far from zero, as a system clock has.
  static constexpr uint64_t kStart = 86'400'000'000'000ull;
  uint64_t step_;
  uint64_t now_ = kStart;
  uint64_t start_ = kStart;
  std::vector<std::function<void(uint64_t)>> ticks_;
};

}  // namespace mvtest
