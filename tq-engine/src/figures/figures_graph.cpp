// The graph figure. It solves nothing: the edges come from an edges input or from the answer's own
// edge lists, the layout from a coordinates matrix or a circle, the highlights from the answer's
// node names and the other inputs.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "figures_graph.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// [1] Limits and records --------------------------------------------------------------------------

constexpr std::size_t kMaxEdges = 60;
// More nodes or edges than these limits leave the answer without a graph; more than
// kMaxWeightLabels edges only leave out the weight texts.
constexpr std::size_t kMaxNodes = 32;
constexpr std::size_t kMaxWeightLabels = 30;
constexpr std::size_t kMaxNameList = 64;

// Ends are kept as text, and nodes are matched by exact text throughout, so "1" and "01" are two
// different nodes. The weight is filled only for edges that come from an input.
struct Edge {
  std::string from;
  std::string to;
  std::optional<double> weight;
};

// An empty edge list is a valid value here; graph_figure treats it as no graph.
struct Network {
  std::vector<Edge> edges;
  std::string source;  // the input or the answer result that gave the edges
  bool from_input = false;
};

bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// [2] Edges ---------------------------------------------------------------------------------------

std::optional<Network> edges_from_inputs(const GenericFigureData& data) {
  for (const FigureInput& in : data.inputs) {
    if (!in.kind || *in.kind != "edges" || !in.declared || !in.coerced) continue;
    const auto* edges = std::get_if<CoercedInput::Edges>(&in.coerced->value);
    if (!edges) continue;
    // The first usable edges input decides. When it is empty, later inputs are not tried and
    // graph_figure turns to the answer's edge lists.
    if (edges->edges.empty()) return std::nullopt;
    Network net{{}, in.name, true};
    for (const InputEdge& e : edges->edges) net.edges.push_back({e.u, e.v, e.weight});
    return net;
  }
  return std::nullopt;
}

// Ends that are not texts take their JSON form, so a numeric end 3 becomes the node "3" and can be
// matched with names found elsewhere.
std::string end_name(const json::Value& v) {
  if (const std::string* s = v.as_string()) return *s;
  return json::write(v);
}

// Every result named like an edge list adds its items; an item that is not a pair refuses the
// whole figure (the outer nullopt).
std::optional<Network> edges_from_answer(const GenericFigureData& data) {
  Network net;
  for (const OutputEntry& e : data.outputs) {
    const json::Array* items = e.value.as_array();
    if (e.name.find("edge") == std::string::npos || !items) continue;
    // Reads at most the first 60 items of each list. Several lists add up, so the total can still
    // pass the limit, and graph_figure then draws nothing.
    for (std::size_t i = 0; i < items->size() && i < kMaxEdges; ++i) {
      const json::Array* pair = (*items)[i].as_array();
      // Elements after the second are accepted but not read, so these edges carry no weight.
      if (!pair || pair->size() < 2) return std::nullopt;
      net.edges.push_back({end_name((*pair)[0]), end_name((*pair)[1]), std::nullopt});
    }
    net.source = e.name;
  }
  return net;
}

// [3] Nodes, coordinates and highlights -----------------------------------------------------------

