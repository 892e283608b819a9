// The per-user folder that holds the log, the crash reports and the renderer memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace velkor {

struct DataFolderEnvironment {
  std::optional<std::string> local_app_data;  // LOCALAPPDATA
  std::optional<std::string> app_data;        // APPDATA
  std::optional<std::string> xdg_state_home;  // XDG_STATE_HOME
  std::optional<std::string> home;            // HOME
  std::filesystem::path temp;                 // the system's temporary folder
  uid_t uid = 0;
};

DataFolderEnvironment process_data_folder_environment();

// Picks the folder and creates it. An empty path means there is no usable folder: the shared
// temporary folder holds a "velkor-<uid>" that another user owns or that is not a directory.
std::filesystem::path resolve_data_folder(const DataFolderEnvironment& env);

// Resolved once per process on first use and kept; empty when no folder is usable.
const std::filesystem::path& data_folder();

// The data folder joined with name; empty when there is no data folder.
std::filesystem::path data_file(const char* name);

}  // namespace velkor
