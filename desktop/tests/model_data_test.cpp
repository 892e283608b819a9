// The three built-in documents as the program reads them agree: every capability of the pack has
// its descriptor record with the pack's name, kind and first question; worked examples and
// explanation templates name only what the capability has.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "engine.h"
#include "model_data.h"
#include "model_lookup.h"
#include "pack.h"
#include "subject.h"

namespace velkor {
namespace {

// Compares the pack of the first built-in model with descriptor record 0, and both with what the
// capability pages and the topic index make of them. The first test goes from the pack's keys into
// the descriptor, the later ones from the descriptor's keys to the page set-up, the solver, the
// explanation templates and the index. Both accessors use index 0, so the id and version
// comparison is what shows that they describe the same model.
const tq::Pack& pack() { return built_in_models()[0].subject_model().pack; }
const ModelDescriptor& descriptor() { return model_descriptors(0); }

// {word:name} placeholders of a template.
std::vector<std::pair<std::string, std::string>> placeholders(const std::string& text) {
  // Four prefixes are accepted, and the name must not start with a digit. "{in:flow} gives
  // {out:drop}" yields (in, flow) and (out, drop). Text of another shape, such as "{in:2x}", is
  // passed over and not reported.
  static const std::regex placeholder(R"(\{(in|out|val|unit):([A-Za-z_][A-Za-z0-9_]*)\})");
  std::vector<std::pair<std::string, std::string>> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    out.emplace_back((*it)[1], (*it)[2]);
  return out;
}

TEST(ModelData, EveryCapabilityOfThePackHasItsRecord) {
  const ModelDescriptor& d = descriptor();
  // Together with the lookup of each pack key below, the equal count rules out a record in the
  // descriptor that the pack does not have.
  EXPECT_EQ(d.caps.size(), pack().relations.size() + pack().procedures.size());
  EXPECT_EQ(d.id, pack().model);
  EXPECT_EQ(d.version, pack().version);
  for (const tq::Relation& relation : pack().relations) {
    SCOPED_TRACE(relation.key);
    // The lookup after this would throw on a missing key. A failed assertion leaves the whole
    // test, so the relations after it are not compared in that run.
    ASSERT_TRUE(d.caps.contains(relation.key));
    const CapData& cap = d.caps.at(relation.key);
    EXPECT_EQ(cap.kind, "formula");
    EXPECT_EQ(cap.name, relation.name);
    ASSERT_FALSE(relation.examples.empty());
    EXPECT_EQ(cap.question, relation.examples.front());
    // With symbols p, rho, g and h, target p and a default for g, the example must give exactly
    // rho and h. Comparing sets catches a missing value as well as a needless one.
    std::set<std::string> open;  // what the worked example must give
    for (const tq::RelationSymbol& symbol : relation.symbols)
      if (symbol.name != cap.target && !symbol.default_value) open.insert(symbol.name);
    std::set<std::string> given;
    for (const auto& [symbol, value] : cap.example) given.insert(symbol);
    EXPECT_EQ(given, open);
    ASSERT_TRUE(cap.target.has_value());
    // The left side may be one symbol or an expression. Only a left side that is a symbol's own
    // name gives the record an output, and that output must be the target.
    const bool single_left = std::any_of(relation.symbols.begin(), relation.symbols.end(),
                                         [&](const tq::RelationSymbol& s) { return s.name == relation.lhs; });
    if (single_left) {
      ASSERT_EQ(cap.outputs.size(), 1u);
      EXPECT_EQ(cap.outputs[0].symbol, *cap.target);
    } else {
      EXPECT_TRUE(cap.outputs.empty());
    }
  }
  for (const tq::Procedure& procedure : pack().procedures) {
    SCOPED_TRACE(procedure.key);
    ASSERT_TRUE(d.caps.contains(procedure.key));
    const CapData& cap = d.caps.at(procedure.key);
    EXPECT_EQ(cap.kind, "procedure");
    EXPECT_EQ(cap.name, procedure.name);
    ASSERT_FALSE(procedure.questions.empty());
    EXPECT_EQ(cap.question, procedure.questions.front());
    EXPECT_FALSE(cap.target.has_value());
    EXPECT_FALSE(cap.purpose.empty());
    ASSERT_EQ(cap.outputs.size(), procedure.outputs.size());
    // The sizes were asserted equal just before, so one index is valid in both lists. The order of
    // the outputs has to agree too.
    for (std::size_t i = 0; i < cap.outputs.size(); ++i) EXPECT_EQ(cap.outputs[i].symbol, procedure.outputs[i].symbol);
    for (const tq::ProcedureInput& input : procedure.inputs) {
      // An optional input may be left out of the worked example, so it is not looked up.
      if (!input.required) continue;
      ASSERT_TRUE(cap.example.contains(input.symbol)) << input.symbol;
      const ExampleValue& example = cap.example.at(input.symbol);
      EXPECT_EQ(example.unit, "");
      // An input with a fixed list of choices must have one of them as its example value, spelled
      // the same way.
      if (!input.choices.empty()) {
        EXPECT_NE(std::find(input.choices.begin(), input.choices.end(), example.value), input.choices.end());
      }
    }
  }
}

// What a capability page starts from must compute as it stands: the pack, the descriptor's worked
// example and the page set-up together, the way the window and the self-test send them.
TEST(ModelData, EveryPageComputesItsWorkedExample) {
  // The count at the end pins how many pages were solved. Adding or removing a capability means
  // changing that number.
  std::size_t computed = 0;
  for (const auto& [key, cap] : descriptor().caps) {
    SCOPED_TRACE(key);
    const std::optional<CapabilitySetup> setup = find_capability_data(key);
    ASSERT_TRUE(setup.has_value());
    tq::SolveInputs inputs;
    for (const InputField& field : setup->inputs) {
      if (field.value.empty()) continue;  // the target, or a value the relation defaults
      // Value and unit travel as one text: 2 with unit m is sent as "2 m", and a value without a
      // unit goes alone, with no trailing space.
      inputs.emplace_back(field.symbol,
                          tq::InputValue{field.unit.empty() ? field.value : field.value + " " + field.unit});
    }
    const tq::Answer a = tq::solve_capability(built_in_models()[0].subject_model(), key, inputs,
                                              setup->target ? std::optional<std::string_view>(*setup->target)
                                                            : std::nullopt);
    EXPECT_EQ(a.outcome, "SOLVED") << a.message;
    if (setup->target) {
      EXPECT_EQ(a.solved_for, setup->target);
    }
    ++computed;
  }
  EXPECT_EQ(computed, 99u);
}

TEST(ModelData, TemplatesNameWhatTheAnswerHas) {
  std::size_t checked = 0;
  for (const auto& [key, explain] : descriptor().explain) {
    SCOPED_TRACE(key);
    // For a relation the outputs stay empty, because its templates use the word val for whichever
    // symbol they name.
    std::set<std::string> inputs, outputs;
    bool formula = false;
    if (const tq::Relation* relation = tq::find_capability_record(pack().relations, key)) {
      formula = true;
      for (const tq::RelationSymbol& symbol : relation->symbols) inputs.insert(symbol.name);
    } else if (const tq::Procedure* procedure = tq::find_capability_record(pack().procedures, key)) {
      for (const tq::ProcedureInput& input : procedure->inputs) inputs.insert(input.symbol);
      for (const tq::ProcedureOutput& output : procedure->outputs) outputs.insert(output.symbol);
    } else {
      ADD_FAILURE() << "explanation of a capability the pack lacks";
      // Without a record there are no names to compare with, so the failure is noted and the loop
      // goes on to the next key.
      continue;
    }
    for (const std::optional<std::string>& text : {explain.short_text, explain.standard}) {
      ASSERT_TRUE(text.has_value());
      const auto found = placeholders(*text);
      // A template without a placeholder would show none of the answer's values, so it counts as a
      // failure.
      EXPECT_FALSE(found.empty());
      for (const auto& [word, name] : found) {
        if (formula) {
          EXPECT_EQ(word, "val");
          EXPECT_TRUE(inputs.contains(name)) << name;
        } else {
          // For a procedure, in is looked up among the inputs and out among the outputs. Another
          // word, such as unit, makes the condition false.
          EXPECT_TRUE(word == "in" ? inputs.contains(name) : word == "out" && outputs.contains(name)) << word << ":" << name;
        }
        ++checked;
      }
    }
  }
  // Without this, an empty set of explanations would pass, since the loops would have nothing to
  // compare.
  EXPECT_GT(checked, 0u);
}

TEST(ModelData, HeadingsCoverEveryCapabilityOnce) {
  const IndexModel* model = find_index_model("thermofluids");
  ASSERT_NE(model, nullptr);
  // A multiset keeps repeats, so a capability listed under two topics has a count of 2. A plain
  // set would hide that.
  std::multiset<std::string> listed;
  for (const IndexTopic& topic : model->topics) {
    std::vector<std::string> titles;
    for (const CapabilityEntry& entry : topic.caps) {
      listed.insert(entry.id);
      titles.push_back(entry.title);
    }
    // The comparison is by bytes, so an upper-case title comes before a lower-case one.
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end())) << topic.name;
  }
  EXPECT_TRUE(std::is_sorted(model->topics.begin(), model->topics.end(),
                             [](const IndexTopic& a, const IndexTopic& b) { return a.name < b.name; }));
  // Equal totals and a count of 1 for each known key leave no room for a listed id that the
  // descriptor lacks.
  EXPECT_EQ(listed.size(), descriptor().caps.size());
  for (const auto& [key, cap] : descriptor().caps) EXPECT_EQ(listed.count(key), 1u) << key;
}

}  // namespace
}  // namespace velkor
