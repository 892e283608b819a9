// Caption, chapter and narration-script files. Characters are counted as code points and white
// space is Unicode White_Space throughout, so that a text in any script splits and wraps the same
// way; the subtitle files share one list of cues so that they always agree.
#include "captions.h"

#include <cmath>
#include <cstdio>

#include "narrate.h"
#include "narration_settings.h"
#include "text.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

// Both limits count code points, and a full cue is meant to fill two lines of 42. A text over this
// limit is split into several timed cues, while the line limit only decides whether a cue gets a
// line break.
constexpr std::size_t kCueCharacters = 84;
constexpr std::size_t kLineCharacters = 42;

std::size_t characters(std::string_view text) { return tq::text::count_code_points(text); }

// Runs of white space, also at either end, give no empty words, so joining the result with single
// spaces normalises a text. The original bytes of each character are copied, not encoded again.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = tq::text::next_code_point(text, i);
    if (tq::text::is_white_space(cp)) {
      if (!word.empty()) words.push_back(std::move(word));
      // The word has been moved from and its content is unspecified, so it must be cleared before
      // it is used again.
      word.clear();
    } else {
      word.append(text.substr(at, i - at));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Greedy word wrap to the cue limit; a word longer than the limit stays whole.
std::vector<std::string> wrap_words(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t line_chars = 0;
  for (std::string& word : words_of(text)) {
    const std::size_t word_chars = characters(word);
    // The extra 1 is the joining space: a line of 40 takes a word of 43 (84 in all), but a word of
    // 44 starts a new line.
    if (!lines.empty() && line_chars + word_chars + 1 <= kCueCharacters) {
      lines.back() += " " + word;
      line_chars += word_chars + 1;
    } else {
      lines.push_back(std::move(word));
      line_chars = word_chars;
    }
  }
  return lines;
}

// Each piece over the limit replaced, in place, by what split makes of it.
template <typename Split>
std::vector<std::string> refine(const std::vector<std::string>& pieces, Split split) {
  std::vector<std::string> out;
  for (const std::string& piece : pieces) {
    // A piece that fits passes through untouched, so a finer split only ever cuts what the coarser
    // one left too long.
    if (characters(piece) <= kCueCharacters) {
      out.push_back(piece);
      continue;
    }
    for (std::string& part : split(piece)) out.push_back(std::move(part));
  }
  return out;
}

// Splits from coarse to fine: at sentence ends, then long sentences at commas, semicolons and
// colons, then long clauses between words. Neighbours are joined again afterwards, so that short
// sentences don't each become a brief cue. Only a single word longer than the limit can leave a
// piece over it.
std::vector<std::string> cue_pieces(const std::string& text) {
  std::vector<std::string> pieces = split_after_marks(text, U'.', U'!', U'?');
  pieces = refine(pieces, [](const std::string& p) { return split_after_marks(p, U',', U';', U':'); });
  pieces = refine(pieces, [](const std::string& p) { return wrap_words(p); });
  std::vector<std::string> merged;
  for (std::string& piece : pieces) {
    // Pieces of 30, 40 and 50 characters become cues of 71 and 50: 30 + 40 + 1 fits, while 71 + 50
    // + 1 doesn't.
    if (!merged.empty() && characters(merged.back()) + characters(piece) + 1 <= kCueCharacters)
      merged.back() += " " + piece;
    else
      merged.push_back(std::move(piece));
  }
  return merged;
}

// Appends one cue for a text that fits, else several that share its time in proportion to their
// characters. A text from 10 s to 20 s cut into pieces of 60 and 40 changes cue at 10 + 10 * 60 /
// 100 = 16 s. Spaces dropped between pieces carry no weight.
void cues_of(const TimedText& timed, std::vector<TimedText>& out) {
  const std::string text = tq::text::join(words_of(timed.text), " ");
  if (characters(text) <= kCueCharacters) {
    out.push_back({text, timed.start, timed.end});
    return;
  }
  const std::vector<std::string> pieces = cue_pieces(text);
  std::size_t total = 0;
  for (const std::string& piece : pieces) total += characters(piece);
  if (total == 0) total = 1;
  std::size_t before = 0;
  double start = timed.start;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    before += characters(pieces[k]);
    // The last cue takes the given end itself rather than a computed one, so rounding can't move
    // it. Each of the others ends exactly where the next begins, which leaves neither gap nor
    // overlap.
    const double end = k + 1 == pieces.size()
                           ? timed.end
                           : timed.start + (timed.end - timed.start) * static_cast<double>(before) /
                                               static_cast<double>(total);
    out.push_back({pieces[k], start, end});
    start = end;
  }
}

