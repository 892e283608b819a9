// The action language: text lines and JSON steps read into actions, the canonical text reading
// back to the same action, the readers' refusals, and the documented examples.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "action.h"
#include "action_numbers.h"
#include "action_reader.h"
#include "json.h"
#include "json_steps.h"

namespace velkor {
namespace {

// A refusal is recorded as a non-fatal failure and Home is returned, so the table loops below go
// on to their next row. Where the expected action is anything but Home, the caller's comparison
// then fails as well, and the reader's own message is the one to look at first.
Action read_ok(std::string_view line) {
  auto read = read_text_action(line);
  if (auto* error = read_error(read)) {
    ADD_FAILURE() << "\"" << line << "\": " << error->message;
    return act::Home{};
  }
  return *read_value(read);
}

// A line that reads when it should be refused gives a text starting "(read as: ". That cannot
// equal an expected refusal, so the comparison fails and shows which action came out.
std::string read_message(std::string_view line) {
  auto read = read_text_action(line);
  if (auto* error = read_error(read)) return error->message;
  return "(read as: " + action_to_text(*read_value(read)) + ")";
}

// Parsing comes before reading, and a parse failure is passed on as a ReadError with the prefix
// "test JSON: ". A typing slip in a test's own literal therefore looks different from a refusal by
// the step reader.
ReadResult<ScriptStep> read_json_text(std::string_view text) {
  auto parsed = tq::json::parse(text);
  if (!parsed.ok()) return ReadError{"test JSON: " + parsed.error.message};
  return read_json_action(*parsed.value);
}

// Returns the whole step and not just its action, because the wait flag and the hold time sit
// beside the action and some tests check them.
ScriptStep step_ok(std::string_view json) {
  auto read = read_json_text(json);
  if (auto* error = read_error(read)) {
    ADD_FAILURE() << json << ": " << error->message;
    return step_of(act::Home{});
  }
  return *read_value(read);
}

// The JSON twin of read_message: a refusal's text, or the canonical text of what was read.
std::string step_message(std::string_view json) {
  auto read = read_json_text(json);
  if (auto* error = read_error(read)) return error->message;
  return "(read as: " + action_to_text(read_value(read)->action) + ")";
}

// Every kind, read from a line and written back: the canonical text reads to the same action.
TEST(AutomationText, CanonicalTextReadsBackForEveryKind) {
  // At least one line is needed for each alternative of Action. Several kinds appear more than
  // once so that their optional parts are tried both present and absent, as with "wait" and "wait
  // 0.5ms". A new kind fails the count at the end until a line for it is added here.
  const std::vector<std::string> lines = {
      "home",          "search heat exchanger  ",     "search",
      "choose +3",     "open thermofluids",           "open Thermofluids / Reynolds number",
      "ask What is Re?", "set R1 = 120 ohm",
      "find D",        "compute",                     "reset",
      "tab Details",   "figure 2",                    "figure Moody chart",
      "enlarge -3",    "next",                        "prev figure",
      "reading 1",     "close banner",                "close",
      "about",         "theme dark",                  "toggle theme",
      "nav",           "navigation off",              "scroll Inputs down",
      "scroll answer -12.5", "scroll home top",       "scroll model end",
      "resize 1280.5X720", "wait 0.5ms",              "wait",
      "screenshot a.png 10, 20, 30, 40", "copy",      "state",
      "state out/s.json", "exit",                     "do open the LMTD",
      "plan double h", "record start \"my clip.mp4\" 30fps", "record start clip.mp4",
      "record end now", "caption",                    "caption \"Step two\" 3s",
      "caption Hello world 2.5s", "title Pipe flow | Friction 2s", "title \"A | B\"",
      "say Hello there", "chapter Walls",             "zoom Reset 2s",
      "zoom input: R1 0.25s", "zoom out",             "highlight 10, 20, 300, 200 2s",
  };
  // Holds variant indexes, so two lines of the same kind count once.
  std::set<std::size_t> kinds;
  for (const std::string& line : lines) {
    const Action action = read_ok(line);
    kinds.insert(action.index());
    const std::string canonical = action_to_text(action);
    // The two actions are compared, not the two texts, since a loose spelling such as "resize
    // 1280.5X720" need not equal its canonical form. What must hold is that writing and reading
    // again loses nothing.
    EXPECT_EQ(read_ok(canonical), action) << line << " -> " << canonical;
  }
  EXPECT_EQ(kinds.size(), std::variant_size_v<Action>);
}

// Where the round trip above proves only that reading and writing agree, this table pins the exact
// fields each spelling gives, so a mistake shared by reader and writer still shows.
TEST(AutomationText, ReadsTheForgivingForms) {
  // Some rows mark a boundary. "figure +3" is the number 3, but "-3" and 18446744073709551616,
  // which is one more than 64 bits can hold, are kept as titles. "wait 0.5ms" gives 1 and not 0.
  // "caption Hello world 3s" splits off 3 seconds, while a lone "3s" or a "3s" inside the quotes
  // stays text. "zoom window" and "zoom Reset" name no region, just like "zoom out".
  const std::vector<std::pair<std::string, Action>> cases = {
      {"  HOME  ", act::Home{}},
      {"Home now", act::Home{}},
      {"next figure", act::NextFigure{}},
      {"copy answer", act::CopyAnswer{}},
      {"close question", act::CloseReading{}},
      {"toggle Theme", act::Theme{ThemeChoice::toggle}},
      {"nav", act::Nav{Switch::toggle}},
      {"tab Details", act::Tab{PageTab::explanation}},
      {"wait idle", act::WaitIdle{}},
      {"wait 500", act::WaitMs{500}},
      {"wait 500ms", act::WaitMs{500}},
      {"wait 1.5s", act::WaitMs{1500}},
      {"wait 0.5ms", act::WaitMs{1}},
      {"set R1 = 120 ohm", act::Set{"R1", "120 ohm", std::nullopt}},
      {"set \"mass flow\" 2", act::Set{"mass flow", "2", std::nullopt}},
      {"open thermofluids/", act::Open{"thermofluids", std::nullopt}},
      {"open a/b/c", act::Open{"a", "b/c"}},
      {"figure +3", act::Figure{std::uint64_t{3}}},
      {"figure -3", act::Figure{std::string("-3")}},
      {"figure 18446744073709551616", act::Figure{std::string("18446744073709551616")}},
      {"caption Hello world 3s", act::Caption{"Hello world", 3.0f}},
      {"caption 3s", act::Caption{"3s", std::nullopt}},
      {"caption \"Hello 3s\"", act::Caption{"Hello 3s", std::nullopt}},
      {"caption", act::Caption{"", std::nullopt}},
      {"title Pipe flow | Friction 2s", act::Title{"Pipe flow", "Friction", std::nullopt, "Pipe flow", 2.0f}},
      {"zoom out", act::Zoom{std::nullopt, std::nullopt}},
      {"zoom Reset 2s", act::Zoom{std::nullopt, 2.0f}},
      {"zoom window", act::Zoom{std::nullopt, std::nullopt}},
      {"zoom input: R1 1s", act::Zoom{"input:R1", 1.0f}},
      {"highlight 10, 20, 300, 200 2s", act::Highlight{"10,20,300,200", 2.0f}},
      {"record start \"my clip.mp4\" 30 fps", act::RecordStart{"my clip.mp4", 30}},
      {"record stop now", act::RecordStop{}},
      {"resize 1600X1000", act::Resize{1600, 1000}},
      {"scroll Inputs down", act::Scroll{"inputs", ScrollBy{300}}},
      {"scroll answer +1e2", act::Scroll{"answer", ScrollBy{100}}},
  };
  // The line is streamed into the failure message because the rows share this one statement and
  // could not be told apart otherwise.
  for (const auto& [line, action] : cases) EXPECT_EQ(read_ok(line), action) << line;
}

// The messages are compared in full, so rewording one in the reader means changing its row here
// too.
TEST(AutomationText, RefusalsSayWhatToWrite) {
  // Quoted words come back as the reader holds them: "nav Maybe" is refused as "maybe" because it
  // was lower-cased first, while an unknown action keeps its whole line. Limits are tried one step
  // outside, such as 0 and 121 frames a second or 601 seconds. "nanx1000" does parse as a size and
  // is then refused by the range check, not by the format check.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "empty action"},
      {"   ", "empty action"},
      {"frobnicate 3", "unknown action \"frobnicate 3\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {"next page", "unknown action \"next page\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {"copy everything", "unknown action \"copy everything\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {"close all", "close \"all\": use close, or close reading"},
      {"toggle", "toggle \"\": use toggle nav or toggle theme"},
      {"choose 0", "choose <n>: the number of a search result, from 1"},
      {"choose two", "choose <n>: the number of a search result, from 1"},
      {"open  ", "give a model, or model/capability"},
      {"ask", "give a question"},
      {"find", "give the symbol to find"},
      {"narrate ", "give the text to narrate"},
      {"chapter", "give the chapter's title"},
      {"do", "give a sentence"},
      {"set R1=120", "set <input> <value> [unit]"},
      {"set", "set <input> <value> [unit]"},
      {"screenshot", "screenshot <file.png> [region]"},
      {"record start", "record start <file.mp4> [fps]"},
      {"record pause", "record start <file.mp4> [fps], or record stop"},
      {"record start a.mp4 0", "\"0\": frames a second, 1 to 120"},
      {"record start a.mp4 121", "\"121\": frames a second, 1 to 120"},
      {"title | x", "title <text> [| <line under it>] [seconds, e.g. 3s]"},
      {"zoom", "zoom <region> [seconds], or zoom out [seconds]"},
      {"highlight", "highlight <region> [seconds]"},
      {"caption \"Hello", "the text has no closing quote"},
      {"caption \"Hello\" soon", "\"soon\": write the time as 3s or 1500ms"},
      {"caption \"Hello\" 601s", "\"601s\": write the time as 3s or 1500ms"},
      {"figure 0", "numbers count from 1"},
      {"figure", "give a number (from 1) or words of a title"},
      {"tab Graphs", "\"graphs\": use inputs, figures or explanation"},
      {"tab", "\"\": use inputs, figures or explanation"},
      {"nav Maybe", "\"maybe\": use show, hide or toggle"},
      {"theme Blue", "\"blue\": use dark, light or toggle"},
      {"scroll list up", "\"list\" does not scroll: use one of navigation, home, model, answer, inputs, explanation"},
      {"scroll answer", "\"\": give points (positive scrolls down), top or bottom"},
      {"scroll answer Far", "\"far\": give points (positive scrolls down), top or bottom"},
      {"scroll answer inf", "\"inf\": give points (positive scrolls down), top or bottom"},
      {"resize big", "\"big\": write the size as WIDTHxHEIGHT, e.g. 1600x1000"},
      {"resize 1600 by 1000", "\"1600 by 1000\": write the size as WIDTHxHEIGHT, e.g. 1600x1000"},
      {"resize 600x400", "600x400: the window is between 640x480 and 7680x4320"},
      {"resize nanx1000", "nanx1000: the window is between 640x480 and 7680x4320"},
      {"wait 601s", "\"601s\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"},
      {"wait -1", "\"-1\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"},
      {"wait soon", "\"soon\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"},
  };
  for (const auto& [line, message] : cases) EXPECT_EQ(read_message(line), message) << line;
}

TEST(AutomationText, TakeWordKeepsQuotedGroupsAndUnclosedQuotes) {
  // The quotes are dropped from the word, and the blanks between it and the rest are skipped, so
  // the rest starts at "30".
  EXPECT_EQ(take_word("  \"my clip.mp4\"   30"), (WordAndRest{"my clip.mp4", "30"}));
  // Without a closing quote the mark is an ordinary character and the word ends at the first
  // blank. The caption reader reports the missing quote itself, as the refusals above show.
  EXPECT_EQ(take_word("\"open end here"), (WordAndRest{"\"open", "end here"}));
  // A no-break space separates words like a plain one. The blank at the end of the rest stays, so
  // a caller that wants it gone has to trim.
  EXPECT_EQ(take_word("one\u00A0two "), (WordAndRest{"one", "two "}));
  EXPECT_EQ(take_word(""), WordAndRest{});
}

// The whole text must be the number: nothing may stand before or after it, and a failure is an
// empty optional rather than a zero.
TEST(AutomationText, NumbersShareOneGrammar) {
  // Digits may be missing on one side of the point but not on both, and infinity is accepted by
  // name in any case. A caller that needs a finite value must check for that itself, as the
  // refusal of "scroll answer inf" shows.
  for (std::string_view good : {"1", "+1", "-1", "1.", ".5", "1e3", "1E+3", "2.5e-1", "INF", "-Infinity"})
    EXPECT_TRUE(read_decimal_f64(good).has_value()) << good;
  // Blanks, hexadecimal, a decimal comma and an exponent without digits are among the refused
  // forms. Callers therefore trim first when they want to allow blanks.
  for (std::string_view bad : {"", "+", ".", "e3", "1e", "0x10", " 1", "1 ", "1,5", "nan(1)", "++1", "1..2"})
    EXPECT_FALSE(read_decimal_f64(bad).has_value()) << bad;
  // A value too large for the type reads as infinity instead of failing, so range checks have to
  // come after the read.
  EXPECT_EQ(read_decimal_f32("1e999"), std::numeric_limits<float>::infinity());
  // Too small a value reads as zero. The comparison treats 0 and -0 as equal, so it is the size of
  // the result that is pinned here and not its sign.
  EXPECT_EQ(read_decimal_f32("-1e-999"), -0.0f);
  // The result must be the very float that the compiler makes of 0.1f, with no tolerance.
  EXPECT_EQ(read_decimal_f32("0.1"), 0.1f);
  // NaN is unequal even to itself, so isnan is used in place of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(*read_decimal_f32("NaN")));
  // This is the largest 64-bit value, with the optional plus sign. The next line adds one and must
  // be refused, not wrapped round to 0.
  EXPECT_EQ(read_whole_number("+18446744073709551615"), std::uint64_t{18446744073709551615ULL});
  EXPECT_FALSE(read_whole_number("18446744073709551616").has_value());
  // A minus sign is refused outright, which is how "figure -3" comes to be read as a title.
  EXPECT_FALSE(read_whole_number("-1").has_value());
  EXPECT_FALSE(read_whole_number("+").has_value());
}

TEST(AutomationText, SecondsAndFramesReaders) {
  // The unit may be written in either case.
  EXPECT_EQ(read_seconds("3S"), 3.0f);
  // Milliseconds are divided by 1000, so 1500ms gives 1.5.
  EXPECT_EQ(read_seconds("1500ms"), 1.5f);
  // The ten-minute limit is inclusive: 600s passes, while 600001ms on the next line is 600.001
  // seconds and is refused.
  EXPECT_EQ(read_seconds("600s"), 600.0f);
  EXPECT_FALSE(read_seconds("600001ms").has_value());
  // The number and its unit must touch.
  EXPECT_FALSE(read_seconds("3 s").has_value());
  EXPECT_FALSE(read_seconds("-1s").has_value());
  // A bare number is no time here, though the wait action takes one as milliseconds ("wait 500").
  EXPECT_FALSE(read_seconds("3").has_value());
  // Blanks around the number and before the unit are dropped, and the unit's case is ignored.
  EXPECT_EQ(std::get<std::uint32_t>(read_fps(" 60 FPS ")), 60u);
  // The ending is taken off for as long as it is found, so a doubled one still leaves 120, which
  // is the highest rate allowed.
  EXPECT_EQ(std::get<std::uint32_t>(read_fps("+120fpsfps")), 120u);
  // Quotes are not removed. They stay in the refused text and the message puts its own pair around
  // them, hence the doubled marks. A JSON string given as "fps" fails with the same text further
  // down.
  EXPECT_EQ(std::get<ReadError>(read_fps("\"30\"")).message, "\"\"30\"\": frames a second, 1 to 120");
}

// The right-hand side is canonical text, so each row states that an object and a line mean the
// same thing. Fields that this text cannot tell apart are left to the next test.
TEST(AutomationJson, ObjectsReadLikeTheirLines) {
  // A "ms" that is not a whole number, such as 1.5 or "100", gives wait idle instead of a refusal.
  // A "value" of 2.50 keeps its last zero, so the number's written form is carried over. Empty
  // optional texts count as absent: an empty "capability", "region" or "file" leaves its part out
  // of the line.
  const std::vector<std::pair<std::string, std::string>> same = {
      {R"("figure 2")", "figure 2"},
      {R"({"action": "figure", "index": 2})", "figure 2"},
      {R"({"action": "figure", "title": "Moody"})", "figure Moody"},
      {R"({"action": "HOME"})", "home"},
      {R"({"action": "close", "text": "reading"})", "close reading"},
      {R"({"action": "record", "text": "stop"})", "record stop"},
      {R"({"action": "wait", "ms": 1500})", "wait 1500"},
      {R"({"action": "wait", "ms": 1.5})", "wait idle"},
      {R"({"action": "wait"})", "wait idle"},
      {R"({"action": "wait", "ms": "100"})", "wait idle"},
      {R"({"action": "caption", "text": "Hi", "secs": 2})", "caption \"Hi\" 2s"},
      {R"({"action": "zoom"})", "zoom out"},
      {R"({"action": "zoom", "region": "out"})", "zoom out"},
      {R"({"action": "resize", "width": 1600, "height": 1000})", "resize 1600x1000"},
      {R"({"action": "resize", "width": 1600.0, "height": 1e3})", "resize 1600x1000"},
      {R"({"action": "resize", "size": "1600x1000"})", "resize 1600x1000"},
      {R"({"action": "record", "file": "a.mp4", "fps": 30})", "record start a.mp4 30"},
      {R"({"action": "record start", "file": "a b.mp4"})", "record start \"a b.mp4\""},
      {R"({"action": "open", "path": "thermofluids/reynolds"})", "open thermofluids/reynolds"},
      {R"({"action": "open", "model": "thermofluids", "capability": ""})", "open thermofluids"},
      {R"({"action": "set", "symbol": "R1", "value": 2.50})", "set R1 2.50"},
      {R"({"action": "set", "input": "R1", "value": "120", "unit": "ohm"})", "set R1 120 ohm"},
      {R"({"action": "nav", "show": true})", "nav show"},
      {R"({"action": "toggle nav"})", "nav toggle"},
      {R"({"action": "theme"})", "theme toggle"},
      {R"({"action": "scroll", "region": "Answer", "by": -300})", "scroll answer -300"},
      {R"({"action": "plan", "text": "double h", "run": true})", "plan double h"},
      {R"({"action": "intent", "sentence": "double h", "run": false})", "plan double h"},
      {R"({"action": "screenshot", "path": "a.png", "region": ""})", "screenshot a.png"},
      {R"({"action": "state", "file": ""})", "state"},
      {R"({"action": "search"})", "search"},
      {R"({"action": "find", "symbol": ""})", "find "},
  };
  for (const auto& [json, text] : same) EXPECT_EQ(action_to_text(step_ok(json).action), text) << json;
}

TEST(AutomationJson, OptionalFieldsAndStepSettings) {
  // Compared as an action because the text "figure Moody" would not show whether the title was
  // stored as a string.
  EXPECT_EQ(step_ok(R"({"action": "figure", "title": "Moody"})").action, Action(act::Figure{std::string("Moody")}));
  // The JSON reader matches "out" exactly, so "OUT" is taken as the name of a region, while the
  // lower-case word in the table above zooms out.
  EXPECT_EQ(step_ok(R"({"action": "zoom", "region": "OUT"})").action, Action(act::Zoom{"OUT", std::nullopt}));
  // The fields are the title, the line under it, the spoken text, the chapter and the seconds.
  // With no "chapter" key the title itself becomes the chapter.
  EXPECT_EQ(step_ok(R"({"action": "title", "title": "Pipe flow"})").action,
            Action(act::Title{"Pipe flow", "", std::nullopt, "Pipe flow", std::nullopt}));
  // A false "chapter" leaves the chapter out, and a spoken text made of blanks counts as none.
  EXPECT_EQ(step_ok(R"({"action": "title", "text": "T", "chapter": false, "sub": "S", "say": " "})").action,
            Action(act::Title{"T", "S", std::nullopt, std::nullopt, std::nullopt}));
  // Zero seconds is stored as 0 and stays distinct from no time given, which would be an empty
  // optional.
  EXPECT_EQ(step_ok(R"({"action": "title", "title": "T", "chapter": "C", "narrate": "N", "seconds": 0})").action,
            Action(act::Title{"T", "", "N", "C", 0.0f}));
  // A true "caption" shows the spoken text itself, so "Hello" appears twice in the action.
  EXPECT_EQ(step_ok(R"({"action": "narrate", "text": "Hello", "caption": true, "block": true})").action,
            Action(act::Narrate{"Hello", "Hello", true}));
  // A null caption means none. A "block" that is not a boolean falls back to false without a
  // refusal.
  EXPECT_EQ(step_ok(R"({"action": "say", "say": "Hi", "caption": null, "block": "yes"})").action,
            Action(act::Narrate{"Hi", std::nullopt, false}));
  // An empty region is accepted here, while a missing one is refused in the table below.
  EXPECT_EQ(step_ok(R"({"action": "highlight", "region": ""})").action, Action(act::Highlight{"", std::nullopt}));

  // A step written as a bare string has no place for settings, so it shows the defaults: it waits,
  // and it has no hold.
  const ScriptStep bare = step_ok(R"("compute")");
  EXPECT_TRUE(bare.wait);
  EXPECT_FALSE(bare.hold.has_value());
  EXPECT_FALSE(step_ok(R"({"action": "compute", "wait": false})").wait);
  // For wait and screenshot a false "wait" has no effect, and the step still waits.
  EXPECT_TRUE(step_ok(R"({"action": "wait", "wait": false})").wait);
  EXPECT_TRUE(step_ok(R"({"action": "screenshot", "file": "a.png", "wait": false})").wait);
  // A "wait" that is not a boolean is ignored and the default stays. A malformed "hold" is treated
  // more strictly and refused, as the next test shows.
  EXPECT_TRUE(step_ok(R"({"action": "home", "wait": "no"})").wait);
  EXPECT_EQ(step_ok(R"({"action": "home", "hold": 2.5})").hold, 2.5f);
  // The upper limit of 600 seconds is inclusive.
  EXPECT_EQ(step_ok(R"({"action": "home", "hold": 600})").hold, 600.0f);
}

TEST(AutomationJson, RefusalsNameTheKey) {
  // Being a whole number goes by how it is written: 1.0 is refused as an index, although 1600.0
  // serves as a width. A width of 1e999 is treated as if it were missing. In the last row both the
  // action and the hold are bad and the action is reported, so the action is the error that wins.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"7", "an action is a string or an object {\"action\": ...}"},
      {"[\"home\"]", "an action is a string or an object {\"action\": ...}"},
      {R"({"action": null})", "the object has no \"action\""},
      {R"({"text": "home"})", "the object has no \"action\""},
      {R"({"action": 5})", "unknown action \"5\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {R"({"action": "frobnicate"})", "unknown action \"frobnicate\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {R"({"action": "figure", "index": 0})", "\"index\" is a whole number from 1"},
      {R"({"action": "figure", "number": "2"})", "\"number\" is a whole number from 1"},
      {R"({"action": "figure", "index": 1.0})", "\"index\" is a whole number from 1"},
      {R"({"action": "figure"})", "give \"index\" (from 1) or \"title\""},
      {R"({"action": "reading", "title": "0"})", "numbers count from 1"},
      {R"({"action": "choose", "index": -1})", "choose needs \"index\" (from 1)"},
      {R"({"action": "open"})", "open needs \"model\" (and \"capability\") or \"path\""},
      {R"({"action": "ask", "question": "   "})", "ask needs \"question\""},
      {R"({"action": "set", "value": 1})", "set needs \"input\""},
      {R"({"action": "set", "input": "R1"})", "set needs \"value\""},
      {R"({"action": "find", "symbol": null})", "find needs \"symbol\""},
      {R"({"action": "tab"})", "\"\": use inputs, figures or explanation"},
      {R"({"action": "scroll", "amount": 3})", "scroll needs \"region\""},
      {R"({"action": "scroll", "region": "answer"})", "scroll needs \"amount\""},
      {R"({"action": "resize", "width": 1600})", "resize needs \"width\" and \"height\" or \"size\""},
      {R"({"action": "resize", "width": 1e999, "height": 1000})", "resize needs \"width\" and \"height\" or \"size\""},
      {R"({"action": "resize", "width": 100, "height": 1000})", "100x1000: the window is between 640x480 and 7680x4320"},
      {R"({"action": "wait", "ms": 600001})", "wait at most 600000 ms"},
      {R"({"action": "screenshot", "file": ""})", "screenshot needs \"file\""},
      {R"({"action": "do", "text": ""})", "intent needs \"text\""},
      {R"({"action": "record", "file": "a.mp4", "fps": "30"})", "\"\"30\"\": frames a second, 1 to 120"},
      {R"({"action": "record"})", "record start <file.mp4> [fps], or record stop"},
      {R"({"action": "caption", "text": "Hi", "seconds": "3s"})", "\"seconds\" is 0 to 600"},
      {R"({"action": "caption", "seconds": 601})", "\"seconds\" is 0 to 600"},
      {R"({"action": "zoom", "secs": -1})", "\"seconds\" is 0 to 600"},
      {R"({"action": "title", "title": " "})", "title needs \"title\""},
      {R"({"action": "title", "title": "Pipe flow", "chapter": 3})", "\"chapter\" is a title, or false"},
      {R"({"action": "narrate", "text": "Hello", "caption": 1})", "\"caption\" is true, false or a text"},
      {R"({"action": "narrate"})", "narrate needs \"text\""},
      {R"({"action": "chapter", "title": ""})", "chapter needs \"title\""},
      {R"({"action": "highlight"})", "highlight needs \"region\""},
      {R"({"action": "home", "hold": -1})", "\"hold\" is seconds of video, 0 to 600"},
      {R"({"action": "home", "hold": "2"})", "\"hold\" is seconds of video, 0 to 600"},
      {R"({"action": "bogus", "hold": -1})", "unknown action \"bogus\" (docs/DESKTOP_AUTOMATION.md lists them)"},
  };
  for (const auto& [json, message] : cases) EXPECT_EQ(step_message(json), message) << json;
}

