// The narration settings of a run: the text-to-speech command (or why there is none), the voice,
// the pronunciation list, the cache folder, the loudness target and the pause after each text.
// Read once per run from a script's "narration" object and the environment.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json.h"

namespace velkor {

struct Pronunciation {
  std::string written;  // never empty once read
  std::string spoken;   // may be empty
  bool operator==(const Pronunciation&) const = default;
};

struct NarrationSettings {
  // The program and its arguments; "{wav}" in an argument stands for the output file. Present
  // exactly when narration can be spoken.
  std::optional<std::vector<std::string>> command;
  std::optional<std::string> unavailable;  // why nothing can be spoken; set exactly when command is not
  std::string voice_name;
  std::vector<Pronunciation> pronunciations;  // longest written form first
  std::optional<std::filesystem::path> cache;
  std::optional<float> loudness = -16.0f;  // LUFS; absent: no loudness normalising
  float pad = 0.45f;                       // seconds held after each spoken text
  bool operator==(const NarrationSettings&) const = default;
};

// What the reading takes from outside the script: the three variables and whether a program
// called "piper" starts from the search path (asked only when no program is named).
struct NarrationEnvironment {
  std::optional<std::string> tts_cache;    // VELKOR_TTS_CACHE
  std::optional<std::string> piper;        // VELKOR_PIPER
  std::optional<std::string> piper_voice;  // VELKOR_PIPER_VOICE
  std::function<bool()> piper_on_path;
};

NarrationEnvironment process_narration_environment();

// narration: the script's "narration" value, or nullptr; base: the folder that relative paths in
// it are read from. Never sets a default cache folder: the callers choose one.
std::variant<NarrationSettings, std::string> read_narration_settings(const tq::json::Value* narration,
                                                                     const std::filesystem::path& base,
                                                                     const NarrationEnvironment& env);
std::variant<NarrationSettings, std::string> read_narration_settings(const tq::json::Value* narration,
                                                                     const std::filesystem::path& base);

// An object {"written": "spoken"} or a list of [written, spoken] pairs, sorted longest written
// form first.
std::variant<std::vector<Pronunciation>, std::string> read_pronunciation_list(const tq::json::Value& value);

// An absolute text unchanged; anything else joined to base.
std::filesystem::path resolve_settings_path(const std::filesystem::path& base, std::string_view text);

// The file name less its last extension, then less every trailing ".onnx".
std::string voice_name_from_file(const std::filesystem::path& path);

// A path as UTF-8 text, bytes that are not UTF-8 replaced.
std::string path_text(const std::filesystem::path& path);

}  // namespace velkor
