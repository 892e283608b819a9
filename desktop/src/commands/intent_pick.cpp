// Picking among the capabilities a search found, by what the rest of the command does with the
// opened page.
#include "intent_pick.h"

#include <algorithm>
#include <cctype>

#include "intent_edit.h"
#include "intent_figures.h"
#include "intent_set.h"
#include "model_lookup.h"

namespace velkor {

namespace {

// The page a row opens, with the inputs and worked example the window would show.
CommandReaderState opened_page(const CommandSearchRow& row) {
  CommandReaderState page;
  find_capability_entry(page, row.model_id, row.key);
  return page;
}

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The inputs the page shows: a formula's unknown is no input to set.
bool shows_inputs(const CommandReaderState& page, std::span<const std::string> symbols) {
  return std::all_of(symbols.begin(), symbols.end(), [&](const std::string& symbol) {
    return std::any_of(page.inputs.begin(), page.inputs.end(),
                       [&](const CommandInputField& input) { return same_ignoring_ascii_case(input.symbol, symbol); });
  });
}

// For each clause, whether it sets or changes an input of the page. The clauses run in order on
// the page, so that "set it to 5" or "double it" finds the input an earlier one set.
std::vector<bool> clauses_setting(CommandReaderState page, std::span<const CommandWords> clauses) {
  std::vector<bool> setting;
  for (const CommandWords& clause : clauses) {
    CommandMatch match = read_input_edit(clause, page);
    if (std::holds_alternative<NoMatch>(match)) match = read_set_input(clause, page);
    const auto* plan = std::get_if<CommandPlan>(&match);
    const bool sets = plan && plan->actions.size() == 1 && std::holds_alternative<act::Set>(plan->actions[0]);
    setting.push_back(sets);
    if (sets) apply_planned_action(page, plan->actions[0], ReaderServices{});
  }
  return setting;
}

}  // namespace

std::vector<const CommandSearchRow*> rows_for_later_clauses(std::span<const CommandSearchRow* const> rows,
                                                            const LaterClauses& later) {
  const std::vector<const CommandSearchRow*> all(rows.begin(), rows.end());
  if (later.symbols.empty() && later.clauses.empty()) return all;
  std::vector<bool> shows(rows.size());
  std::vector<std::vector<bool>> setting(rows.size());
  std::vector<bool> asks(later.clauses.size(), false);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const CommandReaderState page = opened_page(*rows[r]);
    shows[r] = shows_inputs(page, later.symbols);
    setting[r] = clauses_setting(page, later.clauses);
    for (std::size_t c = 0; c < asks.size(); ++c) asks[c] = asks[c] || setting[r][c];
  }
  // A clause that sets an input on no row's page asks for nothing the rows differ in.
  std::vector<const CommandSearchRow*> passing;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    bool takes = shows[r];
    for (std::size_t c = 0; c < asks.size() && takes; ++c) takes = !asks[c] || setting[r][c];
    if (takes) passing.push_back(rows[r]);
  }
  return passing.empty() ? all : passing;
}

std::vector<std::vector<std::string>> figures_named(std::span<const CommandWords> clauses) {
  std::vector<std::vector<std::string>> figures;
  for (const CommandWords& clause : clauses) {
    if (!speaks_of_figure(clause)) continue;
    std::vector<std::string> stems = figure_title_stems(clause);
    if (!stems.empty()) figures.push_back(std::move(stems));
  }
  return figures;
}

const CommandSearchRow* first_row_drawing(std::span<const CommandSearchRow* const> rows,
                                          const std::vector<std::vector<std::string>>& figures,
                                          const ReaderServices& services) {
  if (figures.empty()) return nullptr;
  for (const CommandSearchRow* row : rows) {
    const CommandReaderState page = opened_page(*row);
    if (page.inputs.empty()) continue;
    const std::optional<std::vector<std::string>> titles =
        figure_titles_at(row->model_id, row->key, page.inputs, services);
    if (!titles) continue;
    const bool draws = std::all_of(figures.begin(), figures.end(), [&](const std::vector<std::string>& stems) {
      return some_title_holds(*titles, stems);
    });
    if (draws) return row;
  }
  return nullptr;
}

}  // namespace velkor
