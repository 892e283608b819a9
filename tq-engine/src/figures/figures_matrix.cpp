// The matrix heat map of an answer: the first result that is a table of numbers, one shaded square
// per entry with the row and column numbers along the edges. It makes no sample solves.
#include "figures_shapes.h"

namespace tq {

namespace {

std::vector<std::string> counting_labels(std::size_t n) {
  std::vector<std::string> labels;
  for (std::size_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
  return labels;
}

}  // namespace

std::optional<FigureDraft> matrix_heat_map_figure(const std::vector<OutputEntry>& outputs,
                                                  std::string_view marker_note) {
  for (const OutputEntry& entry : outputs) {
    // Edge lists of a network are tables of numbers too, but the graph figure draws them.
    if (entry.name.find("edge") != std::string::npos) continue;
    std::optional<NumberGrid> grid = read_number_grid(entry.value);
    if (!grid) continue;
    const std::size_t rows = grid->size();
    const std::size_t columns = grid->front().size();
    if (rows * columns <= 1) continue;

    FigureDraft draft;
    draft.body = heat_map_figure(*grid, counting_labels(rows), counting_labels(columns), marker_note);
    const std::string& label = entry.label.empty() ? entry.name : entry.label;
    draft.title = shorten_text(computed_phrase(label), 60) + " (" + std::to_string(rows) + " x " +
                  std::to_string(columns) + ")";
    draft.caption = "Each cell is one entry of " + entry.name +
                    " for your inputs (row by row; shade by size and sign).";
    return draft;
  }
  return std::nullopt;
}

}  // namespace tq
