// One capability's reading of a question, and the binding of a question's stated values to a
// procedure's inputs: explicit "x = 5" assignments, stated lists, free numbers by unit and
// context, written choices, and what stays missing or doubtful.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ask_clauses.h"
#include "ask_index.h"
#include "ask_tokens.h"
#include "input_value.h"
#include "units.h"
#include "json.h"

namespace tq {

struct Pack;
struct Procedure;

// A stated value that a reading leaves aside because its own words name a kind that none of the
// capability's quantities has ("a pipe length of 120 m" beside a pump's head): the question may
// still be answered without it when no close reading would use it.
struct SetAsideValue {
  std::string text;   // as stated: "120 m"
  Dimensions dims{};  // of its unit
};

// A stated value that no input takes, kept to test a limit of the capability's physics that needs
// it ("water, ρ = 1000 kg/m³" beside a laminar flow law that does not take the density).
struct ConditionValue {
  std::string symbol;  // the limit's name for it
  std::string text;    // as stated: "1000 kg/m^3"
  double si = 0;
};

struct ReadingCandidate {
  std::string name;                                     // the capability key
  std::vector<std::pair<std::string, InputValue>> inputs;  // in the capability's input order
  std::vector<std::string> needs;                       // required inputs without a value
  std::vector<std::string> doubts;                      // why this reading may be wrong
  std::optional<std::string> target;                    // the asked output
  std::uint64_t unread = 0;                             // stated values that found no input
  std::vector<SetAsideValue> set_aside;                 // stated values named as a kind it has not
  std::vector<ConditionValue> checked_with;             // stated values only its limits use
  float score = 0.0f;
  float bonus = 0.0f;

  bool complete() const { return needs.empty() && doubts.empty() && unread == 0; }
};

// Reads the question (all its tokens) for one procedure. Never refuses: every problem becomes a
// need, a doubt or an unread count.
ReadingCandidate bind_values(const ReaderIndex& index, const Pack& pack, const Procedure& procedure,
                             std::span<const Token> tokens);

// The working state of one binding, shared by its steps.
struct BindingWork {
  const ReaderIndex& index;
  const Pack& pack;
  const Procedure& procedure;
  std::span<const Token> tokens;
  std::vector<bool> used;  // tokens already read by an earlier step
  BoundValues bound;
  std::vector<std::pair<std::size_t, json::Value>> lists;  // stated lists: (token, array)
  ReadingCandidate candidate;
  // The words of an exchanger's hot and cold stream where the question writes each apart ("hot
  // gas ... at 500 °C", "air ... at 30 °C"), so that "the gas outlet temperature" names a side.
  WordSet hot_stream_words, cold_stream_words;
};

// The steps in their order.
// An exchanger's two streams written each with its capacity rate and inlet temperature; first,
// so that "C = 800 W/K" and "cp = 4.18 kJ/kg·K" are not read as symbols of other capabilities.
void place_written_streams(BindingWork& work);
void bind_assignments(BindingWork& work);
void collect_stated_lists(BindingWork& work);
void place_stated_lists(BindingWork& work);
void derive_relative_roughness(BindingWork& work);
void place_free_numbers(BindingWork& work);
void bind_written_choices(BindingWork& work);
void assemble_inputs(BindingWork& work);
void read_asked_output(BindingWork& work);

// ln(N / 15 + 1) in single precision: a word at least this heavy is met in few capabilities.
float rarity_threshold(const ReaderIndex& index);

// The nesting depth of a list value: 1 plus the depth of its first item; 0 for a non-list.
std::size_t list_depth(const json::Value& value);

}  // namespace tq
