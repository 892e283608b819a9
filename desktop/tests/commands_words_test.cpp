// How a command text becomes words and clauses, and how planned actions change the reader's copy
// of the screen (reached through the reader's entry only once the matchers that plan them exist).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cmath>
#include <limits>

#include "intent.h"
#include "intent_numbers.h"
#include "intent_polite.h"
#include "intent_text.h"
#include "json.h"

namespace velkor {
namespace {

std::string typed_words(const CommandWords& words) {
  std::string text;
  for (const CommandWord& word : words) text += (text.empty() ? "" : "|") + word.typed;
  return text;
}

TEST(CommandsWords, SpacingAndSplitting) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1,000 ohm", "1000|ohm"},
      {"1,00", "1|,|00"},
      {"1,0000", "1|,|0000"},
      {"R1=120", "R1|=|120"},
      {"set R1 to 120ohm.", "set|R1|to|120|ohm"},
      {"1920×1080", "1920|x|1080"},
      {"1920x1080", "1920|x|1080"},
      {"x1080", "x1080"},
      {"5m/s 10% -2.5e3kg", "5|m/s|10|%|-2.5e3|kg"},
      {"3eV 1.e5", "3|eV|1.e5"},
      {"'quoted' ... .", "quoted|.."},
      {"“curly” it’s a–b", "\"curly\"|it's|a|b"},
      {"what? (yes); no!", "what|?|(|yes|)|;|no|!"},
      {"0.5 W/(m^2*K) 1000kg/m^3", "0.5|W/|(|m^2*K|)|1000|kg/m^3"},
      {"5abc1", "5abc1"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(typed_words(command_words(text)), expected) << text;
  const CommandWords words = command_words("ÉTÉ Ω");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].lower, "été");
  EXPECT_EQ(words[1].lower, "ω");
}

TEST(CommandsWords, Clauses) {
  const std::vector<CommandWords> clauses =
      command_clauses(command_words("please, please close it and then, after that open it ; thanks"));
  ASSERT_EQ(clauses.size(), 3u);  // the lone "please" leaves nothing; "thanks" alone stays
  EXPECT_EQ(typed_words(clauses[0]), "close|it");
  EXPECT_EQ(typed_words(clauses[1]), "open|it");
  EXPECT_EQ(typed_words(clauses[2]), "thanks");
  EXPECT_TRUE(command_clauses(command_words("and , then ; ?")).empty());
}

// Lead-ins and polite tails come off however many there are, and only from the ends.
TEST(CommandsWords, PoliteWordsAtTheEnds) {
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "ok , please , ";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {many + "close it thanks", "close|it"},
      {"could you please next figure for me", "next|figure"},
      {"next , open it", "open|it"},
      {"now close please and now", "close|please|and|now"},
      {"please", ""},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(typed_words(strip_polite_words(command_words(text))), expected) << text.substr(0, 60);
}

tq::json::Value parse(std::string_view text) { return *tq::json::parse(text).value; }

