// The interpretation's small English: asked phrases, the words around a value, the greedy
// placement with its margin, and the word lists the readers compare.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ask_clauses.h"
#include "text.h"

using namespace tq;

namespace {

using Words = std::vector<std::string>;

// Each question's asked words.
void expect_asked(const std::vector<std::pair<std::string, Words>>& cases) {
  for (const auto& [question, expected] : cases)
    EXPECT_EQ(asked_words(tokenize_question(question)), expected) << question;
}

std::size_t position_of(const std::vector<Token>& tokens, std::string_view raw) {
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].raw == raw) return i;
  ADD_FAILURE() << "no token " << raw;
  return 0;
}

}  // namespace

TEST(AskedPart, QuestionVerbIsTheLastAndItsSentenceEndsAtAFullMark) {
  const auto tokens = tokenize_question("Find the power. What is the efficiency, roughly?");
  const auto [start, end] = find_question_verb(tokens);
  EXPECT_EQ(tokens[start].raw, "What");
  EXPECT_EQ(tokens[end].raw, "?");  // the comma does not end it
  const auto none = tokenize_question("density of water");
  EXPECT_EQ(find_question_verb(none), std::make_pair(std::size_t{0}, none.size()));
}

TEST(AskedPart, AskedWords) {
  expect_asked({
      {"Calculate the density, given 3 kg in 2 m^3.", {"density"}},
      {"Verify that the flow is laminar.", {}},
      {"Density of water at 20 °C", {"density"}},
      {"What is the total pressure drop across the pipe?", {"pressure", "drop"}},
      {"What is the fluid's heat-transfer coefficient?", {"fluids", "heat-transfer", "coefficient"}},
      {"What's the power?", {"power"}},  // a contraction of a question verb asks too
      {"", {}},
      {"12 m deep", {}},
  });
}

// The asked quantity ends where the question goes on: at the name of a stated value, at a verb or
// a pronoun, at a participle; a length that says where it is asked does not end it.
TEST(AskedPart, TheAskedQuantityEndsWhereTheQuestionGoesOn) {
  expect_asked({
      {"friction factor laminar Re=850", {"friction", "factor", "laminar"}},
      {"blasius friction factor re 8e4", {"blasius", "friction", "factor"}},
      {"Evaluate the momentum thickness 15 cm from the leading edge.", {"momentum", "thickness"}},
      {"What friction factor produces a 45 kPa drop?", {"friction", "factor"}},
      {"Calculate the gauge pressure she experiences.", {"gauge", "pressure"}},
      {"Find the tube diameter needed to pass the flow.", {"tube", "diameter"}},
      {"kinematic viscosity of glycerin, mu = 1.41 Pa s, rho = 1260 kg/m3?", {"kinematic", "viscosity"}},
      {"pipe goes from 50mm to 25mm diameter, v1 = 1.2 m/s, v2?", {"v2"}},
  });
}

// Without a question verb, words after the last stated value ask only when they name something:
// a preposition of what or where, "and" or a word of place there goes on describing the values, as
// does the noun a value after "a" sizes, and the clause's opening words are the asked quantity;
// "for the X?" asks for X.
TEST(AskedPart, WordsThatGoOnDescribingTheLastValueAskForNothing) {
  expect_asked({
      {"Drag force on a sphere moving at 3 m/s through water?", {"drag", "force"}},
      {"Speed of the jet from a hole 4 m below the surface?", {"speed"}},
      {"Pressure on the floor of a pool 3 m deep?", {"pressure"}},
      {"Heat rate through a window with U = 2.8 W/m2K and 20 K between inside and outside?", {"heat", "rate"}},
      {"Power of a fan moving 2 m3/s of air?", {"power"}},
      {"Drag on a sphere in water at 3 m/s with a 5 cm diameter?", {"drag"}},
      // A name after the last value is still what is asked.
      {"n=0.5 mol V=10 L P?", {"p"}},
      {"h = 25 W/m2K, A = 2 m2, dT = 10 K heat rate?", {"heat", "rate"}},
      {"Density 1.2 kg/m³ and speed 30 m/s for the dynamic pressure?", {"dynamic", "pressure"}},
      {"rho 1000, v 2 m/s, D 5 cm, mu 0.001 for Re?", {"re"}},
  });
}

