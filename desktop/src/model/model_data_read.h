// Reading records out of a parsed JSON document, for the descriptor and the topic index: typed
// fields, keys given twice, required keys, and a description of the first failure in the words
// the program has always used ("missing field `name`", "invalid type: ..., expected a string"),
// with the place in the document where it was found.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace velkor::model_read {

// The first failure of a read and where it happened: the steps from the document's root (array
// positions and member positions) to the value that failed.
struct Reader {
  std::string error;
  std::vector<std::size_t> path;
  std::vector<std::size_t> failed_at;

  bool fail(std::string description) {
    if (error.empty()) {
      error = std::move(description);
      failed_at = path;
    }
    return false;
  }
};

// Descends one step for the lifetime of the object.
class Step {
 public:
  Step(Reader& r, std::size_t index) : r_(r) { r_.path.push_back(index); }
  ~Step() { r_.path.pop_back(); }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

 private:
  Reader& r_;
};

// "null", "integer `5`", "string \"x\"", "sequence", "map", ...
std::string describe(const tq::json::Value& value);

bool invalid_type(Reader& r, const tq::json::Value& value, std::string_view expected);

bool read_text(Reader& r, const tq::json::Value& value, std::string& out);

// The members of a record: each known key (its position in `keys`) at most once; unknown keys
// are skipped; `read_field` reads the value of a known key and returns false on failure.
// `seen` tells the caller which keys were present.
template <class ReadField>
bool read_record(Reader& r, const tq::json::Value& value, std::string_view struct_name,
                 std::span<const std::string_view> keys, std::vector<bool>& seen,
                 ReadField&& read_field) {
  const tq::json::Object* object = value.as_object();
  if (!object) return invalid_type(r, value, "struct " + std::string(struct_name));
  seen.assign(keys.size(), false);
  for (std::size_t m = 0; m < object->members.size(); ++m) {
    const tq::json::Member& member = object->members[m];
    std::size_t k = 0;
    for (std::string_view key : keys) {
      if (key == member.key) break;
      ++k;
    }
    if (k == keys.size()) continue;
    Step step(r, m);
    if (seen[k]) return r.fail("duplicate field `" + member.key + "`");
    seen[k] = true;
    if (!read_field(k, member.value)) return false;
  }
  return true;
}

// Fails with "missing field `key`" for the first required key that was not present.
bool require(Reader& r, std::span<const std::string_view> keys, const std::vector<bool>& seen,
             std::initializer_list<std::size_t> required);

// Where a failure was found, as "line L column C" of the document's text: the last character of
// the value at `path` (the document must be one that parses).
std::string place_in(std::string_view document, const std::vector<std::size_t>& path);

}  // namespace velkor::model_read
