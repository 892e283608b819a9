// The typed command reader's own copy of the window state: read from the automation state
// snapshot, then changed as the reader applies the actions of a plan, so that later parts of a
// compound command see what earlier parts did.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "json.h"

namespace velkor {

struct CommandInputField {
  std::string symbol;
  std::string meaning;
  std::string value;
  std::string unit;  // empty when the field takes no unit
  std::string type;
  std::vector<std::string> choices;
  bool has_unit = false;
};

struct CommandReaderState {
  std::string view;                              // "view"
  std::string model;                             // "model" / "id"
  std::optional<std::string> capability_path;    // "capability" / "open": model id, "/", capability id
  std::string capability_name;                   // "capability" / "name"
  bool formula = false;                          // the page offers a choice of what to solve for
  std::vector<CommandInputField> inputs;         // "inputs" / "fields"
  std::string answer_state;                      // "answer" / "state"
  std::vector<tq::json::Value> answer_values;    // "answer" / "values"
  std::vector<std::string> figure_titles;        // "figures" / "items" / "title"
  std::optional<std::size_t> enlarged_figure;    // "enlarged" / "index"
  std::optional<std::string> explanation;        // "explanation" / "text"
  bool reading_shown = false;                    // "reading" or "not_read" is an object
  // The reader's own marks: figure titles to recompute before their next use, and on-screen
  // rectangles not to be trusted until the window reports them again.
  bool figures_stale = false;
  bool rects_stale = false;
};

}  // namespace velkor
