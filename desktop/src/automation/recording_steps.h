// What the steps of a run do while it records: the control each action points at, the pointer's
// trip there, an input brought into view before it is set, the video-only steps (captions, title
// cards, narration, chapters, zoom, highlight), a wait turned into frames, and the report of a
// finished recording. The step executor decides when; this file says what each does to the video.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "action.h"
#include "executor.h"
#include "json.h"
#include "main_app.h"
#include "recorder.h"

namespace velkor {

class WindowContext;

// The window region the action acts on, when the last frame drew a region of that name.
std::optional<std::string> action_target_region(const MainApp& app, const Action& action);

// The pointer moves to the action's control and clicks. Nothing happens without a recorder, with
// the pointer off, or when the control is not on screen.
std::optional<std::string> animate_pointer(Recorder* recorder, const MainApp& app, const WindowContext& context,
                                           const Action& action);

// The first input of the open capability whose symbol equals the text, ignoring ASCII case.
const InputRow* find_input_by_symbol(const MainApp& app, std::string_view symbol);

// The input's name when a recorded `Set` must first scroll its input into view: it exists, its
// field is not on screen, and this step text has not been brought into view before.
std::optional<std::string> needs_bring_into_view(const ScriptRun& run, const MainApp& app, const Action& action);

// Video-only kinds (caption, title, narrate, chapter, zoom, highlight) with a recording running.
ActionOutcome run_video_step(ScriptRun& run, MainApp& app, const WindowContext& context, const Action& action);

// A finished recording's report as the keys of its record stop line.
tq::json::Object recording_result(tq::json::Object report);

// Video time so far in seconds, three decimals, as written after a step's own keys.
double video_seconds(const Recorder& recorder);

}  // namespace velkor
