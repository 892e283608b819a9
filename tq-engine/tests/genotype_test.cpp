// The genotype bars and grid: every bar and cell other than the user's own entry is a sample solve
// with one gene changed; the figures need two genotype inputs over the same genes.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_genotype.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::out;
using generic_fixture::text_input;
using generic_fixture::Texts;
using generic_fixture::ToyCapability;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

// Counts ASCII capitals, so a dominant letter counts and a recessive one doesn't: "AaBb" gives 2,
// "AABb" gives 3.
double capitals(const std::string& s) {
  double n = 0;
  for (char c : s) n += c >= 'A' && c <= 'Z';
  return n;
}

// Dominant letters of p1 count once, of p2 ten times.
ToyCapability parents(Texts inputs) {
  ToyCapability cap;
  cap.inputs = std::move(inputs);
  cap.compute = [](const Texts& in) -> std::optional<std::vector<OutputEntry>> {
    // The two parents carry different weights, so a solve that changed the wrong one shows up in
    // the number. AaBb with AaBb gives 2 + 20 + 1 = 23; AABb as p2 gives 33, and AABb for both
    // gives 34.
    const double v = capitals(in.at("p1")) + 10 * capitals(in.at("p2")) + 1;
    return std::vector<OutputEntry>{out("share", std::to_string(v), "1", "Dominant share")};
  };
  return cap;
}

// The default base of 23 is what parents() computes for AaBb with AaBb. Tests with other genotypes
// keep it, so there the base is simply the user's given answer and need not agree with the model.
GenericFigureData data_of(std::vector<FigureInput> inputs, std::string base = "23") {
  GenericFigureData d;
  d.outputs = {out("share", base, "1", "Dominant share")};
  d.followed = {{"share", std::nullopt}};
  d.inputs = std::move(inputs);
  d.marker_note = "share = 23";
  return d;
}

// The texts under the bars.
std::vector<std::string> group_labels(const std::string& body) {
  // Picks the labels by their height, y = 298, which a change of layout would break. The text is
  // found by searching the body for the element's own string, so two elements with identical
  // strings would both yield the first one's text.
  std::vector<std::string> out;
  for (const std::string& e : elements(body, "<text class=\"tqp-t\""))
    if (attr(e, "y") == "298") out.push_back(texts(body.substr(body.find(e)), "<text")[0]);
  return out;
}

// The number input n stands between the genotypes, so the figures have to pass over it to pair p1
// with p2.
std::vector<FigureInput> two_parents(std::string p1, std::string p2) {
  return {text_input("p1", std::move(p1)), text_input("n", "4", "number"), text_input("p2", std::move(p2))};
}

}  // namespace

TEST(GenotypeReading, PairsOfOneLetter) {
  EXPECT_EQ(read_genotype("AaBb"), (std::vector<std::string>{"Aa", "Bb"}));
  // The refused entries include an odd count of letters, a pair of two different letters, a digit,
  // nothing at all, and nine genes; the next check accepts eight, which puts the limit there.
  for (std::string_view bad : {"Aab", "Ab", "A1", "", "AaBbCcDdEeFfGgHhIi", "A\xC3\xA4"}) EXPECT_FALSE(read_genotype(bad)) << bad;
  EXPECT_TRUE(read_genotype("AaBbCcDdEeFfGgHh"));
  EXPECT_EQ(gene_letters({"Aa", "bB"}), "ab");
  // The two pure genotypes are built from the letter, whatever was typed. The mixed one keeps the
  // typed order, so 'b', 'B' gives "bB" in the middle; a pure entry such as 'a', 'a' falls back to
  // capital first.
  EXPECT_EQ(gene_genotypes('A', 'a'), (std::array<std::string, 3>{"AA", "Aa", "aa"}));
  EXPECT_EQ(gene_genotypes('b', 'B'), (std::array<std::string, 3>{"BB", "bB", "bb"}));
  EXPECT_EQ(gene_genotypes('a', 'a'), (std::array<std::string, 3>{"AA", "Aa", "aa"}));
  // The gene index counts from zero, so 1 replaces the second pair.
  EXPECT_EQ(replace_gene({"Aa", "Bb"}, 1, "bb"), "Aabb");
}

