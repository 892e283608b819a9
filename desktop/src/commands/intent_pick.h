// Which of the capabilities a search found an open command means, from what the rest of the
// command does with the page it opens: the inputs its later clauses name, set or change, and the
// figures it names. Each row is opened on a private copy of the context, as the window would.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "intent_context.h"
#include "intent_types.h"

namespace velkor {

// What the clauses after an open command use of the page it opens.
struct LaterClauses {
  std::span<const std::string> symbols;  // their symbol-like words ("NTU", "T1")
  std::span<const CommandWords> clauses;
};

// The rows whose page has an input for every later symbol word and takes every later clause that
// sets or changes an input on the page of at least one row; every row when none does.
std::vector<const CommandSearchRow*> rows_for_later_clauses(std::span<const CommandSearchRow* const> rows,
                                                            const LaterClauses& later);

// The figures the later clauses name by words of their titles, as the stems of each.
std::vector<std::vector<std::string>> figures_named(std::span<const CommandWords> clauses);

// The first row whose figures, at its worked example, hold every named figure; null when none
// does or nothing is named.
const CommandSearchRow* first_row_drawing(std::span<const CommandSearchRow* const> rows,
                                          const std::vector<std::vector<std::string>>& figures,
                                          const ReaderServices& services);

}  // namespace velkor
