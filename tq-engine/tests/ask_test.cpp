// A typed question end to end on the fixture model: limits, documented questions, formula and
// procedure readings, the choice between them, and the replies with their exact texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ask_entry.h"
#include "ask_fixture.h"
#include "ask_reply.h"
#include "engine.h"
#include "subject.h"

using namespace tq;

namespace {

// One model per test binary, like the process-wide model of the program.
const SubjectModel& model() {
  // The local static is built on the first call and keeps one address for the rest of the run, so
  // references to model().pack taken in the tests below stay valid. It is const, so no test can
  // change the pack under another one.
  static const SubjectModel m{fixture::load_ask_fixture(), nullptr, nullptr};
  return m;
}

json::Value ask(std::string_view question) { return ask_question(model(), question); }

// Lets the tests compare any field as plain text. A missing key gives "<missing>", a string comes
// back without quotes, and any other value comes back as JSON text, so a null reads "null" and an
// empty list "[]". An absent field and a null one therefore stay distinguishable.
std::string text_of(const json::Value& reply, std::string_view key) {
  const json::Value* v = reply.get(key);
  if (v == nullptr) return "<missing>";
  if (const std::string* s = v->as_string()) return *s;
  return json::write(*v);
}

// Keeps the order of the members, so a comparison with this list fixes the order of the reply's
// fields as well as their presence. The reply must be a JSON object, since the result of as_object
// is used without a check.
std::vector<std::string> keys_of(const json::Value& reply) {
  std::vector<std::string> keys;
  for (const json::Member& m : reply.as_object()->members) keys.push_back(m.key);
  return keys;
}

// Sets TQ_ASK_DEBUG for the life of the object.
struct DebugVariable {
  // The last argument makes setenv replace a value that is already set, so the test does not
  // depend on the environment it was started from.
  explicit DebugVariable(const char* value) { setenv("TQ_ASK_DEBUG", value, 1); }
  // Unsets the variable rather than restoring an earlier value, so code after the scope runs with
  // debugging off.
  ~DebugVariable() { unsetenv("TQ_ASK_DEBUG"); }
};

}  // namespace

TEST(AskLimits, LengthTokensAndEmptyQuestions) {
  std::string long_text;
  // This letter takes two bytes in UTF-8, so the text reaches 4000 bytes at 2000 characters. A
  // limit counted in bytes would already refuse it.
  for (int i = 0; i < 2000; ++i) long_text += "é";
  EXPECT_EQ(text_of(ask(long_text), "outcome"), "UNRECOGNIZED_FORMAT");  // 2000 code points are read
  long_text += "é";
  const json::Value refused = ask(long_text);
  // The whole reply is compared because a refusal comes before any capability is chosen:
  // capability and target are null, inputs is empty, and there is no request or reading field.
  EXPECT_EQ(json::write(refused),
            R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)"
            R"("message":"The question is longer than 2000 characters."})");

  std::string words;
  for (int i = 0; i < 399; ++i) words += "p ";
  EXPECT_NE(text_of(ask(words), "message"), "The question is too long to read.");  // 399 tokens are read
  // The 400th token is the first to be refused, so the limit is a count that must not be reached
  // rather than one that may be filled.
  words += "p";
  EXPECT_EQ(text_of(ask(words), "outcome"), "INVALID_INPUT");
  EXPECT_EQ(text_of(ask(words), "message"), "The question is too long to read.");
  for (int i = 0; i < 50; ++i) words += " p";
  EXPECT_EQ(text_of(ask(words), "message"), "The question is too long to read.");
  // Blank text and words that match nothing share the outcome UNRECOGNIZED_FORMAT, so the message
  // is what tells the two cases apart.
  EXPECT_EQ(text_of(ask(" \t "), "message"), "Type a question, e.g. one of the documented examples.");
  EXPECT_EQ(text_of(ask(" \t "), "outcome"), "UNRECOGNIZED_FORMAT");
  const json::Value nothing = ask("please?");
  EXPECT_EQ(text_of(nothing, "outcome"), "UNRECOGNIZED_FORMAT");
  EXPECT_EQ(text_of(nothing, "message"),
            "No capability of this model matches these words. Search the capabilities or use one of the documented examples.");
}

