// The graph figure: edges from an input or from the answer, nodes on a circle or at given
// coordinates, filled and ringed nodes, values under the nodes, and the limits that refuse it.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_graph.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::coerced_input;
using generic_fixture::matrix;
using generic_fixture::out;
using generic_fixture::text_input;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

FigureInput edges_input(std::string name, std::vector<InputEdge> edges) {
  return coerced_input(std::move(name), "edges", {CoercedInput::Edges{std::move(edges)}});
}

// The default output is a plain number that matches no node name in these tests, so it adds
// nothing to the caption or the fill.
GenericFigureData data_of(std::vector<FigureInput> inputs, std::vector<OutputEntry> outputs = {out("total", "9")}) {
  GenericFigureData d;
  d.inputs = std::move(inputs);
  d.outputs = std::move(outputs);
  return d;
}

// Nodes are numbered by first appearance, so A, B and C become nodes 0, 1 and 2 in the checks
// below.
const std::vector<InputEdge> kTriangle = {{"A", "B", 2}, {"B", "C", 3}, {"C", "A", 4}};

// Names wrap round after the given number of nodes, which lets a test set nodes and edges
// separately. chain(32, 60) uses 32 names and repeats its first 28 edges; chain(n, n) is a closed
// ring.
std::vector<InputEdge> chain(std::size_t nodes, std::size_t edges) {
  std::vector<InputEdge> out;
  for (std::size_t i = 0; i < edges; ++i)
    out.push_back({"n" + std::to_string(i % nodes), "n" + std::to_string((i + 1) % nodes), 1.0});
  return out;
}

// The open class prefix matches filled and unfilled nodes alike. The body must hold at least one
// node, as the first is read without a check.
std::string node_radius(const std::string& body) { return attr(elements(body, "<circle class=\"tqp-d")[0], "r"); }

}  // namespace

