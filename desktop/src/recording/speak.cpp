// The recorder's side of speaking: catching up with what is on screen, then placing the text's
// clip and cue so that narration clips never overlap.
#include "speak.h"

#include <cstdio>

#include "cards.h"
#include "compose.h"
#include "text.h"

namespace velkor {

std::variant<tq::json::Value, std::string> speak_text(const NarrationSettings& settings, Recorder* recorder,
                                                      bool& warned, std::string_view text,
                                                      std::optional<std::string_view> caption, bool block) {
  // With a program the speech is made (and cached) first, even when nothing is being recorded.
  std::optional<SpokenText> speech;
  // A failure here returns before the recorder is touched, so it leaves neither frames nor a cue
  // behind.
  if (settings.command && !settings.command->empty()) {
    auto spoken = speak_into_cache(settings, text);
    if (auto* error = std::get_if<std::string>(&spoken)) return *error;
    speech = std::get<SpokenText>(std::move(spoken));
  }
  if (!recorder) return std::string("nothing is being recorded");
  Recorder& r = *recorder;

  const std::optional<std::uint64_t> caption_end = r.caption ? std::optional(r.caption->end) : std::nullopt;
  // These frames come before the placement, because clip and cue both start at the frames_written
  // reached here.
  const std::uint64_t behind = catch_up_frames(r.frames_written, r.frames_due, caption_end);
  for (std::uint64_t i = 0; i < behind; ++i)
    if (auto error = compose_frame(r)) return *error;

  float duration = 0;
  if (speech) {
    duration = speech->duration;
  } else {
    ++r.not_spoken;
    duration = estimated_speech_seconds(text);
  }
  const NarrationPlacement placement = place_narration(r.frames_written, r.fps, duration, r.narration.pad);
  // Set before the blocking loop below, which runs up to it.
  r.frames_due = placement.frames_due;
  r.narration_cues.push_back({r.frames_written, placement.cue_end, std::string(tq::text::trim(text))});
  // Takes the samples out of speech; afterwards only whether speech holds a value is asked.
  if (speech) r.narration_clips.push_back({r.frames_written, std::move(speech->samples), speech->sample_rate});

  if (caption && !tq::text::trim(*caption).empty())
    if (auto error = draw_caption(r, *caption, placement.total)) return *error;
  // Without block the frames stay due, and a later speak_text or add_text_cue takes them into
  // account.
  if (block)
    while (r.frames_due > r.frames_written)
      if (auto error = compose_frame(r)) return *error;

  const bool spoken = speech.has_value();
  const std::string reason = spoken ? std::string() : not_spoken_reason(settings);
  // The flag belongs to the caller and outlives this call, so the warning is printed once while
  // each unspoken result still carries the reason.
  if (!spoken && !warned) {
    const std::string warning = silent_narration_warning(reason);
    std::fputs(warning.c_str(), stderr);
    std::fflush(stderr);
    warned = true;
  }
  return speak_result(placement.total, spoken, reason);
}

}  // namespace velkor
