// Reading one JSON step. The object's keys are read by name; a number keeps the text it was
// written with, so "value": 2.50 sets the input to 2.50 and not to 2.5.
#include "json_steps.h"

#include <cmath>
#include <utility>

#include "action_numbers.h"

namespace velkor {

namespace {

using tq::json::Object;
using tq::json::Value;

// Empty text counts as a key left out. A "capability", screenshot "region" or state "file" written
// as "" is then simply absent, while an empty screenshot "file" is refused like a missing one.
std::optional<std::string> optional_unless_empty(std::optional<std::string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

// A JSON number whose text is a whole number that fits in 64 bits.
std::optional<std::uint64_t> whole_number_of(const Value* value) {
  // Takes the result of `find` as it is, so a missing key needs no check at the call. A missing
  // key and a value of the wrong kind look the same to the caller.
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return read_whole_number(value->as_number()->text);
}

// A JSON number that reads as a finite double from 0 to 600.
std::optional<float> seconds_of(const Value& value) {
  if (!value.is_number()) return std::nullopt;
  const auto number = read_decimal_f64(value.as_number()->text);
  // The finite test has to stay beside the range test: a NaN compares false with both bounds and
  // would otherwise pass. Both ends are allowed, so 0 and 600 are valid.
  if (!number || !std::isfinite(*number) || *number < 0.0 || *number > 600.0) return std::nullopt;
  return static_cast<float>(*number);
}

using Seconds = ReadResult<std::optional<float>>;

// Three outcomes: a refusal, no seconds given, or a value. "secs" is looked up only when the key
// "seconds" is absent, so a "seconds" of the wrong kind is refused even beside a good "secs".
Seconds read_step_seconds(const Object& object) {
  const Value* value = object.find("seconds");
  if (value == nullptr) value = object.find("secs");
  if (value == nullptr) return std::optional<float>();
  const auto seconds = seconds_of(*value);
  if (!seconds) return refuse("\"seconds\" is 0 to 600");
  return std::optional<float>(seconds);
}

// Carries a small reader's result over into an action: a refusal passes through unchanged, and a
// value becomes the single field of `Kind`. Only `Kind` is named at the call, `T` follows from the
// argument.
template <class Kind, class T>
ReadResult<Action> wrap_value(const ReadResult<T>& value) {
  if (auto* error = read_error(value)) return *error;
  return Kind{*read_value(value)};
}

// Builds the line a user would have typed and reads that: "record stop" with no text stays as it
// is, and a name with "args" of "a b" becomes the name, a space and "a b".
ReadResult<Action> by_text_reader(const std::string& name, const Object& object) {
  const auto text = first_text_of(object, {"text", "args"});
  return read_text_action(text ? name + " " + *text : name);
}

// "model" wins when both keys are given, and "path" is then ignored. A path goes through the text
// reader as an "open" line, so both forms of a step read it alike.
ReadResult<Action> read_open(const Object& object) {
  if (auto model = first_text_of(object, {"model"}))
    return act::Open{std::move(*model), optional_unless_empty(first_text_of(object, {"capability"}))};
  if (auto path = first_text_of(object, {"path"})) return read_text_action("open " + *path);
  return refuse("open needs \"model\" (and \"capability\") or \"path\"");
}

// The value stays text: {"input": "R1", "value": 2.50, "unit": "ohm"} gives "R1", "2.50" and
// "ohm". A missing unit stays absent, but an empty one is kept as empty text.
ReadResult<Action> read_set(const Object& object) {
  auto input = first_text_of(object, {"input", "symbol"});
  if (!input) return refuse("set needs \"input\"");
  auto value = first_text_of(object, {"value"});
  if (!value) return refuse("set needs \"value\"");
  return act::Set{std::move(*input), std::move(*value), first_text_of(object, {"unit"})};
}

// A boolean "show" decides at once. With any other kind of "show", or none, the word under "value"
// is read as a switch, and a missing "value" reaches that reader as empty text.
ReadResult<Action> read_nav(const Object& object) {
  if (const Value* show = object.find("show"); show != nullptr && show->is_bool())
    return act::Nav{*show->as_bool() ? Switch::show : Switch::hide};
  return wrap_value<act::Nav>(read_switch(first_text_of(object, {"value"}).value_or("")));
}

// The region is checked in full before the amount is looked at, so a step with both wrong reports
// the region.
ReadResult<Action> read_scroll(const Object& object) {
  const auto region_text = first_text_of(object, {"region"});
  if (!region_text) return refuse("scroll needs \"region\"");
  auto region = read_scroll_region(*region_text);
  if (auto* error = read_error(region)) return *error;
  const auto amount_text = first_text_of(object, {"amount", "by"});
  if (!amount_text) return refuse("scroll needs \"amount\"");
  auto amount = read_scroll_amount(*amount_text);
  if (auto* error = read_error(amount)) return *error;
  return act::Scroll{*read_value(region), *read_value(amount)};
}

std::optional<double> finite_number(const Value* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const auto number = read_decimal_f64(value->as_number()->text);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

ReadResult<Action> read_resize(const Object& object) {
  std::optional<std::string> size;
  const auto width = finite_number(object.find("width"));
  const auto height = finite_number(object.find("height"));
  // Numbers are turned back into "WxH" text so that both forms pass through `read_window_size` and
  // share its range and messages. Both sides must be finite numbers: with only "width" given, the
  // step falls back to "size".
  if (width && height) size = tq::json::format_f64(*width) + "x" + tq::json::format_f64(*height);
  else size = first_text_of(object, {"size"});
  if (!size) return refuse("resize needs \"width\" and \"height\" or \"size\"");
  const std::variant<WindowSize, std::string> read = read_window_size(*size, SizeNumbers::decimal);
  if (auto* refusal = std::get_if<std::string>(&read)) return refuse(*refusal);
  return act::Resize{std::get<WindowSize>(read).width, std::get<WindowSize>(read).height};
}

ReadResult<Action> read_wait(const Object& object) {
  const auto ms = whole_number_of(object.find("ms"));
  // Without a usable whole number under "ms" the step waits for idle and is not refused. The limit
  // below applies only to a time that was read, and 600000 itself is still allowed.
  if (!ms) return act::WaitIdle{};
  if (*ms > 600000) return refuse("wait at most 600000 ms");
  return act::WaitMs{*ms};
}

ReadResult<Action> read_screenshot(const Object& object) {
  auto file = optional_unless_empty(first_text_of(object, {"file", "path"}));
  if (!file) return refuse("screenshot needs \"file\"");
  return act::Screenshot{std::move(*file), optional_unless_empty(first_text_of(object, {"region"}))};
}

// "plan" and "do" share this reader. For a plan the result never runs, even with "run": true;
// otherwise it runs unless "run" is the boolean false.
ReadResult<Action> read_intent(const Object& object, bool plan_only) {
  auto text = first_text_of(object, {"text", "sentence"});
  if (!text || is_blank(*text)) return refuse("intent needs \"text\"");
  bool run = true;
  if (const Value* flag = object.find("run"); flag != nullptr && flag->is_bool()) run = *flag->as_bool();
  return act::Intent{std::move(*text), plan_only ? false : run};
}

ReadResult<Action> read_record(const std::string& name, const Object& object) {
  auto file = first_text_of(object, {"file"});
  // Without "file" the step is handed to the text reader under the name it came with, so the
  // arguments may also stand in "text" or "args". With "file", both names start a recording.
  if (!file) return by_text_reader(name, object);
  const Value* fps_value = object.find("fps");
  if (fps_value == nullptr) return act::RecordStart{std::move(*file), std::nullopt};
  // `read_fps` gets the value's JSON text, so 30 arrives as its digits, while the string "30"
  // arrives with its quotes still on.
  auto fps = read_fps(tq::json::write(*fps_value));
  if (auto* error = read_error(fps)) return *error;
  return act::RecordStart{std::move(*file), *read_value(fps)};
}

ReadResult<Action> read_title(const Object& object, std::optional<float> seconds) {
  auto title = first_text_of(object, {"title", "text"});
  if (!title || is_blank(*title)) return refuse("title needs \"title\"");
  std::optional<std::string> chapter;
  const Value* chapter_value = object.find("chapter");
  // A title starts a chapter by default: a missing "chapter" or true takes the title's own text,
  // and a string names the chapter differently. False and null give no chapter; a number, list or
  // object is refused. The title is copied here because it is moved away in the return.
  if (chapter_value == nullptr || (chapter_value->is_bool() && *chapter_value->as_bool())) chapter = *title;
  else if (chapter_value->is_string()) chapter = *chapter_value->as_string();
  else if (!chapter_value->is_null() && !chapter_value->is_bool()) return refuse("\"chapter\" is a title, or false");
  auto narrate = first_text_of(object, {"narrate", "say"});
  if (narrate && is_blank(*narrate)) narrate.reset();
  return act::Title{std::move(*title), first_text_of(object, {"subtitle", "sub"}).value_or(""), std::move(narrate),
                    std::move(chapter), seconds};
}

ReadResult<Action> read_narrate(const Object& object) {
  auto text = first_text_of(object, {"text", "say"});
  if (!text || is_blank(*text)) return refuse("narrate needs \"text\"");
  std::optional<std::string> caption;
  const Value* caption_value = object.find("caption");
  // Unlike a title's "chapter", a missing caption means none. True copies the spoken text, false
  // gives no caption, and a string is used as written, even when empty.
  if (caption_value == nullptr || caption_value->is_null()) {
  } else if (caption_value->is_bool()) {
    if (*caption_value->as_bool()) caption = *text;
  } else if (caption_value->is_string()) {
    caption = *caption_value->as_string();
  } else {
    return refuse("\"caption\" is true, false or a text");
  }
  bool block = false;
  if (const Value* flag = object.find("block"); flag != nullptr && flag->is_bool()) block = *flag->as_bool();
  return act::Narrate{std::move(*text), std::move(caption), block};
}

// The four kinds that show for a while read their seconds before anything else.
ReadResult<Action> read_timed(const std::string& name, const Object& object) {
  // Bad seconds are therefore reported ahead of a missing title or region.
  const Seconds seconds_read = read_step_seconds(object);
  if (auto* error = read_error(seconds_read)) return *error;
  const std::optional<float> seconds = *read_value(seconds_read);
  if (name == "caption") return act::Caption{first_text_of(object, {"text"}).value_or(""), seconds};
  if (name == "title") return read_title(object, seconds);
  if (name == "zoom") {
    auto region = first_text_of(object, {"region"});
    // No region is how zooming out is expressed, so a missing key, "" and "out" all end the same
    // way. The comparison is exact: "Out" is kept as a region name.
    if (region && (region->empty() || *region == "out")) region.reset();
    return act::Zoom{std::move(region), seconds};
  }
  // Only "highlight" can reach this point, because `read_named` passes on just the four names. A
  // fifth timed kind needs its own branch above, or it would be read as a highlight.
  auto region = first_text_of(object, {"region"});
  if (!region) return refuse("highlight needs \"region\"");
  return act::Highlight{std::move(*region), seconds};
}

// Expects the name in lower case already, as `read_json_action` passes it. The branches compare
// whole names, so "record start" has to be written with exactly one space to match here.
ReadResult<Action> read_named(const std::string& name, const Object& object) {
  if (name == "search") return act::Search{first_text_of(object, {"text", "query"}).value_or("")};
  if (name == "choose") {
    const auto index = whole_number_of(object.find("index"));
    if (!index || *index == 0) return refuse("choose needs \"index\" (from 1)");
    return act::Choose{*index};
  }
  if (name == "open") return read_open(object);
  if (name == "ask") {
    auto question = first_text_of(object, {"question", "text"});
    if (!question || is_blank(*question)) return refuse("ask needs \"question\"");
    return act::Ask{std::move(*question)};
  }
  if (name == "set") return read_set(object);
  if (name == "find") {
    auto symbol = first_text_of(object, {"symbol", "input"});
    if (!symbol) return refuse("find needs \"symbol\"");
    return act::Find{std::move(*symbol)};
  }
  // A missing key becomes empty text, which leaves the verdict and its wording to the shared
  // reader instead of repeating them here. "theme" below does the same.
  if (name == "tab") return wrap_value<act::Tab>(read_tab_name(first_text_of(object, {"tab", "name"}).value_or("")));
  if (name == "figure") return wrap_value<act::Figure>(read_json_choice(object));
  if (name == "enlarge") return wrap_value<act::Enlarge>(read_json_choice(object));
  if (name == "reading") return wrap_value<act::Reading>(read_json_choice(object));
  if (name == "theme") return wrap_value<act::Theme>(read_theme_choice(first_text_of(object, {"theme", "value"}).value_or("")));
  if (name == "nav" || name == "navigation" || name == "toggle nav") return read_nav(object);
  if (name == "scroll") return read_scroll(object);
  if (name == "resize") return read_resize(object);
  if (name == "wait") return read_wait(object);
  if (name == "screenshot") return read_screenshot(object);
  if (name == "state") return act::State{optional_unless_empty(first_text_of(object, {"file"}))};
  if (name == "do" || name == "intent") return read_intent(object, false);
  if (name == "plan") return read_intent(object, true);
  if (name == "record" || name == "record start") return read_record(name, object);
  if (name == "caption" || name == "title" || name == "zoom" || name == "highlight") return read_timed(name, object);
  if (name == "narrate" || name == "say") return read_narrate(object);
  if (name == "chapter") {
    auto title = first_text_of(object, {"title", "text"});
    if (!title || is_blank(*title)) return refuse("chapter needs \"title\"");
    return act::Chapter{std::move(*title)};
  }
  // A name matched by no branch is not refused here: the text reader decides whether it exists.
  return by_text_reader(name, object);
}

}  // namespace

// Order matters: the earlier key wins. A key holding null, a list or an object is passed over, so
// {"text": null, "args": "x"} gives "x". An empty string does count as found, which is why callers
// test for empty or blank text themselves.
std::optional<std::string> first_text_of(const Object& object, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const Value* value = object.find(key);
    if (value == nullptr) continue;
    if (const auto* text = value->as_string()) return *text;
    if (const auto* number = value->as_number()) return number->text;
    if (const auto* flag = value->as_bool()) return std::string(*flag ? "true" : "false");
  }
  return std::nullopt;
}

ReadResult<NumberOrTitle> read_json_choice(const Object& object) {
  // A number key that is present settles the matter, even when its value is bad: {"index": 0,
  // "title": "Flow"} is refused and the title is not tried. "index" is checked before "number".
  for (std::string_view key : {"index", "number"}) {
    const Value* value = object.find(key);
    if (value == nullptr) continue;
    const auto number = whole_number_of(value);
    if (!number || *number == 0) return refuse("\"" + std::string(key) + "\" is a whole number from 1");
    return NumberOrTitle(*number);
  }
  if (const auto title = first_text_of(object, {"title", "name", "text"})) return read_choice(*title);
  return refuse("give \"index\" (from 1) or \"title\"");
}

ReadResult<ScriptStep> read_json_action(const Value& value) {
  if (const auto* line = value.as_string()) {
    auto action = read_text_action(*line);
    if (auto* error = read_error(action)) return *error;
    return step_of(*read_value(action));
  }
  const Object* object = value.as_object();
  if (object == nullptr) return refuse("an action is a string or an object {\"action\": ...}");
  const Value* wait_value = object->find("wait");
  // Steps wait by default, and only a boolean changes that. A "wait" of another kind is ignored,
  // not refused, in contrast to "hold" below.
  const bool wait = wait_value != nullptr && wait_value->is_bool() ? *wait_value->as_bool() : true;
  const auto name = first_text_of(*object, {"action"});
  if (!name) return refuse("the object has no \"action\"");
  // Only the name is lower-cased, so "Set" works as "set"; the arguments keep the case they were
  // written in.
  auto action = read_named(ascii_lower(*name), *object);
  if (auto* error = read_error(action)) return *error;
  ScriptStep step{*read_value(action), std::nullopt, wait};
  if (const Value* hold = object->find("hold")) {
    const auto seconds = seconds_of(*hold);
    if (!seconds) return refuse("\"hold\" is seconds of video, 0 to 600");
    step.hold = seconds;
  }
  // These two kinds wait even when the object says "wait": false. The test looks at the action
  // that was read, not at its name, so it also covers one that came back from the text reader.
  if (std::holds_alternative<act::WaitIdle>(step.action) || std::holds_alternative<act::Screenshot>(step.action))
    step.wait = true;
  return step;
}

}  // namespace velkor