// "get" asks as a command or as what a named method is used to get, never inside a question that
// asks by another word.
TEST(AskedPart, GetAsksAsACommandOrAsThePurposeOfAMethod) {
  expect_asked({
      {"Apply Churchill-Bernstein to get the average Nusselt number, Re 5e4, Pr 0.7.", {"average", "nusselt", "number"}},
      {"Get the friction factor for Re = 2000.", {"friction", "factor"}},
      {"What speed do we get at the nozzle exit?", {"speed"}},
      {"If we get 3 bar at the inlet, what is the outlet pressure?", {"outlet", "pressure"}},
  });
}

// "Given: ... Find: ..." labels the asked part with a colon after the verb that opens its
// sentence; a colon after a noun that happens to be a verb ("estimate:") lists stated values.
TEST(AskedPart, AColonAfterAnOpeningVerbLabelsTheAskedPart) {
  expect_asked({
      {"Given: D = 2 cm, v = 3 m/s. Find: the volume flow rate.", {"volume", "flow", "rate"}},
      {"Determine: outlet temperature of the oil", {"outlet", "temperature"}},
      {"Data: k = 15 W/m K, L = 0.2 m; Calculate: heat flux through the slab?", {"heat", "flux"}},
      {"Rough cost estimate: P = 4 kW, t = 3 h", {}},
  });
}

// A purpose verb whose object is written with its value ("to get a jet speed of 5 m/s") states a
// target; the asked quantity is named by the verb before it. Without a value after its object the
// purpose verb still asks.
TEST(AskedPart, APurposeWithItsValueStatesATarget) {
  expect_asked({
      {"How high must the oil stand above the outlet to get a discharge speed of 3 m/s?", {"high"}},
      {"What pump head is needed to give a flow of 2 L/s?", {"pump", "head"}},
      {"Find the pipe diameter required to obtain a mean velocity = 1.5 m/s.", {"pipe", "diameter"}},
      {"What is the inlet pressure to give an exit Mach number 0.8?", {"inlet", "pressure"}},
      // No value after the object: the purpose is what is asked.
      {"Use the Colebrook equation to get the friction factor for Re = 1e5.", {"friction", "factor"}},
      {"Apply the Dittus-Boelter correlation to obtain Nu, Re 30000, Pr 5.", {"nu"}},
  });
}

// "which" after a preposition that follows a word opens a relative clause about that word (the
// quantity asked before it); opening the question, "at which" or "in which" still asks.
TEST(AskedPart, WhichAfterAPrepositionOpensARelativeClause) {
  expect_asked({
      {"Find the flow speed at which the Reynolds number reaches 4000.", {"flow", "speed"}},
      {"Determine the pipe diameter for which Re equals 2000.", {"pipe", "diameter"}},
      {"Compute the pipe length over which the pressure drops by 50 kPa.", {"pipe", "length"}},
      {"At which depth is the gauge pressure 50 kPa?", {"depth"}},
      {"In which pipe is the velocity higher?", {"pipe"}},
  });
}

