// Reading one text line into an action. The reader is forgiving where a person typing would be
// (case of the first word, alternative words, extra words after a bare command) and strict where
// a wrong reading would do something else than meant (numbers, sizes, times).
#include "action_reader.h"

#include <array>
#include <cmath>

#include "action_numbers.h"
#include "text.h"

namespace velkor {

namespace {

// Callers pass the whole trimmed line, not just the first word, so the message quotes exactly what
// was typed. It also serves known words with a wrong second word, such as "copy" followed by
// anything but "answer".
ReadError unknown_action(std::string_view line) {
  return refuse("unknown action \"" + std::string(line) + "\" (docs/DESKTOP_AUTOMATION.md lists them)");
}

// Sets next to the start of the following code point whether or not the answer is true; the
// scanning loops step by it and rely on that. The index i must lie inside the text, which every
// caller checks first.
bool is_white_space_at(std::string_view text, std::size_t i, std::size_t& next) {
  next = i;
  return tq::text::is_white_space(tq::text::next_code_point(text, next));
}

// The text with every White_Space character removed, case kept.
std::string without_white_space(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    // Copies the bytes of a whole code point at once, so a character of several bytes is kept or
    // dropped as a unit.
    if (!is_white_space_at(text, i, next)) out.append(text.substr(i, next - i));
    i = next;
  }
  return out;
}

// The size test must come first: for a text shorter than the ending the subtraction would wrap
// around. The comparison is case-sensitive, so callers lower-case the text beforehand.
bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Kept in lower case because the typed region is lower-cased before it is compared. The order here
// is also the order in which a refusal lists the names.
constexpr std::array<std::string_view, 6> kScrollRegions = {"navigation", "home",   "model",
                                                            "answer",     "inputs", "explanation"};

// What follows the first word: as typed, and trimmed and lower-cased for the fixed second words.
struct Rest {
  std::string typed;
  // Holds everything after the first word, not just the second one. "close reading now" gives
  // "reading now" here, which matches no fixed word and is refused.
  std::string word;
};

// "set width = 5 mm" gives the input "width" and the value "5 mm": the unit stays inside the value
// and the separate third member is left empty. The "=" is optional and is looked for only at the
// start of what follows the input's word.
ReadResult<Action> read_set(const Rest& rest) {
  WordAndRest input = take_word(rest.typed);
  std::string value = trimmed(input.rest);
  if (!value.empty() && value[0] == '=') value = trimmed(std::string_view(value).substr(1));
  if (input.word.empty() || value.empty()) return refuse("set <input> <value> [unit]");
  return act::Set{std::move(input.word), std::move(value), std::nullopt};
}

// Splits at the first slash only, so "a/b/c" opens "a" with the capability "b/c", and "a/" counts
// as no capability. The text does not pass through take_word, so a name with spaces needs no
// quotes.
ReadResult<Action> read_open(const Rest& rest) {
  auto text = require_text(rest.typed, "a model, or model/capability");
  if (auto* error = read_error(text)) return *error;
  const std::string& path = *read_value(text);
  const std::size_t slash = path.find('/');
  if (slash == std::string::npos) return act::Open{path, std::nullopt};
  std::string capability = trimmed(std::string_view(path).substr(slash + 1));
  return act::Open{trimmed(std::string_view(path).substr(0, slash)),
                   capability.empty() ? std::nullopt : std::optional<std::string>(std::move(capability))};
}

// The region is judged before the amount, so a line with both wrong is refused for its region.
ReadResult<Action> read_scroll(const Rest& rest) {
  WordAndRest region_word = take_word(rest.typed);
  auto region = read_scroll_region(region_word.word);
  if (auto* error = read_error(region)) return *error;
  auto amount = read_scroll_amount(region_word.rest);
  if (auto* error = read_error(amount)) return *error;
  return act::Scroll{*read_value(region), *read_value(amount)};
}

// Words after "stop" are ignored. After "start", the file goes through take_word, so a path with
// spaces can be quoted, and whatever remains must be a valid frame rate.
ReadResult<Action> read_record(const Rest& rest) {
  WordAndRest second = take_word(rest.typed);
  const std::string word = ascii_lower(second.word);
  if (word == "stop" || word == "end") return act::RecordStop{};
  if (word != "start") return refuse("record start <file.mp4> [fps], or record stop");
  WordAndRest file = take_word(second.rest);
  if (file.word.empty()) return refuse("record start <file.mp4> [fps]");
  const std::string fps_text = trimmed(file.rest);
  if (fps_text.empty()) return act::RecordStart{std::move(file.word), std::nullopt};
  auto fps = read_fps(fps_text);
  if (auto* error = read_error(fps)) return *error;
  return act::RecordStart{std::move(file.word), *read_value(fps)};
}

// The time is taken off the end before the text is split at the bar. "Results | second run 4s"
// therefore gives the title "Results", the line "second run" and 4 seconds.
ReadResult<Action> read_title(const Rest& rest) {
  auto text = read_text_and_seconds(rest.typed);
  if (auto* error = read_error(text)) return *error;
  const TextAndSeconds& read = *read_value(text);
  const std::size_t bar = read.text.find('|');
  std::string title = trimmed(std::string_view(read.text).substr(0, bar));
  // Without a bar, bar + 1 would wrap to 0 and the whole title would be repeated as the subtitle,
  // hence the separate case.
  std::string subtitle = bar == std::string::npos ? std::string() : trimmed(std::string_view(read.text).substr(bar + 1));
  if (title.empty()) return refuse("title <text> [| <line under it>] [seconds, e.g. 3s]");
  // Copied before the title is moved from in the next statement; the chapter carries the same
  // text.
  std::string chapter = title;
  return act::Title{std::move(title), std::move(subtitle), std::nullopt, std::move(chapter), read.seconds};
}

// A lone time is not split off, so "zoom 3s" names a region "3s". The words for zooming out are
// recognised after the time is removed, which lets "zoom out 2s" work.
ReadResult<Action> read_zoom(const Rest& rest) {
  auto text = read_text_and_seconds(rest.typed);
  if (auto* error = read_error(text)) return *error;
  const TextAndSeconds& read = *read_value(text);
  if (read.text.empty()) return refuse("zoom <region> [seconds], or zoom out [seconds]");
  const std::string lower = ascii_lower(read.text);
  if (lower == "out" || lower == "reset" || lower == "window") return act::Zoom{std::nullopt, read.seconds};
  return act::Zoom{without_white_space(read.text), read.seconds};
}

// Reads like zoom but reserves no words: "highlight out" means a region called "out".
ReadResult<Action> read_highlight(const Rest& rest) {
  auto text = read_text_and_seconds(rest.typed);
  if (auto* error = read_error(text)) return *error;
  const TextAndSeconds& read = *read_value(text);
  if (read.text.empty()) return refuse("highlight <region> [seconds]");
  return act::Highlight{without_white_space(read.text), read.seconds};
}

// Turns the result of an argument reader into an action of the given Kind, passing a refusal
// through unchanged. Kind must be constructible in braces from the one value.
template <class Kind, class Value>
ReadResult<Action> wrap(const ReadResult<Value>& value) {
  if (auto* error = read_error(value)) return *error;
  return Kind{*read_value(value)};
}

ReadResult<Action> read_intent(const Rest& rest, bool run) {
  auto text = require_text(rest.typed, "a sentence");
  if (auto* error = read_error(text)) return *error;
  return act::Intent{*read_value(text), run};
}

// The kind by its first word; nullopt for a word that is no action.
std::optional<ReadResult<Action>> read_by_word(const std::string& word, const Rest& rest, std::string_view line) {
  // The word arrives in lower case, so each comparison here has to be written in lower case too.
  // Bare commands such as home, compute and quit never look at the rest, which is how extra words
  // after them are tolerated.
  if (word == "home") return Action(act::Home{});
  if (word == "search") return Action(act::Search{trimmed(rest.typed)});
  if (word == "choose") {
    const auto index = read_whole_number(trimmed(rest.typed));
    // Results are counted from 1, so 0 is refused along with text that is no whole number.
    if (!index || *index == 0) return ReadResult<Action>(refuse("choose <n>: the number of a search result, from 1"));
    return Action(act::Choose{*index});
  }
  if (word == "open") return read_open(rest);
  if (word == "ask") return wrap<act::Ask>(require_text(rest.typed, "a question"));
  if (word == "set") return read_set(rest);
  if (word == "find") return wrap<act::Find>(require_text(rest.typed, "the symbol to find"));
  if (word == "compute") return Action(act::Compute{});
  if (word == "reset") return Action(act::Reset{});
  if (word == "tab") return wrap<act::Tab>(read_tab_name(rest.typed));
  if (word == "figure") return wrap<act::Figure>(read_choice(rest.typed));
  if (word == "enlarge") return wrap<act::Enlarge>(read_choice(rest.typed));
  if (word == "next" || word == "prev" || word == "previous") {
    if (!rest.word.empty() && rest.word != "figure") return ReadResult<Action>(unknown_action(line));
    return word == "next" ? Action(act::NextFigure{}) : Action(act::PreviousFigure{});
  }
  if (word == "reading") return wrap<act::Reading>(read_choice(rest.typed));
  if (word == "close") {
    if (rest.word.empty()) return Action(act::Close{});
    if (rest.word == "reading" || rest.word == "banner" || rest.word == "question") return Action(act::CloseReading{});
    return ReadResult<Action>(refuse("close " + quoted(rest.word) + ": use close, or close reading"));
  }
  if (word == "about") return Action(act::About{});
  if (word == "theme") return wrap<act::Theme>(read_theme_choice(rest.typed));
  if (word == "nav" || word == "navigation") return wrap<act::Nav>(read_switch(rest.typed));
  if (word == "toggle") {
    if (rest.word == "nav" || rest.word == "navigation") return Action(act::Nav{Switch::toggle});
    if (rest.word == "theme") return Action(act::Theme{ThemeChoice::toggle});
    return ReadResult<Action>(refuse("toggle " + quoted(rest.word) + ": use toggle nav or toggle theme"));
  }
  if (word == "scroll") return read_scroll(rest);
  if (word == "resize") {
    const std::variant<WindowSize, std::string> size = read_window_size(rest.typed, SizeNumbers::decimal);
    if (auto* refusal = std::get_if<std::string>(&size)) return ReadResult<Action>(refuse(*refusal));
    return Action(act::Resize{std::get<WindowSize>(size).width, std::get<WindowSize>(size).height});
  }
  if (word == "wait") {
    // A bare "wait" means waiting for idle; anything else must read as a time.
    if (rest.word.empty() || rest.word == "idle") return Action(act::WaitIdle{});
    return wrap<act::WaitMs>(read_wait_time(rest.typed));
  }
  if (word == "screenshot") {
    // The first word, quoted if it has spaces, is the file and all that remains is the region.
    // Unlike zoom and highlight, white space inside the region is kept.
    WordAndRest file = take_word(rest.typed);
    if (file.word.empty()) return ReadResult<Action>(refuse("screenshot <file.png> [region]"));
    std::string region = trimmed(file.rest);
    return Action(act::Screenshot{std::move(file.word),
                                  region.empty() ? std::nullopt : std::optional<std::string>(std::move(region))});
  }
  if (word == "copy") {
    if (!rest.word.empty() && rest.word != "answer") return ReadResult<Action>(unknown_action(line));
    return Action(act::CopyAnswer{});
  }
  if (word == "state") {
    std::string file = trimmed(rest.typed);
    return Action(act::State{file.empty() ? std::nullopt : std::optional<std::string>(std::move(file))});
  }
  if (word == "quit" || word == "exit") return Action(act::Quit{});
  if (word == "do" || word == "intent") return read_intent(rest, true);
  if (word == "plan") return read_intent(rest, false);
  if (word == "record") return read_record(rest);
  if (word == "caption") {
    auto text = read_text_and_seconds(rest.typed);
    if (auto* error = read_error(text)) return ReadResult<Action>(*error);
    return Action(act::Caption{read_value(text)->text, read_value(text)->seconds});
  }
  if (word == "title") return read_title(rest);
  if (word == "narrate" || word == "say") {
    auto text = require_text(rest.typed, "the text to narrate");
    if (auto* error = read_error(text)) return ReadResult<Action>(*error);
    return Action(act::Narrate{*read_value(text), std::nullopt, false});
  }
  if (word == "chapter") return wrap<act::Chapter>(require_text(rest.typed, "the chapter's title"));
  if (word == "zoom") return read_zoom(rest);
  if (word == "highlight") return read_highlight(rest);
  // Distinct from a refusal: an empty optional says the first word is unknown, while a known word
  // with bad arguments returns its own error above.
  return std::nullopt;
}

}  // namespace

