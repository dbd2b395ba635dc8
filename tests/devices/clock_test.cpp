// SPDX-License-Identifier: MIT
#include "platform/devices/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using devices::Millis;
using devices::TimePoint;

class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { devices::UseVirtualClock(); }
  void TearDown() override { devices::UseMonotonicClock(); }
};

TEST_F(VirtualClockTest, SleepJumpsToTheDeadlineRunningEventsInTimeOrder) {
  std::vector<int> order;
  TimePoint start = devices::Now();
  devices::Schedule(start + Millis(300), [&] { order.push_back(3); });
  devices::Schedule(start + Millis(100), [&] { order.push_back(1); });
  devices::Schedule(start + Millis(100), [&] { order.push_back(2); });
  devices::Schedule(start + Millis(900), [&] { order.push_back(9); });

  EXPECT_FALSE(devices::SleepUntil(start + Millis(500)));

  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(devices::Now() - start, Millis(500));
  EXPECT_EQ(devices::NextDue(), start + Millis(900));
}

TEST_F(VirtualClockTest, WakeEndsTheWaitAtTheEventThatSatisfiesIt) {
  bool replied = false;
  TimePoint start = devices::Now();
  devices::Schedule(start + Millis(40), [&] { replied = true; });

  EXPECT_TRUE(devices::SleepUntil(start + Millis(1000), [&] { return replied; }));
  EXPECT_EQ(devices::Now() - start, Millis(40));
}

TEST_F(VirtualClockTest, CancelledEventsNeverRunAndEventsMayScheduleOthers) {
  int runs = 0;
  TimePoint start = devices::Now();
  devices::TimerId dropped = devices::Schedule(start + Millis(10), [&] { runs += 100; });
  devices::Schedule(start + Millis(20), [&] {
    ++runs;
    devices::Schedule(devices::Now() + Millis(5), [&] { ++runs; });
  });
  devices::Cancel(dropped);

  devices::SleepFor(Millis(30));
  EXPECT_EQ(runs, 2);
}

// An event that schedules itself again for the present or the past, as a
// device with a short interval does once a pass takes longer than that
// interval: each pass runs it once and ends, and the clock never goes back.
TEST_F(VirtualClockTest, APassEndsWhateverItsEventsSchedule) {
  TimePoint start = devices::Now() + Millis(100);
  devices::SleepUntil(start);
  struct Again {
    Millis ahead;
    int runs = 0;
    void Schedule() {
      devices::Schedule(devices::Now() + ahead, [this] {
        ++runs;
        Schedule();
      });
    }
  };
  Again present{Millis(0)};
  Again past{Millis(-50)};
  present.Schedule();
  past.Schedule();

  devices::RunDue();
  EXPECT_EQ(present.runs, 1);
  EXPECT_EQ(past.runs, 1);
  devices::RunDue();
  EXPECT_EQ(present.runs, 2);
  EXPECT_EQ(past.runs, 2);

  // A wait runs them pass after pass at the same instant.
  EXPECT_TRUE(devices::SleepUntil(start + Millis(10), [&] { return present.runs >= 5; }));
  EXPECT_EQ(present.runs, 5);
  EXPECT_EQ(devices::Now(), start);
}

// Blocking is left to whoever set a blocker (the display), with the deadline
// and the descriptor; the virtual clock never blocks.
TEST(ClockBlockerTest, BlockingWaitsGoThroughTheBlockerOnTheMonotonicClockOnly) {
  std::vector<std::pair<TimePoint, devices::WaitFd>> calls;
  devices::SetBlocker([&](TimePoint until, devices::WaitFd fd) {
    calls.emplace_back(until, fd);
    return devices::PollOrSleepUntil(until, fd);
  });
  TimePoint deadline = devices::Now() + Millis(2);
  EXPECT_FALSE(devices::SleepUntil(deadline, nullptr, devices::WaitFd{-1, 0}));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().first, deadline);
  EXPECT_EQ(calls.back().second.fd, -1);

  calls.clear();
  devices::UseVirtualClock();
  devices::SleepFor(Millis(5000));
  EXPECT_TRUE(calls.empty());
  devices::UseMonotonicClock();
  devices::SetBlocker(nullptr);
}

}  // namespace