// The passes after the scan join and split tokens, so the count they leave says nothing about how
// much of the question was read.
TEST(AskLimits, TokenLimitCountsTheQuestionAsWritten) {
  // The question opens with a mass of 5 kg and ends with one of 7 kg. If reading stopped at the
  // limit without a refusal, the second mass would be lost and the question would look complete.
  std::string joined = "Kinetic energy of a 5 kg ball at 3 m/s; ";
  for (int i = 0; i < 200; ++i) joined += "SAE 30 ";  // each grade joins its number
  joined += "m = 7 kg";
  // Guards the premise of the test: after joining, the token count is below the limit, so the
  // refusal on the next line can come only from the count taken before joining.
  ASSERT_LT(tokenize_question(joined).size(), kAskTokenLimit);
  EXPECT_EQ(text_of(ask(joined), "message"), "The question is too long to read.");

  std::string split;
  for (int i = 0; i < 90; ++i) split += "3-a-b-c-d-e-f-g-h, ";  // 360 tokens, each size split at its hyphens
  // The opposite premise: splitting pushes the processed count over the limit although the
  // question as written stays under it, so it must not be refused for length.
  ASSERT_GT(tokenize_question(split).size(), kAskTokenLimit);
  EXPECT_NE(text_of(ask(split), "message"), "The question is too long to read.");
}