// Changes only the bytes A to Z, so characters of several bytes pass through intact and the length
// stays the same.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Returns its own copy, so a caller may assign the result back to the string the view was taken
// from, as read_set does.
std::string trimmed(std::string_view text) { return std::string(tq::text::trim(text)); }

bool is_blank(std::string_view text) { return tq::text::trim(text).empty(); }

// "  Wait 2S " is trimmed to "Wait 2S", then split into the word "wait", the typed rest "2S" and
// its lower-case form "2s". A line starting with an empty pair of quotes has an empty first word
// and is refused like a blank one.
ReadResult<Action> read_text_action(std::string_view line) {
  const std::string whole = trimmed(line);
  WordAndRest first = take_word(whole);
  if (first.word.empty()) return refuse("empty action");
  const std::string word = ascii_lower(first.word);
  const Rest rest{first.rest, ascii_lower(trimmed(first.rest))};
  if (auto action = read_by_word(word, rest, whole)) return std::move(*action);
  return unknown_action(whole);
}

// Splits off the first word, where a quoted run counts as one word without its quotes: "my
// clip.mp4" in quotes followed by 30 gives my clip.mp4 and 30. There are no escapes, and the word
// may come back empty, so callers must test it.
WordAndRest take_word(std::string_view text) {
  // Trimming the start only: the end of the rest is the caller's, as typed.
  std::size_t start = 0;
  for (std::size_t next = 0; start < text.size() && is_white_space_at(text, start, next);) start = next;
  text.remove_prefix(start);
  if (text.empty()) return {};
  std::size_t word_end = 0;
  std::size_t rest_start = 0;
  // A quote that is never closed is treated as an ordinary character: the word then ends at the
  // next white space and keeps its quote.
  const std::size_t closing = text[0] == '"' ? text.find('"', 1) : std::string_view::npos;
  std::string word;
  if (closing != std::string_view::npos) {
    word = std::string(text.substr(1, closing - 1));
    rest_start = closing + 1;
  } else {
    std::size_t next = 0;
    while (word_end < text.size() && !is_white_space_at(text, word_end, next)) word_end = next;
    word = std::string(text.substr(0, word_end));
    rest_start = word_end;
  }
  std::string_view rest = text.substr(rest_start);
  std::size_t skip = 0;
  for (std::size_t next = 0; skip < rest.size() && is_white_space_at(rest, skip, next);) skip = next;
  return WordAndRest{std::move(word), std::string(rest.substr(skip))};
}

