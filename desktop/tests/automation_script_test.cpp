// Script files: the list and object forms, their settings in their fixed order, the step
// positions of refusals, and what the program does with a script it cannot read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "script_file.h"
#include "test_support.h"

namespace velkor {
namespace {

// Reads a script that is expected to be good. On a refusal it records a failure with the text and
// the message, then returns an empty script, so the caller's own checks still run.
Script script_ok(std::string_view text) {
  auto read = read_script(text);
  if (auto* error = read_error(read)) {
    ADD_FAILURE() << text << ": " << error->message;
    return {};
  }
  return std::move(std::get<Script>(read));
}

// The counterpart of script_ok for refusals. A script that is read without error gives "(read)",
// which matches none of the expected messages, so an unexpected success shows up in the
// comparison.
std::string script_message(std::string_view text) {
  auto read = read_script(text);
  if (auto* error = read_error(read)) return error->message;
  return "(read)";
}

TEST(AutomationScript, BareListHasStepsOnly) {
  // The string form takes the defaults of step_of, while the object form sets its own wait flag
  // and hold.
  const Script script = script_ok(R"(["home", {"action": "compute", "wait": false, "hold": 0.5}])");
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0], step_of(act::Home{}));
  EXPECT_EQ(script.steps[1], (ScriptStep{act::Compute{}, 0.5f, false}));
  // A bare list has no place for settings, so each optional must be empty; an empty one leaves the
  // choice to the caller.
  EXPECT_FALSE(script.size || script.theme || script.renderer || script.narration || script.record || script.scale);
}

TEST(AutomationScript, ObjectSettings) {
  // One script with many rules at once: the size is read with spaces around its parts, the theme
  // is put in lower case, the renderer keeps its spelling, and the unknown key "other" is passed
  // over. An empty list of steps is accepted.
  const Script script = script_ok(R"({"size": " 1280 x 720 ", "theme": "Dark", "renderer": "Glow",
      "narration": {"voice": "x"}, "record": {"file": "a.mp4", "fps": 60, "hold": 1000, "pointer": false,
      "frames": true}, "scale": 1.5, "steps": [], "other": 1})");
  EXPECT_TRUE(script.steps.empty());
  EXPECT_EQ(script.size, (WindowSize{1280, 720}));
  EXPECT_EQ(script.theme, "dark");
  EXPECT_EQ(script.renderer, "Glow");
  ASSERT_TRUE(script.narration.has_value());
  EXPECT_TRUE(script.narration->is_object());
  // The hold of 1000 is cut to its upper limit of 600.
  EXPECT_EQ(script.record, (RecordingSettings{"a.mp4", 60, 600.0f, false, true}));
  EXPECT_EQ(script.scale, 1.5f);

  // A plain string is short for an object with just the file name.
  EXPECT_EQ(script_ok(R"({"record": "v.mp4", "steps": []})").record, RecordingSettings{"v.mp4"});
  // A negative hold becomes 0. The keys left out take their defaults: an empty file name and 30
  // frames a second.
  EXPECT_EQ(script_ok(R"({"record": {"hold": -3}, "steps": []})").record, (RecordingSettings{"", 30, 0.0f}));
  // The string "2" is not a number, so the hold keeps its default of 1.2.
  EXPECT_EQ(script_ok(R"({"record": {"hold": "2"}, "steps": []})").record->hold, 1.2f);
  EXPECT_EQ(script_ok(R"({"theme": " Toggle ", "steps": []})").theme, " toggle ");
  // Both ends of the range are accepted; 0.49 and 4.01 are refused in the test below.
  EXPECT_EQ(script_ok(R"({"scale": 0.5, "steps": []})").scale, 0.5f);
  EXPECT_EQ(script_ok(R"({"scale": 4, "steps": []})").scale, 4.0f);
  // Settings of another type than the reader takes are passed over.
  EXPECT_FALSE(script_ok(R"({"size": [1600, 1000], "theme": 1, "renderer": null, "steps": []})").size);
  // A null still counts as given: the optional holds a JSON null, which differs from a script
  // without the key.
  EXPECT_TRUE(script_ok(R"({"narration": null, "steps": []})").narration.has_value());
}

