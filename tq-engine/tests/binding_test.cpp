// Procedure readings: explicit assignments, lists, free numbers, choices, the asked output and
// the doubts that keep a reading from being answered.
#include <gtest/gtest.h>

#include <algorithm>

#include "ask_binding.h"
#include "ask_fixture.h"
#include "ask_output.h"

using namespace tq;

namespace {

using Words = std::vector<std::string>;

const fixture::IndexedFixture& fx() { return fixture::indexed_fixture(); }

// The key must name a procedure of the fixture pack. EXPECT_NE stands here because the ASSERT
// macros of GoogleTest return without a value and cannot be used in a function that returns one.
const Procedure& procedure(std::string_view key) {
  const Procedure* p = find_capability_record(fx().pack.procedures, key);
  EXPECT_NE(p, nullptr) << key;
  return *p;
}

// Reads the question against one chosen procedure, so no choice between procedures takes part. The
// index still matters, because some doubts compare the procedure with its neighbours in the pack.
ReadingCandidate bind(std::string_view key, std::string_view question) {
  return bind_values(fx().index, fx().pack, procedure(key), tokenize_question(question));
}

// The bound inputs written as JSON, in order: "Re=10000.0 Pr=0.7".
std::string inputs_text(const ReadingCandidate& c) {
  // The order is that of the procedure's inputs and not of the question: "Th_in = 300 K, C_hot = 2
  // kW/K" comes out with C_hot first. Expected strings must follow it.
  std::string out;
  for (const auto& [name, value] : c.inputs) {
    if (!out.empty()) out += ' ';
    // The written form shows the stored type: a double gets a decimal point (Re=10000.0), an
    // integer none (n=4), and text stands in quotes. A change of type in the binding therefore
    // fails the comparison even when the number is equal.
    json::Value v = std::visit(
        [](const auto& x) -> json::Value {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, double>) return json::Value::from_f64(x);
          else if constexpr (std::is_same_v<T, std::int64_t>) return json::Value::from_i64(x);
          else return json::Value(x);
        },
        value.v);
    out += name + "=" + json::write(v);
  }
  return out;
}

// The whole sentence must match, so rewording a doubt in the reader means changing it in these
// tests too.
bool has_doubt(const ReadingCandidate& c, std::string_view doubt) {
  return std::find(c.doubts.begin(), c.doubts.end(), doubt) != c.doubts.end();
}

}  // namespace

TEST(BindingAssignments, SymbolEqualsValue) {
  struct Case {
    const char* key;
    const char* question;
    const char* inputs;
    const char* doubt;  // one doubt the reading must carry, or ""
    // How many numbers or lists of the question no input took.
    std::uint64_t unread;
  };
  // The rows cover how an assignment is accepted or refused. Symbols match in any case and with a
  // colon, and 5 % becomes 0.05. A unit after a pure number, or a missing or wrong unit on a
  // temperature, leaves the input unbound and the number unread. Of repeated assignments the last
  // one holds, so Re ends as 3.0, with a doubt. "h = 3" names no input and only raises the unread
  // count.
  const std::vector<Case> cases = {
      {"churchill_bernstein", "Re = 10000, Pr = 0.7", "Re=10000.0 Pr=0.7", "", 0},
      {"churchill_bernstein", "re = 10000, pr: 0.7", "Re=10000.0 Pr=0.7", "", 0},
      {"churchill_bernstein", "Re = 5 %, Pr = 0.7", "Re=0.05 Pr=0.7", "", 0},
      {"churchill_bernstein", "Re = 10000, Pr = 0.7 W", "Re=10000.0", "Pr is a pure number, but a unit is written after it", 1},
      {"churchill_bernstein", "Re = 1, Re = 2, Pr = 1, Re = 3", "Re=3.0 Pr=1.0", "Re is given twice", 0},
      {"churchill_bernstein", "Re = 10000, Pr = 0.7, h = 3", "Re=10000.0 Pr=0.7", "", 1},
      {"exchanger_outlets", "Th_in = 300", "", "Th_in needs a unit of its kind", 1},  // then a free number
      {"exchanger_outlets", "Th_in = 300 m", "", "Th_in needs a unit of its kind", 1},
      {"exchanger_outlets", "Th_in = 300 K, C_hot = 2 kW/K", "C_hot=\"2 kW/K\" Th_in=\"300 K\"", "", 0},
      {"sample_mean", "mode = laminar flow", "", "mode is written as an expression this reader does not read", 0},
      {"sample_mean", "x = [1, 2], mode = geometric.", "x=[1,2] mode=\"geometric\"", "", 0},
  };
  for (const Case& c : cases) {
    const ReadingCandidate r = bind(c.key, c.question);
    EXPECT_EQ(inputs_text(r), c.inputs) << c.question;
    // An empty doubt column checks nothing here; it does not claim that the reading is free of
    // doubts.
    if (*c.doubt) EXPECT_TRUE(has_doubt(r, c.doubt)) << c.question;
    EXPECT_EQ(r.unread, c.unread) << c.question;
  }
  const ReadingCandidate twice = bind("churchill_bernstein", "Re = 1, Re = 2, Re = 3, Pr = 1");
  // The doubt is recorded at each repetition after the first, so three assignments leave two of
  // them.
  EXPECT_EQ(std::count(twice.doubts.begin(), twice.doubts.end(), "Re is given twice"), 2);
  EXPECT_EQ(bind("churchill_bernstein", "Re =").needs, (Words{"Re", "Pr"}));  // two tokens: no assignment
}

