// Canonical text of every action kind: one template per kind, numbers in plain decimal.
#include "action.h"

#include <string_view>
#include <type_traits>

#include "float_text.h"
#include "text.h"

namespace velkor {

namespace {

// Joins several lambdas into one callable for std::visit: it inherits from each of them, and the
// using line puts their call operators into one overload set. Overload resolution then picks the
// lambda for the kind held, and a kind that no lambda accepts is a compile error.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded{...} be written without naming the lambda types, which have no names to write.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// next_code_point moves i past the character it reads, so the loop steps by whole characters and
// not by bytes. Empty text gives false.
bool has_white_space(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size())
    if (tq::text::is_white_space(tq::text::next_code_point(text, i))) return true;
  return false;
}

// The text without trailing white space (Unicode White_Space).
std::string trim_end(std::string text) {
  // The byte position just after the last character that is not white space. The text is read
  // forwards, since characters can take several bytes: for "a b " it becomes 1, stays there over
  // the space, becomes 3, and the final space is cut. Text of white space alone ends up empty.
  std::size_t keep = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = tq::text::next_code_point(text, i);
    if (!tq::text::is_white_space(cp)) keep = i;
  }
  text.resize(keep);
  return text;
}

// A title is given as it is, without quotes, so the number 3 and the title "3" read the same.
std::string which_text(const NumberOrTitle& which) {
  if (const auto* number = std::get_if<std::uint64_t>(&which)) return std::to_string(*number);
  return std::get<std::string>(which);
}

// Brings its own leading space, so callers append it without a check: 2.5 gives " 2.5s", 3 gives "
// 3s", and an absent time gives nothing.
std::string seconds_suffix(const std::optional<float>& seconds) {
  return seconds ? " " + format_action_float(*seconds) + "s" : std::string();
}

// The switch has no default, so compilers that warn about unhandled enumerators can point here
// when one is added. The last return covers a value outside the enumeration and matches the
// default of act::Tab; the two functions below follow the same pattern.
std::string tab_name(PageTab tab) {
  switch (tab) {
    case PageTab::inputs: return "inputs";
    case PageTab::figures: return "figures";
    case PageTab::explanation: return "explanation";
  }
  return "inputs";
}

std::string theme_name(ThemeChoice mode) {
  switch (mode) {
    case ThemeChoice::light: return "light";
    case ThemeChoice::dark: return "dark";
    case ThemeChoice::toggle: return "toggle";
  }
  return "toggle";
}

std::string switch_name(Switch mode) {
  switch (mode) {
    case Switch::hide: return "hide";
    case Switch::show: return "show";
    case Switch::toggle: return "toggle";
  }
  return "toggle";
}

// The region is needed in every case but lies outside the variant, so the lambdas capture the
// whole scroll. Moving the answer up by 120 points gives "scroll answer -120".
std::string scroll_text(const act::Scroll& scroll) {
  return std::visit(Overloaded{
                        [&](const ScrollBy& by) { return "scroll " + scroll.region + " " + format_action_float(by.points); },
                        [&](const ScrollTop&) { return "scroll " + scroll.region + " top"; },
                        [&](const ScrollBottom&) { return "scroll " + scroll.region + " bottom"; },
                    },
                    scroll.amount);
}

}  // namespace

std::string format_action_float(float value) { return tq::plain_decimal(value); }

