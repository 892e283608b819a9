// Whole-file reads that keep the system's reason for a failure.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace velkor {

// The file's bytes, or the system's error text.
struct ReadFailure {
  std::string reason;
};
std::variant<std::string, ReadFailure> read_whole_file(const std::filesystem::path& path);

}  // namespace velkor
