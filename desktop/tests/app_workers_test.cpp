// The worker channel seen from the window: which results are accepted and which dropped, the
// compute debounce, the ask history, redraw bookkeeping, and jobs that panic.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app_test_support.h"

#include "main_app.h"
#include "panic.h"
#include "window_context.h"
#include "workers.h"

namespace velkor {
namespace {

using namespace std::chrono_literals;

// Polls for at least two minutes, because the result comes from another thread; nullopt means that
// none arrived in time.
std::optional<WorkerResult> wait_for_result(WorkerReceiver& receiver) {
  for (int i = 0; i < 120000; ++i) {
    if (auto result = receiver.try_receive()) return result;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

// Four values for each of the 2 × 2 pixels give 16. The natural size differs from the pixel size
// on purpose, so a test can tell which of the two a slot took over.
std::shared_ptr<const RasterImage> tiny_image() {
  auto image = std::make_shared<RasterImage>();
  image->width = image->height = 2;
  image->natural_width = 260;
  image->natural_height = 170;
  image->pixels.assign(16, 255);
  return image;
}

worker::Computed computed(std::uint64_t generation, std::size_t figures) {
  worker::Computed result;
  result.generation = generation;
  result.answer.outcome = "SOLVED";
  result.answer.solved = true;
  for (std::size_t i = 0; i < figures; ++i) result.figures.push_back({"s", "t", "c", "<svg/>", tiny_image()});
  return result;
}

// Fixture with the lmtd page open and results made by hand, so acceptance can be tested without
// waiting for a worker. Each result carries the generation it was started for, and it counts only
// while that equals the app's own counter.
class WorkerResults : public ::testing::Test {
 protected:
  void SetUp() override {
    app = make_main_app();
    open_capability(app, context, "thermofluids", "lmtd", false);
    ASSERT_TRUE(capability_page(app));
    // Computing and reading have separate counters. Different values here would expose a check
    // against the wrong one.
    app.compute_generation = 5;
    app.reading_generation = 3;
    capability_page(app)->computing = true;
  }
  MainApp app;
  WindowContext context;
};

TEST_F(WorkerResults, OnlyCurrentResultsAreAccepted) {
  struct Case {
    const char* name;
    std::function<WorkerResult()> result;
    bool page_open;
    bool accepted;
  };
  const Case cases[] = {
      {"computed, current", [] { return computed(5, 1); }, true, true},
      {"computed, older generation", [] { return computed(4, 1); }, true, false},
      {"computed, no page open", [] { return computed(5, 1); }, false, false},
      {"figure, current", [] { return worker::FigureDrawn{tiny_image(), 5, 0, 640, false, true}; }, true, true},
      {"figure, index past the list", [] { return worker::FigureDrawn{tiny_image(), 5, 1, 640, false, true}; }, true, false},
      {"figure, older generation", [] { return worker::FigureDrawn{tiny_image(), 4, 0, 640, false, true}; }, true, false},
      {"read, current", [] { return worker::Read{"q", NotRead{"m", {}}, 3}; }, true, true},
      {"read, older generation", [] { return worker::Read{"q", NotRead{"m", {}}, 2}; }, true, false},
  };
  for (const Case& c : cases) {
    // Each case changes the app, so the fixture is rebuilt for every one.
    SetUp();
    accept_worker_result(app, context, computed(5, 1));  // one figure on the page for the figure cases
    CapabilityPage* page = capability_page(app);
    // Clears what the preparing result left, so that an answer found afterwards can only come from
    // the case's own result.
    page->answer.reset();
    page->computing = true;
    app.reading_busy = true;
    if (!c.page_open) app.page = NoPage{};
    // The factory is called twice: this copy tells which kind to check, the other is handed over.
    const WorkerResult result = c.result();
    accept_worker_result(app, context, c.result());
    // Fetched again because assigning NoPage destroys the page the old pointer referred to.
    page = capability_page(app);
    bool accepted = false;
    if (std::holds_alternative<worker::Computed>(result)) accepted = page && page->answer && !page->computing;
    // The figure cases all keep the page open, so page is not null here. The width 640 comes from
    // the message, as the image itself is 2 pixels wide.
    if (std::holds_alternative<worker::FigureDrawn>(result)) accepted = page->figures[0].panel.drawn_width == 640;
    if (std::holds_alternative<worker::Read>(result)) accepted = !app.reading_busy && app.asked_question == "q";
    EXPECT_EQ(accepted, c.accepted) << c.name;
  }
}

TEST_F(WorkerResults, AcceptedFiguresBecomeNamedTextures) {
  app.enlarge_request = 1;
  accept_worker_result(app, context, computed(5, 2));
  const CapabilityPage* page = capability_page(app);
  ASSERT_EQ(page->figures.size(), 2u);
  // The name is built from the generation, the figure's index and "first" for the drawing that
  // came with the answer.
  EXPECT_TRUE(context.textures().find("fig-5-0-first").valid());
  EXPECT_TRUE(context.textures().find("fig-5-1-first").valid());
  // The slot takes the natural size of the image, not its 2 × 2 pixels.
  EXPECT_EQ(page->figures[0].size, (std::pair{260.f, 170.f}));
  EXPECT_EQ(app.enlarged_figure, 1u);
  EXPECT_FALSE(app.enlarge_request);

  accept_worker_result(app, context, worker::FigureDrawn{tiny_image(), 5, 1, 900, true, true});
  EXPECT_TRUE(context.textures().find("fig-5-1-true").valid());
  // A failed redraw keeps the texture but records what was asked for.
  accept_worker_result(app, context, worker::FigureDrawn{nullptr, 5, 0, 700, false, true});
  const FigureTexture& panel = capability_page(app)->figures[0].panel;
  EXPECT_TRUE(panel.texture && panel.texture->valid());
  // This is the width last asked for, which after a failure is not the width of the texture still
  // shown.
  EXPECT_EQ(panel.drawn_width, 700u);
}

TEST_F(WorkerResults, EnlargeRequestPastTheFiguresIsDropped) {
  // Two figures have the indices 0 and 1, so 2 is just past the end.
  app.enlarge_request = 2;
  accept_worker_result(app, context, computed(5, 2));
  EXPECT_FALSE(app.enlarged_figure);
  EXPECT_FALSE(app.enlarge_request);
  ++app.compute_generation;
  // This answer does have a figure 2, yet nothing is enlarged: the request was dropped with the
  // earlier answer and not saved for a longer list.
  accept_worker_result(app, context, computed(6, 3));
  EXPECT_FALSE(app.enlarged_figure);
}

TEST_F(WorkerResults, FigureWithoutPixelsKeepsItsPlace) {
  worker::Computed result = computed(5, 1);
  result.figures[0].image.reset();
  accept_worker_result(app, context, std::move(result));
  const FigureSlot& slot = capability_page(app)->figures[0];
  EXPECT_FALSE(slot.panel.texture);
  // Without an image there is no natural size to take, so the slot gets 520 × 340 and later
  // figures keep their indices.
  EXPECT_EQ(slot.size, (std::pair{520.f, 340.f}));
}

TEST_F(WorkerResults, ComputeStartsOnce350msAfterTheLastEdit) {
  // The current time is passed in, so the test steps through the delay without sleeping.
  // compute_due holds the moment of the last edit, not the moment the computation should start.
  const Instant t0 = SteadyClock::now();
  const std::uint64_t before = app.compute_generation;
  app.compute_due = t0;
  run_compute_debounce(app, context, t0 + 300ms);
  EXPECT_EQ(app.compute_generation, before);
  app.compute_due = t0 + 300ms;  // another edit pushes it back
  // 600 − 300 = 300 ms since the second edit, still too early even though 600 ms have passed since
  // the first.
  run_compute_debounce(app, context, t0 + 600ms);
  EXPECT_EQ(app.compute_generation, before);
  // 650 − 300 = 350 ms: the limit itself is enough to start.
  run_compute_debounce(app, context, t0 + 650ms);
  EXPECT_EQ(app.compute_generation, before + 1);
  EXPECT_FALSE(app.compute_due);
  // The start cleared compute_due, so waiting longer does not start a second computation.
  run_compute_debounce(app, context, t0 + 2s);
  EXPECT_EQ(app.compute_generation, before + 1);

  app.page = NoPage{};
  app.compute_due = t0;
  run_compute_debounce(app, context, t0 + 1s);
  EXPECT_EQ(app.compute_generation, before + 1);
  EXPECT_TRUE(app.compute_due) << "kept until a capability is opened";
}

TEST(AskHistory, NoRepeatOfTheLastAndAtMost100) {
  std::vector<std::string> history;
  remember_question(history, "a");
  remember_question(history, "a");
  remember_question(history, "b");
  remember_question(history, "a");
  // Only the directly preceding question is compared, so "a" may return after "b".
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b", "a"}));
  history.clear();
  for (int i = 1; i <= 101; ++i) remember_question(history, "q" + std::to_string(i));
  ASSERT_EQ(history.size(), 100u);
  // The 101st question pushes out the oldest, q1.
  EXPECT_EQ(history.front(), "q2");
  EXPECT_EQ(history.back(), "q101");
}

TEST(ReadingStart, BlankTextStartsNothingAndATextIsRead) {
  MainApp app = make_main_app();
  WindowContext context;
  app.ask_text = "  \n ";
  start_reading_worker(app, context);
  // Blank text is left as typed, and neither the counter nor the history moves.
  EXPECT_EQ(app.ask_text, "  \n ");
  EXPECT_EQ(app.reading_generation, 0u);
  EXPECT_TRUE(app.ask_history.empty());

  app.ask_text = "  What is the kinetic energy of a 3 kg mass at 4 m/s?  ";
  app.history_cursor = 0;
  start_reading_worker(app, context);
  EXPECT_TRUE(app.ask_text.empty());
  EXPECT_FALSE(app.history_cursor);
  EXPECT_EQ(app.reading_generation, 1u);
  EXPECT_TRUE(app.reading_busy);
  // The question is stored without its surrounding spaces, and the worker receives that same
  // trimmed text, as the reply shows below.
  EXPECT_EQ(app.ask_history, (std::vector<std::string>{"What is the kinetic energy of a 3 kg mass at 4 m/s?"}));
  auto result = wait_for_result(app.worker_rx);
  ASSERT_TRUE(result);
  const auto* read = std::get_if<worker::Read>(&*result);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->generation, 1u);
  EXPECT_EQ(read->question, app.ask_history[0]);
}

TEST(ComputeStart, NothingWithoutACapabilityPage) {
  MainApp app = make_main_app();
  WindowContext context;
  start_compute_worker(app, context);
  EXPECT_EQ(app.compute_generation, 0u);
}

// Stand in for a model and a reader that fail; panic does not return, so no value is needed.
const tq::SubjectModel& panicking_model() { tq::panic("the model is broken"); }
std::string_view no_descriptor() { return ""; }
ReadingReply panicking_reader(std::string_view) { tq::panic("the reader is broken"); }

TEST(PanickingJobs, BecomeTheirFixedMessages) {
  auto [tx, rx] = make_channel<WorkerResult>();
  const ModelRegistration broken{"thermofluids", &panicking_model, &no_descriptor};
  // The sender is copied into the job, because the reading job below uses it again.
  ComputeJob compute{tx, *find_capability_data("lmtd"), &broken, {}, 7, true};
  run_compute_worker(std::move(compute));
  // The job ran on this thread, so its result is already in the channel and no waiting is needed.
  auto result = rx.try_receive();
  ASSERT_TRUE(result);
  const auto& computed = std::get<worker::Computed>(*result);
  EXPECT_EQ(computed.answer.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(computed.answer.message, "This computation stopped unexpectedly. Try other inputs.");
  EXPECT_FALSE(computed.answer.solved);
  EXPECT_TRUE(computed.figures.empty());
  // Generation and theme come back even after a panic, so the window can still match the failure
  // to its request.
  EXPECT_EQ(computed.generation, 7u);
  EXPECT_TRUE(computed.dark);

  run_reading_worker(ReadingJob{tx, "q", {}, 4, &panicking_reader});
  result = rx.try_receive();
  ASSERT_TRUE(result);
  const auto& read = std::get<worker::Read>(*result);
  EXPECT_EQ(read.reply, ReadingReply(NotRead{"Reading this question stopped unexpectedly. Try other words.", {}}));
  EXPECT_EQ(read.generation, 4u);
}

TEST(FigureRedraw, OneRequestInFlightAndNoneOnceDrawn) {
  MainApp app = make_main_app();
  WindowContext context;
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340"><rect width="10" height="10"/></svg>)";
  FigureTexture texture;
  start_figure_worker(texture, svg, 520, 1040, false, 9, 0, false, app.worker_tx, context);
  // pending_dark is an optional: holding false means a light drawing is under way, while empty
  // means none is.
  EXPECT_EQ(texture.pending_dark, false);
  start_figure_worker(texture, svg, 520, 800, false, 9, 0, false, app.worker_tx, context);
  // The request for 800 is ignored, not queued, so the pending width stays 1040.
  EXPECT_EQ(texture.pending_width, 1040u) << "a second request waits for the first";

  auto result = wait_for_result(app.worker_rx);
  ASSERT_TRUE(result);
  const auto& drawn = std::get<worker::FigureDrawn>(*result);
  ASSERT_TRUE(drawn.image);
  EXPECT_EQ(drawn.image->width, 1040u);
  // The result was taken straight from the channel, so the test itself records it on the texture;
  // until pending_dark is cleared, further requests are held back.
  texture.pending_dark.reset();
  texture.texture = load_figure_texture(context, "fig-9-0-false", *drawn.image);
  texture.drawn_width = drawn.width;
  texture.drawn_dark = drawn.dark;
  start_figure_worker(texture, svg, 520, 1040, false, 9, 0, false, app.worker_tx, context);
  EXPECT_FALSE(texture.pending_dark) << "already drawn at that width and theme";
  start_figure_worker(texture, svg, 520, 1040, true, 9, 0, false, app.worker_tx, context);
  EXPECT_EQ(texture.pending_dark, true) << "the other theme is drawn again";
  // Takes the second drawing too, which proves that the theme change really started a worker.
  EXPECT_TRUE(wait_for_result(app.worker_rx));
}

}  // namespace
}  // namespace velkor
