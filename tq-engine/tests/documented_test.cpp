// Documented questions: trimming of lead-ins, preparation of each example question into slots
// confirmed by its variant questions, matching typed questions token for token with the values
// read at the slots, and the value comparisons and conversions this relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ask_match.h"
#include "pack.h"

using namespace tq;

namespace {

// Built once, on the first call, and shared by reference, so a test that needs other contents has
// to copy it. "gauge" is the one relation here: items with that key give each input as an object
// with an "si" member, while keys such as "p" or "some_procedure" name no relation and give plain
// JSON values.
const Pack& fixture_pack() {
  static const Pack pack = [] {
    PackResult r = load_pack_text(R"J({
      "model": "m", "version": "1",
      "kinds": {
        "length": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "unit": "m"},
        "density": {"dim": ["1", "-3", "0", "0", "0", "0", "0", "0"], "unit": "kg/m^3"},
        "temperature": {"dim": ["0", "0", "0", "0", "1", "0", "0", "0"], "unit": "K"},
        "temperature_difference": {"dim": ["0", "0", "0", "0", "1", "0", "0", "0"], "unit": "K", "difference": true},
        "ratio": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"}
      },
      "relations": [
        {"key": "gauge", "name": "Gauge pressure", "symbols": {
           "P": {"kind": "pressure"}, "rho": {"kind": "density"}, "h": {"kind": "length"},
           "dT": {"kind": "temperature_difference"}, "T": {"kind": "temperature"}, "f": {"kind": "ratio"}},
         "order": ["P", "rho", "h", "dT", "T", "f"], "forms": {}, "residual_terms": [], "residual_bounded": []}
      ]
    })J");
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(*r.pack);
  }();
  return pack;
}

// An empty result means that the item is valid JSON but cannot serve as a documented question.
// Malformed JSON is a mistake in the test itself, so it is reported together with the item's text.
std::optional<DocumentedEntry> prepare(const std::string& item) {
  const json::ParseResult parsed = json::parse(item);
  EXPECT_TRUE(parsed.ok()) << parsed.error.message << "\n" << item;
  return read_documented_questions(*parsed.value, fixture_pack());
}

// Joins with single blanks whatever the spacing in the question was, which makes token boundaries
// visible: "f(x)" comes out as "f ( x )".
std::string raw_texts(std::span<const Token> tokens) {
  std::string out;
  for (const Token& t : tokens) out += (out.empty() ? "" : " ") + t.raw;
  return out;
}

std::string trimmed(std::string_view question) {
  const std::vector<Token> t = tokenize_question(question);
  // The pair is a half-open range of token indexes, hence the length end - start. The tokens stay
  // in the named vector because the span only refers to them.
  const auto [start, end] = trim_question(t);
  return raw_texts(std::span<const Token>(t).subspan(start, end - start));
}

// Slots as "name@position:Reading(...)" or "name=fixed JSON".
std::string describe_slots(const DocumentedEntry& e) {
  std::string out;
  for (const DocumentedSlot& s : e.slots) {
    if (!out.empty()) out += ' ';
    out += s.name;
    if (const json::Value* fixed = std::get_if<json::Value>(&s.source)) {
      out += "=" + json::write(*fixed);
      continue;
    }
    // A slot that is not fixed has to hold a SlotAt, or std::get throws. The position counts from
    // zero in the trimmed tokens, not in the full question.
    const SlotAt& at = std::get<SlotAt>(s.source);
    out += "@" + std::to_string(at.position) + ":";
    // Each kind of reading writes its own name and options. A kind added to the variant without a
    // branch here would compile and print nothing after the colon, so extend this chain along with
    // the variant.
    std::visit(
        [&](const auto& r) {
          using R = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<R, SlotReading::Number>) out += r.whole ? "Number(whole)" : "Number";
          if constexpr (std::is_same_v<R, SlotReading::Percent>) out += "Percent";
          if constexpr (std::is_same_v<R, SlotReading::Text>) out += "Text(" + r.unit + (r.negate ? ",negate)" : ")");
          if constexpr (std::is_same_v<R, SlotReading::Converted>) out += "Converted(" + r.unit + ")";
          if constexpr (std::is_same_v<R, SlotReading::Element>)
            out += "Element(" + std::to_string(r.index) + (r.whole ? ",whole)" : ")");
          if constexpr (std::is_same_v<R, SlotReading::List>) out += "List";
          if constexpr (std::is_same_v<R, SlotReading::ListText>) out += r.brackets ? "ListText([])" : "ListText";
        },
        at.reading.v);
  }
  return out;
}

