// The order of an answer's figures: at most four sound subject figures first, then the numbered
// generic ones; the subject hook's own context; and a reply that does not change between runs.
#include <gtest/gtest.h>

#include "figure_fixture.h"
#include "figures_pipeline.h"

namespace {

using namespace tq;
using figure_fixture::figure;

std::vector<std::string> slugs(const std::vector<Figure>& figures) {
  std::vector<std::string> out;
  for (const Figure& f : figures) out.push_back(f.slug);
  return out;
}

// The second drawing holds a NaN and is the only broken one, which leaves five sound figures for
// four places.
std::vector<Figure> six_figures(FigureContext&) {
  return {figure("f1", "<svg/>"), figure("f2", "<path d=\"M NaN 1\"/>"), figure("f3", "<svg/>"),
          figure("f4", "<svg/>"),  figure("f5", "<svg/>"),                figure("f6", "<svg/>")};
}

// Broken drawings are dropped before the limit is applied. Cutting to four first would leave f1,
// f3 and f4; the expected f5 shows that the place of f2 is filled again.
TEST(FigureOrder, AtMostFourSoundSubjectFiguresAreKept) {
  const SubjectModel model = figure_fixture::make_model(&six_figures);
  const std::vector<Figure> figures = build_answer_figures(model, "churn", figure_fixture::churn_inputs(1),
                                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  std::vector<std::string> subject = slugs(figures);
  // Generic slugs are built from the key, "-live-" and a number, so this prefix separates them
  // from the hook's own figures.
  std::erase_if(subject, [](const std::string& slug) { return slug.starts_with("churn-live-"); });
  EXPECT_EQ(subject, (std::vector<std::string>{"f1", "f3", "f4", "f5"}));
  // The generic figures follow the subject ones.
  ASSERT_GE(figures.size(), 4u);
  // Index 3 holds the last subject figure, so no generic figure stands among the first four.
  EXPECT_EQ(figures[3].slug, "f5");
}

TEST(FigureOrder, BrokenNumbersInADrawing) {
  struct Case {
    const char* svg;
    bool broken;
  };
  // NaN counts wherever it stands, in this exact spelling. An infinity counts as an attribute
  // value, with or without a sign, even after a sound attribute such as x2="1e3". Words that
  // merely contain the letters, such as "information" or the class tqp-info, must pass, or sound
  // drawings would be lost.
  for (const Case& c : {Case{"<text>NaN</text>", true}, Case{"<circle r=\"inf\"/>", true},
                        Case{"<line x2=\"-inf\"/>", true}, Case{"<line x2=\"1e3\" y=\"inf\"/>", true},
                        Case{"<g class=\"tqp-info\">information</g>", false}, Case{"<text>infinite</text>", false},
                        Case{"<text>nan</text>", false}})
    EXPECT_EQ(figure_svg_is_broken(c.svg), c.broken) << c.svg;
}

FigureDraft draft(std::string caption) { return {"Speed", "<g/>", std::move(caption)}; }

TEST(FigureOrder, GenericFiguresAreNumberedUpToFour) {
  std::vector<Figure> generic;
  // An empty draft returns false and uses up no number: the first real figure below still becomes
  // live-1.
  EXPECT_FALSE(finish_generic_figure(" Your inputs: d = 2.", "pipe-flow", generic, "curve", std::nullopt));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(finish_generic_figure(" Your inputs: d = 2.", "pipe-flow", generic, "curve",
                                      draft("Speed against depth.")));
  // With four figures in the list, a fifth is refused even though its drawing is sound.
  EXPECT_FALSE(finish_generic_figure(" Your inputs: d = 2.", "pipe-flow", generic, "curve", draft("Fifth.")));
  ASSERT_EQ(generic.size(), 4u);
  EXPECT_EQ(slugs(generic), (std::vector<std::string>{"pipe-flow-live-1", "pipe-flow-live-2", "pipe-flow-live-3",
                                                      "pipe-flow-live-4"}));
  const Figure& first = generic.front();
  EXPECT_EQ(first.kind, "curve");
  EXPECT_EQ(first.title, "Speed");
  // The two parts are joined as they are, so the space between the sentences comes from the start
  // of the inputs text.
  EXPECT_EQ(first.caption, "Speed against depth. Your inputs: d = 2.");
  // The document gets the finished caption, inputs included, and an id made from the key and the
  // figure's number.
  EXPECT_EQ(first.svg, svg_document("tqr-pipe-flow-1", "Speed", first.caption, "<g/>", 340));
}

TEST(FigureOrder, AGenericDrawingWithNumbersThatAreNotFiniteIsLeftOut) {
  // Values past the double range give an axis without a finite span: its ticks and points print
  // as NaN. The figure is left out and the next one takes its number.
  std::vector<Figure> generic;
  const FigureDraft broken{"Entropy", "<text class=\"tqp-t\" x=\"90\" y=\"NaN\">NaN</text>", "Entropy (41 solutions)."};
  EXPECT_FALSE(finish_generic_figure("", "entropy", generic, "curve", broken));
  EXPECT_TRUE(generic.empty());
  EXPECT_TRUE(finish_generic_figure("", "entropy", generic, "curve", draft("Sound.")));
  EXPECT_EQ(slugs(generic), (std::vector<std::string>{"entropy-live-1"}));
}

// What the hook was handed, as a text.
std::string& seen() {
  // Carries what the hook saw out to the test, since a hook returns only figures. The text belongs
  // to the thread and outlives a test, so it is cleared before each request that is checked.
  thread_local std::string text;
  return text;
}

std::vector<Figure> record_context(FigureContext& c) {
  // Absent members get marks of their own: "-" for no target, 99 for no inputs and "none" for no
  // answer. A full record reads "churn - 0/400 2 SOLVED".
  seen() = c.key + " " + c.target.value_or("-") + " " + std::to_string(c.evaluation_count) + "/" +
           std::to_string(c.evaluation_limit) + " " + std::to_string(c.inputs ? c.inputs->size() : 99) + " " +
           (c.answer ? c.answer->outcome : "none");
  return {figure("pipe-flow-sketch", "<svg/>")};
}

// The request's budget of 0 limits the generic samples, not the hook, which sees a limit of 400.
// Its count starts at 0 although the base answer has already been solved.
TEST(FigureOrder, TheHookGetsItsOwnLimitAndRunsEvenWithoutBudgetForSamples) {
  const SubjectModel model = figure_fixture::make_model(&record_context);
  seen().clear();
  const std::string reply =
      figures_for_request(model, R"({"key":"churn","inputs":{"work":2,"mode":"fast"},"budget":0,"clock":false})");
  EXPECT_EQ(seen(), "churn - 0/400 2 SOLVED");
  EXPECT_TRUE(reply.starts_with(R"([{"slug":"pipe-flow-sketch")")) << reply;

  // No base answer, or one without results: the hook is not asked.
  seen().clear();
  // The text "many" can't be read as the number work, so the base solve fails and the reply is
  // empty.
  EXPECT_EQ(figures_for_request(model, R"({"key":"churn","inputs":{"work":"many"}})"), "[]");
  EXPECT_EQ(seen(), "");
}

TEST(FigureOrder, RepliesRepeatExactlyWithTheClockOff) {
  const SubjectModel model = figure_fixture::make_model(&six_figures);
  const std::string request = R"({"key":"gauge","inputs":{"rho":"1000 kg/m^3","h":"2 m"},"clock":false})";
  const std::string first = figures_for_request(model, request);
  // Without this check two empty replies would also compare equal and prove nothing.
  EXPECT_NE(first, "[]");
  EXPECT_EQ(figures_for_request(model, request), first);
}

}  // namespace
