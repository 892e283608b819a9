// Option lookups and the readers of option values.
#include "options.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Checks how command-line text becomes settings: finding options in an argument list, turning
// single values into sizes, scales, frame rates and numbers, and splitting a whole Windows command
// line into arguments. Larger groups of cases are tables of text and expected result, with the
// text added to the failure message so a broken row can be found. Text that cannot be read gives
// an empty optional, except for the frame rate, which falls back to 30. The tests share no state,
// so their order does not matter.
TEST(OptionLookup, ValueFollowsFirstOccurrenceVerbatimAndLastPositionIsAbsent) {
  const Args args{"--ask", "-V", "--out", "--plan", "--ask", "second", "--theme"};
  EXPECT_EQ(option_value(args, "--ask"), "-V");  // later occurrences are never looked at
  EXPECT_EQ(option_value(args, "--out"), "--plan");
  EXPECT_TRUE(has_option(args, "--plan"));  // a value is still seen as a bare option
  // A present option without a value and an absent option both give nullopt here, so only
  // has_option tells them apart.
  EXPECT_EQ(option_value(args, "--theme"), std::nullopt);
  EXPECT_TRUE(has_option(args, "--theme"));
  EXPECT_EQ(option_value(args, "--open"), std::nullopt);
  EXPECT_FALSE(has_option(args, "--Ask"));  // names are case-sensitive
  EXPECT_FALSE(has_option(args, "--as"));
}

TEST(OptionLookup, OnlyCollectsEveryFollowingArgument) {
  EXPECT_EQ(collect_only_options({"--course", "c.json", "--only", "a", "--only", "b", "--only"}),
            (std::vector<std::string>{"a", "b"}));
  // The scan moves on by one argument, not two: the second --only is the value of the first and
  // then itself takes "x".
  EXPECT_EQ(collect_only_options({"--only", "--only", "x"}), (std::vector<std::string>{"--only", "x"}));
  EXPECT_TRUE(collect_only_options({"--only"}).empty());
}

