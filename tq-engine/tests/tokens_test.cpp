// Question tokens and word forms: how numbers, signs, lists, groups, words and symbols are cut,
// the character and token limits, the reading form of words and the reading words of phrases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ask_tokens.h"

using namespace tq;

namespace {

// Tokens as "W:a N:3 S:/ G:(1, 2)", with "~" before a token that is glued to what precedes it.
std::string describe(std::string_view text) {
  std::string out;
  for (const Token& t : tokenize_question(text)) {
    if (!out.empty()) out += ' ';
    if (!t.spaced) out += '~';
    out += "WNGS"[static_cast<int>(t.kind)];
    out += ':';
    out += t.text;
  }
  return out;
}

}  // namespace

TEST(Tokenize, CutsTextIntoTokens) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"?", "S:?"},
      {"A 3 kg mass moves at 4 m/s.",
       "W:a N:3 W:kg W:mass W:moves W:at N:4 W:m ~S:/ ~W:s ~S:."},
      {"3kg", "N:3 ~W:kg"},
      {"x=-5", "W:x ~S:= ~N:-5"},
      {"2-3", "N:2 ~S:- ~N:3"},
      {"x-5", "W:x ~S:- ~N:5"},
      {"(-5", "S:( ~N:-5"},
      {".5", "N:.5"},
      {" +.5", "N:+.5"},
      {"5.", "N:5 ~S:."},
      {"1.5.2", "N:1.5 ~N:.2"},
      {"6.02E23 mol", "N:6.02e23 W:mol"},
      {"2e3", "N:2e3"},
      {"2e3kg", "N:2 ~W:e3kg"},
      {"3em", "N:3 ~W:em"},
      {"(1, 2, 3)", "G:(1, 2, 3)"},
      {"(1,2 ,3)", "G:(1, 2, 3)"},
      {"(1)", "S:( ~N:1 ~S:)"},
      {"()", "S:( ~S:)"},
      {"(a, b)", "S:( ~W:a ~S:, W:b ~S:)"},
      {"(1, 2 m)", "S:( ~N:1 ~S:, N:2 W:m ~S:)"},
      {"(1,2,)", "S:( ~N:1 ~S:, ~N:2 ~S:, ~S:)"},
      {"(1-2, 3)", "S:( ~N:1 ~S:- ~N:2 ~S:, N:3 ~S:)"},
      {"f((1, 2)", "W:f ~S:( ~G:(1, 2)"},
      {"[1, [2, 3]] x", "G:[1, [2, 3]] W:x"},
      {"[A, b]", "G:[a, b]"},
      {"[1, 2", "S:[ ~N:1 ~S:, N:2"},
      {"\u2264 5", "S:< ~S:= N:5"},
      {"a \u22123", "W:a N:-3"},
      {"2\u00D73", "N:2 ~S:* ~N:3"},
      {"heat-transfer don't x-2", "W:heat-transfer W:don't W:x ~S:- ~N:2"},
      {"h2o CO2 x\u00B2 \u00B5m \u03B4p", "W:h2o W:co2 W:x\u00B2 W:\u00B5m W:\u03B4p"},
      {"25 \u00B0C", "N:25 S:\u00B0 ~W:c"},
      {"_x1 \u00B2", "W:_x1 S:\u00B2"},
      {"it\u2019s", "W:it's"},
      // A size written with hyphens keeps its number, unit and word apart.
      {"a 5-cm-diameter pipe", "W:a N:5 W:cm W:diameter W:pipe"},
      {"2-m-wide, 3-m", "N:2 W:m W:wide ~S:, N:3 W:m"},
      // Digits grouped by blanks are one number, unless the numbers stand in a list.
      {"13 550 kg", "N:13550 W:kg"},
      {"1 200 300 m", "N:1200300 W:m"},
      {"0 500", "N:0 N:500"},
      {"12 550 600 1", "N:12 N:550 N:600 N:1"},
      {"3 4500", "N:3 N:4500"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.text), c.tokens) << c.text;
}