// Converting a double outside the target's range is undefined behaviour, so both ends are caught
// first. The negated comparison also sends NaN to 0.
std::uint64_t saturating_u64(double value) {
  if (!(value > 0)) return 0;
  // As a double this constant rounds up to 2^64, the first value that no longer fits, hence "at or
  // above".
  if (value >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(value);
}

// Two digits is a minimum: 7 gives "07", and 100 hours or more print in full.
std::string two_digits(std::uint64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02llu", static_cast<unsigned long long>(v));
  return buffer;
}

// WebVTT cue text is markup: "<" opens a tag, "&" an entity, and "-->" may not appear at all.
// Unlike XML escaping, a double quote stays: players that know only the three entities of cue
// text (ffmpeg among them) would show "&quot;" as it stands.
std::string vtt_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

enum class CueFormat { SubRip, WebVtt };

// SubRip numbers its cues from 1 and puts a comma before the milliseconds; WebVTT gets no numbers
// and a dot. A blank line ends each cue, so the cue text must not contain one; cues from
// subtitle_cues meet this because their white space is already collapsed.
std::string cue_block_text(const std::vector<TimedText>& cues, CueFormat format) {
  const bool vtt = format == CueFormat::WebVtt;
  const char separator = vtt ? '.' : ',';
  std::string out;
  std::size_t number = 0;
  for (const TimedText& cue : cues) {
    if (!vtt) out += std::to_string(++number) + "\n";
    out += subtitle_time(cue.start, separator) + " --> " + subtitle_time(cue.end, separator) + "\n";
    // The line break is chosen before escaping, so "&amp;" counts as the one character the viewer
    // sees.
    const std::string lines = two_line_caption(cue.text);
    out += (vtt ? vtt_escaped(lines) : lines) + "\n\n";
  }
  return out;
}

// A line break inside a title would begin a line of its own in the chapter list, which a video
// site reads as one more chapter (or as none).
std::string on_one_line(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = tq::text::next_code_point(text, i);
    const bool line_break = cp == U'\n' || cp == U'\r' || cp == U'\v' || cp == U'\f' || cp == U'\u0085' ||
                            cp == U'\u2028' || cp == U'\u2029';
    // A carriage return followed by a line feed counts as one break: the first becomes the space
    // and the second is dropped. Two separate line feeds still give two spaces.
    if (!line_break) {
      out.append(text.substr(at, i - at));
    } else if (!(cp == U'\n' && at > 0 && text[at - 1] == '\r')) {
      out += ' ';
    }
  }
  return out;
}

// Narration replaces captions entirely as soon as there is one narration cue; the two are never
// mixed. Empty texts are left out. Frames become seconds by division, so fps must not be zero: at
// 30 fps, frame 45 is 1.5 s.
std::vector<TimedText> timed_texts(const std::vector<CaptionCue>& captions, const std::vector<NarrationCue>& narration,
                                   double fps) {
  std::vector<TimedText> texts;
  auto add = [&](const std::string& text, std::uint64_t start, std::uint64_t end) {
    if (text.empty()) return;
    texts.push_back({text, static_cast<double>(start) / fps, static_cast<double>(end) / fps});
  };
  if (!narration.empty()) {
    for (const NarrationCue& cue : narration) add(cue.text, cue.start_frame, cue.end_frame);
  } else {
    for (const CaptionCue& cue : captions) add(cue.text, cue.start_frame, cue.end_frame);
  }
  return texts;
}