// A bracketed aside with a value that closes the asking clause ("(air, k = 1.4)?") states givens;
// the words before it ask. An aside without a value is part of the asked words. A last clause that
// a preposition other than "for" opens, holding a value, asks nothing.
TEST(AskedPart, AClosingAsideWithAValueStatesGivens) {
  expect_asked({
      {"Air at 250 K, M = 2. Stagnation temperature (k = 1.4)?", {"stagnation", "temperature"}},
      {"Water at 2 m/s in a 5 cm pipe. Reynolds number (nu = 1e-6 m2/s)?", {"reynolds", "number"}},
      {"h = 20 W/m2K, k = 50 W/mK. Biot number (sphere, r = 1 cm)?", {"biot", "number"}},
      {"Water at 2 m/s in a 5 cm pipe. Reynolds number (kinematic)?", {"reynolds", "number"}},
      // A clause that a preposition opens and a value measures says where the values hold.
      {"Dew point of air at 20 C and 50 % RH, at sea level (1 atm)?", {"dew", "point"}},
      {"Dew point of air at 20 C and 50 % RH, in a room at 1 atm?", {"dew", "point"}},
      {"mu 0.001, rho 1000, v 2 m/s, D 5 cm, for Re?", {"re"}},
  });
}

// Without a question verb the name an arrow points to is asked; an arrow between two values runs
// from one to the other and asks nothing.
TEST(AskedPart, TheNameAnArrowPointsToIsAsked) {
  expect_asked({
      {"h = 20 W/m2K, A = 2 m2, Ts = 80 C, Tinf = 20 C -> q", {"q"}},
      {"Re = 2e4, Pr = 0.7, heating => Nu?", {"nu"}},
      {"k 0.7, L 0.2 m, faces 25 C and 5 C \u2192 heat rate per m2", {"heat", "rate"}},
      {"hot 150->90 C, cold 30->70 C, lmtd?", {"lmtd"}},
  });
}

// A "?" that closes a list of given values does not make the last value's name the asked
// quantity: "a length of 5 cm?" and "40 % RH and 1 atm?" state values. A value that a place or a
// condition leads ("at a depth of 12 m?") still leaves the quantity before it asked.
TEST(AskedPart, AClauseThatStatesTheLastValueIsNotAsked) {
  const std::vector<std::pair<std::string, Words>> cases = {
      {"Biot number with h = 25 W/m2K, k = 50 W/mK and a characteristic length of 2 cm?", {"biot", "number"}},
      {"Dew point of room air at 24 °C, 60 % RH and 1 atm?", {"dew", "point"}},
      {"Prandtl number for oil, cp = 2 kJ/kg K, k = 0.14 W/m K, and the viscosity is 0.3 Pa s?", {"prandtl", "number"}},
      {"In sea water, pressure at a depth of 12 m?", {"pressure"}},
      {"n = 2 mol, V = 0.05 m3, T?", {"t"}},
      {"Air at 300 K; density of the air in a tank at 2 bar?", {"density"}},
      {"Water 2 m/s, pipe 5 cm; Reynolds number of the flow with a viscosity of 0.001 Pa s?", {"reynolds", "number"}},
  };
  for (const auto& [question, expected] : cases)
    EXPECT_EQ(asked_words(tokenize_question(question)), expected) << question;
}

TEST(AskedPart, FillerWordsReadHeadAndQualifierWithinLimits) {
  auto tokens = tokenize_question("the density of the water in the tank");
  QuantityPhrase p = filler_words(tokens, 0, tokens.size());
  EXPECT_EQ(p.head, Words{"density"});
  EXPECT_EQ(p.qualifier, Words{"water"});

  tokens = tokenize_question("the 5 % value of efficiency");
  EXPECT_EQ(filler_words(tokens, 0, tokens.size()).head, (Words{"of", "efficiency"}));

  tokens = tokenize_question("a b c d e f g h i j of k l m n o p q r");
  p = filler_words(tokens, 0, tokens.size());
  EXPECT_EQ(p.head.size(), 8u);
  EXPECT_TRUE(p.qualifier.empty());  // the ninth word is not "of"
  tokens = tokenize_question("density of k l m n o p q r");
  EXPECT_EQ(filler_words(tokens, 0, tokens.size()).qualifier.size(), 6u);
  EXPECT_EQ(filler_words(tokens, 0, 4).qualifier, (Words{"k", "l"}));  // never past the limit
}