// Forms people type: thousands grouped by commas (never a list written with blanks), subscript
// digits of a symbol, a grade's number as part of its name, and short forms of quantity words.
TEST(Tokenize, ReadsNumbersAndWordsAsPeopleTypeThem) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"Re = 20,000", "W:re S:= N:20000"},
      {"250,000.5 Pa", "N:250000.5 W:pa"},
      {"1,234,567", "N:1234567"},
      {"1, 200", "N:1 ~S:, N:200"},
      {"12,50", "N:12 ~S:, ~N:50"},
      {"0,500", "N:0 ~S:, ~N:500"},
      {"M\u2082 and T\u2080", "W:m2 W:and W:t0"},
      {"SAE 30 oil", "W:sae-30 W:oil"},
      {"NACA 0012", "W:naca-0012"},
      {"skin friction coeff", "W:skin W:friction W:coefficient"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.text), c.tokens) << c.text;
  EXPECT_EQ(tokenize_question("Re = 20,000")[2].number, 20000.0);
}

// A cardinal written in words is a number where a value stands (before a unit, or stated after
// "of", "is" or "=" with no noun after it), and stays words where it counts or points at things.
TEST(Tokenize, ReadsCardinalsInWordsWhereAValueStands) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"sixty metres down", "N:60 W:metres W:down"},
      {"three hundred and twelve kPa", "N:312 W:kpa"},
      {"a hundred litres", "N:100 W:litres"},
      {"seventy-two percent", "N:72 S:%"},
      {"fourteen °C", "N:14 S:\u00B0 ~W:c"},
      {"Re of sixty thousand.", "W:re W:of N:60000 ~S:."},
      {"Pr is nine, Re = two thousand four hundred", "W:pr W:is N:9 ~S:, W:re S:= N:2400"},
      {"a Grashof number of 3.5 million", "W:a W:grashof W:number W:of N:3500000"},
      // Counts, pronouns and places stay words.
      {"one of the walls", "W:one W:of W:the W:walls"},
      {"the one at the top", "W:the W:one W:at W:the W:top"},
      {"heated at one end", "W:heated W:at W:one W:end"},
      {"a second tube", "W:a W:second W:tube"},
      {"made of three layers", "W:made W:of W:three W:layers"},
      {"a ratio of one to four", "W:a W:ratio W:of W:one W:to W:four"},
      {"the flow is zero", "W:the W:flow W:is W:zero"},
      // A part of a number is not the number: the words stay as they are.
      {"of six and a half metres", "W:of W:six W:and W:a W:half W:metres"},
      {"four point two metres", "W:four W:point W:two W:metres"},
      {"five ninety metres", "W:five W:ninety W:metres"},
      {"ninety five metres", "N:95 W:metres"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.text), c.tokens) << c.text;
  EXPECT_EQ(tokenize_question("Re of sixty thousand")[2].number, 60000.0);
}

// A formula of symbols between a name and its value only says what the name is: the value is the
// name's. A formula with a number, or one no value follows, stays.
TEST(Tokenize, DropsAFormulaThatDefinesANameBeforeItsValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"Lc = V/A = 5 mm", "W:lc S:= N:5 W:mm"},
      {"Bi = h*Lc/k = 0.05", "W:bi S:= N:0.05"},
      {"q = Q/A = 500 W/m2", "W:q S:= N:500 W:w ~S:/ ~W:m2"},
      // Two names given one value, and a formula typed with blanks.
      {"C_h = C_c = 1500 W/K", "W:c_h S:= W:c_c S:= N:1500 W:w ~S:/ ~W:k"},
      {"Re = V D / nu with V=3 m/s", "W:re S:= W:v W:d S:/ W:nu W:with W:v ~S:= ~N:3 W:m ~S:/ ~W:s"},
      {"Lc = D/6 = 5 mm", "W:lc S:= W:d ~S:/ ~N:6 S:= N:5 W:mm"},
      {"Lc = V/A = ?", "W:lc S:= W:v ~S:/ ~W:a S:= S:?"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(describe(text), expected) << text;
}