// Lists the zero-based indexes of the tokens flagged as literal, such as "7,16" for flags at 7 and
// 16. In the expectations below these are the unit tokens that follow a slot.
std::string literal_positions(const DocumentedEntry& e) {
  std::string out;
  for (std::size_t k = 0; k < e.literal.size(); ++k)
    if (e.literal[k]) out += (out.empty() ? "" : ",") + std::to_string(k);
  return out;
}

// The values read from a typed question, as "name=JSON" (integers and floats told apart by the
// JSON text), or "no match".
std::string match(const DocumentedEntry& entry, std::string_view question) {
  const std::vector<Token> all = tokenize_question(question);
  // The typed question is trimmed in the same way as the documented one, so slot positions mean
  // the same token in both and a lead-in or closing mark makes no difference.
  const auto [start, end] = trim_question(all);
  const std::span<const Token> tokens = std::span<const Token>(all).subspan(start, end - start);
  const std::optional<DocumentedValues> values = match_documented_question(entry, tokens, tokens.size());
  if (!values) return "no match";
  std::string out;
  for (const auto& [name, value] : *values) {
    if (!out.empty()) out += ' ';
    out += name + "=" + json::write(input_to_json(value));
    // The suffix marks the integer alternative of the value itself: 3 read as an integer prints
    // "3i", and read as a float "3.0". Numbers inside a list get no suffix.
    if (std::holds_alternative<std::int64_t>(value.v)) out += "i";
  }
  return out;
}

// An entry by hand: the question's trimmed tokens with slots at given positions.
DocumentedEntry hand_entry(std::string_view question, std::vector<DocumentedSlot> slots) {
  DocumentedEntry e;
  const std::vector<Token> all = tokenize_question(question);
  const auto [start, end] = trim_question(all);
  e.tokens = clone_tokens(all, start, end);
  e.literal.assign(e.tokens.size(), false);
  e.outcome = "SOLVED";
  e.key = "k";
  e.slots = std::move(slots);
  return e;
}

// Requires valid JSON, since the value is taken without a look at the parse result.
json::Value parse(std::string_view text) { return *json::parse(text).value; }

}  // namespace

TEST(TrimQuestion, LeadInsAndClosingMarks) {
  // Lead-ins are removed repeatedly, as in "tell me what is the". The comma after "please" stops
  // that, so "what is the" stays behind it. A lead-in with nothing after it is kept: "find" stays
  // whole and "find the" leaves "the". Closing marks go even when nothing is left, but a closing
  // parenthesis is not one of them.
  const std::pair<const char*, const char*> cases[] = {
      {"please, what is the density", ", what is the density"},
      {"What is the kinetic energy?", "kinetic energy"},
      {"find", "find"},
      {"find the", "the"},
      {"tell me what is the pressure", "pressure"},
      {"Could you please work out the flow?!", "flow"},
      {"What's Re", "Re"},
      {"f(x)", "f ( x )"},
      {"?", ""},
      {"", ""},
  };
  for (const auto& [q, rest] : cases) EXPECT_EQ(trimmed(q), rest) << q;
}

TEST(DocumentedPreparation, RelationSlotsConfirmedByChecks) {
  // Each check changes a single number. The first turns 12 into 13 and h follows, which ties h to
  // token 6; the second turns 1000 into 1001 and ties rho to token 15.
  const auto e = prepare(R"({
    "q": "What is the gauge pressure at a depth of 12 m in a lake of water with density 1000 kg/m^3?",
    "key": "gauge", "outcome": "SOLVED", "target": "P",
    "inputs": {"h": {"si": 12, "unit": "m", "source": "given"}, "rho": {"si": 1000.0, "unit": "kg/m^3"}},
    "checks": [
      {"q": "What is the gauge pressure at a depth of 13 m in a lake of water with density 1000 kg/m^3?",
       "inputs": {"h": {"si": 13}, "rho": {"si": 1000}}},
      {"q": "What is the gauge pressure at a depth of 12 m in a lake of water with density 1001 kg/m^3?",
       "inputs": {"h": {"si": 12}, "rho": {"si": 1001}}}]})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->tokens.size(), 21u);
  EXPECT_EQ(e->key, "gauge");
  EXPECT_EQ(e->target, "P");
  EXPECT_EQ(describe_slots(*e), "h@6:Text(m) rho@15:Text(kg/m^3)");
  // Token 7 is "m", and 16 to 20 are the five tokens of "kg/m^3". The exponent 3 is a number too,
  // yet it belongs to the unit and must not vary like a value.
  EXPECT_EQ(literal_positions(*e), "7,16,17,18,19,20");

  // Relation inputs are handed on as text with their unit, not converted to SI, so the expected
  // values repeat what was typed.
  EXPECT_EQ(match(*e, "What is the gauge pressure at a depth of 3.5 m in a lake of water with density 998 kg/m^3?"),
            R"(h="3.5 m" rho="998 kg/m^3")");
  // The unit after a slot is compared as written.
  EXPECT_EQ(match(*e, "What is the gauge pressure at a depth of 3.5 cm in a lake of water with density 998 kg/m^3?"),
            "no match");
}