// The second argument is a phrase that completes "give ...". Quotes in the text are not removed
// here.
ReadResult<std::string> require_text(std::string_view text, std::string_view what) {
  std::string value = trimmed(text);
  if (value.empty()) return refuse("give " + std::string(what));
  return value;
}

// The unit is required, and an empty result means only "not a time", with no reason given. No
// space is allowed before the unit, because the number grammar accepts no white space: "3s" reads
// as 3, "3 s" does not.
std::optional<float> read_seconds(std::string_view word) {
  const std::string lower = ascii_lower(trimmed(word));
  std::string_view number = lower;
  float divisor = 1.0f;
  // Must be tested before "s", since "1500ms" also ends in "s" and would leave "1500m", which is
  // no number.
  if (ends_with(lower, "ms")) {
    number.remove_suffix(2);
    divisor = 1000.0f;
  } else if (ends_with(lower, "s")) {
    number.remove_suffix(1);
  } else {
    return std::nullopt;
  }
  const auto value = read_decimal_f32(number);
  if (!value) return std::nullopt;
  const float seconds = *value / divisor;
  // The grammar accepts inf and nan, and a NaN would pass both range comparisons, so finiteness is
  // tested on its own.
  if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 600.0f) return std::nullopt;
  return seconds;
}

// Unquoted, the last word is the time if it reads as one: "Step done 3s" gives "Step done" and 3
// seconds, while "Step done 700s" stays text because 700 is above the limit. Quoting keeps a final
// "3s" as text, and anything after the closing quote must then be a valid time.
ReadResult<TextAndSeconds> read_text_and_seconds(std::string_view text) {
  const std::string whole = trimmed(text);
  // Empty input succeeds with empty text; callers that need text refuse it themselves.
  if (whole.empty()) return TextAndSeconds{};
  if (whole[0] == '"') {
    const std::size_t closing = whole.find('"', 1);
    if (closing == std::string::npos) return refuse("the text has no closing quote");
    const std::string after = trimmed(std::string_view(whole).substr(closing + 1));
    std::string inside = whole.substr(1, closing - 1);
    if (after.empty()) return TextAndSeconds{std::move(inside), std::nullopt};
    const auto seconds = read_seconds(after);
    if (!seconds) return refuse(quoted(after) + ": write the time as 3s or 1500ms");
    return TextAndSeconds{std::move(inside), seconds};
  }
  // The last word is a time only when there is a word before it.
  std::size_t last_space = std::string::npos;
  std::size_t last_space_end = 0;
  // Scans forward by code points because a white space character can take several bytes. Both its
  // start and its end are remembered: the text stops at one and the last word begins at the other.
  for (std::size_t i = 0, next = 0; i < whole.size(); i = next) {
    if (is_white_space_at(whole, i, next)) {
      last_space = i;
      last_space_end = next;
    }
  }
  if (last_space != std::string::npos) {
    if (const auto seconds = read_seconds(std::string_view(whole).substr(last_space_end)))
      return TextAndSeconds{trimmed(std::string_view(whole).substr(0, last_space)), seconds};
  }
  return TextAndSeconds{whole, std::nullopt};
}

