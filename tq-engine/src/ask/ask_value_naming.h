// What a stated value says about itself: the quantity its own words name (a label phrase right
// before it, or right after its unit: "a radius of 0.05 m", "Mach 0.8", "5 cm in diameter") and
// whether it is stated relative to another value ("18 °C colder", "rises by 20 K"). Such a value
// may go only to a symbol of the kind it names, and a relative one only to a difference.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask_index.h"
#include "ask_tokens.h"
#include "units.h"

namespace tq {

struct Pack;

struct ValueNaming {
  std::optional<LabelRun> named;   // the quantity the value's own words name
  std::vector<std::string> words;  // that phrase's reading words
  bool relative = false;           // stated against another value, not as an absolute one
  // The value another is counted from by a factor ("ten times higher than 20000", "twice 5 m"): it
  // is no value of the quantity itself, absolute or relative.
  bool reference = false;
  bool named_before = false;       // the name stands before the value ("an exit diameter of 0.8 cm")
};

// The naming of the value token at `position` whose unit (or "%") takes the next `skip` tokens.
// Only a label whose kind has the value's dimension (`dims`) names it.
ValueNaming read_value_naming(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens,
                              std::size_t position, std::size_t skip, const Dimensions& dims);

// Whether the value may go to a symbol of `kind` whose reading words are `vocabulary`: a named
// value only to its own kind or to a symbol whose words hold the whole name; a relative value
// only to a kind of differences.
bool naming_allows(const Pack& pack, const ValueNaming& naming, const std::string& kind, const WordSet& vocabulary);

// "the Reynolds number based on the tube radius is 25,000", "Re = 600 (based on radius)": the
// length a dimensionless group written at `position` says it is based on ("radius", "width",
// "hydraulic diameter"), or empty when its words say none.
std::string based_on_length(std::span<const Token> tokens, std::size_t position, std::size_t skip);

// The length a reading word names as the basis of a group ("radius", "diameter", "x" for the
// distance from a leading edge, "hydraulic" for the hydraulic diameter), or empty.
std::string length_basis_word(const std::string& word);

// Whether a group based on `based` is another group than the one a symbol described by `desc`
// is defined on ("based on the pipe diameter", "at distance x from the leading edge"); a symbol
// whose description names no length takes any.
bool length_basis_differs(std::string_view based, std::string_view desc);

}  // namespace tq
