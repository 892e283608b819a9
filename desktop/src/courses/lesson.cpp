// Publishing a recorded lesson. Missing report members, an unreadable chapter list or thumbnail
// size are not failures: a site upload needs a complete metadata file more than a perfect one.
#include "lesson.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "file_read.h"
#include "whole_file.h"
#include "json_out.h"
#include "launch.h"
#include "lesson_images.h"
#include "recorder.h"
#include "text.h"

namespace velkor {

namespace fs = std::filesystem;
using tq::json::Array;
using tq::json::Null;
using tq::json::Object;
using tq::json::Value;

namespace {

// RFC 6901: "/a/b" with "~1" for "/" and "~0" for "~" inside a name.
const Value* at_pointer(const Value& root, std::string_view pointer) {
  // An empty pointer skips the loop and gives the root itself. Each pass then takes one name off
  // the front and steps one level down, so "/chapters/list" needs two passes.
  const Value* at = &root;
  while (!pointer.empty()) {
    if (pointer.front() != '/') return nullptr;
    pointer.remove_prefix(1);
    // find gives npos for the last name, and min turns that into the rest of the text.
    const std::size_t end = std::min(pointer.find('/'), pointer.size());
    std::string token;
    for (std::size_t i = 0; i < end; ++i) {
      // Escapes are decoded after the split at "/", so a "~1" inside a name cannot be taken for a
      // separator. Reading left to right turns "~01" into "~1", not "/". A "~" before any other
      // character stays as it is.
      if (pointer[i] == '~' && i + 1 < end && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
        token += pointer[++i] == '0' ? '~' : '/';
      } else {
        token += pointer[i];
      }
    }
    // What remains is empty or starts with the next "/", which is what the check at the top of the
    // loop expects.
    pointer.remove_prefix(end);
    if (const Object* object = at->as_object()) {
      at = object->find(token);
    } else if (const Array* array = at->as_array()) {
      const auto index = tq::json::number_to_u64(token);
      // An array index has one spelling: "0" and "12" are taken, "01" is refused even though it
      // reads as a number.
      const bool plain = !token.empty() && (token == "0" || token.front() != '0');
      at = index && plain && *index < array->size() ? &(*array)[*index] : nullptr;
    } else {
      return nullptr;
    }
    // A missing name or an index past the end stops here, before the next pass would read through
    // a null pointer.
    if (!at) return nullptr;
  }
  return at;
}

// The fallback stands in for a missing member. A member that is present with the value null is
// copied as null.
Value copied_or(const Value* value, Value fallback) { return value ? *value : std::move(fallback); }

// A member of another type counts as missing, while an empty string is a string and is kept.
std::string text_or(const Value* value, std::string_view fallback) {
  return value && value->is_string() ? *value->as_string() : std::string(fallback);
}

// Infinity and NaN are refused here, so callers can do arithmetic, clamping and rounding on the
// result without checking again.
std::optional<double> finite_number(const Value* value) {
  if (!value || !value->is_number()) return std::nullopt;
  const auto number = value->to_f64();
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

// A report without usable "seconds" gives 0, which later puts the thumbnail at the very start
// instead of failing the lesson.
double lesson_duration(const Object& report) { return finite_number(report.find("seconds")).value_or(0.0); }

// The site's approval has to be an explicit true; a missing or non-boolean member means no chapter
// block in the description.
bool chapters_site_ok(const Value& report) {
  const Value* ok = at_pointer(report, "/chapters/youtube_ok");
  return ok && ok->as_bool() && *ok->as_bool();
}

// Halves away from zero, as every rounding of the recording's texts.
double round_to_tenths(double seconds) { return std::round(seconds * 10.0) / 10.0; }

// The length is worked out from where the trimmed view starts inside the text, so leading space
// survives: " 0:00 Intro" plus a line feed has its trimmed part at offset 1 with length 10, and
// the first 11 characters are kept.
std::string_view trim_end(std::string_view text) {
  const std::string_view trimmed = tq::text::trim(text);
  if (trimmed.empty()) return {};
  return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

std::string file_name(std::string_view slug, std::string_view ending) { return std::string(slug) + std::string(ending); }

// Each name is looked up in the folder at the moment of the call, so the files must have been made
// before it; one that is not there becomes null under its key.
Object lesson_files(const fs::path& folder, std::string_view slug) {
  static const std::pair<const char*, const char*> kFiles[] = {
      {"video", ".mp4"},
      {"subtitles_srt", ".srt"},
      {"subtitles_vtt", ".vtt"},
      {"chapters", ".chapters.txt"},
      {"narration_script", ".narration.txt"},
      {"thumbnail", ".thumbnail.png"},
      {"contact_sheet", ".contact.png"},
      {"script", ".script.json"},
      {"log", ".log.jsonl"},
  };
  Object files;
  for (const auto& [key, ending] : kFiles) files.insert(key, existing_file_name(folder, file_name(slug, ending)));
  return files;
}

// A file that is missing or cannot be measured counts as 0 bytes; the error code overload keeps it
// from throwing.
std::int64_t file_bytes(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

// "Intro: C++ Basics!" becomes "intro-c-basics": each run of dropped characters turns into one
// dash, and a run at the start or end into none.
std::string lesson_slug(std::string_view id) {
  const std::string_view trimmed = tq::text::trim(id);
  std::string slug;
  bool pending_dash = false;
  for (const char c : trimmed) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (c >= 'A' && c <= 'Z');
    if (!keep) {
      // A dash is only noted here and written before the next kept character, so a trailing run
      // leaves nothing behind. While the slug is still empty it is not even noted.
      pending_dash = !slug.empty();
      continue;
    }
    if (pending_dash) slug += '-';
    pending_dash = false;
    // Plain arithmetic on ASCII letters gives the same folder name under any locale.
    slug += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return slug.empty() ? "lesson" : slug;
}

std::string compose_description(std::string_view description, std::string_view chapters, bool chapters_wanted,
                                std::string_view footer) {
  std::string text(tq::text::trim(description));
  // Both conditions matter: a list the site would refuse is left out, and a blank one would leave
  // a "Chapters" heading with nothing under it.
  if (chapters_wanted && !tq::text::trim(chapters).empty()) {
    text += "\n\nChapters\n";
    // Trimmed at the end only, so the first chapter line keeps its own leading space.
    text += trim_end(chapters);
  }
  const std::string_view footer_text = tq::text::trim(footer);
  if (!footer_text.empty()) {
    text += "\n\n";
    text += footer_text;
  }
  return text;
}

Value existing_file_name(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  // With the error code overload a failed lookup reads as "not there" and gives null.
  if (fs::exists(folder / name, ec)) return std::string(name);
  return Null{};
}

double report_last_frame(const Object& report, double duration) {
  const Value* frames = report.find("frames");
  const Value* fps = report.find("fps");
  const auto frame_count = frames ? frames->to_u64() : std::nullopt;
  const auto rate = fps ? fps->to_u64() : std::nullopt;
  // The upper bound keeps the cast to 32 bits from changing the rate, and a rate of 0 is refused
  // because it gives no frame time. Otherwise a duration of 12 gives 11.9, and one of 0.05 gives
  // 0.
  if (frame_count && rate && *rate > 0 && *rate <= UINT32_MAX)
    return last_frame_time(*frame_count, static_cast<std::uint32_t>(*rate));
  return std::max(duration - 0.1, 0.0);
}

double thumbnail_time(const Object& lesson, double duration, double last_frame) {
  // The temporary Value lives until the end of this statement, so the pointer into it is still
  // good while the number is read.
  const double at = finite_number(at_pointer(Value(lesson), "/thumbnail/at")).value_or(0.4 * duration);
  // With a duration of 10 and a last frame at 9.96, an "at" of 30 becomes 9.9 and a missing one
  // gives 4. The outer max keeps the upper bound from falling below 0, as it would for a duration
  // of 0, because std::clamp needs ordered bounds.
  return std::clamp(at, 0.0, std::max(std::min(duration - 0.1, last_frame), 0.0));
}

// Called once the video, thumbnail and contact sheet are in the folder, since the file list and
// the thumbnail size are read from disk here.
Object lesson_metadata(const Object& course, const Object& lesson, LessonPlace place, std::string_view slug,
                       const fs::path& files, const LessonRun& run) {
  const Value report(run.report);
  const std::string title = text_or(lesson.find("title"), slug);
  std::string chapter_list;
  // A list that cannot be read leaves the text empty, and the description then goes without its
  // chapter block.
  if (auto read = read_whole_file(files / file_name(slug, ".chapters.txt")); read.index() == 0)
    chapter_list = std::get<std::string>(std::move(read));
  const bool chapters_ok = chapters_site_ok(report);

  Object metadata;
  metadata.insert("course", text_or(course.find("course"), ""));
  metadata.insert("lesson", Value::from_i64(static_cast<std::int64_t>(place.number)));
  metadata.insert("of", Value::from_i64(static_cast<std::int64_t>(place.of)));
  metadata.insert("id", std::string(slug));
  metadata.insert("title", title);
  metadata.insert("description", compose_description(text_or(lesson.find("description"), ""), chapter_list,
                                                     chapters_ok, text_or(course.find("footer"), "")));
  metadata.insert("summary", text_or(lesson.find("description"), ""));
  // The lesson's tags replace the course's rather than adding to them; an empty list in the lesson
  // therefore means no tags.
  const Value* tags = lesson.find("tags");
  if (!tags) tags = course.find("tags");
  metadata.insert("tags", copied_or(tags, Array{}));
  metadata.insert("language", text_or(course.find("language"), "en"));
  metadata.insert("category_id", text_or(course.find("category_id"), "27"));
  metadata.insert("privacy", "private");
  metadata.insert("made_for_kids", false);
  metadata.insert("duration_seconds", Value::from_f64(lesson_duration(run.report)));
  metadata.insert("files", lesson_files(files, slug));
  metadata.insert("thumbnail_bytes", Value::from_i64(file_bytes(files / file_name(slug, ".thumbnail.png"))));
  metadata.insert("chapters", copied_or(at_pointer(report, "/chapters/list"), Array{}));
  metadata.insert("chapters_youtube_ok", chapters_ok);
  metadata.insert("chapter_problems", copied_or(at_pointer(report, "/chapters/problems"), Array{}));
  metadata.insert("narration", copied_or(run.report.find("narration"), Null{}));
  metadata.insert("audio", copied_or(run.report.find("audio"), Null{}));
  Object video;
  // Each key is present in the result, null where the report lacks it, so readers of the metadata
  // find a fixed shape.
  for (const char* key : {"width", "height", "fps", "frames", "digest"})
    video.insert(key, copied_or(run.report.find(key), Null{}));
  metadata.insert("video", std::move(video));
  metadata.insert("render_seconds", Value::from_f64(round_to_tenths(run.run_time.count())));
  metadata.insert("made_with", app_display_name() + " " + std::string(kVersion));
  return metadata;
}

Object lesson_result(const Object& metadata, std::string_view slug, const Object& report) {
  const Value report_value(report);
  Object result;
  result.insert("id", std::string(slug));
  // Title, duration and render time are taken from the finished metadata, so the course summary
  // and the lesson's own file cannot disagree.
  result.insert("title", copied_or(metadata.find("title"), Null{}));
  result.insert("seconds", copied_or(metadata.find("duration_seconds"), Null{}));
  // Relative to the course's output folder, such as "intro/intro.metadata.json".
  result.insert("metadata", std::string(slug) + "/" + file_name(slug, ".metadata.json"));
  result.insert("chapters_youtube_ok", chapters_site_ok(report_value));
  result.insert("spoken", copied_or(at_pointer(report_value, "/narration/spoken"), Null{}));
  result.insert("loudness_lufs", copied_or(at_pointer(report_value, "/audio/loudness_lufs"), Null{}));
  result.insert("digest", copied_or(report.find("digest"), Null{}));
  result.insert("render_seconds", copied_or(metadata.find("render_seconds"), Null{}));
  return result;
}

// Gives the lesson result, or a message as text at the first step that fails. The order is fixed:
// record, make the images, write the metadata that describes them, then publish.
std::variant<Object, std::string> build_lesson(const Object& course, const Object& lesson, LessonPlace place,
                                               const fs::path& course_folder, const fs::path& out, bool headless,
                                               const LessonChildSettings& child) {
  const Value* id = lesson.find("id");
  if (!id || !id->is_string()) return std::string("a lesson has no \"id\"");
  const std::string slug = lesson_slug(*id->as_string());

  auto recorded = run_lesson_script(course, lesson, slug, course_folder, out, headless, child);
  if (auto* error = std::get_if<std::string>(&recorded)) return std::move(*error);
  // Everything below is made in the build's work folder: a failure returns before anything in
  // the lesson folder has changed but the log and the script of this run.
  LessonRun& run = std::get<LessonRun>(recorded);
  // A reference into the run, which has to stay alive and unmoved until the stage is published.
  const fs::path& work = run.stage.work;
  const double duration = lesson_duration(run.report);
  const fs::path video = work / file_name(slug, ".mp4");

  const auto ffmpeg = locate_ffmpeg();
  if (!ffmpeg) return std::string("ffmpeg is needed for a course (thumbnails, contact sheets)");

  const Value lesson_value(lesson);
  const std::string title = text_or(lesson.find("title"), slug);
  const double last_frame = report_last_frame(run.report, duration);
  const double time = thumbnail_time(lesson, duration, last_frame);
  // The thumbnail may carry a shorter title than the lesson; without one it takes the lesson's
  // title, which itself falls back to the slug.
  const std::string thumbnail_title = text_or(at_pointer(lesson_value, "/thumbnail/title"), title);
  const std::string kicker = text_or(at_pointer(lesson_value, "/thumbnail/kicker"),
                                     "Lesson " + std::to_string(place.number) + " of " + std::to_string(place.of));
  if (auto error = make_thumbnail(*ffmpeg, video, time, thumbnail_title, kicker, work,
                                  work / file_name(slug, ".thumbnail.png")))
    return std::move(*error);
  if (auto error = make_contact_sheet(*ffmpeg, video, duration, last_frame, work,
                                      work / file_name(slug, ".contact.png")))
    return std::move(*error);

  const Object metadata = lesson_metadata(course, lesson, place, slug, work, run);
  const fs::path metadata_path = work / file_name(slug, ".metadata.json");
  // Written into the work folder ahead of publishing, so it is part of the stage like the files it
  // lists.
  if (auto error = tq::write_whole_file(metadata_path, write_pretty(Value(metadata)) + "\n"))
    return "could not write " + metadata_path.string() + ": " + *error;
  if (auto error = publish_lesson_stage(run.stage)) return std::move(*error);
  // Reached after publishing has succeeded, so a lesson result stands for files that are in place.
  return lesson_result(metadata, slug, run.report);
}

}  // namespace velkor