// Only a text that is entirely a whole number is an index: "12" is number 12, "12 months" is a
// title. Digits too large for 64 bits also fall through to a title.
ReadResult<NumberOrTitle> read_choice(std::string_view text) {
  std::string value = trimmed(text);
  if (value.empty()) return refuse("give a number (from 1) or words of a title");
  if (const auto number = read_whole_number(value)) {
    if (*number == 0) return refuse("numbers count from 1");
    return NumberOrTitle(*number);
  }
  return NumberOrTitle(std::move(value));
}

ReadResult<PageTab> read_tab_name(std::string_view text) {
  const std::string lower = ascii_lower(trimmed(text));
  if (lower == "input" || lower == "inputs") return PageTab::inputs;
  if (lower == "figure" || lower == "figures") return PageTab::figures;
  if (lower == "explanation" || lower == "meaning" || lower == "details" || lower == "what this means")
    return PageTab::explanation;
  return refuse(quoted(lower) + ": use inputs, figures or explanation");
}

// No text at all means toggle, so a bare "nav" flips the panel.
ReadResult<Switch> read_switch(std::string_view text) {
  const std::string lower = ascii_lower(trimmed(text));
  if (lower.empty() || lower == "toggle") return Switch::toggle;
  if (lower == "on" || lower == "show" || lower == "open" || lower == "true") return Switch::show;
  if (lower == "off" || lower == "hide" || lower == "close" || lower == "false") return Switch::hide;
  return refuse(quoted(lower) + ": use show, hide or toggle");
}