TEST(GenotypeFigure, BarsOfTheLastParentAndGridOfTheFirstGenes) {
  ToyCapability cap = parents({{"p1", "AaBb"}, {"n", "4"}, {"p2", "AaBb"}});
  const auto drafts = genotype_bars_figure(data_of(two_parents("AaBb", "AaBb")), cap.sampler());
  ASSERT_EQ(drafts.size(), 2u);
  // The entered combination is never solved again. Bars need 2 genes x 2 other genotypes = 4
  // solves, and the 3 x 3 grid needs 9 - 1 = 8.
  ASSERT_EQ(cap.asked.size(), 4u + 8u);

  const FigureDraft& bars = drafts[0];
  EXPECT_EQ(group_labels(bars.body), (std::vector<std::string>{"AA", "Aa", "aa", "BB", "Bb", "bb"}));
  // The class is left without its closing quote so that both tqp-b (the entered genotype) and
  // tqp-b4 (a changed one) match.
  const auto bar_rects = elements(bars.body, "<rect class=\"tqp-b");
  ASSERT_EQ(bar_rects.size(), 6u);
  EXPECT_EQ(attr(bar_rects[1], "class"), "tqp-b");   // the entered Aa
  EXPECT_EQ(attr(bar_rects[4], "class"), "tqp-b");   // the entered Bb
  EXPECT_EQ(attr(bar_rects[0], "class"), "tqp-b4");
  // Solves run gene by gene in label order and skip the entered genotype, so the first gene takes
  // requests 0 and 1 and the second takes 2 and 3. The unchanged gene stays in the text sent, and
  // p1 is left alone.
  EXPECT_EQ(cap.asked[0].at("p2"), "AABb");
  EXPECT_EQ(cap.asked[1].at("p2"), "aaBb");
  EXPECT_EQ(cap.asked[2].at("p2"), "AaBB");
  EXPECT_EQ(cap.asked[3].at("p2"), "Aabb");
  EXPECT_EQ(cap.asked[0].at("p1"), "AaBb");
  EXPECT_EQ(bars.title, "Dominant share for each genotype of each gene of p2");
  EXPECT_EQ(bars.caption,
            "Each bar: dominant share with one gene of p2 changed to the genotype under it, every other gene and input "
            "as you entered them. Highlighted: your p2 = AaBb, which gives share = 23.");

  const FigureDraft& grid = drafts[1];
  EXPECT_EQ(texts(grid.body, "<text class=\"tqp-lt\""),
            (std::vector<std::string>{"p1 AA", "p1 Aa", "p1 aa", "p2 AA", "p2 Aa", "p2 aa"}));
  // Request 4 is the first after the bars: the top left cell, where the first gene of both parents
  // becomes AA and the second stays Bb.
  EXPECT_EQ(cap.asked[4].at("p1"), "AABb");
  EXPECT_EQ(cap.asked[4].at("p2"), "AABb");
  EXPECT_EQ(texts(grid.body, "<text class=\"tqp-ht\"")[4], "23");  // the middle cell is the base answer
  EXPECT_EQ(grid.title, "Dominant share for every genotype of the first gene of p1 and p2");
  EXPECT_EQ(grid.caption,
            "Each cell: dominant share with the first gene of p1 (row) and of p2 (column) as labelled, every other gene "
            "and input as you entered them (your p1 = AaBb, p2 = AaBb; share = 23).");
  figure_check::expect_draft_renders("genotype-bars", bars.title, bars.caption, bars.body);
  figure_check::expect_draft_renders("genotype-grid", grid.title, grid.caption, grid.body);
}

TEST(GenotypeFigure, NeedsTwoGenotypesOverTheSameGenes) {
  // In order: a single genotype, different genes, the same genes in another order, an unreadable
  // second parent, an unreadable first parent, and a genotype typed as a number input.
  for (const auto& inputs :
       {std::vector<FigureInput>{text_input("p1", "AaBb")}, two_parents("AaBb", "AaCc"), two_parents("AaBb", "BbAa"),
        two_parents("AaBb", "Aab"), two_parents("Ab", "Aa"),
        std::vector<FigureInput>{text_input("p1", "Aa"), text_input("p2", "Aa", "number")}}) {
    ToyCapability cap = parents({{"p1", "Aa"}, {"p2", "Aa"}});
    EXPECT_TRUE(genotype_bars_figure(data_of(inputs), cap.sampler()).empty());
    // The inputs are judged before the sampler is used, so a refused figure costs no solve.
    EXPECT_TRUE(cap.asked.empty());
  }
  // These parents would do, but with no followed output there is no quantity to draw.
  GenericFigureData unfollowed = data_of(two_parents("Aa", "Aa"));
  unfollowed.followed.clear();
  ToyCapability cap = parents({{"p1", "Aa"}, {"p2", "Aa"}});
  EXPECT_TRUE(genotype_bars_figure(unfollowed, cap.sampler()).empty());
}

