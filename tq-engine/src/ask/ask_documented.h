// Documented questions prepared for matching: each example question of the pack becomes its
// trimmed tokens plus, per input, either the token that carries the value and how to read it, or
// the fixed value. Also the trimming of lead-in phrases shared with every asked question.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ask_tokens.h"
#include "json.h"

namespace tq {

struct Pack;

// How a slot's token becomes an input value.
struct SlotReading {
  struct Number {
    bool whole = false;  // an integer input
    bool operator==(const Number&) const = default;
  };
  struct Percent {
    bool operator==(const Percent&) const = default;
  };
  struct Text {
    std::string unit;
    bool negate = false;
    bool operator==(const Text&) const = default;
  };
  struct Converted {
    std::string unit;
    bool operator==(const Converted&) const = default;
  };
  struct Element {
    std::size_t index = 0;
    bool whole = false;
    bool operator==(const Element&) const = default;
  };
  struct List {
    bool operator==(const List&) const = default;
  };
  struct ListText {
    bool brackets = false;
    bool operator==(const ListText&) const = default;
  };
  std::variant<Number, Percent, Text, Converted, Element, List, ListText> v;
  bool operator==(const SlotReading&) const = default;
};

// A slot read from the question's token at `position`.
struct SlotAt {
  std::size_t position = 0;
  SlotReading reading;
  bool operator==(const SlotAt&) const = default;
};

struct DocumentedSlot {
  std::string name;
  std::variant<json::Value, SlotAt> source;  // a fixed value, or a token to read
};

struct DocumentedEntry {
  std::vector<Token> tokens;
  std::vector<bool> literal;  // compare the raw text exactly (units after a slot's value)
  std::string outcome;
  std::string key;
  std::vector<DocumentedSlot> slots;
  std::optional<std::string> target;
};

// The half-open token range left after lead-in phrases ("please", "what is", "the") and closing
// ".", "?" or "!".
std::pair<std::size_t, std::size_t> trim_question(std::span<const Token> tokens);

// One item of the pack's "forms"; nothing when it cannot be prepared.
std::optional<DocumentedEntry> read_documented_questions(const json::Value& item, const Pack& pack);

// The documented questions of a pack as the reader index keeps them. Reading an item's tokens
// and outcome is cheap; placing its slots is not (every variant question is read and its values
// checked), and a typed question can only match an entry whose words agree with it outside the
// numbers and lists. So a solved entry's slots are placed the first time a question could match
// it, once for every thread.
class DocumentedQuestions {
 public:
  DocumentedQuestions() = default;
  // Every item of the pack's "forms" that can be prepared, in order. `questions` holds the tokens
  // (tokenize_question) of each item's "q" when the caller has read them; the rest are read here.
  DocumentedQuestions(const Pack& pack, std::vector<std::vector<Token>> questions);

  std::size_t size() const { return entries_.size(); }
  // The entry as read: its slots may not be placed yet.
  const DocumentedEntry& operator[](std::size_t i) const { return entries_[i]; }
  // The entry with its slots placed, or nothing when the question's first `count` tokens cannot
  // match it however they are placed. `pack` is the pack the entries were read from.
  const DocumentedEntry* candidate(std::size_t i, std::span<const Token> question, std::size_t count,
                                   const Pack& pack) const;

 private:
  struct Placement {
    std::size_t form = 0;  // the item in the pack's "forms"
    std::once_flag once;
    DocumentedEntry placed;
    bool usable = false;
  };
  std::vector<DocumentedEntry> entries_;
  std::vector<std::unique_ptr<Placement>> placements_;  // one per entry; none when placed as read
};

// Helpers of the preparation.
using NameSet = std::set<std::string, std::less<>>;
// The token each input may be read from, by input name.
using SlotProposals = std::map<std::string, SlotAt, std::less<>>;

std::vector<Token> clone_tokens(std::span<const Token> tokens, std::size_t begin, std::size_t end);
// Positions from `start` where the raw texts differ; the lists have equal length.
std::vector<std::size_t> differing_positions(std::span<const Token> a, std::span<const Token> b,
                                             std::size_t start);
// The inputs a variant question changes: values that differ or are missing, and new names.
NameSet changed_inputs(const json::Object& inputs, const json::Object& check, bool si_mode);
void keep_confirmed_slots(SlotProposals& slots, const NameSet& confirmed, const NameSet& refuted);

}  // namespace tq
