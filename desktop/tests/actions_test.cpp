// The canonical text of actions: one line per kind, numbers in plain decimal; and window sizes as
// resize actions read them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "action.h"
#include "window_size.h"

namespace velkor {
namespace {

// Each row pairs an action with the exact text expected of it, and the loop compares them one by
// one. The text leaves some fields out: the title row with "spoken" and "Ch" prints only its
// heading and seconds, and the narrate row drops its caption. Different actions can share a text,
// as the two "set R1 120 ohm" rows show, so the text cannot stand in for equality.
TEST(ActionText, EveryKindHasItsLine) {
  // Edge cases sit beside the plain ones. Trailing blanks of a search are cut, an empty search
  // leaves the bare word, and an empty second title text adds no " | ". A recording path is quoted
  // only when it holds a blank, and the no-break space U+00A0 counts as one.
  const std::vector<std::pair<Action, std::string>> cases = {
      {act::Home{}, "home"},
      {act::Search{""}, "search"},
      {act::Search{"heat exchangers  \t"}, "search heat exchangers"},
      {act::Choose{3}, "choose 3"},
      {act::Open{"thermofluids", std::nullopt}, "open thermofluids"},
      {act::Open{"thermofluids", "lmtd"}, "open thermofluids/lmtd"},
      {act::Ask{"What is the Reynolds number?"}, "ask What is the Reynolds number?"},
      {act::Set{"R1", "120 ohm", std::nullopt}, "set R1 120 ohm"},
      {act::Set{"R1", "120", "ohm"}, "set R1 120 ohm"},
      {act::Find{"D"}, "find D"},
      {act::Compute{}, "compute"},
      {act::Reset{}, "reset"},
      {act::Tab{PageTab::explanation}, "tab explanation"},
      {act::Figure{std::uint64_t{2}}, "figure 2"},
      {act::Figure{std::string("Moody chart")}, "figure Moody chart"},
      {act::Enlarge{std::uint64_t{1}}, "enlarge 1"},
      {act::NextFigure{}, "next figure"},
      {act::PreviousFigure{}, "previous figure"},
      {act::Reading{std::uint64_t{2}}, "reading 2"},
      {act::CloseReading{}, "close reading"},
      {act::Close{}, "close"},
      {act::About{}, "about"},
      {act::Theme{ThemeChoice::light}, "theme light"},
      {act::Theme{ThemeChoice::toggle}, "theme toggle"},
      {act::Nav{Switch::hide}, "nav hide"},
      {act::Nav{Switch::show}, "nav show"},
      {act::Scroll{"answer", ScrollBy{-300}}, "scroll answer -300"},
      {act::Scroll{"answer", ScrollBottom{}}, "scroll answer bottom"},
      {act::Scroll{"inputs", ScrollTop{}}, "scroll inputs top"},
      {act::Resize{1600, 1000}, "resize 1600x1000"},
      {act::Resize{1280.5f, 720}, "resize 1280.5x720"},
      {act::WaitMs{600000}, "wait 600000"},
      {act::WaitIdle{}, "wait idle"},
      {act::Screenshot{"a.png", std::nullopt}, "screenshot a.png"},
      {act::Screenshot{"a.png", "figures"}, "screenshot a.png figures"},
      {act::CopyAnswer{}, "copy answer"},
      {act::State{}, "state"},
      {act::State{"s.json"}, "state s.json"},
      {act::Quit{}, "quit"},
      {act::Intent{"double h", true}, "do double h"},
      {act::Intent{"double h", false}, "plan double h"},
      {act::RecordStart{"my clip.mp4", 30}, "record start \"my clip.mp4\" 30"},
      {act::RecordStart{"clip.mp4", std::nullopt}, "record start clip.mp4"},
      {act::RecordStart{"a\u00A0b.mp4", std::nullopt}, "record start \"a\u00A0b.mp4\""},
      {act::RecordStop{}, "record stop"},
      {act::Caption{"", std::nullopt}, "caption \"\""},
      {act::Caption{"Hi", 2.5f}, "caption \"Hi\" 2.5s"},
      {act::Title{"Pipes", "", "spoken", "Ch", 3}, "title \"Pipes\" 3s"},
      {act::Title{"Pipes", "friction", std::nullopt, std::nullopt, std::nullopt}, "title \"Pipes | friction\""},
      {act::Narrate{"Now the wall.", "caption", true}, "narrate Now the wall."},
      {act::Chapter{"Walls"}, "chapter Walls"},
      {act::Zoom{std::nullopt, std::nullopt}, "zoom out"},
      {act::Zoom{std::nullopt, 2}, "zoom out 2s"},
      {act::Zoom{"answer", 0.25f}, "zoom answer 0.25s"},
      {act::Highlight{"10,20,30,40", std::nullopt}, "highlight 10,20,30,40"},
  };
  // The index of the variant's alternative goes into the failure text because the rows carry no
  // name of their own.
  for (const auto& [action, text] : cases) EXPECT_EQ(action_to_text(action), text) << "kind " << action.index();
}

// Single-precision numbers: never an exponent, the fewest digits that read back.
TEST(ActionText, FloatsArePlainAndShort) {
  // The nearest float to 0.1 is slightly above it, yet "0.1" already reads back as the same float,
  // so no more digits are written.
  EXPECT_EQ(format_action_float(0.1f), "0.1");
  // This float is exactly 100000002004087734272; one digit and twenty zeros are enough to read it
  // back.
  EXPECT_EQ(format_action_float(1e20f), "100000000000000000000");
  EXPECT_EQ(format_action_float(1e-7f), "0.0000001");
  EXPECT_EQ(format_action_float(-300.0f), "-300");
  // All eight digits are needed here: rounded to seven it would be 16777220, which is another
  // float.
  EXPECT_EQ(format_action_float(16777216.0f), "16777216");
}

// The texts a kind keeps on the heap compare by what they hold, an empty one is not an absent
// one, and a copy outlives and differs from its source once either changes.
TEST(ActionValues, HeapTextsBehaveAsValues) {
  EXPECT_NE(Action(act::Set{"x", "1", ""}), Action(act::Set{"x", "1", std::nullopt}));
  // The two texts lie in separate buffers, so a comparison of addresses instead of contents would
  // fail here.
  EXPECT_EQ(Action(act::Narrate{"a", "b", false}), Action(act::Narrate{"a", std::string("b"), false}));
  EXPECT_NE(Action(act::Title{"T", "", std::nullopt, "C", 1}), Action(act::Title{"T", "", std::nullopt, "D", 1}));

  // Declared outside the block so that it is still alive when the source is gone; a copy that
  // shared the source's storage would be left dangling at the closing brace.
  Action copy;
  {
    // Being const, the source cannot be moved from, so the assignment below has to make a real
    // copy.
    const Action source = act::Set{"x", "1", "m"};
    copy = source;
  }
  EXPECT_EQ(action_to_text(copy), "set x 1 m");
  // This is a second copy, taken out of the variant. Writing through its unit must not reach the
  // text that the first copy holds.
  act::Set changed = std::get<act::Set>(copy);
  *changed.unit = "ft";
  EXPECT_EQ(action_to_text(copy), "set x 1 m");
  // An absent unit also takes its separating blank with it, so the text ends at the value.
  changed.unit.reset();
  EXPECT_EQ(action_to_text(changed), "set x 1");
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// Folds both results into one string, so that each expectation is a single comparison: a refusal
// comes back unchanged, a size as "width,height".
std::string size_text(std::string_view text) {
  const std::variant<WindowSize, std::string> read = read_window_size(text);
  if (const auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  const WindowSize& size = std::get<WindowSize>(read);
  return format_action_float(size.width) + "," + format_action_float(size.height);
}

// Both bounds are inclusive, a capital X is accepted, and blanks may stand around the text and
// around the separator.
TEST(WindowSizeText, RangeAndForm) {
  EXPECT_EQ(size_text(" 1600X1000 "), "1600,1000");
  EXPECT_EQ(size_text("640x480"), "640,480");
  EXPECT_EQ(size_text("7680 x 4320"), "7680,4320");
  // One point too wide. A size that reads well but is out of range is echoed without quotes, while
  // a text of the wrong form is quoted.
  EXPECT_EQ(size_text("7681x4320"), "7681x4320: the window is between 640x480 and 7680x4320");
  EXPECT_EQ(size_text("640x479"), "640x479: the window is between 640x480 and 7680x4320");
  EXPECT_EQ(size_text("1600"), "\"1600\": write the size as WIDTHxHEIGHT, e.g. 1600x1000");
  // A minus sign is a fault of form, not a number below the range, so this gives the WIDTHxHEIGHT
  // message.
  EXPECT_EQ(size_text("-5x480"), "\"-5x480\": write the size as WIDTHxHEIGHT, e.g. 1600x1000");
  // Eleven digits are more than 32 bits can hold, and the reader answers with the message about
  // form rather than the one about range.
  EXPECT_EQ(size_text("99999999999x480"), "\"99999999999x480\": write the size as WIDTHxHEIGHT, e.g. 1600x1000");
}

}  // namespace
}  // namespace velkor
