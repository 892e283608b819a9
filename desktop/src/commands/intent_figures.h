// Figure commands of the typed command reader: next and previous figure, enlarging a figure named
// by position or by words of its title, showing one figure, the figures tab; and the titles of
// the figures a page will draw, computed when an earlier part of the same command changed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "intent_context.h"
#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

// Which figure a clause names: none, a figure number (from 1), or a reply (out of range, or
// words that fit several titles).
using FigureReference = std::variant<std::monostate, std::uint64_t, CommandReply>;

CommandMatch read_figure_command(const CommandWords& words, CommandReaderState& context, const ReaderServices& services);

FigureReference read_figure_reference(const CommandWords& words, CommandReaderState& context,
                                      const ReaderServices& services);

// When a planned action edited the page, replaces the context's figure titles by those of the
// open capability at its inputs on screen. Runs on the calling thread; a panic of the engine
// keeps the old titles and is logged.
void ensure_figure_titles(CommandReaderState& context, const ReaderServices& services);

// The figure titles of a capability of the built-in model at these inputs, computed with the
// engine; none when the model or capability is unknown or the answer is not solved.
std::optional<std::vector<std::string>> engine_figure_titles(std::string_view model_id, std::string_view capability_key,
                                                             const std::vector<CommandInputField>& inputs);

bool has_pointer_word(const std::vector<std::string>& words);

// Whether the clause speaks of a figure: a figure noun ("chart", "plots") or an enlarging word.
bool speaks_of_figure(const CommandWords& words);

// The stems of the words that may name a figure by its title: neither words of a figure command
// nor fillers nor figure nouns ("open the Moody chart" gives "moody").
std::vector<std::string> figure_title_stems(const CommandWords& words);

// Whether one of the titles holds every stem.
bool some_title_holds(const std::vector<std::string>& titles, const std::vector<std::string>& stems);

// The figure titles of a capability at these inputs, through the services (else the engine); none
// when they cannot be computed. A panic of the engine is logged.
std::optional<std::vector<std::string>> figure_titles_at(std::string_view model_id, std::string_view capability_key,
                                                         const std::vector<CommandInputField>& inputs,
                                                         const ReaderServices& services);

}  // namespace velkor
