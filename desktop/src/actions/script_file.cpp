// Reading a script file. Settings are checked in a fixed order (size, theme, renderer, narration,
// record, scale, steps) so that a script with several faults always reports the same one.
#include "script_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "action_numbers.h"
#include "json_steps.h"
#include "text.h"

namespace velkor {

namespace {

using tq::json::Object;
using tq::json::Value;

bool is_comment(const Value& step) {
  const auto* text = step.as_string();
  if (text == nullptr) return false;
  const std::string_view rest = tq::text::trim(*text);
  return !rest.empty() && rest[0] == '#';
}

// The steps, read one by one as the JSON reader hands them on, straight into the run's list: a
// script of a million steps is never held as JSON values and as steps at once. The position
// counts every element, comments included; the first refused step is kept, and reported once the
// whole text has proved to be JSON and the settings have been read.
struct StepReading {
  StepList steps;
  std::size_t position = 0;
  std::optional<ReadError> refused;

  void start() {
    steps.clear();
    position = 0;
    refused.reset();
  }
  void take(Value&& element) {
    ++position;
    if (refused || is_comment(element)) return;
    auto step = read_json_action(element);
    if (auto* error = read_error(step)) {
      refused = ReadError{"step " + std::to_string(position) + ": " + error->message};
      steps.clear();
      return;
    }
    steps.push_back(std::move(std::get<ScriptStep>(step)));
  }
};

ReadResult<RecordingSettings> read_record(const Value& value) {
  if (const auto* file = value.as_string()) return RecordingSettings{*file};
  const Object* object = value.as_object();
  if (object == nullptr) return refuse("\"record\" is a file name or {\"file\": ..., \"fps\": ...}");
  RecordingSettings record;
  if (const Value* file = object->find("file"); file != nullptr && file->is_string()) record.file = *file->as_string();
  if (const Value* fps = object->find("fps")) {
    // The value's JSON text: a number reads, a string keeps its quotes and is refused.
    auto read = read_fps(tq::json::write(*fps));
    if (auto* error = read_error(read)) return *error;
    record.fps = *read_value(read);
  }
  if (const Value* hold = object->find("hold"); hold != nullptr && hold->is_number()) {
    const auto seconds = read_decimal_f64(hold->as_number()->text);
    if (seconds && !std::isnan(*seconds)) record.hold = static_cast<float>(std::clamp(*seconds, 0.0, 600.0));
  }
  if (const Value* pointer = object->find("pointer"); pointer != nullptr && pointer->is_bool())
    record.pointer = *pointer->as_bool();
  if (const Value* frames = object->find("frames"); frames != nullptr && frames->is_bool())
    record.frames = *frames->as_bool();
  return record;
}

// The window settings of the object form, each refusal ending the reading.
std::optional<ReadError> read_settings(const Object& object, Script& script) {
  if (const Value* size = object.find("size"); size != nullptr && size->is_string()) {
    const std::variant<WindowSize, std::string> read = read_window_size(*size->as_string(), SizeNumbers::decimal);
    if (auto* refusal = std::get_if<std::string>(&read)) return refuse(*refusal);
    script.size = std::get<WindowSize>(read);
  }
  if (const Value* theme = object.find("theme"); theme != nullptr && theme->is_string()) {
    auto read = read_theme_choice(*theme->as_string());
    if (auto* error = read_error(read)) return *error;
    script.theme = ascii_lower(*theme->as_string());
  }
  if (const Value* renderer = object.find("renderer"); renderer != nullptr && renderer->is_string())
    script.renderer = *renderer->as_string();
  if (const Value* narration = object.find("narration")) script.narration = *narration;
  if (const Value* record = object.find("record")) {
    auto read = read_record(*record);
    if (auto* error = read_error(read)) return *error;
    script.record = *read_value(read);
  }
  if (const Value* scale = object.find("scale")) {
    const auto number = scale->is_number() ? read_decimal_f64(scale->as_number()->text) : std::nullopt;
    if (!number || !std::isfinite(*number) || *number < 0.5 || *number > 4.0)
      return refuse("\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)");
    script.scale = static_cast<float>(*number);
  }
  return std::nullopt;
}

}  // namespace

ReadResult<Script> read_script(std::string_view text) {
  StepReading reading;
  const tq::json::ListItems items{"steps", [&] { reading.start(); }, [&](Value&& item) { reading.take(std::move(item)); }};
  const tq::json::ParseResult parsed = tq::json::parse(text, items);
  if (!parsed.ok()) return refuse("the script is not valid JSON: " + parsed.error.message);
  const Value& top = *parsed.value;
  Script script;
  if (const Object* object = top.as_object()) {
    if (auto error = read_settings(*object, script)) return *error;
    const Value* steps = object->find("steps");
    if (steps == nullptr || !steps->is_array()) return refuse("the script has no \"steps\" list");
  } else if (!top.is_array()) {
    return refuse("a script is a list of actions or an object with \"steps\"");
  }
  if (reading.refused) return *reading.refused;
  script.steps = std::move(reading.steps);
  return script;
}

std::string format_io_error(const std::filesystem::path& path, const std::error_code& error) {
  return format_io_error(path, error.message());
}

std::string format_io_error(const std::filesystem::path& path, std::string_view error) {
  return "could not write " + path.string() + ": " + std::string(error);
}

}  // namespace velkor
