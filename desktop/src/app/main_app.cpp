// The application record's creation and the window application over it. The pages themselves are
// drawn elsewhere; until they exist the frame shows what is open and what is running.
#include "main_app.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <imgui.h>
#include <unistd.h>

#include "fonts.h"
#include "log.h"
#include "panic.h"
#include "text.h"
#include "theme.h"
#include "thread_name.h"
#include "window_context.h"
#include "workers.h"

namespace velkor {

namespace {

constexpr std::size_t kControlThreadStack = 2 * 1024 * 1024;

bool theme_is_dark(const WindowContext& context, const std::optional<std::string>& theme) {
  if (theme == "light") return false;
  if (theme == "dark") return true;
  return context.dark_mode();
}

void run_crash_test() {
  const char* test = std::getenv("VELKOR_CRASH_TEST");
  if (test == nullptr) return;
  const std::string_view kind(test);
  if (kind == "panic") tq::panic("crash test (VELKOR_CRASH_TEST=panic)");
  if (kind == "native") std::raise(SIGSEGV);
}

NarrationSettings control_narration(const std::string& out) {
  auto read = read_narration_settings(nullptr, out);
  if (auto* settings = std::get_if<NarrationSettings>(&read)) {
    if (!settings->cache) settings->cache = std::filesystem::path(out) / "tts-cache";
    return std::move(*settings);
  }
  return NarrationSettings{};
}

ScriptRun control_run(WindowContext& context, const ControlRun& plan) {
  auto [lines_tx, lines_rx] = make_channel<ControlMessage>();
  spawn_detached_thread(
      [repaint = context.repaint_handle(), lines_tx = lines_tx]() mutable {
        set_thread_name("control-input");
        read_control_input(std::move(repaint), std::move(lines_tx));
      },
      kControlThreadStack, false);
  ScriptRun run;
  run.out_folder = plan.out;
  run.narration = control_narration(plan.out);
  run.source = std::move(lines_rx);
  run.from_script = false;
  return run;
}

// Takes the plan's steps: they move into the run, never copied.
ScriptRun list_run(ScriptPlan& plan) {
  ScriptRun run;
  run.out_folder = plan.out;
  run.narration = plan.narration;
  run.source = script_steps(std::move(*plan.steps), plan.record);
  if (plan.record) {
    run.default_fps = plan.record->fps;
    run.default_hold = plan.record->hold;
    run.pointer = plan.record->pointer;
    run.keep_frames = plan.record->frames;
  }
  return run;
}

// Standard input read in blocks, with lines cut out of them. The control thread owns the
// descriptor for its whole life, so bytes read ahead of a line are never wanted by anyone else;
// the search for a line feed goes on where it stopped, so a long line costs its length once.
class ControlLineReader {
 public:
  explicit ControlLineReader(int fd) : fd_(fd) {}

  // The next line with its line feed, or the last bytes without one; false at the end of input
  // or on a read error.
  bool next(std::string& line) {
    for (;;) {
      const std::size_t end = buffer_.find('\n', scanned_);
      if (end != std::string::npos) {
        line.assign(buffer_, start_, end + 1 - start_);
        start_ = scanned_ = end + 1;
        return true;
      }
      scanned_ = buffer_.size();
      if (ended_ || !read_block()) {
        if (failed_ || start_ == buffer_.size()) return false;
        line.assign(buffer_, start_);
        start_ = scanned_ = buffer_.size();
        return true;
      }
    }
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  // False at the end of input or on a read error.
  bool read_block() {
    if (start_ > 0) {  // the lines already taken make room
      buffer_.erase(0, start_);
      scanned_ -= start_;
      start_ = 0;
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kBlock);
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data() + had, kBlock);
      if (n < 0 && errno == EINTR) continue;
      buffer_.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
      if (n > 0) return true;
      ended_ = true;
      failed_ = n < 0;
      return false;
    }
  }

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;    // where the next line begins
  std::size_t scanned_ = 0;  // searched for a line feed up to here
  bool ended_ = false;
  bool failed_ = false;
};

void open_from_option(MainApp& app, WindowContext& context, const std::string& open) {
  const std::size_t slash = open.find('/');
  const std::string model = open.substr(0, slash);
  const std::string capability = slash == std::string::npos ? std::string() : open.substr(slash + 1);
  if (model != kModelId) return;
  if (!capability.empty()) {
    open_capability(app, context, model, capability, true);
    return;
  }
  app.page = ModelPage{model};
  app.open_ids = std::pair{model, std::string()};
}

}  // namespace

