// What a frame does with the record before anything is drawn: worker results are accepted only
// while they are current (their generation, the open page, the figure list), and the compute
// debounce starts one computation 0.35 s after the last input edit.
#include <algorithm>
#include <string>

#include "main_app.h"
#include "window_context.h"
#include "workers.h"

namespace velkor {

namespace {

// Generation and index keep the names of different answers and figures apart; "-first" keeps this
// texture apart from the redraws of the same figure.
std::string first_texture_name(std::uint64_t generation, std::uint64_t index) {
  return "fig-" + std::to_string(generation) + "-" + std::to_string(index) + "-first";
}

std::string redraw_texture_name(std::uint64_t generation, std::uint64_t index, bool enlarged) {
  return "fig-" + std::to_string(generation) + "-" + std::to_string(index) + "-" + (enlarged ? "true" : "false");
}

void accept_computed(MainApp& app, WindowContext& context, worker::Computed result) {
  CapabilityPage* page = capability_page(app);
  // A result from an older computation, or one arriving after the page was closed, is dropped
  // before it touches anything, so a waiting enlarge request survives it.
  if (result.generation != app.compute_generation || !page) return;
  page->computing = false;
  page->answer = std::move(result.answer);
  std::vector<FigureSlot> slots;
  slots.reserve(result.figures.size());
  for (std::size_t i = 0; i < result.figures.size(); ++i)
    slots.push_back(figure_slot_from_image(context, std::move(result.figures[i]), result.generation, i, result.dark));
  page->figures = std::move(slots);
  // The new answer may have fewer figures than the one the index was chosen in.
  if (page->figure_index >= page->figures.size()) page->figure_index = 0;
  // The request serves one accepted answer: it is cleared even when its index is out of range, so
  // a later answer does not open a figure unexpectedly.
  const auto request = app.enlarge_request;
  app.enlarge_request.reset();
  if (request && *request < page->figures.size()) app.enlarged_figure = *request;
}

void accept_figure(MainApp& app, WindowContext& context, worker::FigureDrawn result) {
  CapabilityPage* page = capability_page(app);
  if (result.generation != app.compute_generation || !page || result.index >= page->figures.size()) return;
  FigureSlot& slot = page->figures[result.index];
  FigureTexture& state = result.enlarged ? slot.enlarged : slot.panel;
  // The pending mark, width and theme are updated even when the drawing failed; the old texture
  // then stays in place.
  state.pending_dark.reset();
  if (result.image)
    state.texture = load_figure_texture(context, redraw_texture_name(result.generation, result.index, result.enlarged),
                                        *result.image);
  state.drawn_width = result.width;
  state.drawn_dark = result.dark;
}

void accept_read(MainApp& app, WindowContext& context, worker::Read result) {
  // Readings have their own generation, so a new computation does not make a reading stale.
  if (result.generation != app.reading_generation) return;
  app.reading_busy = false;
  app.asked_question = std::move(result.question);
  // Each branch clears the other's field before opening a page, so a reading and an unread
  // question are not left side by side.
  if (auto* not_read = std::get_if<NotRead>(&result.reply)) {
    app.reading.reset();
    app.unread_question = std::move(*not_read);
    open_closest_unread(app, context);
    return;
  }
  app.unread_question.reset();
  app.reading = std::move(std::get<Reading>(result.reply));
  // A copy, so that the strings passed on stay valid even if app.reading changes during the call.
  const CapabilitySummary chosen = app.reading->reading;
  open_reading_choice(app, context, chosen.model_id, chosen.key);
}

}  // namespace

FigureSlot figure_slot_from_image(WindowContext& context, FigureImage image, std::uint64_t generation,
                                  std::uint64_t index, bool dark) {
  FigureSlot slot;
  slot.panel.drawn_dark = dark;
  if (image.image) {
    slot.panel.texture = load_figure_texture(context, first_texture_name(generation, index), *image.image);
    // Each side is at least 1 unit, so the size has no zero side. Without an image the slot keeps
    // its default size and has no texture.
    slot.size = {std::max(image.image->natural_width, 1.0f), std::max(image.image->natural_height, 1.0f)};
  }
  // The texture holds the pixels now; a redraw starts again from the SVG.
  image.image.reset();
  slot.image = std::move(image);
  return slot;
}

// Each result is moved into its handler. The last branch takes whatever is left, and std::get
// throws if that is not a Read, so a new kind of result needs its own branch above.
void accept_worker_result(MainApp& app, WindowContext& context, WorkerResult result) {
  if (auto* computed = std::get_if<worker::Computed>(&result)) accept_computed(app, context, std::move(*computed));
  else if (auto* drawn = std::get_if<worker::FigureDrawn>(&result)) accept_figure(app, context, std::move(*drawn));
  else accept_read(app, context, std::move(std::get<worker::Read>(result)));
}

void drain_worker_results(MainApp& app, WindowContext& context) {
  while (auto result = app.worker_rx.try_receive()) accept_worker_result(app, context, std::move(*result));
}

void run_compute_debounce(MainApp& app, WindowContext& context, Instant now) {
  if (!app.compute_due) return;
  // `compute_due` holds the time the delay counts from, not the deadline. Set at 10.00 s, a frame
  // at 10.10 s asks for a repaint 0.25 s later, and a frame at 10.35 s starts the computation.
  const Instant due = *app.compute_due + kComputeDelay;
  if (now >= due) {
    start_compute_worker(app, context);
    return;
  }
  // Without further input there might be no frame at the due time, so one is requested.
  context.request_repaint_after(due - now);
}

void filter_raw_input(MainApp& app, RawInput& input) {
  if (!app.input_locked) return;
  RawInput kept;  // add_event, not push_back: g++ 12 warns wrongly on the variant's move
  for (InputEvent& event : input.events)
    if (std::holds_alternative<ScreenshotEvent>(event)) add_event(kept, std::move(event));
  // Added after the kept events, so that the real pointer does not hover over anything while the
  // input is locked.
  add_event(kept, PointerGone{});
  input.events = std::move(kept.events);
  input.modifiers = {};
  input.hovered_files.clear();
  input.dropped_files.clear();
}

}  // namespace velkor
