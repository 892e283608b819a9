// The per-frame state machine of automated runs: taking steps from the queue, the script or the
// control channel, starting them, and carrying each waiting state on until its step is reported.
#include "step_executor.h"

#include <cmath>
#include <system_error>

#include "executor.h"
#include "finish.h"
#include "intent.h"
#include "json_out.h"
#include "json_steps.h"
#include "launch.h"
#include "log.h"
#include "recording_steps.h"
#include "script_file.h"
#include "search.h"
#include "state_snapshot.h"
#include "step_results.h"
#include "video_steps.h"
#include "window_context.h"
#include "whole_file.h"
#include "window_pictures.h"

namespace velkor {

namespace {

using namespace std::chrono_literals;
using tq::json::Object;
using tq::json::Value;

// The window counts as idle only when both limits are met: 120 ms since the last busy pass and
// more than 5 passes. A slow window could use up the time in a single frame, and a fast one could
// run through the frames before delayed work has begun.
constexpr auto kQuietTime = 120ms;
constexpr std::uint32_t kQuietFrames = 5;
// The timeout message in finish_settle spells out "120 s", so the two must be changed together.
constexpr auto kIdleLimit = 120s;
// A resize stops waiting at whichever limit is reached first, this time or the number of frames
// below.
constexpr auto kResizeLimit = 10s;
constexpr std::uint32_t kResizeFrames = 600;
constexpr auto kPictureLimit = 20s;
constexpr auto kControlPoll = 50ms;
constexpr std::string_view kVideoOnlyNote = "not recording: this shows only in a video";
constexpr float kBringIntoViewHold = 0.4f;
// The time is shared by all pieces of one text, so a long text is typed faster and not for longer.
constexpr float kTypingSeconds = 1.6f;

ActionOutcome failure(std::string message) { return ActionFailed{std::move(message)}; }
ActionOutcome success(std::optional<Object> keys = std::nullopt) { return ActionDone{std::move(keys)}; }

Object note(std::string_view text) {
  Object keys;
  keys.insert("note", std::string(text));
  return keys;
}

// Links the typed-command reader to the app's search and log. The rows are filled by position, so
// the order key, name, topic, model name, model id, score has to match the fields of
// CommandSearchRow. The lambdas capture nothing and therefore depend on no object's lifetime.
ReaderServices reader_services() {
  ReaderServices services;
  services.search = [](std::string_view text, std::size_t limit) {
    std::vector<CommandSearchRow> rows;
    for (CapabilitySummary& row : collect_search_results(text, limit))
      rows.push_back({std::move(row.key), std::move(row.name), std::move(row.topic), std::move(row.model_name),
                      std::move(row.model_id), row.score});
    return rows;
  };
  services.log = [](std::string_view line) { write_log(line); };
  return services;
}

// [1] Taking and starting steps

void apply_and_settle(ScriptRun& run, MainApp& app, WindowContext& context, const Action& action, bool wait,
                      float hold, Instant now) {
  // Anything other than ActionDone is reported at once with no settling. A successful action is
  // not reported here: its keys travel through the settling state and are printed when the window
  // has come to rest.
  ActionOutcome outcome = apply_action(app, context, action);
  auto* done = std::get_if<ActionDone>(&outcome);
  if (!done) {
    print_step_result(run, app, context, outcome);
    return;
  }
  // The action may have switched the theme, and the recorder keeps its own flag, so it is brought
  // up to date before further frames are made.
  if (run.recorder) run.recorder->dark = app.dark_theme;
  settle_step(run, wait, std::move(done->keys), hold, now);
}

// The input is scrolled into view and the same step put back in front, to run on a later pass
// with the field on screen; one held picture shows the scroll.
void bring_into_view(ScriptRun& run, MainApp& app, const ScriptStep& step, const std::string& symbol, Instant now) {
  if (CapabilityPage* page = capability_page(app)) show_input(*page, symbol);
  run.found_step_text = run.step_text;
  // start_step counts the step again when it comes back from the queue. Step 7 goes down to 6 here
  // and is 7 again on the second start, so the scroll takes no number of its own.
  --run.step_number;
  run.queue.push_front(step);
  // The follow-up carries a state to resume, so show_video_frame goes on to the next step without
  // printing a result. The step is thus reported once, after it has really run.
  auto resume = std::make_shared<BoxedRunState>(BoxedRunState{run_state::NextStep{}});
  settle_idle(run, after::VideoFrame{std::nullopt, std::move(resume), kBringIntoViewHold}, now);
}

std::optional<std::string> typed_text(const Action& action) {
  if (const auto* search = std::get_if<act::Search>(&action)) return search->text;
  if (const auto* ask = std::get_if<act::Ask>(&action)) return ask->question;
  return std::nullopt;
}

// Runs a step for the camera in a set order: scroll the input into view, move the pointer, type
// the text, then apply the action. A recorder must be present, because it is dereferenced without
// a check. If the pointer movement fails, the step is reported as failed and the action does not
// run.
void start_recorded_step(ScriptRun& run, MainApp& app, WindowContext& context, const ScriptStep& step, float hold,
                         Instant now) {
  const Action& action = step.action;
  if (auto symbol = needs_bring_into_view(run, app, action)) {
    bring_into_view(run, app, step, *symbol, now);
    return;
  }
  if (auto error = animate_pointer(&*run.recorder, app, context, action)) {
    print_step_result(run, app, context, failure(std::move(*error)));
    return;
  }
  const std::optional<std::string> text = typed_text(action);
  // Actions without text, and those whose text is blank, have nothing to show being typed and are
  // applied directly.
  if (!text || is_blank(*text)) {
    apply_and_settle(run, app, context, action, step.wait, hold, now);
    return;
  }
  // The text appears in growing pieces before the action itself runs.
  std::vector<std::string> pieces = typing_prefixes(*text);
  run_state::Typing typing;
  // Each piece gets an equal share of the 1.6 seconds: 4 pieces are held for 0.4 s each, 16 pieces
  // for 0.1 s each.
  typing.seconds_per_text = kTypingSeconds / static_cast<float>(pieces.size());
  typing.texts.assign(std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
  // The action is kept whole with its hold already resolved. It runs only after the last piece, so
  // the pieces merely fill the box and start no search step or question of their own.
  typing.then = ScriptStep{action, hold, step.wait};
  typing.target = std::holds_alternative<act::Ask>(action) ? run_state::TypingTarget::ask_box
                                                          : run_state::TypingTarget::search_box;
  run.state = std::move(typing);
}

void start_recording_step(ScriptRun& run, MainApp& app, WindowContext& context, const act::RecordStart& start,
                          Instant now) {
  if (run.recorder) {
    print_step_result(run, app, context, failure("a recording is running already (record stop first)"));
    return;
  }
  const std::uint32_t fps = start.fps.value_or(run.default_fps);
  // A rate given here also becomes the default for later recordings in this run that name none.
  run.default_fps = fps;
  // An empty name records into nowhere: frames and cues are counted, no file is written.
  std::filesystem::path file;
  if (!start.file.empty()) file = resolve_output_path(run.out_folder, start.file);
  // No recorder exists yet after this call. The settings wait in the follow-up until the window is
  // idle and its picture has arrived, and begin_recording then creates the recorder from them.
  settle_idle(run, after::BeginRecording{std::move(file), fps, run.default_hold, run.pointer, run.keep_frames}, now);
}

ActionOutcome stop_recording(ScriptRun& run) {
  if (!run.recorder) return failure("nothing is being recorded");
  // The recorder is taken out and the optional cleared before finishing, since a moved-from
  // optional would still count as filled. Even if finishing fails, the run is no longer recording
  // and a new recording can be started.
  Recorder recorder = std::move(*run.recorder);
  run.recorder.reset();
  auto finished = finish_recording(std::move(recorder));
  if (auto* error = std::get_if<std::string>(&finished)) return failure(std::move(*error));
  return success(recording_result(std::move(std::get<Object>(finished))));
}

// The output file a step names, if it names one.
const std::string* output_file_of(const Action& action) {
  if (const auto* shot = std::get_if<act::Screenshot>(&action)) return &shot->file;
  if (const auto* state = std::get_if<act::State>(&action)) return state->file ? &*state->file : nullptr;
  if (const auto* start = std::get_if<act::RecordStart>(&action)) return &start->file;
  return nullptr;
}

void start_step(ScriptRun& run, MainApp& app, WindowContext& context, const ScriptStep& step, Instant now) {
  // The number and text are set before any branch, so a step that fails straight away is reported
  // under its own number and wording.
  ++run.step_number;
  run.step_text = action_to_text(step.action);
  const float hold = step.hold.value_or(run.default_hold);
  const Action& action = step.action;
  const std::size_t kind = action.index();

  // Checked ahead of all branches, so that a bad name fails before the window is waited for, a
  // folder is made or a recording is begun.
  if (const std::string* file = output_file_of(action); file && tq::has_nul(*file)) {
    print_step_result(run, app, context, failure(std::string(tq::kNulInFileName)));
    return;
  }

  // The index is the position in the Action variant, so the first 21 kinds and CopyAnswer are
  // applied directly to the app. Inserting or moving a kind among them changes which steps take
  // this way; the kinds below have a branch of their own or end in the video steps.
  if (kind <= 20 || std::holds_alternative<act::CopyAnswer>(action)) {
    if (run.recorder) {
      start_recorded_step(run, app, context, step, hold, now);
      return;
    }
    apply_and_settle(run, app, context, step.action, step.wait, hold, now);
    return;
  }
  if (const auto* resize = std::get_if<act::Resize>(&action)) {
    // The action only starts the resize. The new size shows up in later frames, so the step stays
    // open in the Resizing state until the window has it or a limit is reached.
    ActionOutcome outcome = apply_action(app, context, action);
    if (std::holds_alternative<ActionFailed>(outcome)) {
      print_step_result(run, app, context, outcome);
      return;
    }
    run.state = run_state::Resizing{now, resize->width, resize->height, 0, hold};
    return;
  }
  if (const auto* wait = std::get_if<act::WaitMs>(&action)) {
    if (run.recorder) {
      // Video time, not wall time: the wait becomes frames at once.
      auto error = hold_for_wait(*run.recorder, static_cast<double>(wait->ms));
      print_step_result(run, app, context, error ? failure(std::move(*error)) : success());
      return;
    }
    run.state = run_state::Sleeping{after::Report{}, now + std::chrono::milliseconds(wait->ms)};
    return;
  }
  if (std::holds_alternative<act::WaitIdle>(action)) {
    settle_idle(run, after::Report{}, now);
    return;
  }
  if (const auto* shot = std::get_if<act::Screenshot>(&action)) {
    settle_idle(run, after::TakeScreenshot{resolve_output_path(run.out_folder, shot->file), shot->region}, now);
    return;
  }
  if (const auto* state = std::get_if<act::State>(&action)) {
    std::optional<std::filesystem::path> file;
    if (state->file) file = resolve_output_path(run.out_folder, *state->file);
    // A state step waits for idle only if the step asks for it. Without the wait the snapshot is
    // taken on the next pass and may well say "idle": false, which lets a script look at work in
    // progress.
    run.state = run_state::Settling{after::ReportState{std::move(file)}, now, now, 0, step.wait};
    return;
  }
  if (std::holds_alternative<act::Quit>(action)) {
    // The result is printed before the run is ended, so that the quit step has a result too.
    print_step_result(run, app, context, success());
    end_script_run(run, context);
    return;
  }
  if (const auto* intent = std::get_if<act::Intent>(&action)) {
    settle_idle(run, after::RunIntent{intent->text, intent->run}, now);
    return;
  }
  if (const auto* start = std::get_if<act::RecordStart>(&action)) {
    start_recording_step(run, app, context, *start, now);
    return;
  }
  if (std::holds_alternative<act::RecordStop>(action)) {
    print_step_result(run, app, context, stop_recording(run));
    return;
  }
  // Captions, titles, narration, chapters, zoom and highlight show only in a video.
  if (!run.recorder) {
    // Outside a recording these steps succeed with a note instead of failing, so one script can be
    // run with or without a video.
    print_step_result(run, app, context, success(note(kVideoOnlyNote)));
    return;
  }
  print_step_result(run, app, context, run_video_step(run, app, context, action));
}

void take_control_line(ScriptRun& run, MainApp& app, WindowContext& context, ControlReceiver& lines, Instant now) {
  // At most one message is taken on each pass. If none is waiting, the run stays ready for its
  // next step, and ask_next_frame arranges another look after 50 ms.
  std::optional<ControlMessage> message = lines.try_receive();
  if (!message) return;
  const auto* line = std::get_if<ControlLine>(&*message);
  // A message that is not a line of text ends the run.
  if (!line) {
    end_script_run(run, context);
    return;
  }
  const std::string text = trimmed(line->text);
  // Blank lines get no step number and no result. The check also protects read_control_line, which
  // looks at the first character without testing for an empty line.
  if (text.empty()) return;
  auto step = read_control_line(text);
  if (const auto* error = read_error(step)) {
    // A line that cannot be read still takes a number and is reported with its raw text, so the
    // sender can match the failure to what was sent.
    ++run.step_number;
    run.step_text = text;
    print_step_result(run, app, context, failure(error->message));
    return;
  }
  start_step(run, app, context, std::get<ScriptStep>(step), now);
}

void take_next_step(ScriptRun& run, MainApp& app, WindowContext& context, Instant now) {
  // Steps in the queue go before those from the script or the control channel. That is how a step
  // put back after scrolling, or the plan of a typed command, runs before anything that follows
  // it.
  if (!run.queue.empty()) {
    // The step is moved out and removed before it starts, because starting it can push new steps
    // to the front of the same queue.
    ScriptStep step = std::move(run.queue.front());
    run.queue.pop_front();
    start_step(run, app, context, step, now);
    return;
  }
  if (auto* list = std::get_if<StepList>(&run.source)) {
    // A used-up script ends the run. The control channel has no such end: it waits until a message
    // other than a line arrives.
    if (list->empty()) {
      end_script_run(run, context);
      return;
    }
    ScriptStep step = std::move(list->front());
    list->pop_front();
    start_step(run, app, context, step, now);
    return;
  }
  take_control_line(run, app, context, std::get<ControlReceiver>(run.source), now);
}

// [2] Follow-ups

ActionOutcome report_state(const MainApp& app, const WindowContext& context, const after::ReportState& follow) {
  // The snapshot goes either into the result under "state" or into the named file, in which case
  // the result holds only the path. A failed write makes the whole step fail.
  Value snapshot = app_state_snapshot(app, context);
  Object keys;
  if (!follow.file) {
    keys.insert("state", std::move(snapshot));
    return success(std::move(keys));
  }
  if (auto error = tq::write_whole_file(*follow.file, write_pretty(snapshot) + "\n"))
    return failure(format_io_error(*follow.file, *error));
  keys.insert("file", follow.file->string());
  return success(std::move(keys));
}

void run_intent(ScriptRun& run, MainApp& app, WindowContext& context, const after::RunIntent& follow) {
  // The command is read against a snapshot taken now, after settling, so words that refer to what
  // is on screen are matched with the settled window.
  const Value snapshot = app_state_snapshot(app, context);
  TypedCommandResult result = read_typed_command(follow.text, snapshot, reader_services());
  if (const auto* reply = std::get_if<CommandReply>(&result)) {
    print_step_result(run, app, context, failure(reply->text));
    return;
  }
  CommandPlan& plan = std::get<CommandPlan>(result);
  Object keys;
  tq::json::Array texts;
  for (std::string& text : plan_texts(plan.actions)) texts.push_back(std::move(text));
  keys.insert("plan", std::move(texts));
  keys.insert("runs", follow.run);
  if (plan.say) keys.insert("say", *plan.say);
  if (follow.run) {
    // Pushing to the front reverses the order, so the plan is walked from its end. For actions A,
    // B, C the pushes are C, B, A, and the queue then runs A, B, C ahead of anything it already
    // held. When the intent is not to be run, the plan is only reported.
    for (auto it = plan.actions.rbegin(); it != plan.actions.rend(); ++it) run.queue.push_front(step_of(*it));
  }
  print_step_result(run, app, context, success(std::move(keys)));
}

ActionOutcome save_screenshot(const MainApp& app, const WindowContext& context, const after::TakeScreenshot& follow,
                              const Picture& picture) {
  if (!picture_has_pixels(picture)) return failure("the picture has no pixels");
  std::uint32_t width = picture.width, height = picture.height;
  std::optional<std::string> error;
  if (follow.region) {
    // The region is resolved against the last frame's rectangles, which are in points; the scale
    // and the picture size are needed to turn it into pixels of this picture.
    const auto rect = resolve_region(*follow.region, app.previous_view.regions, context.pixels_per_point(),
                                     picture.width, picture.height);
    if (const auto* message = std::get_if<std::string>(&rect)) return failure(*message);
    const RgbaBytes image = cut_rgba(std::get<RgbaBytes>(picture_to_rgba(picture)), std::get<PixelRect>(rect));
    // The reported size is that of the saved cut, not of the whole window.
    width = image.width;
    height = image.height;
    error = save_png_file(follow.file, image);
  } else {
    error = save_picture_png(follow.file, picture);
  }
  if (error) return failure("could not save " + follow.file.string() + ": " + *error);
  Object keys;
  keys.insert("file", follow.file.string());
  keys.insert("width", count_number(width));
  keys.insert("height", count_number(height));
  keys.insert("renderer", std::string(renderer_short_name(current_renderer())));
  return success(std::move(keys));
}

ActionOutcome begin_recording(ScriptRun& run, const MainApp& app, const after::BeginRecording& begin,
                              const FramePicture& picture) {
  auto started = start_recording(begin.file.string(), begin.fps, begin.hold, begin.pointer, begin.keep_frames,
                                 app.dark_theme, picture);
  // On failure the run is left without a recorder, so later steps run as unrecorded ones.
  if (auto* error = std::get_if<std::string>(&started)) return failure(std::move(*error));
  Recorder& recorder = run.recorder.emplace(std::move(std::get<Recorder>(started)));
  recorder.narration = run.narration;
  Object keys;
  keys.insert("recording", begin.file.string());
  // Size and rate are read back from the recorder, so the result tells what is really recorded and
  // not just what was asked for.
  keys.insert("width", count_number(recorder.width));
  keys.insert("height", count_number(recorder.height));
  keys.insert("fps", count_number(recorder.fps));
  return success(std::move(keys));
}

// The settled window becomes the recording's picture and is held; then the run goes on where it
// was (typing, a step put back) or the step is reported.
void show_video_frame(ScriptRun& run, MainApp& app, WindowContext& context, after::VideoFrame follow,
                      const FramePicture& picture) {
  if (run.recorder) {
    set_window_picture(*run.recorder, picture);
    run.recorder->dark = app.dark_theme;
    // If the frame cannot be held, the step fails and the state to resume is dropped. For a text
    // being typed this means that the remaining pieces and the action itself no longer run.
    if (auto error = hold_frame(*run.recorder, follow.hold)) {
      print_step_result(run, app, context, failure(std::move(*error)));
      return;
    }
  }
  // Resuming replaces the run's state and prints nothing. Only a frame with no state to resume
  // closes its step with a result.
  if (follow.resume) {
    run.state = std::move(follow.resume->state);
    return;
  }
  print_step_result(run, app, context, success(std::move(follow.keys)));
}

bool needs_picture(const AfterSettle& follow) {
  return std::holds_alternative<after::VideoFrame>(follow) || std::holds_alternative<after::TakeScreenshot>(follow) ||
         std::holds_alternative<after::BeginRecording>(follow);
}

// The timeout fails only a plain report. Pictures, snapshots and typed commands go ahead with the
// window as it is, so a window that never rests still yields a screenshot or a state.
void finish_settle(ScriptRun& run, MainApp& app, WindowContext& context, AfterSettle follow, bool timed_out,
                   Instant now) {
  if (needs_picture(follow)) {
    // Nothing has been requested at this point; pass_awaiting_picture sends the request on its
    // first pass. The time limit for the picture starts now and does not include the settling.
    run.state = run_state::AwaitingPicture{std::move(follow), now, false};
    return;
  }
  if (auto* report = std::get_if<after::Report>(&follow)) {
    if (timed_out) print_step_result(run, app, context, failure("the window did not become idle within 120 s"));
    else print_step_result(run, app, context, success(std::move(report->keys)));
    return;
  }
  if (const auto* state = std::get_if<after::ReportState>(&follow)) {
    print_step_result(run, app, context, report_state(app, context, *state));
    return;
  }
  // The last kind is taken without a test. A new kind of follow-up needs its own branch above, or
  // std::get throws here.
  run_intent(run, app, context, std::get<after::RunIntent>(follow));
}

// [3] The waiting states

void pass_settling(ScriptRun& run, MainApp& app, WindowContext& context, run_state::Settling s, Instant now) {
  ++s.quiet_frames;
  const bool busy = window_busy(app);
  // A busy pass restarts the quiet time but not the frame count, which runs from the start of
  // settling. A window that is busy until 300 ms is therefore done at 420 ms at the earliest.
  if (busy) s.last_change = now;
  // With idle false, the first pass is enough, whether the window is busy or not. The follow-up
  // still runs one pass later than the action, never in the pass that applied it.
  bool done = !s.idle || (!busy && s.quiet_frames > kQuietFrames && now - s.last_change >= kQuietTime);
  bool timed_out = false;
  if (!done && now - s.wait_start > kIdleLimit) done = timed_out = true;
  if (!done) {
    run.state = std::move(s);
    return;
  }
  finish_settle(run, app, context, std::move(s.follow), timed_out, now);
}

void pass_sleeping(ScriptRun& run, WindowContext& context, run_state::Sleeping s, Instant now) {
  // The deadline is checked once per pass, so a wait can last a little longer than asked but not
  // shorter. It then goes through a settling state without the idle wait, which prints the result
  // on the following pass.
  if (now >= s.deadline) {
    run.state = run_state::Settling{std::move(s.follow), now, now, 0, false};
    return;
  }
  context.request_repaint_after(s.deadline - now);
  run.state = std::move(s);
}

void pass_resizing(ScriptRun& run, WindowContext& context, run_state::Resizing s, Instant now) {
  const Rect screen = context.screen_rect();
  // Each side must be less than one point off, which allows for sizes rounded by the system: for a
  // requested width of 1280, 1279.4 matches and 1279.0 does not.
  const bool matches = std::fabs(screen.width() - s.width) < 1.0f && std::fabs(screen.height() - s.height) < 1.0f;
  if (!matches && s.frames <= kResizeFrames && now - s.start <= kResizeLimit) {
    ++s.frames;
    run.state = s;
    return;
  }
  Object keys;
  keys.insert("width", rounded_measure(screen.width()));
  keys.insert("height", rounded_measure(screen.height()));
  // A size that was not reached is not a failure. The step succeeds with the real size and this
  // note, so a script can go on with a smaller window.
  if (!matches) keys.insert("note", "the window could not take that size here (the screen may be smaller)");
  settle_step(run, true, std::move(keys), s.hold, now);
}

void pass_awaiting_picture(ScriptRun& run, MainApp& app, WindowContext& context, run_state::AwaitingPicture s,
                           const std::shared_ptr<const Picture>& picture, Instant now) {
  // A picture is accepted only after this state has asked for one. The first pass sends the
  // request and later passes wait for the reply, for at most 20 seconds from the start of the
  // state.
  if (!picture || !s.requested) {
    if (s.requested && now - s.start > kPictureLimit) {
      print_step_result(run, app, context, failure("the renderer gave no picture of the window"));
      return;
    }
    // A reply that arrives before the request shows an older frame: it is dropped.
    if (!s.requested) {
      context.send_viewport_command(TakeScreenshot{});
      s.requested = true;
    }
    run.state = std::move(s);
    return;
  }
  // A screenshot is saved from the picture as it came. The recording follow-ups need plain RGBA
  // bytes, so the conversion and its possible error concern only them.
  if (const auto* shot = std::get_if<after::TakeScreenshot>(&s.follow)) {
    print_step_result(run, app, context, save_screenshot(app, context, *shot, *picture));
    return;
  }
  auto converted = picture_to_rgba(*picture);
  if (auto* error = std::get_if<std::string>(&converted)) {
    print_step_result(run, app, context, failure(std::move(*error)));
    return;
  }
  RgbaBytes image = std::move(std::get<RgbaBytes>(converted));
  FramePicture frame{std::move(image.bytes), image.width, image.height};
  if (auto* begin = std::get_if<after::BeginRecording>(&s.follow)) {
    print_step_result(run, app, context, begin_recording(run, app, *begin, frame));
    return;
  }
  show_video_frame(run, app, context, std::get<after::VideoFrame>(std::move(s.follow)), frame);
}

// Each pass puts one piece into the box, then lets the window settle and be filmed, and returns
// here with the pieces that are left. When none are left, the real action is applied with its full
// text.
void pass_typing(ScriptRun& run, MainApp& app, WindowContext& context, run_state::Typing s, Instant now) {
  if (s.texts.empty()) {
    apply_and_settle(run, app, context, s.then.action, s.then.wait, s.then.hold.value_or(run.default_hold), now);
    return;
  }
  std::string text = std::move(s.texts.front());
  s.texts.pop_front();
  if (s.target == run_state::TypingTarget::ask_box) {
    app.ask_text = std::move(text);
  } else {
    app.search_text = std::move(text);
    // The results change with every piece, so the selection returns to the first row and does not
    // point into an older list.
    app.search_selection = 0;
  }
  // Copied first, because the whole state is moved into the box on the next line.
  const float hold = s.seconds_per_text;
  auto resume = std::make_shared<BoxedRunState>(BoxedRunState{std::move(s)});
  settle_idle(run, after::VideoFrame{std::nullopt, std::move(resume), hold}, now);
}

// The run moves forward only when a frame is drawn, so each live state must ask for one. An ended
// run asks for none. A control run with nothing to do is polled every 50 ms, which avoids drawing
// without pause; everything else asks for a frame at once.
void ask_next_frame(const ScriptRun& run, WindowContext& context) {
  if (std::holds_alternative<run_state::Ended>(run.state)) return;
  if (std::holds_alternative<run_state::NextStep>(run.state) && !run.from_script) {
    context.request_repaint_after(kControlPoll);
    return;
  }
  context.request_repaint();
}

}  // namespace

ReadResult<ScriptStep> read_control_line(const std::string& line) {
  // An opening brace or quote marks a JSON step, and anything else is read as a typed action. The
  // line must not be empty, since its first character is read without a check.
  if (line.front() == '{' || line.front() == '"') {
    auto parsed = tq::json::parse(line);
    if (!parsed.ok()) return ReadError{"not valid JSON: " + parsed.error.message};
    return read_json_action(*parsed.value);
  }
  auto action = read_text_action(line);
  if (const auto* error = read_error(action)) return *error;
  return step_of(std::get<Action>(std::move(action)));
}

void settle_step(ScriptRun& run, bool wait, std::optional<tq::json::Object> keys, float hold, Instant now) {
  // A recorded step always ends with a held picture of the settled window.
  if (run.recorder) {
    // While recording, the step's own wait setting is ignored: the window has to be idle before
    // its picture is held.
    settle_idle(run, after::VideoFrame{std::move(keys), nullptr, hold}, now);
    return;
  }
  run.state = run_state::Settling{after::Report{std::move(keys)}, now, now, 0, wait};
}

void settle_idle(ScriptRun& run, AfterSettle follow, Instant now) {
  run.state = run_state::Settling{std::move(follow), now, now, 0, true};
}

std::filesystem::path resolve_output_path(const std::filesystem::path& out_folder, std::string_view file) {
  std::filesystem::path path(file);
  // A relative name is placed under the output folder, an absolute one is kept. With the folder
  // "out", "a/b.png" becomes "out/a/b.png" and the folder "out/a" is made if needed.
  if (!path.is_absolute()) path = out_folder / path;
  // Folders under a name cut at a NUL are not made; the write that follows refuses the name.
  if (path.has_parent_path() && !tq::has_nul(path.native())) {
    std::error_code ignored;
    // An error in making the folders is not reported here; a missing folder then shows up as a
    // failure of the write itself.
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  return path;
}

std::vector<std::string> plan_texts(const std::vector<Action>& actions) {
  std::vector<std::string> texts;
  for (const Action& action : actions) texts.push_back(action_to_text(action));
  return texts;
}

void run_script_step(ScriptRun& run, MainApp& app, WindowContext& context, Instant now) {
  // Fetched on every pass, whatever the state, although only AwaitingPicture uses it. A picture
  // that comes during another state is let go at the end of the pass.
  const std::shared_ptr<const Picture> picture = context.screenshot();
  // The state is taken out and NextStep put in its place before the handler runs. A handler that
  // only prints a result thus leaves the run ready for the next step, while one that is still
  // waiting must store its state again, or the wait is lost.
  RunState state = std::exchange(run.state, run_state::NextStep{});
  std::visit(
      [&](auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, run_state::NextStep>) take_next_step(run, app, context, now);
        else if constexpr (std::is_same_v<S, run_state::Settling>) pass_settling(run, app, context, std::move(s), now);
        else if constexpr (std::is_same_v<S, run_state::Sleeping>) pass_sleeping(run, context, std::move(s), now);
        else if constexpr (std::is_same_v<S, run_state::Resizing>) pass_resizing(run, context, s, now);
        else if constexpr (std::is_same_v<S, run_state::AwaitingPicture>)
          pass_awaiting_picture(run, app, context, std::move(s), picture, now);
        else if constexpr (std::is_same_v<S, run_state::Typing>) pass_typing(run, app, context, std::move(s), now);
        else run.state = s;  // Ended stays ended
      },
      state);
  ask_next_frame(run, context);
}

void run_script_pass(MainApp& app, WindowContext& context) {
  if (!app.script_run) return;
  // The run is moved out of the app for the length of the pass, so the handlers can change both
  // without one lying inside the other. Until it is put back, app.script_run is empty, and
  // anything stored there in the meantime is overwritten. An ended run is put back too and stays
  // ended.
  ScriptRun run = std::move(*app.script_run);
  app.script_run.reset();
  run_script_step(run, app, context, SteadyClock::now());
  app.script_run = std::move(run);
}

}  // namespace velkor
