// The text form of actions: one line such as "set R1 120 ohm" or "record start clip.mp4 30" read
// into an `Action`, and the small argument readers that the JSON steps, script files and typed
// commands share. Every refusal is a short message naming what to write instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "action.h"
#include "window_size.h"

namespace velkor {

// A reader's refusal: the message that the caller reports.
struct ReadError {
  std::string message;
  bool operator==(const ReadError&) const = default;
};

template <class T>
using ReadResult = std::variant<T, ReadError>;

inline ReadError refuse(std::string message) { return ReadError{std::move(message)}; }

template <class T>
const T* read_value(const ReadResult<T>& result) {
  return std::get_if<T>(&result);
}
template <class T>
const ReadError* read_error(const ReadResult<T>& result) {
  return std::get_if<ReadError>(&result);
}

struct WordAndRest {
  std::string word;
  std::string rest;
  bool operator==(const WordAndRest&) const = default;
};

struct TextAndSeconds {
  std::string text;
  std::optional<float> seconds;
  bool operator==(const TextAndSeconds&) const = default;
};

ReadResult<Action> read_text_action(std::string_view line);

// The first word, or a group between double quotes, and the rest with its start trimmed.
WordAndRest take_word(std::string_view text);
// The trimmed text, or "give {what}".
ReadResult<std::string> require_text(std::string_view text, std::string_view what);
// A time word such as 3s or 1500ms, 0 to 600 seconds; anything else is no time.
std::optional<float> read_seconds(std::string_view word);
ReadResult<TextAndSeconds> read_text_and_seconds(std::string_view text);
ReadResult<NumberOrTitle> read_choice(std::string_view text);
ReadResult<PageTab> read_tab_name(std::string_view text);
ReadResult<Switch> read_switch(std::string_view text);
ReadResult<ThemeChoice> read_theme_choice(std::string_view text);
// One of the six scroll areas, in lower case.
ReadResult<std::string> read_scroll_region(std::string_view text);
ReadResult<ScrollAmount> read_scroll_amount(std::string_view text);
// Milliseconds, at most ten minutes.
ReadResult<std::uint64_t> read_wait_time(std::string_view text);
ReadResult<std::uint32_t> read_fps(std::string_view text);

// Small text helpers of the action language: A to Z only, and Unicode White_Space.
std::string ascii_lower(std::string_view text);
std::string trimmed(std::string_view text);
bool is_blank(std::string_view text);

}  // namespace velkor
