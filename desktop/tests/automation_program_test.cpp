// Automated runs of the program itself in a window: a lone screenshot, scripts that pass and
// fail, control lines from standard input, and a state file after opening a capability. Each run
// writes only under its own temporary folder.
#include <gtest/gtest.h>

#include "json.h"
#include "json_lines.h"
#include "test_support.h"

namespace velkor {
namespace {

// Builds the number from four bytes, highest first: 00 00 03 20 gives 3 * 256 + 32 = 800. The cast
// to unsigned char matters because a plain char of 0x80 or more may be negative and would set all
// the higher bits. With fewer than four bytes left, `at` throws instead of reading past the end.
std::uint32_t big_endian_u32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// GoogleTest builds a new fixture object for each test, so each test has its own folder. Runs
// within one test share that folder and the data folder below it.
class Program : public ::testing::Test {
 public:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without a display reports
    // these tests as skipped, not failed.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  }
  // Starts the program as a child process and waits for its exit code and both output streams. The
  // renderer option goes before the test's own arguments, and LOCALAPPDATA points below the test's
  // folder. With the default input of /dev/null, a run that reads standard input meets its end at
  // once.
  testing::ChildResult run(const std::vector<std::string>& args, const std::string& input_file = "/dev/null") {
    std::vector<std::string> all{"--renderer", "glow"};
    all.insert(all.end(), args.begin(), args.end());
    return testing::run_child(testing::program_path(), all, {{"LOCALAPPDATA", (dir.path() / "data").string()}},
                              input_file);
  }
  // Returns the full path, so the result can stand directly after "--script" whatever folder the
  // child runs in.
  std::string script(const std::string& name, const std::string& text) {
    testing::write_file(dir.path() / name, text);
    return (dir.path() / name).string();
  }
  testing::TempDir dir;
};

TEST_F(Program, ALoneScreenshotIsAPictureOfTheWholeWindow) {
  // The test does not make the folder "x": the program has to create it for the picture to be
  // found below.
  const std::string file = (dir.path() / "x" / "s.png").string();
  const auto result = run({"--screenshot", file, "--size", "800x600"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const auto lines = testing::json_lines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(testing::key_text(lines[0], "renderer"), R"("glow")");
  const std::string png = testing::read_file(file);
  // A PNG starts with an 8-byte signature, then the length and type of its header chunk, 4 bytes
  // each, so the width lies at bytes 16 to 19 and the height at 20 to 23. This check must be
  // fatal, as the reads below would throw on a shorter file.
  ASSERT_GT(png.size(), 24u);
  // The letters start at index 1, because the first byte of the signature is 0x89.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(big_endian_u32(png, 16), 800u);
  EXPECT_EQ(big_endian_u32(png, 20), 600u);
}

TEST_F(Program, ScriptsEndWithTheirResult) {
  const auto passing = run({"--script", script("ok.json", R"(["home", "nav hide", "wait 10ms"])")});
  EXPECT_EQ(passing.exit_code, 0) << passing.err;
  auto lines = testing::json_lines(passing.out);
  // One line for each of the three steps, then the line that closes the run.
  ASSERT_EQ(lines.size(), 4u) << passing.out;
  EXPECT_EQ(tq::json::write(lines[3]), R"({"done":true,"steps":3,"ok":true})");

  // The second step fails, so the last "home" is not started: two step lines and the closing line
  // come out. The count of 2 in the closing line includes the step that failed.
  const auto failing = run({"--script", script("bad.json", R"(["home", "choose 7", "home"])")});
  EXPECT_EQ(failing.exit_code, 1);
  lines = testing::json_lines(failing.out);
  ASSERT_EQ(lines.size(), 3u) << failing.out;
  EXPECT_EQ(testing::key_text(lines[1], "ok"), "false");
  EXPECT_EQ(tq::json::write(lines[2]), R"({"done":true,"steps":2,"ok":false})");
}

TEST_F(Program, ControlLinesFromStandardInput) {
  const std::string input = (dir.path() / "input.txt").string();
  // The lines mix the word form and the JSON form. The unknown word in the middle is reported as
  // failed, yet the line after it still runs and the exit code stays 0. A script would stop there
  // and exit with 1.
  testing::write_file(input, "home\nfrobnicate\n{\"action\":\"wait\",\"ms\":10}\n");
  const auto result = run({"--control", "--out", (dir.path() / "out").string()}, input);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const auto lines = testing::json_lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(testing::key_text(lines[0], "ok"), "true");
  EXPECT_EQ(testing::key_text(lines[1], "ok"), "false");
  EXPECT_EQ(testing::key_text(lines[2], "ok"), "true");

  // Standard input is /dev/null here, so there are no control lines. The run ends well and prints
  // nothing, not even the closing line a script has.
  const auto nothing = run({"--control", "--out", (dir.path() / "out").string()});
  EXPECT_EQ(nothing.exit_code, 0) << nothing.err;
  EXPECT_EQ(nothing.out, "");
}

// A line that is not UTF-8 ends the run there: the lines before it ran, the caller is told why,
// and the run does not count as a success.
TEST_F(Program, ControlLineThatIsNotUtf8EndsTheRunAndSaysSo) {
  const std::string input = (dir.path() / "input.txt").string();
  testing::write_file(input, "home\ncaf\xe9\nhome\n");
  const auto result = run({"--control", "--out", (dir.path() / "out").string()}, input);
  EXPECT_EQ(result.exit_code, 1);
  // The single line is the result of the first "home". The bad line gets no result on standard
  // output; its message goes to standard error.
  EXPECT_EQ(testing::json_lines(result.out).size(), 1u) << result.out;
  EXPECT_EQ(result.err, "control line 2 is not UTF-8 text: the run ends there and the lines after it are not run\n");
}

TEST_F(Program, RegionsByNameAndUnknownRegions) {
  const std::string state = (dir.path() / "state.json").string();
  const std::string shot = (dir.path() / "bar.png").string();
  const auto result = run({"--script", script("regions.json", R"(["state )" + state + R"(", "screenshot )" + shot +
                                                                      R"( top_bar", "screenshot n.png nowhere"])")});
  EXPECT_EQ(result.exit_code, 1);
  const auto lines = testing::json_lines(result.out);
  ASSERT_EQ(lines.size(), 4u) << result.out;
  auto parsed = tq::json::parse(testing::read_file(state));
  ASSERT_TRUE(parsed.ok());
  // A rectangle is written as [x, y, width, height] in pixels, so elements 2 and 3 must equal the
  // size of the picture cut out for that region.
  const tq::json::Value* bar = parsed.value->get("rects")->get("top_bar");
  ASSERT_TRUE(bar);
  const std::string png = testing::read_file(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(big_endian_u32(png, 16), bar->as_array()->at(2).to_f64());
  EXPECT_EQ(big_endian_u32(png, 20), bar->as_array()->at(3).to_f64());
  const std::string error = testing::key_text(lines[2], "error");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // names that follow depend on what is on screen; of those, the test asks only for top_bar. The
  // inner quotes are escaped because key_text gives the value as JSON text.
  EXPECT_EQ(error.rfind(R"("no region \"nowhere\" on screen: give x,y,w,h in pixels or one of )", 0), 0u) << error;
  EXPECT_NE(error.find("top_bar"), std::string::npos);
}

TEST_F(Program, StateAfterOpeningACapabilityListsItsFigures) {
  const std::string state = (dir.path() / "state.json").string();
  // The wait stands between the two steps because opening a page starts a computation: a state
  // written at once could still lack the figures.
  const auto result = run({"--script", script("lmtd.json", R"(["open thermofluids/lmtd", "wait idle", "state )" +
                                                                state + R"("])")});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  auto parsed = tq::json::parse(testing::read_file(state));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(testing::key_text(*parsed.value, "view"), R"("capability")");
  // Each lookup may give null, so a state without "figures" fails the assertion below instead of
  // crashing the test.
  const tq::json::Value* items = parsed.value->get("figures") ? parsed.value->get("figures")->get("items") : nullptr;
  ASSERT_TRUE(items && items->as_array());
  EXPECT_FALSE(items->as_array()->empty());
  EXPECT_NE(testing::key_text(items->as_array()->front(), "kind"), R"("")");
}

// A question that leaves an input empty puts the caret in it; a second question that states that
// input must still fill it (an edit in progress kept its empty text and the value was lost).
TEST_F(Program, ASecondQuestionFillsTheInputTheFirstLeftFocusedAndEmpty) {
  const std::string state = (dir.path() / "state.json").string();
  // The first question gives a radius and no diameter, the second states the diameter. The wait
  // between them lets the first one settle, so the second arrives with the caret already in place.
  const std::string steps =
      R"(["ask Water flows at 2 m/s in a pipe of radius 0.05 m; its kinematic viscosity is 1e-6 m2/s. What is the Reynolds number?",)"
      R"( "wait idle", "ask Air with a kinematic viscosity of 1.5e-5 m^2/s flows at 10 m/s in a duct of diameter 0.3 m. What is the Reynolds number?",)"
      R"( "wait idle", "state )" + state + R"("])";
  const auto result = run({"--script", script("two_questions.json", steps)});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  auto parsed = tq::json::parse(testing::read_file(state));
  ASSERT_TRUE(parsed.ok());
  const tq::json::Value* answer = parsed.value->get("answer");
  ASSERT_NE(answer, nullptr) << testing::read_file(state);
  // Other values such as "computing" or "refused" mean that the second question did not get
  // through to a result. The whole state is printed on failure, as it shows what the inputs held.
  EXPECT_EQ(testing::key_text(*answer, "state"), R"("answer")") << testing::read_file(state);
}

// The state a script writes with its last step "state <file>", read back.
class WindowState : public Program {
 protected:
  // Runs the steps with a state step added at the end and returns the parsed file. `settings` is
  // placed right after the opening brace of the script object, so it must be empty or end with a
  // comma, as in "scale": 1.5, while `options` go on the command line. The steps are taken by
  // value because the list is extended here.
  tq::json::Value state_after(std::vector<std::string> steps, const std::vector<std::string>& options = {},
                              const std::string& settings = "") {
    const std::string state = (dir.path() / "state.json").string();
    steps.push_back("state " + state);
    std::string list;
    // Writing each step as a JSON string escapes whatever it holds, so questions can be passed as
    // plain text. The comma goes before each step but the first.
    for (const std::string& step : steps) list += (list.empty() ? "" : ", ") + tq::json::write(tq::json::Value(step));
    std::vector<std::string> args{"--script", script("steps.json", "{" + settings + "\"steps\": [" + list + "]}")};
    args.insert(args.end(), options.begin(), options.end());
    const auto result = run(args);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    auto parsed = tq::json::parse(testing::read_file(state));
    EXPECT_TRUE(parsed.ok()) << result.out << result.err;
    // The fatal assertions of GoogleTest return without a value and cannot be used in this
    // function, so a state that does not parse is recorded as a failure and an empty value is
    // returned.
    return parsed.ok() ? *parsed.value : tq::json::Value();
  }
  // A state without "rects" and one without this id both give false.
  static bool has_rect(const tq::json::Value& state, const std::string& id) {
    const tq::json::Value* rects = state.get("rects");
    return rects && rects->get(id);
  }
};

TEST_F(WindowState, EveryFigureOfAFiveFigurePageHasItsTab) {
  const auto state = state_after({"open thermofluids/hx_effectiveness_ntu", "wait idle"}, {"--size", "1320x860"});
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(has_rect(state, "figure_tab:" + std::to_string(k))) << tq::json::write(state);
}

TEST_F(WindowState, AfterAQuestionAt640By480TheInputsTabShowsItsRows) {
  // 640x480 is the smallest window the program accepts, so this is the tightest layout the inputs
  // have to fit.
  const auto state = state_after({"ask Log-mean temperature difference: Th_in = 150 °C, Th_out = 90 °C, Tc_in = 30 °C, "
                                  "Tc_out = 70 °C, counterflow",
                                  "wait idle", "tab inputs"},
                                 {"--size", "640x480"});
  EXPECT_TRUE(has_rect(state, "inputs")) << tq::json::write(state);
  bool row = false;
  // The rows are named after their inputs, so the test looks for the prefix and does not depend on
  // which inputs the page has. The type check must come first, since std::get throws on another
  // type.
  if (const tq::json::Value* rects = state.get("rects"); rects && rects->is_object())
    for (const auto& member : std::get<tq::json::Object>(rects->v).members) row = row || member.key.starts_with("input:");
  EXPECT_TRUE(row) << tq::json::write(state);
}

TEST_F(WindowState, ASearchAfterOpeningACapabilityShowsItsFirstResult) {
  // A capability of the last topic: opening it scrolls the navigation far down.
  const auto state = state_after({"open thermofluids/lumped_time_constant", "wait idle", "search reynolds"});
  EXPECT_TRUE(has_rect(state, "result:1")) << tq::json::write(state);
}

TEST_F(WindowState, ScriptSizesAreInPointsAtAnyScale) {
  // The window keeps 1000x700 points although 1.5 pixels are drawn for each point; a size taken as
  // pixels would come out as about 667x467 points. No steps are passed, so the added state step is
  // the only one.
  const auto state = state_after({}, {}, R"("size": "1000x700", "scale": 1.5, )");
  const tq::json::Value* window = state.get("window");
  ASSERT_NE(window, nullptr) << tq::json::write(state);
  EXPECT_EQ(testing::key_text(*window, "width"), "1000.0");
  EXPECT_EQ(testing::key_text(*window, "height"), "700.0");
  EXPECT_EQ(testing::key_text(*window, "pixels_per_point"), "1.5");
}

}  // namespace
}  // namespace velkor
