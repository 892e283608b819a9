// The parts of speaking that need no program: pronunciations, the estimate for a text that
// cannot be spoken, the place of a text on the video's time line and the step's result.
#include "narrate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text.h"

namespace velkor {

namespace json = tq::json;

namespace {

struct CodePoint {
  char32_t value;
  std::size_t offset;  // of its first byte
};

std::vector<CodePoint> decode(std::string_view text) {
  std::vector<CodePoint> points;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t offset = i;
    points.push_back({tq::text::next_code_point(text, i), offset});
  }
  return points;
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The written form starts at byte offset and ends at the end of the text or before a character
// that is not alphanumeric.
bool matches_at(std::string_view text, std::size_t offset, std::string_view written) {
  if (text.substr(offset, written.size()) != written) return false;
  const std::size_t after = offset + written.size();
  if (after == text.size()) return true;
  std::size_t i = after;
  return !tq::text::is_alphanumeric(tq::text::next_code_point(text, i));
}

}  // namespace

std::string apply_pronunciations(const std::vector<Pronunciation>& list, std::string_view text) {
  if (list.empty()) return std::string(text);
  const std::vector<CodePoint> points = decode(text);
  std::string out;
  std::size_t i = 0;
  while (i < points.size()) {
    const std::size_t offset = points[i].offset;
    const std::size_t next_offset = i + 1 < points.size() ? points[i + 1].offset : text.size();
    const bool after_digit = i > 0 && is_ascii_digit(points[i - 1].value);
    // A word starts here, or a unit right after a number: "5kW", but not "kW5" or "MkW".
    const bool may_start = i == 0 || !tq::text::is_alphanumeric(points[i - 1].value) ||
                           (after_digit && !is_ascii_digit(points[i].value));
    const Pronunciation* match = nullptr;
    if (may_start) {
      for (const Pronunciation& p : list)
        if (matches_at(text, offset, p.written)) {
          match = &p;
          break;
        }
    }
    if (!match) {
      out.append(text.substr(offset, next_offset - offset));
      ++i;
      continue;
    }
    if (after_digit) out += ' ';
    out += match->spoken;
    const std::size_t end = offset + match->written.size();
    while (i < points.size() && points[i].offset < end) ++i;
  }
  return out;
}

std::size_t count_words(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size();) {
    const bool space = tq::text::is_white_space(tq::text::next_code_point(text, i));
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

float estimated_speech_seconds(std::string_view text) {
  return std::max(static_cast<float>(count_words(text)) / 2.5f, 0.8f);
}

std::uint64_t frames_for_seconds(float seconds, std::uint32_t fps) {
  const float clamped = std::isnan(seconds) ? 0.0f : std::max(seconds, 0.0f);
  const float frames = std::round(clamped * static_cast<float>(fps));
  // 2^64 is exactly representable as a float; anything at or past it saturates.
  if (!(frames < 18446744073709551616.0f)) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(frames);
}

std::uint64_t catch_up_frames(std::uint64_t frames_written, std::uint64_t frames_due,
                              std::optional<std::uint64_t> caption_end) {
  std::uint64_t n = frames_due > frames_written ? frames_due - frames_written : 0;
  if (caption_end && *caption_end > frames_written) n = std::max(n, *caption_end - frames_written);
  return n;
}

NarrationPlacement place_narration(std::uint64_t frames_written, std::uint32_t fps, float duration, float pad) {
  NarrationPlacement placement;
  placement.total = duration + pad;
  const auto after = [&](std::uint64_t frames) {
    const std::uint64_t count = std::max<std::uint64_t>(1, frames);
    return count > std::numeric_limits<std::uint64_t>::max() - frames_written ? std::numeric_limits<std::uint64_t>::max()
                                                                               : frames_written + count;
  };
  placement.frames_due = after(frames_for_seconds(placement.total, fps));
  placement.cue_end = after(frames_for_seconds(duration + std::min(pad, 0.3f), fps));
  return placement;
}

std::string not_spoken_reason(const NarrationSettings& settings) {
  return settings.unavailable ? *settings.unavailable : "no text-to-speech program";
}

json::Value speak_result(float total, bool spoken, std::string_view reason) {
  json::Object result;
  // To the millisecond, halves away from zero.
  const double seconds = std::round(static_cast<double>(total) * 1000.0) / 1000.0;
  result.insert("seconds", json::Value::from_f64(seconds));
  result.insert("spoken", spoken);
  if (!spoken)
    result.insert("note", std::string(reason) +
                              ": the video stays silent here; the text goes into the subtitles and the narration script");
  return result;
}

std::string silent_narration_warning(std::string_view reason) {
  return "narration: " + std::string(reason) + "; the video is made silent, with subtitles and a narration script\n";
}

}  // namespace velkor