// Each lambda states std::string as its return type because std::visit needs one type from all of
// them, and a bare literal would be a const char*. A new kind in Action does not compile until it
// has a line here.
std::string action_to_text(const Action& action) {
  return std::visit(
      Overloaded{
          [](const act::Home&) -> std::string { return "home"; },
          [](const act::Search& a) -> std::string { return trim_end("search " + a.text); },
          [](const act::Choose& a) -> std::string { return "choose " + std::to_string(a.index); },
          [](const act::Open& a) -> std::string {
            // The slash joins model and capability into one word; without a capability the model
            // stands alone.
            return a.capability ? "open " + a.model + "/" + *a.capability : "open " + a.model;
          },
          [](const act::Ask& a) -> std::string { return "ask " + a.question; },
          [](const act::Set& a) -> std::string {
            std::string text = "set " + a.input + " " + a.value;
            if (a.unit) text += " " + *a.unit;
            return text;
          },
          [](const act::Find& a) -> std::string { return "find " + a.symbol; },
          [](const act::Compute&) -> std::string { return "compute"; },
          [](const act::Reset&) -> std::string { return "reset"; },
          [](const act::Tab& a) -> std::string { return "tab " + tab_name(a.tab); },
          [](const act::Figure& a) -> std::string { return "figure " + which_text(a.which); },
          [](const act::Enlarge& a) -> std::string { return "enlarge " + which_text(a.which); },
          [](const act::NextFigure&) -> std::string { return "next figure"; },
          [](const act::PreviousFigure&) -> std::string { return "previous figure"; },
          [](const act::Reading& a) -> std::string { return "reading " + which_text(a.which); },
          [](const act::CloseReading&) -> std::string { return "close reading"; },
          [](const act::Close&) -> std::string { return "close"; },
          [](const act::About&) -> std::string { return "about"; },
          [](const act::Theme& a) -> std::string { return "theme " + theme_name(a.mode); },
          [](const act::Nav& a) -> std::string { return "nav " + switch_name(a.mode); },
          [](const act::Scroll& a) -> std::string { return scroll_text(a); },
          [](const act::Resize& a) -> std::string {
            // Whole sizes lose their fraction, so 1280 by 720 reads "resize 1280x720".
            return "resize " + format_action_float(a.width) + "x" + format_action_float(a.height);
          },
          [](const act::WaitMs& a) -> std::string { return "wait " + std::to_string(a.ms); },
          [](const act::WaitIdle&) -> std::string { return "wait idle"; },
          [](const act::Screenshot& a) -> std::string {
            return a.region ? "screenshot " + a.file + " " + *a.region : "screenshot " + a.file;
          },
          [](const act::CopyAnswer&) -> std::string { return "copy answer"; },
          [](const act::State& a) -> std::string { return a.file ? "state " + *a.file : "state"; },
          [](const act::Quit&) -> std::string { return "quit"; },
          [](const act::Intent& a) -> std::string { return (a.run ? "do " : "plan ") + a.text; },
          [](const act::RecordStart& a) -> std::string {
            // Quotes are added only around a name with white space, so that it stays apart from
            // the frame rate after it: "my tour.mp4" at 30 keeps its quotes before the 30, while
            // tour.mp4 is written bare.
            std::string text = "record start " + (has_white_space(a.file) ? "\"" + a.file + "\"" : a.file);
            if (a.fps) text += " " + std::to_string(*a.fps);
            return text;
          },
          [](const act::RecordStop&) -> std::string { return "record stop"; },
          [](const act::Caption& a) -> std::string { return "caption \"" + a.text + "\"" + seconds_suffix(a.seconds); },
          [](const act::Title& a) -> std::string {
            // Only the title and subtitle are shown; the narration and chapter kept with them do
            // not appear, so two cards that differ just there have the same text. With a subtitle,
            // both stand inside one pair of quotes, divided by a bar, and the seconds follow
            // outside.
            const act::Title::Texts& t = *a.texts;
            const std::string shown = t.subtitle.empty() ? t.title : t.title + " | " + t.subtitle;
            return "title \"" + shown + "\"" + seconds_suffix(a.seconds);
          },
          [](const act::Narrate& a) -> std::string { return "narrate " + a.text; },
          [](const act::Chapter& a) -> std::string { return "chapter " + a.title; },
          [](const act::Zoom& a) -> std::string {
            // No region means going back to the whole window, written "zoom out"; the seconds are
            // added in both cases.
            return a.region ? "zoom " + *a.region + seconds_suffix(a.seconds) : "zoom out" + seconds_suffix(a.seconds);
          },
          [](const act::Highlight& a) -> std::string { return "highlight " + a.region + seconds_suffix(a.seconds); },
      },
      action);
}

}  // namespace velkor