TEST(DocumentedPreparation, RelationValuesWithoutChecks) {
  // A value stated positive for a negative SI value is read negated; a temperature difference
  // takes no unit offset; a dimensionless symbol reads the bare number.
  const auto e = prepare(R"({"q": "Cooling by 5 K from 20 °C, depth -3 m and f 0.25", "key": "gauge",
    "outcome": "SOLVED", "inputs": {"dT": {"si": -5}, "T": {"si": 293.15}, "h": {"si": 3}, "f": {"si": 0.25}}})");
  ASSERT_TRUE(e);
  // "°C" takes two tokens and "-3" one, which puts h at 10. T fits because 20 + 273.15 = 293.15,
  // while dT compares 5 with -5 without that offset. For h the question says -3 and the SI value
  // is 3, so this slot is negated as well.
  EXPECT_EQ(describe_slots(*e), "dT@2:Text(K,negate) T@5:Text(°C) h@10:Text(m,negate) f@14:Text()");
  // Negation flips the typed sign whichever it is: 7 becomes "-7 K" and +4 becomes "-4 m".
  EXPECT_EQ(match(*e, "Cooling by 7 K from 30 °C, depth +4 m and f 0.5"),
            R"(dT="-7 K" T="30 °C" h="-4 m" f="0.5")");
}

TEST(DocumentedPreparation, ProcedureReadings) {
  const auto e = prepare(R"J({"q": "Re = 10000, Pr = 0.7, N = 3, RH = 60%, p = 150 kPa, T = 25 °C, v (11, 17, 13), w [1, 2], s (5, 6)",
    "key": "some_procedure", "outcome": "SOLVED",
    "inputs": {"Re": 10000.0, "Pr": 0.7, "N": 3, "RH": 0.6, "p": 150000, "T": "25 °C", "a": 11, "c": 13,
               "w": [1, 2], "s": "5, 6", "fixed": "text", "absent": 2.5}})J");
  ASSERT_TRUE(e);
  // The reading follows from how the documented value relates to the token: 60% against 0.6 is a
  // percentage, 150 kPa against 150000 a conversion, and 11 and 13 are elements 0 and 2 of one
  // bracketed token. An integer in the JSON, such as N, asks for a whole number, while 10000.0
  // does not. Values found nowhere in the question stay fixed.
  EXPECT_EQ(describe_slots(*e),
            "Re@2:Number Pr@6:Number N@10:Number(whole) RH@14:Percent p@19:Converted(kPa) T@24:Text(°C) "
            "a@29:Element(0,whole) c@29:Element(2,whole) w@32:List s@35:ListText fixed=\"text\" absent=2.5");
  // The 17 in v has no slot, so it is left unchanged here. The list w may grow to three elements,
  // and s may come in square brackets although it was documented in round ones, because its text
  // is taken without them.
  EXPECT_EQ(match(*e, "Re = 20000, Pr = 0.9, N = 4, RH = 45%, p = 2 kPa, T = 31 °C, v (9, 17, 8), w [3, 4, 5], s [1.5, 2]"),
            R"(Re=20000.0 Pr=0.9 N=4i RH=0.45 p=2000.0 T="31 °C" a=9i c=8i w=[3,4,5] s="1.5, 2" fixed="text" absent=2.5)");
}