// The documented examples: each kind's text and JSON forms read to one and the same action.
TEST(AutomationDocs, EveryKindIsDocumentedAndReadsBack) {
  // The path starts at the source folder fixed when the test is built, so the test may be run from
  // any working directory.
  std::ifstream file(std::string(VELKOR_SOURCE_DIR) + "/docs/DESKTOP_AUTOMATION.md");
  // Fatal, because without the file the loop would find no rows and the only report would be a
  // puzzling count of 0.
  ASSERT_TRUE(file) << "docs/DESKTOP_AUTOMATION.md is missing";
  std::set<std::size_t> kinds;
  std::string line;
  while (std::getline(file, line)) {
    // Keeps the table rows whose third character is a digit, such as "| 7 | ...", which drops the
    // headings, rulers and prose. The length is tested first so that line[2] exists when it is
    // read.
    if (line.size() < 3 || line[0] != '|' || line[2] < '0' || line[2] > '9') continue;
    // | # | kind | `text` | `json` | what it does |
    std::vector<std::string> cells;
    // The leading bar is cut off first. Otherwise the split would begin with an empty cell and
    // each index below would be one too high.
    std::stringstream row(line.substr(1));
    // The split knows nothing of backquotes, so a bar inside an example would end its cell early.
    // Examples in the table must therefore do without one, which rules out a title with a line
    // under it.
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    // Fatal, since cells[3] is read below and a short row would run past the end.
    ASSERT_GE(cells.size(), 4u) << line;
    // Takes what lies between the first and the last backquote of the cell, which drops the blanks
    // around the example.
    auto code = [](const std::string& cell) {
      const std::size_t open = cell.find('`');
      return cell.substr(open + 1, cell.rfind('`') - open - 1);
    };
    // stoul skips the blank before the digits and stops at the one after them, so " 7 " gives 7.
    const std::size_t kind = std::stoul(cells[0]);
    const Action from_text = read_ok(code(cells[2]));
    // The number in the table is the position of the kind in the Action variant. Moving or
    // inserting an alternative means renumbering the document.
    EXPECT_EQ(from_text.index(), kind) << line;
    EXPECT_EQ(step_ok(code(cells[3])).action, from_text) << line;
    kinds.insert(kind);
  }
  // Together with the index check in the loop, a full count means that no kind lacks a row.
  EXPECT_EQ(kinds.size(), std::variant_size_v<Action>);
}

}  // namespace
}  // namespace velkor
