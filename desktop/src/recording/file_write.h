// Whole-file writes that keep the system's reason for a failure: the file is created or
// replaced, and its bytes go out in one pass of write calls.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

// Nothing when every byte was written and the file closed well; the system's error text otherwise.
std::optional<std::string> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velkor