MainApp make_main_app() {
  MainApp app;
  auto [tx, rx] = make_channel<WorkerResult>();
  app.worker_tx = std::move(tx);
  app.worker_rx = std::move(rx);
  return app;
}

StepList script_steps(StepList run, const std::optional<RecordingSettings>& recording) {
  if (!recording) return run;
  run.push_front(ScriptStep{act::RecordStart{recording->file, recording->fps}, std::nullopt, true});
  run.push_back(ScriptStep{act::RecordStop{}, std::nullopt, true});
  return run;
}

void read_control_input(RepaintHandle repaint, Sender<ControlMessage> lines, int fd) {
  ControlLineReader reader(fd);
  std::string line;
  for (std::size_t number = 1; reader.next(line); ++number) {
    if (!tq::text::is_valid_utf8(line)) {
      // The run ends here as at the end of input, but what was sent after this line is never
      // run: the caller learns why, and the run does not count as a success.
      const std::string message = "control line " + std::to_string(number) +
                                  " is not UTF-8 text: the run ends there and the lines after it are not run\n";
      std::fwrite(message.data(), 1, message.size(), stderr);
      std::fflush(stderr);
      process_exit_code.store(1);
      break;
    }
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (!lines.send(ControlLine{std::move(line)})) return;
    repaint.request_repaint();
  }
  lines.send(EndOfInput{});
  repaint.request_repaint();
}

void force_repaint(WindowContext& context) { context.request_repaint(); }

std::unique_ptr<MainAppWindow> create_main_app(WindowContext& context, LaunchOptions options, RendererKind renderer) {
  install_fonts(context);
  if (options.scale && *options.scale != context.zoom_factor()) context.set_zoom_factor(*options.scale);
  const bool dark = theme_is_dark(context, options.theme);
  theme_visuals(context, dark);
  const bool has_plan = !std::holds_alternative<NoPlan>(options.plan);
  if (has_plan) force_repaint(context);
  write_log("window open (renderer " + std::string(renderer_short_name(renderer)) + ")");
  run_crash_test();

  auto window = std::make_unique<MainAppWindow>();
  MainApp& app = window->app;
  app = make_main_app();
  if (const auto* control = std::get_if<ControlRun>(&options.plan)) app.script_run = control_run(context, *control);
  if (auto* script = std::get_if<ScriptPlan>(&options.plan)) {
    app.script_run = list_run(*script);
    // A window that closes before the run has ended leaves this code.
    process_exit_code.store(1);
  }
  app.enlarge_request = options.enlarge;
  app.focus_ask = !has_plan;
  app.input_locked = has_plan;
  app.dark_theme = dark;
  app.renderer = renderer;

  if (options.open) open_from_option(app, context, *options.open);
  if (options.ask) {
    app.ask_text = *options.ask;
    start_reading_worker(app, context);
  }
  return window;
}

void update_app_core(MainApp& app, WindowContext& context, WindowFrame&) {
  drain_worker_results(app, context);
  app.previous_view = std::move(app.view);
  app.view = ViewState{};
  run_compute_debounce(app, context, SteadyClock::now());
}

void MainAppWindow::update(WindowContext& context, WindowFrame& frame) {
  // Nothing of the warm-up is needed to draw the first frame: it starts beside the second, which
  // always follows the first.
  if (!warm_up_started && frame.number >= 1) {
    warm_up_started = true;
    spawn_detached_thread(&warm_up_engine);
  }
  frame_update(app, context, frame);
}

void MainAppWindow::raw_input_hook(WindowContext&, RawInput& input) { filter_raw_input(app, input); }

}  // namespace velkor
