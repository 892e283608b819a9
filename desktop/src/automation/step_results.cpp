// Step result lines and the end of a run. Standard output is locked for each line so that a line
// is never interleaved with other output; a failed write loses the line and the run goes on.
#include "step_results.h"

#include <cstdio>
#include <mutex>

#include "finish.h"
#include "launch.h"
#include "recording_steps.h"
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
  if (run.recorder) line.insert("video_seconds", tq::json::Value::from_f64(video_seconds(*run.recorder)));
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

namespace {

// A recording still running when the run ends is always finished, and its line comes before the
// "done" line; a failed finish fails the run.
void finish_running_recording(ScriptRun& run) {
  if (!run.recorder) return;
  Recorder recorder = std::move(*run.recorder);
  run.recorder.reset();
  auto finished = finish_recording(std::move(recorder));
  tq::json::Object line;
  line.insert("action", "record stop");
  if (auto* report = std::get_if<tq::json::Object>(&finished)) {
    line.insert("ok", true);
    line.insert("recording", std::move(*report));
  } else {
    line.insert("ok", false);
    line.insert("error", std::get<std::string>(finished));
    run.any_failed = true;
  }
  write_line(tq::json::write(line));
}

}  // namespace

void end_script_run(ScriptRun& run, WindowContext& context) {
  finish_running_recording(run);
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