TEST(DocumentedPreparation, UnplaceableValuesBecomeFixed) {
  // Written twice: cannot be placed. Checks that change two tokens, or the token count, or an
  // empty list of checks, confirm nothing.
  auto e = prepare(R"({"q": "a 5 and b 5 and c 7", "key": "p", "outcome": "SOLVED", "inputs": {"a": 5, "c": 7}})");
  ASSERT_TRUE(e);
  // The 5 stands at tokens 1 and 4, so a keeps its documented value. The 7 occurs once and gets a
  // slot, since an item without a "checks" member needs no confirmation.
  EXPECT_EQ(describe_slots(*e), "a=5 c@7:Number(whole)");

  // The first check moves x and y together, so neither change can be assigned to one input. The
  // second moves just x but has an extra token "z", so it cannot be compared position by position.
  const std::string two_changes = R"({"q": "x 1 y 2", "key": "p", "outcome": "SOLVED", "inputs": {"x": 1, "y": 2},
    "checks": [{"q": "x 3 y 4", "inputs": {"x": 3, "y": 4}}, {"q": "x 3 y 2 z", "inputs": {"x": 3, "y": 2}}]})";
  e = prepare(two_changes);
  ASSERT_TRUE(e);
  EXPECT_EQ(describe_slots(*e), "x=1 y=2");

  e = prepare(R"({"q": "x 1", "key": "p", "outcome": "SOLVED", "inputs": {"x": 1}, "checks": []})");
  ASSERT_TRUE(e);
  EXPECT_EQ(describe_slots(*e), "x=1");
  // With x fixed, the 1 in the question is an ordinary token: the same question still yields the
  // documented value, and any other number is refused instead of being answered with x = 1.
  EXPECT_EQ(match(*e, "x 1"), "x=1i");
  EXPECT_EQ(match(*e, "x 2"), "no match");

  // A check that reads another value than it documents refutes the slot.
  e = prepare(R"({"q": "x 1 y 2", "key": "p", "outcome": "SOLVED", "inputs": {"x": 1, "y": 2},
    "checks": [{"q": "x 3 y 2", "inputs": {"x": 4, "y": 2}}, {"q": "x 1 y 5", "inputs": {"x": 1, "y": 5}}]})");
  ASSERT_TRUE(e);
  EXPECT_EQ(describe_slots(*e), "x=1 y@3:Number(whole)");

  // A relation input without a slot takes its SI value.
  e = prepare(R"({"q": "depth 4 m twice 4 m", "key": "gauge", "outcome": "SOLVED", "inputs": {"h": {"si": 4.0}}})");
  ASSERT_TRUE(e);
  // The 4 is written twice, so h has no place. What remains is the bare SI number 4.0, without the
  // "4 m" text that a slot would have delivered.
  EXPECT_EQ(describe_slots(*e), "h=4.0");
}

TEST(DocumentedPreparation, RefusalsAndUnusableItems) {
  const auto e = prepare(R"({"q": "What is the pressure?", "outcome": "NEEDS_INPUT", "key": "gauge", "inputs": {"h": 1}})");
  // An outcome other than SOLVED still gives an entry that can be recognised by its tokens, but
  // the key and inputs of the item are dropped, so nothing can be computed from it.
  ASSERT_TRUE(e);
  EXPECT_EQ(raw_texts(e->tokens), "pressure");
  EXPECT_EQ(e->outcome, "NEEDS_INPUT");
  EXPECT_TRUE(e->key.empty());
  EXPECT_TRUE(e->slots.empty());
  EXPECT_FALSE(e->target);

  // In order: no question, a question that is not a string, no key, an empty key, inputs that are
  // not an object. The last two give rho no place in "h 2 m", so it would need its SI value as a
  // fixed one, and that is absent or overflows to infinity.
  for (const char* item : {R"({"outcome": "SOLVED", "key": "p", "inputs": {}})",
                           R"({"q": 5})",
                           R"({"q": "x 1", "outcome": "SOLVED", "inputs": {}})",
                           R"({"q": "x 1", "outcome": "SOLVED", "key": "", "inputs": {}})",
                           R"({"q": "x 1", "outcome": "SOLVED", "key": "p", "inputs": [1]})",
                           R"({"q": "h 2 m", "outcome": "SOLVED", "key": "gauge", "inputs": {"rho": {"unit": "kg/m^3"}}})",
                           R"({"q": "h 2 m", "outcome": "SOLVED", "key": "gauge", "inputs": {"rho": {"si": 1e999}}})"})
    EXPECT_FALSE(prepare(item)) << item;
}

