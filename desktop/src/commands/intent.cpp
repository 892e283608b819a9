// The reader's pipeline: words, polite words, the screen context, refusals, a whole worded
// question, clauses, the ordered matchers, the plan and its effect on the context, the fallback.
#include "intent.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <unordered_set>

#include "action_reader.h"
#include "intent_compute.h"
#include "intent_edit.h"
#include "intent_figures.h"
#include "intent_numbers.h"
#include "intent_open.h"
#include "intent_polite.h"
#include "intent_screen.h"
#include "intent_set.h"
#include "intent_text.h"
#include "intent_view.h"
#include "intent_window.h"
#include "text.h"

namespace velkor {

namespace {

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

std::string valid_utf8(std::string_view text) {
  if (tq::text::is_valid_utf8(text)) return std::string(text);
  std::string decoded;
  for (std::size_t i = 0; i < text.size();) tq::text::append_utf8(decoded, tq::text::next_code_point(text, i));
  return decoded;
}

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) points.push_back(tq::text::next_code_point(text, i));
  return points;
}

// A comma between a digit and exactly three digits separates thousands: "1,000" is 1000.
bool is_thousands_comma(const std::vector<char32_t>& points, std::size_t at) {
  if (at == 0 || !is_ascii_digit(points[at - 1])) return false;
  for (std::size_t k = 1; k <= 3; ++k)
    if (at + k >= points.size() || !is_ascii_digit(points[at + k])) return false;
  return at + 4 >= points.size() || !is_ascii_digit(points[at + 4]);
}

// Punctuation that is a word of its own gets blanks around it; dashes become blanks, curly
// quotes plain ones, the multiplication sign an "x".
std::string spaced_text(std::string_view text) {
  const std::vector<char32_t> points = code_points(text);
  std::string out;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const char32_t c = points[i];
    switch (c) {
      case ',':
        if (!is_thousands_comma(points, i)) out += " , ";
        break;
      case '!': case '"': case '(': case ')': case ';': case '?': case '=':
        out += ' ';
        tq::text::append_utf8(out, c);
        out += ' ';
        break;
      case U'\u2013': case U'\u2014': out += ' '; break;
      case U'\u2018': case U'\u2019': out += '\''; break;
      case U'\u201C': case U'\u201D': out += '"'; break;
      case U'\u00D7': out += " x "; break;
      default: tq::text::append_utf8(out, c);
    }
  }
  return out;
}

CommandWord make_word(std::string typed) {
  std::string lower = tq::text::to_lower(typed);
  return CommandWord{std::move(lower), std::move(typed)};
}

bool all_ascii_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "1920x1080" as three words.
bool split_size(std::string_view piece, CommandWords& words) {
  const std::size_t x = piece.find_first_of("xX");
  if (x == std::string_view::npos || x == 0 || x + 1 >= piece.size()) return false;
  if (!all_ascii_digits(piece.substr(0, x)) || !all_ascii_digits(piece.substr(x + 1))) return false;
  words.push_back(make_word(std::string(piece.substr(0, x))));
  words.push_back(make_word("x"));
  words.push_back(make_word(std::string(piece.substr(x + 1))));
  return true;
}

bool is_glued_unit_character(char32_t c) {
  if (c < 0x80) return std::isalpha(static_cast<int>(c)) || c == '/' || c == '%';
  return (c >= 0xAA && tq::text::is_alphabetic(c)) || c == U'\u00B0' || c == U'\u00B5' || c == U'\u03A9';
}

// The length of a numeral at the start of a piece: sign, digits and points, then an exponent
// when digits follow it.
std::size_t leading_number_length(std::string_view piece) {
  std::size_t i = 0;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) ++i;
  const std::size_t mantissa = i;
  while (i < piece.size() && ((piece[i] >= '0' && piece[i] <= '9') || piece[i] == '.')) ++i;
  if (i == mantissa) return 0;
  if (i < piece.size() && (piece[i] == 'e' || piece[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < piece.size() && (piece[j] == '+' || piece[j] == '-')) ++j;
    const std::size_t digits = j;
    while (j < piece.size() && piece[j] >= '0' && piece[j] <= '9') ++j;
    if (j > digits) i = j;
  }
  return i;
}