ReadResult<ThemeChoice> read_theme_choice(std::string_view text) {
  const std::string lower = ascii_lower(trimmed(text));
  if (lower.empty() || lower == "toggle") return ThemeChoice::toggle;
  if (lower == "dark") return ThemeChoice::dark;
  if (lower == "light") return ThemeChoice::light;
  return refuse(quoted(lower) + ": use dark, light or toggle");
}

// Returns the listed lower-case spelling rather than the typed one.
ReadResult<std::string> read_scroll_region(std::string_view text) {
  const std::string lower = ascii_lower(trimmed(text));
  for (std::string_view region : kScrollRegions)
    if (lower == region) return std::string(region);
  std::string names;
  for (std::string_view region : kScrollRegions) names += (names.empty() ? "" : ", ") + std::string(region);
  return refuse(quoted(text) + " does not scroll: use one of " + names);
}

ReadResult<ScrollAmount> read_scroll_amount(std::string_view text) {
  const std::string lower = ascii_lower(trimmed(text));
  if (lower == "up") return ScrollAmount(ScrollBy{-300.0f});
  if (lower == "down") return ScrollAmount(ScrollBy{300.0f});
  if (lower == "top") return ScrollAmount(ScrollTop{});
  if (lower == "end" || lower == "bottom") return ScrollAmount(ScrollBottom{});
  // The number grammar lets inf and nan through, so they are excluded here. A negative number
  // scrolls up.
  if (const auto points = read_decimal_f32(lower); points && std::isfinite(*points)) return ScrollAmount(ScrollBy{*points});
  return refuse(quoted(lower) + ": give points (positive scrolls down), top or bottom");
}

