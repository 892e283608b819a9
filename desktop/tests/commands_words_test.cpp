// How a command text becomes words and clauses, and how planned actions change the reader's copy
// of the screen (reached through the reader's entry only once the matchers that plan them exist).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent.h"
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
    return std::vector<CommandSearchResult>{{std::string(text), "thermofluids/lmtd"}};
  };
  apply_planned_action(context, act::Search{"lmtd"}, searching);
  EXPECT_EQ(context.search_text, "lmtd");
  ASSERT_EQ(context.search_results.size(), 1u);
  apply_planned_action(context, act::Choose{1}, searching);
  EXPECT_EQ(context.capability_name, "Log-mean temperature difference of a heat exchanger");
}

}  // namespace
}  // namespace velkor