TEST(DocumentedMatching, WordsSymbolsAndBlanks) {
  const auto e = prepare(R"({"q": "Churchill-Bernstein correlation: Re = 10000, Pr = 0.7", "key": "cb",
    "outcome": "SOLVED", "inputs": {"Re": 10000.0, "Pr": 0.7}})");
  ASSERT_TRUE(e);
  // A capital first letter is forgiven in an ordinary word, so "Correlation" matches. Symbols such
  // as "Re" must keep their case, and a word in full capitals counts as a symbol, so "CORRELATION"
  // does not match. Blanks around "=" and "," carry no meaning, but a missing or additional word
  // does.
  const std::pair<const char*, const char*> cases[] = {
      {"Churchill-Bernstein correlation: Re = 20000, Pr = 0.9", "Re=20000.0 Pr=0.9"},
      {"Churchill-Bernstein Correlation: Re=20000,Pr=0.9?", "Re=20000.0 Pr=0.9"},
      {"Churchill-Bernstein correlation: re = 20000, Pr = 0.9", "no match"},
      {"CHURCHILL-BERNSTEIN correlation: Re = 20000, Pr = 0.9", "no match"},
      {"Churchill-Bernstein CORRELATION: Re = 20000, Pr = 0.9", "no match"},
      {"Churchill-Bernstein correlation: Re = 20000, Pr = 0.9 now", "no match"},
      {"Churchill-Bernstein: Re = 20000, Pr = 0.9", "no match"},
      {"Churchill-Bernstein correlation: Re = x, Pr = 0.9", "no match"},
  };
  for (const auto& [q, values] : cases) EXPECT_EQ(match(*e, q), values) << q;

  const auto dew = prepare(R"({"q": "Dew point temperature: T = 25 °C, RH = 60%", "key": "dew",
    "outcome": "SOLVED", "inputs": {"T": "25 °C", "RH": 0.6}})");
  ASSERT_TRUE(dew);
  // RH is read as 45 / 100 = 0.45. The percent sign is part of what the slot expects, so 0.45
  // typed without it is refused below, as is a temperature in another unit.
  EXPECT_EQ(match(*dew, "Dew point temperature: T = 31 °C, RH = 45%"), R"(T="31 °C" RH=0.45)");
  EXPECT_EQ(match(*dew, "Dew point temperature: T = 31 °C, RH = 0.45"), "no match");
  EXPECT_EQ(match(*dew, "Dew point temperature: T = 31 °F, RH = 45%"), "no match");

  // Bracketed groups away from slots agree when they differ only in blanks.
  const DocumentedEntry groups = hand_entry("edges [1,2] x 3", {{"x", SlotAt{3, {SlotReading::Number{}}}}});
  // The slot is at 3 because the bracketed group counts as one token. Number without the whole
  // flag gives a float even for "4", hence 4.0.
  EXPECT_EQ(match(groups, "edges [1, 2] x 4"), "x=4.0");
  EXPECT_EQ(match(groups, "edges [1, 3] x 4"), "no match");
}

TEST(DocumentedMatching, SlotReadings) {
  const DocumentedEntry whole = hand_entry("N = 3", {{"N", SlotAt{2, {SlotReading::Number{true}}}}});
  EXPECT_EQ(match(whole, "N = 3"), "N=3i");
  // A whole number has to fit a size limit that lies between 9000000000000000 and 1e16, in either
  // sign. 1e16 is whole but too large, and 1e999 is not even finite; both refuse the question.
  EXPECT_EQ(match(whole, "N = -9000000000000000"), "N=-9000000000000000i");
  EXPECT_EQ(match(whole, "N = 2.5"), "no match");
  EXPECT_EQ(match(whole, "N = 1e16"), "no match");
  EXPECT_EQ(match(whole, "N = 1e999"), "no match");

  const DocumentedEntry kpa = hand_entry("p = 150", {{"p", SlotAt{2, {SlotReading::Converted{"kPa"}}}}});
  // The unit comes from the slot and not from the question: 150 is read in kPa and becomes 150 *
  // 1000 = 150000. The result is a float even when the typed number is whole.
  EXPECT_EQ(match(kpa, "p = 150"), "p=150000.0");
  const DocumentedEntry celsius = hand_entry("t = 25", {{"t", SlotAt{2, {SlotReading::Converted{"°C"}}}}});
  // Converting from °C adds the offset: 25 + 273.15 = 298.15.
  EXPECT_EQ(match(celsius, "t = 25"), "t=298.15");
  const DocumentedEntry bad_unit = hand_entry("t = 25", {{"t", SlotAt{2, {SlotReading::Converted{"zorks"}}}}});
  // A unit that cannot be converted makes the match fail; the plain number 25 is not passed on in
  // its place.
  EXPECT_EQ(match(bad_unit, "t = 25"), "no match");

  const DocumentedEntry negate = hand_entry("x = 5", {{"x", SlotAt{2, {SlotReading::Text{"", true}}}}});
  // The empty unit gives just the number as text. The sign is rewritten, so a typed plus does not
  // survive as "-+5".
  EXPECT_EQ(match(negate, "x = +5"), R"(x="-5")");
  EXPECT_EQ(match(negate, "x = -5"), R"(x="5")");

  // Two slots share the token at position 1 and read elements 0 and 2 of it. Element 1 belongs to
  // no slot and must therefore stay 7, and the length must stay 3. Nested lists are refused, and
  // so is 4.5 for the element marked whole.
  const DocumentedEntry elements = hand_entry("v (1, 7, 3)", {{"a", SlotAt{1, {SlotReading::Element{0, true}}}},
                                                              {"b", SlotAt{1, {SlotReading::Element{2, false}}}}});
  EXPECT_EQ(match(elements, "v (1, 7, 3)"), "a=1i b=3.0");
  EXPECT_EQ(match(elements, "v (4, 7, 9)"), "a=4i b=9.0");
  EXPECT_EQ(match(elements, "v (4, 8, 9)"), "no match");
  EXPECT_EQ(match(elements, "v (4, 7)"), "no match");
  EXPECT_EQ(match(elements, "v [4, [7], 9]"), "no match");
  EXPECT_EQ(match(elements, "v [4.5, 7, 9]"), "no match");

  const DocumentedEntry list = hand_entry("w [1, 2]", {{"w", SlotAt{1, {SlotReading::List{}}}}});
  EXPECT_EQ(match(list, "w [5, 6, 7]"), "w=[5,6,7]");
  // A list may have any length, down to none, but its elements must be plain numbers: one nested
  // list or one word refuses the question.
  EXPECT_EQ(match(list, "w []"), "w=[]");
  EXPECT_EQ(match(list, "w [[1, 2], [3, 4]]"), "no match");
  EXPECT_EQ(match(list, "w [1, x]"), "no match");

  const DocumentedEntry text = hand_entry("w [[1, 2]]", {{"w", SlotAt{1, {SlotReading::ListText{true}}}}});
  // This reading returns the bracketed text exactly as typed, inner blanks included, instead of a
  // parsed list. The flat "[3, 4]" does not stand in for the nested form.
  EXPECT_EQ(match(text, "w [ [3, 4], [5, 6] ]"), R"(w="[ [3, 4], [5, 6] ]")");
  EXPECT_EQ(match(text, "w [3, 4]"), "no match");

  const DocumentedEntry fixed = hand_entry("x", {{"x", parse("10000.0")}, {"y", parse("7")}, {"z", parse("[1]")}});
  // Fixed values need no token of their own, so the single token "x" yields all three. A fixed 7
  // becomes an integer, 10000.0 stays a float and the list stays JSON.
  EXPECT_EQ(match(fixed, "x"), "x=10000.0 y=7i z=[1]");
}