TEST(BindingLists, ListsAndRunsGoToListInputsByShape) {
  // A run of numbers joined by commas and a closing "and" is taken as one list. Its members become
  // doubles, while the bracketed lists below keep their integers as written.
  ReadingCandidate r = bind("sample_mean", "The values are 3, 4, 5 and 6.");
  EXPECT_EQ(inputs_text(r), "x=[3.0,4.0,5.0,6.0]");
  EXPECT_EQ(r.unread, 0u);

  r = bind("sample_mean", "The values are 1, 2 and 3, 4.");  // the comma after 3 cuts every run short
  EXPECT_EQ(r.needs, Words{"x"});
  EXPECT_EQ(r.unread, 4u);

  r = bind("sample_mean", "points (1, 2) and (3, 4)");
  EXPECT_EQ(inputs_text(r), "x=[1,2] w=[3,4]");
  // The doubt is recorded once for each pair. The pairs still go to x and w in the order of the
  // inputs, so the reading is filled in but not free to be answered.
  EXPECT_EQ(std::count(r.doubts.begin(), r.doubts.end(), "points written as pairs are read only by a documented form"), 2);
  EXPECT_FALSE(has_doubt(r, "which list is which is not clear from the words before them"));

  r = bind("sample_mean", "weights [1, 2] and values x [3, 4]");
  EXPECT_EQ(inputs_text(r), "x=[3,4] w=[1,2]");  // the words before each list decide
  EXPECT_FALSE(has_doubt(r, "which list is which is not clear from the words before them"));

  r = bind("sample_mean", "sample weights [1, 2] and sample values [3, 4]");  // "sample" fits both
  EXPECT_EQ(inputs_text(r), "x=[1,2] w=[3,4]");
  // With nothing to separate them, the lists fall back to the order of the inputs, and the doubt
  // marks that this order was only assumed.
  EXPECT_TRUE(has_doubt(r, "which list is which is not clear from the words before them"));

  r = bind("sample_mean", "samples [1, x]");
  EXPECT_TRUE(has_doubt(r, "a list that is not a list of numbers"));

  r = bind("sample_mean", "data [[1, 2], [3, 4]]");  // a matrix cannot pass the required vector
  // The matrix counts as one unread item and not as its four numbers.
  EXPECT_EQ(r.unread, 1u);
  EXPECT_EQ(r.needs, Words{"x"});

  r = bind("churchill_bernstein", "Re = 10000, Pr = 0.7 and [1, 2]");  // no list input at all
  EXPECT_EQ(r.unread, 1u);
}

TEST(BindingNumbers, FreeNumbersByUnitAndContext) {
  // No symbol is written here. The units kg and m/s and the words before the numbers lead each
  // value to its input.
  ReadingCandidate r = bind("momentum", "The mass is 3 kg, the speed is 4 m/s. What is its momentum?");
  EXPECT_EQ(inputs_text(r), "m=\"3 kg\" v=\"4 m/s\"");
  // A reading is complete only when nothing holds it back, so the doubts are printed to show the
  // reason if this fails.
  EXPECT_TRUE(r.complete()) << ::testing::PrintToString(r.doubts);
  EXPECT_EQ(r.target, "p");
  EXPECT_FLOAT_EQ(r.bonus, 2.5f);  // "momentum" shared with the target, which is the primary output

  r = bind("exchanger_outlets", "The temperatures are 400 K and 300 K.");
  EXPECT_EQ(r.unread, 2u);  // the words fit both temperatures equally, and 300 K has none: nothing is guessed
  // None of the five required inputs is filled, so all are listed, in the order of the procedure.
  EXPECT_EQ(r.needs, (Words{"C_hot", "C_cold", "UA", "Th_in", "Tc_in"}));

  // Placed all the same, but the words before the value name a result of the procedure.
  r = bind("exchanger_outlets", "A hot outlet temperature of 350 K.");
  EXPECT_EQ(inputs_text(r), "Th_in=\"350 K\"");
  EXPECT_TRUE(has_doubt(r, "the words before 350 describe a result, not Th_in")) << ::testing::PrintToString(r.doubts);

  r = bind("sample_mean", "x = [1, 2] with a count of 4");
  EXPECT_EQ(inputs_text(r), "x=[1,2] n=4");
  // The input n takes whole numbers only. With 4 it is bound as an integer, while 2.5 is refused
  // and stays unread.
  r = bind("sample_mean", "x = [1, 2] with a count of 2.5");
  EXPECT_EQ(inputs_text(r), "x=[1,2]");
  EXPECT_EQ(r.unread, 1u);
}

