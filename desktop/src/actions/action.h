// The one action type of the program: everything that drives the window or a scripted run is one
// of these 37 kinds, whether it comes from a script line, a JSON step, a typed command's plan or a
// widget. `action_to_text` gives each its canonical one-line text, the name shown in logs and
// step results.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace velkor {

// A figure, reading or row named by its position (from 1) or by words of its title.
using NumberOrTitle = std::variant<std::uint64_t, std::string>;

enum class PageTab : std::uint8_t { inputs, figures, explanation };
enum class ThemeChoice : std::uint8_t { light, dark, toggle };
// Shows or hides the navigation panel.
enum class Switch : std::uint8_t { hide, show, toggle };

struct ScrollBy {
  float points = 0;  // positive scrolls down
  bool operator==(const ScrollBy&) const = default;
};
struct ScrollTop {
  bool operator==(const ScrollTop&) const = default;
};
struct ScrollBottom {
  bool operator==(const ScrollBottom&) const = default;
};
using ScrollAmount = std::variant<ScrollBy, ScrollTop, ScrollBottom>;

// An optional text held on the heap: eight bytes where a std::optional<std::string> takes forty,
// for the kinds whose texts would otherwise make them the largest, and so set the size of every
// step of a long script. Copies are deep; reads like a std::optional<std::string>.
class OptionalText {
 public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(std::string text) : text_(std::make_unique<std::string>(std::move(text))) {}
  OptionalText(const char* text) : OptionalText(std::string(text)) {}
  OptionalText(std::optional<std::string> text) {
    if (text) text_ = std::make_unique<std::string>(std::move(*text));
  }
  OptionalText(const OptionalText& other) : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
  OptionalText(OptionalText&&) noexcept = default;
  OptionalText& operator=(const OptionalText& other) {
    if (this != &other) *this = OptionalText(other);
    return *this;
  }
  OptionalText& operator=(OptionalText&&) noexcept = default;

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return *text_; }
  std::string& operator*() { return *text_; }
  const std::string* operator->() const { return text_.get(); }
  std::string value_or(std::string fallback) const { return text_ ? *text_ : std::move(fallback); }
  void reset() { text_.reset(); }

  bool operator==(const OptionalText& other) const {
    return has_value() == other.has_value() && (!text_ || *text_ == *other.text_);
  }

 private:
  std::unique_ptr<std::string> text_;
};

