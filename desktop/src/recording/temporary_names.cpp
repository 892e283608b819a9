// Temporary names: "<stem>.part-<pid><extension>". A leftover is recognised by its stem and
// ending, and is removed only when the process that named it is gone.
#include "temporary_names.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace velkor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = ".part-";

// The file name split where the tag goes: before its last extension (a leading dot is not one).
struct NameParts {
  std::string stem;
  std::string extension;
};

NameParts split_name(const fs::path& final_path) {
  std::string name = final_path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The process id a temporary name of stem carries when it ends in one of the endings.
std::optional<pid_t> temporary_owner(std::string_view name, std::string_view stem,
                                     const std::vector<std::string_view>& endings) {
  if (!name.starts_with(stem) || !name.substr(stem.size()).starts_with(kTag)) return std::nullopt;
  std::string_view rest = name.substr(stem.size() + kTag.size());
  std::size_t digits = 0;
  while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  const std::string_view ending = rest.substr(digits);
  for (const std::string_view wanted : endings)
    if (ending == wanted) return static_cast<pid_t>(std::stoll(std::string(rest.substr(0, digits))));
  return std::nullopt;
}

}  // namespace

fs::path temporary_path(const fs::path& final_path) {
  const NameParts parts = split_name(final_path);
  fs::path path = final_path;
  path.replace_filename(parts.stem + std::string(kTag) + std::to_string(::getpid()) + parts.extension);
  return path;
}

fs::path companion_temporary_path(const fs::path& final_path, std::string_view suffix) {
  fs::path path = final_path;
  path.replace_filename(split_name(final_path).stem + std::string(kTag) + std::to_string(::getpid()) + "." +
                        std::string(suffix));
  return path;
}

void remove_stale_temporaries(const fs::path& final_path, std::span<const std::string_view> other_endings) {
  const NameParts parts = split_name(final_path);
  std::vector<std::string_view> endings{parts.extension};
  endings.insert(endings.end(), other_endings.begin(), other_endings.end());
  fs::path folder = final_path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::optional<pid_t> owner = temporary_owner(name, parts.stem, endings);
    if (!owner || *owner <= 0 || *owner == ::getpid() || !process_is_gone(*owner)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace velkor
