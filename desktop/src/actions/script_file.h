// Script files: the JSON text that tells an automated run what to do (its steps, and the
// window's size, theme, renderer and scale, the narration and a recording of the whole run),
// and the one message for a file that cannot be written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "action.h"
#include "action_reader.h"
#include "json.h"
#include "narration_settings.h"
#include "recording_settings.h"

namespace velkor {

struct Script {
  StepList steps;  // in file order, comments left out
  std::optional<WindowSize> size;
  std::optional<std::string> theme;  // ASCII lower case
  std::optional<std::string> renderer;
  std::optional<tq::json::Value> narration;  // as written; read with the script's folder as base
  std::optional<RecordingSettings> record;
  std::optional<float> scale;
  NarrationSettings narration_settings;  // filled by the caller once "narration" has been read
};

// Script and course files are read up to this size and refused past it: a million steps fit
// several times over, and a file without end (/dev/zero) cannot fill the memory.
inline constexpr std::size_t kLargestScriptFile = 64 * 1024 * 1024;

// Pure: reads no file and no environment.
ReadResult<Script> read_script(std::string_view text);

// "could not write {path}: {system error}".
std::string format_io_error(const std::filesystem::path& path, const std::error_code& error);
std::string format_io_error(const std::filesystem::path& path, std::string_view error);

}  // namespace velkor
