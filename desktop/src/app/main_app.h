// The main window's application record and its creation. `MainApp` holds the whole state of the
// window: the open page, the ask box and the question reading, the worker channel, the run of an
// automated session, the queued actions and the per-frame view. It is touched only on the GUI
// thread; other threads reach the window through the channels and the repaint handle.
// Other names of these records: the page state is "what is open"; a `CapabilityPage` is "the open
// capability"; the not-read reply stored in `unread_question` is "the unread question box".
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "action.h"
#include "channel.h"
#include "compute.h"
#include "figure_images.h"
#include "geometry.h"
#include "launch.h"
#include "model_data.h"
#include "narration_settings.h"
#include "recording_settings.h"
#include "repaint.h"
#include "script_run.h"
#include "search.h"
#include "textures.h"
#include "window_app.h"
#include "worker_result.h"

namespace velkor {

class WindowContext;

// [1] Figures of the open page

// One drawing of a figure and the redraw bookkeeping that keeps it from being asked for twice.
struct FigureTexture {
  std::optional<TextureHandle> texture;
  std::uint32_t pending_width = 0;
  std::optional<bool> pending_dark;  // none: no redraw in flight
  std::uint32_t drawn_width = 0;     // also recorded when that drawing failed
  bool drawn_dark = false;
};

struct FigureSlot {
  FigureTexture panel;     // the figures panel's drawing
  FigureTexture enlarged;  // the enlarged-figure window's drawing
  FigureImage image;
  std::pair<float, float> size{520.f, 340.f};  // natural size in points
};

// [2] Pages

struct CapabilityPage {
  std::string key;
  std::string name;
  std::string topic;
  CapabilityForm form;
  std::vector<FigureSlot> figures;
  std::optional<ComputedAnswer> answer;
  std::optional<std::string> reveal_input;
  const ModelRegistration* model = nullptr;
  const CapData* cap_data = nullptr;  // absent when the descriptor has no entry
  std::uint64_t figure_index = 0;
  bool computing = false;
  bool edited = false;
  // Which copy of a question's values the form holds (MainApp::question_fills). The window's fields
  // take it into their identity: a field being edited keeps its own copy of the text, which would
  // otherwise overwrite the copied value.
  std::uint32_t values_copied = 0;
  std::uint8_t narrow_tab = 0;
  std::uint8_t wide_tab = 0;
  bool reveal_tab = false;  // a tab was chosen: a page too small for its panels scrolls to it
};

struct NoPage {};
struct ModelPage {
  std::string model_id;
};
// Tag 0 nothing open (home), 1 a model's page, 2 a capability.
using PageState = std::variant<NoPage, ModelPage, std::unique_ptr<CapabilityPage>>;

// [3] The per-frame view

struct NavItem {
  std::string label;
  std::optional<std::string> open;
  std::string_view kind;  // "overview", "topic" or "capability"
  Rect rect;
  bool selected = false;
  bool visible = false;
  std::optional<bool> expanded;
};

struct ViewState {
  std::vector<NavItem> nav_items;
  std::unordered_map<std::string, float> scroll_offsets;
  std::string_view layout_name;
  std::map<std::string, Rect> regions;
  bool figures_as_tabs = false;
};

enum class ScrollMode : std::uint8_t { by_points = 0, top = 1, bottom = 2 };
struct ScrollRequest {
  std::string area;
  ScrollMode mode = ScrollMode::by_points;
  float amount = 0;
};

// [4] Automated runs

// [5] The record

// The page's arrangement: the navigation panel shown beside the page (wide) or hidden (narrow),
// or chosen from the window's width (automatic, wide from kWideLayoutWidth points).
enum class LayoutMode : std::uint8_t { narrow = 0, wide = 1, automatic = 2 };
inline constexpr float kWideLayoutWidth = 900.0f;

// The arrangement in effect for a window this many points wide.
inline bool wide_layout_in_effect(LayoutMode mode, float window_width) {
  if (mode == LayoutMode::wide) return true;
  if (mode == LayoutMode::narrow) return false;
  return window_width >= kWideLayoutWidth;
}

struct MainApp {
  // Page and navigation
  PageState page;
  std::optional<std::pair<std::string, std::string>> open_ids;
  LayoutMode layout_mode = LayoutMode::automatic;
  bool about_open = false;
  std::optional<std::uint64_t> enlarged_figure;
  std::optional<std::uint64_t> enlarge_request;

  // Ask box and question reading
  std::string ask_text;
  std::vector<std::string> ask_history;
  std::optional<std::size_t> history_cursor;
  std::string asked_question;
  std::optional<Reading> reading;
  std::optional<NotRead> unread_question;
  std::optional<std::pair<std::string, std::string>> reading_origin;
  std::optional<std::string> input_hint;
  std::uint32_t question_fills = 0;  // questions whose values were copied into a form
  bool reading_busy = false;
  std::uint64_t reading_generation = 0;
  bool focus_search = false;
  std::string search_text;
  std::string search_listed;  // the search text the navigation list was last drawn for
  std::uint64_t search_selection = 0;
  bool focus_ask = false;

