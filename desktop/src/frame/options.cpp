// The command-line lookups and value readers. Options are never positional: every lookup scans
// the whole argument list, and a value is whatever argument follows, even another option name.
#include "options.h"

#include <charconv>
#include <cmath>

#include "text.h"

namespace velkor {

// [1] Lookups

std::optional<std::string> option_value(const Args& args, std::string_view name) {
  // The scan does not know which arguments are values, so a name standing as another option's
  // value matches too: in "--do --fps 60" a lookup of "--fps" gives "60".
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 < args.size()) return args[i + 1];
    return std::nullopt;
  }
  return std::nullopt;
}

bool has_option(const Args& args, std::string_view name) {
  for (const std::string& a : args)
    if (a == name) return true;
  return false;
}

// The bound i + 1 leaves out a "--only" that stands last. Values are not skipped, so "--only
// --only a" collects both "--only" and "a".
std::vector<std::string> collect_only_options(const Args& args) {
  std::vector<std::string> only;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--only") only.push_back(args[i + 1]);
  return only;
}

// [2] Number readers

namespace {

// Only a is folded to lower case, so b has to be passed in lower case already.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional point and exponent; from_chars alone would also take forms such as
// "nan(1)" and would refuse a leading "+".
bool is_decimal_float(std::string_view s) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and an
  // empty text do not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
    if (exponent_digits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::optional<float> read_f32(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  // One sign is taken off here because from_chars refuses a leading "+". A second sign, as in
  // "+-1", then fails the digit test.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  float magnitude;
  if (equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity")) {
    magnitude = INFINITY;
  } else if (equals_ignoring_ascii_case(body, "nan")) {
    magnitude = NAN;
  } else {
    if (!is_decimal_float(body)) return std::nullopt;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    if (ec == std::errc::result_out_of_range) {
      // Too large becomes infinite and too small zero, as the nearest float would be.
      double wide = 0;
      std::from_chars(body.data(), body.data() + body.size(), wide);
      magnitude = static_cast<float>(wide);
    } else if (ec != std::errc() || end != body.data() + body.size()) {
      return std::nullopt;
    }
  }
  return negative ? -magnitude : magnitude;
}

// A minus sign is refused like any other character that is not a digit. After the digit loop only
// overflow can still fail: 18446744073709551616 is one too large and gives no value.
std::optional<std::uint64_t> read_whole_u64(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!is_digit(c)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// [3] Option values

std::optional<std::pair<float, float>> parse_window_size(std::string_view text) {
  // "1280x720" splits at index 4 into "1280" and "720". A second x stays in the height text, so
  // "1280x720x2" fails there as a number.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = read_f32(tq::text::trim(text.substr(0, x)));
  const auto height = read_f32(tq::text::trim(text.substr(x + 1)));
  if (!width || !height) return std::nullopt;
  // A window cannot be empty, negative or larger than the window system's coordinates reach
  // (beyond that the size would overflow on its way to pixels); such a size counts as not given.
  const auto usable = [](float v) { return std::isfinite(v) && v > 0 && v <= kLargestWindowSide; };
  if (!usable(*width) || !usable(*height)) return std::nullopt;
  return std::pair{*width, *height};
}

std::optional<float> parse_scale(std::string_view text) { return read_f32(text); }

std::optional<float> scale_in_range(std::optional<float> scale) {
  // NaN fails both comparisons, so it counts as absent, as infinity does; 0.5 and 4 themselves are
  // kept.
  if (scale && *scale >= 0.5f && *scale <= 4.0f) return scale;
  return std::nullopt;
}

std::optional<std::uint64_t> parse_enlarge(std::string_view text) { return read_whole_u64(text); }

std::optional<std::uint32_t> read_fps_option(std::string_view text) {
  const auto value = read_whole_u64(text);
  if (!value || *value < 1 || *value > 120) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// A missing value and one that does not read both end at 30, so the caller cannot tell them apart
// here.
std::uint32_t parse_fps(const std::optional<std::string>& text) {
  if (!text) return 30;
  return read_fps_option(*text).value_or(30);
}

RecordingSettings parse_record_option(const Args& args, const std::string& record_file) {
  RecordingSettings settings;
  settings.file = record_file;
  settings.fps = parse_fps(option_value(args, "--fps"));
  settings.frames = has_option(args, "--frames");
  return settings;
}

// [4] Windows command-line splitting

std::vector<std::string> split_windows_command_line(std::string_view line) {
  // The program path and the arguments after it follow different quoting rules, so they are read
  // by two separate loops that share the index i.
  std::vector<std::string> args;
  if (line.empty()) return args;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };

  // The program path: quotes toggle and vanish, backslashes are ordinary.
  std::size_t i = 0;
  std::string program;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (is_blank(c) && !quoted) {
      break;
    } else {
      program.push_back(c);
    }
  }
  // The path is added even when it is empty, as for a line that begins with a blank, so the real
  // arguments start at index 1.
  args.push_back(std::move(program));
  while (i < line.size() && is_blank(line[i])) ++i;

  std::string current;
  bool started = false;  // a quoted empty argument still counts
  quoted = false;
  while (i < line.size()) {
    const char c = line[i];
    // Backslashes are special only in front of a quote, so the whole run is counted first. Three
    // before a quote give one backslash and a literal quote. Two give one backslash and leave the
    // quote for the next turn, where it opens or closes quoting.
    if (c == '\\') {
      std::size_t run = 0;
      while (i < line.size() && line[i] == '\\') ++run, ++i;
      if (i < line.size() && line[i] == '"') {
        current.append(run / 2, '\\');
        if (run % 2 == 1) {
          current.push_back('"');
          ++i;
        }
      } else {
        current.append(run, '\\');
      }
      started = true;
      continue;
    }
    if (c == '"') {
      // Inside quotes, a doubled quote stands for one literal quote and quoting stays on, so both
      // characters are consumed without touching the flag.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        current.push_back('"');
        i += 2;
        continue;
      }
      quoted = !quoted;
      started = true;
      ++i;
      continue;
    }
    if (is_blank(c) && !quoted) {
      // Several blanks in a row add nothing, because started stays false until the next argument
      // begins. The clear gives current a known empty state after the move.
      if (started) args.push_back(std::move(current));
      current.clear();
      started = false;
      ++i;
      continue;
    }
    current.push_back(c);
    started = true;
    ++i;
  }
  // The last argument has no blank after it to end it. A quote left open also ends here, with the
  // blanks it covered kept in the argument.
  if (started) args.push_back(std::move(current));
  return args;
}

}  // namespace velkor
