// A lesson's files are replaced together. A build writes them into a work folder of its own
// inside the lesson folder, and only a build that succeeds moves them to their names; so the
// lesson folder holds the files of one build, the last that succeeded, whatever becomes of the
// builds after it (a failure, a kill).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velkor {

// The endings of the files a lesson owns in its folder, each after the slug.
inline constexpr std::string_view kLessonFileEndings[] = {
    ".mp4",          ".srt",          ".vtt",        ".chapters.txt", ".narration.txt",
    ".thumbnail.png", ".contact.png", ".script.json", ".log.jsonl",    ".metadata.json",
};

// "<slug>.part-<pid>": the work folder of this process's build of the lesson.
std::filesystem::path lesson_work_folder(const std::filesystem::path& lesson_folder, std::string_view slug);

// One build of a lesson. A build that goes away unpublished removes its work folder but for its
// log and script, which take their names in the lesson folder: the failure names the log, which
// says why, and the script is what to run again by hand.
struct LessonStage {
  std::filesystem::path folder;  // the lesson folder
  std::filesystem::path work;    // where this build writes; empty once published or given up
  std::string slug;

  LessonStage() = default;
  LessonStage(LessonStage&& other) noexcept;
  LessonStage& operator=(LessonStage&& other) noexcept;
  LessonStage(const LessonStage&) = delete;
  LessonStage& operator=(const LessonStage&) = delete;
  ~LessonStage();

  std::filesystem::path work_file(std::string_view ending) const { return work / (slug + std::string(ending)); }
  std::filesystem::path final_file(std::string_view ending) const { return folder / (slug + std::string(ending)); }
};

// Makes the lesson folder with its parents and a fresh work folder in it, after removing the work
// folders that earlier builds left (a killed build leaves its own). Only one build may use a
// lesson folder at a time; the course build's lock sees to that. The failure text otherwise.
std::variant<LessonStage, std::string> open_lesson_stage(const std::filesystem::path& lesson_folder,
                                                         std::string_view slug);

// Moves every file of the build to its name in the lesson folder, the metadata last, and removes
// the lesson's files of an earlier build that this one did not make. The failure text otherwise.
std::optional<std::string> publish_lesson_stage(LessonStage& stage);

}  // namespace velkor