TEST(Tokenize, KeepsRawTextAndNumbers) {
  const std::vector<Token> t = tokenize_question("Re = 1E5, (1,2 ,3) \u00D7 Kg");
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0].raw, "Re");
  EXPECT_EQ(t[0].text, "re");
  EXPECT_TRUE(std::isnan(t[0].number));
  EXPECT_EQ(t[2].raw, "1E5");
  EXPECT_EQ(t[2].number, 1e5);
  EXPECT_EQ(t[4].raw, "(1, 2, 3)");
  EXPECT_TRUE(std::isnan(t[4].number));
  EXPECT_EQ(t[5].raw, "*");
  EXPECT_EQ(tokenize_question("-0.25")[0].number, -0.25);
  EXPECT_EQ(tokenize_question("1e999")[0].number, INFINITY);
}

TEST(Tokenize, ReadsAtMost2000CharactersAnd400Tokens) {
  // 2500 characters of "a " pairs: only the first 2000 characters (1000 words) are looked at,
  // and tokens stop at 400.
  std::string words;
  for (int i = 0; i < 1250; ++i) words += "a ";
  EXPECT_EQ(tokenize_question(words).size(), 400u);

  // A long word cut at character 2000: the last token holds only what lies within the limit.
  std::string text(1990, ' ');
  text += "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9";
  const std::vector<Token> cut = tokenize_question(text);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].raw, "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9");

  std::string many;
  for (int i = 0; i < 450; ++i) many += "w ";
  EXPECT_EQ(tokenize_question(many).size(), 400u);
}

TEST(WordForms, NormalizeWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"times", "times"},     {"\u03C3", "sigma"},   {"\u0394", "delta"},  {"\u03B4", "delta"},
      {"\u00B5", "mu"},       {"\u03BC", "mu"},      {"\u03B3", "\u03B3"}, {"\u03C3x", "\u03C3x"},
      {"gas", "gas"},         {"gases", "gase"},     {"stress", "stress"}, {"radius", "radius"},
      {"basis", "basis"},     {"properties", "property"}, {"series", "sery"},
      {"ties", "tie"},        {"forces", "force"},   {"mass", "mass"},     {"\u00E9t\u00E9s", "\u00E9t\u00E9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_word(in), out) << in;
}

TEST(WordForms, PhraseWords) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(phrase_words("What's the kinetic energy?"), (Words{"kinetic", "energy"}));
  EXPECT_EQ(phrase_words("heat-transfer coefficients"),
            (Words{"heat-transfer", "heat", "transfer", "coefficient"}));
  // A stop word as a whole still gives its parts; parts that are stop words are dropped.
  EXPECT_EQ(phrase_words("out-of-plane pressures pressures"),
            (Words{"out-of-plane", "plane", "pressure", "pressure"}));
  EXPECT_EQ(phrase_words("the of 3 kg"), (Words{"kg"}));
  EXPECT_TRUE(phrase_words("").empty());
}

// Phrases of plain letters skip the tokenizer; a trailing mark sends the same phrase through it,
// and both roads must give the same words.
TEST(WordForms, PlainPhrasesReadAsTheTokenizerReadsThem) {
  for (std::string_view phrase : {"Absolute Pressure", "the mass flow rate", "  spaced   out ", "mass_flow_rate",
                                  "Reynolds numbers of the ties", "a", "", "X Y Z", "the of"}) {
    const std::string marked = std::string(phrase) + " ?";
    EXPECT_EQ(phrase_words(phrase), phrase_words(marked)) << phrase;
  }
}

TEST(WordForms, StopWordTable) {
  EXPECT_EQ(stop_words().size(), 110u);
  EXPECT_TRUE(is_stop_word("what's"));
  EXPECT_TRUE(is_stop_word("answer"));
  EXPECT_FALSE(is_stop_word("The"));
  EXPECT_FALSE(is_stop_word("energy"));
}

TEST(DecimalText, ReadsWhatPeopleWrite) {
  EXPECT_EQ(parse_decimal("+.5"), 0.5);
  EXPECT_EQ(parse_decimal("5."), 5.0);
  EXPECT_EQ(parse_decimal("-1.5e-3"), -0.0015);
  for (const char* bad : {"", "+", ".", "e5", "1e", "1-2", "+-5", "1.2.3", "inf", "1 "})
    EXPECT_FALSE(parse_decimal(bad).has_value()) << bad;
}