// Unlike read_seconds, the unit may be missing and then means milliseconds, and a space before the
// unit is allowed: "500" gives 500, "2 s" gives 2000.
ReadResult<std::uint64_t> read_wait_time(std::string_view text) {
  const std::string lower = ascii_lower(trimmed(text));
  std::string_view number = lower;
  double factor = 1.0;
  if (ends_with(lower, "ms")) {
    number.remove_suffix(2);
  } else if (ends_with(lower, "s")) {
    number.remove_suffix(1);
    factor = 1000.0;
  }
  const auto value = read_decimal_f64(trimmed(number));
  const double ms = value ? *value * factor : std::nan("");
  // The comparisons are negated so that NaN fails them and is refused. The upper limit also keeps
  // the conversion to an integer below within range, even where the factor made the product
  // infinite.
  if (!value || !(*value >= 0.0) || !(ms <= 600000.0))
    return refuse(quoted(text) + ": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)");
  // Fractions of a millisecond are rounded, halves upward: "1.5ms" waits 2.
  return static_cast<std::uint64_t>(std::round(ms));
}

ReadResult<std::uint32_t> read_fps(std::string_view text) {
  std::string value = trimmed(text);
  while (ends_with(ascii_lower(value), "fps")) value.resize(value.size() - 3);
  // Trimmed again because "30 fps" leaves "30 " once the unit is cut off.
  const auto fps = read_whole_number(trimmed(value));
  // The range is checked on the 64-bit value, before it is narrowed, so a huge number cannot wrap
  // into the allowed range.
  if (!fps || *fps < 1 || *fps > 120) return refuse(quoted(text) + ": frames a second, 1 to 120");
  return static_cast<std::uint32_t>(*fps);
}

}  // namespace velkor
