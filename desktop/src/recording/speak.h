// Speaking a narration text into a recording: the speech (or, without a program, an estimate of
// its time) queued at the current frame with its subtitle cue, the video made to run on until the
// speech and its pause have ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json.h"
#include "narration_settings.h"
#include "recorder.h"

namespace velkor {

// The step result ("seconds", "spoken" and, when not spoken, "note"), or an error text.
// `warned` is the run's flag that the silent-narration warning has gone to standard error.
std::variant<tq::json::Value, std::string> speak_text(const NarrationSettings& settings, Recorder* recorder,
                                                      bool& warned, std::string_view text,
                                                      std::optional<std::string_view> caption, bool block);

}  // namespace velkor
