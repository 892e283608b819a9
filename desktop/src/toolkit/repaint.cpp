// Repaint requests: a schedule of instants per window, shared with other threads behind a lock.
#include "repaint.h"

namespace velkor {

void RepaintSchedule::request_at(Instant when) {
  pending_.insert(when);
  // Dropping the latest keeps every earlier request, and the frame that runs for them lets the
  // application ask again for anything still outstanding.
  while (pending_.size() > kMaxPending) pending_.erase(std::prev(pending_.end()));
}

std::optional<Instant> RepaintSchedule::earliest() const {
  if (pending_.empty()) return std::nullopt;
  return *pending_.begin();
}

bool RepaintSchedule::due(Instant now) const { return !pending_.empty() && *pending_.begin() <= now; }

bool RepaintSchedule::take_due(Instant now) {
  const auto end = pending_.upper_bound(now);
  const bool any = end != pending_.begin();
  pending_.erase(pending_.begin(), end);
  return any;
}

RepaintState::RepaintState(std::function<void()> wake) : wake_(std::move(wake)) {}

void RepaintState::request_now() { request_at(SteadyClock::now()); }

void RepaintState::request_after(SteadyClock::duration delay) {
  if (delay < SteadyClock::duration::zero()) delay = SteadyClock::duration::zero();
  request_at(SteadyClock::now() + delay);
}

void RepaintState::request_at(Instant when) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    schedule_.request_at(when);
    ++requests_;
    wake = wake_;
  }
  // Outside the lock: the wake call may take the window system's own lock.
  if (wake) wake();
}

std::optional<Instant> RepaintState::earliest() const {
  std::lock_guard lock(mutex_);
  return schedule_.earliest();
}

bool RepaintState::take_due(Instant now) {
  std::lock_guard lock(mutex_);
  return schedule_.take_due(now);
}

void RepaintState::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

std::uint64_t RepaintState::request_count() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RepaintHandle::request_repaint() const {
  if (state_) state_->request_now();
}

void RepaintHandle::request_repaint_after(SteadyClock::duration delay) const {
  if (state_) state_->request_after(delay);
}

}  // namespace velkor