TEST(ValueContext, BackwardAndForwardWordsWithTheirWeights) {
  auto tokens = tokenize_question("a pipe of length 3 m and a diameter");
  auto ctx = context_words(tokens, position_of(tokens, "3"), 1);
  ASSERT_EQ(ctx.size(), 2u);
  EXPECT_EQ(ctx[0].word, "length");
  EXPECT_FLOAT_EQ(ctx[0].weight, 1.0f);
  EXPECT_EQ(ctx[1].word, "pipe");
  EXPECT_FLOAT_EQ(ctx[1].weight, 0.8f);

  tokens = tokenize_question("x, the wall-heat flux 20 W/m^2 into hot walls.");
  ctx = context_words(tokens, position_of(tokens, "20"), 5);
  Words words;
  for (const ContextWord& c : ctx) words.push_back(c.word);
  EXPECT_EQ(words, (Words{"flux", "wall", "heat", "hot", "wall"}));
  EXPECT_FLOAT_EQ(ctx[0].weight, 1.0f);
  EXPECT_FLOAT_EQ(ctx[2].weight, 1.0f);
  EXPECT_FLOAT_EQ(ctx[3].weight, 0.5f);  // "into" took the first forward weight and was dropped
}

// A colon closes the heading a list of values comes under; right before the value it names it.
TEST(ValueContext, AColonBeforeTheValuesOwnWordsEndsThem) {
  const auto backward = [](std::string_view text, std::string_view value) {
    const auto tokens = tokenize_question(text);
    Words words;
    for (const ContextWord& c : context_words(tokens, position_of(tokens, value), 0)) words.push_back(c.word);
    return words;
  };
  EXPECT_EQ(backward("Pressure drop of a long duct: air speed 12", "12"), (Words{"speed", "air"}));
  EXPECT_EQ(backward("duct air speed: 12", "12"), (Words{"speed", "air", "duct"}));
}

TEST(ValueContext, ScoreCountsEachWordOnceWithAFloorOnItsWeight) {
  const std::vector<ContextWord> ctx = {{"flow", 1.0f}, {"rate", 0.8f}, {"flow", 1.5f}, {"odd", 1.0f}};
  const WordSet words = {"flow", "rate", "odd"};
  const WordWeights weights = {{"flow", 2.0f}, {"rate", 0.1f}};
  EXPECT_FLOAT_EQ(context_score(ctx, words, weights), 1.0f * 2.0f + 0.8f * 0.5f + 1.0f);
  EXPECT_EQ(context_score({}, words, weights), 0.0f);
  EXPECT_EQ(context_score(ctx, {}, weights), 0.0f);
}

TEST(Assignment, PlacesBestPairsAndLeavesCloseCallsOpen) {
  Assignment a = assign_quantities({{2.0f, 1.7f}}, 1.25f);
  EXPECT_TRUE(a.pairs.empty());
  EXPECT_EQ(a.open_rows, std::vector<std::size_t>{0});

  a = assign_quantities({{2.0f, 1.0f}, {1.0f, 2.0f}}, 1.25f);
  EXPECT_EQ(a.pairs, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {1, 1}}));
  EXPECT_TRUE(a.open_rows.empty());

  // The column is too close between two values: the input stays open, the values too.
  a = assign_quantities({{2.0f, 0.0f}, {1.8f, 0.0f}}, 1.25f);
  EXPECT_TRUE(a.pairs.empty());
  EXPECT_EQ(a.open_columns, (std::vector<std::size_t>{0, 1}));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  a = assign_quantities({{0.0f, 0.0f}, {nan, 1.0f}}, 1.5f);
  EXPECT_EQ(a.pairs, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 1}}));
  EXPECT_EQ(a.open_rows, std::vector<std::size_t>{0});
  EXPECT_EQ(a.open_columns, std::vector<std::size_t>{0});
  EXPECT_TRUE(assign_quantities({}, 1.5f).pairs.empty());
}

