// The files beside a video (subtitles, chapter list, narration script, narration track) appear
// under their names together and only once the video has its own: each is written under a
// temporary name of this run first, and all are renamed at the end, so that a failure or a kill
// never leaves new companions beside an old video, or beside none.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkor {

// What a run may leave under the video's temporary stem when it is killed (out/talk.part-1234…
// for out/talk.mp4): the muxing file and every companion, so that a later run finds them all.
inline constexpr std::array<std::string_view, 6> kLeftoverEndings = {
    ".mux.mp4", ".srt", ".vtt", ".chapters.txt", ".narration.txt", ".narration.wav"};

struct CompanionFile {
  std::filesystem::path temporary;  // what is written now
  std::filesystem::path final;      // the name it takes when kept
  bool kept = true;                 // false: a working file, removed when the set is published
};

// The companions of one video. Whatever has not taken its name when the set goes away is removed.
struct CompanionFiles {
  std::filesystem::path video;  // the video's final name
  std::vector<CompanionFile> files;

  explicit CompanionFiles(std::filesystem::path video_path) : video(std::move(video_path)) {}
  CompanionFiles(const CompanionFiles&) = delete;
  CompanionFiles& operator=(const CompanionFiles&) = delete;
  ~CompanionFiles();
};

// Writes the companion with that suffix ("srt", "chapters.txt") under its temporary name. The
// error is "could not write {final name}: {system error}", since the final name is the one people
// know.
std::variant<CompanionFile, std::string> write_companion(CompanionFiles& set, std::string_view suffix,
                                                         std::string_view bytes, bool kept = true);

// Renames every kept companion to its final name and removes the working files; the first rename
// that fails ends it ("could not keep {final name}: {system error}") and the rest are removed.
std::optional<std::string> publish_companions(CompanionFiles& set);

}  // namespace velkor
