// Questions asked in the window without a display, through the real engine: a question the engine
// could not answer opens with its values but shows no answer (in the panels and in the state
// scripts read) until the user types a value, presses Compute, or a compute action runs; a
// question it answered is computed at once, and so is a reading the user chooses. Values that
// actions set after a question are the values the page computes with.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "app_test_support.h"

#include "figures_panel.h"
#include "intent.h"
#include "main_app.h"
#include "main_window.h"
#include "state_snapshot.h"
#include "test_support.h"
#include "window_context.h"
#include "windowless.h"

namespace velkor {
namespace {

using tq::json::Value;

std::string text_at(const Value& object, std::string_view key) {
  const Value* member = object.get(key);
  return member && member->as_string() ? *member->as_string() : "<" + std::string(key) + " not a text>";
}

class QuestionsInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::clean_data_folder();
    WindowSettings settings;
    settings.inner_size = {1320, 900};
    window = std::make_unique<WindowlessWindow>(settings, [](WindowContext& context) {
      return create_main_window_app(context, LaunchOptions{}, RendererKind::None);
    });
    set_animations_enabled(window->context(), false);
    window->run_frame();
  }
  void TearDown() override { testing::wait_for_workers(); }

  MainApp& app() { return static_cast<MainAppWindow*>(window->app())->app; }
  CapabilityPage& page() { return *capability_page(app()); }
  Value snapshot() { return app_state_snapshot(app(), window->context()); }

