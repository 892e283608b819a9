// Starting a child and owning it until it is reaped: the spawn with its pipes, the process group
// that lets a time limit stop grandchildren too, and the texts that describe a child's end.
#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_internal.h"
#include "text.h"

extern char** environ;

namespace velkor {

namespace child_detail {

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string system_error_text(int error) { return std::system_category().message(error); }

ChildEnd end_from_status(int status) {
  if (WIFSIGNALED(status)) return {0, WTERMSIG(status)};
  return {WEXITSTATUS(status), 0};
}

bool reap_if_ended(RunningChild& child, int& wait_error) {
  if (child.end || child.pid < 0) return true;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(child.pid, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    wait_error = errno;
    return false;
  }
  if (got == child.pid) child.end = end_from_status(status);
  return true;
}

void stop_and_reap(RunningChild& child) {
  close_fd(child.input);
  close_fd(child.output);
  close_fd(child.error);
  if (child.pid < 0 || child.end) return;
  // The child leads its own process group, so this also reaches a shell's children, which
  // would otherwise keep running and hold our pipes open.
  ::kill(-child.pid, SIGKILL);
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(child.pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  child.end = got == child.pid ? end_from_status(status) : ChildEnd{0, SIGKILL};
}

}  // namespace child_detail

using namespace child_detail;

namespace {

// A child that has closed its end of a pipe must give us EPIPE, not kill us.
void ignore_broken_pipes() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// Pipes and file actions of one spawn; every descriptor is closed when it goes away, and the
// ends we keep are taken out first.
struct SpawnPlumbing {
  posix_spawn_file_actions_t actions;
  int ours[3] = {-1, -1, -1};    // our ends, by child descriptor number
  int theirs[3] = {-1, -1, -1};  // the child's ends, closed in the parent after the spawn

  SpawnPlumbing() { posix_spawn_file_actions_init(&actions); }
  ~SpawnPlumbing() {
    posix_spawn_file_actions_destroy(&actions);
    for (int& fd : ours) close_fd(fd);
    for (int& fd : theirs) close_fd(fd);
  }
  SpawnPlumbing(const SpawnPlumbing&) = delete;
  SpawnPlumbing& operator=(const SpawnPlumbing&) = delete;
};

// 0 on success, else an errno value.
int add_null(SpawnPlumbing& p, int target) {
  return posix_spawn_file_actions_addopen(&p.actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
}

int add_pipe(SpawnPlumbing& p, int target) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
  const bool child_reads = target == 0;
  p.theirs[target] = child_reads ? ends[0] : ends[1];
  p.ours[target] = child_reads ? ends[1] : ends[0];
  // Our ends never block: one loop serves input, output and error together.
  ::fcntl(p.ours[target], F_SETFL, ::fcntl(p.ours[target], F_GETFL) | O_NONBLOCK);
  return posix_spawn_file_actions_adddup2(&p.actions, p.theirs[target], target);
}

int plumb_output(SpawnPlumbing& p, int target, ChildOutput mode) {
  switch (mode) {
    case ChildOutput::Null: return add_null(p, target);
    case ChildOutput::Inherit: return 0;
    case ChildOutput::Capture: return add_pipe(p, target);
  }
  return 0;
}

// The child starts with default signal handling for SIGPIPE (we ignore it, and an ignored signal
// would survive the exec) and with no blocked signals, in a process group of its own.
int prepare_attributes(posix_spawnattr_t& attr) {
  if (int e = posix_spawnattr_init(&attr)) return e;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  return posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
}

std::string format_seconds(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 == 0) return text;
  std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
  while (fraction.back() == '0') fraction.pop_back();
  return text + "." + fraction;
}

}  // namespace

std::string program_at(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.empty() || text.find('/') != std::string::npos) return text;
  return "./" + text;
}

std::string describe_child_end(const ChildEnd& end) {
  if (end.signal == 0) return "exit code " + std::to_string(end.exit_code);
  const char* abbreviation = ::sigabbrev_np(end.signal);
  std::string text = "killed by signal " + std::to_string(end.signal);
  if (abbreviation) text += std::string(" (SIG") + abbreviation + ")";
  return text;
}

