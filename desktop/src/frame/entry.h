// The program's entry: the argument list, the run mode it selects, the version line and usage
// text, and the preparation of a window run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "launch.h"
#include "launcher.h"
#include "options.h"

namespace velkor {

struct ShowVersion {};
struct ShowHelp {};
struct RunSelftest {};
struct RunCourse {
  std::string file;
  std::string out;
  bool headless = false;
  std::vector<std::string> only;
};
struct WindowRun {};
using RunMode = std::variant<ShowVersion, ShowHelp, RunSelftest, RunCourse, WindowRun>;

// A run that ends before any window: the exit code and the message for standard error.
struct RunEnd {
  int code;
  std::string message;
};

// argv without the program path. An argument that is not UTF-8 is a panic.
Args arguments_from_argv(int argc, char** argv);

RunMode decide_run_mode(const Args& args);
// The launch options of a window run, or how the run ends early (an unreadable script, a run
// mode that this build does not offer).
std::variant<LaunchOptions, RunEnd> prepare_window_run(const Args& args);

// The run of `--do`: the typed command, then (unless only the plan is asked for) a screenshot of
// the whole window and the recording.
ScriptPlan do_plan(const std::string& text, bool plan_only, const std::optional<std::string>& screenshot,
                   const std::optional<RecordingSettings>& record, const std::string& out);
// The run of a lone `--screenshot`: one picture of the whole window, written under ".".
ScriptPlan screenshot_plan(const std::string& file);

std::string version_line();
std::string usage_text();

// The run modes that live above the start-up layer, handed in by the program's main: the window's
// application, the self-test and the course builder. A part left empty is reported as not
// available in this build.
struct ProgramParts {
  AppFactory window_app = &create_window_app;
  // The font sizes the window application's first frame draws.
  std::vector<BakedSize> first_font_sizes;
  std::function<int(const std::string& display_name)> selftest;
  std::function<int(const RunCourse& course)> course;
};

// Every run mode to its exit code.
int run_program(const Args& args, const ProgramParts& parts = {});

// Runs body and ends the process with its code, or with 101 when a panic reaches here. Output is
// flushed; threads still running are not waited for.
[[noreturn]] void finish_main(const std::function<int()>& body);
// The program passes its parts; without them the window stays empty.
[[noreturn]] void run_main(int argc, char** argv, const ProgramParts& parts = {});

}  // namespace velkor
