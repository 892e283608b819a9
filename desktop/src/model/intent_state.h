// The typed command reader's own copy of the window state (its screen context): read from the
// automation state snapshot, then changed as the reader applies the actions of a plan, so that
// later parts of a compound command see what earlier parts did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkor {

// One input of the open capability as the snapshot lists it.
struct CommandInputField {
  std::string symbol;
  std::string meaning;
  std::string value;
  std::string unit;  // the field's unit, else its default unit; empty when it takes none
  std::string type;  // "number", "integer", "boolean", "choice", ...
  std::vector<std::string> choices;
  bool has_unit = false;
};

// One row of the answer's values as shown.
struct CommandAnswerValue {
  std::string symbol;
  std::string meaning;
  std::string value;
  std::string unit;
  bool operator==(const CommandAnswerValue&) const = default;
};

// One search result: its display name and the path that opens it ("model/capability").
struct CommandSearchResult {
  std::string name;
  std::string open;
  bool operator==(const CommandSearchResult&) const = default;
};

struct CommandReaderState {
  std::optional<std::uint64_t> current_figure;   // "figures" / "current", shown one at a time
  std::optional<std::uint64_t> enlarged_figure;  // "enlarged" / "index"
  std::string view;                              // "view"
  std::string capability_name;                   // "capability" / "name"
  std::vector<CommandInputField> inputs;         // "inputs" / "fields"
  std::string answer_state;                      // "answer" / "state"
  std::vector<CommandAnswerValue> answer_values; // "answer" / "values"
  std::string answer_message;                    // "answer" / "message"
  std::vector<std::string> figure_titles;        // "figures" / "items" / "title"
  std::string search_text;                       // "search" / "text"
  std::vector<CommandSearchResult> search_results;  // "search" / "results"
  std::vector<std::string> other_readings;       // "reading" / "other_readings" / "name"
  std::vector<std::string> closest;              // "not_read" / "closest" / "name"
  std::vector<std::string> regions;              // the keys of "rects"
  std::string app_version;                       // "app" / "version"
  std::vector<std::string> path;                 // "path" / "name"
  std::optional<std::string> model;              // "model" / "id"
  std::optional<std::string> capability_path;    // "capability" / "open": model id, "/", capability id
  std::optional<std::string> explanation;        // "explanation" / "text"
  bool formula = false;        // "inputs" / "find" is an object: the page offers what to solve for
  bool one_at_a_time = false;  // "figures" / "shown" is "one at a time"
  bool dark = true;            // unless "window" / "theme" is "light"
  bool about_open = false;     // "about" is an object
  bool reading_shown = false;  // "reading" or "not_read" is an object
  bool tab_shown = false;      // "capability" / "tab" is a text
  // The reader's own marks, never in a snapshot: the input a planned set action named, whether a
  // planned action edited inputs or opened a capability, and whether one changed the page (so
  // that figure titles and on-screen rectangles are not trusted until the window redraws).
  std::optional<std::string> last_set_symbol;
  bool edited = false;
  bool page_changed = false;
};

}  // namespace velkor
