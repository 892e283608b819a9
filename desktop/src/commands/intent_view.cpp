// Tabs, scrolling, resizing and waiting.
#include "intent_view.h"

#include <array>
#include <cmath>
#include <limits>

#include "action_numbers.h"
#include "intent_numbers.h"
#include "intent_text.h"
#include "window_size.h"

namespace velkor {

namespace {

// Turns clauses about tabs, scrolling, window size and waiting into a plan with one action, and
// carries nothing out itself. A reader answers NoMatch when the clause is not its own and a
// CommandReply when it understands the clause but must refuse it. Tabs need the whole clause to
// equal a listed phrase, while the other readers look for single words or short phrases anywhere
// in it. The view and the explanation text come from the caller, so no state is kept here.
constexpr double kLongestWaitMs = 600000;

std::optional<std::uint32_t> unsigned_32(std::string_view text) {
  const std::optional<std::uint64_t> value = read_whole_number(text);
  // The range is tested before the cast, which would otherwise wrap a number above 4294967295 into
  // a small one.
  if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<PageTab> tab_of(const std::string& text) {
  if (is_one_of(text, {"inputs", "the inputs", "inputs tab", "show inputs", "show the inputs", "show me the inputs"}))
    return PageTab::inputs;
  if (is_one_of(text, {"figures", "the figures", "figures tab", "show figures", "show the plots", "show the graphs",
                       "show the figures", "show me the figures"}))
    return PageTab::figures;
  if (is_one_of(text, {"why", "explain", "explain it", "explanation", "explain this", "what this means",
                       "what does it mean", "explain the answer", "what does this mean", "show the explanation",
                       "show what this means", "show me the explanation", "what does the answer mean"}))
    return PageTab::explanation;
  return std::nullopt;
}

std::string scroll_target(const CommandWords& words, const std::string& view) {
  // The first group with a hit wins, so "scroll the model inputs" goes to the inputs although
  // "model" is listed further down. With no place named, the current view decides, and any view
  // other than model or home falls back to the inputs.
  if (has_word(words, {"navigation", "sidebar", "menu", "list"})) return "navigation";
  if (has_word(words, {"inputs", "form"})) return "inputs";
  if (has_word(words, {"answer", "result"})) return "answer";
  if (has_word(words, {"explanation", "meaning"})) return "explanation";
  if (has_word(words, {"home", "models", "cards"})) return "home";
  if (has_word(words, {"model", "capabilities", "topics"})) return "model";
  if (view == "model") return "model";
  if (view == "home") return "home";
  return "inputs";
}

// Milliseconds per unit of a wait; none for a unit that is no time.
std::optional<double> wait_scale(const NumberReading& reading, const CommandWords& words, std::size_t at) {
  if (!reading.unit) {
    // The unit reader knows no minutes, so "wait 2 minutes" reaches here with the word after it.
    const std::size_t after = at + reading.used;
    if (after < words.size() && is_one_of(words[after].lower, {"min", "minute", "minutes"})) return 60000;
    // A bare number counts as seconds, so "wait 5" becomes 5000 ms.
    return 1000;
  }
  if (*reading.unit == "s") return 1000;
  if (*reading.unit == "ms") return 1;
  if (*reading.unit == "min") return 60000;
  return std::nullopt;
}

}  // namespace

bool mentions_figures(const CommandWords& words) { return has_word(words, {"plots", "graphs", "figures"}); }

CommandMatch read_show_tab(const CommandWords& words, const CommandReaderState& context) {
  const std::optional<PageTab> tab = tab_of(clause_text(words));
  if (!tab) return NoMatch{};
  // Tested only after the phrase is known to name a tab, so other clauses still reach other
  // readers.
  if (context.view != "capability") return CommandReply{"no capability is open (open one first)"};
  // The explanation is both shown and said when its text is at hand; without the text only the tab
  // is opened.
  if (*tab == PageTab::explanation && context.explanation)
    return CommandPlan{{act::Tab{*tab}}, *context.explanation};
  return plan_of(act::Tab{*tab});
}

CommandMatch read_scroll(const CommandWords& words, const std::string& view) {
  if (!has_word(words, {"scroll"}) && !find_phrase(words, "page down") && !find_phrase(words, "page up"))
    return NoMatch{};
  ScrollAmount amount = ScrollBy{300};
  // The ends are tested before the direction, so "scroll up to the top" jumps to the top instead
  // of moving by -300. With none of these words the scroll goes down by 300.
  if (has_word(words, {"beginning", "start", "top"})) amount = ScrollTop{};
  else if (has_word(words, {"end", "bottom"})) amount = ScrollBottom{};
  else if (has_word(words, {"up"})) amount = ScrollBy{-300};
  return plan_of(act::Scroll{scroll_target(words, view), amount});
}

CommandMatch read_resize(const CommandWords& words) {
  // Only numbers after the first of these words count. Without such a word from stays at
  // words.size(), no number is collected and the clause is left alone.
  std::size_t from = words.size();
  for (std::size_t i = 0; i < words.size() && from == words.size(); ++i)
    if (is_one_of(words[i].lower, {"size", "resize", "window"})) from = i;
  std::vector<std::uint32_t> numbers;
  std::size_t first_at = words.size();
  for (std::size_t i = from; i < words.size(); ++i) {
    if (const std::optional<std::uint32_t> number = unsigned_32(words[i].lower)) {
      if (numbers.empty()) first_at = i;
      numbers.push_back(*number);
    }
  }
  if (numbers.empty() || first_at + 1 == words.size()) return NoMatch{};
  if (numbers.size() != 2 || !has_word(words, {"by", "x"})) return NoMatch{};
  // "resize to 1200 x 800" is put together again as "1200x800", so that read_window_size applies
  // its own limits and supplies the refusal text.
  const std::variant<WindowSize, std::string> size =
      read_window_size(std::to_string(numbers[0]) + "x" + std::to_string(numbers[1]));
  if (const auto* refusal = std::get_if<std::string>(&size)) return CommandReply{*refusal};
  const WindowSize& read = std::get<WindowSize>(size);
  return plan_of(act::Resize{read.width, read.height});
}

CommandMatch read_wait(const CommandWords& words) {
  if (!has_word(words, {"pause", "wait", "hold"})) return NoMatch{};
  if (words.size() == 1 || find_phrase(words, "until done") || find_phrase(words, "until it is done"))
    return plan_of(act::WaitIdle{});
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::optional<NumberReading> reading = read_number_at(words, at);
    if (!reading) continue;
    const std::optional<double> scale = wait_scale(*reading, words, at);
    // The first number in the clause decides alone: one with a unit that is no time ends the
    // search, and later numbers are not tried.
    if (!scale) return NoMatch{};
    const double ms = reading->value * *scale;
    // Written as a negated range so that NaN is refused as well as negative and too long waits.
    // Exactly 10 minutes, 600000 ms, still passes. The reply repeats the limit in words and must
    // change with the constant.
    if (!(ms >= 0 && ms <= kLongestWaitMs)) return CommandReply{"a wait is at most 10 minutes"};
    // The range test above keeps this conversion to an unsigned integer defined. Fractions round
    // to the nearest millisecond, so 0.4 ms becomes 0.
    return plan_of(act::WaitMs{static_cast<std::uint64_t>(std::round(ms))});
  }
  return NoMatch{};
}

}  // namespace velkor
