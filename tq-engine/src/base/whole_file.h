// Files written whole: the bytes go to a temporary name in the same folder and are renamed over
// the final name only once every write and the close succeeded, so a reader never sees a torn file
// and a failure (a full disk, a closed folder) leaves an existing file as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

// Nothing when the file now holds exactly bytes; the system's error text otherwise, and then no
// temporary is left behind. A name holding a NUL is refused before anything is written.
std::optional<std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// ".<name>.tmp-<pid>" beside path: the temporary of a writer that prepares its names in advance.
// write_whole_file adds a serial number to it, so two threads never share one.
std::filesystem::path whole_file_temporary(const std::filesystem::path& path);

// The same for code that cannot allocate (a signal handler): both names are prepared in advance,
// and only async-signal-safe calls are made. True when the file was replaced.
bool write_whole_file_prepared(const char* temporary, const char* path, const char* bytes, std::size_t size);

// Whether a file name holds a NUL, which the system would take as the end of the name, so that
// the file would land under a shortened name.
bool has_nul(std::string_view name);
inline constexpr std::string_view kNulInFileName = "a file name cannot hold a NUL character";

}  // namespace tq
