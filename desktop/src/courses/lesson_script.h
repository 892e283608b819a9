// One lesson's recording run: the script generated from the lesson's own steps and the course's
// shared defaults, the program itself run on it as a child, its step results kept in a log, and
// the recording report it prints when its recording ends.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json.h"
#include "lesson_stage.h"

namespace velkor {

// A lesson child may take long (speaking, muxing a long video), but a child that prints no step
// result for this long has hung and is stopped; the limit runs again from each line it prints.
inline constexpr std::chrono::milliseconds kLessonQuietLimit{std::chrono::minutes(30)};

// Who records a lesson. The program itself unless a test names a stand-in.
struct LessonChildSettings {
  std::optional<std::string> program;  // absent: the running program's own executable
  std::chrono::milliseconds quiet_limit = kLessonQuietLimit;
};

// Where a lesson's steps come from: the script file's value (or the course file's "steps"
// wrapped as a script) and the folder its relative narration paths are resolved against.
struct LessonScriptSource {
  tq::json::Value script;
  std::filesystem::path folder;
};

struct LessonRun {
  LessonStage stage;        // the lesson folder, and the work folder that holds the build's files
  tq::json::Object report;  // the child's last recording report
  std::chrono::duration<double> run_time{};
};

// The first's members in order, then the second's: a key already present keeps its place and
// takes the second's value. Shallow; a value that is not an object contributes nothing.
tq::json::Object merge_objects(const tq::json::Value* first, const tq::json::Value* second);
// The path unchanged when absolute, else joined to the folder.
std::string resolve_course_path(const std::filesystem::path& folder, std::string_view path);
// "piper", "voice", "pronunciations" and "cache" texts resolved against the folder.
tq::json::Value resolve_narration_paths(const tq::json::Value* narration, const std::filesystem::path& folder);
// "the lesson's script: {}" with the system's error text.
std::string lesson_script_error(std::string_view error);

// The lesson's "script" file read and parsed, or its "steps" in place; the failure text otherwise.
std::variant<LessonScriptSource, std::string> find_lesson_script(const tq::json::Object& lesson, std::string_view slug,
                                                                 const std::filesystem::path& course_folder);
// The script the child runs: window settings, the recording into "<slug>.mp4", the narration with
// the shared cache, and the steps. Fails when the lesson's script has no "steps".
std::variant<tq::json::Object, std::string> generated_lesson_script(const tq::json::Object& course,
                                                                    const LessonScriptSource& source,
                                                                    std::string_view slug,
                                                                    const std::filesystem::path& course_folder,
                                                                    const std::filesystem::path& out);

// "step {}: {} ({})" for a result line whose "ok" is false.
std::optional<std::string> failed_step_text(const tq::json::Value& line);
// The recording report a result line carries: a "recording" object with "frames".
const tq::json::Object* recording_report_of(const tq::json::Value& line);

std::variant<LessonRun, std::string> run_lesson_script(const tq::json::Object& course, const tq::json::Object& lesson,
                                                       std::string_view slug,
                                                       const std::filesystem::path& course_folder,
                                                       const std::filesystem::path& out, bool headless,
                                                       const LessonChildSettings& child = {});

}  // namespace velkor
