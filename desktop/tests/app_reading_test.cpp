// Reading a question for the window, the search cache, and opening what a reading chose.
#include <gtest/gtest.h>

#include "app_test_support.h"

#include "json.h"
#include "main_app.h"
#include "search.h"
#include "window_context.h"

namespace velkor {
namespace {

// Parses a test's JSON. A bad text is recorded as a failure and gives a null value, so the
// optional is never dereferenced when it is empty.
tq::json::Value json(std::string_view text) {
  auto parsed = tq::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed.value : tq::json::Value();
}

// A string is split only when it starts with a complete number followed by a blank and more text.
// "300K" lacks the blank, and "2e kg" and "- kg" lack a complete number, so they stay whole with
// no unit.
TEST(ValueDisplayText, SplitsANumberFromItsUnit) {
  struct Case {
    const char* json;
    const char* value;
    const char* unit;
  };
  // Values that are not strings have no unit. A number keeps its spelling, so 2.50 does not become
  // 2.5; null is empty; a flat list is joined with commas, while a nested list or an object stays
  // as JSON.
  const Case cases[] = {
      {R"("3 kg")", "3", "kg"},
      {R"("  -2.5e3 m/s ")", "-2.5e3", "m/s"},
      {R"("+5 N")", "+5", "N"},
      {R"("300K")", "300K", ""},
      {R"("7")", "7", ""},
      {R"("2e kg")", "2e kg", ""},
      {R"("3 ")", "3", ""},
      {R"("- kg")", "- kg", ""},
      {"3", "3", ""},
      {"2.50", "2.50", ""},
      {"null", "", ""},
      {"true", "true", ""},
      {R"([1,"a",true])", "1, a, true", ""},
      {R"([[1]])", "[[1]]", ""},
      {R"({"a":1})", R"({"a":1})", ""},
  };
  for (const Case& c : cases) {
    const auto [value, unit] = value_display_text(json(c.json));
    EXPECT_EQ(value, c.value) << c.json;
    EXPECT_EQ(unit, c.unit) << c.json;
  }
}

// Codes are matched by case, and any code without a title of its own falls back to "Not computed",
// the empty one included.
TEST(OutcomeTitle, ExactCodesOnly) {
  EXPECT_EQ(outcome_title("SOLVED"), "Answer");
  EXPECT_EQ(outcome_title("INVALID_INPUT"), "An input cannot be used");
  EXPECT_EQ(outcome_title("solved"), "Not computed");
  EXPECT_EQ(outcome_title("INTERNAL_ERROR"), "Not computed");
  EXPECT_EQ(outcome_title(""), "Not computed");
}

// The whole reply is compared, so the list of closest capabilities must be empty too.
TEST(AnswerQuestion, BlankQuestionIsNotRead) {
  EXPECT_EQ(answer_question("   "), ReadingReply(NotRead{"Type a question, e.g. one of the worked examples.", {}}));
}

// The reply is fed in directly, without asking the engine, so odd members can be mixed in: a
// repeated alternative, one without a key, and a number among the needs.
TEST(AnswerQuestion, EngineReplyBecomesAReading) {
  const ReadingReply reply = reading_from_reply(
      "lmtd", json(R"({"capability":"lmtd","name":"X","request":{"target":"lmtd"},)"
                   R"("inputs":{"Th_in":"150 degC","arrangement":"counterflow","n":3},)"
                   R"("alternatives":[{"capability":"lmtd"},{"capability":"newton_cooling","name":"N"},)"
                   R"({"capability":"newton_cooling"},{"name":"no key"}],)"
                   R"("outcome":"SOLVED","message":"m","answer":{},"needs":["a",1,"b"]})"));
  const auto* read = std::get_if<Reading>(&reply);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->reading.key, "lmtd");
  EXPECT_EQ(read->reading.model_id, "thermofluids");
  EXPECT_FALSE(read->reading.topic.empty()) << "the topic index lists it";
  // String inputs are split into value and unit as value_display_text does it, and the bare number
  // 3 becomes the text "3" without a unit.
  EXPECT_EQ(read->inputs, (std::vector<ReadingInput>{{"Th_in", "150", "degC"}, {"arrangement", "counterflow", ""}, {"n", "3", ""}}));
  EXPECT_EQ(read->target, "lmtd");
  // Four alternatives shrink to one: the first is the reading itself, the third repeats the
  // second, and the fourth has no capability key.
  ASSERT_EQ(read->alternatives.size(), 1u);
  EXPECT_EQ(read->alternatives[0].key, "newton_cooling");
  EXPECT_TRUE(read->answered);
  EXPECT_EQ(read->needs, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read->message, "m");

