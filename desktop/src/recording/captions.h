// The text files beside a finished video: SubRip and WebVTT subtitles (from the narration, or
// from the on-screen captions when nothing was narrated), the chapter list in the form a video
// site reads from a description, checked against that site's chapter rules, and the narration
// script with the spoken form of each text where pronunciations changed it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion_files.h"
#include "json.h"
#include "recorder.h"

namespace velkor {

// A text on the video's time line, in seconds.
struct TimedText {
  std::string text;
  double start = 0, end = 0;
  bool operator==(const TimedText&) const = default;
};

struct Chapter {
  double seconds = 0;
  std::string title;
};

// talk.mp4 and "srt" give talk.srt in the same folder; a name without a dot, or whose only dot
// leads it, is its own stem; no file name gives "video".
std::filesystem::path sibling_output_path(const std::filesystem::path& video, std::string_view suffix);

// The pieces of a text, each ending after one of the marks that is followed by white space or
// ends the text; trimmed, empty ones left out.
std::vector<std::string> split_after_marks(std::string_view text, char32_t a, char32_t b, char32_t c);

// The subtitle cues of the timed texts, in order: each text in pieces of at most 84 characters
// where it can be split, its time shared among them by characters.
std::vector<TimedText> subtitle_cues(const std::vector<TimedText>& texts);

// A text over 42 characters broken into two lines at the space nearest its middle.
std::string two_line_caption(std::string_view text);

// 01:02:05,500 (SubRip, separator ',') or 01:02:05.500 (WebVTT, '.').
std::string subtitle_time(double seconds, char separator);
// 0:59, 2:05, 1:00:00.
std::string chapter_time(double seconds);

std::string srt_text(const std::vector<TimedText>& cues);
// Cue texts escaped as WebVTT markup ("&amp;", "&lt;", "&gt;"), so that "-->" or "<" in a text
// cannot end or garble a cue.
std::string vtt_text(const std::vector<TimedText>& cues);
// One line per chapter: line breaks inside a title become blanks.
std::string chapters_text(const std::vector<Chapter>& chapters);
// The chapter rules a video site applies, as the problems found, in order.
std::vector<std::string> chapter_problems(const std::vector<Chapter>& chapters, double video_seconds);
std::string narration_script_text(const std::vector<NarrationCue>& cues, const std::vector<Pronunciation>& rules,
                                  std::uint32_t fps);

// Writes the files that have something to say into the video's companions (under their temporary
// names until the set is published) and adds "subtitles", "chapters" and "narration" to the
// report for those written, naming their final names; stops at the first file that cannot be
// written.
std::optional<std::string> write_captions(const Recorder& recorder, CompanionFiles& companions,
                                          tq::json::Object& report);
// The same, the files taking their names at once: all of them, or none.
std::optional<std::string> write_captions(const Recorder& recorder, const std::filesystem::path& video,
                                          tq::json::Object& report);

}  // namespace velkor