std::optional<std::uint64_t> row_index(std::string_view name) {
  // Reads a node name as a zero-based row number: "0" is the first row, and "+2" and "02" both
  // give 2. A sign other than one leading plus, a decimal point or any letter gives nothing.
  if (!name.empty() && name[0] == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, because unsigned arithmetic would wrap silently to a small,
    // valid-looking row. With v at 1844674407370955161 a next digit of 5 just fits and a 6 is
    // refused.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// The points of the last matrix input that has a row of two numbers for every node name.
std::optional<std::vector<FigPoint>> given_coordinates(const GenericFigureData& data,
                                                       const std::vector<std::string>& nodes) {
  std::optional<std::vector<FigPoint>> chosen;
  for (const FigureInput& in : data.inputs) {
    if (!in.kind || *in.kind != "matrix" || !in.declared || !in.coerced) continue;
    const auto* m = std::get_if<CoercedInput::Matrix>(&in.coerced->value);
    // The two-column test looks at the first row only, so each row is measured again below before
    // its elements are read.
    if (!m || m->rows.empty() || m->rows[0].size() != 2) continue;
    std::vector<FigPoint> points;
    for (const std::string& name : nodes) {
      const std::optional<std::uint64_t> index = row_index(name);
      // Stopping early leaves fewer points than nodes, and the size test after the loop then
      // rejects this matrix. Nodes named 1 to 4 against a four-row matrix fail this way, since row
      // 4 does not exist.
      if (!index || *index >= m->rows.size() || m->rows[*index].size() < 2) break;
      points.push_back({m->rows[*index][0], m->rows[*index][1]});
    }
    if (points.size() == nodes.size()) chosen = std::move(points);
  }
  return chosen;
}

// A single node name: a text, or a whole number in decimal.
std::optional<std::string> name_of(const json::Value& v) {
  if (const std::string* s = v.as_string()) return *s;
  if (const json::Number* n = v.as_number())
    if (const auto i = json::number_to_i64(n->text)) return std::to_string(*i);
  return std::nullopt;
}

// Keeps a plain number, such as a count of 3, from being taken for the node "3" unless the
// result's name suggests a node. The words are found anywhere in the name, including inside longer
// words.
bool names_a_node(std::string_view result_name) {
  for (std::string_view word : {"best", "most", "node", "nearest", "farthest"})
    if (result_name.find(word) != std::string_view::npos) return true;
  return false;
}

// values is either empty or exactly as long as the node list, which graph_figure relies on when it
// indexes it by node.
struct AnswerMarks {
  std::vector<std::string> filled;
  std::string values_name;
  std::vector<std::string> values;  // one text per node when present
};

// Sorts the results into node names to fill and one list of numbers to write under the nodes. With
// nodes 0 to 3, the list [0, 2] fills two nodes and [0, 4, 7, 9] becomes the values, because 9
// names no node. A list such as [2, 0, 1, 3] names every node and is used for neither.
AnswerMarks marks_from_answer(const GenericFigureData& data, const std::vector<std::string>& nodes) {
  AnswerMarks marks;
  for (const OutputEntry& e : data.outputs) {
    if (const json::Array* items = e.value.as_array()) {
      // At most 32 nodes reach this point, and a list longer than the node list marks nothing, so
      // very long lists are passed over before their items are converted.
      if (items->empty() || items->size() > kMaxNameList) continue;
      std::vector<std::optional<std::string>> names;
      for (const json::Value& item : *items) names.push_back(name_of(item));
      const bool all_named_nodes = std::all_of(names.begin(), names.end(), [&](const auto& n) {
        return n && contains(nodes, *n);
      });
      const auto numbers = finite_numbers_of(*items);
      // The first list that fits supplies the values; later ones are left out, as there is room
      // for one text under each node.
      if (items->size() == nodes.size() && numbers && marks.values.empty() && !all_named_nodes) {
        marks.values_name = e.name;
        for (double v : *numbers) marks.values.push_back(format_significant(v, 3));
      } else if (all_named_nodes && items->size() < nodes.size()) {
        // The optionals can be read directly because all_named_nodes has established that each
        // holds a name.
        for (const auto& n : names)
          if (!contains(marks.filled, *n)) marks.filled.push_back(*n);
      }
      continue;
    }
    if (e.value.is_string() || e.value.is_number()) {
      const std::optional<std::string> n = name_of(e.value);
      // Single results need the name test, unlike lists, where each item must already be a node.
      if (n && contains(nodes, *n) && names_a_node(e.name)) marks.filled.push_back(*n);
    }
  }
  return marks;
}

// Rings nodes that other inputs mention. An input counts only as a whole: with nodes A, B and C,
// "A, C" rings two, "A, D" rings none, and "A B C" rings none because it is as long as the node
// list and singles nothing out.
std::vector<std::string> ringed_from_inputs(const GenericFigureData& data, const std::vector<std::string>& nodes,
                                            std::string_view source) {
  std::vector<std::string> ringed;
  for (const FigureInput& in : data.inputs) {
    if (in.name == source || !in.kind) continue;
    const std::string value = in.text.value_or("");
    std::vector<std::string> names;
    if (*in.kind == "text" || *in.kind == "integer" || *in.kind == "vector") {
      names = split_node_names(value);
      if (names.empty()) continue;
    } else if (*in.kind == "number") {
      // A number is taken as one name without splitting. A missing text becomes an empty name,
      // which the membership test below turns away unless a node has that name.
      names = {std::string(text::trim(value))};
    } else {
      continue;
    }
    if (names.size() >= nodes.size()) continue;
    if (!std::all_of(names.begin(), names.end(), [&](const std::string& n) { return contains(nodes, n); })) continue;
    for (const std::string& n : names)
      if (!contains(ringed, n)) ringed.push_back(n);
  }
  return ringed;
}

// [4] Layout ----------------------------------------------------------------------------------------

std::vector<FigPoint> circle_layout(std::size_t n) {
  std::vector<FigPoint> points;
  for (std::size_t k = 0; k < n; ++k) {
    // Starting a quarter turn back puts the first node at the top, and SVG's downward y makes the
    // order run clockwise. With four nodes the first lies at (300, 56) and the second at (436.25,
    // 165). The horizontal radius is larger, so the shape is an ellipse that suits the wide plot
    // area.
    const double t = static_cast<double>(k) * 2 * std::numbers::pi / static_cast<double>(n) - std::numbers::pi / 2;
    points.push_back({300 + 136.25 * std::cos(t), 165 + 109 * std::sin(t)});
  }
  return points;
}

std::vector<FigPoint> plot_layout(const std::vector<FigPoint>& given) {
  std::vector<double> xs, ys;
  for (const FigPoint& p : given) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  const auto [xr, yr] = square_plot_ranges(xs, ys);
  std::vector<FigPoint> points;
  // Maps into the plot area from x 96 to 504 and y 278 up to 44. The y term is subtracted so that
  // larger coordinates appear higher. The ranges share one scale across and up, which keeps given
  // distances in proportion.
  for (const FigPoint& p : given)
    points.push_back({96 + 408 * (p.x - xr.lo) / (xr.hi - xr.lo), 278 - 234 * (p.y - yr.lo) / (yr.hi - yr.lo)});
  return points;
}

}  // namespace

std::vector<std::string> split_node_names(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Runs one step past the end so that the last name is closed without a separator after it; the
  // bounds test must stay ahead of s[i]. In "A, B" the comma and the space each end a piece, and
  // the empty piece between them is dropped.
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != ',' && s[i] != ';' && s[i] != ' ') continue;
    const std::string_view piece = text::trim(s.substr(start, i - start));
    if (!piece.empty()) out.emplace_back(piece);
    start = i + 1;
  }
  return out;
}

