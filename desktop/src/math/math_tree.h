// Formula trees as the model descriptor writes them: a JSON array whose first element names the
// kind of node and whose other elements are its arguments. Owns the validation every tree passes
// before it is laid out, and the small readers the layout uses to pick arguments apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace velkor::math {

using tq::json::Value;

// The first failure of a depth-first walk over the whole tree, arguments in order; none when
// the tree is sound.
std::optional<std::string> check_math_tree(const Value& node);

// ["g", [nodes...]].
Value make_group_node(std::vector<Value> nodes);

// The kind of a node, or nullptr when the value is not an array opening with a text.
const std::string* node_kind(const Value& node);
// Argument i of a node (counted from 0 after the kind); nullptr when the node has none there.
const Value* node_argument(const Value& node, std::size_t i);
// A text argument, or the empty text where the argument is missing or not a text.
std::string_view node_text(const Value& node, std::size_t i);

}  // namespace velkor::math