namespace act {

struct Home {
  bool operator==(const Home&) const = default;
};
struct Search {
  std::string text;
  bool operator==(const Search&) const = default;
};
struct Choose {
  std::uint64_t index = 1;
  bool operator==(const Choose&) const = default;
};
struct Open {
  std::string model;
  std::optional<std::string> capability;
  bool operator==(const Open&) const = default;
};
struct Ask {
  std::string question;
  bool operator==(const Ask&) const = default;
};
struct Set {
  std::string input;
  std::string value;
  OptionalText unit;
  bool operator==(const Set&) const = default;
};
struct Find {
  std::string symbol;
  bool operator==(const Find&) const = default;
};
struct Compute {
  bool operator==(const Compute&) const = default;
};
struct Reset {
  bool operator==(const Reset&) const = default;
};
struct Tab {
  PageTab tab = PageTab::inputs;
  bool operator==(const Tab&) const = default;
};
struct Figure {
  NumberOrTitle which;
  bool operator==(const Figure&) const = default;
};
struct Enlarge {
  NumberOrTitle which;
  bool operator==(const Enlarge&) const = default;
};
struct NextFigure {
  bool operator==(const NextFigure&) const = default;
};
struct PreviousFigure {
  bool operator==(const PreviousFigure&) const = default;
};
struct Reading {
  NumberOrTitle which;
  bool operator==(const Reading&) const = default;
};
struct CloseReading {
  bool operator==(const CloseReading&) const = default;
};
struct Close {
  bool operator==(const Close&) const = default;
};
struct About {
  bool operator==(const About&) const = default;
};
struct Theme {
  ThemeChoice mode = ThemeChoice::toggle;
  bool operator==(const Theme&) const = default;
};
struct Nav {
  Switch mode = Switch::toggle;
  bool operator==(const Nav&) const = default;
};
struct Scroll {
  std::string region;  // "navigation", "home", "model", "answer", "inputs" or "explanation"
  ScrollAmount amount;
  bool operator==(const Scroll&) const = default;
};
struct Resize {
  float width = 0;
  float height = 0;
  bool operator==(const Resize&) const = default;
};
struct WaitMs {
  std::uint64_t ms = 0;  // at most 600000
  bool operator==(const WaitMs&) const = default;
};
struct WaitIdle {
  bool operator==(const WaitIdle&) const = default;
};
struct Screenshot {
  std::string file;
  std::optional<std::string> region;
  bool operator==(const Screenshot&) const = default;
};
struct CopyAnswer {
  bool operator==(const CopyAnswer&) const = default;
};
struct State {
  std::optional<std::string> file;  // absent: the state goes into the step result
  bool operator==(const State&) const = default;
};
struct Quit {
  bool operator==(const Quit&) const = default;
};
struct Intent {
  std::string text;
  bool run = true;  // false: only report the plan
  bool operator==(const Intent&) const = default;
};
struct RecordStart {
  std::string file;
  std::optional<std::uint32_t> fps;
  bool operator==(const RecordStart&) const = default;
};
struct RecordStop {
  bool operator==(const RecordStop&) const = default;
};
struct Caption {
  std::string text;
  std::optional<float> seconds;
  bool operator==(const Caption&) const = default;
};
// The texts sit behind one allocation, shared by copies: a title card is rare in a script, and
// four texts inline would make it by far the largest kind.
struct Title {
  struct Texts {
    std::string title;
    std::string subtitle;  // empty when there is none
    std::optional<std::string> narrate;
    std::optional<std::string> chapter;
    bool operator==(const Texts&) const = default;
  };
  Title(std::string title, std::string subtitle, std::optional<std::string> narrate, std::optional<std::string> chapter,
        std::optional<float> seconds)
      : texts(std::make_shared<const Texts>(
            Texts{std::move(title), std::move(subtitle), std::move(narrate), std::move(chapter)})),
        seconds(seconds) {}
  // A move copies the pointer too, so no title is ever left without its texts.
  Title(const Title&) = default;
  Title& operator=(const Title&) = default;
  std::shared_ptr<const Texts> texts;  // never null
  std::optional<float> seconds;
  bool operator==(const Title& other) const { return *texts == *other.texts && seconds == other.seconds; }
};
struct Narrate {
  std::string text;
  OptionalText caption;
  bool block = false;
  bool operator==(const Narrate&) const = default;
};
struct Chapter {
  std::string title;
  bool operator==(const Chapter&) const = default;
};
struct Zoom {
  std::optional<std::string> region;  // absent: back out to the whole window
  std::optional<float> seconds;
  bool operator==(const Zoom&) const = default;
};
struct Highlight {
  std::string region;
  std::optional<float> seconds;
  bool operator==(const Highlight&) const = default;
};

}  // namespace act

// The kinds in their fixed order; the variant index is the kind number.
using Action = std::variant<act::Home, act::Search, act::Choose, act::Open, act::Ask, act::Set, act::Find,
                            act::Compute, act::Reset, act::Tab, act::Figure, act::Enlarge, act::NextFigure,
                            act::PreviousFigure, act::Reading, act::CloseReading, act::Close, act::About,
                            act::Theme, act::Nav, act::Scroll, act::Resize, act::WaitMs, act::WaitIdle,
                            act::Screenshot, act::CopyAnswer, act::State, act::Quit, act::Intent,
                            act::RecordStart, act::RecordStop, act::Caption, act::Title, act::Narrate,
                            act::Chapter, act::Zoom, act::Highlight>;

static_assert(std::variant_size_v<Action> == 37);

// One step of an automated run: the action with the two settings only a step has.
struct ScriptStep {
  Action action;
  std::optional<float> hold;  // seconds of video held after the step, 0 to 600; absent: the run's default
  bool wait = true;           // wait for the window to settle before the step ends
  bool operator==(const ScriptStep&) const = default;
};
// A script of a million steps is held as steps before its first one runs: a kind larger than 72
// bytes (two texts and an optional one on the heap) makes every step larger, whatever its kind.
static_assert(sizeof(ScriptStep) <= 96);

// The steps of a run in order; a double-ended queue, so a step can be put in front and a long
// list grows without being moved.
using StepList = std::deque<ScriptStep>;

// A bare action as a step: no hold of its own, and it waits.
inline ScriptStep step_of(Action action) { return ScriptStep{std::move(action), std::nullopt, true}; }

// The canonical one-line text; never fails.
std::string action_to_text(const Action& action);

// A single-precision number in plain decimal, the fewest digits that read back, no ".0" when whole.
std::string format_action_float(float value);

}  // namespace velkor
