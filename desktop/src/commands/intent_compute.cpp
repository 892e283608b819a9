// Compute, reset and solve-for matchers.
#include "intent_compute.h"

#include <algorithm>
#include <array>

#include "intent_inputs.h"
#include "intent_text.h"

namespace velkor {

// The clause as a whole must equal a listed phrase, so "calculate the diameter" is in neither list
// and comes back as NoMatch, which leaves it free for read_solve_for.
CommandMatch read_compute_or_reset(const CommandWords& words, const std::string& view) {
  const std::string text = clause_text(words);
  const bool compute =
      is_one_of(text, {"go", "run", "solve", "run it", "compute", "refresh", "solve it", "evaluate", "recompute",
                       "calculate", "compute it", "solve this", "recalculate", "evaluate it", "work it out",
                       "do the math", "compute now", "compute this", "calculate it", "compute again", "calculate now",
                       "calculate this", "calculate again", "update the answer", "compute the answer",
                       "run the computation", "calculate the answer"});
  const bool reset =
      !compute &&
      is_one_of(text, {"undo", "reset", "revert", "restore", "reset it", "undo that", "start over", "default values",
                       "undo my changes", "original values", "reset everything", "reset the inputs",
                       "reset the values", "reset to default", "the default values", "restore the example",
                       "restore the defaults", "put the example back", "reset to the defaults",
                       "use the worked example", "use the original values", "restore the worked example",
                       "back to the worked example", "reset to the worked example", "go back to the worked example"});
  if (!compute && !reset) return NoMatch{};
  // Tested only after a phrase has matched: an unrelated clause on another page must stay NoMatch
  // and not get this refusal.
  if (view != "capability") return CommandReply{"no capability is open (open one first)"};
  if (compute) return plan_of(act::Compute{});
  return plan_of(act::Reset{});
}

// Strips a leading phrase and looks the remaining words up among the open inputs: "solve for the
// diameter" leaves "the diameter". Whatever fails on the way gives NoMatch, never a reply.
CommandMatch read_solve_for(const CommandWords& words, const CommandReaderState& context) {
  static constexpr std::array<std::string_view, 6> kLeads = {"solve for", "find", "calculate", "compute", "get",
                                                             "work out"};
  const std::optional<std::size_t> lead = lead_phrase_length(words, kLeads);
  if (!lead) return NoMatch{};
  const CommandWords rest(words.begin() + static_cast<std::ptrdiff_t>(*lead), words.end());
  // "calculate 3 times 4" and "find x = 2" are questions, not a choice of what to solve for.
  if (std::any_of(rest.begin(), rest.end(),
                  [](const CommandWord& w) { return is_number_word(w.lower) || w.lower == "="; }))
    return NoMatch{};
  // Set only when the snapshot holds an "inputs.find" object; without it there is no quantity to
  // choose.
  if (!context.formula) return NoMatch{};
  const InputLookup found = match_input(context.inputs, rest);
  // A refusal from the lookup also ends here, because only a found input counts.
  if (!found.input) return NoMatch{};
  // The plan carries the input's symbol, not the words that were typed.
  return plan_of(act::Find{found.input->symbol});
}

}  // namespace velkor