TEST(AskDocumented, MatchedQuestionsAnswerAsDocumented) {
  // Combines the two changed values from the documented checks, Re = 20000 and Pr = 0.9. That pair
  // is not documented itself, so the match has to fill both values from this question rather than
  // return a stored set.
  json::Value r = ask("Churchill-Bernstein correlation: Re = 20000, Pr = 0.9");
  EXPECT_EQ(keys_of(r), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request", "reading",
                                                  "outcome", "message", "answer"}));
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "message"), "Churchill-Bernstein correlation.");
  EXPECT_EQ(text_of(r, "reading"), "form");
  EXPECT_EQ(text_of(r, "inputs"), R"({"Re":20000.0,"Pr":0.9})");
  EXPECT_EQ(text_of(r, "target"), "Nu");  // the output the question asks for, from the procedure's name
  // The request for a procedure has a null target even though the reply's own target is Nu. A
  // formula's request names its target, as the last case of RunCapabilityShapes shows.
  EXPECT_EQ(text_of(r, "request"), R"({"key":"churchill_bernstein","inputs":{"Re":20000.0,"Pr":0.9},"target":null})");

  r = ask("What is the pressure inside a black hole?");
  EXPECT_EQ(json::write(r),
            R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"This documented )"
            R"(question is not answered by the package: see the capability's guide for what it computes.","reading":"form"})");

  // Documented as needing input, and the engine agrees on the documented reading: its reply says why.
  r = ask("What is the kinetic energy of a 3 kg cart?");
  // The fixture lists this wording twice: as NEEDS_INPUT without a key, and as SOLVED for
  // kinetic_energy with the mass alone. The capability in the reply comes from the second entry,
  // and the speed is what is missing.
  EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(text_of(r, "capability"), "kinetic_energy");
  EXPECT_EQ(text_of(r, "reading"), "form");

  // One wording documented for two capabilities: ambiguous; other values: only the one with slots.
  r = ask("Kinetic energy of a 2 kg ball at 3 m/s");
  EXPECT_EQ(text_of(r, "outcome"), "AMBIGUOUS");
  // final_speed comes first here although the fixture lists kinetic_energy first, both among the
  // formulas and among the documented questions, so the order does not follow the pack.
  EXPECT_EQ(text_of(r, "alternatives"),
            R"([{"capability":"final_speed","name":"Final speed under constant acceleration"},)"
            R"({"capability":"kinetic_energy","name":"Kinetic energy"}])");
  r = ask("Kinetic energy of a 5 kg ball at 3 m/s");
  // The final_speed entry has no checks, so nothing marks its numbers as replaceable and it
  // matches its exact wording alone. With 5 kg in place of 2 kg, kinetic_energy is left as the
  // single match.
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "inputs"), R"({"m":"5 kg","v":"3 m/s"})");

  r = ask("Mean of the samples (1, 2, 3)");  // two documented refusals that disagree
  EXPECT_EQ(text_of(r, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(text_of(r, "message"),
            "This question matches documented questions of different capabilities, or reads its values differently: "
            "choose one.");
  // Neither refusal names a capability, so there is nothing to offer, but the list is still
  // present and empty.
  EXPECT_EQ(text_of(r, "alternatives"), "[]");
  EXPECT_EQ(text_of(r, "reading"), "form");
}

TEST(AskReader, FormulaReadingsAreSolved) {
  json::Value r = ask("What is the gauge pressure at a depth of 12 m in a lake of water with density 1000 kg/m^3?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
  EXPECT_EQ(text_of(r, "reading"), "reader");
  EXPECT_EQ(text_of(r, "target"), "P");
  // Density comes before depth although the question states the depth first: the inputs follow the
  // formula's symbol order. Gravity is not listed because the question did not give it.
  EXPECT_EQ(text_of(r, "inputs"), R"({"rho":"1000 kg/m^3","h":"12 m"})");
  const json::Value* answer = r.get("answer");
  ASSERT_NE(answer, nullptr);
  // 1000 * 9.80665 * 12 = 117679.8, so this value also shows that the default for g was applied.
  EXPECT_NEAR(*answer->get("value")->to_f64(), 117679.8, 1e-6);
  EXPECT_EQ(text_of(*answer, "unit"), "Pa");

  r = ask("A 3 kg object moves at 4 m/s. What is its kinetic energy?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
  EXPECT_NEAR(*r.get("answer")->get("value")->to_f64(), 24.0, 1e-12);
}

TEST(AskReader, ProcedureReadingsAreSolved) {
  const json::Value r = ask(
      "Find the hot outlet temperature of the counterflow heat exchanger with C_hot = 2000 W/K, C_cold = 1500 W/K, "
      "UA = 1000 W/K, Th_in = 400 K and Tc_in = 300 K.");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << json::write(r);
  EXPECT_EQ(text_of(r, "capability"), "exchanger_outlets");
  // The procedure's primary output is q, so this target must come from the words "hot outlet
  // temperature" in the question. By the fixture's expression the value is 400 - 0.5*1000/2000*100
  // = 375 K.
  EXPECT_EQ(text_of(r, "target"), "Th_out");
  EXPECT_EQ(text_of(r, "request").find(R"("target":null)") != std::string::npos, true);
}

TEST(AskReader, NegationsMakeEveryReadingIncomplete) {
  // Both questions state a mass and a speed, enough to solve for the energy. What holds them back
  // is "without" in one and "counter-" in the other.
  for (const char* q : {"What is the kinetic energy of a 3 kg object at 4 m/s without friction?",
                        "A 3 kg object turns counter-clockwise at 4 m/s. What is its kinetic energy?"}) {
    const json::Value r = ask(q);
    EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << q;
    EXPECT_NE(text_of(r, "message").find("changes the meaning in a way this reader does not read"), std::string::npos) << q;
    // The empty list shows that no input is missing: the reading is incomplete because of the
    // doubt alone, and so no answer is given.
    EXPECT_EQ(text_of(r, "needs"), "[]");
    EXPECT_EQ(r.get("answer"), nullptr);
  }
}

TEST(AskReader, OutOfScopeNamesTheBestHits) {
  json::Value r = ask("What is the gauge pressure of 3 kg?");
  EXPECT_EQ(text_of(r, "outcome"), "OUT_OF_SCOPE");
  EXPECT_EQ(text_of(r, "message"),
            "No capability of this model reads this question. Search the capabilities, or use a documented example.");
  EXPECT_EQ(text_of(r, "alternatives"),
            R"([{"capability":"hydrostatic_gauge_pressure","name":"Gauge pressure at a depth in a liquid"},)"
            R"({"capability":"kinetic_energy","name":"Kinetic energy"}])");  // "kg" is a word of its example
  // "percent" is among the fixture's unsupported terms, so the same refusal now gives that wording
  // as its reason.
  r = ask("What is the gauge pressure of 3 kg in percent?");
  EXPECT_EQ(text_of(r, "message"),
            "No capability of this model reads this question (the wording 'percent' is not read by this reader). "
            "Search the capabilities, or use a documented example.");
  r = ask("What is the gauge pressure of 3 kg in percent, with [1, 2] and [3, 4]?");  // one doubt per list
  EXPECT_EQ(text_of(r, "message"),
            "No capability of this model reads this question (the wording 'percent' is not read by this reader; a list "
            "of values). Search the capabilities, or use a documented example.");
}

TEST(AskDebug, OneLinePerCandidateOnlyForExactlyOne) {
  const char* question = "What is the average Nusselt number of the laminar plate, Re = 1000 and Pr = 0.7?";
  {
    // The inner block ends the variable's life before the loop below sets its own values. Inside
    // it, the question must be asked between starting and reading the capture, or the debug lines
    // go to the real error stream.
    DebugVariable on("1");
    ::testing::internal::CaptureStderr();
    ask(question);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("plate_nusselt_laminar                    score "), std::string::npos) << err;
    EXPECT_NE(err.find(" complete true needs [] unread 0 doubt [] target Some(\"Nu\")\n"), std::string::npos) << err;
  }
  // Debugging needs the value to be exactly "1": neither a word such as "true" nor a trailing
  // space after the digit turns it on.
  for (const char* value : {"true", "1 ", ""}) {
    DebugVariable off(value);
    ::testing::internal::CaptureStderr();
    ask(question);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << value;
  }
}

TEST(AskDebug, LineFormat) {
  ReadingCandidate c;
  c.name = "k";
  // The score is rounded to three decimals and padded to seven columns, so 3.14159 prints as 3.142
  // with two spaces of padding after the separator.
  c.score = 3.14159f;
  c.needs = {"a", "b"};
  c.doubts = {"say \"x\"\t\\", std::string("\x01", 1)};
  c.unread = 2;
  // The name is padded to 40 columns, here one letter and 39 spaces, so the scores of several
  // candidates line up. A target that was not set prints as None.
  EXPECT_EQ(candidate_debug_line(c), "k" + std::string(39, ' ') +
                                         R"( score   3.142 complete false needs ["a", "b"] unread 2 doubt ["say \"x\"\t\\", "\u{1}"] target None)");
}

TEST(AskReply, RunCapabilityShapes) {
  ReadingCandidate c;
  c.name = "churchill_bernstein";
  c.needs = {"Re"};
  c.unread = 2;
  c.target = "Nu";
  c.inputs = {{"Pr", InputValue{0.7}}};
  // With an input missing and two values unplaced, the reply carries needs and message but no
  // answer. The message puts both reasons in one bracket, missing inputs first.
  json::Value r = run_capability(model(), c, kReaderReading, {});
  EXPECT_EQ(keys_of(r), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request", "reading",
                                                  "outcome", "needs", "message"}));
  EXPECT_EQ(text_of(r, "message"),
            "This looks like Churchill-Bernstein correlation, but the question could not be read completely (it needs: Re; "
            "2 stated value(s) could not be placed). Check the inputs and solve it from the form.");
  EXPECT_EQ(text_of(r, "needs"), R"(["Re"])");

  // A reason found twice is said once, in the place it was first found.
  c.needs.clear();
  c.unread = 0;
  c.doubts = {"the question asks about 'x'", "Re is given twice", "the question asks about 'x'", "Re is given twice"};
  EXPECT_EQ(text_of(run_capability(model(), c, kReaderReading, {}), "message"),
            "This looks like Churchill-Bernstein correlation, but the question could not be read completely (the "
            "question asks about 'x'; Re is given twice). Check the inputs and solve it from the form.");

  // Starts from a fresh candidate so that the doubts and inputs set above do not leak into this
  // case.
  c = ReadingCandidate{};
  c.name = "no_such_thing";
  c.target = "x";
  r = run_capability(model(), c, kFormReading, alternatives_list(model().pack, std::vector<std::string>{"momentum"}));
  EXPECT_EQ(text_of(r, "name"), "");
  EXPECT_EQ(text_of(r, "kind"), "");
  EXPECT_EQ(text_of(r, "request"), R"({"key":"no_such_thing","inputs":{},"target":null})");
  EXPECT_EQ(text_of(r, "alternatives"), R"([{"capability":"momentum","name":"Momentum of a body"}])");
  // With nothing missing or in doubt, the unknown key goes as far as being solved, and the refusal
  // inside the answer becomes the outcome of the whole reply. Name and kind are empty because the
  // pack has no entry to take them from.
  EXPECT_EQ(text_of(r, "outcome"), "INVALID_INPUT");
  EXPECT_EQ(text_of(*r.get("answer"), "outcome"), "INVALID_INPUT");

  c.name = "kinetic_energy";
  c.target = "E";
  c.inputs = {{"m", InputValue{std::string("3 kg")}}, {"v", InputValue{std::string("4 m/s")}}};
  r = run_capability(model(), c, kReaderReading, {});
  EXPECT_EQ(text_of(r, "request"), R"({"key":"kinetic_energy","inputs":{"m":"3 kg","v":"4 m/s"},"target":"E"})");
  EXPECT_EQ(text_of(r, "message"), "Kinetic energy.");
}

