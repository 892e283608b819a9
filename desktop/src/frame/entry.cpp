// The program's entry. The run mode is fixed by a fixed order of tests over the whole argument
// list; scripts, the course builder and users rely on that order and on the exit codes.
#include "entry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "crash.h"
#include "launcher.h"
#include "log.h"
#include "panic.h"
#include "script_file.h"
#include "window_toolkit.h"
#include "text.h"

namespace velkor {

namespace {

void print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The whole file as text, or the system's reason it could not be read.
std::variant<std::string, std::string> read_text_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::variant<std::string, std::string>(std::in_place_index<1>, std::strerror(errno));
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return std::variant<std::string, std::string>(std::in_place_index<1>, std::strerror(error));
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!tq::text::is_valid_utf8(text))
    return std::variant<std::string, std::string>(std::in_place_index<1>, "the file is not UTF-8 text");
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(text));
}

RunEnd not_available(const char* what) { return {2, std::string(what) + " not available yet"}; }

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

  if (script) {
    auto text = read_text_file(*script);
    if (text.index() == 1) return RunEnd{2, "could not read the script " + *script + ": " + std::get<1>(text)};
    const auto read = read_script(std::get<0>(text));
    if (const auto* error = read_error(read)) return RunEnd{2, *script + ": " + error->message};
    return not_available("script runs are");
  }
  if (control) {
    options.plan = ControlRun{out};
  } else if (do_text) {
    return not_available("do runs are");
  } else if (screenshot) {
    return not_available("screenshot runs are");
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
         "[--renderer dx12|vulkan|gl|" +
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
  if (std::holds_alternative<RunSelftest>(mode)) {
    if (parts.selftest) return parts.selftest(app_display_name());
    print(stderr, not_available("the self-test is").message + "\n");
    return 2;
  }
  if (std::holds_alternative<RunCourse>(mode)) {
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
  if (std::holds_alternative<ControlRun>(options.plan)) {
    print(stderr, not_available("control runs are").message + "\n");
    return 2;
  }
  PlatformToolkit toolkit;
  if (auto error = run_window(options, toolkit, parts.window_app)) {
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
  finish_main([&] { return run_program(arguments_from_argv(argc, argv), parts); });
}

}  // namespace velkor
