// One lesson of a course: its slug, its recording (through the lesson's child run), then what a
// video site needs of it: thumbnail, contact sheet, metadata file, and the lesson result that goes
// into the course summary.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "json.h"
#include "lesson_script.h"

namespace velkor {

// The lesson's folder and file names: lower-case ASCII letters, digits, "_" and single "-"
// between them; "lesson" when nothing is left.
std::string lesson_slug(std::string_view id);

// The video description: the description, the chapter list when the site would accept it, and the
// course's footer, each block after two line feeds.
std::string compose_description(std::string_view description, std::string_view chapters, bool chapters_wanted,
                                std::string_view footer);

// The file name as a JSON text when folder/name exists, else null.
tq::json::Value existing_file_name(const std::filesystem::path& folder, std::string_view name);

// Where a lesson sits in its course.
struct LessonPlace {
  std::size_t number = 1;  // from 1, counting every lesson of the course file
  std::size_t of = 1;
};

// When the recording's last frame starts (last_frame_time of its "frames" and "fps"); 0.1 s
// before the end of the duration when the report does not say.
double report_last_frame(const tq::json::Object& report, double duration);

// The time of the thumbnail's frame: the lesson's "thumbnail"/"at" when it is a finite number,
// else 0.4 of the duration; never past 0.1 s before the end or past the last frame, never before
// the start.
double thumbnail_time(const tq::json::Object& lesson, double duration, double last_frame);

// The metadata object of "<slug>.metadata.json", read from the folder that holds the build's files
// as it is now.
tq::json::Object lesson_metadata(const tq::json::Object& course, const tq::json::Object& lesson, LessonPlace place,
                                 std::string_view slug, const std::filesystem::path& files, const LessonRun& run);
// The lesson result of the course summary.
tq::json::Object lesson_result(const tq::json::Object& metadata, std::string_view slug, const tq::json::Object& report);

std::variant<tq::json::Object, std::string> build_lesson(const tq::json::Object& course,
                                                         const tq::json::Object& lesson, LessonPlace place,
                                                         const std::filesystem::path& course_folder,
                                                         const std::filesystem::path& out, bool headless,
                                                         const LessonChildSettings& child = {});

}  // namespace velkor
