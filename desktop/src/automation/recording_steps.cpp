// The recorded side of a run's steps. Regions come from the last completed frame, in points; the
// recorder only sees fractions of the window picture, so every rectangle is turned into those.
#include "recording_steps.h"

#include <cmath>

#include "cards.h"
#include "compose.h"
#include "speak.h"
#include "action_reader.h"
#include "video_steps.h"
#include "window_context.h"
#include "window_pictures.h"

namespace velkor {

namespace {

using tq::json::Object;
using tq::json::Value;

// These lengths apply when a step names no seconds of its own. The title's length can still grow
// to fit its narration.
constexpr float kTitleSeconds = 3.0f;
constexpr float kZoomSeconds = 0.9f;
constexpr float kHighlightSeconds = 1.5f;

ActionOutcome failure(std::string message) { return ActionFailed{std::move(message)}; }
// The recorder's calls report an error text or nothing, so an empty optional means the step
// succeeded, with no keys to add.
ActionOutcome outcome_of(std::optional<std::string> error) {
  if (error) return ActionFailed{std::move(*error)};
  return ActionDone{};
}

bool has_region(const MainApp& app, const std::string& name) { return app.previous_view.regions.contains(name); }

// Turns a region name into an answer only if the last completed frame drew it. An absent region is
// no error here, just nothing to point at.
std::optional<std::string> if_shown(const MainApp& app, std::string name) {
  if (has_region(app, name)) return name;
  return std::nullopt;
}

// Builds names such as "result:2" from the prefix and the number, counted from 1 as on screen.
std::optional<std::string> numbered(const MainApp& app, std::string_view prefix, std::uint64_t number) {
  return if_shown(app, std::string(prefix) + std::to_string(number));
}

// A figure named by number or title, as the figure steps themselves pick it.
std::optional<std::uint64_t> figure_number(const MainApp& app, const NumberOrTitle& which) {
  auto titles = figure_titles_on_screen(app);
  if (std::holds_alternative<ActionFailed>(titles)) return std::nullopt;
  auto index = pick_by_number_or_title(which, std::get<std::vector<std::string>>(titles));
  if (std::holds_alternative<ActionFailed>(index)) return std::nullopt;
  // The picked index counts from 0 and the region names from 1, so the second figure, index 1,
  // becomes number 2.
  return std::get<std::size_t>(index) + 1;
}

std::optional<std::string> input_region(const MainApp& app, std::string_view input) {
  const std::string lower = ascii_lower(input);
  for (const auto& [name, rect] : app.previous_view.regions) {
    if (!name.starts_with("input:")) continue;
    // The six characters of "input:" are cut off before comparing without regard to case. The name
    // is returned as the region spells it, because later lookups need that exact key: "V0" can
    // give "input:v0".
    if (ascii_lower(std::string_view(name).substr(6)) == lower) return name;
  }
  return std::nullopt;
}

// These words complete the "tab:" region names, so they must stay equal to the names the regions
// are registered under.
std::string_view tab_name(PageTab tab) {
  switch (tab) {
    case PageTab::inputs: return "inputs";
    case PageTab::figures: return "figures";
    case PageTab::explanation: return "explanation";
  }
  return "inputs";
}

// Keeps the divisions in fractions_of from dividing by zero while the recorder's picture has no
// size.
float side(std::uint32_t pixels) { return pixels == 0 ? 1.0f : static_cast<float>(pixels); }

// A pixel rectangle of the window as fractions of the recorder's latest picture.
FractionRect fractions_of(const Recorder& recorder, const PixelRectF& rect) {
  // With a picture 1280 pixels wide, a rectangle starting at x 320 starts at the fraction 0.25.
  // Nothing is clamped, so a rectangle reaching past the picture gives fractions outside 0 to 1.
  const float w = side(recorder.window.width);
  const float h = side(recorder.window.height);
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

// Holds either the fractions or the error text of region_pixel_rect, which the steps pass on as
// their own failure.
std::variant<FractionRect, std::string> region_fractions(const Recorder& recorder, const MainApp& app,
                                                         const WindowContext& context, std::string_view region) {
  auto rect = region_pixel_rect(app, context, region);
  if (auto* error = std::get_if<std::string>(&rect)) return std::move(*error);
  return fractions_of(recorder, std::get<PixelRectF>(rect));
}

// The members of an object become the keys of the step's result line. Any other kind of value
// still counts as success, without keys.
ActionOutcome keys_of(Value result) {
  if (auto* object = result.as_object()) return ActionDone{std::move(*object)};
  return ActionDone{};
}

// The spoken length in a narration result: 0 when it names none.
std::optional<float> spoken_seconds(const Value& result) {
  const Value* seconds = result.get("seconds");
  if (seconds == nullptr) return 0.0f;
  const std::optional<double> value = seconds->to_f64();
  // A length that is no finite number gives nothing, and title_step then keeps the duration it
  // had.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return static_cast<float>(*value);
}

// Needs a recorder in the run and texts in the step, as both are dereferenced unchecked. The
// narration goes first because its length can stretch the card, and if speaking fails, no card is
// drawn.
ActionOutcome title_step(ScriptRun& run, const MainApp& app, const act::Title& title) {
  Recorder& recorder = *run.recorder;
  const act::Title::Texts& texts = *title.texts;
  float seconds = title.seconds.value_or(kTitleSeconds);
  std::optional<Value> narration;
  if (texts.narrate) {
    auto spoken = speak_text(run.narration, &recorder, run.narration_warned, *texts.narrate, std::nullopt, false);
    if (auto* error = std::get_if<std::string>(&spoken)) return failure(std::move(*error));
    narration = std::move(std::get<Value>(spoken));
    // The longer of the two wins: with the default 3 seconds, speech of 4.2 seconds gives a card
    // of 4.2, while speech of 2 leaves it at 3.
    if (const std::optional<float> length = spoken_seconds(*narration)) seconds = std::max(seconds, *length);
  }
  // The theme is copied over before the card is drawn, since an earlier step may have changed it.
  recorder.dark = app.dark_theme;
  // Only a view is passed on, which stays valid because the step owns the text for the whole call.
  std::optional<std::string_view> chapter;
  if (texts.chapter) chapter = *texts.chapter;
  if (auto error = draw_title_card(recorder, texts.title, texts.subtitle, seconds, chapter)) return failure(*error);
  if (narration) return keys_of(std::move(*narration));
  return ActionDone{};
}

ActionOutcome narrate_step(ScriptRun& run, const act::Narrate& narrate) {
  std::optional<std::string_view> caption;
  if (narrate.caption) caption = *narrate.caption;
  auto spoken = speak_text(run.narration, &*run.recorder, run.narration_warned, narrate.text, caption, narrate.block);
  if (auto* error = std::get_if<std::string>(&spoken)) return failure(std::move(*error));
  return keys_of(std::move(std::get<Value>(spoken)));
}

// Without a region the recorder is handed an empty optional, not an error. A region that is named
// but can't be resolved fails the step before the zoom starts.
ActionOutcome zoom_step(Recorder& recorder, const MainApp& app, const WindowContext& context, const act::Zoom& zoom) {
  std::optional<FractionRect> region;
  if (zoom.region) {
    auto rect = region_fractions(recorder, app, context, *zoom.region);
    if (auto* error = std::get_if<std::string>(&rect)) return failure(std::move(*error));
    region = std::get<FractionRect>(rect);
  }
  return outcome_of(zoom_to_region(recorder, region, zoom.seconds.value_or(kZoomSeconds)));
}

ActionOutcome highlight_step(Recorder& recorder, const MainApp& app, const WindowContext& context,
                             const act::Highlight& highlight) {
  auto rect = region_fractions(recorder, app, context, highlight.region);
  if (auto* error = std::get_if<std::string>(&rect)) return failure(std::move(*error));
  return outcome_of(
      highlight_region(recorder, std::get<FractionRect>(rect), highlight.seconds.value_or(kHighlightSeconds)));
}

}  // namespace

// Maps an action to the region a pointer would go to for it. Nothing comes back when the kind has
// no region, its names don't resolve, or the region was not in the last completed frame. Each kind
// is settled at compile time by its branch, so a new kind falls silently to the last one until it
// gets its own.
std::optional<std::string> action_target_region(const MainApp& app, const Action& action) {
  return std::visit(
      [&](const auto& a) -> std::optional<std::string> {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, act::Home>) return if_shown(app, "home_button");
        else if constexpr (std::is_same_v<A, act::Search>) return if_shown(app, "search_box");
        else if constexpr (std::is_same_v<A, act::Choose>) return numbered(app, "result:", a.index);
        else if constexpr (std::is_same_v<A, act::Open>) {
          // Opening a model alone has no single entry to point at.
          if (!a.capability) return std::nullopt;
          // The step may use titles, but the regions are named by capability id, so both names are
          // resolved first.
          auto model = resolve_model_name(a.model);
          if (std::holds_alternative<ActionFailed>(model)) return std::nullopt;
          auto key = resolve_capability_name(std::get<std::string>(model), *a.capability);
          if (std::holds_alternative<ActionFailed>(key)) return std::nullopt;
          return if_shown(app, "capability:" + std::get<std::string>(key));
        } else if constexpr (std::is_same_v<A, act::Ask>) return if_shown(app, "ask_box");
        else if constexpr (std::is_same_v<A, act::Set>) return input_region(app, a.input);
        else if constexpr (std::is_same_v<A, act::Find>) return if_shown(app, "find");
        else if constexpr (std::is_same_v<A, act::Compute>) return if_shown(app, "compute_button");
        else if constexpr (std::is_same_v<A, act::Reset>) return if_shown(app, "reset_button");
        else if constexpr (std::is_same_v<A, act::Tab>) return if_shown(app, "tab:" + std::string(tab_name(a.tab)));
        else if constexpr (std::is_same_v<A, act::Figure>) {
          const auto number = figure_number(app, a.which);
          if (!number) return std::nullopt;
          // Choosing figure 2 aims at its tab, "figure_tab:2", while enlarging it aims at the
          // picture, "figure:2".
          return numbered(app, "figure_tab:", *number);
        } else if constexpr (std::is_same_v<A, act::Enlarge>) {
          const auto number = figure_number(app, a.which);
          if (!number) return std::nullopt;
          return numbered(app, "figure:", *number);
        } else if constexpr (std::is_same_v<A, act::NextFigure>) return if_shown(app, "next_button");
        else if constexpr (std::is_same_v<A, act::PreviousFigure>) return if_shown(app, "previous_button");
        else if constexpr (std::is_same_v<A, act::Reading>) {
          // A reading chosen by title gets no target; only a number can be turned into a region
          // name.
          const auto* number = std::get_if<std::uint64_t>(&a.which);
          if (number == nullptr) return std::nullopt;
          // The same number can stand in either list, and "closest:" is tried before "reading:".
          if (auto closest = numbered(app, "closest:", *number)) return closest;
          return numbered(app, "reading:", *number);
        } else if constexpr (std::is_same_v<A, act::Close>) return if_shown(app, "close_button");
        else if constexpr (std::is_same_v<A, act::About>) return if_shown(app, "about_button");
        else if constexpr (std::is_same_v<A, act::Theme>) return if_shown(app, "theme_button");
        else if constexpr (std::is_same_v<A, act::Nav>) return if_shown(app, "nav_button");
        else if constexpr (std::is_same_v<A, act::CopyAnswer>) return if_shown(app, "copy_button");
        else return std::nullopt;
      },
      action);
}

// An empty result means either that the pointer moved or that there was nothing to do: no
// recorder, the pointer switched off, or no target on screen. Only a text is an error.
std::optional<std::string> animate_pointer(Recorder* recorder, const MainApp& app, const WindowContext& context,
                                           const Action& action) {
  if (recorder == nullptr || !recorder->pointer) return std::nullopt;
  const std::optional<std::string> region = action_target_region(app, action);
  if (!region) return std::nullopt;
  auto rect = region_fractions(*recorder, app, context, *region);
  if (auto* error = std::get_if<std::string>(&rect)) return std::move(*error);
  // Search and ask aim at wide text boxes, which have an anchor of their own; every other target
  // uses the centre one.
  const bool text_box = std::holds_alternative<act::Search>(action) || std::holds_alternative<act::Ask>(action);
  return animate_pointer(*recorder, std::get<FractionRect>(rect), text_box ? kTextBoxAnchor : kCentreAnchor);
}

// Symbols are compared without regard to ASCII case, as input_region does, so both agree on which
// input a step means. The pointer aims into the open page's form and lasts only as long as those
// rows stay put.
const InputRow* find_input_by_symbol(const MainApp& app, std::string_view symbol) {
  const CapabilityPage* page = capability_page(app);
  if (page == nullptr) return nullptr;
  const std::string lower = ascii_lower(symbol);
  for (const InputRow& row : page->form.inputs)
    if (ascii_lower(row.symbol) == lower) return &row;
  return nullptr;
}

// Gives the symbol of an input that a recorded set step needs but the last frame didn't show.
// Steps of other kinds, runs without a recorder and unknown symbols give nothing.
std::optional<std::string> needs_bring_into_view(const ScriptRun& run, const MainApp& app, const Action& action) {
  const auto* set = std::get_if<act::Set>(&action);
  if (set == nullptr || !run.recorder) return std::nullopt;
  const InputRow* input = find_input_by_symbol(app, set->input);
  if (input == nullptr) return std::nullopt;
  if (action_target_region(app, action)) return std::nullopt;
  // A step whose text is already noted in found_step_text isn't asked for again, so an input that
  // still has no region can't hold the run on the same step.
  if (run.found_step_text == run.step_text) return std::nullopt;
  return input->symbol;
}

// The run must have a recorder, which is dereferenced before the kind is looked at. An action of
// any other kind ends in the failure on the last line.
ActionOutcome run_video_step(ScriptRun& run, MainApp& app, const WindowContext& context, const Action& action) {
  Recorder& recorder = *run.recorder;
  if (const auto* caption = std::get_if<act::Caption>(&action))
    return outcome_of(draw_caption(recorder, caption->text, caption->seconds.value_or(caption_seconds(caption->text))));
  if (const auto* title = std::get_if<act::Title>(&action)) return title_step(run, app, *title);
  if (const auto* narrate = std::get_if<act::Narrate>(&action)) return narrate_step(run, *narrate);
  if (const auto* chapter = std::get_if<act::Chapter>(&action)) return outcome_of(add_text_cue(recorder, chapter->title));
  if (const auto* zoom = std::get_if<act::Zoom>(&action)) return zoom_step(recorder, app, context, *zoom);
  if (const auto* highlight = std::get_if<act::Highlight>(&action))
    return highlight_step(recorder, app, context, *highlight);
  return failure("not a step of a video");
}

tq::json::Object recording_result(tq::json::Object report) {
  Object keys;
  keys.insert("recording", std::move(report));
  return keys;
}

// The length follows from the frames written, not from a clock, and is rounded to milliseconds:
// 100 frames at 30 per second give 3.333. A rate of 0 counts as 1 to avoid dividing by zero.
double video_seconds(const Recorder& recorder) {
  const double fps = recorder.fps == 0 ? 1.0 : static_cast<double>(recorder.fps);
  return std::round(static_cast<double>(recorder.frames_written) / fps * 1000.0) / 1000.0;
}

}  // namespace velkor
