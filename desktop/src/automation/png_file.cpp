// The PNG writer for screenshots, kept apart: the recording's picture record shares its name with
// the toolkit's, so the two headers never meet in one file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "picture.h"

namespace velkor {

std::optional<std::string> write_screenshot_png(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba,
                                                std::uint32_t width, std::uint32_t height) {
  return write_png(path.string(), rgba.data(), width, height);
}

}  // namespace velkor
