// The examples the program shows people run as they are written: every typed command of its help
// text, the README and docs/*.md (given to --do, or written as a `do …` or `plan …` step) and
// every script written there as a ```json block. They are found in the texts themselves, so a
// new document is covered as it is added. An example that cannot run here is marked in its
// document by a line holding "<!-- example: not run" just before it; the test names those.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>

#include "json.h"
#include "json_lines.h"
#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

struct Example {
  enum Kind { typed, planned, script } kind;
  std::string text;
  std::string where;  // file and line
  bool marked_not_run = false;
};

bool is_script(const tq::json::Value& value) {
  if (value.is_object()) return value.get("steps") != nullptr;
  const tq::json::Array* steps = value.as_array();
  if (!steps || steps->empty()) return false;
  for (const tq::json::Value& step : *steps)
    if (!step.as_string() && !(step.is_object() && step.get("action"))) return false;
  return true;
}

bool is_placeholder(const std::string& text) {
  return text.find("...") != std::string::npos || text.find("\u2026") != std::string::npos;
}

// The examples of one text, in order.
std::vector<Example> examples_in(const std::string& name, const std::string& text) {
  static const std::regex do_option(R"re(--do "([^"]+)")re");
  static const std::regex do_step("`(do|plan) ([^`]+)`");
  std::vector<Example> found;
  std::istringstream lines(text);
  bool not_run = false;
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const std::string where = name + ":" + std::to_string(number);
    if (line.find("<!-- example: not run") != std::string::npos) {
      not_run = true;
      continue;
    }
    if (line.rfind("```json", 0) == 0) {
      std::string block;
      for (std::string inner; std::getline(lines, inner) && inner.rfind("```", 0) != 0;) {
        ++number;
        block += inner + "\n";
      }
      ++number;
      const auto parsed = tq::json::parse(block);
      if (parsed.ok() && is_script(*parsed.value)) found.push_back({Example::script, block, where, not_run});
      not_run = false;
      continue;
    }
    for (auto m = std::sregex_iterator(line.begin(), line.end(), do_option); m != std::sregex_iterator(); ++m)
      if (!is_placeholder((*m)[1])) found.push_back({Example::typed, (*m)[1], where, not_run});
    for (auto m = std::sregex_iterator(line.begin(), line.end(), do_step); m != std::sregex_iterator(); ++m)
      if (!is_placeholder((*m)[2]))
        found.push_back({(*m)[1] == "do" ? Example::typed : Example::planned, (*m)[2], where, not_run});
    if (!line.empty()) not_run = false;
  }
  return found;
}

class Examples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  }
  testing::ChildResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--renderer", "glow"});
    return testing::run_child(testing::program_path(), args, {{"LOCALAPPDATA", (dir.path() / "data").string()}});
  }
  std::vector<Example> all_examples() {
    std::vector<std::pair<std::string, std::string>> texts;
    texts.emplace_back("--help", run({"--help"}).out);
    const fs::path source(VELKOR_SOURCE_DIR);
    texts.emplace_back("README.md", testing::read_file(source / "README.md"));
    std::vector<fs::path> docs;
    for (const auto& entry : fs::directory_iterator(source / "docs"))
      if (entry.path().extension() == ".md") docs.push_back(entry.path());
    std::sort(docs.begin(), docs.end());
    for (const fs::path& doc : docs) texts.emplace_back("docs/" + doc.filename().string(), testing::read_file(doc));
    std::vector<Example> examples;
    for (const auto& [name, text] : texts)
      for (Example& example : examples_in(name, text)) {
        const bool seen = std::any_of(examples.begin(), examples.end(), [&](const Example& e) {
          return e.kind == example.kind && e.text == example.text;
        });
        if (!seen) examples.push_back(std::move(example));
      }
    return examples;
  }
  testing::TempDir dir;
};

// Every step of the run succeeded and the run says so in its last line.
void expect_run_passed(const testing::ChildResult& result) {
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  const auto lines = testing::json_lines(result.out);
  ASSERT_FALSE(lines.empty()) << result.err;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(testing::key_text(lines[i], "ok"), "true") << tq::json::write(lines[i]);
  EXPECT_EQ(testing::key_text(lines.back(), "done"), "true") << result.out;
  EXPECT_EQ(testing::key_text(lines.back(), "ok"), "true") << result.out;
}

TEST(ExampleTexts, TypedCommandsAndScriptsAreFoundWhereverTheyAreWritten) {
  const std::string text =
      "Run `velkor --do \"open the LMTD\"` or the step `do set Th_in to 150 degC`, not `plan ...`.\n"
      "<!-- example: not run: it records a video -->\n"
      "```json\n[\"home\", {\"action\": \"wait\", \"ms\": 10}]\n```\n"
      "```json\n{\"size\": \"800x600\", \"steps\": [\"home\"]}\n```\n"
      "```json\n{\"rects\": {\"top_bar\": [0, 0, 10, 10]}}\n```\n";
  const std::vector<Example> found = examples_in("x.md", text);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].text, "open the LMTD");
  EXPECT_EQ(found[1].text, "set Th_in to 150 degC");
  EXPECT_EQ(found[1].where, "x.md:1");
  EXPECT_EQ(found[2].kind, Example::script);
  EXPECT_TRUE(found[2].marked_not_run);
  EXPECT_EQ(found[3].where, "x.md:6");
  EXPECT_FALSE(found[3].marked_not_run);
}

TEST_F(Examples, EveryExampleRunsAsWritten) {
  const std::vector<Example> examples = all_examples();
  std::size_t typed = 0, scripts = 0;
  for (const Example& example : examples) {
    SCOPED_TRACE(example.where + ": " + example.text);
    if (example.marked_not_run) {
      std::cout << "not run (marked in its document): " << example.where << "\n";
      continue;
    }
    std::cout << "runs " << example.where << "\n";
    const std::string out = (dir.path() / ("out" + std::to_string(typed + scripts))).string();
    if (example.kind == Example::script) {
      ++scripts;
      const fs::path file = dir.path() / ("example" + std::to_string(scripts) + ".json");
      testing::write_file(file, example.text);
      expect_run_passed(run({"--script", file.string(), "--out", out}));
    } else {
      ++typed;
      std::vector<std::string> args{"--do", example.text, "--out", out};
      if (example.kind == Example::planned) args.push_back("--plan");
      expect_run_passed(run(args));
    }
  }
  // The help text, the README and the automation guide each show at least one.
  EXPECT_GE(typed, 2u);
  EXPECT_GE(scripts, 1u);
}

}  // namespace
}  // namespace velkor