TEST(WordLists, PiecesPhrasesAndContentWords) {
  EXPECT_EQ(plain_words(tokenize_question("Counter-clockwise, it's 3 m")), (Words{"counter", "clockwise", "its", "m"}));
  EXPECT_EQ(text_words("Heat_transfer-Rate of AIR"), (Words{"heat", "transfer", "rate", "of", "air"}));
  EXPECT_EQ(hyphen_parts("heat-"), (Words{"heat", ""}));
  for (std::string_view w : {"be", "data", "value", "the"}) EXPECT_FALSE(is_content_word(w)) << w;
  EXPECT_TRUE(is_content_word("flow"));

  const std::vector<ContentWord> cw = content_words("heat-transfer coefficient");
  ASSERT_EQ(cw.size(), 4u);
  EXPECT_EQ(cw[0].word, "heat");
  EXPECT_EQ(cw[0].whole, "heat-transfer");
  EXPECT_EQ(cw[1].word, "transfer");
  EXPECT_EQ(cw[2].word, "heat-transfer");
  EXPECT_FALSE(cw[2].whole);
  EXPECT_EQ(cw[3].word, "coefficient");

  const Words phrases = {"mass flow", "heat-transfer rate"};
  EXPECT_EQ(find_phrase_in_words(phrases, Words{"the", "heat", "transfer", "rate"}), "heat-transfer rate");
  EXPECT_EQ(find_phrase_in_words(Words{"", "-", "the"}, Words{"the"}), "the");  // a phrase without words never occurs
  EXPECT_EQ(first_new_content_word({"a", "the", "flow", "heat"}, WordSet{"flow"}), "heat");

  WordSet set;
  add_content_word(set, "values");
  add_content_word(set, "xy");
  EXPECT_EQ(set, WordSet{"xy"});  // no length condition here
}

// Plain phrases take a shortcut past the tokenizer; it must give the tokenizer's words exactly.
TEST(WordLists, PhraseWordsAgreeWithTheTokenizer) {
  for (std::string_view phrase : {"Heat Transfer", "don't stop", "'tis it'", "a''b", "a'-b", "x_y-z", "  spaced  out ",
                                  "two 2 phase", "Δp drop", "rock'n'roll", "-", "", "mass_flow_rate"}) {
    std::string lowered = text::to_lower(phrase);
    for (char& c : lowered)
      if (c == '-' || c == '_') c = ' ';
    EXPECT_EQ(text_words(phrase), plain_words(tokenize_question(lowered))) << phrase;
    EXPECT_TRUE(may_occur_in(phrase, to_word_set(text_words(phrase))) || text_words(phrase).empty()) << phrase;
  }
  EXPECT_FALSE(may_occur_in("heat flux", WordSet{"flux"}));
  EXPECT_TRUE(may_occur_in("2 phase", WordSet{}));  // not a plain phrase: cannot tell
}

// The index reads label and context phrases ahead; the prepared phrase must answer as the phrase.
TEST(WordLists, PreparedPhrasesAnswerAsThePhrase) {
  const std::vector<WordSet> questions = {{}, {"heat"}, {"flux"}, {"heat", "flux"}, {"dont"}, {"mass"}, {"2"}};
  for (std::string_view phrase : {"Heat flux", "don't stop", "'tis it'", "-", "", "mass_flow_rate", "2 phase",
                                  "Δp drop", "  heat  "}) {
    const PreparedPhrase prepared = prepare_phrase(phrase);
    EXPECT_EQ(prepared.text, phrase);
    EXPECT_EQ(prepared.words, text_words(phrase)) << phrase;
    for (const WordSet& words : questions)
      EXPECT_EQ(may_occur_in(prepared, words), may_occur_in(phrase, words)) << phrase;
  }
}