TEST(CommandsContext, ReadFromTheSnapshot) {
  const CommandReaderState context = read_screen_context(parse(R"json({
    "window": {"theme": "light"}, "view": "capability", "app": {"version": "1.5.0"},
    "model": {"id": "thermofluids"}, "capability": {"open": "thermofluids/lmtd", "name": "LMTD", "tab": "inputs"},
    "path": [{"name": "Thermofluids"}, {"name": "LMTD"}],
    "inputs": {"find": {"symbol": "", "meaning": ""}, "fields": [
      {"symbol": "Th_in", "value": 423.15, "unit": "", "unit_default": "K", "choices": "none"},
      {"symbol": "arrangement", "type": "choice", "choices": ["counterflow", 3]}]},
    "answer": {"state": "refused", "message": "no", "values": [{"symbol": "x", "value": null}]},
    "figures": {"shown": "one at a time", "current": 18446744073709551615, "items": [{"title": "T-x"}, 5]},
    "enlarged": {"index": 18446744073709551616},
    "search": {"text": "pipe", "results": [{"name": "Reynolds number", "open": "thermofluids/reynolds_number"}]},
    "reading": {"other_readings": [{"name": "A"}]}, "not_read": null, "about": {},
    "explanation": {"text": null}, "rects": {"answer": [0, 0, 1, 1], "ask_box": [0, 0, 1, 1]}})json"));
  EXPECT_FALSE(context.dark);
  EXPECT_EQ(context.current_figure, 18446744073709551615u);
  EXPECT_FALSE(context.enlarged_figure.has_value());  // beyond 64 bits
  EXPECT_EQ(context.model, "thermofluids");
  EXPECT_EQ(context.path, (std::vector<std::string>{"Thermofluids", "LMTD"}));
  ASSERT_EQ(context.inputs.size(), 2u);
  EXPECT_EQ(context.inputs[0].value, "423.15");
  EXPECT_EQ(context.inputs[0].unit, "K");
  EXPECT_TRUE(context.inputs[0].has_unit);
  EXPECT_TRUE(context.inputs[0].choices.empty());
  EXPECT_EQ(context.inputs[1].choices, (std::vector<std::string>{"counterflow", "3"}));
  EXPECT_FALSE(context.inputs[1].has_unit);
  EXPECT_EQ(context.answer_values, (std::vector<CommandAnswerValue>{{"x", "", "", ""}}));
  EXPECT_EQ(context.figure_titles, (std::vector<std::string>{"T-x", ""}));
  EXPECT_EQ(context.regions, (std::vector<std::string>{"answer", "ask_box"}));
  EXPECT_FALSE(context.explanation.has_value());
  EXPECT_TRUE(context.formula && context.one_at_a_time && context.about_open && context.reading_shown &&
              context.tab_shown);

  const CommandReaderState empty = read_screen_context(parse("[]"));
  EXPECT_TRUE(empty.dark);
  EXPECT_FALSE(empty.model.has_value() || empty.about_open || empty.reading_shown);
}

