// The entry of the solve core and its relation branch: given names resolved to symbols, values
// read with their units into SI, defaults applied, the target chosen, then the checks and the
// relation's conditions decide.
//
// [1] Name matching  [2] Reading the inputs  [3] solve_capability
#include <cmath>

#include "engine.h"
#include "engine_checks.h"
#include "engine_messages.h"
#include "lib.h"
#include "panic.h"
#include "py.h"
#include "sigfig.h"
#include "text.h"
#include "units.h"

namespace tq {

namespace {

std::string replace_char(std::string_view s, char from, char to) {
  std::string out(s);
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// The one symbol that satisfies pred; nothing for none or several.
template <class Pred>
std::optional<std::string> single_symbol(const std::vector<RelationSymbol>& symbols, Pred pred, bool* several = nullptr) {
  // The scan ends at the second match, as no choice could be made from then on. The several flag
  // is only ever set to true, so the caller must start it at false.
  const RelationSymbol* found = nullptr;
  for (const RelationSymbol& s : symbols) {
    if (!pred(s)) continue;
    if (found) {
      if (several) *several = true;
      return std::nullopt;
    }
    found = &s;
  }
  if (!found) return std::nullopt;
  return found->name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [1] Name matching

std::optional<std::string> match_input_names(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                             std::string_view name) {
  // An exact symbol name wins over every other reading. It is compared as given, with case kept,
  // so symbols that differ only in case stay distinct.
  for (const RelationSymbol& s : symbols)
    if (s.name == name) return s.name;
  // The looser readings ignore case and outer blanks and treat underscores as blanks: " Flow_Rate
  // " becomes "flow rate".
  const std::string lower = text::to_lower(text::trim(name));
  const std::string phrase = replace_char(lower, '_', ' ');

  // A slash means kind/role, compared with the name as given, not the lowered phrase. An empty
  // role, as in "pressure/", stands for "plain". The result is final: a failed match does not go
  // on to the readings below.
  if (const std::size_t slash = name.find('/'); slash != std::string_view::npos) {
    const std::string_view kind = name.substr(0, slash);
    const std::string_view role = slash + 1 < name.size() ? name.substr(slash + 1) : std::string_view("plain");
    return single_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
  }

  // Turned back to underscores, so that "flow rate" and "flow_rate" both match a kind. When no
  // symbol or several have that kind, the search goes on with labels.
  const std::string kind_name = replace_char(phrase, ' ', '_');
  if (auto s = single_symbol(symbols, [&](const RelationSymbol& s) { return s.kind == kind_name; })) return s;

  if (const Label* label = find_label(pack, phrase)) {
    bool several = false;
    auto by_role = single_symbol(
        symbols, [&](const RelationSymbol& s) { return s.kind == label->kind && s.role == label->role; }, &several);
    // Several symbols with the same kind and role return nothing at once. Falling through to the
    // kind alone would match even more symbols and lose the reason.
    if (by_role || several) return by_role;
    // A gauge value may be negative: it never stands for a symbol that must be positive (an
    // absolute pressure), whatever else the relation holds of that kind.
    const bool gauge = label->role == "gauge";
    // No symbol has the label's role, so the kind alone may decide, provided exactly one symbol
    // remains. For a gauge label, symbols that must be positive are left out before counting.
    return single_symbol(symbols, [&](const RelationSymbol& s) {
      return s.kind == label->kind && !(gauge && s.sign == "positive");
    });
  }

  // The last resort is the whole description, compared without case. The phrase holds no
  // underscores, so a description that contains one cannot match here.
  return single_symbol(symbols,
                       [&](const RelationSymbol& s) { return !s.desc.empty() && text::to_lower(s.desc) == phrase; });
}

// ---------------------------------------------------------------------------------------------
// [2] Reading the inputs

namespace {

// What a relation call knows so far; released with the call.
struct Known {
  // The three members are kept in step by set: each name in order has an entry in both values and
  // texts, which input_value_pairs and input_table_rows rely on.
  SymbolValues values;
  ShownTexts texts;
  std::vector<std::string> order;  // first arrival order: inputs, then defaults

  bool has(std::string_view name) const { return values.find(name) != values.end(); }
  void set(const std::string& name, double value, std::string text) {
    // Tested before the insertion so that a name is listed once. A second set for the same name
    // replaces value and text but not its place in the order.
    if (!has(name)) order.push_back(name);
    values.insert_or_assign(name, value);
    texts.insert_or_assign(name, std::move(text));
  }
};

const QuantityKind& kind_of(const Pack& pack, const RelationSymbol& symbol) {
  const QuantityKind* kind = find_kind(pack, symbol.kind);
  // The kind comes from the relation itself and not from the user, so an unknown one panics
  // instead of giving a refusal.
  if (!kind) panic("no entry found for key");
  return *kind;
}

std::string describe_symbols(const Relation& relation, const Pack& pack) {
  std::vector<std::string> parts;
  parts.reserve(relation.symbols.size());
  for (const RelationSymbol& s : relation.symbols) {
    // The role is shown only when it is not "plain", in the same kind/role form that
    // match_input_names accepts: a gauge pressure reads "p (pressure/gauge, Pa)".
    const std::string role = s.role == "plain" ? std::string() : "/" + s.role;
    parts.push_back(s.name + " (" + underscores_as_blanks(s.kind) + role + ", " + kind_unit(pack, s.kind) + ")");
  }
  return join(parts, ", ");
}

// A refusal, or nothing when the value was read into known.
std::optional<Answer> read_relation_input(const Relation& relation, const Pack& pack, std::string_view key,
                                          const std::string& name, const InputValue& value, Known& known) {
  const std::optional<std::string> symbol = match_input_names(relation.symbols, pack, name);
  if (!symbol)
    return error_answer("INVALID_INPUT", "'" + name + "' is not an input of " + std::string(key) +
                                             ". It takes: " + describe_symbols(relation, pack) + ".");
  // find_symbol can be dereferenced without a test because match_input_names returns only names
  // taken from these same symbols.
  const QuantityKind& kind = kind_of(pack, *find_symbol(relation, *symbol));
  std::variant<KindQuantity, Answer> read = read_kind_quantity(value, kind, name);
  if (Answer* refusal = std::get_if<Answer>(&read)) return std::move(*refusal);
  const KindQuantity& q = std::get<KindQuantity>(read);
  // The value is stored in SI, but its text keeps the number and unit as read, so that messages
  // quote what was given. The trim removes the blank left when there is no unit.
  known.set(*symbol, q.si, std::string(text::trim(format_significant(q.as_read.value, 6) + " " + q.as_read.unit)));
  return std::nullopt;
}

void apply_defaults(const Relation& relation, const std::optional<std::string>& target, Known& known,
                    std::vector<std::string>& assumptions) {
  for (const RelationSymbol& s : relation.symbols) {
    // A given value always beats a default, and a requested target is left open to be computed.
    // When no target was requested, a symbol with a default takes it and is not a candidate for
    // solving.
    if (!s.default_value || known.has(s.name) || (target && *target == s.name)) continue;
    const SymbolDefault& d = *s.default_value;
    const UnitResult unit = parse_unit_expr(d.unit);
    // A default whose unit cannot be parsed is not applied, which leaves the symbol open.
    if (!unit.ok()) continue;
    // Converts to SI by factor, then offset: 20 in a unit with factor 1 and offset 273.15 becomes
    // 293.15.
    known.set(s.name, d.value * unit.unit->factor + unit.unit->offset, "default: " + d.assumption.value_or(""));
    assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
  }
}

std::optional<std::string> choose_target(const Relation& relation, const std::vector<std::string>& open) {
  // A single open symbol is the target whatever its role in the formula. With several open, the
  // relation's left side is taken if it is among them, and the others are then reported as
  // missing.
  if (open.size() == 1) return open.front();
  for (const std::string& s : open)
    if (s == relation.lhs) return s;
  return std::nullopt;
}

bool has_solved_form(const Relation& relation, const std::string& target) {
  const auto forms = relation.forms.find(target);
  // An entry with an empty list of forms counts the same as no entry.
  return forms != relation.forms.end() && !forms->second.empty();
}

std::string_view outcome_of(const SolutionCheck& check) {
  // Several values mean the inputs are fine but do not decide, and range or precision trouble is a
  // limit of the arithmetic. Every other alternative is blamed on the inputs, so this is to be
  // called only for a check that is not admissible.
  if (std::holds_alternative<SolutionCheck::SeveralValues>(check.v)) return "AMBIGUOUS";
  if (std::holds_alternative<SolutionCheck::OutOfRange>(check.v) ||
      std::holds_alternative<SolutionCheck::NoDigits>(check.v))
    return "OUT_OF_SCOPE";
  return "INVALID_INPUT";
}

Answer check_refusal(std::string_view outcome, std::string message, const std::string& target,
                     std::vector<SiValue> pairs) {
  Answer a = error_answer(std::string(outcome), std::move(message));
  // The target and the values used are attached, so that the refusal also shows what was being
  // solved and from which inputs.
  a.solved_for = target;
  a.si = std::move(pairs);
  return a;
}

// A value, given or solved, where the relation's physics does not hold.
Answer condition_refusal(const Relation& relation, const ProcedureCondition& condition, const std::string& target,
                         std::vector<SiValue> pairs) {
  return check_refusal("INVALID_INPUT", relation.name + ": " + condition_failure_text(condition) + ".", target,
                       std::move(pairs));
}

// ---------------------------------------------------------------------------------------------
// [3] solve_capability

Answer solve_relation(const Relation& relation, const Pack& pack, std::string_view key, const SolveInputs& inputs,
                      std::optional<std::string_view> requested_target) {
  Known known;
  for (const auto& [name, value] : inputs)
    if (std::optional<Answer> refusal = read_relation_input(relation, pack, key, name, value, known))
      return std::move(*refusal);

  std::optional<std::string> target;
  if (requested_target) {
    // The target goes through the same matching as the inputs, so a label, a kind or a description
    // can name it as well as its symbol.
    target = match_input_names(relation.symbols, pack, *requested_target);
    if (!target)
      return error_answer("INVALID_INPUT", "target '" + std::string(*requested_target) + "' is not a quantity of " +
                                               std::string(key) + ". It has: " + describe_symbols(relation, pack) + ".");
    // Only given inputs are known at this point, so this cannot be triggered by a default.
    if (known.has(*target))
      return error_answer("INVALID_INPUT", *target + " is given as an input and asked for as the target.");
  }

  // A copy, because defaults and the situation add their own entries while the relation stays
  // const.
  std::vector<std::string> assumptions = relation.assumptions;
  // Has to follow the resolution of the target: a default filled in for the requested symbol would
  // leave nothing to compute.
  apply_defaults(relation, target, known, assumptions);

  std::vector<std::string> open;
  for (const RelationSymbol& s : relation.symbols)
    if (!known.has(s.name)) open.push_back(s.name);
  if (!target) target = choose_target(relation, open);
  // Can occur only when no target was requested, since a requested one is neither given nor
  // defaulted and therefore stays open.
  if (open.empty())
    return error_answer("INVALID_INPUT", "every quantity of " + std::string(key) +
                                             " is given; leave out the one to compute (or pass target=).");
  std::vector<std::string> missing;
  // Without a target every open symbol counts as missing. With a and b open and a as the target,
  // only b is listed.
  for (const std::string& s : open)
    if (!target || s != *target) missing.push_back(s);
  // Past this point the target is set and every other symbol has a value, which the solving steps
  // below depend on.
  if (!target || !missing.empty())
    return error_answer("NEEDS_INPUT", std::string(key) + " needs " +
                                           join(needed_symbol_texts(missing, relation, pack), ", ") +
                                           ". Example: solve(" + quote_py_str(key) + ", " +
                                           join(example_arguments(relation, target ? *target : relation.lhs, pack), ", ") +
                                           ").");

  const std::string& t = *target;
  // Built once and moved into whichever answer is returned. Each move before the last sits in a
  // branch that returns, so the pairs are still whole when the final answer takes them.
  std::vector<SiValue> pairs = input_value_pairs(known.order, known.values);
  // A missing solved form is a property of the relation, so it is told before the given values are
  // judged.
  if (!has_solved_form(relation, t))
    return check_refusal("INVALID_INPUT", relation.name + ": " + no_solved_form_message(*find_symbol(relation, t)), t,
                         std::move(pairs));
  // A condition on the given values alone is told before solving, so that a value outside the
  // relation's range is named even where the formula has no real value there.
  if (const ProcedureCondition* failed = first_failing_condition(relation.conditions, known.values))
    return condition_refusal(relation, *failed, t, std::move(pairs));
  const SolutionCheck check = check_solution(relation, t, known.values);
  // Leaves here with the reason for the refusal, so the std::get below can rely on the Admissible
  // alternative being present.
  if (!check.admissible())
    return check_refusal(outcome_of(check),
                         relation.name + ": " + explain_consistency(relation.symbols, pack, check, known.texts), t,
                         std::move(pairs));

  const auto [value, bound] = std::get<SolutionCheck::Admissible>(check.v);
  // The target is added to a copy because known.values is still needed as the inputs alone, for
  // messages and the input table.
  SymbolValues full = known.values;
  full.insert_or_assign(t, value);
  const std::optional<Residual> residual = relation_residual(relation, full);
  // The residual could not be evaluated at the solved value. The check had passed, so a
  // NoRealValue is built by hand to reuse its wording.
  if (!residual)
    return check_refusal("INVALID_INPUT",
                         relation.name + ": " +
                             explain_consistency(relation.symbols, pack, {SolutionCheck::NoRealValue{t}}, known.texts),
                         t, std::move(pairs));
  // The same conditions run a second time, now with the target's value present, which catches a
  // solution that lies outside the relation's range.
  if (const ProcedureCondition* failed = first_failing_condition(relation.conditions, full))
    return condition_refusal(relation, *failed, t, std::move(pairs));
  // Both are required: a small residual alone does not count when the relation's dimensions are
  // not consistent.
  const bool verified = residual_passes(residual) && relation.dimensions_consistent;
  // Asked only for a verified value, since an unverified one already ends as an internal error.
  // The bound from the check is handed on, and the returned text is used as it stands, without the
  // relation's name in front.
  if (verified)
    if (std::optional<std::string> refusal = cancellation_check(relation, pack, t, value, bound))
      return check_refusal("OUT_OF_SCOPE", std::move(*refusal), t, std::move(pairs));

  if (!relation.requires_tags.empty())
    assumptions.push_back("the situation is: " + join(underscores_to_blanks(relation.requires_tags), ", "));

  const RelationSymbol& symbol = *find_symbol(relation, t);
  Answer a;
  // An unverified result still gets its unit, table and pairs, but the value itself is withheld
  // and the internal error message takes its place.
  a.outcome = verified ? "SOLVED" : "INTERNAL_ERROR";
  if (!verified) a.message = std::string(kInternalErrorMessage);
  if (verified) a.value = value;
  a.unit = kind_unit(pack, symbol.kind);
  a.solved_for = t;
  a.target = t;
  // known.order also holds the defaults, so they appear as rows after the inputs, marked by their
  // "default: ..." text.
  a.input_table = input_table_rows(known.order, relation, pack, known.values, known.texts);
  a.si = std::move(pairs);
  a.phrase = symbol_label(symbol);
  a.assumptions = std::move(assumptions);
  a.name = relation.name;
  a.equation = relation.equation;
  return a;
}

}  // namespace

Answer solve_capability(const SubjectModel& model, std::string_view key, const SolveInputs& inputs,
                        std::optional<std::string_view> target) {
  const Pack& pack = model.pack;
  // Procedures are looked up first, so a key present in both lists runs the procedure. An unknown
  // key is refused only after both lookups have failed.
  if (find_capability_record(pack.procedures, key)) return solve_procedure(model, key, inputs, target);
  const Relation* relation = find_capability_record(pack.relations, key);
  if (!relation) return error_answer("INVALID_INPUT", "unknown capability '" + std::string(key) + "'");
  return solve_relation(*relation, pack, key, inputs, target);
}

}  // namespace tq
