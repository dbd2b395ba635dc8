// SPDX-License-Identifier: MIT
// The one clock behind every wait and pause of the platform layer.
//
// The program runs on the monotonic clock. Tests switch to a virtual clock that
// never sleeps: a wait jumps straight to the next scheduled event or to its
// deadline, whichever comes first, so that long device exchanges cost no real
// time and their durations are exact.
//
// Scheduled events (a simulated device's reply after its latency, an unplug
// mid-exchange) run on the waiting thread, inside SleepUntil and the waits of
// the device sources, in time order.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace devices {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Millis = std::chrono::milliseconds;

using TimerId = std::uint64_t;

// Current time of the active clock.
TimePoint Now();

// Switches between the monotonic clock (the default) and a virtual clock that
// starts at `start` and only moves when someone waits. Switching drops every
// scheduled event.
void UseVirtualClock(TimePoint start = TimePoint{});
void UseMonotonicClock();
bool IsVirtualClock();

// Runs `fn` on the waiting thread once the clock reaches `at`. Events due at the
// same time run in the order they were scheduled.
TimerId Schedule(TimePoint at, std::function<void()> fn);
void Cancel(TimerId id);

// Earliest scheduled event, or TimePoint::max() when there is none.
TimePoint NextDue();

// Runs the events that are due now, in time order. Events that they schedule
// for now or earlier run in the next pass, not in this one.
void RunDue();

// A file descriptor whose readiness ends a wait early, with the poll() events
// it is waited for; -1 for none.
struct WaitFd {
  int fd = -1;
  short events = 0;
};

// How the thread blocks on the monotonic clock: until `until`, or until `fd`
// is ready (true). The plain way polls the descriptor or sleeps; the window
// system puts its display's way in place, which keeps the windows alive
// meanwhile. Whatever blocks must return by `until`.
using Blocker = std::function<bool(TimePoint until, WaitFd fd)>;
void SetBlocker(Blocker blocker);  // empty: the plain way
bool PollOrSleepUntil(TimePoint until, WaitFd fd);
// Passes through the blocker once without blocking (its end is now), so that
// what it keeps alive runs even while a wait finds no time to block. Nothing
// to do on the virtual clock or the plain way.
void RunBlockerOnce();

// Waits until `deadline`, running scheduled events as they fall due. With
// `wake`, returns early (true) as soon as it holds, checked after each event
// and after `fd` became ready; returns false when the deadline was reached
// first. The virtual clock jumps instead of blocking.
bool SleepUntil(TimePoint deadline, const std::function<bool()>& wake = nullptr, WaitFd fd = {});

inline bool SleepFor(Millis ms, const std::function<bool()>& wake = nullptr) {
  return SleepUntil(Now() + ms, wake);
}

}  // namespace devices