std::string last_error_line(std::string_view error_text) {
  std::string_view text = error_text;
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::size_t start = text.rfind('\n');
  if (start != std::string_view::npos) text.remove_prefix(start + 1);
  std::string decoded;
  for (std::size_t i = 0; i < text.size();) tq::text::append_utf8(decoded, tq::text::next_code_point(text, i));
  return std::string(tq::text::trim(decoded));
}

std::string first_error_line(std::string_view error_text) {
  std::string_view text = error_text;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string line = last_error_line(text.substr(0, end));
    if (!line.empty()) return line;
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return "";
}

std::string describe_time_limit(std::chrono::milliseconds limit) { return format_seconds(limit) + " s"; }

std::string describe_child_failure(std::string_view program, const ChildFailure& failure) {
  const std::string name(program);
  switch (failure.fault) {
    case ChildFault::Start: return "could not start " + name + ": " + failure.detail;
    case ChildFault::Write: return name + " did not take its input: " + failure.detail;
    case ChildFault::Read: return "could not read the output of " + name + ": " + failure.detail;
    case ChildFault::Wait: return "waiting for " + name + " failed: " + failure.detail;
    case ChildFault::TimeLimit: return name + ": " + failure.detail;
  }
  return name + ": " + failure.detail;
}

RunningChild::RunningChild(RunningChild&& other) noexcept { *this = std::move(other); }

RunningChild& RunningChild::operator=(RunningChild&& other) noexcept {
  if (this == &other) return *this;
  stop_and_reap(*this);
  program = std::move(other.program);
  pid = std::exchange(other.pid, -1);
  input = std::exchange(other.input, -1);
  output = std::exchange(other.output, -1);
  error = std::exchange(other.error, -1);
  time_limit = other.time_limit;
  deadline = other.deadline;
  pending_input = std::move(other.pending_input);
  output_text = std::move(other.output_text);
  error_text = std::move(other.error_text);
  end = std::exchange(other.end, std::nullopt);
  return *this;
}

RunningChild::~RunningChild() { stop_and_reap(*this); }

void restart_time_limit(RunningChild& child) {
  child.deadline = std::chrono::steady_clock::now() + child.time_limit;
}

std::variant<RunningChild, ChildFailure> start_child(const ChildSpec& spec) {
  // The system would end each text at a NUL and run another program, or write another file.
  const auto holds_nul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  if (holds_nul(spec.program) || std::any_of(spec.args.begin(), spec.args.end(), holds_nul))
    return ChildFailure{ChildFault::Start, "a program path or argument cannot hold a NUL character"};
  ignore_broken_pipes();
  if (spec.end_with_parent) return start_child_ending_with_parent(spec);
  SpawnPlumbing plumbing;
  int error = spec.input == ChildInput::Null ? add_null(plumbing, 0) : add_pipe(plumbing, 0);
  if (!error) error = plumb_output(plumbing, 1, spec.output);
  if (!error) error = plumb_output(plumbing, 2, spec.error);
  if (error) return ChildFailure{ChildFault::Start, system_error_text(error)};

  posix_spawnattr_t attr;
  if ((error = prepare_attributes(attr))) return ChildFailure{ChildFault::Start, system_error_text(error)};
  std::vector<std::string> texts{spec.program};
  texts.insert(texts.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  error = ::posix_spawnp(&pid, spec.program.c_str(), &plumbing.actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error) return ChildFailure{ChildFault::Start, system_error_text(error)};

  RunningChild child;
  child.program = spec.program;
  child.pid = pid;
  child.input = std::exchange(plumbing.ours[0], -1);
  child.output = std::exchange(plumbing.ours[1], -1);
  child.error = std::exchange(plumbing.ours[2], -1);
  child.time_limit = spec.time_limit;
  if (spec.input == ChildInput::Text) child.pending_input = spec.input_text;
  restart_time_limit(child);
  return child;
}

}  // namespace velkor
