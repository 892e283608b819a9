// The knowledge pack loader: the pack document read in a fixed order into the records of pack.h.
// Mistyped or missing keys take their defaults; the few that the engine relies on are checked,
// and the first failure ends the load with a one-line message.
#include "pack.h"

#include <cmath>

#include "num.h"
#include "text.h"

namespace tq {

// Builds a Pack from one JSON text and looks up kinds and labels in it. load_pack_text parses the
// text, then reads kinds, relations, procedures and labels in that order, and last moves raw lists
// out of the parsed document. The record readers fill a local record and hand it up by move, or
// return a Failure that each caller passes on until load_pack_text turns it into the result's
// error. Most leaf readers cannot fail and give a default instead. The find functions return
// pointers into the pack, so the pack must outlive them, and null when there is no entry.
const QuantityKind* find_kind(const Pack& pack, std::string_view name) {
  auto it = pack.kinds.find(name);
  return it == pack.kinds.end() ? nullptr : &it->second;
}

const Label* find_label(const Pack& pack, std::string_view phrase) {
  auto it = pack.labels.find(phrase);
  return it == pack.labels.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// [1] Field readers

std::string read_text_field(const json::Value& object, std::string_view key) {
  // A missing key and a value that is not text both give the empty string, so callers cannot tell
  // either from an empty text in the document.
  const json::Value* v = object.get(key);
  const std::string* s = v ? v->as_string() : nullptr;
  return s ? *s : std::string();
}

// Elements that are not texts are dropped and the rest close up: ["a", 3, "b"] gives a and b, so
// an index in the result need not match the document's.
std::vector<std::string> read_text_list(const json::Value& object, std::string_view key) {
  std::vector<std::string> out;
  const json::Value* v = object.get(key);
  const json::Array* array = v ? v->as_array() : nullptr;
  if (!array) return out;
  for (const json::Value& e : *array)
    if (const std::string* s = e.as_string()) out.push_back(*s);
  return out;
}

// The kind is checked first so that a null, which is what member_or_null gives for a missing key,
// fails with this message.
ExprListResult read_node_list(const json::Value& value) {
  if (!value.is_array()) return {std::nullopt, "expected a list"};
  return read_expr_list(value);
}

namespace {

bool read_bool_field(const json::Value& object, std::string_view key, bool fallback) {
  const json::Value* v = object.get(key);
  const bool* b = v ? v->as_bool() : nullptr;
  return b ? *b : fallback;
}

// A missing key reads as null, so that a required node fails with the node reader's message.
const json::Value& member_or_null(const json::Value& object, std::string_view key) {
  // Static because a reference to it is returned and must stay valid after the call; in the other
  // case the reference points into the object.
  static const json::Value null_value;
  const json::Value* v = object.get(key);
  return v ? *v : null_value;
}

// Folds only A to Z, so the result does not depend on the locale. The size check comes first
// because the loop indexes both texts by the length of a.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point and at least one digit, then an optional exponent with digits.
bool is_decimal_literal(std::string_view s) {
  // Digits on both sides of the point go into one count, so "5." and ".5" pass while "." alone
  // fails.
  std::size_t i = 0, mantissa_digits = 0;
  while (i < s.size() && is_decimal_digit(s[i])) ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_decimal_digit(s[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_decimal_digit(s[i])) ++i, ++exponent_digits;
    // An exponent mark must be followed by digits, so "1e" and "1e+" are refused.
    if (exponent_digits == 0) return false;
  }
  // The whole text must be used up: "1.5x" stops at index 3 of 4 and is refused.
  return i == s.size();
}

}  // namespace

// Takes off the sign, tries the words for infinity and NaN, then checks the decimal form before
// converting. For "-2.5" the body is "2.5", the sign is -1.0 and the result is -2.5. Spaces are
// not skipped, so callers trim first.
std::variant<double, FloatParseError> parse_float_literal(std::string_view text) {
  if (text.empty()) return FloatParseError::Empty;
  bool negative = false;
  std::string_view body = text;
  // Indexing is valid because the empty text has already returned. A lone "+" leaves an empty
  // body, which has no digits and so gives Invalid, not Empty.
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  if (ascii_equal_ignoring_case(body, "inf") || ascii_equal_ignoring_case(body, "infinity"))
    return sign * HUGE_VAL;
  // The sign is copied onto the NaN because multiplying a NaN by -1.0 is not a dependable way to
  // set its sign.
  if (ascii_equal_ignoring_case(body, "nan")) return std::copysign(NAN, sign);
  // This also refuses a second sign: "--1" leaves "-1", which starts with no digit.
  if (!is_decimal_literal(body)) return FloatParseError::Invalid;
  std::optional<double> d = json::number_to_f64(body);
  if (!d) return FloatParseError::Invalid;
  // Multiplying keeps the sign of zero, so "-0" gives negative zero.
  return sign * *d;
}

std::string float_error_text(FloatParseError error) {
  return error == FloatParseError::Empty ? "cannot parse float from empty string"
                                         : "invalid float literal";
}

// ---------------------------------------------------------------------------------------------
// [2] Records

namespace {

// The first failure travels up as a message; nothing partly built is kept.
struct Failure {
  std::string message;
};

// The value is alternative 0 and the failure alternative 1, which is why callers take the value
// with std::get<0> whatever T is, after ruling out a failure.
template <class T>
using Read = std::variant<T, Failure>;

template <class T>
bool failed(const Read<T>& r) {
  return std::holds_alternative<Failure>(r);
}

// Call it only when failed() is true, since std::get throws on the other alternative. The message
// is moved out, so the result must not be read again. Returning a plain Failure lets a caller with
// a different T pass it on.
template <class T>
Failure take_failure(Read<T>& r) {
  return std::move(std::get<Failure>(r));
}

// Turns the expression reader's own result type into a Read, so that node errors travel like the
// other failures here. The node is dereferenced only after ok().
Read<ExprNode> read_node(const json::Value& value) {
  ExprReadResult r = read_expr_node(value);
  if (!r.ok()) return Failure{std::move(r.error)};
  return std::move(*r.node);
}

Read<std::vector<ExprNode>> read_nodes(const json::Value& value) {
  ExprListResult r = read_node_list(value);
  if (!r.ok()) return Failure{std::move(r.error)};
  return std::move(*r.nodes);
}

// The kinds object is required, but an empty one passes. An empty return means success, here and
// in the other readers that fill an argument.
std::optional<Failure> read_kinds(const json::Value& document, Pack& pack) {
  const json::Value* kinds = document.get("kinds");
  if (!kinds || !kinds->is_object()) return Failure{"no kinds"};
  for (const json::Member& m : kinds->as_object()->members) {
    QuantityKind kind;
    kind.name = m.key;
    const std::vector<std::string> dims = read_text_list(m.value, "dim");
    // Stops at the shorter of the two lengths: texts past kDimensionCount are ignored, and
    // exponents with no text keep the value a new QuantityKind has.
    for (std::size_t i = 0; i < kDimensionCount && i < dims.size(); ++i) {
      std::optional<Ratio> exponent = parse_ratio_text(dims[i]);
      if (!exponent) return Failure{"bad dimension of " + m.key};
      kind.dim[i] = *exponent;
    }
    kind.unit = read_text_field(m.value, "unit");
    kind.difference = read_bool_field(m.value, "difference", false);
    // A later member with the same key replaces the earlier kind instead of being ignored.
    pack.kinds.insert_or_assign(m.key, std::move(kind));
  }
  return std::nullopt;
}

// There are three outcomes: a Failure, a success holding an empty optional when the symbol has no
// default object, and a success holding the default. Callers must check for failure before looking
// at the optional.
Read<std::optional<SymbolDefault>> read_symbol_default(const json::Value& symbol,
                                                       const std::string& relation_key) {
  const json::Value* d = symbol.get("default");
  if (!d || !d->is_object()) return std::optional<SymbolDefault>();
  SymbolDefault out;
  const json::Value* value = d->get("value");
  if (value && value->is_number()) {
    std::optional<double> v = value->to_f64();
    // A number with no finite double value becomes 0.0 here and does not end the load.
    out.value = v && std::isfinite(*v) ? *v : 0.0;
  } else if (value && value->is_string()) {
    // Trimmed because parse_float_literal accepts no spaces: " 1e3 " becomes 1000. The text form
    // can also give infinity or NaN, which JSON numbers cannot write.
    auto parsed = parse_float_literal(text::trim(*value->as_string()));
    if (auto* error = std::get_if<FloatParseError>(&parsed)) return Failure{float_error_text(*error)};
    out.value = std::get<double>(parsed);
  } else {
    // Once a default object is present its value is required, so a missing, null or boolean value
    // ends the load.
    return Failure{relation_key + ": bad default"};
  }
  out.unit = read_text_field(*d, "unit");
  // Assigned only when the document has a text; otherwise the field stays as SymbolDefault
  // initialises it.
  if (const json::Value* a = d->get("assumption"); a && a->is_string()) out.assumption = *a->as_string();
  out.unless = read_text_list(*d, "unless");
  return std::optional<SymbolDefault>(std::move(out));
}

// The symbols named by `owner`'s "order", declared in `symbols`; failures name `relation_key`.
Read<std::vector<RelationSymbol>> read_symbols_in_order(const std::string& relation_key, const json::Value& owner,
                                                        const json::Object& symbols) {
  // The result follows the sequence of "order", not that of the declarations. A symbol that is
  // declared but not listed is left out, and a name listed twice gives two entries.
  std::vector<RelationSymbol> out;
  for (std::string& name : read_text_list(owner, "order")) {
    const json::Value* symbol = symbols.find(name);
    if (!symbol) return Failure{relation_key + ": symbol " + name + " in order is not declared"};
    RelationSymbol s;
    auto default_value = read_symbol_default(*symbol, relation_key);
    if (failed(default_value)) return take_failure(default_value);
    s.default_value = std::move(std::get<0>(default_value));
    s.role = read_text_field(*symbol, "role");
    // An empty role is treated like a missing one and becomes "plain"; the sign below falls back
    // to "any" in the same way.
    if (s.role.empty()) s.role = "plain";
    s.sign = read_text_field(*symbol, "sign");
    if (s.sign.empty()) s.sign = "any";
    s.kind = read_text_field(*symbol, "kind");
    s.desc = read_text_field(*symbol, "desc");
    // The name is moved last because the lookup and the failure message above still need it. The
    // loop takes it by non-const reference to allow the move.
    s.name = std::move(name);
    out.push_back(std::move(s));
  }
  return out;
}

// Two keys are optional and three are required. "alt" and "variants" are skipped when missing or
// of the wrong JSON kind, but a malformed node inside them still ends the load.
Read<SolvedForm> read_solved_form(const json::Value& element) {
  SolvedForm out;
  if (const json::Value* alt = element.get("alt"); alt && alt->is_object()) {
    auto node = read_node(*alt);
    if (failed(node)) return take_failure(node);
    out.alt = std::move(std::get<0>(node));
  }
  if (const json::Value* variants = element.get("variants"); variants && variants->is_array()) {
    auto nodes = read_nodes(*variants);
    if (failed(nodes)) return take_failure(nodes);
    out.variants = std::move(std::get<0>(nodes));
  }
  auto form = read_node(member_or_null(element, "form"));
  if (failed(form)) return take_failure(form);
  out.form = std::move(std::get<0>(form));
  // A missing list arrives as null and fails with "expected a list", so a form with no terms must
  // write []. The same holds for "bounded_terms".
  auto terms = read_nodes(member_or_null(element, "terms"));
  if (failed(terms)) return take_failure(terms);
  out.terms = std::move(std::get<0>(terms));
  auto bounded = read_nodes(member_or_null(element, "bounded_terms"));
  if (failed(bounded)) return take_failure(bounded);
  out.bounded_terms = std::move(std::get<0>(bounded));
  return out;
}

// Each key maps to a list of solved forms, which may be empty. A list is stored only after all its
// elements have read, and the first bad one ends the load.
std::optional<Failure> read_relation_forms(const json::Value& relation, Relation& out) {
  const json::Value* forms = relation.get("forms");
  if (!forms || !forms->is_object()) return Failure{"no forms"};
  for (const json::Member& m : forms->as_object()->members) {
    const json::Array* elements = m.value.as_array();
    if (!elements) return Failure{"bad forms"};
    std::vector<SolvedForm> solved;
    solved.reserve(elements->size());
    for (const json::Value& e : *elements) {
      auto form = read_solved_form(e);
      if (failed(form)) return take_failure(form);
      solved.push_back(std::move(std::get<0>(form)));
    }
    out.forms.insert_or_assign(m.key, std::move(solved));
  }
  return std::nullopt;
}

// Relations and procedures write their conditions alike: the text, the difference of the two
// sides as an expression node (required) and the comparison.
Read<ProcedureCondition> read_condition(const json::Value& condition) {
  ProcedureCondition c;
  c.text = read_text_field(condition, "text");
  auto diff = read_node(member_or_null(condition, "diff"));
  if (failed(diff)) return take_failure(diff);
  c.diff = std::move(std::get<0>(diff));
  // The comparison is kept as written and not checked here; a missing one is the empty text.
  c.op = read_text_field(condition, "op");
  return c;
}

// Having no conditions is valid, so a missing or mistyped list leaves out as it was. On failure
// out may already hold earlier conditions, which go when the caller drops its record.
std::optional<Failure> read_conditions(const json::Value& owner, std::vector<ProcedureCondition>& out) {
  const json::Value* conditions = owner.get("conditions");
  if (!conditions || !conditions->as_array()) return std::nullopt;
  for (const json::Value& condition : *conditions->as_array()) {
    auto c = read_condition(condition);
    if (failed(c)) return take_failure(c);
    out.push_back(std::move(std::get<0>(c)));
  }
  return std::nullopt;
}

// An outer condition is a condition with the symbols it adds, declared as the relation's own are.
std::optional<Failure> read_outer_conditions(const json::Value& relation, std::vector<OuterCondition>& out) {
  const json::Value* conditions = relation.get("outer_conditions");
  if (!conditions || !conditions->as_array()) return std::nullopt;
  // Read only for use in failure messages; an empty key does not stop the load.
  const std::string relation_key = read_text_field(relation, "key");
  for (const json::Value& condition : *conditions->as_array()) {
    const json::Value* symbols = condition.get("symbols");
    if (!symbols || !symbols->is_object()) return Failure{relation_key + ": an outer condition declares no symbols"};
    auto c = read_condition(condition);
    if (failed(c)) return take_failure(c);
    // The condition itself is passed as the owner, so its own "order" and "symbols" are used,
    // while failures still name the relation.
    auto added = read_symbols_in_order(relation_key, condition, *symbols->as_object());
    if (failed(added)) return take_failure(added);
    out.push_back(OuterCondition{std::move(std::get<0>(c)), std::move(std::get<0>(added))});
  }
  return std::nullopt;
}

// Checks run in a fixed order: symbols, forms, the two residual lists, conditions, outer
// conditions. With several faults in one relation the first in that order gives the message, so
// moving a step changes which one is reported.
Read<Relation> read_relation(const json::Value& relation) {
  const json::Value* symbols = relation.get("symbols");
  if (!symbols || !symbols->is_object()) return Failure{"no symbols"};
  Relation out;
  // The key is read from the document here because out.key is not filled until after the forms.
  auto read_symbols = read_symbols_in_order(read_text_field(relation, "key"), relation, *symbols->as_object());
  if (failed(read_symbols)) return take_failure(read_symbols);
  out.symbols = std::move(std::get<0>(read_symbols));
  if (auto f = read_relation_forms(relation, out)) return std::move(*f);
  out.key = read_text_field(relation, "key");
  out.name = read_text_field(relation, "name");
  out.equation = read_text_field(relation, "equation");
  out.lhs = read_text_field(relation, "lhs");
  out.assumptions = read_text_list(relation, "assumptions");
  out.requires_tags = read_text_list(relation, "requires");
  out.excludes_tags = read_text_list(relation, "excludes");
  out.dimensions_consistent = read_bool_field(relation, "dimensions_consistent", false);
  // Both residual lists are required, as null fails in read_nodes; an empty list must be written
  // out.
  auto residual = read_nodes(member_or_null(relation, "residual_terms"));
  if (failed(residual)) return take_failure(residual);
  out.residual_terms = std::move(std::get<0>(residual));
  auto bounded = read_nodes(member_or_null(relation, "residual_bounded"));
  if (failed(bounded)) return take_failure(bounded);
  out.residual_bounded = std::move(std::get<0>(bounded));
  out.family = read_text_field(relation, "family");
  out.examples = read_text_list(relation, "examples");
  if (auto f = read_conditions(relation, out.conditions)) return std::move(*f);
  if (auto f = read_outer_conditions(relation, out.outer_conditions)) return std::move(*f);
  return out;
}

// An integer keeps its digits as the shown text; any other finite number shows as a float.
std::optional<InputLimit> read_input_limit(const json::Value& input, std::string_view key) {
  const json::Value* v = input.get(key);
  if (!v || !v->is_number()) return std::nullopt;
  // The integer is tried first so that the text keeps all digits even when the double cannot:
  // 9007199254740993 is stored as 9007199254740992 but still shows as written.
  if (std::optional<std::int64_t> i = v->to_i64())
    return InputLimit{static_cast<double>(*i), format_py_int(*i)};
  std::optional<double> d = v->to_f64();
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return InputLimit{*d, format_py_float(*d)};
}

// A missing key and a value that to_u64 does not accept both mean that there is no limit.
std::optional<std::uint64_t> read_count(const json::Value& input, std::string_view key) {
  const json::Value* v = input.get(key);
  return v ? v->to_u64() : std::nullopt;
}

ProcedureInput read_procedure_input(const json::Value& input) {
  ProcedureInput out;
  out.symbol = read_text_field(input, "symbol");
  out.kind = read_text_field(input, "kind");
  out.meaning = read_text_field(input, "meaning");
  // An input is required unless the document says false, unlike the other flags in these records,
  // which default to false.
  out.required = read_bool_field(input, "required", true);
  out.type = read_text_field(input, "type");
  out.choices = read_text_list(input, "choices");
  out.min = read_input_limit(input, "min");
  out.max = read_input_limit(input, "max");
  out.min_length = read_count(input, "min_length");
  out.max_length = read_count(input, "max_length");
  return out;
}

// Null covers both a missing key and a value that is not an array. The pointer refers into the
// document, so use it before the document is changed or destroyed.
const json::Array* array_field(const json::Value& object, std::string_view key) {
  const json::Value* v = object.get(key);
  return v ? v->as_array() : nullptr;
}

// Inputs cannot fail, whereas outputs, conditions and equations can, and they are read in that
// order. The plain texts come last because they always succeed.
Read<Procedure> read_procedure(const json::Value& procedure) {
  Procedure out;
  if (const json::Array* inputs = array_field(procedure, "inputs"))
    for (const json::Value& input : *inputs) out.inputs.push_back(read_procedure_input(input));
  if (const json::Array* outputs = array_field(procedure, "outputs")) {
    for (const json::Value& output : *outputs) {
      ProcedureOutput o;
      // An output may have no expression, and null counts as none. Any other value must read as a
      // node.
      if (const json::Value* expr = output.get("expr"); expr && !expr->is_null()) {
        auto node = read_node(*expr);
        if (failed(node)) return take_failure(node);
        o.expr = std::move(std::get<0>(node));
      }
      o.symbol = read_text_field(output, "symbol");
      o.kind = read_text_field(output, "kind");
      o.meaning = read_text_field(output, "meaning");
      out.outputs.push_back(std::move(o));
    }
  }
  if (auto f = read_conditions(procedure, out.conditions)) return std::move(*f);
  if (const json::Array* equations = array_field(procedure, "equations")) {
    for (const json::Value& equation : *equations) {
      // Both sides are required, and the pair is added only when both have read.
      auto lhs = read_node(member_or_null(equation, "lhs"));
      if (failed(lhs)) return take_failure(lhs);
      auto rhs = read_node(member_or_null(equation, "rhs"));
      if (failed(rhs)) return take_failure(rhs);
      out.equations.push_back({std::move(std::get<0>(lhs)), std::move(std::get<0>(rhs))});
    }
  }
  out.key = read_text_field(procedure, "key");
  out.name = read_text_field(procedure, "name");
  out.method = read_text_field(procedure, "method");
  out.primary = read_text_field(procedure, "primary");
  out.assumptions = read_text_list(procedure, "assumptions");
  out.structured_example = read_text_field(procedure, "structured_example");
  out.native = read_bool_field(procedure, "native", false);
  out.topic = read_text_field(procedure, "topic");
  out.keywords = read_text_list(procedure, "keywords");
  out.templates = read_text_list(procedure, "templates");
  out.questions = read_text_list(procedure, "questions");
  return out;
}

// Labels never end the load: without a labels object the map stays empty, and entries that are not
// arrays of exactly two are skipped.
void read_labels(const json::Value& document, Pack& pack) {
  const json::Value* labels = document.get("labels");
  if (!labels || !labels->is_object()) return;
  for (const json::Member& m : labels->as_object()->members) {
    const json::Array* pair = m.value.as_array();
    if (!pair || pair->size() != 2) continue;
    const std::string* kind = (*pair)[0].as_string();
    const std::string* role = (*pair)[1].as_string();
    // A pair with a mistyped half is kept with that half empty: ["length", 3] gives the kind
    // "length" and an empty role.
    pack.labels.insert_or_assign(m.key, Label{kind ? *kind : std::string(), role ? *role : std::string()});
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] The document

PackResult load_pack_text(std::string_view document) {
  json::ParseResult parsed = json::parse(document);
  if (!parsed.ok()) return {std::nullopt, parsed.error.message};
  // Not const, because the end of the function moves values out of the tree.
  json::Value& root = *parsed.value;

  Pack pack;
  if (auto f = read_kinds(root, pack)) return {std::nullopt, std::move(f->message)};

  const json::Value* relations = root.get("relations");
  // Relations are required, though the list may be empty; a missing procedures list further down
  // is accepted.
  if (!relations || !relations->is_array()) return {std::nullopt, "no relations"};
  pack.relations.reserve(relations->as_array()->size());
  for (const json::Value& element : *relations->as_array()) {
    auto relation = read_relation(element);
    if (failed(relation)) return {std::nullopt, std::move(take_failure(relation).message)};
    pack.relations.push_back(std::move(std::get<0>(relation)));
  }

  if (const json::Array* procedures = array_field(root, "procedures")) {
    pack.procedures.reserve(procedures->size());
    for (const json::Value& element : *procedures) {
      auto procedure = read_procedure(element);
      if (failed(procedure)) return {std::nullopt, std::move(take_failure(procedure).message)};
      pack.procedures.push_back(std::move(std::get<0>(procedure)));
    }
  }

  read_labels(root, pack);
  pack.model = read_text_field(root, "model");
  pack.distribution = read_text_field(root, "distribution");
  pack.version = read_text_field(root, "version");

  // The raw lists are taken out of the parsed document rather than copied.
  if (json::Object* top = root.as_object()) {
    // These moves come last because they leave emptied values in the tree. "terms" is taken
    // whatever its JSON kind, while "forms" is taken only when it is an array, since its elements
    // are moved directly.
    if (json::Value* terms = top->find("terms")) pack.terms = std::move(*terms);
    if (json::Value* forms = top->find("forms"); forms && forms->is_array())
      pack.forms = std::move(*forms->as_array());
  }
  return {std::move(pack), {}};
}

}  // namespace tq
