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

// Waits until `deadline`, running scheduled events as they fall due. With
// `wake`, returns early (true) as soon as it holds, checked after each event;
// returns false when the deadline was reached first. On the monotonic clock,
// `realWait(until)` may be given to block on something else (a poll on a file
// descriptor) instead of sleeping; it returns true when it was woken early.
bool SleepUntil(TimePoint deadline, const std::function<bool()>& wake = nullptr,
                const std::function<bool(TimePoint)>& realWait = nullptr);

inline bool SleepFor(Millis ms, const std::function<bool()>& wake = nullptr) {
  return SleepUntil(Now() + ms, wake);
}

}  // namespace devices