TEST(OptionValues, WindowSize) {
  using Size = std::optional<std::pair<float, float>>;
  // The two upper limits are separate: 1e39 does not fit a float and reads as infinity, while 1e30
  // is finite and fails only the size bound, which lies between 32767 and 32768.
  const std::vector<std::pair<std::string, Size>> cases{
      {"1280x800", std::pair{1280.f, 800.f}},
      {"800X600", std::pair{800.f, 600.f}},
      {" 800 x 600 ", std::pair{800.f, 600.f}},
      {"1e3x2.5", std::pair{1000.f, 2.5f}},
      {"800", std::nullopt},
      {"x600", std::nullopt},
      {"800x600x3", std::nullopt},
      {"800xabc", std::nullopt},
      // Not finite or not above zero counts as no size.
      {"infx600", std::nullopt},
      {"800xNaN", std::nullopt},
      {"0x600", std::nullopt},
      {"-800x600", std::nullopt},
      {"1e39x600", std::nullopt},
      // Larger than a window can be: it would overflow on its way to pixels.
      {"1e30x600", std::nullopt},
      {"800x32768", std::nullopt},
      {"32767x600", std::pair{32767.f, 600.f}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_window_size(text), expected) << text;
}

TEST(OptionValues, ScaleIsKeptFromHalfToFour) {
  // Both ends of the range are accepted, and unreadable text passes through scale_in_range as an
  // empty optional. Unlike a window size, a scale may not have a leading space.
  const std::vector<std::pair<std::string, std::optional<float>>> cases{
      {"0.5", 0.5f}, {"4", 4.f},          {"+1.5", 1.5f},       {"5", std::nullopt},
      {"0.49", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt}, {" 2", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(scale_in_range(parse_scale(text)), expected) << text;
}

TEST(OptionValues, FpsAndRecording) {
  EXPECT_EQ(parse_fps(std::nullopt), 30u);
  for (const char* bad : {"0", "121", "-5", "", "+", "60.0", " 60", "99999999999999999999"})
    EXPECT_EQ(parse_fps(std::string(bad)), 30u) << bad;
  EXPECT_EQ(parse_fps(std::string("+60")), 60u);
  EXPECT_EQ(parse_fps(std::string("1")), 1u);
  EXPECT_EQ(parse_fps(std::string("120")), 120u);

  // A trailing --fps has no value, so the rate falls back to 30 and the recording still goes
  // ahead.
  const RecordingSettings last_fps = parse_record_option({"--do", "x", "--record", "v.mp4", "--fps"}, "v.mp4");
  EXPECT_EQ(last_fps, (RecordingSettings{"v.mp4", 30, 1.2f, true, false}));
  // There is no --record in this list, so the path in the result comes from the second argument of
  // the call.
  const RecordingSettings with_frames = parse_record_option({"--fps", "+25", "--frames"}, "v.mp4");
  EXPECT_EQ(with_frames, (RecordingSettings{"v.mp4", 25, 1.2f, true, true}));
}

TEST(OptionValues, Enlarge) {
  // The largest 64-bit value is accepted and one more is refused, so an overflow never wraps round
  // to a small number.
  const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases{
      {"0", 0u},
      {"+7", 7u},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"3 ", std::nullopt},
      {"0x1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_enlarge(text), expected) << text;
}

TEST(OptionValues, FloatForms) {
  EXPECT_EQ(read_f32(".5"), 0.5f);
  EXPECT_EQ(read_f32("5."), 5.f);
  EXPECT_EQ(read_f32("-2e3"), -2000.f);
  EXPECT_EQ(read_f32("Infinity"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(read_f32("-inf"), -std::numeric_limits<float>::infinity());
  // Overflow gives infinity and underflow gives zero instead of a refusal, so callers that need a
  // finite number must check for it.
  EXPECT_EQ(read_f32("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(read_f32("1e-50"), 0.f);
  // NaN is unequal even to itself, so EXPECT_EQ could not check this result.
  EXPECT_TRUE(std::isnan(*read_f32("NaN")));
  for (const char* bad : {"", ".", "1e", "e5", "0x10", "1,5", "nan(1)", "++1", "1 "})
    EXPECT_EQ(read_f32(bad), std::nullopt) << bad;
}

TEST(WindowsCommandLine, SplitsByTheWindowsRules) {
  using V = std::vector<std::string>;
  // C++ escaping doubles each backslash in these rows. The 2n row is really p a\\"b c": two
  // backslashes before the quote become one, and the quote then keeps the space inside the
  // argument.
  const std::vector<std::pair<std::string, V>> cases{
      {"", V{}},
      {"prog", V{"prog"}},
      {"\"C:\\Program Files\\v.exe\" --ask x", V{"C:\\Program Files\\v.exe", "--ask", "x"}},
      {"C:\\dir\\\"a b\"\\v.exe  \t a", V{"C:\\dir\\a b\\v.exe", "a"}},  // backslashes plain in the path
      {"p a\\\\b c", V{"p", "a\\\\b", "c"}},                              // no quote: unchanged
      {"p a\\\\\"b c\"", V{"p", "a\\b c"}},                               // 2n: n and quoting
      {"p a\\\\\\\"b", V{"p", "a\\\"b"}},                                 // 2n+1: n and a quote
      {"p \"\"", V{"p", ""}},                                             // quoted empty argument
      {"p \"\" x", V{"p", "", "x"}},
      {"p \"a\"\"b\" c", V{"p", "a\"b", "c"}},                            // "" inside quotes
      {"p \"a b", V{"p", "a b"}},                                         // unterminated quote
      {"p a\"b c\"d e", V{"p", "ab cd", "e"}},
      {"p a   ", V{"p", "a"}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(split_windows_command_line(line), expected) << line;
}

}  // namespace
}  // namespace velkor
