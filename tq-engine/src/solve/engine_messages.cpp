// Check messages name the quantity by its label and symbol, state the rule it breaks and say what
// to do; the rows and texts here are the relation answers' small parts.
#include "engine_messages.h"

#include <cmath>
#include <cstdio>

#include "lib.h"
#include "panic.h"
#include "sigfig.h"

namespace tq {

namespace {

// Any sign text other than the two tested gives "valid", so a message for such a symbol reads
// "must be valid".
std::string sign_rule_words(std::string_view sign) {
  if (sign == "positive") return "greater than zero";
  if (sign == "nonnegative") return "zero or more";
  return "valid";
}

constexpr std::string_view kCheckEachValue = "These inputs cannot all hold at once: check each value and its unit.";

// Carries the wording that the message_for overloads share, worked out once in
// explain_consistency, so that no overload needs the pack or the relation symbol.
struct Subject {
  std::string label;
  std::string name;
  std::string unit;  // "" for none
  std::string rule;
  // The leading blank is part of the suffix, so a caller appends it without testing for a unit and
  // no stray blank is left when there is none.
  std::string suffix() const { return unit.empty() ? std::string() : " " + unit; }
  std::string named() const { return label + " (" + name + ")"; }
};

// One overload exists per alternative of SolutionCheck, all with the same three parameters,
// because explain_consistency calls them through a single generic visit. An alternative without an
// overload would not compile there.
std::string message_for(const Subject& s, const SolutionCheck::InputSign& c, const ShownTexts& texts) {
  const auto it = texts.find(s.name);
  // The recorded text wins because it keeps the value as it was read, in its own unit. The SI
  // value with the symbol's unit is only the fallback.
  const std::string given = it != texts.end() ? it->second : value_with_unit(c.value, s.unit);
  return s.named() + " must be " + s.rule + ", but it was given as " + given + ". Check this input.";
}

std::string message_for(const Subject& s, const SolutionCheck::TargetSign& c, const ShownTexts&) {
  // Only the first value is quoted, and front() requires that the check holds at least one.
  return "with these inputs, " + s.named() + " would come out as " + value_with_unit(c.values.front(), s.unit) +
         ", which is impossible: it must be " + s.rule + ". " + std::string(kCheckEachValue);
}

std::string message_for(const Subject& s, const SolutionCheck::NoRealValue&, const ShownTexts&) {
  return "with these inputs, no real value of " + s.named() +
         " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
         "number, or a division by zero). " +
         std::string(kCheckEachValue);
}

std::string message_for(const Subject& s, const SolutionCheck::SeveralValues& c, const ShownTexts&) {
  std::string list;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    if (i) list += ", ";
    list += value_with_unit(c.values[i], s.unit);
  }
  return "these inputs allow " + std::to_string(c.values.size()) + " values of " + s.named() + ": " + list +
         ". The formula alone cannot choose between them; use a capability or a condition that tells them apart.";
}

std::string message_for(const Subject& s, const SolutionCheck::OutOfRange& c, const ShownTexts&) {
  // The result is given as a power of ten because the number itself does not fit a double. A
  // log10_magnitude of -319.4 is floored and reads "about 1e-320".
  const std::string at = "with these inputs, " + s.named() + " comes out at about 1e" + power_of_ten_text(c.log10_magnitude) +
                         s.suffix();
  // The sign of the logarithm tells underflow from overflow: -319.4 takes this branch, 412.7 the
  // one below.
  if (c.log10_magnitude < 0)
    return at + ", smaller than the smallest number this program can represent (about 1e-308): it is effectively zero.";
  return at + ", larger than the largest number this program can represent (about 1e308).";
}

std::string message_for(const Subject& s, const SolutionCheck::NoDigits&, const ShownTexts&) {
  return "with these inputs " + s.named() +
         " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the result "
         "survives in double precision. Check each value and its unit.";
}

std::string message_for(const Subject& s, const SolutionCheck::ImpossibleSign& c, const ShownTexts&) {
  // The logarithm describes only the size, so the minus has to come from c.sign. A sign of -1 with
  // a logarithm of 3.7 reads "-1e3".
  return "with these inputs, " + s.named() + " would come out at about " + (c.sign < 0 ? "-" : "") + "1e" +
         power_of_ten_text(c.log10_magnitude) + s.suffix() + ", which is impossible: it must be " + s.rule + ". " +
         std::string(kCheckEachValue);
}

// An admissible check has nothing to explain, but the visit must be able to call an overload for
// it too.
std::string message_for(const Subject&, const SolutionCheck::Admissible&, const ShownTexts&) { return {}; }

const std::string& check_symbol(const SolutionCheck& check) {
  // Static because the function returns a reference: a local string would be gone by the time the
  // caller reads it.
  static const std::string none;
  return std::visit(
      [](const auto& c) -> const std::string& {
        // Chosen at compile time for each alternative, so one that has no symbol member still
        // compiles and yields the shared empty string.
        if constexpr (requires { c.symbol; }) return c.symbol;
        else return none;
      },
      check.v);
}

// The pointer refers into the given vector and is valid only as long as that vector is neither
// changed nor destroyed.
const RelationSymbol* symbol_named(const std::vector<RelationSymbol>& symbols, std::string_view name) {
  for (const RelationSymbol& s : symbols)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

std::string explain_consistency(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                const SolutionCheck& check, const ShownTexts& texts) {
  const RelationSymbol* symbol = symbol_named(symbols, check_symbol(check));
  if (!symbol) return {};
  std::string unit = kind_unit(pack, symbol->kind);
  // "1" is the unit of a dimensionless kind. Without clearing it, a ratio of 0.5 would be printed
  // as "0.5 1".
  if (unit == "1") unit.clear();
  // The four initializers follow the order in which Subject declares its members. All are strings,
  // so swapping two would still compile and only garble the messages.
  const Subject s{symbol_label(*symbol), symbol->name, std::move(unit), sign_rule_words(symbol->sign)};
  return std::visit([&](const auto& c) { return message_for(s, c, texts); }, check.v);
}

std::string no_solved_form_message(const RelationSymbol& symbol) {
  const std::string named = symbol_label(symbol) + " (" + symbol.name + ")";
  return "this formula cannot be solved for " + named + ": give " + symbol.name +
         " as an input and ask for another of its quantities.";
}

std::string value_with_unit(double value, std::string_view unit) {
  std::string out = format_significant(value, 4);
  if (!unit.empty()) {
    out += ' ';
    out += unit;
  }
  return out;
}

namespace {

double value_of(const SymbolValues& values, const std::string& name) {
  const auto it = values.find(name);
  // A missing name is a broken precondition, not a user error, so it panics instead of returning a
  // refusal.
  if (it == values.end()) panic("no entry found for key");
  return it->second;
}

}  // namespace

std::vector<SiValue> input_value_pairs(const std::vector<std::string>& names, const SymbolValues& values) {
  std::vector<SiValue> out;
  out.reserve(names.size());
  // The result follows the order of names, which callers pass as arrival order, not the sorted
  // order of the map.
  for (const std::string& n : names) out.push_back({n, value_of(values, n)});
  return out;
}

std::vector<InputRow> input_table_rows(const std::vector<std::string>& names, const Relation& relation,
                                       const Pack& pack, const SymbolValues& values, const ShownTexts& texts) {
  std::vector<InputRow> rows;
  rows.reserve(names.size());
  for (const std::string& n : names) {
    // A name the relation does not have only leaves the unit blank, and a missing text only leaves
    // the text blank. A missing value still panics in value_of.
    const RelationSymbol* s = find_symbol(relation, n);
    const auto text = texts.find(n);
    rows.push_back(InputRow{n, s ? kind_unit(pack, s->kind) : std::string(), value_of(values, n),
                            text != texts.end() ? text->second : std::string()});
  }
  return rows;
}

std::vector<std::string> value_texts(const std::vector<double>& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  // Six significant digits here, against the four that value_with_unit uses inside messages.
  for (double v : values) out.push_back(format_significant(v, 6));
  return out;
}

std::vector<std::string> example_arguments(const Relation& relation, std::string_view target, const Pack& pack) {
  std::vector<std::string> out;
  for (const RelationSymbol& s : relation.symbols)
    if (s.name != target) out.push_back(s.name + "='... " + kind_unit(pack, s.kind) + "'");
  return out;
}

std::vector<std::string> needed_symbol_texts(const std::vector<std::string>& needed, const Relation& relation,
                                             const Pack& pack) {
  std::vector<std::string> out;
  out.reserve(needed.size());
  for (const std::string& n : needed) {
    const RelationSymbol* s = find_symbol(relation, n);
    // Stricter than input_table_rows: the kind is needed for the text, so an unknown name panics.
    if (!s) panic("no entry found for key");
    out.push_back(n + " (" + (s->desc.empty() ? s->kind : s->desc) + ", " + kind_unit(pack, s->kind) + ")");
  }
  return out;
}

std::vector<std::string> underscores_to_blanks(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(underscores_as_blanks(t));
  return out;
}

std::string power_of_ten_text(double L) {
  char buffer[512];  // %.0f of any double fits
  // The floor comes first because %.0f rounds to the nearest integer: 412.7 would print as "413"
  // instead of "412".
  std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(L));
  return buffer;
}

}  // namespace tq
