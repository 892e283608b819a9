// Formula readings of a question (target, placed quantities, implied values, needs, doubts) and
// the tests between competing readings.
#include <gtest/gtest.h>

#include <algorithm>

#include "ask_conflicts.h"
#include "ask_fixture.h"
#include "ask_terms.h"

using namespace tq;

namespace {

using Words = std::vector<std::string>;

// Every test takes its pack and index from this one fixture object, so the keys found in the pack
// and the entries in the index belong together.
const fixture::IndexedFixture& fx() { return fixture::indexed_fixture(); }

// Runs the reader for one formula directly, with no scoring of index entries. The 1.0f handed to
// read_formula is the score the first test expects back on the candidate. An empty result means
// the formula cannot read the question; doubts and needs come back inside a candidate instead.
std::optional<ReadingCandidate> read(std::string_view key, std::string_view question) {
  const Relation* r = find_capability_record(fx().pack.relations, key);
  EXPECT_NE(r, nullptr) << key;
  // The terms keep a view of the tokens, which must outlive them.
  const std::vector<Token> tokens = tokenize_question(question);
  const QuestionTerms terms = read_question_terms(fx().pack, fx().index, tokens);
  LabelVocabularies labels(fx().pack);
  return read_formula(fx().pack, fx().index, *r, terms, 1.0f, labels);
}

// Joins the inputs in the order the candidate holds them, so a comparison checks order as well as
// values. std::get throws when an input holds something other than a string.
std::string inputs_text(const ReadingCandidate& c) {
  std::string out;
  for (const auto& [name, value] : c.inputs) {
    if (!out.empty()) out += ' ';
    out += name + "=" + std::get<std::string>(value.v);
  }
  return out;
}

// Builds a candidate by hand for the conflict tests. Inputs, needs and doubts keep their defaults,
// and an omitted target is nullopt, which is not the same as an empty string.
ReadingCandidate reading(std::string name, float score, std::optional<std::string> target = std::nullopt) {
  ReadingCandidate c;
  c.name = std::move(name);
  c.score = score;
  c.target = std::move(target);
  return c;
}

}  // namespace

TEST(FormulaReadings, PlacesStatedQuantitiesAndAsksForTheLabelledSymbol) {
  const auto r = read("hydrostatic_gauge_pressure",
                      "What is the gauge pressure at a depth of 12 m in a lake of water with density 1000 kg/m^3?");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->target, "P");
  // The question gives the depth before the density, yet rho comes first, so the inputs do not
  // follow the wording. The symbol g is not listed and the reading is still complete, because its
  // default fills it.
  EXPECT_EQ(inputs_text(*r), "rho=1000 kg/m^3 h=12 m");
  EXPECT_TRUE(r->complete()) << ::testing::PrintToString(r->doubts) << ::testing::PrintToString(r->needs);
  EXPECT_FLOAT_EQ(r->score, 1.0f);
}

TEST(FormulaReadings, SituationsDefaultsAndImpliedValues) {
  // On the Moon the standard-gravity default is ruled out: g must be given.
  auto r = read("hydrostatic_gauge_pressure", "What is the gauge pressure at a depth of 12 m in a lake on the Moon, density 1000 kg/m^3?");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->needs, Words{"g"});

  // Without a depth phrase the formula's situation is not stated.
  r = read("hydrostatic_gauge_pressure", "What is the gauge pressure under 12 m of water of density 1000 kg/m^3?");
  ASSERT_TRUE(r);
  // A doubt does not discard the reading: the candidate is still returned and carries the reason
  // as text.
  EXPECT_EQ(r->doubts, Words{"the situation 'hydrostatic' is not stated"});

  r = read("final_speed", "A cart starts from rest and accelerates at 2 m/s^2 for 5 s. What is its final speed?");
  ASSERT_TRUE(r);
  // No speed is written in the question; u=0.0 m/s is implied by "starts from rest" and stands
  // beside the two stated quantities.
  EXPECT_EQ(inputs_text(*r), "u=0.0 m/s a=2 m/s^2 t=5 s");
  EXPECT_TRUE(r->complete()) << ::testing::PrintToString(r->doubts);

  // A stated initial speed takes the input before the implied row could.
  r = read("final_speed", "From rest? No: with an initial speed of 3 m/s it accelerates at 2 m/s^2 for 5 s. What is its final speed?");
  ASSERT_TRUE(r);
  EXPECT_EQ(inputs_text(*r), "u=3 m/s a=2 m/s^2 t=5 s");
}

TEST(FormulaReadings, FormulasThatCannotReadTheQuestionGiveNothing) {
  // A mass for a formula without one stays unplaced.
  EXPECT_FALSE(read("hydrostatic_gauge_pressure", "What is the gauge pressure at a depth of 12 m for 3 kg?"));
  // An excluded situation.
  EXPECT_FALSE(read("laminar_friction_factor", "What is the friction factor of turbulent flow at Re = 1000?"));
  // Differs from the question above only in "laminar" for "turbulent", which shows that this word
  // alone decides the refusal.
  EXPECT_TRUE(read("laminar_friction_factor", "What is the friction factor of laminar flow at Re = 1000?"));
  // Initial and final speed alike: one stated speed fits both equally.
  EXPECT_FALSE(read("final_speed", "A speed of 3 m/s is reached in 5 s. What is the acceleration?"));
  // The added word "final" settles which of the two speeds is meant, so the same numbers can now
  // be placed.
  EXPECT_TRUE(read("final_speed", "A final speed of 3 m/s is reached in 5 s. What is the acceleration?"));
  // No label asked for.
  EXPECT_FALSE(read("kinetic_energy", "A 3 kg object moves at 4 m/s."));
  // The label's kind is no symbol of the formula.
  EXPECT_FALSE(read("kinetic_energy", "What is the density of a 3 kg object at 4 m/s?"));
}

