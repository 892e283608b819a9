// Child processes: started from an argument vector (never through a shell), fed and drained
// through close-on-exec pipes, and stopped when they run past their time limit, so that no
// outside program can hang the program that waits for it.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <sys/types.h>

namespace velkor {

// What a child's standard input is.
enum class ChildInput {
  Null,    // the null device
  Text,    // ChildSpec::input_text, written whole, then closed
  Stream,  // a pipe that the caller writes with write_child_input
};

// What becomes of a child's standard output or standard error.
enum class ChildOutput {
  Null,     // the null device
  Inherit,  // this process's own stream
  Capture,  // a pipe that this process reads: collected, or handed out line by line
};

struct ChildSpec {
  std::string program;            // looked up on PATH when it holds no slash
  std::vector<std::string> args;  // the arguments after the program
  ChildInput input = ChildInput::Null;
  std::string input_text;  // for ChildInput::Text
  ChildOutput output = ChildOutput::Null;
  ChildOutput error = ChildOutput::Capture;
  // Every child has one; past it the child and whatever it started are killed.
  std::chrono::milliseconds time_limit{60'000};
  // Killed as soon as the thread that starts it ends, however that ends (a kill -9 included): a
  // child that writes into files its parent owns must not go on writing after the parent is gone.
  bool end_with_parent = false;
};

// The program text that starts the file at path and no other: a bare file name ("mypiper") is
// given as "./mypiper", since a name without a slash is looked up on the search path, where
// another program of that name, or none, may be found.
std::string program_at(const std::filesystem::path& path);

// How a child ended.
struct ChildEnd {
  int exit_code = 0;  // when signal is 0
  int signal = 0;     // the signal that killed it; 0 when it exited
  bool success() const { return signal == 0 && exit_code == 0; }
  bool operator==(const ChildEnd&) const = default;
};

// "exit code 3" or "killed by signal 9 (SIGKILL)".
std::string describe_child_end(const ChildEnd& end);

struct ChildOutcome {
  ChildEnd end;
  std::string output;  // captured standard output
  std::string error;   // captured standard error; only its last MiB when it was longer
};

enum class ChildFault {
  Start,      // the program could not be started
  Write,      // its standard input could not be written
  Read,       // its output could not be read
  Wait,       // waiting for its end failed
  TimeLimit,  // it ran past its time limit and was stopped
};

struct ChildFailure {
  ChildFault fault;
  // The system's error text; for TimeLimit "stopped at its time limit of 1 s".
  std::string detail;
};

// The failure as a message that names the program: "could not start ffmpeg: No such file or
// directory", "ffmpeg: stopped at its time limit of 1 s".
std::string describe_child_failure(std::string_view program, const ChildFailure& failure);

// The last line of a child's standard error as people read it: UTF-8 with bad bytes replaced,
// trimmed of white space; empty when it wrote nothing.
std::string last_error_line(std::string_view error_text);

// The first line of it that is not blank, read the same way: when one failure leads to others,
// the line that names the cause.
std::string first_error_line(std::string_view error_text);

// "1 s", "0.25 s".
std::string describe_time_limit(std::chrono::milliseconds limit);

// A started child. Moving it moves the ownership; a child whose handle goes away before it has
// been waited for is stopped (with whatever it started) and reaped.
struct RunningChild {
  std::string program;
  pid_t pid = -1;
  int input = -1;   // the write end of its standard input, -1 when none or closed
  int output = -1;  // the read end of its captured standard output, -1 when none or ended
  int error = -1;   // the read end of its captured standard error, -1 when none or ended
  std::chrono::milliseconds time_limit{0};
  std::chrono::steady_clock::time_point deadline;
  std::string pending_input;  // the input text not yet written (ChildInput::Text)
  std::string output_text;    // captured standard output not yet handed out
  std::string error_text;     // captured standard error
  std::optional<ChildEnd> end;

  RunningChild() = default;
  RunningChild(RunningChild&& other) noexcept;
  RunningChild& operator=(RunningChild&& other) noexcept;
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  ~RunningChild();
};

// Starts the child. With ChildInput::Text the text is written by finish_child, not here.
std::variant<RunningChild, ChildFailure> start_child(const ChildSpec& spec);

// Writes bytes to a child whose input is a stream, reading its captured output and error
// meanwhile so that a child blocked on a full error pipe cannot block us.
std::optional<ChildFailure> write_child_input(RunningChild& child, std::string_view bytes);

// The next line of the captured standard output, without its line feed (or carriage return and
// line feed); nothing once the output has ended.
std::variant<std::optional<std::string>, ChildFailure> read_child_line(RunningChild& child);

// Starts the child's time limit again from now: a child fed over a long time (a video encoder)
// is bounded per piece of work rather than over its whole life.
void restart_time_limit(RunningChild& child);

// Closes the child's input, collects what is left of its captured streams and waits for its end.
std::variant<ChildOutcome, ChildFailure> finish_child(RunningChild& child);

// Starts the child, writes its input text, collects its captured streams and waits for its end.
// A child that exits without reading all its input is not an error: its end tells how it went.
std::variant<ChildOutcome, ChildFailure> run_child(const ChildSpec& spec);

}  // namespace velkor
