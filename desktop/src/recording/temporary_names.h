// The temporary names that files written by other programs (ffmpeg, the text-to-speech program)
// get until they are complete: in the same folder as the final file, so that the rename that
// finishes them cannot cross file systems, and carrying the writer's process id, so that two runs
// writing the same output never share one.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace velkor {

// out/talk.mp4 gives out/talk.part-1234.mp4 in process 1234: the extension stays last, so that a
// program that picks its output format by the name still does.
std::filesystem::path temporary_path(const std::filesystem::path& final_path);

// The temporary name of a file that belongs to final_path's file (its subtitles beside a video):
// out/talk.mp4 and "srt" give out/talk.part-1234.srt, so that it is found as a leftover of the
// same run.
std::filesystem::path companion_temporary_path(const std::filesystem::path& final_path, std::string_view suffix);

// Removes what runs that no longer exist left of their temporary files for final_path (a run
// killed half-way), and of the files named by its temporary name with one of the other endings
// (the muxing file of a temporary video, its companions). A temporary of a run that is still
// going is kept.
void remove_stale_temporaries(const std::filesystem::path& final_path,
                              std::span<const std::string_view> other_endings = {});

}  // namespace velkor