// [5] The figure ------------------------------------------------------------------------------------

std::optional<FigureDraft> graph_figure(const GenericFigureData& data) {
  std::optional<Network> net = edges_from_inputs(data);
  if (!net) net = edges_from_answer(data);
  if (!net || net->edges.empty() || net->edges.size() > kMaxEdges) return std::nullopt;
  // Nodes are listed in order of first mention: edges B-C and A-B give B, C, A. That position
  // indexes the layout points, so the list must not be reordered after the layout is built.
  std::vector<std::string> nodes;
  for (const Edge& e : net->edges)
    for (const std::string* name : {&e.from, &e.to})
      if (!contains(nodes, *name)) nodes.push_back(*name);
  if (nodes.size() > kMaxNodes) return std::nullopt;

  const std::optional<std::vector<FigPoint>> given = given_coordinates(data, nodes);
  const AnswerMarks marks = marks_from_answer(data, nodes);
  const std::vector<std::string> ringed = ringed_from_inputs(data, nodes, net->source);
  const std::vector<FigPoint> at = given ? plot_layout(*given) : circle_layout(nodes.size());
  const double r = nodes.size() <= 16 ? 13 : 9;
  // The search cannot miss, because every edge end was put into nodes above.
  auto point_of = [&](const std::string& name) {
    return at[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), name) - nodes.begin())];
  };

  std::string body;
  append_note_text(body, data.marker_note);
  bool weighted = false;
  // Lines go in before the node circles, which then cover the line ends.
  for (const Edge& e : net->edges) {
    const FigPoint a = point_of(e.from);
    const FigPoint b = point_of(e.to);
    body += "<line class=\"tqp-k\" x1=\"" + svg_num(a.x) + "\" y1=\"" + svg_num(a.y) + "\" x2=\"" + svg_num(b.x) +
            "\" y2=\"" + svg_num(b.y) + "\"/>";
    weighted |= e.weight.has_value();
    // The label stands 4 units right of and 4 above the middle of the line. Above 30 edges the
    // labels are left out to avoid crowding.
    if (e.weight && net->edges.size() <= kMaxWeightLabels)
      body += "<text class=\"tqp-vt\" x=\"" + svg_num((a.x + b.x) / 2 + 4) + "\" y=\"" + svg_num((a.y + b.y) / 2 - 4) +
              "\" text-anchor=\"middle\">" + xml_escape(format_significant(*e.weight, 4)) + "</text>";
  }
  const std::string radius = r == 13 ? "13" : "9";
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const FigPoint p = at[k];
    // The ring is 5 wider than the node, 18 around a radius of 13 or 14 around 9, so it stays
    // visible outside the filled circle drawn after it.
    if (contains(ringed, nodes[k]))
      body += "<circle class=\"tqp-k\" cx=\"" + svg_num(p.x) + "\" cy=\"" + svg_num(p.y) + "\" r=\"" + svg_num(r + 5) + "\"/>";
    // Matching uses the full name; only the drawn text is shortened. Names and values are escaped
    // because they come from the request or the answer and would otherwise be read as SVG markup.
    body += std::string("<circle class=\"") + (contains(marks.filled, nodes[k]) ? "tqp-d" : "tqp-d4") + "\" cx=\"" +
            svg_num(p.x) + "\" cy=\"" + svg_num(p.y) + "\" r=\"" + radius + "\"/><text class=\"tqp-bt\" x=\"" +
            svg_num(p.x) + "\" y=\"" + svg_num(p.y + 4.5) + "\" text-anchor=\"middle\">" +
            xml_escape(shorten_text(nodes[k], 4)) + "</text>";
    if (!marks.values.empty())
      body += "<text class=\"tqp-vt\" x=\"" + svg_num(p.x) + "\" y=\"" + svg_num(p.y + r + 15) +
              "\" text-anchor=\"middle\">" + xml_escape(marks.values[k]) + "</text>";
  }

  FigureDraft draft;
  draft.body = std::move(body);
  draft.title = net->from_input ? "The network of " + net->source + " (" + std::to_string(nodes.size()) + " nodes, " +
                                      std::to_string(net->edges.size()) + " edges)"
                                : "The computed " + net->source + " as a graph";
  draft.caption = "The " + std::to_string(net->edges.size()) + " edges as given" +
                  (weighted ? " (weights written on them)" : "") + ", drawn " +
                  (given ? "at the given coordinates" : "with the nodes on a circle") + ".";
  // The caption lists the names in full, which the shortened texts inside the circles may not
  // show.
  if (!marks.filled.empty()) draft.caption += " Filled: nodes named by the answer (" + text::join(marks.filled, ", ") + ").";
  if (!ringed.empty()) draft.caption += " Ringed: nodes named in the inputs (" + text::join(ringed, ", ") + ").";
  if (!marks.values.empty()) draft.caption += " Under each node: its " + marks.values_name + ".";
  return draft;
}

}  // namespace tq
