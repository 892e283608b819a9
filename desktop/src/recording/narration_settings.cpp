// Reading the narration settings. Malformed values are errors that stop the run before the
// window opens; a missing program or voice is only a reason why the video stays silent.
#include "narration_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "child_process.h"
#include "file_read.h"
#include "float_text.h"
#include "text.h"
#include "whole_file.h"

namespace velkor {

namespace json = tq::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kNotAnObject =
    "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}";
constexpr const char* kBadPad = "\"pad\" is 0 to 5 seconds";
constexpr const char* kBadLoudness = "\"loudness\" is -40 to -5 LUFS, or false";
constexpr const char* kBadCommand = "\"command\" is a list: the program and its arguments, with {wav} for the file";
// This text and kNoVoice end up in settings.unavailable and the run goes on silent, while the
// texts above are returned as errors that stop it.
constexpr const char* kNoProgram =
    "no text-to-speech program was found (\"piper\" in the script's narration, VELKOR_PIPER, or piper on the PATH)";
constexpr const char* kNoVoice = "no voice is given (\"voice\" in the script's narration, or VELKOR_PIPER_VOICE)";

// The Piper options passed on with their numbers, in this order.
constexpr const char* kPiperOptions[] = {"length_scale", "noise_scale", "noise_w", "speaker", "sentence_silence"};

// A variable that is set but empty gives an empty string, not nullopt, so it still counts as
// given. The value is copied at once because a later change to the environment may invalidate the
// pointer from getenv.
std::optional<std::string> env_value(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// Both bounds are allowed values. A missing value and a bad one both give nullopt, so callers that
// must tell them apart look the key up first.
std::optional<double> finite_number_in(const json::Value* value, double low, double high) {
  if (!value) return std::nullopt;
  const auto number = value->to_f64();
  if (!number || !std::isfinite(*number) || *number < low || *number > high) return std::nullopt;
  return number;
}

// Plain decimal without exponent, the shortest that reads back: 1.0 gives "1", 0.667 "0.667".
std::string option_decimal(double value) {
  const std::string text = tq::plain_decimal(value);
  // Negative zero compares equal to zero but prints with its sign, so it is mapped to the same
  // text as zero. The text becomes part of the command and so of the cache key.
  return text == "-0" ? "0" : text;
}

// A key that is missing and a key whose value is not text both give nullptr, so the caller falls
// back as if nothing were given. The pointer leads into the object and is good only as long as
// that object lives.
const std::string* text_at(const json::Object& object, std::string_view key) {
  const json::Value* value = object.find(key);
  return value ? value->as_string() : nullptr;
}

// A path or command word holding a NUL would be cut there by the system, running another program
// or writing under a shortened name, so the settings are refused.
std::optional<std::string> refuse_nul_in_paths(const json::Object& object) {
  for (const char* key : {"piper", "voice", "pronunciations", "cache"}) {
    const std::string* text = text_at(object, key);
    if (text && tq::has_nul(*text)) return "\"" + std::string(key) + "\": " + std::string(tq::kNulInFileName);
  }
  const json::Value* command = object.find("command");
  // A "command" that is not a list is not examined here, since read_narration_settings does not
  // use it either and goes on to the Piper branch.
  if (command == nullptr || !command->is_array()) return std::nullopt;
  for (const json::Value& item : *command->as_array())
    if (const std::string* text = item.as_string(); text && tq::has_nul(*text))
      return std::string("\"command\": a program path or argument cannot hold a NUL character");
  return std::nullopt;
}

std::variant<std::vector<Pronunciation>, std::string> read_pronunciation_file(const fs::path& path) {
  const std::string shown = path_text(path);
  auto bytes = read_whole_file(path);
  if (auto* failure = std::get_if<ReadFailure>(&bytes)) return "could not read " + shown + ": " + failure->reason;
  const std::string& text = std::get<std::string>(bytes);
  // The encoding is checked before parsing, so a file in another encoding is reported as such and
  // not as a JSON error.
  if (!tq::text::is_valid_utf8(text)) return "could not read " + shown + ": the file is not UTF-8 text";
  const json::ParseResult parsed = json::parse(text);
  if (!parsed.ok()) return shown + ": " + parsed.error.message;
  return read_pronunciation_list(*parsed.value);
}

// The error code overload does not throw on a file system error: a path that cannot be examined,
// for example below a folder without access, counts as not there.
bool exists_quietly(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The Piper branch: the command from the program, the voice and the options, or the first
// reason why it cannot be made. Paths keep their bytes in the command, so that a folder whose
// name is not UTF-8 still starts; messages show them as text.
void read_piper(const json::Object& object, const fs::path& base, const NarrationEnvironment& env,
                NarrationSettings& settings) {
  std::optional<fs::path> program;
  // The script's value wins over the environment. It is resolved against base, while a relative
  // path from the environment is left as it is and so depends on the working directory.
  if (const std::string* given = text_at(object, "piper")) program = resolve_settings_path(base, *given);
  else if (env.piper) program = fs::path(*env.piper);
  std::optional<fs::path> voice;
  if (const std::string* given = text_at(object, "voice")) voice = resolve_settings_path(base, *given);
  else if (env.piper_voice) voice = fs::path(*env.piper_voice);

  // The file found on disk is the program started, however it was named; only "piper" itself is
  // looked up on the search path, where it was found.
  std::string started = "piper";
  if (!program) {
    // The probe is asked only here because it may start a program. An empty function counts as
    // "not found", as calling it would throw.
    if (!env.piper_on_path || !env.piper_on_path()) {
      settings.unavailable = kNoProgram;
      return;
    }
  } else if (!exists_quietly(*program)) {
    settings.unavailable = "the Piper program " + path_text(*program) + " is not there";
    return;
  } else {
    started = program_at(*program);
  }
  // The program is checked before the voice, so when both are missing the reason names the
  // program.
  if (!voice) {
    settings.unavailable = kNoVoice;
    return;
  }
  if (!exists_quietly(*voice)) {
    settings.unavailable = "the voice " + path_text(*voice) + " is not there";
    return;
  }

  // "{wav}" stays literal here and is replaced by run_speech_program at each run. The cache name
  // is made from this unreplaced command, so the changing temporary file name does not affect it,
  // while another voice or option value gives another cache file.
  std::vector<std::string> command{started, "--model", voice->native(), "--output_file", "{wav}", "--quiet"};
  for (const char* option : kPiperOptions) {
    const json::Value* value = object.find(option);
    const auto number = value ? value->to_f64() : std::nullopt;
    // An option without a usable number is left out and Piper's own default applies; unlike "pad",
    // it is no error. A "length_scale" of 0.9 adds the two items "--length_scale" and "0.9".
    if (!number || !std::isfinite(*number)) continue;
    command.push_back(std::string("--") + option);
    command.push_back(option_decimal(*number));
  }
  settings.command = std::move(command);
  const std::string* name = text_at(object, "voice_name");
  settings.voice_name = name ? *name : voice_name_from_file(*voice);
}

}  // namespace

std::string path_text(const fs::path& path) {
  const std::string& bytes = path.native();
  if (tq::text::is_valid_utf8(bytes)) return bytes;
  std::string text;
  // next_code_point moves i past the bytes it read, so the loop needs no step of its own.
  for (std::size_t i = 0; i < bytes.size();) tq::text::append_utf8(text, tq::text::next_code_point(bytes, i));
  return text;
}

fs::path resolve_settings_path(const fs::path& base, std::string_view text) {
  const fs::path given{std::string(text)};
  if (given.is_absolute()) return given;
  return base / given;
}

std::string voice_name_from_file(const fs::path& path) {
  const std::string name = path_text(path.filename());
  if (name.empty() || name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  // A leading dot does not start an extension, so ".voice" stays whole. "amy.onnx.json" loses
  // ".json" here and ".onnx" in the loop below, which leaves "amy".
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  while (stem.ends_with(".onnx")) stem.resize(stem.size() - 5);
  return stem;
}

std::variant<std::vector<Pronunciation>, std::string> read_pronunciation_list(const json::Value& value) {
  std::vector<Pronunciation> pairs;
  if (const json::Array* list = value.as_array()) {
    for (const json::Value& item : *list) {
      const json::Array* pair = item.as_array();
      // The size is tested first, so that the two elements are not touched in a shorter list.
      if (!pair || pair->size() != 2 || !(*pair)[0].is_string() || !(*pair)[1].is_string())
        return std::string("each entry is [\"written\", \"spoken\"]");
      pairs.push_back({*(*pair)[0].as_string(), *(*pair)[1].as_string()});
    }
  } else if (const json::Object* object = value.as_object()) {
    for (const json::Member& member : object->members) {
      if (member.key.starts_with("_")) continue;  // a comment
      const std::string* spoken = member.value.as_string();
      if (!spoken) return "\"" + member.key + "\": the spoken form is text";
      pairs.push_back({member.key, *spoken});
    }
  } else {
    return std::string("a pronunciation list is an object {\"written\": \"spoken\"}");
  }
  // An empty written form would match without using up any text, and the loop in
  // apply_pronunciations would never move on.
  std::erase_if(pairs, [](const Pronunciation& p) { return p.written.empty(); });
  // The longest written form is tried first, so that it wins over a shorter one it contains.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pronunciation& a, const Pronunciation& b) {
    // Length is counted in characters, not bytes. apply_pronunciations takes the first entry that
    // matches, so "kW/h" with 4 must come before "kW" with 2, which would also match in front of
    // the slash.
    const std::size_t la = tq::text::count_code_points(a.written);
    const std::size_t lb = tq::text::count_code_points(b.written);
    if (la != lb) return la > lb;
    // Equal lengths are ordered by their bytes, so the result does not depend on the order in the
    // script. For the same written form given twice, the stable sort keeps the given order and the
    // first one wins.
    return a.written < b.written;
  });
  return pairs;
}

NarrationEnvironment process_narration_environment() {
  NarrationEnvironment env;
  env.tts_cache = env_value("VELKOR_TTS_CACHE");
  env.piper = env_value("VELKOR_PIPER");
  env.piper_voice = env_value("VELKOR_PIPER_VOICE");
  // Nothing is started here; the probe runs when read_piper calls it, and that call can block for
  // up to the 10 seconds set below.
  env.piper_on_path = [] {
    ChildSpec probe;
    probe.program = "piper";
    probe.args = {"--help"};
    probe.error = ChildOutput::Null;
    probe.time_limit = std::chrono::seconds(10);
    // Whatever its end, a program that started is there.
    const auto result = run_child(probe);
    const auto* failure = std::get_if<ChildFailure>(&result);
    // Only a failure to start means that the program is absent. One that hangs until the time
    // limit or exits with an error still counts as found.
    return !failure || failure->fault != ChildFault::Start;
  };
  return env;
}

std::variant<NarrationSettings, std::string> read_narration_settings(const json::Value* narration,
                                                                     const fs::path& base) {
  return read_narration_settings(narration, base, process_narration_environment());
}

std::variant<NarrationSettings, std::string> read_narration_settings(const json::Value* narration,
                                                                     const fs::path& base,
                                                                     const NarrationEnvironment& env) {
  static const json::Object kEmpty;
  if (narration && !narration->is_object()) return std::string(kNotAnObject);
  // Without a "narration" value an empty object is read, so the defaults hold and the environment
  // can still supply program, voice and cache.
  const json::Object& object = narration ? *narration->as_object() : kEmpty;
  // This comes before any of the paths is opened, tested or started.
  if (auto refusal = refuse_nul_in_paths(object)) return *refusal;
  NarrationSettings settings;

  if (const json::Value* pad = object.find("pad")) {
    const auto seconds = finite_number_in(pad, 0.0, 5.0);
    if (!seconds) return std::string(kBadPad);
    settings.pad = static_cast<float>(*seconds);
  }

  if (const json::Value* loudness = object.find("loudness")) {
    const bool* flag = loudness->as_bool();
    // Null and false both switch normalising off, while a missing key keeps the default target.
    // Anything else has to be a number in range.
    if (loudness->is_null() || (flag && !*flag)) {
      settings.loudness.reset();
    } else {
      const auto lufs = finite_number_in(loudness, -40.0, -5.0);
      if (!lufs) return std::string(kBadLoudness);
      settings.loudness = static_cast<float>(*lufs);
    }
  }

  // The file named by "pronunciations" wins over the inline list under "pronunciation"; the two
  // are not merged.
  if (const std::string* file = text_at(object, "pronunciations")) {
    auto list = read_pronunciation_file(resolve_settings_path(base, *file));
    if (auto* error = std::get_if<std::string>(&list)) return *error;
    settings.pronunciations = std::get<std::vector<Pronunciation>>(std::move(list));
  } else if (const json::Value* inline_list = object.find("pronunciation")) {
    auto list = read_pronunciation_list(*inline_list);
    if (auto* error = std::get_if<std::string>(&list)) return *error;
    settings.pronunciations = std::get<std::vector<Pronunciation>>(std::move(list));
  }

  // When neither is given the cache stays unset, and make_narration_cache_folder then uses the
  // private folder below the temporary one.
  if (const std::string* cache = text_at(object, "cache")) settings.cache = resolve_settings_path(base, *cache);
  else if (env.tts_cache) settings.cache = fs::path(*env.tts_cache);

  // A command list replaces the whole Piper branch: "piper", "voice", the options and their
  // variables are not looked at. Whether the program exists is not tested here, so a wrong name
  // shows only when the first text is spoken.
  if (const json::Value* command = object.find("command"); command && command->is_array()) {
    std::vector<std::string> items;
    for (const json::Value& item : *command->as_array())
      if (const std::string* text = item.as_string()) items.push_back(*text);
    // The first item is the program to start, so a list without any text is refused.
    if (items.empty()) return std::string(kBadCommand);
    const std::string* name = text_at(object, "voice_name");
    // The name must be copied before the items are moved away on the next line.
    settings.voice_name = name ? *name : items.front();
    settings.command = std::move(items);
    return settings;
  }

  // Sets either command or unavailable, never both, which is the rule NarrationSettings states.
  read_piper(object, base, env, settings);
  return settings;
}

}  // namespace velkor