  // Computation
  std::optional<Instant> compute_due;
  std::uint64_t compute_generation = 0;

  // Workers and automation
  WorkerSender worker_tx;
  WorkerReceiver worker_rx;
  std::optional<ScriptRun> script_run;
  std::vector<Action> queued_actions;
  bool input_locked = false;

  // View and display
  ViewState view;
  ViewState previous_view;
  std::optional<ScrollRequest> scroll_request;
  bool dark_theme = false;
  RendererKind renderer = RendererKind::None;
};

// A fresh record with its worker channel, as the creator builds it before opening anything.
MainApp make_main_app();

// The open capability page, or null.
CapabilityPage* capability_page(MainApp& app);
const CapabilityPage* capability_page(const MainApp& app);

// [6] Opening pages and readings

// Opens a capability fresh with its worked example; nothing changes for another model or an
// unknown capability.
void open_capability(MainApp& app, WindowContext& context, std::string_view model_id, std::string_view capability_id,
                     bool compute_now);
void open_capability_fresh(MainApp& app, WindowContext& context, std::string_view model_id,
                           std::string_view capability_id);
// Opens a capability a reading chose, carrying the question's values into its inputs (the inputs
// it did not state are emptied). The question's own reading is computed at once only when the
// engine answered it; otherwise it shows the reading's outcome and message as its answer until the
// user changes a value or computes. A capability the user chose among the readings computes at once.
void open_reading_choice(MainApp& app, WindowContext& context, std::string_view model_id,
                         std::string_view capability_id);
// Opens the first closest capability of a question that was not read, with its worked example in
// the inputs but not computed: the page shows the not-read message until the user computes.
void open_closest_unread(MainApp& app, WindowContext& context);
// Whether the reading's message goes with the open page: for its own capability's reading that
// was not answered, unless the answer already carries the same message, or an input the message
// names as missing has been filled since (the message would no longer be true of the form).
bool reading_message_shown(const Reading& reading, bool own, const CapabilityPage& page);
// The ask box's placeholder question.
std::string example_question(const MainApp& app);
// The reading's own entry and its alternatives, without the given capability.
std::vector<const CapabilitySummary*> capabilities_matching(const Reading& reading, std::string_view model_id,
                                                            std::string_view capability_id);
// "12.0" to "12"; anything else unchanged.
std::string trim_integral_decimal(std::string_view text);

// [7] What a frame does with the record before drawing

// Takes every waiting worker result and accepts or drops each.
void drain_worker_results(MainApp& app, WindowContext& context);
void accept_worker_result(MainApp& app, WindowContext& context, WorkerResult result);
// Starts the computation 0.35 s after the last input edit; until then asks for one repaint at
// that moment.
inline constexpr auto kComputeDelay = std::chrono::milliseconds(350);
void run_compute_debounce(MainApp& app, WindowContext& context, Instant now);
// Builds the slot of a figure of a computed answer (its first drawing loaded as a texture).
FigureSlot figure_slot_from_image(WindowContext& context, FigureImage image, std::uint64_t generation,
                                  std::uint64_t index, bool dark);
// Leaves only screenshot events while an automated run drives the window.
void filter_raw_input(MainApp& app, RawInput& input);

// [8] The window's application and its creation

// What a frame does when no window is drawn over the record: take the workers' results, start a
// fresh view and run the compute delay. The window's own frame update does these and then draws.
void update_app_core(MainApp& app, WindowContext& context, WindowFrame& frame);

// The seven operations over the record: the update and the raw-input hook are the program's.
// The window library installs its frame update here; the record's own core runs without it.
class MainAppWindow final : public WindowApp {
 public:
  using FrameUpdate = void (*)(MainApp&, WindowContext&, WindowFrame&);
  MainApp app;
  FrameUpdate frame_update = &update_app_core;
  bool warm_up_started = false;
  void update(WindowContext& context, WindowFrame& frame) override;
  void raw_input_hook(WindowContext& context, RawInput& input) override;
};

// Builds the record for a window run: fonts, zoom, theme, the log line, the crash test, the
// channels and the automated run, then what the options open and ask. The warm-up starts once the
// first frame is on screen.
std::unique_ptr<MainAppWindow> create_main_app(WindowContext& context, LaunchOptions options, RendererKind renderer);

// The steps of a script run with the recording around them: "record start" (its file and rate)
// first and "record stop" last, both without hold and waiting, when there is a recording.
StepList script_steps(StepList steps, const std::optional<RecordingSettings>& recording);

// Body of the control-input thread: standard input line by line into the channel, then the end of
// input. `fd` is the descriptor read (standard input in the program).
void read_control_input(RepaintHandle repaint, Sender<ControlMessage> lines, int fd = 0);

// Makes the next frame run at once.
void force_repaint(WindowContext& context);

}  // namespace velkor
