// Where the program keeps its own files. The environment is read once, then the folder is fixed
// for the life of the process, so later changes of the variables have no effect.
#include "data_folder.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace velkor {

namespace {

std::optional<std::string> env_value(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

void create_quietly(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

// The temporary folder is shared by every user: the folder is only ours when we own it and it is
// a real directory, not a link someone planted there.
std::filesystem::path private_temp_folder(const std::filesystem::path& temp, uid_t uid) {
  const std::filesystem::path folder = temp / ("velkor-" + std::to_string(uid));
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid) return {};
  return folder;
}

}  // namespace

DataFolderEnvironment process_data_folder_environment() {
  DataFolderEnvironment env;
  env.local_app_data = env_value("LOCALAPPDATA");
  env.app_data = env_value("APPDATA");
  env.xdg_state_home = env_value("XDG_STATE_HOME");
  env.home = env_value("HOME");
  std::error_code ec;
  env.temp = std::filesystem::temp_directory_path(ec);
  if (ec) env.temp = "/tmp";
  env.uid = ::getuid();
  return env;
}

std::filesystem::path resolve_data_folder(const DataFolderEnvironment& env) {
  std::filesystem::path folder;
  if (env.local_app_data) {
    folder = std::filesystem::path(*env.local_app_data) / "VELKOR";
  } else if (env.app_data) {
    folder = std::filesystem::path(*env.app_data) / "VELKOR";
  } else if (env.xdg_state_home && std::filesystem::path(*env.xdg_state_home).is_absolute()) {
    // Relative values are invalid by the convention that defines the variable.
    folder = std::filesystem::path(*env.xdg_state_home) / "velkor";
  } else if (env.home && !env.home->empty()) {
    folder = std::filesystem::path(*env.home) / ".local" / "state" / "velkor";
  } else {
    return private_temp_folder(env.temp, env.uid);
  }
  create_quietly(folder);
  return folder;
}

const std::filesystem::path& data_folder() {
  static std::once_flag once;
  static std::filesystem::path folder;
  std::call_once(once, [] { folder = resolve_data_folder(process_data_folder_environment()); });
  return folder;
}

std::filesystem::path data_file(const char* name) {
  const std::filesystem::path& folder = data_folder();
  if (folder.empty()) return {};
  return folder / name;
}

}  // namespace velkor
