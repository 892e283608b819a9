// The line each finished step writes on standard output, and the end of a run: the closing
// "done" line of a run from a list of steps, the process exit code and the window's close.
#pragma once

#include "executor.h"
#include "main_app.h"

namespace velkor {

class WindowContext;

// Writes the step's line and moves the run on: to the next step, or, for the first failure of a
// run from a list of steps, to its end.
void print_step_result(ScriptRun& run, const MainApp& app, WindowContext& context, const ActionOutcome& outcome);

void end_script_run(ScriptRun& run, WindowContext& context);

// The compact line as written, without its line feed (shared with the tests).
std::string step_result_text(const ScriptRun& run, const MainApp& app, const WindowContext& context,
                             const ActionOutcome& outcome);

}  // namespace velkor
