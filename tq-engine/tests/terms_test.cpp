// The question-level reading of the pack's terms: unread wordings, context tags from phrases and
// stated kinds, stated quantities, and the asked label.
#include <gtest/gtest.h>

#include "ask_fixture.h"
#include "ask_terms.h"

using namespace tq;

namespace {

using Words = std::vector<std::string>;

const Pack& fixture_pack() {
  static const Pack pack = fixture::load_ask_fixture();
  return pack;
}

// The terms keep a view of the question's tokens, so the tokens travel with them.
struct ReadTerms : QuestionTerms {
  std::vector<Token> owned_tokens;
};

ReadTerms read(std::string_view question, const Pack& pack = fixture_pack()) {
  const ReaderIndex index = build_reader_index(pack);
  ReadTerms out;
  out.owned_tokens = tokenize_question(question);
  static_cast<QuestionTerms&>(out) = read_question_terms(pack, index, out.owned_tokens);
  return out;
}

}  // namespace

TEST(TermsWordings, UnsupportedSignAndRefineRows) {
  struct Case {
    const char* question;
    Words doubts;
  };
  const std::vector<Case> cases = {
      {"What fraction in percent is lost?", {"the wording 'percent' is not read by this reader"}},
      {"A car decelerates at 3 m/s^2. How far?", {"the wording 'decelerat' is not read by this reader"}},
      {"The deceleration of the train", {"the wording 'decelerat' is not read by this reader"}},
      {"The car brakes. What speed?", {}},
      {"The car brakes at 3 m/s^2. What speed?", {"the wording 'brakes at' is not read by this reader"}},
      {"The balloon is climbing. What speed?", {}},  // "climb" is short: whole words only
      {"The balloon rises. What speed?", {"the wording 'rises' is not read by this reader"}},
      {"A periodic wave: what period?", {"the wording 'period' is not read by this reader"}},
      {"Sixty per cent of it", {"the wording 'per cent' is not read by this reader"}},
      {"It is 40 % full", {}},  // "%" gives no words, so that row never matches
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.question).doubts, c.doubts) << c.question;
}

TEST(TermsContext, PhrasesAndStatedKindsPutTags) {
  ReadTerms t = read("A stone dropped on the Moon falls 20 m.");
  EXPECT_TRUE(t.context.contains("accelerated"));
  EXPECT_TRUE(t.context.contains("non_earth"));
  EXPECT_EQ(t.doubts, Words{"the wording sets which state a stated quantity belongs to"});

  t = read("A rope at 30 deg to the ground");
  EXPECT_TRUE(t.context.contains("oblique_force"));
  t = read("A rope pulled with 30 and 0.5");
  EXPECT_TRUE(t.context.empty());  // numbers without units name no kind; a dimensionless kind gives no tag
}

TEST(TermsQuantities, NumbersWithUnitsListsAndExponents) {
  ReadTerms t = read("Water 1000 kg/m^3 deep 12 m, 2^10 and [1, 2] at 5");
  ASSERT_EQ(t.quantities.size(), 4u);
  EXPECT_EQ(t.quantities[0].text, "1000 kg/m^3");
  EXPECT_EQ(t.quantities[0].dims, (Dimensions{Ratio{1, 1}, Ratio{-3, 1}, {}, {}, {}, {}, {}, {}}));
  EXPECT_EQ(t.quantities[1].text, "12 m");
  ASSERT_FALSE(t.quantities[1].context.empty());
  EXPECT_EQ(t.quantities[1].context[0].word, "deep");
  EXPECT_EQ(t.quantities[2].text, "2");  // the 10 after "^" is no quantity
  EXPECT_EQ(t.quantities[3].text, "5");
  EXPECT_EQ(t.quantities[3].dims, Dimensions{});
  EXPECT_EQ(t.doubts, Words{"a list of values"});
}

TEST(TermsAskedLabel, LongestPhraseAmongTheAskedWords) {
  ReadTerms t = read("What is the gauge pressure at a depth of 12 m in a lake?");
  ASSERT_TRUE(t.label);
  EXPECT_EQ(t.label->kind, "pressure");
  EXPECT_EQ(t.label->role, "gauge");
  EXPECT_TRUE(t.leftover.empty());
  EXPECT_TRUE(t.context.contains("hydrostatic"));

  t = read("How far does it travel?");
  EXPECT_EQ(t.asked.front(), "how");
  ASSERT_TRUE(t.label);
  EXPECT_EQ(t.label->kind, "depth");
  EXPECT_EQ(t.doubts, Words{"the wording 'travel' is not read by this reader"});

  t = read("What is the total kinetic energy stored in the car?");
  ASSERT_TRUE(t.label);
  EXPECT_EQ(t.label->words, (Words{"kinetic", "energy"}));
  EXPECT_EQ(t.leftover, Words{"stored"});  // "total" is a filler before the head, "car" is no asked word

  // Two labels of two words with different kinds: no asked label.
  t = read("What is the speed limit speed time?");
  EXPECT_FALSE(t.label);
}

TEST(TermsApply, NoAskedLabelIsAQuestionDoubtAndNoFormulaReads) {
  const Pack& pack = fixture_pack();
  const ReaderIndex index = build_reader_index(pack);
  const auto tokens = tokenize_question("What is the speed limit speed time of the cart?");
  const std::vector<IndexHit> hits = score_index_entries(index, std::vector<QueryGroup>{{{"speed", 1.0f}}});
  ASSERT_FALSE(hits.empty());
  const TermsReading r = apply_terms(pack, index, tokens, hits);
  EXPECT_TRUE(r.candidates.empty());
  EXPECT_EQ(r.doubts, Words{"the asked quantity is not named"});
}

TEST(TermsApply, MalformedTermsReadAsEmpty) {
  const std::string reader = R"J("labels": {"depth": ["depth", "plain"]},
      "terms": {"unsupported": "percent", "context": [{"phrase": "deep"}, 5], "kind_tags": [1],
                "role_default_tags": [""], "implied": {}}, "forms": [])J";
  const Pack pack = fixture::load_ask_fixture(reader);
  const ReadTerms t = read("How deep is it in percent, 3 m deep?", pack);
  EXPECT_EQ(t.context, WordSet{""});  // a row without a tag text puts the empty tag
  EXPECT_EQ(t.doubts, Words{"the wording sets which state a stated quantity belongs to"});
}
