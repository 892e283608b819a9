// The records every part of the typed command reader shares: a word of a command, what a matcher
// answers, the reader's result, and the help text its replies end with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "action.h"

namespace velkor {

// One word of a command: its full lower-case form, compared with every word list, and its text as
// typed, used where a value, a symbol or a file name is taken over as written.
struct CommandWord {
  std::string lower;
  std::string typed;
  bool operator==(const CommandWord&) const = default;
};

using CommandWords = std::vector<CommandWord>;

// The command is understood: these actions, in order, and maybe a sentence to show or speak.
struct CommandPlan {
  std::vector<Action> actions;
  std::optional<std::string> say;
  bool operator==(const CommandPlan&) const = default;
};

// The command is understood but cannot be carried out, or is not understood at all.
struct CommandReply {
  std::string text;
  bool operator==(const CommandReply&) const = default;
};

// A matcher that does not recognise a clause leaves it to the next one.
struct NoMatch {
  bool operator==(const NoMatch&) const = default;
};

using CommandMatch = std::variant<NoMatch, CommandReply, CommandPlan>;
using TypedCommandResult = std::variant<CommandPlan, CommandReply>;

// What the reader understands, with examples that name this model's capabilities and inputs.
inline constexpr std::string_view kCommandHelpText =
    "It understands: open a capability or a model (\"open the Colebrook friction factor\"), set an input "
    "(\"set rho to 1000 kg/m^3\"), change one from its value on screen (\"double h\", \"make the diameter "
    "smaller\", \"increase v by 10%\"), compute, reset to the worked example, search (\"search for heat "
    "exchangers\"), choose a result, enlarge a figure (\"show me the Moody chart bigger\"), next or previous "
    "figure, close, go home, switch to light or dark mode, show or hide the navigation, scroll, take a "
    "screenshot (\"take a screenshot of the figures\"), copy the answer, say a value on screen (\"what is "
    "the Reynolds number?\") and ask a science question in words.";

inline CommandMatch plan_of(Action action) { return CommandPlan{{std::move(action)}, std::nullopt}; }

}  // namespace velkor
