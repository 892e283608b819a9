// The knowledge pack in memory: quantity kinds, relations with their solved forms, procedures
// with typed inputs, label phrases and the reader's raw lists, and the loader that builds them
// from the pack's JSON document. A loaded Pack is never changed and is read by every thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "expr.h"
#include "json.h"
#include "units.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Records

// Lets the maps be searched with a string_view without building a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

struct QuantityKind {
  std::string name;
  std::string unit;  // the SI unit as the pack writes it; "1" for a dimensionless kind
  Dimensions dim{};
  bool difference = false;  // values take no unit offset
};

struct SymbolDefault {
  std::string unit;
  std::optional<std::string> assumption;  // absent differs from an empty sentence
  std::vector<std::string> unless;        // context tags that rule the default out
  double value = 0;
};

struct RelationSymbol {
  std::string name;
  std::string kind;
  std::string role = "plain";
  std::string sign = "any";
  std::string desc;
  std::optional<SymbolDefault> default_value;
};

struct SolvedForm {
  std::vector<ExprNode> variants;
  std::vector<ExprNode> terms;
  std::vector<ExprNode> bounded_terms;
  ExprNode form;
  std::optional<ExprNode> alt;
};

// A condition on a capability's values: `diff` is the left side minus the right side, and the
// condition holds when it compares with zero as `op` says (">", "<", ">=", "<=", "!=").
struct ProcedureCondition {
  std::string text;
  ExprNode diff;
  std::string op;
};

// A limit of a relation's physics that also needs quantities the relation does not take (laminar
// pipe flow needs the fluid's density for its Reynolds number); the question reader tests it where
// the question states them.
struct OuterCondition {
  ProcedureCondition condition;
  std::vector<RelationSymbol> symbols;  // the quantities beyond the relation's own
};

struct Relation {
  std::string key;
  std::string name;
  std::string equation;
  std::string lhs;
  std::vector<RelationSymbol> symbols;  // in the order the relation lists them
  std::vector<std::string> assumptions;
  std::vector<std::string> requires_tags;  // context tags the relation needs
  std::vector<std::string> excludes_tags;  // context tags that rule it out
  std::vector<ExprNode> residual_terms;
  std::vector<ExprNode> residual_bounded;
  std::string family;
  std::vector<std::string> examples;
  TextMap<std::vector<SolvedForm>> forms;  // symbol -> its closed forms; empty: none exists
  bool dimensions_consistent = false;
  // Where the relation's physics holds (a correlation's range, a shock's upstream Mach number);
  // tested on every symbol's value once the asked one is known.
  std::vector<ProcedureCondition> conditions;
  std::vector<OuterCondition> outer_conditions;
};

// A limit as a value and the text that messages show for it ("5", "0.5", "1e-05").
struct InputLimit {
  double value = 0;
  std::string text;
};

struct ProcedureInput {
  std::optional<std::uint64_t> min_length;
  std::optional<std::uint64_t> max_length;
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::string type;
  std::vector<std::string> choices;
  std::optional<InputLimit> min;
  std::optional<InputLimit> max;
  bool required = true;
};

struct ProcedureOutput {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::optional<ExprNode> expr;  // absent for a native procedure
};

struct ProcedureEquation {
  ExprNode lhs;
  ExprNode rhs;
};

struct Procedure {
  std::string key;
  std::string name;
  std::string method;
  std::string primary;
  std::vector<ProcedureInput> inputs;
  std::vector<ProcedureOutput> outputs;
  std::vector<ProcedureCondition> conditions;
  std::vector<ProcedureEquation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  std::string topic;
  std::vector<std::string> keywords;
  std::vector<std::string> templates;
  std::vector<std::string> questions;
  bool native = false;  // computed by the subject's own code, not by the outputs' trees
};

// The procedure's input of that symbol, or null.
inline const ProcedureInput* declared_input(const Procedure& procedure, std::string_view symbol) {
  for (const ProcedureInput& input : procedure.inputs)
    if (input.symbol == symbol) return &input;
  return nullptr;
}

struct Label {
  std::string kind;
  std::string role;
};

struct Pack {
  std::string model;
  std::string distribution;
  std::string version;
  std::vector<Relation> relations;
  std::vector<Procedure> procedures;
  std::vector<json::Value> forms;  // the documented questions, raw
  json::Value terms;               // the reader's word lists, raw; null when missing
  TextMap<QuantityKind> kinds;
  TextMap<Label> labels;
};

// The first record whose key equals `key` byte for byte; serves relations and procedures alike.
template <class Record>
const Record* find_capability_record(const std::vector<Record>& records, std::string_view key) {
  for (const Record& r : records)
    if (r.key == key) return &r;
  return nullptr;
}

const QuantityKind* find_kind(const Pack& pack, std::string_view name);
const Label* find_label(const Pack& pack, std::string_view phrase);

// ---------------------------------------------------------------------------------------------
// [2] Loading

struct PackResult {
  std::optional<Pack> pack;
  std::string error;  // one line
  bool ok() const { return pack.has_value(); }
};

// Reads a whole pack document; the first failure ends the load and nothing of it survives.
PackResult load_pack_text(std::string_view document);

// The text under `key` of an object; empty when missing or not a text.
std::string read_text_field(const json::Value& object, std::string_view key);
// The text elements of the array under `key`; other elements are skipped.
std::vector<std::string> read_text_list(const json::Value& object, std::string_view key);
// Every element read as an expression node; "expected a list" when the value is not an array.
ExprListResult read_node_list(const json::Value& value);

// A float written the way the pack's default values are: optional sign, then "inf", "infinity",
// "nan" (any case) or decimal digits with an optional point and exponent.
enum class FloatParseError { Empty, Invalid };
std::variant<double, FloatParseError> parse_float_literal(std::string_view text);
std::string float_error_text(FloatParseError error);

}  // namespace tq