double round_to_millis(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// The companion's final name, or the error of writing it.
std::variant<fs::path, std::string> write_file(CompanionFiles& companions, std::string_view suffix,
                                               const std::string& text) {
  auto written = write_companion(companions, suffix, text);
  if (auto* error = std::get_if<std::string>(&written)) return std::move(*error);
  return std::get<CompanionFile>(written).final;
}

}  // namespace

// The suffix is given without its leading dot and replaces the last extension only: "a.b.mp4" with
// "srt" gives "a.b.srt". A path without a file name gets the stem "video".
fs::path sibling_output_path(const fs::path& video, std::string_view suffix) {
  std::string stem = "video";
  if (video.has_filename()) {
    stem = path_text(video.filename());
    const std::size_t dot = stem.rfind('.');
    // A dot in first place belongs to the name, so ".mp4" keeps its whole name as the stem.
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
  }
  fs::path out = video;
  out.replace_filename(stem + "." + std::string(suffix));
  return out;
}

// The mark stays at the end of its piece, and pieces that are blank after trimming are dropped. A
// mark splits only before white space or at the end of the text, so "3.5" stays whole and "Wait...
// what?" splits once between its two words.
std::vector<std::string> split_after_marks(std::string_view text, char32_t a, char32_t b, char32_t c) {
  std::vector<std::string> pieces;
  std::string current;
  auto keep = [&] {
    const std::string_view trimmed = tq::text::trim(current);
    if (!trimmed.empty()) pieces.emplace_back(trimmed);
    current.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = tq::text::next_code_point(text, i);
    current.append(text.substr(at, i - at));
    if (cp != a && cp != b && cp != c) continue;
    // Looking ahead advances the index it is given, so it works on a copy; the character after the
    // mark must still be handled by the next round.
    std::size_t next = i;
    if (i >= text.size() || tq::text::is_white_space(tq::text::next_code_point(text, next))) keep();
  }
  keep();
  return pieces;
}

std::vector<TimedText> subtitle_cues(const std::vector<TimedText>& texts) {
  std::vector<TimedText> cues;
  for (const TimedText& text : texts) cues_of(text, cues);
  return cues;
}

// Breaks a text of more than 42 characters at the space nearest its middle, for two lines of
// similar length. It never makes a third line, and either line may exceed 42 when the words fall
// badly. Without a space the text stays on one line.
std::string two_line_caption(std::string_view text) {
  const std::size_t total = characters(text);
  if (total <= kLineCharacters) return std::string(text);
  const std::size_t half = total / 2;
  std::optional<std::size_t> best_byte;
  std::size_t best_distance = 0;
  std::size_t chars_before = 0;
  // The character count advances in the loop header so that the continue below also counts; byte
  // and character positions differ outside ASCII.
  for (std::size_t i = 0; i < text.size(); ++chars_before) {
    const std::size_t at = i;
    const char32_t cp = tq::text::next_code_point(text, i);
    if (cp != U' ') continue;
    const std::size_t distance = chars_before > half ? chars_before - half : half - chars_before;
    // With 50 characters and spaces after 20 and 30, both lie 5 from the middle; the strict
    // comparison keeps the earlier one.
    if (!best_byte || distance < best_distance) {
      best_byte = at;
      best_distance = distance;
    }
  }
  if (!best_byte) return std::string(text);
  return std::string(text.substr(0, *best_byte)) + "\n" + std::string(text.substr(*best_byte + 1));
}

