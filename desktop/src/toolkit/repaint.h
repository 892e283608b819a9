// Repaint requests. The window draws a frame only when something asks for one: input, a request
// for now, or a request for later whose time has come. A RepaintHandle is the only part of the
// window that other threads get; a request from any thread wakes the waiting run loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace velkor {

using SteadyClock = std::chrono::steady_clock;
using Instant = SteadyClock::time_point;

// The pending requests of one window: each is an instant at or after which a frame must run.
// Requests that fall due are taken by the frame that runs; later ones stay for later frames.
class RepaintSchedule {
 public:
  void request_at(Instant when);
  // The earliest pending request, or none.
  std::optional<Instant> earliest() const;
  // Whether a request has fallen due at `now`.
  bool due(Instant now) const;
  // Drops every request due at `now`; returns whether there was one.
  bool take_due(Instant now);
  std::size_t size() const { return pending_.size(); }

 private:
  // A frame that keeps asking for "the rest of 0.35 s" adds one entry per frame; they all fall
  // due together, so a bound only guards against a runaway caller.
  static constexpr std::size_t kMaxPending = 1024;
  std::multiset<Instant> pending_;
};

// Shared by the window and every holder of a handle. Thread-safe.
class RepaintState {
 public:
  // Called after every request, from the requesting thread: wakes the loop's wait.
  explicit RepaintState(std::function<void()> wake = {});

  void request_now();
  void request_after(SteadyClock::duration delay);
  void request_at(Instant when);

  std::optional<Instant> earliest() const;
  bool take_due(Instant now);
  // Replaces the wake call (the run loop installs its own once the window exists). Requests made
  // earlier are kept.
  void set_wake(std::function<void()> wake);
  // Total number of requests ever made (for tests and diagnostics).
  std::uint64_t request_count() const;

 private:
  mutable std::mutex mutex_;
  RepaintSchedule schedule_;
  std::function<void()> wake_;
  std::uint64_t requests_ = 0;
};

// What workers and side threads keep of the window: they can ask for a frame, now or later.
// Copies share the same window; a default-constructed handle asks nothing of anyone.
class RepaintHandle {
 public:
  RepaintHandle() = default;
  explicit RepaintHandle(std::shared_ptr<RepaintState> state) : state_(std::move(state)) {}

  void request_repaint() const;
  void request_repaint_after(SteadyClock::duration delay) const;
  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  std::shared_ptr<RepaintState> state_;
};

}  // namespace velkor
