// The step executor: an automated run advanced by one pass per frame on the GUI thread. A pass
// never blocks; waits (a deadline, the idle rule, a new window size, a picture of the window) are
// states tested once per frame, and at most one step starts per pass.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action.h"
#include "action_reader.h"
#include "json.h"
#include "main_app.h"
#include "repaint.h"

namespace velkor {

class WindowContext;

// What the frame update calls after draining the workers: takes the run out of the record, runs
// one pass and puts it back.
void run_script_pass(MainApp& app, WindowContext& context);

// One pass at the instant `now`.
void run_script_step(ScriptRun& run, MainApp& app, WindowContext& context, Instant now);

// After a step's action succeeded: wait for the window to settle (or not, without the wait flag),
// then report the keys.
void settle_step(ScriptRun& run, bool wait, std::optional<tq::json::Object> keys, float hold, Instant now);
// Wait until the window is idle, then carry out the follow-up.
void settle_idle(ScriptRun& run, AfterSettle follow, Instant now);

// An absolute file as it is, a relative one under the run's folder; parent folders are made (a
// failure shows when the file is written).
std::filesystem::path resolve_output_path(const std::filesystem::path& out_folder, std::string_view file);

// One line of control input, trimmed and not empty: a JSON step when it opens with "{" or a
// double quote, else a text action.
ReadResult<ScriptStep> read_control_line(const std::string& line);

// The canonical text of each action, in order.
std::vector<std::string> plan_texts(const std::vector<Action>& actions);

}  // namespace velkor
