// The program's entry. The run mode is fixed by a fixed order of tests over the whole argument
// list; scripts, the course builder and users rely on that order and on the exit codes.
#include "entry.h"

#include <cstdio>
#include <filesystem>

#include <malloc.h>
#include <unistd.h>

#include "crash.h"
#include "file_read.h"
#include "launcher.h"
#include "log.h"
#include "narration_settings.h"
#include "option_warnings.h"
#include "panic.h"
#include "script_file.h"
#include "window_toolkit.h"
#include "text.h"

namespace velkor {

namespace {

void print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The whole script as text, or the reason it could not be read.
std::variant<std::string, std::string> read_script_text(const std::string& path) {
  auto read = read_whole_file(path, kLargestScriptFile);
  if (auto* failure = std::get_if<ReadFailure>(&read))
    return std::variant<std::string, std::string>(std::in_place_index<1>, std::move(failure->reason));
  std::string& text = std::get<std::string>(read);
  if (!tq::text::is_valid_utf8(text))
    return std::variant<std::string, std::string>(std::in_place_index<1>, "the file is not UTF-8 text");
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(text));
}

RunEnd not_available(const char* what) { return {2, std::string(what) + " not available yet"}; }

// The folder that holds the script, as text; empty when the path names none.
std::string script_folder(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// The recording of a script run: the command line's file and rate win over the script's, its hold
// and pointer stay, and frames are kept when either asks (--fps and --frames also act on the
// script's own recording when no --record is given). A --fps that does not read leaves the
// script's rate: the script states what its author wanted.
std::optional<RecordingSettings> merged_recording(const std::optional<RecordingSettings>& script,
                                                  const std::optional<RecordingSettings>& command_line,
                                                  const Args& args) {
  if (!script) return command_line;
  RecordingSettings merged = *script;
  const RecordingSettings options = command_line.value_or(parse_record_option(args, script->file));
  merged.file = options.file;
  if (const auto fps = option_value(args, "--fps"); fps && read_fps_option(*fps)) merged.fps = options.fps;
  merged.frames = script->frames || options.frames;
  return merged;
}

std::variant<std::pair<ScriptPlan, Script>, RunEnd> prepare_script_run(const std::string& path, const Args& args,
                                                                       const std::optional<RecordingSettings>& record,
                                                                       const std::string& out) {
  auto text = read_script_text(path);
  if (text.index() == 1) return RunEnd{2, "could not read the script " + path + ": " + std::get<1>(text)};
  auto read = read_script(std::get<0>(text));
  if (const auto* error = read_error(read)) return RunEnd{2, path + ": " + error->message};
  Script script = std::move(std::get<Script>(read));
  const tq::json::Value* narration_value = script.narration ? &*script.narration : nullptr;
  auto narration = read_narration_settings(narration_value, script_folder(path));
  if (const auto* error = std::get_if<std::string>(&narration)) return RunEnd{2, path + ": narration: " + *error};
  NarrationSettings settings = std::move(std::get<NarrationSettings>(narration));
  if (!settings.cache) settings.cache = std::filesystem::path(out) / "tts-cache";
  ScriptPlan plan{std::make_shared<StepList>(std::move(script.steps)), out, merged_recording(script.record, record, args),
                  std::move(settings)};
  return std::pair{std::move(plan), std::move(script)};
}

}  // namespace

ScriptPlan do_plan(const std::string& text, bool plan_only, const std::optional<std::string>& screenshot,
                   const std::optional<RecordingSettings>& record, const std::string& out) {
  ScriptPlan plan;
  plan.out = out;
  plan.steps->push_back(step_of(act::Intent{text, !plan_only}));
  if (plan_only) return plan;
  if (screenshot) plan.steps->push_back(step_of(act::Screenshot{*screenshot, std::nullopt}));
  plan.record = record;
  return plan;
}

ScriptPlan screenshot_plan(const std::string& file) {
  ScriptPlan plan;
  plan.out = ".";
  plan.steps->push_back(step_of(act::Screenshot{file, std::nullopt}));
  return plan;
}

namespace {

}  // namespace

Args arguments_from_argv(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    std::string arg(argv[i]);
    if (!tq::text::is_valid_utf8(arg)) tq::panic("argument " + std::to_string(i) + " is not valid Unicode text");
    args.push_back(std::move(arg));
  }
  return args;
}

RunMode decide_run_mode(const Args& args) {
  if (has_option(args, "--version") || has_option(args, "-V")) return ShowVersion{};
  if (has_option(args, "--help") || has_option(args, "-h")) return ShowHelp{};
  if (has_option(args, "--selftest")) return RunSelftest{};
  if (auto course = option_value(args, "--course")) {
    return RunCourse{*course, option_value(args, "--out").value_or("course"), has_option(args, "--headless"),
                     collect_only_options(args)};
  }
  return WindowRun{};
}