TEST(AskChoice, BestCompleteReadingOrAmbiguity) {
  const ReaderIndex& index = *shared_reader_index(model().pack);
  // Builds a candidate by hand so that scores can be set exactly. A candidate given any needs
  // counts as incomplete; without them it is complete.
  const auto make = [](std::string name, float score, std::string target, SolveInputs inputs,
                       std::vector<std::string> needs = {}) {
    ReadingCandidate c;
    c.name = std::move(name);
    c.score = score;
    c.target = std::move(target);
    c.inputs = std::move(inputs);
    c.needs = std::move(needs);
    return c;
  };
  const SolveInputs energy_inputs = {{"m", InputValue{std::string("3 kg")}}, {"v", InputValue{std::string("4 m/s")}}};
  const SolveInputs nusselt_inputs = {{"Re", InputValue{1000.0}}, {"Pr", InputValue{0.7}}};
  const ReadingCandidate momentum = make("momentum", 10.0f, "p", {{"m", InputValue{std::string("3 kg")}}}, {"v"});

  // An incomplete best reading gives way to a complete one within the factor 1.5.
  json::Value r = choose_reading(model(), index, {momentum, make("kinetic_energy", 7.0f, "E", energy_inputs)});
  // 10 / 7 is about 1.43, inside the factor, so the complete reading is taken and solved with no
  // alternatives offered.
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "capability"), "kinetic_energy");
  EXPECT_EQ(r.get("alternatives"), nullptr);

  // 10 / 6 is about 1.67, outside the factor, so neither reading wins. The incomplete one stays
  // the main reading because it scored higher, and the complete one is offered beside it.
  r = choose_reading(model(), index, {momentum, make("kinetic_energy", 6.0f, "E", energy_inputs)});
  EXPECT_EQ(keys_of(r), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request", "reading",
                                                  "alternatives", "outcome", "needs", "message"}));
  EXPECT_EQ(text_of(r, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(text_of(r, "capability"), "momentum");
  EXPECT_EQ(text_of(r, "message"), "This could be Momentum of a body or Kinetic energy: choose one.");
  EXPECT_EQ(text_of(r, "alternatives"), R"([{"capability":"kinetic_energy","name":"Kinetic energy"}])");

  // Two procedures with the same inputs asking for the same quantity conflict whatever the scores.
  r = choose_reading(model(), index, {make("plate_nusselt_turbulent", 10.0f, "Nu", nusselt_inputs, {"x"}),
                                      make("plate_nusselt_laminar", 9.0f, "Nu", nusselt_inputs)});
  // The scores 10 and 9 are well within the factor of 1.5, which let the complete reading win in
  // the first case. Here the shared inputs and target stop that, and the user is asked to choose.
  EXPECT_EQ(text_of(r, "message"), "This could be Turbulent plate Nusselt number or Laminar plate Nusselt number: choose one.");

  // Complete readings close in score compete; the answer is withheld.
  r = choose_reading(model(), index, {make("kinetic_energy", 10.0f, "E", energy_inputs),
                                      make("plate_nusselt_laminar", 9.0f, "Nu", nusselt_inputs),
                                      make("momentum", 1.0f, "p", energy_inputs)});
  EXPECT_EQ(text_of(r, "outcome"), "AMBIGUOUS");
  // This message lists keys rather than names. momentum, with a score of 1 against 10, is too far
  // behind to be named even though its reading is complete.
  EXPECT_EQ(text_of(r, "message"),
            "This question can be read by several capabilities (kinetic_energy, plate_nusselt_laminar): choose one.");
  EXPECT_EQ(text_of(r, "alternatives"), R"([{"capability":"plate_nusselt_laminar","name":"Laminar plate Nusselt number"}])");
  EXPECT_EQ(r.get("answer"), nullptr);

  // No complete reading: the best is run, the others named once each.
  r = choose_reading(model(), index, {momentum, momentum, make("kinetic_energy", 1.0f, "E", {}, {"m"})});
  EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT");
  // momentum was passed twice and is the best reading, so it must not appear among its own
  // alternatives.
  EXPECT_EQ(text_of(r, "alternatives"), R"([{"capability":"kinetic_energy","name":"Kinetic energy"}])");
}

// A value set aside by a reading ("a pipe length of 120 m" beside a pump's head) leaves it
// complete only while no reading within the factor 1.5 takes a value of that dimension.
TEST(AskChoice, AValueSetAsideCountsAsUnplacedWhereACloseReadingTakesItsKind) {
  const Pack& pack = model().pack;
  const QuantityKind* mass = find_kind(pack, "mass");
  ASSERT_NE(mass, nullptr);
  const auto reading = [](std::string name, float score) {
    ReadingCandidate c;
    c.name = std::move(name);
    c.score = score;
    c.target = "Nu";
    return c;
  };
  // Against a score of 12, a rival at 7 is 1.71 times lower and out of reach, so the value stays
  // set aside. A rival at 9 is 1.33 times lower and momentum takes a mass, so the 3 kg counts as
  // unread.
  for (const auto& [rival_score, kept] : std::vector<std::pair<float, bool>>{{7.0f, true}, {9.0f, false}}) {
    // Made anew on each pass because settle_set_aside_values changes the candidates in place.
    std::vector<ReadingCandidate> candidates = {reading("plate_nusselt_laminar", 12.0f), reading("momentum", rival_score)};
    candidates[0].set_aside.push_back({"3 kg", mass->dim});
    settle_set_aside_values(pack, candidates);
    SCOPED_TRACE(rival_score);
    // Stops the test here if the number of candidates changed, since the next lines index into the
    // vector.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].set_aside.size(), kept ? 1u : 0u);
    EXPECT_EQ(candidates[0].unread, kept ? 0u : 1u);
  }
  // A close reading that takes no value of that dimension leaves the value aside.
  std::vector<ReadingCandidate> candidates = {reading("plate_nusselt_laminar", 12.0f), reading("plate_nusselt_turbulent", 11.0f)};
  // The rival at 11 is close enough, but its inputs Re and Pr are plain numbers. Closeness alone
  // does not count the mass as unread; the rival must also take that dimension.
  candidates[0].set_aside.push_back({"3 kg", mass->dim});
  settle_set_aside_values(pack, candidates);
  EXPECT_EQ(candidates[0].set_aside.size(), 1u);
  EXPECT_EQ(candidates[0].unread, 0u);
}