TEST(FormulaReadings, QuestionDoubtsThenAskedWordsOutsideTheTarget) {
  const auto r = read("kinetic_energy", "A 3 kg object decelerates at 4 m/s. What is the kinetic energy stored?");
  ASSERT_TRUE(r);
  // The order matters in this comparison: the doubt about the wording comes before the one about
  // the asked word. Neither stops the mass and speed from being placed.
  EXPECT_EQ(r->doubts, (Words{"the wording 'decelerat' is not read by this reader",
                              "the asked 'stored' is not part of kinetic energy of the body"}));
  EXPECT_EQ(inputs_text(*r), "m=3 kg v=4 m/s");
}

TEST(FormulaReadings, ApplyTermsReadsTheHitsInOrder) {
  const auto tokens = tokenize_question("A 3 kg object moves at 4 m/s. What is its kinetic energy?");
  // Each inner list is one query group of weighted words. The hits carry the scores that
  // apply_terms passes on, so the only candidate must have exactly the score of the first hit.
  const std::vector<IndexHit> hits = score_index_entries(
      fx().index, std::vector<QueryGroup>{{{"kinetic", 1.0f}}, {{"energy", 1.0f}}, {{"speed", 1.0f}}});
  const TermsReading t = apply_terms(fx().pack, fx().index, tokens, hits);
  ASSERT_EQ(t.candidates.size(), 1u);
  EXPECT_EQ(t.candidates[0].name, "kinetic_energy");
  EXPECT_FLOAT_EQ(t.candidates[0].score, hits[0].score);
  EXPECT_TRUE(t.doubts.empty());
}

TEST(ReadingConflicts, CompetingReadings) {
  const Pack& pack = fx().pack;
  // Takes the list by value, so the pointers stay good until the lambda returns. Names are copied
  // out because the candidates are gone after that. The calls below put the highest score first,
  // and that leader is never among the expected names.
  const auto competitors = [&](std::vector<ReadingCandidate> list) {
    std::vector<const ReadingCandidate*> ptrs;
    for (const ReadingCandidate& c : list) ptrs.push_back(&c);
    Words names;
    for (const ReadingCandidate* c : competing_readings(ptrs, pack)) names.push_back(c->name);
    return names;
  };
  // Without targets a rival must come close to the leader: against 10.0, a score of 8.4 competes
  // and 8.3 does not.
  EXPECT_EQ(competitors({reading("a", 10.0f), reading("x", 8.4f)}), Words{"x"});
  EXPECT_EQ(competitors({reading("a", 10.0f), reading("x", 8.3f)}), Words{});
  // A shared target lowers the bar to half the leader's score, inclusive: 5.0 against 10.0
  // competes and 4.9 does not.
  EXPECT_EQ(competitors({reading("a", 10.0f, "E"), reading("x", 5.0f, "E")}), Words{"x"});
  EXPECT_EQ(competitors({reading("a", 10.0f, "E"), reading("x", 4.9f, "E")}), Words{});
  // The same target text with a lower score; different targets compete only through the meaning
  // words of procedure outputs.
  EXPECT_EQ(competitors({reading("plate_nusselt_laminar", 10.0f, "Nu"), reading("churchill_bernstein", 6.0f, "Nu")}),
            Words{"churchill_bernstein"});
  // Here 6.0 would pass the bar for a shared target, but Th_out and Tc_out differ, so it does not
  // apply, even though both readings have the same name.
  EXPECT_EQ(competitors({reading("exchanger_outlets", 10.0f, "Th_out"), reading("exchanger_outlets", 6.0f, "Tc_out")}),
            Words{});
  // Rivals are judged one by one, so the weak third reading drops out without affecting the
  // second.
  EXPECT_EQ(competitors({reading("a", 10.0f), reading("x", 9.0f), reading("y", 1.0f)}), Words{"x"});
}

TEST(ReadingConflicts, SameInputsAndSameAskedMeaningConflict) {
  const Pack& pack = fx().pack;
  const ReaderIndex& index = fx().index;
  const ReadingCandidate laminar = reading("plate_nusselt_laminar", 7.0f, "Nu");
  const ReadingCandidate turbulent = reading("plate_nusselt_turbulent", 10.0f, "Nu");
  EXPECT_TRUE(reading_conflict(pack, laminar, index, turbulent));
  // Same procedures and scores as the line above, but without a target on one side there is no
  // asked meaning to compare, hence no conflict.
  EXPECT_FALSE(reading_conflict(pack, laminar, index, reading("plate_nusselt_turbulent", 10.0f)));
  EXPECT_FALSE(reading_conflict(pack, reading("kinetic_energy", 7.0f, "E"), index, turbulent));  // a formula
  EXPECT_FALSE(reading_conflict(pack, laminar, index, reading("momentum", 10.0f, "p")));        // other inputs

  const Procedure* p = find_capability_record(pack.procedures, "plate_nusselt_laminar");
  // The peers include the procedure whose inputs were passed in, so a caller looking for others
  // has to skip its own key.
  EXPECT_EQ(signature_peers(index, p->inputs),
            (Words{"churchill_bernstein", "plate_nusselt_laminar", "plate_nusselt_turbulent"}));
  // Equality with an optional also requires that it holds a value. The formula below gives an
  // empty optional rather than an empty list.
  EXPECT_EQ(target_meaning_words(pack, laminar), (Words{"average", "nusselt", "number"}));
  EXPECT_FALSE(target_meaning_words(pack, reading("kinetic_energy", 1.0f, "E")));
}
