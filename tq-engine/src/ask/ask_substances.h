// Which substance a question is about, and which substance a stated property belongs to. A
// property stated for a substance that the question names only to give that property ("oil flows
// ...; the viscosity of water at this temperature is ...") is no property of the flow: readings
// leave it unplaced and say why, so the reply asks for the flow's own value.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask_tokens.h"
#include "units.h"

namespace tq {

struct Pack;
struct ValueNaming;

// The substances a question names and what each is named for.
struct QuestionSubstances {
  // The substance the question is about: the one its asking part names, else the one it says
  // flows; empty when it names none, or several.
  std::string subject;
  std::vector<std::string> names;        // the substance of each word token, or empty
};

// Whether a quantity kind is a property of a substance (a density, a viscosity, a Prandtl number).
bool is_property_kind(std::string_view kind);

QuestionSubstances read_question_substances(const Pack& pack, std::span<const Token> tokens);

// The substance whose property the value at `position` (its unit ending before `end`) is stated
// as, when that is another than the question's and the question names it for nothing else; the
// value must be a property of a substance by its unit or its own name.
std::optional<std::string> other_substance_of(const Pack& pack, std::span<const Token> tokens,
                                              const QuestionSubstances& substances, std::size_t position,
                                              std::size_t end, const Dimensions& dims, const ValueNaming& naming);

// The doubt of such a value.
std::string other_substance_doubt(std::string_view value, std::string_view substance, std::string_view subject);

}  // namespace tq