// "120ohm", "5m/s", "10%", and units the engine reads such as "1000kg/m^3", as two words.
bool split_glued_unit(std::string_view piece, CommandWords& words) {
  const std::size_t length = leading_number_length(piece);
  if (length == 0 || length == piece.size()) return false;
  const std::string_view number = piece.substr(0, length);
  const std::string_view rest = piece.substr(length);
  if (!is_number_word(number)) return false;
  // "2nd", "3rd", "10th" are positions, not a number with a unit.
  if (all_ascii_digits(number) && (rest == "st" || rest == "nd" || rest == "rd" || rest == "th")) return false;
  const std::vector<char32_t> rest_points = code_points(rest);
  const bool plain = std::all_of(rest_points.begin(), rest_points.end(), is_glued_unit_character);
  if (!plain && !written_unit_spelling(rest)) return false;
  words.push_back(make_word(std::string(number)));
  words.push_back(make_word(std::string(rest)));
  return true;
}

void add_piece(std::string piece, CommandWords& words) {
  if (piece.size() > 1 && piece.back() == '.') piece.pop_back();
  const std::size_t first = piece.find_first_not_of('\'');
  if (first == std::string::npos) return;
  piece = piece.substr(first, piece.find_last_not_of('\'') - first + 1);
  if (piece.empty() || piece == ".") return;
  if (split_size(piece, words) || split_glued_unit(piece, words)) return;
  words.push_back(make_word(std::move(piece)));
}

bool is_clause_separator(std::string_view word) { return word == "," || word == ";" || word == "and" || word == "then"; }

// A whole text with a question word and two stated quantities goes to the engine as one question,
// commas and "and" included.
bool is_worded_question(const CommandWords& words) {
  const bool question_word = std::any_of(words.begin(), words.end(), [](const CommandWord& w) {
    return is_one_of(w.lower, {"?", "how", "what", "find", "which", "compute", "estimate", "calculate", "determine"});
  });
  if (!question_word) return false;
  std::size_t quantities = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<NumberReading> reading = read_number_at(words, i);
    if (!reading || !reading->unit || *reading->unit == "%") continue;
    if (i > 0 && read_number_at(words, i - 1)) continue;
    ++quantities;
  }
  return quantities >= 2 && looks_like_question(words);
}

// What a matcher gets besides the clause: the context as earlier clauses left it (figure
// commands may fill in figure titles), the later clauses and the symbols they name (an open
// command uses them to pick the capability the rest of the command is about), and the
// application's services.
struct ClauseInput {
  const CommandWords& words;
  CommandReaderState& context;
  LaterClauses later;
  const ReaderServices& services;
};

// The symbols named after each clause, read once: the distinct ones (ASCII case aside; the open
// command only asks whether a capability has them all) in the order met from the end, and for
// each clause how many of them its later clauses name. Each clause then sees a prefix of the one
// list, instead of reading all the clauses after it again.
struct LaterSymbols {
  std::vector<std::string> distinct;
  std::vector<std::size_t> count;  // per clause

  explicit LaterSymbols(const std::vector<CommandWords>& clauses) : count(clauses.size()) {
    std::unordered_set<std::string> seen;
    for (std::size_t c = clauses.size(); c-- > 0;) {
      count[c] = distinct.size();
      for (std::string& symbol : symbol_words(clauses[c]))
        if (seen.insert(ascii_lower(symbol)).second) distinct.push_back(std::move(symbol));
    }
  }
  std::span<const std::string> after(std::size_t clause) const { return {distinct.data(), count[clause]}; }
};

using ClauseMatcher = CommandMatch (*)(const ClauseInput&);

// The matchers in their fixed order; the first that recognises a clause decides it.
constexpr ClauseMatcher kMatchers[] = {
    [](const ClauseInput& in) { return read_help(in.words); },
    [](const ClauseInput& in) { return read_quit(in.words); },
    [](const ClauseInput& in) { return read_home(in.words); },
    [](const ClauseInput& in) { return read_nav(in.words); },
    [](const ClauseInput& in) { return read_theme(in.words); },
    [](const ClauseInput& in) { return read_about(in.words); },
    [](const ClauseInput& in) { return read_version(in.words, in.context.app_version); },
    [](const ClauseInput& in) { return read_screenshot(in.words, in.context, in.services); },
    [](const ClauseInput& in) { return read_copy(in.words, in.context.view); },
    [](const ClauseInput& in) { return read_close(in.words, in.context); },
    [](const ClauseInput& in) { return read_compute_or_reset(in.words, in.context.view); },
    [](const ClauseInput& in) { return read_show_tab(in.words, in.context); },
    [](const ClauseInput& in) { return read_screen_question(in.words, in.context); },
    [](const ClauseInput& in) { return read_choose(in.words, in.context); },
    [](const ClauseInput& in) { return read_input_edit(in.words, in.context); },
    [](const ClauseInput& in) { return read_set_input(in.words, in.context); },
    [](const ClauseInput& in) { return read_figure_command(in.words, in.context, in.services); },
    [](const ClauseInput& in) { return read_scroll(in.words, in.context.view); },
    [](const ClauseInput& in) { return read_resize(in.words); },
    [](const ClauseInput& in) { return read_wait(in.words); },
    [](const ClauseInput& in) { return read_solve_for(in.words, in.context); },
    [](const ClauseInput& in) { return read_search(in.words); },
    [](const ClauseInput& in) { return read_open(in.words, in.later, in.services); },
};

