// The work folder of a lesson's build and the renames that publish it. Renames inside one folder
// never cross file systems, so a build that got as far as publishing is not stopped by space.
#include "lesson_stage.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace velkor {

namespace fs = std::filesystem;

namespace {

// Shared by lesson_work_folder, which writes it, and is_work_folder_name, which looks for it;
// folders made under a different tag would no longer be found and removed.
constexpr std::string_view kWorkTag = ".part-";

// For the slug "intro", "intro.part-123" matches, while "intro-2.part-123", "intro.part-" and
// "intro.part-12a" do not, so another lesson's work in the same folder is left alone.
bool is_work_folder_name(std::string_view name, std::string_view slug) {
  if (!name.starts_with(slug) || !name.substr(slug.size()).starts_with(kWorkTag)) return false;
  const std::string_view digits = name.substr(slug.size() + kWorkTag.size());
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void remove_earlier_work(const fs::path& lesson_folder, std::string_view slug) {
  std::error_code ec;
  // Collected before removal, because deleting entries of a folder while iterating over it leaves
  // it unspecified what the iterator still sees.
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(lesson_folder, ec), end; !ec && it != end; it.increment(ec))
    if (is_work_folder_name(it->path().filename().string(), slug)) leftovers.push_back(it->path());
  for (const fs::path& leftover : leftovers) {
    std::error_code ignored;
    fs::remove_all(leftover, ignored);
  }
}

// What a build that did not succeed leaves: its log, which says why, and the script it ran, to
// run again by hand; both under their names.
void give_up(LessonStage& stage) {
  // An empty work path marks a stage that is default-made, moved from or already finished; the
  // destructor then has nothing to do.
  if (stage.work.empty()) return;
  for (const char* ending : {".log.jsonl", ".script.json"}) {
    std::error_code ignored;
    if (fs::exists(stage.work_file(ending), ignored))
      fs::rename(stage.work_file(ending), stage.final_file(ending), ignored);
  }
  std::error_code ignored;
  // Has to follow the renames above, since it deletes whatever is still in the work folder.
  fs::remove_all(stage.work, ignored);
  stage.work.clear();
}

// A folder of the build (a frames folder) replaces the earlier one whole.
std::optional<std::string> move_into_place(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // A rename cannot replace a folder that has files in it, so the earlier one goes first. An error
  // here is overwritten by the rename's own result.
  if (fs::is_directory(from, ec) && fs::is_directory(fs::symlink_status(to, ec))) fs::remove_all(to, ec);
  fs::rename(from, to, ec);
  if (ec) return "could not write " + to.string() + ": " + ec.message();
  return std::nullopt;
}

}  // namespace

fs::path lesson_work_folder(const fs::path& lesson_folder, std::string_view slug) {
  return lesson_folder / (std::string(slug) + std::string(kWorkTag) + std::to_string(::getpid()));
}

// The members start out empty, so the assignment's give_up returns at once and touches no files.
LessonStage::LessonStage(LessonStage&& other) noexcept { *this = std::move(other); }

LessonStage& LessonStage::operator=(LessonStage&& other) noexcept {
  if (this == &other) return *this;
  give_up(*this);
  folder = std::move(other.folder);
  // A moved-from path has no guaranteed value. Emptying it keeps the other stage's destructor from
  // deleting the folder that this one now owns.
  work = std::exchange(other.work, {});
  slug = std::move(other.slug);
  return *this;
}

LessonStage::~LessonStage() { give_up(*this); }

std::variant<LessonStage, std::string> open_lesson_stage(const fs::path& lesson_folder, std::string_view slug) {
  std::error_code ec;
  fs::create_directories(lesson_folder, ec);
  if (ec) return "could not make " + lesson_folder.string() + ": " + ec.message();
  remove_earlier_work(lesson_folder, slug);
  const fs::path work = lesson_work_folder(lesson_folder, slug);
  fs::create_directory(work, ec);
  if (ec) return "could not make " + work.string() + ": " + ec.message();
  LessonStage stage;
  stage.folder = lesson_folder;
  stage.work = work;
  stage.slug = std::string(slug);
  return stage;
}

std::optional<std::string> publish_lesson_stage(LessonStage& stage) {
  std::error_code ec;
  // The list is complete before the first rename changes the folder, and it later tells which
  // endings this build made.
  std::vector<fs::path> made;
  for (fs::directory_iterator it(stage.work, ec), end; !ec && it != end; it.increment(ec)) made.push_back(it->path());
  if (ec) return "could not read " + stage.work.string() + ": " + ec.message();

  const fs::path metadata = stage.work_file(".metadata.json");
  for (const fs::path& file : made) {
    if (file == metadata) continue;
    // Returning early leaves work set, so the stage's destructor still rescues the log and script
    // and removes the rest.
    if (auto error = move_into_place(file, stage.folder / file.filename())) return error;
  }
  for (const std::string_view ending : kLessonFileEndings) {
    // A build without subtitles, for example, has no ".srt" in the list, so the ".srt" of an
    // earlier build is deleted.
    const bool remade = std::find(made.begin(), made.end(), stage.work_file(ending)) != made.end();
    std::error_code ignored;
    if (!remade) fs::remove(stage.final_file(ending), ignored);
  }
  if (std::find(made.begin(), made.end(), metadata) != made.end())
    if (auto error = move_into_place(metadata, stage.final_file(".metadata.json"))) return error;
  fs::remove_all(stage.work, ec);
  stage.work.clear();
  return std::nullopt;
}

}  // namespace velkor
