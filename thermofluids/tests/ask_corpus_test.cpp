// The question reader against two textbook corpora and the model's documented questions, through
// the real entry and the real model: most corpus questions must be answered as the book answers
// them, and none may be answered with another capability or another value. A question the reader
// cannot read must end in a refusal that says why, never in a wrong number. The second corpus was
// written apart from the reader's word lists, in the voices of several textbooks and of students.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ask_entry.h"
#include "json.h"
#include "subject_model.h"

namespace {

struct CorpusRow {
  std::string question;
  std::string outcome;
  std::optional<std::string> capability;
  std::optional<std::string> target;
  std::optional<double> value;
};

std::optional<std::string> text_member(const tq::json::Value& v, std::string_view key) {
  const tq::json::Value* m = v.get(key);
  if (m == nullptr || m->as_string() == nullptr) return std::nullopt;
  return *m->as_string();
}

std::vector<CorpusRow> load_corpus(const std::string& name) {
  std::ifstream in(std::string(VELKOR_SOURCE_DIR "/thermofluids/tests/data/") + name);
  std::stringstream text;
  text << in.rdbuf();
  tq::json::ParseResult parsed = tq::json::parse(text.str());
  EXPECT_TRUE(parsed.ok()) << parsed.error.message;
  std::vector<CorpusRow> rows;
  if (!parsed.ok() || parsed.value->as_array() == nullptr) return rows;
  for (const tq::json::Value& item : *parsed.value->as_array()) {
    CorpusRow row;
    row.question = text_member(item, "q").value_or("");
    row.outcome = text_member(item, "outcome").value_or("");
    row.capability = text_member(item, "capability");
    row.target = text_member(item, "target");
    if (const tq::json::Value* v = item.get("value"); v != nullptr) row.value = v->to_f64();
    rows.push_back(std::move(row));
  }
  return rows;
}

bool close_to(double got, double expected) {
  return std::fabs(got - expected) <= 1e-6 * std::max(std::fabs(expected), 1e-300);
}

// The value the reply gives for the asked symbol: the solved value of a formula, or the output row
// of that name of a procedure.
std::optional<double> answered_value(const tq::json::Value& reply, const std::string& target) {
  const tq::json::Value* answer = reply.get("answer");
  if (answer == nullptr) return std::nullopt;
  if (text_member(*answer, "solved_for") == target) {
    const tq::json::Value* v = answer->get("value");
    return v ? v->to_f64() : std::nullopt;
  }
  const tq::json::Value* rows = answer->get("values");
  if (rows == nullptr || rows->as_array() == nullptr) return std::nullopt;
  for (const tq::json::Value& row : *rows->as_array()) {
    // A row is [name, value, unit].
    const tq::json::Array* cells = row.as_array();
    if (cells == nullptr || cells->size() < 2 || (*cells)[0].as_string() == nullptr) continue;
    if (*(*cells)[0].as_string() != target) continue;
    return (*cells)[1].to_f64();
  }
  return std::nullopt;
}

// An ambiguous reply puts one reading under "capability" and the others under "alternatives"; the
// order among them means nothing, so the expected reading may be any of them.
bool names_capability(const tq::json::Value& reply, const std::string& capability) {
  if (text_member(reply, "capability") == capability) return true;
  const tq::json::Value* alternatives = reply.get("alternatives");
  if (alternatives == nullptr || alternatives->as_array() == nullptr) return false;
  for (const tq::json::Value& alternative : *alternatives->as_array())
    if (text_member(alternative, "capability") == capability) return true;
  return false;
}

enum class Verdict { Expected, Missed, Wrong };

// Wrong: SOLVED, but not with the expected capability, target and value. Missed: any other
// departure from the expected reply.
Verdict judge(const CorpusRow& row, const tq::json::Value& reply, std::string& why) {
  const std::string outcome = text_member(reply, "outcome").value_or("");
  const std::string capability = text_member(reply, "capability").value_or("null");
  const std::string target = text_member(reply, "target").value_or("null");
  // REFUSE: anything but a wrong answer; a solved one must be the value the row allows.
  if (outcome == "SOLVED") {
    if ((row.outcome != "SOLVED" && row.outcome != "REFUSE") || !row.capability || !row.target || !row.value) {
      why = "solved as " + capability + "." + target + " but the book expects " + row.outcome;
      return Verdict::Wrong;
    }
    const std::optional<double> got = answered_value(reply, *row.target);
    if (capability != *row.capability || target != *row.target || !got || !close_to(*got, *row.value)) {
      why = "solved as " + capability + "." + target + " = " + (got ? std::to_string(*got) : "?") + ", expected " +
            *row.capability + "." + *row.target + " = " + std::to_string(*row.value);
      return Verdict::Wrong;
    }
    return Verdict::Expected;
  }
  why = outcome + " (" + capability + "): " + text_member(reply, "message").value_or("");
  if (row.outcome == "REFUSE") return Verdict::Expected;
  // Both say the model has no reading of the question; which of the two is given depends only on
  // whether some index entry matched a word, which says nothing about the reading.
  const auto no_reading = [](const std::string& o) { return o == "OUT_OF_SCOPE" || o == "UNRECOGNIZED_FORMAT"; };
  if (no_reading(outcome) && no_reading(row.outcome)) return Verdict::Expected;
  if (outcome != row.outcome) return Verdict::Missed;
  if (outcome == "AMBIGUOUS" && row.capability && names_capability(reply, *row.capability)) return Verdict::Expected;
  if (row.capability && capability != "null" && capability != *row.capability) return Verdict::Missed;
  return Verdict::Expected;
}

struct CorpusResult {
  std::size_t expected = 0;
  std::string misses;
  std::string wrong;
};

CorpusResult read_corpus(const std::vector<CorpusRow>& rows) {
  CorpusResult result;
  const tq::SubjectModel& model = tq::subject_model();
  for (const CorpusRow& row : rows) {
    const tq::json::Value reply = tq::ask_question(model, row.question);
    std::string why;
    switch (judge(row, reply, why)) {
      case Verdict::Expected:
        ++result.expected;
        break;
      case Verdict::Missed:
        result.misses += "  " + row.question + "\n    expected " + row.outcome + ", got " + why + "\n";
        break;
      case Verdict::Wrong:
        result.wrong += "  " + row.question + "\n    " + why + "\n";
        break;
    }
  }
  return result;
}

// Written apart from the reader's word lists: none may be answered wrongly, and the share read as
// expected may not fall below what the reader reaches today.
TEST(AskCorpus, FreshQuestionsInTheWordsPeopleUseAreReadAndNeverAnsweredWrongly) {
  const std::vector<CorpusRow> rows = load_corpus("corpus_fresh.json");
  ASSERT_GE(rows.size(), 600u);
  const CorpusResult r = read_corpus(rows);
  std::printf("%zu of %zu fresh corpus questions read as expected\n", r.expected, rows.size());
  if (!r.misses.empty()) std::printf("missed:\n%s", r.misses.c_str());
  EXPECT_TRUE(r.wrong.empty()) << "answered wrongly:\n" << r.wrong;
  EXPECT_GE(static_cast<double>(r.expected), 0.94 * static_cast<double>(rows.size()));
}

TEST(AskCorpus, TextbookQuestionsAreReadAsTheBookReadsThemAndNeverWrongly) {
  const std::vector<CorpusRow> rows = load_corpus("corpus.json");
  ASSERT_GE(rows.size(), 300u);
  const CorpusResult r = read_corpus(rows);
  std::printf("%zu of %zu corpus questions read as expected\n", r.expected, rows.size());
  if (!r.misses.empty()) std::printf("missed:\n%s", r.misses.c_str());
  EXPECT_TRUE(r.wrong.empty()) << "answered wrongly:\n" << r.wrong;
  EXPECT_GE(static_cast<double>(r.expected), 0.95 * static_cast<double>(rows.size()));
}

// A documented question states exactly what the model answers, so each must give its documented
// outcome, and a solved one its documented capability.
TEST(AskCorpus, EveryDocumentedQuestionGivesItsDocumentedOutcome) {
  const tq::SubjectModel& model = tq::subject_model();
  ASSERT_FALSE(model.pack.forms.empty());
  std::string departures;
  for (const tq::json::Value& form : model.pack.forms) {
    const std::string question = text_member(form, "q").value_or("");
    const std::string outcome = text_member(form, "outcome").value_or("");
    const tq::json::Value reply = tq::ask_question(model, question);
    const std::string got = text_member(reply, "outcome").value_or("");
    const std::optional<std::string> key = text_member(form, "key");
    const std::string capability = text_member(reply, "capability").value_or("null");
    if (got == outcome && (!key || capability == *key)) continue;
    departures += "  " + question + "\n    expected " + outcome + (key ? " (" + *key + ")" : "") + ", got " + got +
                  " (" + capability + "): " + text_member(reply, "message").value_or("") + "\n";
  }
  EXPECT_TRUE(departures.empty()) << departures;
}

}  // namespace
