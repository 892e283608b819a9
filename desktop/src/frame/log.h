// The log file: one line per event, stamped with the UTC time, in the data folder. The file is
// opened and closed for every line and deleted once it has grown past 256 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velkor {

inline constexpr std::size_t kLogLimitBytes = 262144;

// Room for "YYYY-MM-DD hh:mm:ss UTC" with the longest year a 64-bit second count reaches.
inline constexpr std::size_t kTimeTextCapacity = 48;

// "2024-05-01 09:03:07 UTC" for a count of seconds since 1970 (negative counts as 0). Writes a
// NUL-terminated text into out and returns its length; allocates nothing (the fault handler uses
// it).
std::size_t format_time_text(std::int64_t seconds_since_1970, char (&out)[kTimeTextCapacity]);
std::string time_text(std::int64_t seconds_since_1970);
std::int64_t now_seconds_since_1970();
std::string now_text();

// Deletes the file when it is over the limit, then appends the bytes; a write that fails part-way
// is cut back, so the file keeps whole lines. A path that is a symbolic link is not written
// through (standard error says so once). Every failure is ignored; async-signal-safe.
void append_to_log_file(const char* path, const char* bytes, std::size_t size);

// Appends "{time} {message}\n" to the log file at path, or to the data folder's log.
void append_log_line(const std::string& path, std::string_view message);
void write_log(std::string_view message);

// One log line per file and process saying that the program's own file at path is a symbolic
// link and is left alone.
void log_refused_link(const std::filesystem::path& path);

}  // namespace velkor