TEST(BindingChoices, WrittenChoices) {
  // A choice needs no "mode =" before it: the word alone is enough when it is one of the allowed
  // values.
  EXPECT_EQ(inputs_text(bind("sample_mean", "x = [1, 2], geometric please")), "x=[1,2] mode=\"geometric\"");
  // The plural in the question still matches, and the bound value is the choice as the procedure
  // spells it, "harmonic mean".
  EXPECT_EQ(inputs_text(bind("sample_mean", "x = [1, 2], the harmonic means")), "x=[1,2] mode=\"harmonic mean\"");
  const ReadingCandidate r = bind("sample_mean", "x = [1, 2], arithmetic or geometric");
  // Two choices contradict each other, so neither is bound and mode stays open, with a doubt.
  EXPECT_EQ(inputs_text(r), "x=[1,2]");
  EXPECT_TRUE(has_doubt(r, "several values of mode are written"));
}

TEST(BindingAssembly, OptionalInputsMentionedButNotRead) {
  const ReadingCandidate r = bind("sample_mean", "What is the weighted mean of x = [1, 2, 3] with their weights?");
  EXPECT_TRUE(has_doubt(r, "the question mentions 'weight' of the optional input w, which is not read"));
  // The input w is optional, so it never appears among the needs. The doubt alone keeps the
  // reading from being answered as if no weights had been meant.
  EXPECT_TRUE(r.needs.empty());
}

TEST(AskedOutput, FocusWordAndItsCompetitors) {
  const Procedure& hx = procedure("exchanger_outlets");
  // Works on the procedure and the question alone, without binding any values. The result is the
  // symbol of the output, or nothing when no single output fits.
  const auto asked = [](const Procedure& p, std::string_view q) { return find_asked_output(p, tokenize_question(q)); };
  EXPECT_EQ(asked(hx, "What is the hot outlet temperature?"), "Th_out");
  EXPECT_EQ(asked(hx, "Find the cold outlet temperature."), "Tc_out");
  EXPECT_EQ(asked(hx, "What is the outlet temperature?"), std::nullopt);  // both carry an extra word
  EXPECT_EQ(asked(hx, "What is the heat transfer rate?"), "q");
  EXPECT_EQ(asked(hx, "What are the values given for heat transfer?"), "q");  // no asked form: the sentence decides
  EXPECT_EQ(asked(hx, "What are the values of these readings?"), std::nullopt);
  EXPECT_EQ(asked(procedure("churchill_bernstein"), "Churchill-Bernstein correlation: Re = 20000"), "Nu");
  // The procedure has no output x, and a lone symbol offers no words to compare with the meanings
  // of its outputs.
  EXPECT_EQ(asked(procedure("momentum"), "What is x?"), std::nullopt);
  // Drops "the" and "data" as words that say nothing about a quantity, and keeps the others in
  // their order.
  EXPECT_EQ(skip_list_words({"the", "flow", "data", "rate"}), (Words{"flow", "rate"}));
}

