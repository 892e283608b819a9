// The record of an automated run that the window holds: where its steps come from, what it is
// waiting for between frames, and what it has reported so far. The step executor (automation)
// advances it; the creator of the window only seeds it. Other names: the "run record" is
// `ScriptRun`, a "control line" travels as a `ControlMessage`.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "action.h"
#include "channel.h"
#include "json.h"
#include "narration_settings.h"
#include "recorder.h"
#include "repaint.h"

namespace velkor {

// [1] Standard-input control

struct ControlLine {
  std::string text;  // without its line ending; may be empty
};
struct EndOfInput {};
using ControlMessage = std::variant<ControlLine, EndOfInput>;

// [2] What a waiting step does once the window has settled

struct BoxedRunState;

namespace after {
struct Report {
  std::optional<tq::json::Object> keys;
};
struct VideoFrame {
  std::optional<tq::json::Object> keys;
  std::shared_ptr<BoxedRunState> resume;  // none: report the keys
  float hold = 0;
};
struct TakeScreenshot {
  std::filesystem::path file;
  std::optional<std::string> region;
};
struct BeginRecording {
  std::filesystem::path file;
  std::uint32_t fps = 30;
  float hold = 1.2f;
  bool pointer = true;
  bool keep_frames = false;
};
struct ReportState {
  std::optional<std::filesystem::path> file;
};
struct RunIntent {
  std::string text;
  bool run = true;
};
}  // namespace after

using AfterSettle = std::variant<after::Report, after::VideoFrame, after::TakeScreenshot, after::BeginRecording,
                                 after::ReportState, after::RunIntent>;

// [3] The run's state between frames

namespace run_state {
struct NextStep {};
struct Settling {
  AfterSettle follow;
  Instant last_change;
  Instant wait_start;
  std::uint32_t quiet_frames = 0;
  bool idle = false;  // wait for the window to become idle, not just for one pass
};
struct Sleeping {
  AfterSettle follow;
  Instant deadline;
};
struct Resizing {
  Instant start;
  float width = 0, height = 0;  // points asked for
  std::uint32_t frames = 0;
  float hold = 0;
};
struct AwaitingPicture {
  AfterSettle follow;
  Instant start;
  bool requested = false;  // the screenshot command has been sent
};
enum class TypingTarget : std::uint8_t { ask_box, search_box };
struct Typing {
  std::deque<std::string> texts;
  ScriptStep then;
  float seconds_per_text = 0;
  TypingTarget target = TypingTarget::ask_box;
};
struct Ended {};
}  // namespace run_state

using RunState = std::variant<run_state::NextStep, run_state::Settling, run_state::Sleeping, run_state::Resizing,
                              run_state::AwaitingPicture, run_state::Typing, run_state::Ended>;

struct BoxedRunState {
  RunState state;
};

// [4] The run

using ControlReceiver = Receiver<ControlMessage>;
using StepSource = std::variant<StepList, ControlReceiver>;

struct ScriptRun {
  StepList queue;         // steps that go before the source: an intent's plan
  std::string step_text;  // canonical text of the step being run
  std::filesystem::path out_folder;
  NarrationSettings narration;
  StepSource source;
  std::optional<std::string> found_step_text;
  RunState state;
  std::uint64_t step_number = 0;
  std::uint32_t default_fps = 30;
  float default_hold = 1.2f;
  bool pointer = true;
  bool keep_frames = false;
  bool any_failed = false;
  bool from_script = true;  // false for control runs

  // The recording in progress: from a successful record start to record stop or the run's end.
  std::optional<Recorder> recorder;
  bool narration_warned = false;  // the silent-narration warning has gone to standard error
};

}  // namespace velkor
