/*
 * Checks the platform clock and events. A mvtest::SimulatedClock replaces the system clock while
 * it lives, so sleeps and event time-outs pass at once and can be measured exactly, and its OnTick
 * callback lets a test act at a chosen moment. EventCreate takes a manual-reset flag and an
 * initial state, and calls on closed or null handles are refused.
 */
#include <gtest/gtest.h>

#include <thread>

#include "mvplatform/clock.h"
#include "mvplatform/event.h"
#include "simulated_clock.h"

namespace {

TEST(Clock, SystemClockRunsForwardAndATestSourceReplacesIt) {
  EXPECT_EQ(ClockIsReplaced(), 0);
  const uint64_t a = ClockNowNs();
  const uint64_t b = ClockNowNs();
  EXPECT_LE(a, b);
  {
    mvtest::SimulatedClock clock(0);
    EXPECT_EQ(ClockIsReplaced(), 1);
    const uint64_t start = ClockNowMs();
    ClockSleepMs(5000);  // passes at once on the simulated clock
    EXPECT_EQ(ClockNowMs() - start, 5000u);
  }
  EXPECT_EQ(ClockIsReplaced(), 0);
  // Leaving the block brought back the system clock, which has not gone back past the earlier
  // reading.
  EXPECT_GE(ClockNowNs(), b);
}

TEST(Event, ManualAndAutomaticReset) {
  HEVENT manual = EventCreate(1, 1);
  HEVENT automatic = EventCreate(0, 1);
  ASSERT_NE(manual, nullptr);
  ASSERT_NE(automatic, nullptr);
  EXPECT_EQ(EventWait(manual, 0), MV_WAIT_SIGNALLED);
  EXPECT_EQ(EventWait(manual, 0), MV_WAIT_SIGNALLED);  // stays signalled
  EXPECT_EQ(EventWait(automatic, 0), MV_WAIT_SIGNALLED);
  EXPECT_EQ(EventWait(automatic, 0), MV_WAIT_TIMEOUT);  // released one wait
  EXPECT_EQ(EventReset(manual), 0);
  EXPECT_EQ(EventWait(manual, 0), MV_WAIT_TIMEOUT);
  EXPECT_EQ(EventClose(manual), 0);
  EXPECT_EQ(EventClose(automatic), 0);
}

TEST(Event, StaleAndNullHandlesAreRefused) {
  HEVENT event = EventCreate(0, 0);
  ASSERT_EQ(EventClose(event), 0);
  for (HEVENT h : {event, static_cast<HEVENT>(nullptr)}) {
    EXPECT_EQ(EventSet(h), -1);
    EXPECT_EQ(EventReset(h), -1);
    EXPECT_EQ(EventWait(h, 10), MV_WAIT_FAILED);
    EXPECT_EQ(EventClose(h), -1);
  }
}

TEST(Event, TimeOutsAreMeasuredWithThePlatformClock) {
  mvtest::SimulatedClock clock(0);
  HEVENT event = EventCreate(0, 0);
  const uint64_t start = clock.NowMsWithoutTick();
  EXPECT_EQ(EventWait(event, 5000), MV_WAIT_TIMEOUT);
  EXPECT_GE(clock.NowMsWithoutTick() - start, 5000u);
  EXPECT_LE(clock.NowMsWithoutTick() - start, 5001u);

  // A device that signals 30 ms into the wait ends it there.
  bool armed = true;
  const uint64_t due = clock.NowMsWithoutTick() + 30;
  clock.OnTick([&](uint64_t nowNs) {
    // Nanoseconds become milliseconds to compare with due; armed makes sure the event is set only
    // once.
    if (armed && nowNs / 1'000'000u >= due) {
      armed = false;
      EventSet(event);
    }
  });
  EXPECT_EQ(EventWait(event, 5000), MV_WAIT_SIGNALLED);
  // The clock stands exactly at due, so the wait stopped advancing time at the tick that signalled
  // it.
  EXPECT_EQ(clock.NowMsWithoutTick(), due);
  EventClose(event);
}

TEST(Event, AnotherThreadReleasesAnEndlessWait) {
  HEVENT event = EventCreate(0, 0);
  // The set may land before or after the wait begins; either way the automatic event stays
  // signalled until one wait takes it.
  std::thread setter([event] { EventSet(event); });
  EXPECT_EQ(EventWait(event, MV_WAIT_INFINITE), MV_WAIT_SIGNALLED);
  setter.join();
  // Closing the event ends a wait on it.
  HEVENT closing = EventCreate(1, 0);
  std::thread closer([closing] { EventClose(closing); });
  const int rc = EventWait(closing, MV_WAIT_INFINITE);
  closer.join();
  EXPECT_EQ(rc, MV_WAIT_FAILED);
  EventClose(event);
}

}  // namespace
