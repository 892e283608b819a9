// The model's documented questions as the question reader prepares them: each one gives an
// entry, matches its own question and every variant that its checks describe, and takes every
// value it states from the question, so a user may write other numbers in their place.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ask_documented.h"
#include "ask_index.h"
#include "ask_match.h"
#include "ask_tokens.h"
#include "pack_data.h"

namespace {

// The pack is loaded on the first call and held in a function-local static, so each test works on
// the same object and pointers taken into its forms stay valid between calls.
const tq::Pack& built_in_pack() {
  static const tq::PackResult r = tq::load_pack();
  EXPECT_TRUE(r.ok()) << r.error;
  return *r.pack;
}

// A missing key and a value that is not a string both read as the empty string, so callers compare
// texts without testing for null first.
std::string text_of(const tq::json::Value& item, std::string_view key) {
  const tq::json::Value* v = item.get(key);
  return v && v->as_string() ? *v->as_string() : std::string();
}

// The trimmed span is a view into tokens, with end one past the last kept token, so tokens must
// stay alive until the matcher returns.
std::optional<tq::DocumentedValues> match(const tq::DocumentedEntry& entry, const std::string& q) {
  const std::vector<tq::Token> tokens = tq::tokenize_question(q);
  const auto [begin, end] = tq::trim_question(tokens);
  const std::span<const tq::Token> trimmed(tokens.data() + begin, end - begin);
  return tq::match_documented_question(entry, trimmed, trimmed.size());
}

// A number written twice cannot be told apart from its twin, so its input keeps the documented
// value; every other stated number must be read from the question.
bool writes_a_number_twice(const tq::DocumentedEntry& entry) {
  // Numbers are compared as written, so 12 and 12.0 count as different. A number right after ^ is
  // skipped: with "3 m" and "kg/m^3" in one question, only the first 3 is recorded and no twin is
  // found.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < entry.tokens.size(); ++i) {
    const tq::Token& t = entry.tokens[i];
    if (t.kind != tq::TokenKind::Number || (i > 0 && entry.tokens[i - 1].raw == "^")) continue;
    if (!seen.insert(t.raw).second) return true;
  }
  return false;
}

TEST(DocumentedForms, EveryDocumentedQuestionIsPreparedAndReadsItsValuesFromTheQuestion) {
  const tq::Pack& pack = built_in_pack();
  // This floor keeps a pack with few or no forms from passing, since the loop below would then
  // check little or nothing.
  ASSERT_GE(pack.forms.size(), 200u);
  std::size_t solved = 0;
  for (const tq::json::Value& item : pack.forms) {
    const std::string q = text_of(item, "q");
    SCOPED_TRACE(q);
    const std::optional<tq::DocumentedEntry> entry = tq::read_documented_questions(item, pack);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->outcome, text_of(item, "outcome"));
    ASSERT_TRUE(match(*entry, q).has_value());
    // Entries with another outcome are held only to their outcome text and to matching their own
    // question.
    if (entry->outcome != "SOLVED") continue;
    ++solved;
    EXPECT_EQ(entry->key, text_of(item, "key"));
    const bool twice = writes_a_number_twice(*entry);
    for (const tq::DocumentedSlot& slot : entry->slots) {
      // A slot whose source holds a JSON value is fixed; get_if gives null for the other kinds of
      // source. A fixed text that starts with a letter, such as "water", is accepted, while a
      // fixed "12 m" fails unless the entry writes a number twice.
      const tq::json::Value* fixed = std::get_if<tq::json::Value>(&slot.source);
      const bool a_word = fixed && fixed->as_string() && !fixed->as_string()->empty() &&
                          std::isalpha(static_cast<unsigned char>(fixed->as_string()->front()));
      EXPECT_TRUE(!fixed || a_word || twice) << slot.name << " is not read from the question";
    }
    const tq::json::Value* checks = item.get("checks");
    ASSERT_TRUE(checks && checks->as_array());
    for (const tq::json::Value& check : *checks->as_array()) {
      EXPECT_TRUE(match(*entry, text_of(check, "q")).has_value()) << text_of(check, "q");
    }
  }
  EXPECT_GE(solved, 180u);
}

