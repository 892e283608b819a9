// Recognisers of truth-assignment lists and logic formulas in typed text, and the rewriting of a
// formula's variables into literals. Positions are byte offsets; nothing is evaluated.
#include <algorithm>

#include "figures_logic.h"
#include "text.h"

namespace tq {

namespace {

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool word_char(char c) { return text::is_ascii_letter(c) || ascii_digit(c) || c == '_'; }
bool blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
// Runs of separators are skipped as a whole, so "A=1,, B=0" reads like "A=1, B=0".
bool separator(char c) { return blank(c) || c == ',' || c == ';'; }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The comparison is exact, so callers lower the word first.
bool one_of(std::string_view word, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), word) != set.end();
}

// A doubled sign such as "&&" counts as two operators. That does no harm, because the scan only
// asks whether there was at least one.
bool symbol_operator(char32_t cp) {
  switch (cp) {
    case U'!': case U'&': case U'^': case U'|': case U'~':
    case U'\u00AC': case U'\u2192': case U'\u2194': case U'\u21D2': case U'\u21D4':
    case U'\u2227': case U'\u2228': case U'\u2295':
      return true;
    default:
      return false;
  }
}

}  // namespace

// [1] Assignment lists --------------------------------------------------------------------------

std::optional<std::vector<TruthAssignment>> read_truth_assignments(std::string_view s) {
  // The whole text must fit the pattern; the first item that does not makes the result empty, and
  // no partial list is returned. The empty text is refused here, and one made of separators alone
  // at the end.
  if (s.empty() || s.size() > kLogicTextMaxBytes) return std::nullopt;
  std::vector<TruthAssignment> list;
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && separator(s[i])) ++i;
    if (i == s.size()) break;
    if (!text::is_ascii_letter(s[i]) && s[i] != '_') return std::nullopt;
    const std::size_t name_start = i;
    while (i < s.size() && word_char(s[i])) ++i;
    const std::string_view name = s.substr(name_start, i - name_start);
    while (i < s.size() && blank(s[i])) ++i;
    if (i == s.size() || (s[i] != '=' && s[i] != ':')) return std::nullopt;
    ++i;
    while (i < s.size() && blank(s[i])) ++i;
    // In "A=1, B=0" the value of A is at bytes 2 to 3 and that of B at 7 to 8, end exclusive.
    const std::size_t value_start = i;
    while (i < s.size() && (text::is_ascii_letter(s[i]) || ascii_digit(s[i]))) ++i;
    if (i == value_start) return std::nullopt;
    // The run takes all letters and digits that follow, so "A=10" yields "10" and is refused
    // instead of being read as 1 with a remainder.
    const std::string value = ascii_lower(s.substr(value_start, i - value_start));
    if (!one_of(value, {"true", "false", "1", "0", "t", "f"})) return std::nullopt;
    // Names are compared with their case, so "A=1, a=0" holds two variables, although the values
    // ignore case.
    for (const TruthAssignment& a : list)
      if (a.name == name) return std::nullopt;
    // Tested before the append, so a seventh item refuses the text instead of being dropped.
    if (list.size() == kLogicMaxVariables) return std::nullopt;
    list.push_back({std::string(name), value_start, i});
  }
  if (list.empty()) return std::nullopt;
  return list;
}

// [2] Formulas ----------------------------------------------------------------------------------

std::optional<LogicScan> scan_logic_formula(std::string_view s) {
  // Walks the text token by token and checks the tokens, not the grammar: "A and (" passes as a
  // formula. Each branch either moves i forward or returns, so the loop ends.
  if (s.size() > kLogicTextMaxBytes) return std::nullopt;
  std::size_t operators = 0;
  LogicScan scan;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (text::is_ascii_letter(c) || c == '_') {
      const std::size_t start = i;
      while (i < s.size() && word_char(s[i])) ++i;
      // The whole word is taken before it is compared, so "Android" is one variable and not an
      // "and" with a rest.
      const std::string_view word = s.substr(start, i - start);
      const std::string lower = ascii_lower(word);
      // Operator words and the constants true and false are recognised in any case, while a
      // variable keeps its spelling. The constants count neither as operators nor as variables.
      if (one_of(lower, {"or", "and", "not", "xor", "iff", "nor", "nand", "xnor", "implies"})) ++operators;
      else if (lower != "true" && lower != "false") scan.occurrences.push_back({start, i, std::string(word)});
      continue;
    }
    if (c == '0' || c == '1') {
      ++i;
      // A lone 0 or 1 is a truth value; "10", "0.5" and "1A" are not, and they mark the text as
      // something other than logic.
      if (i < s.size() && (s[i] == '.' || text::is_ascii_letter(s[i]) || ascii_digit(s[i]))) return std::nullopt;
      continue;
    }
    // Only "->" and "=>" are accepted here. A bare minus or equals sign means arithmetic or an
    // assignment, so "A=1" is left to the other reader.
    if (c == '-' || c == '=') {
      if (i + 1 >= s.size() || s[i + 1] != '>') return std::nullopt;
      i += 2;
      ++operators;
      continue;
    }
    if (c == '<') {
      // The piece is shorter than three bytes near the end of the text and then equals neither
      // arrow.
      const std::string_view rest = s.substr(i, 3);
      if (rest != "<->" && rest != "<=>") return std::nullopt;
      i += 3;
      ++operators;
      continue;
    }
    std::size_t next = i;
    const char32_t cp = text::next_code_point(s, next);
    if (symbol_operator(cp)) ++operators;
    else if (cp != U'(' && cp != U')' && !text::is_white_space(cp)) return std::nullopt;
    i = next;
  }
  for (const LogicOccurrence& o : scan.occurrences) scan.variables.push_back(o.name);
  // Sorting must come first, since unique removes only neighbouring duplicates. "B and A or B"
  // gives the variables A and B but keeps three occurrences.
  std::sort(scan.variables.begin(), scan.variables.end());
  scan.variables.erase(std::unique(scan.variables.begin(), scan.variables.end()), scan.variables.end());
  if (operators == 0 || scan.variables.empty() || scan.variables.size() > kLogicMaxVariables) return std::nullopt;
  return scan;
}

// Copies the gaps between the occurrences and puts a literal in place of each name: "A and B" with
// A true, B false and the literals 1 and 0 becomes "1 and 0". The occurrences must come from this
// same text, in ascending order. Since a new string is built, their offsets stay valid when a
// literal is longer or shorter than the name.
std::string substitute_logic_variables(std::string_view text, const std::vector<LogicOccurrence>& occurrences,
                                       const std::function<bool(std::string_view)>& bit_of,
                                       std::string_view true_literal, std::string_view false_literal) {
  std::string out;
  std::size_t at = 0;
  for (const LogicOccurrence& o : occurrences) {
    out += text.substr(at, o.start - at);
    out += bit_of(o.name) ? true_literal : false_literal;
    at = o.end;
  }
  out += text.substr(at);
  return out;
}

}  // namespace tq