std::variant<LaunchOptions, RunEnd> prepare_window_run(const Args& args) {
  const auto script = option_value(args, "--script");
  const bool control = has_option(args, "--control");
  const auto screenshot = option_value(args, "--screenshot");
  const auto do_text = option_value(args, "--do");

  LaunchOptions options;
  if (auto size = option_value(args, "--size")) options.size = parse_window_size(*size);
  options.theme = option_value(args, "--theme");
  if (auto scale = option_value(args, "--scale")) options.scale = scale_in_range(parse_scale(*scale));
  options.renderer = option_value(args, "--renderer");
  const std::string out = option_value(args, "--out").value_or(".");

  const auto record_file = option_value(args, "--record");
  std::optional<RecordingSettings> record;
  if (record_file) record = parse_record_option(args, *record_file);

  if (script) {
    auto prepared = prepare_script_run(*script, args, record, out);
    if (auto* end = std::get_if<RunEnd>(&prepared)) return std::move(*end);
    auto& [plan, settings] = std::get<std::pair<ScriptPlan, Script>>(prepared);
    if (!options.size && settings.size) options.size = std::pair{settings.size->width, settings.size->height};
    if (!options.scale) options.scale = scale_in_range(settings.scale);
    if (!options.theme) options.theme = settings.theme;
    if (!options.renderer) options.renderer = settings.renderer;
    options.plan = std::move(plan);
  } else if (control) {
    options.plan = ControlRun{out};
  } else if (do_text) {
    options.plan = do_plan(*do_text, has_option(args, "--plan"), screenshot, record, out);
  } else if (screenshot) {
    options.plan = screenshot_plan(*screenshot);
  }

  options.open = option_value(args, "--open");
  options.ask = option_value(args, "--ask");
  if (auto enlarge = option_value(args, "--enlarge")) options.enlarge = parse_enlarge(*enlarge);
  return options;
}

std::string version_line() {
  return app_display_name() + " " + std::string(kVersion) + " (model " + std::string(kModelId) + ")\n";
}

std::string usage_text() {
  const std::string name = app_file_name();
  const std::string gl(renderer_short_name(RendererKind::Glow));
  const std::string indent = "       ";
  return "usage: " + name +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] [--size WxH] "
         "[--scale N] [--renderer dx12|vulkan|gl|" +
         gl + "] [--screenshot file.png [--enlarge N]]\n" + indent + name +
         " --script tour.json [--out <folder>] [--headless] [--record video.mp4 [--fps N] [--frames]]\n" + indent +
         name + " --do \"open the LMTD and set Th_in to 150 degC\" [--plan] [--open <model>/<capability>] [--headless]\n" +
         indent + name + " --control [--out <folder>] [--headless]\n" + indent + name +
         " --course course.json --out <folder> [--headless] [--only <lesson id>]\n" + indent + name +
         " --selftest | --version\n";
}

int run_program(const Args& args, const ProgramParts& parts) {
  const RunMode mode = decide_run_mode(args);
  if (std::holds_alternative<ShowVersion>(mode)) {
    print(stdout, version_line());
    return 0;
  }
  if (std::holds_alternative<ShowHelp>(mode)) {
    print(stdout, usage_text());
    return 0;
  }
  // Said before anything runs: a window that nothing will close must not leave its caller guessing.
  for (const std::string& warning : option_warnings(args, std::holds_alternative<WindowRun>(mode)))
    print(stderr, warning + "\n");
  std::fflush(stderr);
  if (std::holds_alternative<RunSelftest>(mode)) {
    if (parts.selftest) return parts.selftest(app_display_name());
    print(stderr, not_available("the self-test is").message + "\n");
    return 2;
  }
  if (const auto* course = std::get_if<RunCourse>(&mode)) {
    if (parts.course) return parts.course(*course);
    print(stderr, not_available("the course builder is").message + "\n");
    return 2;
  }

  install_crash_handlers();
  auto prepared = prepare_window_run(args);
  if (auto* end = std::get_if<RunEnd>(&prepared)) {
    print(stderr, end->message + "\n");
    return end->code;
  }
  LaunchOptions& options = std::get<LaunchOptions>(prepared);
  PlatformToolkit toolkit;
  if (auto error = run_window(options, toolkit, parts.window_app, parts.first_font_sizes)) {
    write_log("the window could not open: " + *error);
    print(stderr, "VELKOR could not open its window: " + *error + "\n");
    return 1;
  }
  return process_exit_code.load();
}

void finish_main(const std::function<int()>& body) {
  int code = 101;
  try {
    code = body();
  } catch (const tq::Panic&) {
    // The panic hook has already reported it.
  }
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

void run_main(int argc, char** argv, const ProgramParts& parts) {
  // Pixel buffers of a window's size (figures, screenshots, the font atlas) come and go. Left to
  // itself the allocator raises its threshold for mapping a block on its own to the largest block
  // freed so far, and every later buffer of that size stays in the heap of the thread that drew it
  // after it is freed. A fixed threshold hands each one back to the system when it goes.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  finish_main([&] { return run_program(arguments_from_argv(argc, argv), parts); });
}

}  // namespace velkor