TEST(DocumentedValues, ValuesMatch) {
  const struct {
    const char* a;
    const char* b;
    // When set, both sides must be objects with a numeric "si" member and just that member is
    // compared, so "unit" and "source" may differ. Two equal plain numbers, or equal strings under
    // "si", then do not match.
    bool si;
    bool expected;
  } cases[] = {
      {"0.6", "0.6000001", false, true},
      {"0.6", "0.6001", false, false},
      {"1e999", "1e999", false, false},
      {R"("26 °C")", R"("26 °C")", false, true},
      {R"("26 °C")", R"("26.0000000001 °C")", false, true},
      {R"("26 °C")", R"("26 K")", false, false},
      {R"("[1, 2]")", "[1, 2]", false, true},
      {R"("1, 2")", "[1, 2]", false, true},
      {"[1, 2]", R"("1, 2")", false, true},
      {R"J("(1, 2)")J", R"("[1, 2.0000001]")", false, true},
      {"[1, 2]", "[1, 2, 3]", false, false},
      {"true", "1", false, false},
      {"true", "true", false, true},
      {R"({"a": 1})", R"({"a": 1})", false, true},
      {R"({"si": 12.0})", R"({"si": 12.000001, "source": "given", "unit": "m"})", true, true},
      {R"({"si": 12.0})", R"({"si": 12.1})", true, false},
      {R"({"si": 12.0})", R"({"unit": "m"})", true, false},
      {R"({"si": "12"})", R"({"si": "12"})", true, false},
      {"12", "12", true, false},
  };
  // Numbers agree within a small relative tolerance: 0.6 and 0.6000001 differ by about 1.7e-7 of
  // their size and match, 0.6 and 0.6001 by about 1.7e-4 and do not. Overflowing numbers do not
  // match even themselves. A list and its text agree with or without brackets, but true is not 1.
  for (const auto& c : cases) EXPECT_EQ(values_match(parse(c.a), parse(c.b), c.si), c.expected) << c.a << " " << c.b;
}