TEST(AutomationScript, RefusalsInTheirOrder) {
  // Several cases hold two faults and pin which one is reported. A bad size wins over a bad theme,
  // and a bad size or scale wins over missing steps. Positions count each entry of the list,
  // comments too: in ["# comment", "home", "frobnicate"] the bad entry is step 3.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "the script is not valid JSON: "},
      {"[\"home\",]", "the script is not valid JSON: "},
      {"\"home\"", "a script is a list of actions or an object with \"steps\""},
      {"{}", "the script has no \"steps\" list"},
      {R"({"steps": {"0": "home"}})", "the script has no \"steps\" list"},
      {R"({"size": "600x400"})", "600x400: the window is between 640x480 and 7680x4320"},
      {R"({"theme": "blue", "size": "big"})", "\"big\": write the size as WIDTHxHEIGHT, e.g. 1600x1000"},
      {R"({"theme": "blue", "steps": []})", "\"blue\": use dark, light or toggle"},
      {R"({"record": 3, "steps": []})", "\"record\" is a file name or {\"file\": ..., \"fps\": ...}"},
      {R"({"record": {"fps": "30"}, "steps": []})", "\"\"30\"\": frames a second, 1 to 120"},
      {R"({"record": {"fps": 0}, "steps": []})", "\"0\": frames a second, 1 to 120"},
      {R"({"record": {"fps": 121}, "steps": []})", "\"121\": frames a second, 1 to 120"},
      {R"({"scale": 0.49, "steps": []})", "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"},
      {R"({"scale": 4.01, "steps": []})", "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"},
      {R"({"scale": "2"})", "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"},
      {R"(["# comment", "home", "frobnicate"])", "step 3: unknown action \"frobnicate\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {R"({"steps": ["  #x", 7]})", "step 2: an action is a string or an object {\"action\": ...}"},
      // The steps are read while the JSON is, yet a bad step never hides a fault of the text or
      // of a setting written after it.
      {R"({"steps": ["frobnicate"], "scale": 9})",
       "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"},
      {R"(["frobnicate", oops])", "the script is not valid JSON: "},
      {R"({"steps": ["home"], "steps": 5})", "the script has no \"steps\" list"},
      {R"({"steps": ["frobnicate"], "steps": ["home", 7]})", "step 2: an action is a string or an object {\"action\": ...}"},
  };
  // An expected message ending in ": " is compared as a prefix, because the rest is the JSON
  // reader's own wording. The others must match in full.
  for (const auto& [text, message] : cases) {
    const std::string got = script_message(text);
    if (message.ends_with(": ")) EXPECT_TRUE(got.starts_with(message)) << text << " -> " << got;
    else EXPECT_EQ(got, message) << text;
  }
  // The JSON reader's position travels with its message.
  EXPECT_TRUE(script_message("[\n  \"home\",\n  oops\n]").ends_with("at line 3 column 3")) << script_message("[\n  \"home\",\n  oops\n]");
}

// A key given twice: the later list is the script's, as the later member wins in JSON; a list
// nested deeper than the top is no list of steps.
TEST(AutomationScript, TheLastStepsListCounts) {
  // The error from "frobnicate" must go away together with the first list, and the [1] inside
  // "record" must not be taken for steps. What remains is home and compute.
  const Script twice = script_ok(R"({"steps": ["frobnicate"], "record": {"steps": [1]}, "steps": ["home", "compute"]})");
  EXPECT_EQ(twice.steps, (StepList{step_of(act::Home{}), step_of(act::Compute{})}));
}

TEST(AutomationScript, IoErrorText) {
  // The reason is the system's text for the error code, put after the path.
  EXPECT_EQ(format_io_error("/no/such/state.json", std::make_error_code(std::errc::no_such_file_or_directory)),
            "could not write /no/such/state.json: No such file or directory");
}

TEST(AutomationScript, ProgramRefusesAScriptWithABadStep) {
  testing::TempDir data;
  // The path is built from the source folder given by the build, so the test does not depend on
  // the folder it is started in.
  const std::string path = std::string(VELKOR_SOURCE_DIR) + "/desktop/tests/data/scripts/bad_third_step.json";
  const auto run = testing::run_child(testing::program_path(), {"--script", path},
                                      {{"LOCALAPPDATA", data.path().string()}});
  // Exit code 2 marks a script that was refused when read, while a step that fails during a run
  // gives 1. Standard output stays empty because reading takes place before the first step, so
  // even the two good steps are not run.
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, path + ": step 3: set <input> <value> [unit]\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace velkor
