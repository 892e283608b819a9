// The words that make a command polite but carry no instruction, and the commands that ask for
// something this program never does.
#pragma once

#include "intent_types.h"

namespace velkor {

// The words without lead-ins ("please", "could you", "let me") and polite tails ("thanks",
// "for me"); the rest keep their order.
CommandWords strip_polite_words(CommandWords words);

// A reply for the first word that asks for something outside the program (installing, deleting,
// sending ...); NoMatch otherwise.
CommandMatch refuse_outside_action(const CommandWords& words);

}  // namespace velkor
