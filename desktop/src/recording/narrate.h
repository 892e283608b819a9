// Speaking a narration text: pronunciations, the cache of spoken texts, the run of the
// text-to-speech program, and the place of the speech on the video's time line. speak_text
// (speak.h) puts these together:
//   1. with a command: speak_into_cache (the speech is made and cached before anything else);
//      without one: estimated_speech_seconds, and the recorder counts a text not spoken;
//   2. catch up to catch_up_frames, then place_narration from the frames written;
//   3. append the NarrationCue and, when spoken, the NarrationClip; the caption; the blocking;
//   4. speak_result, and silent_narration_warning once per run when not spoken.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <sys/types.h>

#include "json.h"
#include "narration_settings.h"

namespace velkor {

// Spoken audio placed at a frame of the video.
struct NarrationClip {
  std::uint64_t start_frame = 0;      // frames written when the text was spoken
  std::vector<std::int16_t> samples;  // mono
  std::uint32_t sample_rate = 0;
};

// A subtitle of the narration.
struct NarrationCue {
  std::uint64_t start_frame = 0;
  std::uint64_t end_frame = 0;  // after its last frame
  std::string text;             // as written (trimmed), before pronunciations
  bool operator==(const NarrationCue&) const = default;
};

// The speech of one text, silence trimmed.
struct SpokenText {
  std::vector<std::int16_t> samples;
  std::uint32_t sample_rate = 0;
  float duration = 0;  // seconds
};

// Long enough for a slow voice on a long paragraph; short enough that a program that hangs
// does not freeze the window for good.
inline constexpr std::chrono::milliseconds kSpeechTimeLimit{std::chrono::seconds(300)};

// Each written form replaced as a whole word, or directly after a number ("5kW").
std::string apply_pronunciations(const std::vector<Pronunciation>& list, std::string_view text);

// 64-bit FNV-1a.
std::uint64_t fnv1a_64(std::string_view bytes);
// The command's items, the spoken text, all joined by U+0001.
std::string narration_cache_key(const std::vector<std::string>& command, std::string_view spoken);
// 16 lower-case hexadecimal digits of the key's hash: the cache file's name less ".wav".
std::string narration_cache_name(const std::vector<std::string>& command, std::string_view spoken);

// The settings' cache folder, made with its parents; without one, the shared temporary folder's
// "velkor-tts-cache", which must be a folder of this user's own. An error text otherwise.
std::variant<std::filesystem::path, std::string> make_narration_cache_folder(const NarrationSettings& settings);
std::variant<std::filesystem::path, std::string> private_cache_folder(const std::filesystem::path& temp, uid_t uid);

// The speech of text from the cache, or spoken now by the settings' command (which must be
// present) and kept in the cache when it reads back as a narration clip (wav.h). A cached file
// that does not is removed, with one warning line on standard error, and the text spoken again.
std::variant<SpokenText, std::string> speak_into_cache(const NarrationSettings& settings, std::string_view text,
                                                       std::chrono::milliseconds time_limit = kSpeechTimeLimit);

// The samples from begin to end that hold the speech: quiet ends cut, 50 ms kept around it.
struct SampleSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};
SampleSpan speech_span(const std::vector<std::int16_t>& samples, std::uint32_t sample_rate);

// The time a text that cannot be spoken is given: 2.5 words a second, at least 0.8 s.
// Runs of characters that are not white space: the word count that speech and caption times use.
std::size_t count_words(std::string_view text);
float estimated_speech_seconds(std::string_view text);

// Frames for a duration: round(fps × max(seconds, 0)) in 32-bit floats, halves away from zero,
// saturating.
std::uint64_t frames_for_seconds(float seconds, std::uint32_t fps);

// Frames to add before a new narration, so that it starts after the one before it (with its
// pause) and after the caption on screen.
std::uint64_t catch_up_frames(std::uint64_t frames_written, std::uint64_t frames_due,
                              std::optional<std::uint64_t> caption_end);

struct NarrationPlacement {
  float total = 0;                // seconds of video the text takes: speech and pad
  std::uint64_t frames_due = 0;   // the video runs on at least to here
  std::uint64_t cue_end = 0;      // the subtitle covers the speech and at most 0.3 s of the pad
};
NarrationPlacement place_narration(std::uint64_t frames_written, std::uint32_t fps, float duration, float pad);

// The settings' reason, or "no text-to-speech program".
std::string not_spoken_reason(const NarrationSettings& settings);

// The speak step's result object: "seconds", "spoken" and, when not spoken, "note".
tq::json::Value speak_result(float total, bool spoken, std::string_view reason);

// The line written once per run to standard error when narration goes unspoken.
std::string silent_narration_warning(std::string_view reason);

}  // namespace velkor
