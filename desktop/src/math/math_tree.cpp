// Validation of formula trees: the kinds the typesetter knows, how many arguments each takes and
// which of them must be texts. The messages are the typesetter's own and reach only the self-test.
#include "math_tree.h"

#include <cmath>
#include <span>

namespace velkor::math {

using tq::json::Array;

// The empty check comes first because element 0 is read right after it. The pointer refers into
// the node, so it is good only while the node lives unchanged.
const std::string* node_kind(const Value& node) {
  const Array* items = node.as_array();
  if (!items || items->empty()) return nullptr;
  return (*items)[0].as_string();
}

// Element 0 is the kind, so argument i sits at i + 1: in ["^", a, b] argument 1 is element 2, and
// argument 2 gives nullptr because 3 >= 3.
const Value* node_argument(const Value& node, std::size_t i) {
  const Array* items = node.as_array();
  if (!items || i + 1 >= items->size()) return nullptr;
  return &(*items)[i + 1];
}

// The view points into the node's own text and must not outlive it. A caller can't tell a missing
// argument from an empty text here.
std::string_view node_text(const Value& node, std::size_t i) {
  const Value* argument = node_argument(node, i);
  const std::string* text = argument ? argument->as_string() : nullptr;
  return text ? std::string_view(*text) : std::string_view();
}

// The nodes go into an array of their own, so "g" has one argument however many children there
// are. An empty vector gives ["g", []], which passes check_math_tree.
Value make_group_node(std::vector<Value> nodes) {
  return Value(Array{Value("g"), Value(Array(std::move(nodes)))});
}

namespace {

using Failure = std::optional<std::string>;

Failure unknown(const std::string& kind, std::size_t count) {
  return "unknown node " + kind + " with " + std::to_string(count) + " arguments";
}

Failure not_text(const std::string& kind) { return kind + ": text"; }

using Args = std::span<const Value>;

bool is_text(Args args, std::size_t i) { return i < args.size() && args[i].is_string(); }

// Calls back into check_math_tree, so recursion goes as deep as the tree is nested. An empty span
// passes.
Failure check_each(Args nodes) {
  for (const Value& node : nodes)
    if (Failure failure = check_math_tree(node)) return failure;
  return std::nullopt;
}

// Reads args[0] to args[2] unchecked, so the caller must have made sure of three arguments. Rows
// may be empty or differ in length, and a bad cell is reported before a bad text.
Failure check_matrix(Args args) {
  const Array* rows = args[0].as_array();
  if (!rows) return "m: rows";
  for (const Value& row : *rows) {
    const Array* cells = row.as_array();
    if (!cells) return "m: row";
    if (Failure failure = check_each(*cells)) return failure;
  }
  if (!args[1].is_string() || !args[2].is_string()) return not_text("m");
  return std::nullopt;
}

bool is_finite_number(const Value& value) {
  std::optional<double> number = value.to_f64();
  return number && std::isfinite(*number);
}

}  // namespace

std::optional<std::string> check_math_tree(const Value& node) {
  const std::string* kind_text = node_kind(node);
  if (!kind_text) return "not a node: " + tq::json::write(node);
  const std::string& kind = *kind_text;
  // node_kind has shown that the node is a non-empty array, so dropping the kind is valid and
  // leaves an empty span for a bare ["i"].
  const Args args = Args(*node.as_array()).subspan(1);
  const std::size_t count = args.size();

  // Only argument 0 is looked at and later ones are ignored. With no argument the failure is "i:
  // text", not the message about the count.
  if (kind == "i" || kind == "k" || kind == "n" || kind == "o" || kind == "p" || kind == "r" ||
      kind == "t") {
    if (!is_text(args, 0)) return not_text(kind);
    return std::nullopt;
  }
  if (kind == "^" || kind == "_") {
    if (count != 2) return unknown(kind, count);
    return check_each(args);
  }
  if (kind == "^_") {
    if (count != 3) return unknown(kind, count);
    return check_each(args);
  }
  // Arguments after the second are accepted without being checked.
  if (kind == "f") {
    if (count < 2) return unknown(kind, count);
    return check_each(args.first(2));
  }
  if (kind == "L") {
    if (count != 3) return unknown(kind, count);
    if (!is_text(args, 0)) return not_text(kind);
    // Null is accepted in either place and not walked; anything else must be a sound tree.
    for (std::size_t i : {1, 2})
      if (!args[i].is_null())
        if (Failure failure = check_math_tree(args[i])) return failure;
    return std::nullopt;
  }
  if (kind == "g") {
    const Array* children = count >= 1 ? args[0].as_array() : nullptr;
    if (!children) return "g: row";
    return check_each(*children);
  }
  if (kind == "a") {
    if (count != 2) return unknown(kind, count);
    if (!is_text(args, 0)) return not_text(kind);
    return check_math_tree(args[1]);
  }
  if (kind == "d") {
    if (count != 3) return unknown(kind, count);
    if (!is_text(args, 0) || !is_text(args, 1)) return not_text(kind);
    return check_math_tree(args[2]);
  }
  // The second argument is optional but is checked when present.
  if (kind == "q") {
    if (count < 1) return unknown(kind, count);
    return check_each(args.first(count >= 2 ? 2 : 1));
  }
  if (kind == "s") {
    if (count < 1 || !is_finite_number(args[0])) return "s: em";
    return std::nullopt;
  }
  // This count is what check_matrix relies on.
  if (kind == "m") {
    if (count < 3) return unknown(kind, count);
    return check_matrix(args);
  }
  return unknown(kind, count);
}

}  // namespace velkor::math