TEST(DocumentedValues, TokenHelpersAndInputToJson) {
  // Looks at the first token alone, so each word must give at least one token. "Water" and "Re"
  // both start with a capital, and "an" is as short as "mm", so neither trait decides by itself.
  const auto symbol_like = [](std::string_view word) { return is_symbol_like(tokenize_question(word)[0]); };
  EXPECT_TRUE(symbol_like("Re"));
  EXPECT_TRUE(symbol_like("mm"));
  EXPECT_TRUE(symbol_like("kPa"));
  EXPECT_TRUE(symbol_like("NTU"));
  EXPECT_TRUE(symbol_like("ab\u0394"));
  EXPECT_FALSE(symbol_like("Water"));
  EXPECT_FALSE(symbol_like("an"));
  EXPECT_FALSE(symbol_like("5"));
  // The no-break space U+00A0 is removed like the tab and the line feed.
  EXPECT_EQ(strip_whitespace(" [1,\t2\u00A0,\n3] "), "[1,2,3]");
  // Number tokens are compared by value, so 1.0 equals 1, whereas m and M are different units. An
  // overflowing number counts as different even from itself.
  EXPECT_FALSE(tokens_differ(tokenize_question("x 1.0 m"), tokenize_question("x 1 m")));
  EXPECT_TRUE(tokens_differ(tokenize_question("x 1 m"), tokenize_question("x 1 M")));
  EXPECT_TRUE(tokens_differ(tokenize_question("x 1e999"), tokenize_question("x 1e999")));

  // JSON has no NaN, so it is written as null. A whole float keeps its ".0", which is how the
  // written text tells 1.0 from the integer 1.
  EXPECT_EQ(json::write(input_to_json(InputValue{std::numeric_limits<double>::quiet_NaN()})), "null");
  EXPECT_EQ(json::write(input_to_json(InputValue{std::int64_t{-7}})), "-7");
  EXPECT_EQ(json::write(input_to_json(InputValue{1.0})), "1.0");
  EXPECT_EQ(json::write(input_to_json(InputValue{0.6})), "0.6");
  EXPECT_EQ(json::write(input_to_json(InputValue{1e16})), "1e+16");
  EXPECT_EQ(json::write(input_to_json(InputValue{std::string("25 °C")})), R"("25 °C")");
  EXPECT_EQ(json::write(input_to_json(InputValue{parse(R"({"a": [1, null]})")})), R"({"a":[1,null]})");
}

namespace {

const char* const kGaugeItem = R"({
  "q": "What is the gauge pressure at a depth of 12 m in a lake of water with density 1000 kg/m^3?",
  "key": "gauge", "outcome": "SOLVED", "target": "P",
  "inputs": {"h": {"si": 12, "unit": "m"}, "rho": {"si": 1000.0, "unit": "kg/m^3"}},
  "checks": [
    {"q": "What is the gauge pressure at a depth of 13 m in a lake of water with density 1000 kg/m^3?",
     "inputs": {"h": {"si": 13}, "rho": {"si": 1000}}},
    {"q": "What is the gauge pressure at a depth of 12 m in a lake of water with density 1001 kg/m^3?",
     "inputs": {"h": {"si": 12}, "rho": {"si": 1001}}}]})";

// The fixture pack with these documented questions.
Pack pack_with_forms(std::initializer_list<const char*> items) {
  // A copy, because the fixture pack is shared by all tests. The items are appended in the given
  // order, which decides the order of the entries later.
  Pack pack = fixture_pack();
  for (const char* item : items) pack.forms.push_back(parse(item));
  return pack;
}

std::vector<Token> asked_tokens(std::string_view question) {
  const std::vector<Token> all = tokenize_question(question);
  const auto [start, end] = trim_question(all);
  // Returns cloned tokens that outlive the local vector, renumbered from zero as candidate() and
  // the slot positions expect.
  return clone_tokens(all, start, end);
}

std::string match_placed(const DocumentedQuestions& documented, std::size_t i, std::string_view question,
                         const Pack& pack) {
  const std::vector<Token> tokens = asked_tokens(question);
  // A null pointer already rules the question out. A pointer just says that this entry could
  // match, so the full comparison still has to follow.
  const DocumentedEntry* entry = documented.candidate(i, tokens, tokens.size(), pack);
  return entry ? match(*entry, question) : "no match";
}

}  // namespace