TEST(CommandsContext, PlannedActionsChangeIt) {
  CommandReaderState context = read_screen_context(parse(R"json({"window": {"theme": "dark"}, "app": {"version": "1.5.0"},
    "search": {"text": "pipe", "results": [{"name": "Gauge pressure", "open": "thermofluids/hydrostatic_gauge_pressure"}]},
    "about": {}, "enlarged": {"index": 1}})json"));
  const ReaderServices services;
  apply_planned_action(context, act::Choose{2}, services);  // no second result: nothing opens
  EXPECT_TRUE(context.search_results.empty());
  EXPECT_FALSE(context.capability_path.has_value());

  context.search_results = {{"Gauge pressure", "thermofluids/hydrostatic_gauge_pressure"}};
  apply_planned_action(context, act::Choose{1}, services);
  EXPECT_EQ(context.capability_path, "thermofluids/hydrostatic_gauge_pressure");
  EXPECT_EQ(context.view, "capability");
  ASSERT_EQ(context.inputs.size(), 3u);
  EXPECT_TRUE(context.edited && context.page_changed);

  apply_planned_action(context, act::Set{"h", "5", "ft"}, services);
  EXPECT_EQ(context.inputs[2].value, "5");
  EXPECT_EQ(context.inputs[2].unit, "ft");
  EXPECT_EQ(context.last_set_symbol, "h");
  apply_planned_action(context, act::Reset{}, services);
  EXPECT_EQ(context.inputs[2].value, "12");
  EXPECT_EQ(context.inputs[2].unit, "m");

  apply_planned_action(context, act::Theme{ThemeChoice::toggle}, services);
  EXPECT_FALSE(context.dark);
  apply_planned_action(context, act::Close{}, services);
  EXPECT_FALSE(context.about_open || context.enlarged_figure.has_value());
  apply_planned_action(context, act::Home{}, services);
  EXPECT_EQ(context.view, "home");
  EXPECT_TRUE(context.inputs.empty() && !context.capability_path && !context.model);
  EXPECT_FALSE(context.dark);
  EXPECT_EQ(context.app_version, "1.5.0");
  apply_planned_action(context, act::Open{"thermofluids", std::nullopt}, services);
  EXPECT_EQ(context.view, "model");
  EXPECT_EQ(context.model, "thermofluids");

  ReaderServices searching;
  searching.search = [](std::string_view text, std::size_t limit) {
    EXPECT_EQ(limit, 60u);
    return std::vector<CommandSearchRow>{{"lmtd", std::string(text), "Heat exchangers", "Thermofluids", "thermofluids", 1}};
  };
  apply_planned_action(context, act::Search{"lmtd"}, searching);
  EXPECT_EQ(context.search_text, "lmtd");
  ASSERT_EQ(context.search_results.size(), 1u);
  apply_planned_action(context, act::Choose{1}, searching);
  EXPECT_EQ(context.capability_name, "Log-mean temperature difference of a heat exchanger");
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// "number text | unit | used", or "none".
std::string reading_at(const CommandWords& words, std::size_t at = 0) {
  const std::optional<NumberReading> reading = read_number_at(words, at);
  if (!reading) return "none";
  return reading->number_text + "|" + reading->unit.value_or("") + "|" + std::to_string(reading->used);
}

std::string reading_at(std::string_view text, std::size_t at = 0) { return reading_at(command_words(text), at); }

TEST(CommandsNumbers, NumeralsNumberWordsAndUnits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"+5", "5||1"},
      {"-2.5", "-2.5||1"},
      {"1e3", "1e3||1"},
      {"1e999", "none"},
      {"a hundred", "100||2"},
      {"hundred", "none"},
      {"a thousand ohm", "1000|ohm|3"},
      {"a million", "1000000||2"},
      {"two hundred thousand", "200000||3"},
      {"twenty five", "25||2"},
      {"two point five", "2.5||3"},
      {"two point volts", "2||1"},
      {"point five", "none"},
      {"one half", "0.5||2"},
      {"half an", "0.5||2"},
      {"half", "none"},
      {"12 k ohm", "12|kohm|3"},
      {"12 k", "12|k|2"},
      {"5 M", "5|M|2"},
      {"5 m", "5|m|2"},
      {"3 mΩ", "3||1"},
      {"3 MΩ", "3|Mohm|2"},
      {"5 per cent", "5|%|3"},
      {"5 per second", "5||1"},
      {"300 K", "300|K|2"},
      {"300 kelvins", "300|K|2"},
      {"20 °C", "20|°C|2"},
      // Any other one word the engine's unit reader takes, as typed; words that are no unit stay out.
      {"150 degC", "150|degC|2"},
      {"2 cP", "2|cP|2"},
      {"70 psi", "70|psi|2"},
      {"3 litres", "3|litres|2"},
      {"3 metres", "3|m|2"},
      {"5 to", "5||1"},
      {"5 times", "5||1"},
      {"2 kPa", "2|kPa|2"},
      {"0.5 W/(m^2*K) and", "0.5|W/(m^2*K)|5"},
      {"9 kg/m^3/s", "9|kg/m^3/s|2"},
      {"1 m/ and", "1||1"},
      // Digits after a unit's letters are its power, as people often type it; the unit goes on in
      // the engine's spelling.
      {"998 kg/m3", "998|kg/m^3|2"},
      {"998kg/m3", "998|kg/m^3|2"},
      {"0.2 m3/s", "0.2|m^3/s|2"},
      {"12 m2", "12|m^2|2"},
      {"12m2", "12|m^2|2"},
      {"9.81 m/s2", "9.81|m/s^2|2"},
      {"5 W/m2K", "5||1"},
      // Degrees of a temperature scale, not of an angle.
      {"30 degrees C", "30|°C|3"},
      {"30 deg c", "30|°C|3"},
      {"30 degrees Celsius", "30|°C|3"},
      {"30 degree centigrade", "30|°C|3"},
      {"30 celsius", "30|°C|2"},
      {"300 degrees K", "300|K|3"},
      {"300 degrees kelvin", "300|K|3"},
      {"30 degrees", "30|deg|2"},
      {"30 degrees and", "30|deg|2"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(reading_at(text), expected) << text;
  EXPECT_EQ(reading_at("a half", 1), "0.5||1");
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Number words too large for a double are no number, as "1e999" is none: not at their first word,
// and not from a later word of the same run either, which would read a smaller tail of it.
TEST(CommandsNumbers, NumberWordsTooLargeAreNoNumber) {
  const CommandWords huge = command_words(repeated("one hundred ", 200) + "m");
  for (std::size_t at = 0; at < huge.size(); ++at) EXPECT_EQ(reading_at(huge, at), "none") << at;
  const CommandWords scaled = command_words("nine" + repeated(" hundred", 160) + " seconds");
  for (std::size_t at = 0; at < scaled.size(); ++at) EXPECT_EQ(reading_at(scaled, at), "none") << at;
  // Large but finite, and a tail after a run that ended: both still read.
  EXPECT_EQ(reading_at(command_words(repeated("one hundred ", 150) + "m")), "1.0101e300|m|301");
  EXPECT_EQ(reading_at(command_words(repeated("one hundred ", 200) + "and two m"), 401), "2|m|2");
}

TEST(CommandsNumbers, FormatCommandNumber) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0"},         {-0.0, "0"},           {2.5, "2.5"},       {100, "100"},
      {1.0 / 3, "0.333333"}, {0.0001, "0.0001"}, {1234567, "1234567"}, {0.00001, "1e-5"},
      {-2.5e12, "-2.5e12"}, {1.23456789e9, "1.23457e9"}, {999999.9999, "1000000"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(format_command_number(value), text) << value;
  EXPECT_EQ(format_command_number(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(format_command_number(std::nan("")), "0");
}

TEST(CommandsNumbers, WordHelpers) {
  EXPECT_EQ(word_stem("figures,"), "figure");
  EXPECT_EQ(word_stem("Figure"), "figure");
  EXPECT_EQ(word_stem("class"), "class");
  EXPECT_EQ(word_stem("bus"), "bus");
  EXPECT_EQ(word_stem("?!"), "");
  EXPECT_EQ(word_stem("Ω"), "ω");
  EXPECT_EQ(word_stem("“inputs”"), "input");
  for (const char* number : {"12", "-3.5", "+.5", "1e-3", ".5"}) EXPECT_TRUE(is_number_word(number)) << number;
  for (const char* other : {"1.", "5.", "inf", "e5", "--2", "", "."}) EXPECT_FALSE(is_number_word(other)) << other;
  EXPECT_EQ(find_phrase(command_words("go ahead and open it"), "go ahead and"), 0u);
  EXPECT_FALSE(find_phrase(command_words("please go ahead"), "go ahead and").has_value());
  EXPECT_EQ(symbol_words(command_words("R1 VCC RC Re2 T_1 x Re kHz MHz theta7x VCC2")),
            (std::vector<std::string>{"R1", "VCC", "RC", "Re2", "T_1", "VCC2"}));
  // A power written as digits is read only after a number: symbols keep their digits.
  EXPECT_EQ(symbol_words(command_words("set T2 to 5 and A2 to 3 m2 then h2")),
            (std::vector<std::string>{"T2", "A2", "h2"}));
  EXPECT_FALSE(looks_like_question(command_words("open the window")));
  EXPECT_TRUE(looks_like_question(command_words("A 3 kg object moves at 4 m/s")));
  EXPECT_TRUE(looks_like_question(command_words("how hot is the wall ?")));
  EXPECT_FALSE(looks_like_question(command_words("hot wall ?")));
}

}  // namespace
}  // namespace velkor
