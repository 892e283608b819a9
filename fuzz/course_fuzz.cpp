// The course file on arbitrary contents, read as far as it goes without starting a lesson: each
// lesson's slug, its script written in place, the script the lesson's child would run (read back
// as a script), its metadata and result, and the course's total. Never a crash or a hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "course.h"
#include "json.h"
#include "lesson.h"
#include "lesson_script.h"
#include "script_file.h"

namespace {

namespace fs = std::filesystem;

bool slug_ok(const std::string& slug) {
  if (slug.empty()) return false;
  for (unsigned char c : slug)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

// One lesson as far as a course run reads it before the child starts and after it ends (with the
// lesson object standing in for the child's report). Gives the lesson's result.
tq::json::Object read_lesson(const tq::json::Object& course, const tq::json::Object& lesson, std::size_t number,
                             std::size_t of) {
  const tq::json::Value* id = lesson.find("id");
  const std::string slug = velkor::lesson_slug(id && id->is_string() ? *id->as_string() : std::string());
  if (!slug_ok(slug)) std::abort();
  const fs::path folder = "/nonexistent/velkor-course-fuzz";
  // A "script" names a file of the machine: those are left to the tests.
  const tq::json::Value* script = lesson.find("script");
  if (!script || !script->is_string()) {
    const auto source = velkor::find_lesson_script(lesson, slug, folder);
    if (const auto* found = std::get_if<velkor::LessonScriptSource>(&source)) {
      const auto generated = velkor::generated_lesson_script(course, *found, slug, folder, folder / "out");
      if (const auto* object = std::get_if<tq::json::Object>(&generated))
        (void)velkor::read_script(tq::json::write(tq::json::Value(*object)));
    }
  }
  velkor::LessonRun run;
  run.report = lesson;
  const tq::json::Object metadata = velkor::lesson_metadata(course, lesson, {number, of}, slug, folder / slug, run);
  const double last_frame = velkor::report_last_frame(lesson, 5.0);
  const double at = velkor::thumbnail_time(lesson, 5.0, last_frame);
  if (!(at >= 0 && at <= 4.9 && at <= std::max(last_frame, 0.0))) std::abort();
  (void)tq::json::write(tq::json::Value(metadata));
  return velkor::lesson_result(metadata, slug, lesson);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tq::json::ParseResult parsed = tq::json::parse(text);
  if (!parsed.ok()) return 0;
  const tq::json::Object* course = parsed.value->as_object();
  if (!course) return 0;
  const tq::json::Value* lessons = course->find("lessons");
  if (!lessons || !lessons->is_array()) return 0;
  const auto& list = *lessons->as_array();
  std::vector<tq::json::Object> results;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const tq::json::Object* lesson = list[i].as_object();
    if (lesson) results.push_back(read_lesson(*course, *lesson, i + 1, list.size()));
  }
  (void)tq::json::write(velkor::total_seconds_of(results));
  return 0;
}