  // Frames, with the workers given time between them, until the condition holds.
  bool frames_until(const std::function<bool()>& done) {
    for (int i = 0; i < 12000; ++i) {
      window->run_frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool settled() {
    const CapabilityPage* open = capability_page(app());
    return !app().reading_busy && !app().compute_due && app().queued_actions.empty() && open && !open->computing;
  }
  void ask(std::string question) {
    app().queued_actions.push_back(act::Ask{std::move(question)});
    ASSERT_TRUE(frames_until([&] { return settled(); }));
  }
  void click(std::string_view region) {
    const auto found = app().view.regions.find(std::string(region));
    ASSERT_NE(found, app().view.regions.end()) << region;
    const ImVec2 centre((found->second.min.x + found->second.max.x) / 2, (found->second.min.y + found->second.max.y) / 2);
    window->push_event(PointerMoved{centre});
    window->push_event(PointerButtonEvent{centre, PointerButton::Primary, true, {}});
    window->push_event(PointerButtonEvent{centre, PointerButton::Primary, false, {}});
    // The press and the release take a frame each.
    window->run_frame();
    window->run_frame();
  }

  // The page shows the reading's outcome and message and no value, and nothing is on its way.
  void expect_not_computed(std::string_view key, std::string_view title) {
    ASSERT_TRUE(app().reading);
    EXPECT_FALSE(app().reading->answered);
    EXPECT_EQ(page().key, key);
    const std::uint64_t generation = app().compute_generation;
    for (int i = 0; i < 4; ++i) window->run_frame();
    EXPECT_EQ(app().compute_generation, generation) << "nothing computes by itself";
    EXPECT_FALSE(page().computing);
    EXPECT_FALSE(app().compute_due);
    const Value shown = snapshot();
    const Value& answer = *shown.get("answer");
    EXPECT_EQ(text_at(answer, "state"), "refused");
    EXPECT_EQ(text_at(answer, "title"), title);
    EXPECT_EQ(text_at(answer, "message"), app().reading->message);
    EXPECT_EQ(answer.get("values"), nullptr);
    EXPECT_TRUE(shown.get("reading")->get("message")->is_null()) << "the message is shown once, in the answer";
    EXPECT_EQ(no_figure_message(page()), "No figure: these inputs were not computed.");
    EXPECT_TRUE(page().figures.empty());
  }
  // After the user's step, the page holds what the engine computed from the form.
  void expect_computed(std::string_view state) {
    ASSERT_TRUE(frames_until([&] { return settled(); }));
    const Value answer = *snapshot().get("answer");
    EXPECT_EQ(text_at(answer, "state"), state);
    EXPECT_NE(text_at(answer, "message"), app().reading->message) << "the engine's own reply, not the reading's";
  }

  std::filesystem::path folder;
  std::unique_ptr<WindowlessWindow> window;
};

TEST_F(QuestionsInTheWindow, AnAnsweredQuestionShowsItsAnswerAtOnce) {
  ask("What is the absolute pressure at a depth of 10 m in a lake of water with density 1000 kg/m^3?");
  ASSERT_TRUE(app().reading);
  EXPECT_TRUE(app().reading->answered);
  const Value answer = *snapshot().get("answer");
  EXPECT_EQ(text_at(answer, "state"), "answer");
  ASSERT_TRUE(answer.get("values") && !answer.get("values")->as_array()->empty());
  const Value& first = answer.get("values")->as_array()->front();
  EXPECT_EQ(text_at(first, "symbol"), "P");
  EXPECT_EQ(text_at(first, "digits").substr(0, 6), "199391");
}

TEST_F(QuestionsInTheWindow, AnIncompleteQuestionWaitsForAValueToBeTyped) {
  ask("What is the Reynolds number of water flowing at 2 m/s in a pipe?");
  ASSERT_EQ(app().reading->outcome, "NEEDS_INPUT");
  expect_not_computed("reynolds_number", "Not computed");
  EXPECT_EQ(tq::json::write(*snapshot().get("answer")->get("worked_example")), "false") << "the question's values";
  // The first value the reading needs has the keyboard; typing into it computes after the pause.
  window->push_event(TextEvent{"1000"});
  ASSERT_TRUE(frames_until([&] { return app().compute_due.has_value() || page().computing; }));
  expect_computed("refused");
  const auto typed = std::find_if(page().form.inputs.begin(), page().form.inputs.end(),
                                  [](const InputRow& row) { return row.value == "1000"; });
  ASSERT_NE(typed, page().form.inputs.end());
  EXPECT_EQ(typed->symbol, app().reading->needs.front());
}

TEST_F(QuestionsInTheWindow, AQuestionOfSeveralReadingsWaitsForCompute) {
  ask("carnot COP between -10C and 20C?");
  ASSERT_EQ(app().reading->outcome, "AMBIGUOUS");
  expect_not_computed("carnot_cop_refrigerator", "More than one reading");
  click("compute_button");
  expect_computed("answer");
  ASSERT_FALSE(page().answer->rows.empty());
  EXPECT_EQ(page().answer->rows.front().exact_text.substr(0, 5), "8.771");

  // Choosing the other reading settles the question: that capability computes at once with the
  // question's values.
  click("reading:1");
  ASSERT_TRUE(frames_until([&] { return settled() && page().key == "carnot_cop_heat_pump"; }));
  expect_computed("answer");
  ASSERT_FALSE(page().answer->rows.empty());
  EXPECT_EQ(page().answer->rows.front().exact_text.substr(0, 5), "9.771");
  EXPECT_EQ(text_at(*snapshot().get("answer"), "title"), "Answer");
}

// A reading chosen among the others shows what its own capability makes of the question's values,
// never the message the engine gave for another capability, nor a worked example's answer.
TEST_F(QuestionsInTheWindow, AChosenReadingShowsItsOwnOutcome) {
  struct Case {
    std::string question;
    std::uint64_t choice;
    std::string opens;
  };
  const Case cases[] = {
      {"What is the Reynolds number of water flowing at 2 m/s in a pipe?", 1, "reynolds_number_kinematic"},
      {"What is the heat transfer coefficient?", 3, "biot_number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    ask(c.question);
    const std::string read_message = app().reading->message;
    ASSERT_EQ(app().reading->outcome, "NEEDS_INPUT");
    app().queued_actions.push_back(act::Reading{c.choice});
    ASSERT_TRUE(frames_until([&] { return settled() && page().key == c.opens; }));
    const Value answer = *snapshot().get("answer");
    EXPECT_EQ(text_at(answer, "state"), "refused");
    EXPECT_NE(text_at(answer, "message"), read_message);
    EXPECT_NE(text_at(answer, "message").find(c.opens), std::string::npos) << "the engine's reply for " << c.opens;
    EXPECT_EQ(answer.get("values"), nullptr);
  }
}

// After a question the window did not answer, the form holds only what the question said: the
// inputs the reading names as missing are the empty ones, and no worked example's value is shown
// as the question's answer.
TEST_F(QuestionsInTheWindow, AQuestionNotAnsweredLeavesNoWorkedExampleBehind) {
  ask("What is the heat transfer coefficient?");
  ASSERT_EQ(app().reading->outcome, "NEEDS_INPUT");
  expect_not_computed("radiation_heat_transfer_coefficient", "Not computed");
  ASSERT_FALSE(app().reading->needs.empty());
  for (const std::string& need : app().reading->needs) {
    const auto row = std::find_if(page().form.inputs.begin(), page().form.inputs.end(),
                                  [&](const InputRow& input) { return input.symbol == need; });
    ASSERT_NE(row, page().form.inputs.end()) << need;
    EXPECT_EQ(row->value, "") << need;
  }

  ask("What is the colour of the sky at noon?");
  ASSERT_TRUE(app().unread_question);
  const Value shown = snapshot();
  const Value& answer = *shown.get("answer");
  EXPECT_EQ(text_at(answer, "state"), "refused");
  EXPECT_EQ(text_at(answer, "title"), "Not computed");
  EXPECT_EQ(answer.get("values"), nullptr);
  EXPECT_EQ(tq::json::write(*shown.get("capability")->get("worked_example")), "true") << "the inputs hold it";
  // Computing is the user's step; the worked example then answers as itself.
  app().queued_actions.push_back(act::Compute{});
  ASSERT_TRUE(frames_until([&] { return settled() && page().answer->solved; }));
}

// The first input the question left empty holds the keyboard focus; values that actions set
// afterwards, and a reset, are what the page holds and computes with.
TEST_F(QuestionsInTheWindow, ValuesSetAfterAQuestionAreTheValuesComputed) {
  ask("What is the Reynolds number of water at 2 m/s in a 5 cm pipe?");
  ASSERT_EQ(app().reading->needs.front(), "rho");
  const auto row = [&](std::string_view symbol) -> InputRow& {
    return *std::find_if(page().form.inputs.begin(), page().form.inputs.end(),
                         [&](const InputRow& input) { return input.symbol == symbol; });
  };
  for (int i = 0; i < 3; ++i) window->run_frame();  // the hint's field takes the focus
  app().queued_actions.push_back(act::Set{"rho", "1000", "kg/m^3"});
  app().queued_actions.push_back(act::Set{"mu", "0.001", "Pa*s"});
  for (int i = 0; i < 3; ++i) window->run_frame();
  EXPECT_EQ(row("rho").value, "1000");
  EXPECT_EQ(row("mu").value, "0.001");
  app().queued_actions.push_back(act::Compute{});
  expect_computed("answer");
  ASSERT_FALSE(page().answer->rows.empty());
  EXPECT_EQ(page().answer->rows.front().exact_text.substr(0, 6), "100000");
  EXPECT_TRUE(snapshot().get("reading")->get("message")->is_null()) << "what it needed is there now";
}

TEST_F(QuestionsInTheWindow, AResetAfterAQuestionBringsBackTheWorkedExample) {
  ask("What is the Reynolds number of water at 2 m/s in a 5 cm pipe?");
  for (int i = 0; i < 3; ++i) window->run_frame();
  app().queued_actions.push_back(act::Reset{});
  ASSERT_TRUE(frames_until([&] { return settled(); }));
  for (const InputRow& input : page().form.inputs) EXPECT_EQ(input.value, input.example_value) << input.symbol;
  EXPECT_TRUE(page().answer->solved);
}

TEST_F(QuestionsInTheWindow, ACorrelationNotChosenWaitsForAComputeAction) {
  ask("friction factor for a smooth pipe at Re = 5e4?");
  ASSERT_EQ(app().reading->outcome, "AMBIGUOUS");
  expect_not_computed("blasius_friction_factor", "More than one reading");
  app().queued_actions.push_back(act::Compute{});
  expect_computed("answer");
}

}  // namespace
}  // namespace velkor