// The reader index keeps the documented questions with their slots placed the first time a
// question could match: every question reads as it does with the entries prepared at once, the
// unusable items are left out as they are, and the entries keep the pack's order.
TEST(DocumentedQuestions, PlacedOnFirstUseAsWhenPreparedAtOnce) {
  const Pack pack = pack_with_forms(
      {kGaugeItem,
       R"({"q": "What is the pressure?", "outcome": "NEEDS_INPUT", "key": "gauge"})",
       R"({"q": "h 2 m", "outcome": "SOLVED", "key": "gauge", "inputs": {"rho": {"si": 1e999}}})",
       R"({"outcome": "SOLVED", "key": "p", "inputs": {}})",
       R"J({"q": "Re = 10000, N = 3, v (11, 17, 13), w [1, 2], name text", "key": "some_procedure",
           "outcome": "SOLVED", "inputs": {"Re": 10000.0, "N": 3, "a": 11, "c": 13, "w": [1, 2], "n": "text"},
           "checks": [{"q": "Re = 20000, N = 3, v (11, 17, 13), w [1, 2], name text",
                       "inputs": {"Re": 20000.0, "N": 3, "a": 11, "c": 13, "w": [1, 2], "n": "text"}}]})J",
       R"({"q": "depth 4 m twice 4 m", "key": "gauge", "outcome": "SOLVED", "inputs": {"h": {"si": 4.0}}})"});
  std::vector<DocumentedEntry> prepared;
  // Unusable items are skipped, so index i means the same entry here and in the reader index,
  // though not in pack.forms: the procedure is forms[4] but entry 2.
  for (const json::Value& item : pack.forms)
    if (std::optional<DocumentedEntry> e = read_documented_questions(item, pack)) prepared.push_back(std::move(*e));
  const DocumentedQuestions documented(pack, {});
  // Both sizes must hold before the loop below, which uses one index for the two lists. Of six
  // items, the one with an infinite density and the one without a question drop out.
  ASSERT_EQ(documented.size(), 4u);
  ASSERT_EQ(prepared.size(), 4u);

  const std::string questions[] = {
      "What is the gauge pressure at a depth of 3.5 m in a lake of water with density 998 kg/m^3?",
      "What is the gauge pressure at a depth of 3.5 cm in a lake of water with density 998 kg/m^3?",
      "What is the absolute pressure at a depth of 3.5 m in a lake of water with density 998 kg/m^3?",
      "What is the pressure?",
      "Re = 5000, N = 4, v (9, 17, 8), w [3, 4, 5], name text",
      "Re = 5000, N = 4, v (9, 17, 8), w [3, 4, 5], name other",
      "depth 4 m twice 4 m",
      "depth 5 m twice 4 m",
  };
  for (std::size_t i = 0; i < documented.size(); ++i) {
    EXPECT_EQ(raw_texts(documented[i].tokens), raw_texts(prepared[i].tokens));
    EXPECT_EQ(documented[i].outcome, prepared[i].outcome);
    EXPECT_EQ(documented[i].target, prepared[i].target);
    // Each entry is asked all questions in turn, those it must refuse included, so later questions
    // also meet an entry that an earlier one may have placed.
    for (const std::string& q : questions) EXPECT_EQ(match_placed(documented, i, q, pack), match(prepared[i], q)) << i << ": " << q;
  }
  // An entry's own question can surely match it, so candidate() must return the placed entry,
  // whose slots can then be inspected.
  const std::vector<Token> own = asked_tokens(pack.forms[0].get("q")->as_string()->c_str());
  const DocumentedEntry* gauge = documented.candidate(0, own, own.size(), pack);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(describe_slots(*gauge), "h@6:Text(m) rho@15:Text(kg/m^3)");
  EXPECT_EQ(literal_positions(*gauge), "7,16,17,18,19,20");
  // Another word where no slot can be is no match, whatever the slots.
  const std::vector<Token> other = asked_tokens(questions[2]);
  // "absolute" stands where the entry has "gauge". No number is there, so the refusal does not
  // depend on where the slots are.
  EXPECT_EQ(documented.candidate(0, other, other.size(), pack), nullptr);
}

// Threads that reach an entry together place it once and share the one placed entry.
TEST(DocumentedQuestions, PlacedOnceForAllThreads) {
  const Pack pack = pack_with_forms({kGaugeItem});
  const DocumentedQuestions documented(pack, {});
  const std::vector<Token> tokens =
      asked_tokens("What is the gauge pressure at a depth of 30 m in a lake of water with density 1025 kg/m^3?");
  // Each thread writes its own element, so the results need no lock.
  std::vector<const DocumentedEntry*> seen(8, nullptr);
  {
    // The inner scope matters: leaving it destroys the jthreads, which joins them, so all writes
    // to the results are finished before they are read.
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
      threads.emplace_back([&, t] { seen[t] = documented.candidate(0, tokens, tokens.size(), pack); });
  }
  // Without this check, eight null pointers would pass the equality test below. Equal addresses
  // show that no thread received an entry of its own.
  ASSERT_NE(seen[0], nullptr);
  for (const DocumentedEntry* entry : seen) EXPECT_EQ(entry, seen[0]);
  EXPECT_EQ(describe_slots(*seen[0]), "h@6:Text(m) rho@15:Text(kg/m^3)");
}
