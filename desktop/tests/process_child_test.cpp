// The child runner against small shell children: exit codes, signals, input, floods of standard
// error, hangs, and pipes that must not leak into other children.
#include "child_process.h"

#include <csignal>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace velkor {
namespace {

using namespace std::chrono_literals;

ChildSpec shell(const std::string& script) {
  ChildSpec spec;
  spec.program = "sh";
  spec.args = {"-c", script};
  spec.output = ChildOutput::Capture;
  spec.error = ChildOutput::Capture;
  spec.time_limit = 30s;
  return spec;
}

ChildOutcome expect_outcome(std::variant<ChildOutcome, ChildFailure> result) {
  if (auto* failure = std::get_if<ChildFailure>(&result)) {
    ADD_FAILURE() << describe_child_failure("child", *failure);
    return {};
  }
  return std::get<ChildOutcome>(std::move(result));
}

TEST(ProcessChild, ExitCodeAndBothStreams) {
  const ChildOutcome outcome = expect_outcome(run_child(shell("echo out; echo err >&2; exit 3")));
  EXPECT_EQ(outcome.end, (ChildEnd{3, 0}));
  EXPECT_FALSE(outcome.end.success());
  EXPECT_EQ(describe_child_end(outcome.end), "exit code 3");
  EXPECT_EQ(outcome.output, "out\n");
  EXPECT_EQ(outcome.error, "err\n");
}

TEST(ProcessChild, DiesBySignal) {
  const ChildOutcome outcome = expect_outcome(run_child(shell("kill -TERM $$")));
  EXPECT_EQ(outcome.end, (ChildEnd{0, SIGTERM}));
  EXPECT_EQ(describe_child_end(outcome.end), "killed by signal 15 (SIGTERM)");
  EXPECT_EQ(describe_child_end({0, SIGKILL}), "killed by signal 9 (SIGKILL)");
  EXPECT_EQ(describe_child_end({0, 0}), "exit code 0");
}

TEST(ProcessChild, ReadsItsInputText) {
  ChildSpec spec = shell("read first; echo \"got $first\"; cat");
  spec.input = ChildInput::Text;
  spec.input_text = "one\ntwo\nthree";
  const ChildOutcome outcome = expect_outcome(run_child(spec));
  EXPECT_TRUE(outcome.end.success());
  EXPECT_EQ(outcome.output, "got one\ntwo\nthree");

  // Null input reads as an empty stream.
  spec.input = ChildInput::Null;
  EXPECT_EQ(expect_outcome(run_child(spec)).output, "got \n");
}

// The child fills its error pipe before it reads anything, and the input is larger than a pipe
// holds: writing without draining the error stream would wait for ever.
TEST(ProcessChild, FloodedErrorIsDrainedWhileInputIsWritten) {
  ChildSpec spec = shell("head -c 3000000 /dev/zero | tr '\\0' x >&2; echo end >&2; wc -c");
  spec.input = ChildInput::Text;
  spec.input_text.assign(1 << 20, 'i');
  const ChildOutcome outcome = expect_outcome(run_child(spec));
  EXPECT_TRUE(outcome.end.success());
  EXPECT_EQ(std::stoul(outcome.output), 1u << 20);
  // Only the tail of a flood is kept, and the tail holds the last words.
  EXPECT_GE(outcome.error.size(), 1u << 20);
  EXPECT_LE(outcome.error.size(), 2u << 20);
  EXPECT_TRUE(outcome.error.ends_with("xxxend\n"));
}

TEST(ProcessChild, ChildThatIgnoresItsInputIsJudgedByItsEnd) {
  ChildSpec spec = shell("exit 4");
  spec.input = ChildInput::Text;
  spec.input_text.assign(1 << 20, 'i');
  EXPECT_EQ(expect_outcome(run_child(spec)).end, (ChildEnd{4, 0}));
}

TEST(ProcessChild, HangIsStoppedAtItsTimeLimitWithWhatItStarted) {
  testing::TempDir dir;
  const std::string pid_file = (dir.path() / "sleeper").string();
  ChildSpec spec = shell("sleep 30 & echo $! > '" + pid_file + "'; wait");
  spec.time_limit = 1s;
  const auto result = run_child(spec);
  ASSERT_TRUE(std::holds_alternative<ChildFailure>(result));
  const ChildFailure& failure = std::get<ChildFailure>(result);
  EXPECT_EQ(failure.fault, ChildFault::TimeLimit);
  EXPECT_EQ(describe_child_failure("sh", failure), "sh: stopped at its time limit of 1 s");

  // The shell's own child went with it.
  const std::string sleeper = testing::read_file(pid_file);
  ASSERT_FALSE(sleeper.empty());
  const std::string stat_path = "/proc/" + std::to_string(std::stoi(sleeper)) + "/stat";
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    const std::string stat = testing::read_file(stat_path);
    gone = stat.empty() || stat.find(") Z") != std::string::npos;
    if (!gone) ::usleep(10'000);
  }
  EXPECT_TRUE(gone) << testing::read_file(stat_path);

  EXPECT_EQ(describe_time_limit(250ms), "0.25 s");
  EXPECT_EQ(describe_time_limit(180s), "180 s");
}

TEST(ProcessChild, ProgramThatCannotStart) {
  ChildSpec spec;
  spec.program = "/nonexistent/velkor-no-such-program";
  const auto result = run_child(spec);
  ASSERT_TRUE(std::holds_alternative<ChildFailure>(result));
  EXPECT_EQ(std::get<ChildFailure>(result).fault, ChildFault::Start);
  EXPECT_EQ(describe_child_failure(spec.program, std::get<ChildFailure>(result)),
            "could not start /nonexistent/velkor-no-such-program: No such file or directory");

  // A NUL would cut the program's path, or a file name among the arguments, where the system reads it.
  spec.program = "/bin/true";
  spec.args = {std::string("out\0put.mp4", 11)};
  const auto cut = run_child(spec);
  ASSERT_TRUE(std::holds_alternative<ChildFailure>(cut));
  EXPECT_EQ(describe_child_failure(spec.program, std::get<ChildFailure>(cut)),
            "could not start /bin/true: a program path or argument cannot hold a NUL character");
}

TEST(ProcessChild, OutputLineByLine) {
  auto started = start_child(shell("printf 'a\\r\\nb\\n\\nlast'"));
  ASSERT_TRUE(std::holds_alternative<RunningChild>(started));
  RunningChild& child = std::get<RunningChild>(started);
  std::vector<std::string> lines;
  while (true) {
    auto line = read_child_line(child);
    ASSERT_TRUE(std::holds_alternative<std::optional<std::string>>(line));
    auto& text = std::get<std::optional<std::string>>(line);
    if (!text) break;
    lines.push_back(*text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "last"}));
  EXPECT_TRUE(expect_outcome(finish_child(child)).end.success());
}

