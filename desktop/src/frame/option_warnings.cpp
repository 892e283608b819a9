// The notes on a command line that the program does not take as written. They never change the
// run mode: scripts and the course builder rely on the fixed order of tests, so a misspelt option
// is dropped as before, but a person no longer waits on a window that nothing will close.
#include "option_warnings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velkor {

namespace {

struct KnownOption {
  std::string_view name;
  bool takes_value;
  // What is left undone when the option stands last, without its value.
  std::string_view without_value;
};

constexpr std::array<KnownOption, 24> kOptions{{
    {"--version", false, ""},
    {"-V", false, ""},
    {"--help", false, ""},
    {"-h", false, ""},
    {"--selftest", false, ""},
    {"--course", true, "no course is built"},
    {"--out", true, "the output folder stays the default"},
    {"--only", true, "ignored"},
    {"--headless", false, ""},
    {"--script", true, "no script runs"},
    {"--control", false, ""},
    {"--do", true, "no typed command runs"},
    {"--plan", false, ""},
    {"--screenshot", true, "no screenshot is taken"},
    {"--record", true, "nothing is recorded"},
    {"--fps", true, ""},
    {"--frames", false, ""},
    {"--size", true, "ignored"},
    {"--theme", true, "ignored"},
    {"--scale", true, "ignored"},
    {"--renderer", true, "ignored"},
    {"--open", true, "ignored"},
    {"--ask", true, "ignored"},
    {"--enlarge", true, "ignored"},
}};

const KnownOption* known_option(std::string_view arg) {
  const auto found =
      std::find_if(kOptions.begin(), kOptions.end(), [&](const KnownOption& o) { return o.name == arg; });
  return found == kOptions.end() ? nullptr : &*found;
}

bool looks_like_option(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// The --fps value is used only when it reads; the recording then keeps the rate it had. Only a
// script run and a typed command that is carried out are recorded.
std::string fps_fallback(const Args& args) {
  if (option_value(args, "--script"))
    return "ignored (a recording keeps the script's own rate, else runs at 30 frames a second)";
  const bool recorded_command = option_value(args, "--record") && option_value(args, "--do") &&
                                !has_option(args, "--control") && !has_option(args, "--plan");
  if (recorded_command) return "the recording runs at 30 frames a second";
  return "ignored";
}

// Unknown options, stray words and options that stand last without their value. A word that
// follows an unknown option is taken as its value and named with it.
void note_arguments(const Args& args, std::vector<std::string>& notes) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool is_last = i + 1 == args.size();
    if (const KnownOption* option = known_option(arg)) {
      if (!option->takes_value) continue;
      // Only the first occurrence counts (every one for --only), so a later one left bare is moot.
      const bool counts = option->name == "--only" || !option_value(args, arg);
      if (is_last && counts) {
        const std::string undone = option->name == "--fps" ? fps_fallback(args) : std::string(option->without_value);
        notes.push_back(arg + " has no value after it: " + undone);
      }
      ++i;  // its value, whatever it looks like
      continue;
    }
    if (!looks_like_option(arg)) {
      notes.push_back(arg + " belongs to no option: ignored (--help lists the options)");
      continue;
    }
    if (!is_last && !looks_like_option(args[i + 1])) {
      notes.push_back("unknown option " + arg + ": ignored, with " + args[i + 1] +
                      " after it (--help lists the options)");
      ++i;
      continue;
    }
    notes.push_back("unknown option " + arg + ": ignored (--help lists the options)");
  }
}

bool asks_for_automated_run(const Args& args) {
  return option_value(args, "--script") || has_option(args, "--control") || option_value(args, "--do") ||
         option_value(args, "--screenshot");
}

}  // namespace

std::vector<std::string> option_warnings(const Args& args, bool window_run) {
  std::vector<std::string> notes;
  note_arguments(args, notes);
  if (has_option(args, "--plan") && !option_value(args, "--do"))
    notes.push_back("--plan is read only with --do: ignored");
  if (const auto fps = option_value(args, "--fps"); fps && !read_fps_option(*fps))
    notes.push_back("--fps " + *fps + " is not a whole number from 1 to 120: " + fps_fallback(args));
  if (!notes.empty() && window_run && !asks_for_automated_run(args))
    notes.push_back("no automated run was asked for: the window opens and stays open until it is closed");
  return notes;
}

}  // namespace velkor