  // An answer object alone does not make a reading answered; with the outcome AMBIGUOUS it is
  // still false.
  const ReadingReply ambiguous_read =
      reading_from_reply("lmtd", json(R"({"capability":"lmtd","outcome":"AMBIGUOUS","answer":{}})"));
  EXPECT_FALSE(std::get<Reading>(ambiguous_read).answered);
}

// An ambiguous question keeps the engine's message and lists at most six of its alternatives.
// Eight identical ones give six, so repeats are not removed here as they are for a reading.
TEST(AnswerQuestion, UnreadRepliesOfferTheClosestCapabilities) {
  std::string alternatives;
  for (int i = 0; i < 8; ++i) alternatives += std::string(i ? "," : "") + R"({"capability":"newton_cooling"})";
  const ReadingReply ambiguous =
      reading_from_reply("q", json(R"({"outcome":"AMBIGUOUS","message":"Which one?","alternatives":[)" + alternatives + "]}"));
  const auto& which = std::get<NotRead>(ambiguous);
  EXPECT_EQ(which.message, "Which one?");
  EXPECT_EQ(which.closest.size(), 6u);

  // Out of scope, the engine's message is replaced by the window's own advice. The reply brings no
  // alternatives, so the list has to come from a search for the question's words.
  const ReadingReply outside =
      reading_from_reply("heat exchanger", json(R"({"outcome":"OUT_OF_SCOPE","message":"engine's own words"})"));
  const auto& offered = std::get<NotRead>(outside);
  EXPECT_EQ(offered.message,
            "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
  EXPECT_FALSE(offered.closest.empty()) << "the search fills in";
  EXPECT_LE(offered.closest.size(), 6u);
}

TEST(SearchResults, OneEntryCacheKeyedByTextAndLimit) {
  // The counter may already have moved through earlier tests in the same process, so every check
  // below is a difference from this start.
  const std::uint64_t start = search_engine_calls();
  const auto rows = collect_search_results("energy", 60);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(search_engine_calls(), start + 1);
  EXPECT_EQ(collect_search_results("energy", 60), rows);
  // Leading blanks do not change the cache key, so this is answered without a call. A trailing
  // blank does change it, which is why "energy " further down costs one.
  EXPECT_EQ(collect_search_results("  energy", 60), rows);
  EXPECT_EQ(search_engine_calls(), start + 1);
  // Blank text gives no rows and never reaches the engine.
  EXPECT_TRUE(collect_search_results("   ", 60).empty());
  EXPECT_EQ(search_engine_calls(), start + 1);
  collect_search_results("energy ", 60);
  EXPECT_EQ(search_engine_calls(), start + 2);
  // The limit is part of the key: the same words with another limit are searched again rather than
  // cut from cached rows.
  const auto few = collect_search_results("energy", 3);
  EXPECT_EQ(search_engine_calls(), start + 3);
  EXPECT_EQ(few.size(), 3u);
  // Rows run from the highest score down, and equal scores are ordered by key. The key comparison
  // is strict, so a row listed twice in succession would fail as well.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const bool ordered = rows[i - 1].score > rows[i].score ||
                         (rows[i - 1].score == rows[i].score && rows[i - 1].key < rows[i].key);
    EXPECT_TRUE(ordered) << rows[i - 1].key << " before " << rows[i].key;
  }
}

// The ending is cut only when an optional minus and at least one digit are all that stands before
// it. "2.50" does not end in ".0", "1e5.0" has a letter before it, and "-.0" has no digit.
TEST(IntegralDecimals, OnlyWholeNumbersLoseTheirPointZero) {
  EXPECT_EQ(trim_integral_decimal("12.0"), "12");
  EXPECT_EQ(trim_integral_decimal("-3.0"), "-3");
  for (const char* kept : {"2.50", "1e5.0", "-.0", ".0", "2.5", "a.0"}) EXPECT_EQ(trim_integral_decimal(kept), kept);
}

// GoogleTest builds a new fixture for every test, so the application and context start fresh each
// time. The tests act on both through the same calls and then look at the page that results.
class OpeningReadings : public ::testing::Test {
 protected:
  void SetUp() override { app = make_main_app(); }
  // Leaves the outcome, message, needs and answered flag at their defaults; a test that depends on
  // one of them sets it before storing the reading in the application.
  Reading reading_of(std::string key, std::vector<ReadingInput> inputs) {
    Reading reading;
    reading.reading = find_model_entry("thermofluids", key, "", "", 0);
    reading.inputs = std::move(inputs);
    return reading;
  }
  // Finds a row of the open page by symbol, so a capability page must be open. It returns a
  // reference into that page's form and has nothing to refer to for an unknown symbol, hence the
  // exception.
  const InputRow& input(std::string_view symbol) {
    for (const InputRow& row : capability_page(app)->form.inputs)
      if (row.symbol == symbol) return row;
    throw std::runtime_error("no input " + std::string(symbol));
  }
  MainApp app;
  WindowContext context;
};

// One call has a wrong key and the other a wrong model. The generation still being 0 shows that no
// computation was started on the way.
TEST_F(OpeningReadings, UnknownCapabilitiesOrModelsChangeNothing) {
  open_capability(app, context, "thermofluids", "no_such_capability", true);
  open_capability(app, context, "elsewhere", "lmtd", true);
  EXPECT_TRUE(std::holds_alternative<NoPage>(app.page));
  EXPECT_EQ(app.compute_generation, 0u);
}

// The form is changed by hand between two openings of the same capability. The second must bring
// back the example value and clear the edited mark, and each opening starts one computation, so
// the generation ends at 2.
TEST_F(OpeningReadings, OpeningResetsTheWorkedExampleAndComputes) {
  open_capability(app, context, "thermofluids", "newton_cooling", true);
  capability_page(app)->form.inputs[0].value = "999";
  capability_page(app)->edited = true;
  open_capability(app, context, "thermofluids", "newton_cooling", true);
  const CapabilityPage* page = capability_page(app);
  EXPECT_EQ(page->form.inputs[0].value, page->form.inputs[0].example_value);
  EXPECT_FALSE(page->edited);
  EXPECT_EQ(app.compute_generation, 2u);
  EXPECT_EQ(app.open_ids, (std::pair<std::string, std::string>{"thermofluids", "newton_cooling"}));
  EXPECT_FALSE(page->topic.empty());
}

// "300.0" is entered as "300" and 2.5 stays as it is. Th_out was not stated, so its example value
// is removed instead of being mixed with the question's numbers.
TEST_F(OpeningReadings, StatedValuesReplaceTheExampleAndOthersAreEmptied) {
  Reading reading = reading_of("lmtd", {{"Th_in", "300.0", "K"}, {"Tc_in", "2.5", "degC"}});
  reading.needs = {"Th_out"};
  app.reading = reading;
  open_reading_choice(app, context, "thermofluids", "lmtd");
  const CapabilityPage* page = capability_page(app);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->edited);
  EXPECT_EQ(input("Th_in").value, "300");
  EXPECT_EQ(input("Th_in").unit, "K");
  EXPECT_EQ(input("Tc_in").value, "2.5");
  EXPECT_TRUE(input("Th_out").value.empty());
  EXPECT_EQ(app.input_hint, "Th_out") << "the reading's own capability hints its first need";
  EXPECT_EQ(app.reading_origin, (std::pair<std::string, std::string>{"thermofluids", "lmtd"}));
}

// A question that stated none of the inputs leaves none of the worked example's values behind:
// computed, they would answer as if the question had given them.
TEST_F(OpeningReadings, AReadingWithoutStatedValuesEmptiesTheForm) {
  // The only stated symbol does not exist in the form, so no row receives a value. With no needs
  // listed either, the hint falls to the first input.
  app.reading = reading_of("lmtd", {{"unrelated", "1", ""}});
  open_reading_choice(app, context, "thermofluids", "lmtd");
  const CapabilityPage* page = capability_page(app);
  EXPECT_TRUE(page->edited);
  for (const InputRow& row : page->form.inputs) EXPECT_EQ(row.value, "") << row.symbol;
  EXPECT_EQ(app.input_hint, page->form.inputs.front().symbol);
}

// The question's own reading is computed at once only when the engine answered it; otherwise the
// page shows the reading's outcome and message in place of an answer. A capability chosen among
// the readings computes at once, so it shows its own outcome and message. Either way the form
// holds the question's values and nothing else.
TEST_F(OpeningReadings, OnlyTheAnsweredReadingIsComputedAtOnce) {
  struct Case {
    const char* outcome;
    bool answered;
    const char* open;  // the reading's own capability or its alternative
    std::vector<ReadingInput> stated;
    bool computes;
  };
  const std::vector<ReadingInput> values{{"Th_in", "150", "degC"}};
  // In the rows that open the reading's own "lmtd", only SOLVED computes. The INVALID_INPUT row is
  // marked answered and still does not, so the flag alone is not enough. The rows that open the
  // alternative all compute, whatever the outcome and with or without stated values.
  const Case cases[] = {
      {"SOLVED", true, "lmtd", values, true},
      {"NEEDS_INPUT", false, "lmtd", values, false},
      {"NEEDS_INPUT", false, "lmtd", {}, false},
      {"AMBIGUOUS", false, "lmtd", values, false},
      {"INVALID_INPUT", true, "lmtd", values, false},
      {"AMBIGUOUS", false, "hx_effectiveness_ntu", values, true},
      {"NEEDS_INPUT", false, "hx_effectiveness_ntu", {}, true},
      {"SOLVED", true, "hx_effectiveness_ntu", values, true},
      {"SOLVED", true, "hx_effectiveness_ntu", {}, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.outcome) + " opened on " + c.open + (c.stated.empty() ? " without values" : "");
    // A new application for each case, so that no page, reading or generation carries over from
    // the case before.
    app = make_main_app();
    // A computation of the previous page still in flight must not land on the new one.
    open_capability(app, context, "thermofluids", "newton_cooling", true);
    // Taken before the reading is opened: it is the generation of the newton_cooling computation,
    // which the late result below pretends to come from.
    const std::uint64_t earlier = app.compute_generation;
    Reading reading = reading_of("lmtd", c.stated);
    reading.alternatives = {find_model_entry("thermofluids", "hx_effectiveness_ntu", "", "", 0)};
    reading.outcome = c.outcome;
    reading.message = "m";
    reading.answered = c.answered;
    app.reading = reading;
    open_reading_choice(app, context, "thermofluids", c.open);
    const CapabilityPage* page = capability_page(app);
    ASSERT_TRUE(page) << label;
    EXPECT_EQ(page->computing, c.computes) << label;
    // A computation must either have started or not be wanted; in neither case may one be left
    // waiting to start later.
    EXPECT_FALSE(app.compute_due) << label;
    for (const InputRow& row : page->form.inputs) {
      const bool stated = row.symbol == "Th_in" && !c.stated.empty();
      // Th_in is the only symbol a case states. Every other row must be empty, and without stated
      // values Th_in must be empty too, so no example value survives.
      EXPECT_EQ(row.value, stated ? "150" : "") << label << ": " << row.symbol;
    }
    if (c.computes) {
      // While the computation runs the page has no answer, so an older one cannot be taken for the
      // new result.
      EXPECT_FALSE(page->answer) << label;
      continue;
    }
    ASSERT_TRUE(page->answer) << label;
    EXPECT_FALSE(page->answer->solved) << label;
    EXPECT_EQ(page->answer->outcome, c.outcome) << label;
    EXPECT_EQ(page->answer->message, "m") << label;
    EXPECT_TRUE(page->answer->rows.empty()) << label;
    // Delivers a solved result with the old generation. Were it accepted, the page would show
    // SOLVED in place of the outcome that the reading gave it.
    accept_worker_result(app, context, worker::Computed{ComputedAnswer{"SOLVED", "", {}, {}, {}, {}, 1, true}, {}, earlier});
    EXPECT_EQ(page->answer->outcome, c.outcome) << label << ": the earlier page's result is dropped";
  }
}

// A question that was not read opens its closest capability with the worked example in the form,
// but the worked example's value is no answer to it: nothing is computed.
TEST_F(OpeningReadings, AQuestionNotReadOpensItsClosestCapabilityUncomputed) {
  open_capability(app, context, "thermofluids", "newton_cooling", true);
  const std::uint64_t earlier = app.compute_generation;
  // Carries the current reading generation, so that the reply counts as the latest one; its single
  // closest capability is then opened.
  accept_worker_result(app, context,
                       worker::Read{"q", NotRead{"not read", {find_model_entry("thermofluids", "lmtd", "", "", 0)}},
                                    app.reading_generation});
  const CapabilityPage* page = capability_page(app);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->key, "lmtd");
  EXPECT_FALSE(page->computing);
  // The form still holds the untouched worked example, which is why it does not count as edited
  // although nothing was computed for it.
  EXPECT_FALSE(page->edited);
  for (const InputRow& row : page->form.inputs) EXPECT_EQ(row.value, row.example_value) << row.symbol;
  ASSERT_TRUE(page->answer);
  EXPECT_FALSE(page->answer->solved);
  // Checks the title the user sees rather than the outcome code, which this test leaves open.
  EXPECT_EQ(outcome_title(page->answer->outcome), "Not computed");
  EXPECT_EQ(page->answer->message, "not read");
  // The page already holds an unsolved answer with the reading's message, and the outdated result
  // must not replace it.
  accept_worker_result(app, context, worker::Computed{ComputedAnswer{"SOLVED", "", {}, {}, {}, {}, 1, true}, {}, earlier});
  EXPECT_FALSE(page->answer->solved) << "the earlier page's result is dropped";
}

// The reading's message says what the question lacked; once an input it names is filled it is no
// longer true of the form, and it is not shown beside an answer that repeats it.
TEST_F(OpeningReadings, TheReadingsMessageGoesWhileItIsTrueOfTheForm) {
  Reading reading = reading_of("lmtd", {{"Th_in", "150", "degC"}});
  reading.outcome = "NEEDS_INPUT";
  reading.message = "it needs: Th_out";
  reading.needs = {"Th_out"};
  app.reading = reading;
  open_reading_choice(app, context, "thermofluids", "lmtd");
  // A reference, so the edits below change the very form and answer that reading_message_shown
  // looks at.
  CapabilityPage& page = *capability_page(app);
  // Opening a reading that was not answered puts its message into the page's answer, so showing it
  // again would print it twice.
  EXPECT_FALSE(reading_message_shown(reading, true, page)) << "the held answer carries it";
  // With other words in the answer the reading's message is no longer repeated there, and it
  // appears again.
  page.answer->message = "lmtd needs Tc_in";
  EXPECT_TRUE(reading_message_shown(reading, true, page));
  EXPECT_FALSE(reading_message_shown(reading, false, page)) << "not on another capability";
  // The first input is not the one the reading needs, so filling it does not make "it needs:
  // Th_out" untrue.
  page.form.inputs.front().value = "1";
  EXPECT_TRUE(reading_message_shown(reading, true, page)) << "an input it does not name";
  for (InputRow& row : page.form.inputs)
    if (row.symbol == "Th_out") row.value = "80";
  EXPECT_FALSE(reading_message_shown(reading, true, page));
}

// The read target replaces the form's own, and its row keeps the example value although the
// question did not state it. The other rows follow the usual rule: q is filled, and Ts, which was
// not stated, is emptied and becomes the hint because the reading lists no needs.
TEST_F(OpeningReadings, AFormulaTakesTheReadTargetAndKeepsItsRow) {
  Reading reading = reading_of("newton_cooling", {{"q", "500", "W"}, {"h", "10", "W/(m^2*K)"}});
  reading.target = "A";
  app.reading = reading;
  open_reading_choice(app, context, "thermofluids", "newton_cooling");
  const CapabilityPage* page = capability_page(app);
  EXPECT_EQ(page->form.target, "A");
  EXPECT_EQ(input("A").value, input("A").example_value);
  EXPECT_EQ(input("q").value, "500");
  EXPECT_TRUE(input("Ts").value.empty());
  EXPECT_EQ(app.input_hint, "Ts") << "an alternative's hint is its first required empty input";
}

// The candidates are the reading's own capability and its alternatives, less the one that is open.
// With one alternative there is one candidate either way: newton_cooling from lmtd, and lmtd from
// newton_cooling.
TEST_F(OpeningReadings, OtherReadingsLeaveOutTheOpenCapability) {
  Reading reading = reading_of("lmtd", {});
  reading.alternatives = {find_model_entry("thermofluids", "newton_cooling", "", "", 0)};
  auto others = capabilities_matching(reading, "thermofluids", "lmtd");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0]->key, "newton_cooling");
  others = capabilities_matching(reading, "thermofluids", "newton_cooling");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0]->key, "lmtd");
}

// With no page open there must still be some question to offer; once a capability is open, its own
// question is the one used.
TEST_F(OpeningReadings, ExampleQuestionFollowsThePage) {
  const std::string home = example_question(app);
  EXPECT_FALSE(home.empty());
  open_capability(app, context, "thermofluids", "lmtd", false);
  EXPECT_EQ(example_question(app), capability_page(app)->cap_data->question);
}

}  // namespace
}  // namespace velkor
