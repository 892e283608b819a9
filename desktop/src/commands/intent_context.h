// The reader's screen context: read from the window's state snapshot, then changed by each action
// a command plans, as the window would change, so that later clauses see the effect of earlier
// ones. The window itself is never touched.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action.h"
#include "intent_state.h"
#include "json.h"

namespace velkor {

// One row of the window's capability search, as the reader uses it.
struct CommandSearchRow {
  std::string key;         // the capability key
  std::string name;        // the capability's display name
  std::string topic;
  std::string model_name;  // the model's display name (else its id)
  std::string model_id;
  float score = 0;
  bool operator==(const CommandSearchRow&) const = default;
};

// The computed figure titles of a capability at the given inputs; none when the answer is not
// solved (the old titles stay).
using FigureTitlesService = std::function<std::optional<std::vector<std::string>>(
    std::string_view model_id, std::string_view capability_key, const std::vector<CommandInputField>& inputs)>;

// What the reader needs of the application, filled in by it:
// - search: the window's search rows for a text, best first, at most the limit. Without it a
//   planned search leaves no results to choose from and nothing can be opened by name.
// - figure_titles: the titles of the figures a capability would draw. Without it the reader
//   computes them itself through the engine (`engine_figure_titles`).
// - log: one line for the program's log (a computation that panicked). Without it, dropped.
struct ReaderServices {
  std::function<std::vector<CommandSearchRow>(std::string_view text, std::size_t limit)> search;
  FigureTitlesService figure_titles;
  std::function<void(std::string_view line)> log;
};

// The window's search through the services; no rows without a search service, or when the
// search panics (the panic is logged and the context stays as it was).
std::vector<CommandSearchRow> search_rows(const ReaderServices& services, std::string_view text, std::size_t limit);

// Every field takes its default when its key is missing or of another type.
CommandReaderState read_screen_context(const tq::json::Value& snapshot);

void apply_planned_action(CommandReaderState& context, const Action& action, const ReaderServices& services);

}  // namespace velkor
