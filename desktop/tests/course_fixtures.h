// Shared by the course tests: the fixture folder, the stand-in program that plays a lesson's
// child run, and golden generated scripts with their folders filled in.
#pragma once

#include <filesystem>
#include <string>

#include "json.h"
#include "lesson_script.h"
#include "test_support.h"

namespace velkor::testing {

inline std::filesystem::path course_fixtures() {
  return std::filesystem::canonical(std::filesystem::path(VELKOR_SOURCE_DIR) / "desktop/tests/data/courses");
}

// The stand-in acts on "fake ..." steps; it is called hung after the given silence.
inline LessonChildSettings fake_child(std::chrono::milliseconds quiet_limit = std::chrono::seconds(60)) {
  LessonChildSettings settings;
  settings.program = (course_fixtures() / "fake_lesson.sh").string();
  settings.quiet_limit = quiet_limit;
  return settings;
}

inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A golden generated script with @COURSE@ and @OUT@ filled in.
inline std::string golden_script(const std::string& name, const std::filesystem::path& out) {
  const std::string text = read_file(course_fixtures() / "golden" / name);
  return replace_all(replace_all(text, "@COURSE@", course_fixtures().string()), "@OUT@", out.string());
}

inline tq::json::Object object_of(const std::string& text) {
  auto parsed = tq::json::parse(text);
  if (!parsed.ok() || !parsed.value->is_object()) return {};
  return *parsed.value->as_object();
}

}  // namespace velkor::testing
