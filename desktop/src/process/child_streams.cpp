// Talking to a running child: one poll loop writes its input while it reads its output and
// error, so neither side can block the other, and every wait is bounded by the child's deadline.
#include <algorithm>
#include <cerrno>
#include <utility>

#include <poll.h>
#include <unistd.h>

#include "child_internal.h"
#include "child_process.h"

namespace velkor {

using namespace child_detail;

namespace {

using Clock = std::chrono::steady_clock;

// A child that floods its standard error keeps only the tail, where the reason for a failure is.
constexpr std::size_t kErrorKept = 1 << 20;
// How long one poll may sleep: also how soon a child that has ended is noticed while something
// it started still holds our pipes open.
constexpr int kPollSliceMs = 100;

ChildFailure stop_at_time_limit(RunningChild& child) {
  stop_and_reap(child);
  return {ChildFault::TimeLimit, "stopped at its time limit of " + describe_time_limit(child.time_limit)};
}

// Reads what the pipe holds now; its end (or a read error) closes our end.
void drain(int& fd, std::string& sink, bool keep_tail_only) {
  char buffer[65536];
  while (fd >= 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      sink.append(buffer, static_cast<std::size_t>(n));
      if (keep_tail_only && sink.size() > 2 * kErrorKept) sink.erase(0, sink.size() - kErrorKept);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    close_fd(fd);
  }
}

void drain_both(RunningChild& child) {
  drain(child.output, child.output_text, false);
  drain(child.error, child.error_text, true);
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, kPollSliceMs));
}

// Waits until the input has room (when asked for), output or error has data, or a slice has
// passed; then collects what is there. A child that has ended gives up its pipes: anything it
// wrote is already in them, and what it started may hold them open for ever.
std::optional<ChildFailure> wait_once(RunningChild& child, bool want_write) {
  if (Clock::now() >= child.deadline) return stop_at_time_limit(child);
  pollfd fds[3];
  nfds_t count = 0;
  if (want_write && child.input >= 0) fds[count++] = {child.input, POLLOUT, 0};
  if (child.output >= 0) fds[count++] = {child.output, POLLIN, 0};
  if (child.error >= 0) fds[count++] = {child.error, POLLIN, 0};
  if (::poll(fds, count, milliseconds_until(child.deadline)) < 0 && errno != EINTR)
    return ChildFailure{ChildFault::Read, system_error_text(errno)};
  drain_both(child);
  int wait_error = 0;
  if (!reap_if_ended(child, wait_error)) return ChildFailure{ChildFault::Wait, system_error_text(wait_error)};
  if (child.end) {
    drain_both(child);
    close_fd(child.output);
    close_fd(child.error);
  }
  return std::nullopt;
}

// Writes all bytes; write_errno receives the system error of a write that failed.
std::optional<ChildFailure> write_all(RunningChild& child, std::string_view bytes, int& write_errno) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (child.input < 0) {
      write_errno = EPIPE;
      return ChildFailure{ChildFault::Write, system_error_text(EPIPE)};
    }
    const ssize_t n = ::write(child.input, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (auto stopped = wait_once(child, true)) return stopped;
      continue;
    }
    write_errno = n < 0 ? errno : EPIPE;
    close_fd(child.input);
    return ChildFailure{ChildFault::Write, system_error_text(write_errno)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ChildFailure> write_child_input(RunningChild& child, std::string_view bytes) {
  int write_errno = 0;
  return write_all(child, bytes, write_errno);
}

std::variant<std::optional<std::string>, ChildFailure> read_child_line(RunningChild& child) {
  while (true) {
    const std::size_t line_feed = child.output_text.find('\n');
    if (line_feed != std::string::npos) {
      std::string line = child.output_text.substr(0, line_feed);
      child.output_text.erase(0, line_feed + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return std::optional<std::string>(std::move(line));
    }
    if (child.output < 0) {
      if (child.output_text.empty()) return std::optional<std::string>();
      return std::optional<std::string>(std::exchange(child.output_text, {}));
    }
    if (auto failure = wait_once(child, false)) return *failure;
  }
}

std::variant<ChildOutcome, ChildFailure> finish_child(RunningChild& child) {
  if (!child.pending_input.empty()) {
    const std::string text = std::exchange(child.pending_input, {});
    int write_errno = 0;
    auto failure = write_all(child, text, write_errno);
    // A child that stops reading its input has closed the pipe on purpose or has ended; either
    // way its exit status says how it went.
    if (failure && write_errno != EPIPE) return *failure;
  }
  close_fd(child.input);
  while (child.output >= 0 || child.error >= 0)
    if (auto failure = wait_once(child, false)) return *failure;

  int sleep_ms = 1;
  while (!child.end) {
    int wait_error = 0;
    if (!reap_if_ended(child, wait_error)) return ChildFailure{ChildFault::Wait, system_error_text(wait_error)};
    if (child.end) break;
    if (Clock::now() >= child.deadline) return stop_at_time_limit(child);
    ::poll(nullptr, 0, std::min(sleep_ms, std::max(milliseconds_until(child.deadline), 1)));
    sleep_ms = std::min(sleep_ms * 2, kPollSliceMs);
  }
  return ChildOutcome{*child.end, std::exchange(child.output_text, {}), std::exchange(child.error_text, {})};
}

std::variant<ChildOutcome, ChildFailure> run_child(const ChildSpec& spec) {
  auto started = start_child(spec);
  if (auto* failure = std::get_if<ChildFailure>(&started)) return *failure;
  return finish_child(std::get<RunningChild>(started));
}

}  // namespace velkor