// A stream input that the child has closed gives an error instead of killing this process
// with SIGPIPE.
TEST(ProcessChild, WritingToAClosedInputIsAnError) {
  ChildSpec spec = shell("exec 0<&-; echo closed; sleep 5");
  spec.input = ChildInput::Stream;
  auto started = start_child(spec);
  ASSERT_TRUE(std::holds_alternative<RunningChild>(started));
  RunningChild& child = std::get<RunningChild>(started);
  auto line = read_child_line(child);
  ASSERT_TRUE(std::holds_alternative<std::optional<std::string>>(line));
  EXPECT_EQ(std::get<std::optional<std::string>>(line), "closed");
  const auto failure = write_child_input(child, "frame");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->fault, ChildFault::Write);
  EXPECT_EQ(failure->detail, "Broken pipe");
}

// Our end of one child's input pipe must not leak into a child started later: if it did, the
// first child would never see the end of its input.
TEST(ProcessChild, PipesDoNotLeakIntoOtherChildren) {
  ChildSpec cat;
  cat.program = "cat";
  cat.input = ChildInput::Stream;
  cat.output = ChildOutput::Capture;
  cat.time_limit = 10s;
  auto first = start_child(cat);
  ASSERT_TRUE(std::holds_alternative<RunningChild>(first));
  RunningChild& reader = std::get<RunningChild>(first);

  ChildSpec sleeper;
  sleeper.program = "sleep";
  sleeper.args = {"30"};
  auto second = start_child(sleeper);
  ASSERT_TRUE(std::holds_alternative<RunningChild>(second));

  for (const char* piece : {"frame 1 ", "frame 2"}) EXPECT_FALSE(write_child_input(reader, piece).has_value());
  const ChildOutcome outcome = expect_outcome(finish_child(reader));
  EXPECT_TRUE(outcome.end.success());
  EXPECT_EQ(outcome.output, "frame 1 frame 2");
  // The sleeper is stopped when its handle goes.
}

// The parent here is a process of the test's own, killed with SIGKILL, which leaves it no chance
// to stop its child itself.
TEST(ProcessChild, AChildThatEndsWithItsParent) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    ChildSpec spec;
    spec.program = "sleep";
    spec.args = {"30"};
    spec.end_with_parent = true;
    auto started = start_child(spec);
    const pid_t pid = std::holds_alternative<RunningChild>(started) ? std::get<RunningChild>(started).pid : -1;
    if (::write(report[1], &pid, sizeof pid) == sizeof pid) ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  pid_t sleeper = -1;
  ASSERT_EQ(::read(report[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
  ::close(report[0]);
  ASSERT_GT(sleeper, 0);
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  EXPECT_TRUE(testing::process_ends_within(sleeper, 10'000));
  ::kill(sleeper, SIGKILL);

  // Started this way, a child has the same streams, and the same failures when it cannot start.
  ChildSpec spec = shell("read first; echo \"got $first\"; echo err >&2; exit 3");
  spec.input = ChildInput::Text;
  spec.input_text = "one\n";
  spec.end_with_parent = true;
  const ChildOutcome outcome = expect_outcome(run_child(spec));
  EXPECT_EQ(outcome.end, (ChildEnd{3, 0}));
  EXPECT_EQ(outcome.output, "got one\n");
  EXPECT_EQ(outcome.error, "err\n");
  for (const char* program : {"/nonexistent/velkor-no-such-program", "velkor-no-such-program"}) {
    spec.program = program;
    const auto result = run_child(spec);
    ASSERT_TRUE(std::holds_alternative<ChildFailure>(result)) << program;
    EXPECT_EQ(describe_child_failure(program, std::get<ChildFailure>(result)),
              "could not start " + std::string(program) + ": No such file or directory");
  }
}

}  // namespace
}  // namespace velkor
