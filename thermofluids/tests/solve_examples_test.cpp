// The built-in pack end to end: every relation answers its worked example with the author's value,
// and every documented question of a relation that must be solved is solved from its inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine.h"
#include "pack_data.h"
#include "worked_examples.h"

namespace {

const tq::SubjectModel& built_in_model() {
  static const tq::SubjectModel model = [] {
    tq::PackResult r = tq::load_pack();
    EXPECT_TRUE(r.ok()) << r.error;
    return tq::SubjectModel{r.ok() ? std::move(*r.pack) : tq::Pack{}, nullptr, nullptr};
  }();
  return model;
}

TEST(WorkedExamples, EveryRelationSolvesItsExample) {
  const auto examples = worked::authored_examples(VELKOR_SOURCE_DIR);
  ASSERT_TRUE(examples) << "the authored model could not be read";
  const tq::Pack& pack = built_in_model().pack;
  ASSERT_FALSE(pack.relations.empty());
  for (const tq::Relation& relation : pack.relations) {
    const worked::Example* example = nullptr;
    for (const worked::Example& e : *examples)
      if (e.key == relation.key) example = &e;
    ASSERT_NE(example, nullptr) << relation.key << " has no worked example";
    const tq::Answer a = tq::solve_capability(built_in_model(), example->key, example->inputs, example->target);
    ASSERT_EQ(a.outcome, "SOLVED") << relation.key << ": " << a.message;
    EXPECT_NEAR(*a.value, example->answer, 1e-9 * std::fabs(example->answer)) << relation.key;
  }
}

// A value as a documented question states it: a text or number as given, or an SI number.
tq::InputValue documented_input(const tq::json::Value& v) {
  if (const tq::json::Value* si = v.get("si")) return tq::json_to_input(*si);
  return tq::json_to_input(v);
}

TEST(WorkedExamples, DocumentedQuestionsOfRelations) {
  const tq::Pack& pack = built_in_model().pack;
  int solved = 0;
  for (const tq::json::Value& form : pack.forms) {
    const tq::json::Value* key = form.get("key");
    const tq::json::Value* outcome = form.get("outcome");
    const tq::json::Value* target = form.get("target");
    if (!key || !key->is_string() || !outcome || *outcome != tq::json::Value("SOLVED") || !target ||
        !target->is_string() || !tq::find_capability_record(pack.relations, *key->as_string()))
      continue;
    tq::SolveInputs inputs;
    if (const tq::json::Value* given = form.get("inputs"); given && given->is_object())
      for (const tq::json::Member& m : given->as_object()->members) inputs.emplace_back(m.key, documented_input(m.value));
    const tq::Answer a = tq::solve_capability(built_in_model(), *key->as_string(), inputs, *target->as_string());
    EXPECT_EQ(a.outcome, "SOLVED") << tq::json::write(form) << "\n" << a.message;
    ++solved;
  }
  if (solved == 0) GTEST_SKIP() << "the built-in pack documents no question of a relation";
}

}  // namespace