// The values as "name=JSON ...", or "no match".
std::string values_text(const std::optional<tq::DocumentedValues>& values) {
  if (!values) return "no match";
  std::string out;
  // Pairs are joined in their stored order, so two results compare equal only when names, values
  // and order agree. A match without values gives an empty text, which still differs from "no
  // match".
  for (const auto& [name, value] : *values) out += name + "=" + tq::json::write(tq::input_to_json(value)) + " ";
  return out;
}

// The reader index places an entry's slots only when a question could match it: every documented
// question and every variant its checks describe reads there as with the entries prepared at once.
TEST(DocumentedForms, TheIndexReadsEveryQuestionAsTheEntriesPreparedAtOnce) {
  const tq::Pack& pack = built_in_pack();
  const tq::ReaderIndex index = tq::build_reader_index(pack);
  std::vector<tq::DocumentedEntry> prepared;
  std::vector<std::string> questions;
  for (const tq::json::Value& item : pack.forms) {
    if (std::optional<tq::DocumentedEntry> entry = tq::read_documented_questions(item, pack))
      prepared.push_back(std::move(*entry));
    questions.push_back(text_of(item, "q"));
    if (const tq::json::Value* checks = item.get("checks"); checks && checks->as_array())
      for (const tq::json::Value& check : *checks->as_array()) questions.push_back(text_of(check, "q"));
  }
  // Forms that give no entry were left out of prepared, and the loop below uses one position i for
  // both lists, so their sizes must agree first.
  ASSERT_EQ(index.documented.size(), prepared.size());
  for (const std::string& q : questions) {
    const std::vector<tq::Token> tokens = tq::tokenize_question(q);
    const auto [begin, end] = tq::trim_question(tokens);
    const std::span<const tq::Token> trimmed(tokens.data() + begin, end - begin);
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      // A null candidate counts as "no match". Trying each question against each entry, not just
      // its own, exposes an index that withholds an entry which would have matched.
      const tq::DocumentedEntry* placed = index.documented.candidate(i, trimmed, trimmed.size(), pack);
      const std::optional<tq::DocumentedValues> lazy =
          placed ? tq::match_documented_question(*placed, trimmed, trimmed.size()) : std::nullopt;
      EXPECT_EQ(values_text(lazy), values_text(tq::match_documented_question(prepared[i], trimmed, trimmed.size())))
          << i << ": " << q;
    }
  }
}

TEST(DocumentedForms, AnotherNumberIsReadInTheSlotAndAnotherWordIsNoMatch) {
  const tq::Pack& pack = built_in_pack();
  const std::string worked = "What is the gauge pressure at a depth of 12 m in a lake of water with "
                             "density 1000 kg/m^3?";
  const tq::json::Value* form = nullptr;
  for (const tq::json::Value& item : pack.forms)
    if (text_of(item, "q") == worked) form = &item;
  ASSERT_NE(form, nullptr);
  const std::optional<tq::DocumentedEntry> entry = tq::read_documented_questions(*form, pack);
  ASSERT_TRUE(entry.has_value());
  const std::optional<tq::DocumentedValues> values =
      match(*entry, "What is the gauge pressure at a depth of 30 m in a lake of water with density "
                    "1025 kg/m^3?");
  ASSERT_TRUE(values.has_value());
  ASSERT_EQ(values->size(), 2u);
  // Values come in the order of the question, depth before density, and each number keeps its
  // unit.
  EXPECT_EQ(tq::input_to_json((*values)[0].second), tq::json::Value("30 m"));
  EXPECT_EQ(tq::input_to_json((*values)[1].second), tq::json::Value("1025 kg/m^3"));
  // Only the unit differs from the accepted question here, and only the word "absolute" in the
  // next one, so each refusal has a single cause.
  EXPECT_FALSE(match(*entry, "What is the gauge pressure at a depth of 30 ft in a lake of water "
                             "with density 1025 kg/m^3?").has_value());
  EXPECT_FALSE(match(*entry, "What is the absolute pressure at a depth of 30 m in a lake of water "
                             "with density 1025 kg/m^3?").has_value());
}

}  // namespace
