// SPDX-License-Identifier: MIT
#include "platform/devices/clock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace devices {
namespace {

struct Timer {
  TimerId id;
  std::function<void()> fn;
};

struct ClockState {
  bool isVirtual = false;
  TimePoint virtualNow{};
  TimerId nextId = 1;
  // Keyed by due time, then by id so that equal times keep their order.
  std::map<std::pair<TimePoint, TimerId>, std::function<void()>> timers;
  Blocker blocker;
};

ClockState& State() {
  static ClockState state;
  return state;
}

}  // namespace

TimePoint Now() {
  const ClockState& s = State();
  return s.isVirtual ? s.virtualNow : Clock::now();
}

void UseVirtualClock(TimePoint start) {
  ClockState& s = State();
  s.isVirtual = true;
  s.virtualNow = start;
  s.timers.clear();
}

void UseMonotonicClock() {
  ClockState& s = State();
  s.isVirtual = false;
  s.timers.clear();
}

bool IsVirtualClock() { return State().isVirtual; }

TimerId Schedule(TimePoint at, std::function<void()> fn) {
  ClockState& s = State();
  TimerId id = s.nextId++;
  s.timers.emplace(std::make_pair(at, id), std::move(fn));
  return id;
}

void Cancel(TimerId id) {
  ClockState& s = State();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    if (it->first.second == id) {
      s.timers.erase(it);
      return;
    }
  }
}

TimePoint NextDue() {
  const ClockState& s = State();
  return s.timers.empty() ? TimePoint::max() : s.timers.begin()->first.first;
}

void RunDue() {
  ClockState& s = State();
  // Only the events due when the pass begins: an event that schedules itself
  // again at once (or whose run took longer than its interval) waits for the
  // next pass, so that a pass always ends.
  const auto end = s.timers.upper_bound(std::make_pair(Now(), TimerId(-1)));
  std::vector<std::pair<TimePoint, TimerId>> due;
  for (auto it = s.timers.begin(); it != end; ++it) due.push_back(it->first);
  for (const auto& key : due) {
    auto it = s.timers.find(key);
    if (it == s.timers.end()) continue;  // cancelled by an earlier event of this pass
    auto node = s.timers.extract(it);
    node.mapped()();  // may schedule or cancel further events
  }
}

void SetBlocker(Blocker blocker) { State().blocker = std::move(blocker); }

void RunBlockerOnce() {
  ClockState& s = State();
  if (!s.isVirtual && s.blocker) s.blocker(Clock::now(), WaitFd{});
}

bool PollOrSleepUntil(TimePoint until, WaitFd fd) {
  if (fd.fd < 0) {
    std::this_thread::sleep_until(until);
    return false;
  }
  for (;;) {
    TimePoint now = Clock::now();
    long long ms = 0;
    if (until > now) {
      auto left = std::chrono::ceil<Millis>(until - now).count();
      ms = std::min<long long>(left, INT_MAX);
    }
    pollfd p{fd.fd, fd.events, 0};
    int r = ::poll(&p, 1, static_cast<int>(ms));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) {
      // Cannot poll: keep the deadline rather than spin.
      std::this_thread::sleep_until(until);
      return false;
    }
  }
}

bool SleepUntil(TimePoint deadline, const std::function<bool()>& wake, WaitFd fd) {
  ClockState& s = State();
  for (;;) {
    RunDue();
    if (wake && wake()) return true;
    TimePoint now = Now();
    if (now >= deadline) return false;
    // An event left due by the pass runs in the next one, without moving the
    // clock back.
    TimePoint until = std::max(now, std::min(deadline, NextDue()));
    if (s.isVirtual) {
      s.virtualNow = until;
    } else if (s.blocker) {
      s.blocker(until, fd);
    } else {
      PollOrSleepUntil(until, fd);
    }
  }
}

}  // namespace devices
