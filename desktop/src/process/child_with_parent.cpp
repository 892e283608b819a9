// Children that end with their parent. The parent-death signal can only be asked for by the child
// itself, between fork and exec, which posix_spawn leaves no room for; so these children are
// started by fork and exec, with nothing but async-signal-safe calls in between.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_internal.h"

namespace velkor::child_detail {

namespace {

// What one of the child's standard streams becomes.
struct StreamPlan {
  bool null = false;  // the null device
  int child_end = -1;  // else the child's end of a pipe, or -1 to keep ours
  int our_end = -1;
};

// Descriptors of one start that are still ours to close.
struct Plumbing {
  StreamPlan streams[3];
  int report[2] = {-1, -1};  // the child writes its errno here when it cannot exec

  Plumbing() = default;
  Plumbing(const Plumbing&) = delete;
  Plumbing& operator=(const Plumbing&) = delete;
  ~Plumbing() {
    for (StreamPlan& stream : streams) {
      close_fd(stream.child_end);
      close_fd(stream.our_end);
    }
    close_fd(report[0]);
    close_fd(report[1]);
  }
};

// 0 or an errno value.
int plan_pipe(StreamPlan& stream, bool child_reads) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
  stream.child_end = child_reads ? ends[0] : ends[1];
  stream.our_end = child_reads ? ends[1] : ends[0];
  ::fcntl(stream.our_end, F_SETFL, ::fcntl(stream.our_end, F_GETFL) | O_NONBLOCK);
  return 0;
}

int plan_output(StreamPlan& stream, ChildOutput mode) {
  if (mode == ChildOutput::Null) stream.null = true;
  if (mode == ChildOutput::Capture) return plan_pipe(stream, false);
  return 0;
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file exec is given: a name without a slash is looked up on PATH here, before the fork, where
// the lookup may allocate. 0 or an errno value.
int find_program(const std::string& program, std::string& path) {
  if (program.find('/') != std::string::npos) {
    path = program;
    return 0;
  }
  const char* search = std::getenv("PATH");
  const std::string folders = search ? search : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
    if (is_executable_file(candidate)) {
      path = candidate;
      return 0;
    }
    start = end + 1;
  }
  return ENOENT;
}

[[noreturn]] void fail_in_child(int report, int error) {
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

// A pipe end that already has the number it should get keeps it, open across the exec.
int place(int fd, int target) {
  if (fd == target) return ::fcntl(fd, F_SETFD, 0);
  return ::dup2(fd, target) < 0 ? -1 : 0;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(Plumbing& p, pid_t parent, const char* path, char* const* argv) {
  const int report = p.report[1];
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail_in_child(report, errno);
  // The parent may have ended before the signal was asked for; then it will never come.
  if (::getppid() != parent) ::_exit(127);
  ::setpgid(0, 0);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &defaults, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int target = 0; target < 3; ++target) {
    const StreamPlan& stream = p.streams[target];
    if (stream.null) {
      const int fd = ::open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
      if (fd < 0 || place(fd, target) != 0) fail_in_child(report, errno);
      if (fd != target) ::close(fd);
    } else if (stream.child_end >= 0 && place(stream.child_end, target) != 0) {
      fail_in_child(report, errno);
    }
  }
  ::execv(path, argv);
  fail_in_child(report, errno);
}

// The errno the child reported, or 0 once its exec closed the report pipe.
int read_start_report(int fd) {
  int error = 0;
  ssize_t n;
  do {
    n = ::read(fd, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

std::variant<RunningChild, ChildFailure> start_child_ending_with_parent(const ChildSpec& spec) {
  std::string path;
  if (int error = find_program(spec.program, path)) return ChildFailure{ChildFault::Start, system_error_text(error)};
  Plumbing p;
  int error = 0;
  if (spec.input == ChildInput::Null) p.streams[0].null = true;
  else error = plan_pipe(p.streams[0], true);
  if (!error) error = plan_output(p.streams[1], spec.output);
  if (!error) error = plan_output(p.streams[2], spec.error);
  if (!error && ::pipe2(p.report, O_CLOEXEC) != 0) error = errno;
  if (error) return ChildFailure{ChildFault::Start, system_error_text(error)};

  std::vector<std::string> texts{spec.program};
  texts.insert(texts.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return ChildFailure{ChildFault::Start, system_error_text(errno)};
  if (pid == 0) become_child(p, parent, path.c_str(), argv.data());
  // Set from both sides, so that a time limit reached at once still finds the group.
  ::setpgid(pid, pid);
  close_fd(p.report[1]);
  for (StreamPlan& stream : p.streams) close_fd(stream.child_end);
  if (const int failed = read_start_report(p.report[0])) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ChildFailure{ChildFault::Start, system_error_text(failed)};
  }

  RunningChild child;
  child.program = spec.program;
  child.pid = pid;
  child.input = std::exchange(p.streams[0].our_end, -1);
  child.output = std::exchange(p.streams[1].our_end, -1);
  child.error = std::exchange(p.streams[2].our_end, -1);
  child.time_limit = spec.time_limit;
  if (spec.input == ChildInput::Text) child.pending_input = spec.input_text;
  restart_time_limit(child);
  return child;
}

}  // namespace velkor::child_detail
