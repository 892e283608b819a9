// Lookups that combine the knowledge pack (what can be computed), the model descriptor (the worked
// example of each capability) and the topic index (the headings): the set-up of a capability page,
// the model's example question, and opening a capability in the command reader's state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intent_state.h"
#include "model_data.h"
#include "pack.h"

namespace velkor {

// One input of a capability page, filled from the worked example.
struct InputField {
  std::string symbol;
  std::string meaning;
  std::string si_unit;  // "1" for a pure-number kind, empty when the kind is not one of the pack's
  std::string type;     // "number" unless the procedure declares another
  std::vector<std::string> choices;
  std::string value;    // what a computation reads; starts as the example's
  std::string unit;
  std::string example_value;
  std::string example_unit;
  bool required = true;
};

struct CapabilitySetup {
  std::string id;
  std::vector<InputField> inputs;  // in the pack's order
  std::optional<std::string> target;          // absent for a procedure
  std::optional<std::string> example_target;  // starts equal to target
  std::string model;
  bool formula = false;
};

// The page set-up of a capability of the built-in model; none when the pack has no such
// relation or procedure (whatever the descriptor holds).
std::optional<CapabilitySetup> find_capability_data(std::string_view id);
std::optional<CapabilitySetup> capability_setup(const tq::Pack& pack, const ModelDescriptor& descriptor,
                                                std::string_view id);

// The SI unit text of a quantity kind of the pack; empty when the pack has no such kind.
std::string kind_unit_text(const tq::Pack& pack, std::string_view kind);

// The model's first worked-example question in the order of its headings; none for another model.
std::optional<std::string> find_model(std::string_view model_id);
std::optional<std::string> first_example_question(const std::vector<IndexModel>& index,
                                                  const ModelDescriptor& descriptor, std::string_view model_id);

// Opens a capability in the command reader's copy of the window state, as the window would.
void find_capability_entry(CommandReaderState& state, std::string_view model_id, std::string_view capability_id);

}  // namespace velkor