CommandMatch match_clause(const ClauseInput& input) {
  for (ClauseMatcher matcher : kMatchers) {
    CommandMatch match = matcher(input);
    if (!std::holds_alternative<NoMatch>(match)) return match;
  }
  return NoMatch{};
}

TypedCommandResult fallback(const CommandWords& words, const std::string& trimmed) {
  if (looks_like_question(words)) return CommandPlan{{act::Ask{trimmed}}, std::nullopt};
  return CommandReply{"Not understood: \"" + trimmed + "\". " + std::string(kCommandHelpText)};
}

}  // namespace

CommandWords command_words(std::string_view text) {
  const std::string spaced = spaced_text(valid_utf8(text));
  CommandWords words;
  std::string piece;
  for (std::size_t i = 0; i < spaced.size();) {
    const std::size_t at = i;
    const char32_t c = tq::text::next_code_point(spaced, i);
    if (tq::text::is_white_space(c)) {
      if (!piece.empty()) add_piece(std::move(piece), words);
      piece.clear();
    } else {
      piece.append(spaced, at, i - at);
    }
  }
  if (!piece.empty()) add_piece(std::move(piece), words);
  return words;
}

std::vector<CommandWords> command_clauses(const CommandWords& words) {
  std::vector<CommandWords> clauses;
  CommandWords current;
  const auto close_clause = [&] {
    if (!current.empty()) clauses.push_back(std::move(current));
    current.clear();
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& lower = words[i].lower;
    if (lower == "?") continue;
    if (is_clause_separator(lower)) {
      close_clause();
    } else if (lower == "after" && i + 1 < words.size() && words[i + 1].lower == "that") {
      close_clause();
      ++i;
    } else {
      current.push_back(words[i]);
    }
  }
  close_clause();
  std::vector<CommandWords> kept;
  for (CommandWords& clause : clauses) {
    CommandWords stripped = strip_polite_words(std::move(clause));
    if (!stripped.empty()) kept.push_back(std::move(stripped));
  }
  return kept;
}

TypedCommandResult read_typed_command(std::string_view text, const tq::json::Value& snapshot) {
  return read_typed_command(text, snapshot, ReaderServices{});
}

TypedCommandResult read_typed_command(std::string_view text, const tq::json::Value& snapshot,
                                      const ReaderServices& services) {
  const std::string decoded = valid_utf8(text);
  const std::string trimmed(tq::text::trim(decoded));
  if (trimmed.empty()) return CommandReply{"Say what to do. " + std::string(kCommandHelpText)};

  const CommandWords words = strip_polite_words(command_words(trimmed));
  CommandReaderState context = read_screen_context(snapshot);
  if (CommandMatch refusal = refuse_outside_action(words); std::holds_alternative<CommandReply>(refusal))
    return std::get<CommandReply>(std::move(refusal));
  if (is_worded_question(words)) return CommandPlan{{act::Ask{trimmed}}, std::nullopt};

  const std::vector<CommandWords> clauses = command_clauses(words);
  const LaterSymbols later(clauses);
  CommandPlan plan;
  for (std::size_t c = 0; c < clauses.size(); ++c) {
    const LaterClauses after{later.after(c), std::span<const CommandWords>(clauses).subspan(c + 1)};
    CommandMatch match = match_clause(ClauseInput{clauses[c], context, after, services});
    if (auto* reply = std::get_if<CommandReply>(&match)) return std::move(*reply);
    auto* planned = std::get_if<CommandPlan>(&match);
    if (!planned) return fallback(words, trimmed);
    for (Action& action : planned->actions) {
      apply_planned_action(context, action, services);
      plan.actions.push_back(std::move(action));
    }
    if (planned->say) {
      if (plan.say) *plan.say += " " + *planned->say;
      else plan.say = std::move(planned->say);
    }
  }
  if (!plan.actions.empty() || plan.say) return plan;
  return fallback(words, trimmed);
}

}  // namespace velkor
