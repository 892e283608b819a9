// Reading the course, choosing its lessons and summing them up. Lessons are built one after
// another on this thread; a failed lesson is reported and the next one still built.
#include "course.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "file_read.h"
#include "whole_file.h"
#include "json_out.h"
#include "lesson.h"
#include "script_file.h"
#include "text.h"

namespace velkor {

namespace fs = std::filesystem;
using tq::json::Array;
using tq::json::Object;
using tq::json::Value;

namespace {

void print_line(std::FILE* stream, const std::string& line) {
  const std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stream);
  std::fflush(stream);
}

// The path made absolute and canonical when that can be had, else as given.
fs::path canonical_or_given(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  return ec ? path : canonical;
}

// The course object, or the reason it cannot be read.
std::variant<Value, std::string> read_course(const std::string& path) {
  auto read = read_whole_file(path, kLargestScriptFile);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) return failure->reason;
  const std::string& text = std::get<std::string>(read);
  if (!tq::text::is_valid_utf8(text)) return std::string("the file is not UTF-8 text");
  auto parsed = tq::json::parse(text);
  if (!parsed.ok()) return parsed.error.message;
  return std::move(*parsed.value);
}

bool chosen(const std::string& slug, const std::vector<std::string>& only) {
  if (only.empty()) return true;
  for (const std::string& value : only)
    if (lesson_slug(value) == slug) return true;
  return false;
}

std::string lesson_slug_of(const Value& lesson) {
  const Value* id = lesson.get("id");
  return lesson_slug(id && id->is_string() ? *id->as_string() : std::string());
}

}  // namespace

Value total_seconds_of(const std::vector<Object>& results) {
  double sum = 0;
  for (const Object& result : results) {
    const Value* seconds = result.find("seconds");
    const auto value = seconds && seconds->is_number() ? seconds->to_f64() : std::nullopt;
    if (value && std::isfinite(*value)) sum += *value;
  }
  return Value::from_f64(std::round(sum * 1000.0) / 1000.0);
}

int build_course(const std::string& course_file, const std::string& out, bool headless,
                 const std::vector<std::string>& only, const LessonChildSettings& child) {
  auto read = read_course(course_file);
  if (const auto* reason = std::get_if<std::string>(&read)) {
    print_line(stderr, "could not read the course " + course_file + ": " + *reason);
    return 2;
  }
  const Value& course_value = std::get<Value>(read);
  // A course in the working folder gets that folder made absolute too: the child resolves what is
  // still relative against its generated script's folder, where a course's voice is not.
  fs::path course_folder = fs::path(course_file).parent_path();
  course_folder = canonical_or_given(course_folder.empty() ? fs::path(".") : course_folder);

  const Value* lessons_value = course_value.get("lessons");
  const Array* lessons = lessons_value ? lessons_value->as_array() : nullptr;
  if (!lessons) {
    print_line(stderr, course_file + ": the course has no \"lessons\" list");
    return 2;
  }
  const Object& course = *course_value.as_object();

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    print_line(stderr, "could not make " + out + ": " + ec.message());
    return 2;
  }
  const fs::path out_folder = canonical_or_given(out);

  std::vector<Object> results;
  bool ok = true;
  const Object no_members;
  for (std::size_t i = 0; i < lessons->size(); ++i) {
    const Value& lesson = (*lessons)[i];
    const std::string slug = lesson_slug_of(lesson);
    if (!chosen(slug, only)) continue;
    const Object* lesson_object = lesson.as_object();
    auto built = build_lesson(course, lesson_object ? *lesson_object : no_members, {i + 1, lessons->size()},
                              course_folder, out_folder, headless, child);
    Object line;
    line.insert("lesson", slug);
    if (auto* result = std::get_if<Object>(&built)) {
      line.insert("ok", true);
      line.insert("result", *result);
      results.push_back(std::move(*result));
    } else {
      ok = false;
      line.insert("ok", false);
      line.insert("error", std::get<std::string>(built));
    }
    print_line(stdout, tq::json::write(Value(std::move(line))));
  }

  Object summary;
  summary.insert("course", course.contains("course") ? *course.find("course") : Value(tq::json::Null{}));
  summary.insert("description", course.contains("description") ? *course.find("description") : Value(tq::json::Null{}));
  summary.insert("lessons", Array(results.begin(), results.end()));
  const Value total = total_seconds_of(results);
  summary.insert("total_seconds", total);
  summary.insert("ok", ok);
  // The summary is a convenience; the lessons themselves are already complete on disk.
  (void)tq::write_whole_file(out_folder / "course.json", write_pretty(Value(std::move(summary))) + "\n");

  Object done;
  done.insert("done", true);
  done.insert("lessons", Value::from_i64(static_cast<std::int64_t>(results.size())));
  done.insert("total_seconds", total);
  done.insert("ok", ok);
  print_line(stdout, tq::json::write(Value(std::move(done))));
  return ok ? 0 : 1;
}

}  // namespace velkor