TEST(AskedOutputDoubts, WhatTheQuestionAsksMustBeThisCapability) {
  struct Case {
    const char* key;
    const char* question;
    const char* doubt;
  };
  // Most rows stay close to a real result and depart from it in one way: an input is asked for
  // instead, a foreign word such as enthalpy, steam or ratio appears, or an operator joins two
  // results. The last two leave out a word, laminar or average, that sets the result apart from a
  // similar one.
  const std::vector<Case> cases = {
      {"exchanger_outlets", "What is the hot inlet temperature for C_hot = 2000 W/K?", "the asked quantity is the input Th_in"},
      {"exchanger_outlets", "What is the hot outlet enthalpy?", "the asked 'hot' is not a word of this capability"},
      {"exchanger_outlets", "What is the hot outlet temperature of the steam?",
       "the question asks about a result of 'steam', which this capability does not name"},
      {"exchanger_outlets", "What is the ratio of the hot outlet temperature?",
       "the question asks about 'ratio', which this capability does not mention"},
      {"exchanger_outlets", "Find the hot outlet temperature / cold outlet temperature",
       "the question asks about '/', which this capability does not mention"},
      {"exchanger_outlets", "Given C_hot = 2000 W/K.", "the question does not say which quantity it asks for"},
      {"exchanger_outlets", "What is the outlet temperature?", "the question does not name a result this capability gives"},
      {"momentum", "What is v for a mass of 3 kg?", "the asked quantity is written as the symbol 'v'"},
      {"plate_nusselt_laminar", "What is the Nusselt number for Re = 1000 and Pr = 0.7?",
       "the question does not say 'laminar', which tells this capability from Turbulent plate Nusselt number"},
      {"churchill_bernstein", "What is the Nusselt number for Re = 1000 and Pr = 0.7?",
       "the result is the 'average' one, which the question does not say"},
  };
  for (const Case& c : cases) {
    const ReadingCandidate r = bind(c.key, c.question);
    // Most questions leave out required inputs or raise further doubts, so only the presence of
    // the named doubt is checked.
    EXPECT_TRUE(has_doubt(r, c.doubt)) << c.question << "\n" << ::testing::PrintToString(r.doubts);
  }
  // The counterpart to the row above: once "laminar" is written, the doubt must be gone.
  EXPECT_FALSE(has_doubt(bind("plate_nusselt_laminar", "What is the laminar Nusselt number for Re = 1000 and Pr = 0.7?"),
                         "the question does not say 'laminar', which tells this capability from Turbulent plate Nusselt number"));
}

// A "/" inside a unit that was read is part of the unit, not an operator of the question.
TEST(AskedOutputDoubts, SlashOfAUnitIsNoOperator) {
  // All five required inputs are given and the asked output is named, so one doubt about "/" would
  // be enough to make complete() false. The table above holds the opposite case, where a "/"
  // between two results does raise the doubt.
  const ReadingCandidate r = bind("exchanger_outlets",
                                  "Find the hot outlet temperature of the counterflow heat exchanger with C_hot = 2000 W/K, "
                                  "C_cold = 1500 W/K, UA = 1000 W/K, Th_in = 400 K and Tc_in = 300 K.");
  EXPECT_EQ(inputs_text(r), "C_hot=\"2000 W/K\" C_cold=\"1500 W/K\" UA=\"1000 W/K\" Th_in=\"400 K\" Tc_in=\"300 K\"");
  EXPECT_EQ(r.target, "Th_out");
  EXPECT_TRUE(r.complete()) << ::testing::PrintToString(r.doubts);
}

// The one required input left open takes the one number left over when nothing speaks against it.
TEST(BindingNumbers, SingleLeftoverNumber) {
  // A pack of its own keeps the case small: x is the only required input, k is optional, and
  // "magnitude" occurs only in the meaning of the output y.
  const PackResult loaded = load_pack_text(R"J({"kinds": {}, "relations": [], "procedures": [
    {"key": "square", "name": "Square", "method": "y = x^2", "primary": "y", "topic": "arithmetic",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "value", "type": "number"},
                {"symbol": "k", "kind": "number", "meaning": "scale factor", "type": "number", "required": false}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "squared magnitude", "expr": {"^": [{"s": "x"}, {"n": 2.0}]}}]}]})J");
  // Must come before the pack is dereferenced: ASSERT_TRUE leaves the test when loading failed.
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  // Refers into loaded, which has to live as long as the readings below.
  const Pack& pack = *loaded.pack;
  const ReaderIndex index = build_reader_index(pack);
  const auto read = [&](std::string_view q) { return bind_values(index, pack, pack.procedures[0], tokenize_question(q)); };
  // Neither the symbol x nor its meaning is written, and the 7 still goes to x. The optional k
  // does not compete for it.
  ReadingCandidate r = read("Square 7 please");
  EXPECT_EQ(inputs_text(r), "x=7.0");
  EXPECT_EQ(r.unread, 0u);
  r = read("Square 7 m");  // a unit speaks against it
  EXPECT_EQ(r.needs, Words{"x"});
  EXPECT_EQ(r.unread, 1u);
  r = read("Square the magnitude 7");  // its words describe the result
  // The 7 is left unplaced although x is open, since filling x with it would take a result for an
  // input.
  EXPECT_EQ(r.needs, Words{"x"});
}