// Gives HH:MM:SS, the separator and three digits of milliseconds. Negative times and NaN become
// zero.
std::string subtitle_time(double seconds, char separator) {
  const double clamped = seconds > 0 ? seconds : 0.0;
  // Rounding happens once, before the time is taken apart, so a carry reaches every field: 59.9996
  // s becomes 00:01:00 and 000, not 59 seconds and 1000 milliseconds.
  const std::uint64_t ms = saturating_u64(std::round(clamped * 1000.0));
  char millis[8];
  std::snprintf(millis, sizeof millis, "%03llu", static_cast<unsigned long long>(ms % 1000));
  return two_digits(ms / 3'600'000) + ":" + two_digits(ms / 60'000 % 60) + ":" + two_digits(ms / 1000 % 60) +
         separator + millis;
}

// Rounds down to whole seconds and shows hours only when there are some: 75.9 s is "1:15" and 3675
// s is "1:01:15".
std::string chapter_time(double seconds) {
  const std::uint64_t s = saturating_u64(std::floor(seconds > 0 ? seconds : 0.0));
  if (s < 3600) return std::to_string(s / 60) + ":" + two_digits(s % 60);
  return std::to_string(s / 3600) + ":" + two_digits(s / 60 % 60) + ":" + two_digits(s % 60);
}

std::string srt_text(const std::vector<TimedText>& cues) { return cue_block_text(cues, CueFormat::SubRip); }

std::string vtt_text(const std::vector<TimedText>& cues) {
  return "WEBVTT\n\n" + cue_block_text(cues, CueFormat::WebVtt);
}

std::string chapters_text(const std::vector<Chapter>& chapters) {
  std::string out;
  for (const Chapter& chapter : chapters)
    out += chapter_time(chapter.seconds) + " " + on_one_line(chapter.title) + "\n";
  return out;
}

// Returns remarks for the report and stops nothing. No chapters means no remarks.
std::vector<std::string> chapter_problems(const std::vector<Chapter>& chapters, double video_seconds) {
  std::vector<std::string> problems;
  if (chapters.empty()) return problems;
  // Whole seconds are compared, as the list shows them: a first chapter at 0.9 s is written as
  // 0:00 and passes.
  if (std::floor(chapters.front().seconds) > 0)
    problems.push_back("the first chapter starts at " + chapter_time(chapters.front().seconds) + ", not 0:00");
  if (chapters.size() < 3)
    problems.push_back(std::to_string(chapters.size()) + " chapters; YouTube shows chapters from three");
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    // The last chapter runs to the end of the video. Lengths also use the shown seconds, so 10.9 s
    // to 20.1 s counts as 10 and passes. A chapter that starts after its successor gives a
    // negative length and is reported too.
    const double next = i + 1 < chapters.size() ? chapters[i + 1].seconds : video_seconds;
    if (std::floor(next) - std::floor(chapters[i].seconds) < 10)
      problems.push_back("\"" + chapters[i].title + "\" is shorter than 10 s");
  }
  return problems;
}

// Writes one line per cue with its time range. A second, indented line shows the text after the
// pronunciation rules, but only where they change something.
std::string narration_script_text(const std::vector<NarrationCue>& cues, const std::vector<Pronunciation>& rules,
                                  std::uint32_t fps) {
  const double rate = fps == 0 ? 1.0 : static_cast<double>(fps);
  std::string out;
  for (const NarrationCue& cue : cues) {
    out += "[" + chapter_time(static_cast<double>(cue.start_frame) / rate) + " - " +
           chapter_time(static_cast<double>(cue.end_frame) / rate) + "] " + cue.text + "\n";
    const std::string spoken = apply_pronunciations(rules, cue.text);
    if (spoken != cue.text) out += "    spoken: " + spoken + "\n";
  }
  return out;
}

// Publishes only after all the files have been written; the first error returns before that step.
// An empty result means success.
std::optional<std::string> write_captions(const Recorder& recorder, const fs::path& video, tq::json::Object& report) {
  CompanionFiles companions(video);
  if (auto error = write_captions(recorder, companions, report)) return error;
  return publish_companions(companions);
}

