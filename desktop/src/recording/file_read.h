// Whole-file reads that keep the system's reason for a failure.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <variant>

namespace velkor {

// The file's bytes, or the system's error text.
struct ReadFailure {
  std::string reason;
};
// A file longer than `limit` bytes is refused once that many have been read, so that a device
// without end (/dev/zero) or a runaway file never fills the memory.
std::variant<std::string, ReadFailure> read_whole_file(const std::filesystem::path& path,
                                                       std::size_t limit = std::numeric_limits<std::size_t>::max());

// "the file is longer than 64 MiB": the refusal of a file past its limit.
std::string too_long_reason(std::size_t limit);

}  // namespace velkor