TEST(GenotypeFigure, TrimmedEntryAndItsHighlight) {
  ToyCapability cap = parents({{"p1", "AA"}, {"p2", " aA "}});
  const auto drafts = genotype_bars_figure(data_of(two_parents("AA", " aA ")), cap.sampler());
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(group_labels(drafts[0].body), (std::vector<std::string>{"AA", "aA", "aa"}));
  const auto bars = elements(drafts[0].body, "<rect class=\"tqp-b");
  EXPECT_EQ(attr(bars[1], "class"), "tqp-b");  // aA as typed
  EXPECT_NE(drafts[0].caption.find("your p2 = aA,"), std::string::npos);
  // The first parent AA: its own genotype is the first row of the grid, so the cell beside the
  // entered one is solved first.
  EXPECT_EQ(cap.asked[2].at("p1"), "AA");
  EXPECT_EQ(cap.asked[2].at("p2"), "AA");
  // Requests 0 and 1 went to the bars. The grid goes along its first row, skips the entered cell
  // in the middle, and so asks for aa next.
  EXPECT_EQ(cap.asked[3].at("p2"), "aa");
}

TEST(GenotypeFigure, BaseWithoutAValueLeavesGaps) {
  ToyCapability cap = parents({{"p1", "Aa"}, {"p2", "Aa"}});
  // The base is a JSON string here, not a number, so the entered genotype has no value to plot.
  const auto drafts = genotype_bars_figure(data_of(two_parents("Aa", "Aa"), "\"n/a\""), cap.sampler());
  ASSERT_EQ(drafts.size(), 2u);
  // The bars for AA and aa are solved as usual; the entered Aa has none.
  EXPECT_EQ(elements(drafts[0].body, "<rect class=\"tqp-b").size(), 2u);
  // marker_note still says "share = 23", so the empty value shows that the caption takes its
  // answer from the output.
  EXPECT_TRUE(drafts[0].caption.ends_with("which gives share = ."));
  EXPECT_EQ(count(drafts[1].body, "<rect class=\"tqp-f\""), 1u);  // the user's own cell stays blank
}

TEST(GenotypeFigure, EachFigureAsksTheBudgetForAllItsSolves) {
  {
    ToyCapability cap = parents({{"p1", "AaBbCc"}, {"p2", "AaBbCc"}});
    cap.left = 10;
    const auto drafts = genotype_bars_figure(data_of(two_parents("AaBbCc", "AaBbCc")), cap.sampler());
    ASSERT_EQ(drafts.size(), 1u);  // bars took 6, the grid needs 8 of the 4 left
    EXPECT_NE(drafts[0].title.find("each gene"), std::string::npos);
  }
  {
    ToyCapability cap = parents({{"p1", "AaBbCcDdEe"}, {"p2", "AaBbCcDdEe"}});
    // Five genes need 10 solves, one more than is left. The refused bars must leave the budget
    // untouched, or the grid could not get its 8.
    cap.left = 9;
    const auto drafts = genotype_bars_figure(data_of(two_parents("AaBbCcDdEe", "AaBbCcDdEe")), cap.sampler());
    ASSERT_EQ(drafts.size(), 1u);  // ten bars do not fit, the grid does
    EXPECT_NE(drafts[0].title.find("first gene"), std::string::npos);
  }
  {
    // Only two solves answer: the grid has three finite cells with the base and is left out.
    ToyCapability cap = parents({{"p1", "Aa"}, {"p2", "Aa"}});
    // The original function is copied first; calling cap.compute from its own replacement would
    // recurse without end.
    const auto inner = cap.compute;
    int calls = 0;
    // With one gene, calls 1 and 2 fill the bars and calls 3 and 4 two grid cells. The other six
    // cells get no value.
    cap.compute = [&](const Texts& in) { return ++calls <= 4 ? inner(in) : std::nullopt; };
    const auto drafts = genotype_bars_figure(data_of(two_parents("Aa", "Aa")), cap.sampler());
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_NE(drafts[0].title.find("each gene"), std::string::npos);
  }
}

TEST(GenotypeFigure, ThroughTheSolveCore) {
  toy_model::Request genes{"toy_genes", {{"p1", toy_model::text("AaBb")}, {"p2", toy_model::text(" AaBb ")}}};
  const auto drafts = genotype_bars_figure(genes.data(), genes.sampler());
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(genes.solves, 12u);
  // Both genes give the same three numbers because the model counts capitals without regard to the
  // gene: one more in p2 adds 10, one fewer takes 10 away.
  EXPECT_EQ(texts(drafts[0].body, "<text class=\"tqp-bt\""), (std::vector<std::string>{"33", "23", "13", "33", "23", "13"}));
  // The top left cell has AABb for both parents: 3 + 30 + 1 = 34.
  EXPECT_EQ(texts(drafts[1].body, "<text class=\"tqp-ht\"")[0], "34");
  figure_check::expect_draft_renders("genotype-solved", drafts[0].title, drafts[0].caption, drafts[0].body);
}