// Leaves publishing to the caller, who may add other companions to the same set. Each group of
// files and its report entry appears only when the recorder has something for it. Entries made
// before a later file fails stay in the report.
std::optional<std::string> write_captions(const Recorder& recorder, CompanionFiles& companions,
                                          tq::json::Object& report) {
  // A zero rate is taken as 1, which keeps the divisions below defined.
  const double fps = recorder.fps == 0 ? 1.0 : static_cast<double>(recorder.fps);
  const std::vector<TimedText> texts = timed_texts(recorder.caption_cues, recorder.narration_cues, fps);
  std::vector<Chapter> chapters;
  for (const ChapterMark& mark : recorder.chapters)
    chapters.push_back({static_cast<double>(mark.frame) / fps, mark.text});

  if (!texts.empty()) {
    const std::vector<TimedText> cues = subtitle_cues(texts);
    const auto srt = write_file(companions, "srt", srt_text(cues));
    if (const auto* error = std::get_if<std::string>(&srt)) return *error;
    const auto vtt = write_file(companions, "vtt", vtt_text(cues));
    if (const auto* error = std::get_if<std::string>(&vtt)) return *error;
    tq::json::Object subtitles;
    subtitles.insert("srt", path_text(std::get<fs::path>(srt)));
    subtitles.insert("vtt", path_text(std::get<fs::path>(vtt)));
    subtitles.insert("cues", tq::json::Value::from_i64(static_cast<std::int64_t>(texts.size())));
    // Must follow the same choice as timed_texts, which prefers narration whenever there is any.
    subtitles.insert("from", recorder.narration_cues.empty() ? "captions" : "narration");
    report.insert("subtitles", std::move(subtitles));
  }

  if (!chapters.empty()) {
    const double video_seconds = static_cast<double>(recorder.frames_written) / fps;
    // The problems go into the report beside the list; the chapter file is written even when there
    // are some.
    const std::vector<std::string> problems = chapter_problems(chapters, video_seconds);
    const auto file = write_file(companions, "chapters.txt", chapters_text(chapters));
    if (const auto* error = std::get_if<std::string>(&file)) return *error;
    tq::json::Array list;
    for (const Chapter& chapter : chapters) {
      tq::json::Object item;
      // Milliseconds are precise enough for the report: frame 100 at 30 fps becomes 3.333.
      item.insert("seconds", tq::json::Value::from_f64(round_to_millis(chapter.seconds)));
      item.insert("time", chapter_time(chapter.seconds));
      item.insert("title", chapter.title);
      list.push_back(std::move(item));
    }
    tq::json::Array problem_list(problems.begin(), problems.end());
    tq::json::Object value;
    value.insert("file", path_text(std::get<fs::path>(file)));
    value.insert("list", std::move(list));
    value.insert("youtube_ok", problems.empty());
    value.insert("problems", std::move(problem_list));
    report.insert("chapters", std::move(value));
  }

  if (!recorder.narration_cues.empty()) {
    const auto file = write_file(
        companions, "narration.txt",
        narration_script_text(recorder.narration_cues, recorder.narration.pronunciations, recorder.fps));
    if (const auto* error = std::get_if<std::string>(&file)) return *error;
    // The voice is named only if at least one clip exists; otherwise it is null, though the script
    // is still written.
    const bool spoken = !recorder.narration_clips.empty();
    tq::json::Object value;
    value.insert("texts", tq::json::Value::from_i64(static_cast<std::int64_t>(recorder.narration_cues.size())));
    value.insert("script", path_text(std::get<fs::path>(file)));
    value.insert("spoken", tq::json::Value::from_i64(static_cast<std::int64_t>(recorder.narration_clips.size())));
    value.insert("voice", spoken ? tq::json::Value(recorder.narration.voice_name) : tq::json::Value(tq::json::Null{}));
    if (recorder.not_spoken > 0)
      value.insert("note", not_spoken_reason(recorder.narration) + ": " + std::to_string(recorder.not_spoken) + " of " +
                               std::to_string(recorder.narration_cues.size()) +
                               " texts were not spoken (their time is estimated from the words); the subtitles "
                               "and the narration script are written");
    report.insert("narration", std::move(value));
  }
  return std::nullopt;
}

}  // namespace velkor