TEST(GraphFigure, WeightedTriangleOnACircle) {
  const auto draft = graph_figure(data_of({edges_input("roads", kTriangle)}));
  ASSERT_TRUE(draft);
  const auto nodes = elements(draft->body, "<circle class=\"tqp-d");
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(attr(nodes[0], "cx"), "300.0");  // A at the top
  EXPECT_EQ(attr(nodes[0], "cy"), "56.0");
  // The places fit steps of 120 degrees round the centre (300, 165), with a half-width of about
  // 136.25 and a half-height of 109: B lies at 300 + 136.25 x 0.866 = 418.0 and 165 + 109 x 0.5 =
  // 219.5.
  EXPECT_EQ(attr(nodes[1], "cx"), "418.0");  // then clockwise
  EXPECT_EQ(attr(nodes[1], "cy"), "219.5");
  EXPECT_EQ(attr(nodes[2], "cx"), "182.0");
  EXPECT_EQ(attr(nodes[0], "r"), "13");
  // tqp-d4 is the class of a node the answer doesn't name; a named one has plain tqp-d.
  EXPECT_EQ(attr(nodes[0], "class"), "tqp-d4");
  EXPECT_EQ(count(draft->body, "<line class=\"tqp-k\""), 3u);
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-vt\""), (std::vector<std::string>{"2", "3", "4"}));
  const auto weight = elements(draft->body, "<text class=\"tqp-vt\"")[0];
  // The middle of the edge A-B is (359, 137.75). The label sits 4 to the right and 4 above it, at
  // (363, 133.75), which is printed as 133.8.
  EXPECT_EQ(attr(weight, "x"), "363.0");
  EXPECT_EQ(attr(weight, "y"), "133.8");
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-bt\""), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(draft->title, "The network of roads (3 nodes, 3 edges)");
  EXPECT_EQ(draft->caption, "The 3 edges as given (weights written on them), drawn with the nodes on a circle.");
  figure_check::expect_draft_renders("graph-triangle", draft->title, draft->caption, draft->body);

  // Edges without weights lose both the labels and the remark about them in the caption.
  const auto plain = graph_figure(data_of({edges_input("roads", {{"A", "B", {}}, {"B", "C", {}}})}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(count(plain->body, "tqp-vt"), 0u);
  EXPECT_EQ(plain->caption, "The 2 edges as given, drawn with the nodes on a circle.");
}

TEST(GraphFigure, EdgesFromTheAnswer) {
  const auto draft = graph_figure(data_of({}, {out("mst_edges", R"([["A", "B"], ["B", "C"]])")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed mst_edges as a graph");
  // One entry that isn't a pair spoils the whole list; the good edge before it is not drawn alone.
  EXPECT_FALSE(graph_figure(data_of({}, {out("mst_edges", R"([["A", "B"], ["C"]])")})));

  const auto numbered = graph_figure(data_of({}, {out("edges", "[[1, 2], [2, 3.5]]")}));
  ASSERT_TRUE(numbered);
  // Numbers serve as node names in their short form, and the 2 shared by both edges is one node.
  EXPECT_EQ(texts(numbered->body, "<text class=\"tqp-bt\""), (std::vector<std::string>{"1", "2", "3.5"}));

  // An edges input holding no edge gives way to the answer's edges.
  const auto fallback = graph_figure(data_of({edges_input("g", {})}, {out("tree_edges", R"([["x", "y"]])")}));
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->title, "The computed tree_edges as a graph");
  EXPECT_FALSE(graph_figure(data_of({}, {out("Edges", R"([["A", "B"]])")})));  // "edge" is case-sensitive
}

TEST(GraphFigure, LimitsOfEdgesAndNodes) {
  // Each of these two breaks one limit and keeps the other: 61 edges on 32 nodes, then 33 nodes
  // with 33 edges. The largest accepted graph has 60 edges and 32 nodes.
  EXPECT_FALSE(graph_figure(data_of({edges_input("g", chain(32, 61))})));
  EXPECT_FALSE(graph_figure(data_of({edges_input("g", chain(33, 33))})));
  const auto full = graph_figure(data_of({edges_input("g", chain(32, 60))}));
  ASSERT_TRUE(full);
  EXPECT_EQ(node_radius(full->body), "9");
  EXPECT_EQ(count(full->body, "tqp-vt"), 0u);  // more than 30 edges: no weight labels
  EXPECT_NE(full->caption.find(" (weights written on them)"), std::string::npos);
  // Nodes shrink from radius 13 to 9 between 16 and 17 nodes.
  EXPECT_EQ(node_radius(graph_figure(data_of({edges_input("g", chain(16, 16))}))->body), "13");
  EXPECT_EQ(node_radius(graph_figure(data_of({edges_input("g", chain(17, 17))}))->body), "9");
  // Thirty edges is the last count that still gets weight labels.
  EXPECT_EQ(count(graph_figure(data_of({edges_input("g", chain(30, 30))}))->body, "tqp-vt"), 30u);

  std::string hundred = "[";
  // The names repeat after 20, so the list has 100 edges but only 21 nodes and the node limit
  // plays no part.
  for (int i = 0; i < 100; ++i) hundred += std::string(i ? "," : "") + "[\"a\", \"b" + std::to_string(i % 20) + "\"]";
  hundred += "]";
  const auto first_sixty = graph_figure(data_of({}, {out("edges", hundred)}));
  ASSERT_TRUE(first_sixty);
  // A long list in the answer is cut to its first 60 edges, whereas an edges input of 61 is
  // refused.
  EXPECT_EQ(count(first_sixty->body, "<line"), 60u);
  std::string forty = "[";
  for (int i = 0; i < 40; ++i) forty += std::string(i ? "," : "") + "[\"a\", \"b\"]";
  forty += "]";
  // Two lists of 40, 80 edges in all, give no figure instead of a shortened one.
  EXPECT_FALSE(graph_figure(data_of({}, {out("edges", forty), out("more_edges", forty)})));

  const auto loop = graph_figure(data_of({edges_input("g", {{"A", "A", {}}})}));
  ASSERT_TRUE(loop);
  const auto line = elements(loop->body, "<line")[0];
  // An edge from a node to itself becomes a line of no length at that node, which is still drawn
  // once.
  EXPECT_EQ(attr(line, "x1"), attr(line, "x2"));
  EXPECT_EQ(count(loop->body, "<circle"), 1u);
}

TEST(GraphFigure, CoordinatesFromAMatrixOfNodeRows) {
  // With coordinates, a node's name is read as a row number counted from zero, and "+2" means row
  // 2.
  const std::vector<InputEdge> numbered = {{"0", "1", {}}, {"1", "+2", {}}};
  const auto given = graph_figure(
      data_of({edges_input("g", numbered), coerced_input("xy", "matrix", matrix({{0, 0}, {1, 0}, {0, 1}}))}));
  ASSERT_TRUE(given);
  EXPECT_NE(given->caption.find("at the given coordinates"), std::string::npos);
  const auto nodes = elements(given->body, "<circle class=\"tqp-d");
  EXPECT_EQ(attr(nodes[0], "cy"), attr(nodes[1], "cy"));  // rows 0 and 1 share y
  EXPECT_EQ(attr(nodes[0], "cx"), attr(nodes[2], "cx"));  // rows 0 and 2 share x
  // Both axes share one scale. The differences are taken in opposite directions because SVG's y
  // grows downwards while the given y grows upwards. Comparing the printed forms hides rounding
  // noise.
  EXPECT_EQ(svg_num(svg_probe::num_attr(nodes[1], "cx") - svg_probe::num_attr(nodes[0], "cx")),
            svg_num(svg_probe::num_attr(nodes[0], "cy") - svg_probe::num_attr(nodes[2], "cy")));  // one unit, one length

  // Either case falls back to the circle: letters are no row numbers, and row 3 doesn't exist in a
  // matrix of rows 0 to 2.
  for (const auto& edges : {kTriangle, std::vector<InputEdge>{{"0", "3", {}}}}) {
    const auto circle = graph_figure(
        data_of({edges_input("g", edges), coerced_input("xy", "matrix", matrix({{0, 0}, {1, 0}, {0, 1}}))}));
    ASSERT_TRUE(circle);
    EXPECT_NE(circle->caption.find("on a circle"), std::string::npos);
  }
  // Three columns are not read as coordinates, although every node has its row.
  const auto three_columns = graph_figure(
      data_of({edges_input("g", numbered), coerced_input("xy", "matrix", matrix({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))}));
  EXPECT_NE(three_columns->caption.find("on a circle"), std::string::npos);

  // With all points equal the span is zero in both directions. The nodes must land on one fixed
  // spot, not on a quotient by zero.
  const auto stacked = graph_figure(
      data_of({edges_input("g", numbered), coerced_input("xy", "matrix", matrix({{2, 2}, {2, 2}, {2, 2}}))}));
  for (const std::string& node : elements(stacked->body, "<circle class=\"tqp-d")) {
    EXPECT_EQ(attr(node, "cx"), "300.0");
    EXPECT_EQ(attr(node, "cy"), "161.0");
  }
}

TEST(GraphFigure, NodesNamedByTheAnswer) {
  const auto draft = graph_figure(data_of(
      {edges_input("g", kTriangle)},
      {out("best_node", "\"B\""), out("path", R"(["A", "B"])"), out("order", R"(["A", "B", "C"])"),
       out("distance", "[0, 2.5, 7]"), out("label", "\"C\"")}));
  ASSERT_TRUE(draft);
  const auto nodes = elements(draft->body, "<circle class=\"tqp-d");
  EXPECT_EQ(attr(nodes[0], "class"), "tqp-d");
  EXPECT_EQ(attr(nodes[1], "class"), "tqp-d");
  EXPECT_EQ(attr(nodes[2], "class"), "tqp-d4");
  // The x in the pattern singles out the value under A. The weight labels sit elsewhere, at 363,
  // 304 and 245.
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-vt\" x=\"300.0\""), (std::vector<std::string>{"0"}));
  EXPECT_EQ(count(draft->body, "<text class=\"tqp-vt\""), 6u);  // three weights, three node values
  // The value is 28 below the node's centre at y = 56.
  EXPECT_EQ(attr(elements(draft->body, "<text class=\"tqp-vt\" x=\"300.0\"")[0], "y"), "84.0");
  EXPECT_NE(draft->caption.find(" Filled: nodes named by the answer (B, A)."), std::string::npos);
  EXPECT_TRUE(draft->caption.ends_with(" Under each node: its distance."));
}

TEST(GraphFigure, NodesNamedByTheOtherInputs) {
  const std::vector<InputEdge> numbered = {{"1", "2", {}}, {"2", "3", {}}, {"3", "Station", {}}};
  // The edges input's own name is passed over; an input naming every node rings nothing.
  const auto draft = graph_figure(data_of({edges_input("g", numbered), text_input("g", "1"),
                                           text_input("via", " 2 ", "number"), text_input("targets", "3; Station"),
                                           text_input("all", "1 2 3 Station"), text_input("w", "2", "matrix")}));
  ASSERT_TRUE(draft);
  const auto rings = elements(draft->body, "<circle class=\"tqp-k\"");
  ASSERT_EQ(rings.size(), 3u);
  // The ring lies 5 outside the node's own radius of 13.
  EXPECT_EQ(attr(rings[0], "r"), "18.0");
  EXPECT_NE(draft->caption.find(" Ringed: nodes named in the inputs (2, 3, Station)."), std::string::npos);
  // A long name is cut to four characters at the node, while the caption gives it in full.
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-bt\"").back(), "S...");
  // Spaces, commas and semicolons all separate names, and a run of them yields no empty name.
  EXPECT_EQ(split_node_names(" a, b;;c  d "), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(GraphFigure, ThroughTheSolveCore) {
  toy_model::Request roads{"toy_network",
                           {{"edges", toy_model::json_input(R"([["A", "B", 2], ["B", "C", 3], ["C", "A", 4], ["C", "D", 1]])")},
                            {"source", toy_model::text("A")}}};
  const auto draft = graph_figure(roads.data());
  ASSERT_TRUE(draft);
  // The figure is drawn from the request's data and the answer it already has, so it costs no
  // extra solve.
  EXPECT_EQ(roads.solves, 0u);
  EXPECT_EQ(draft->title, "The network of edges (4 nodes, 4 edges)");
  // C is an end of three of the four edges, more than any other node; A is ringed because the
  // source input names it.
  EXPECT_EQ(draft->caption,
            "The 4 edges as given (weights written on them), drawn with the nodes on a circle. Filled: nodes named by "
            "the answer (C). Ringed: nodes named in the inputs (A). Under each node: its degree.");
  figure_check::expect_draft_renders("graph-solved", draft->title, draft->caption, draft->body);
}
