// Step result lines and the end of a run. Standard output is locked for each line so that a line
// is never interleaved with other output; a failed write loses the line and the run goes on.
#include "step_results.h"

#include <cstdio>
#include <mutex>

#include "launch.h"
#include "state_snapshot.h"
#include "window_context.h"

namespace velkor {

namespace {

std::mutex& stdout_lock() {
  static std::mutex lock;
  return lock;
}

void write_line(const std::string& text) {
  std::lock_guard guard(stdout_lock());
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

std::string step_result_text(const ScriptRun& run, const MainApp& app, const WindowContext& context,
                             const ActionOutcome& outcome) {
  tq::json::Object line;
  line.insert("step", tq::json::Number{std::to_string(run.step_number)});
  line.insert("action", run.step_text);
  if (const auto* failed = std::get_if<ActionFailed>(&outcome)) {
    line.insert("ok", false);
    line.insert("error", failed->message);
  } else {
    line.insert("ok", true);
    if (const auto& keys = std::get<ActionDone>(outcome).keys)
      for (const tq::json::Member& member : keys->members) line.insert(member.key, member.value);
  }
  if (!run.from_script) line.insert("state", app_state_snapshot(app, context));
  return tq::json::write(line);
}

void print_step_result(ScriptRun& run, const MainApp& app, WindowContext& context, const ActionOutcome& outcome) {
  const bool failed = std::holds_alternative<ActionFailed>(outcome);
  if (failed) run.any_failed = true;
  write_line(step_result_text(run, app, context, outcome));
  if (failed && run.from_script) {
    end_script_run(run, context);
    return;
  }
  run.state = run_state::NextStep{};
}

void end_script_run(ScriptRun& run, WindowContext& context) {
  if (run.from_script) {
    tq::json::Object done;
    done.insert("done", true);
    done.insert("steps", tq::json::Number{std::to_string(run.step_number)});
    done.insert("ok", !run.any_failed);
    write_line(tq::json::write(done));
    process_exit_code.store(run.any_failed ? 1 : 0);
  }
  run.state = run_state::Ended{};
  context.send_viewport_command(CloseWindow{});
}

}  // namespace velkor
