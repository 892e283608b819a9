// The model data the program carries beside the knowledge pack: the table of built-in models,
// each model's descriptor (what a capability page shows) and the topic index (the headings the
// window groups capabilities under). Each document is parsed once per process, then shared
// read-only between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json.h"

namespace tq {
struct SubjectModel;
}

namespace velkor {

// Lets the maps be searched with a string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// ---------------------------------------------------------------------------------------------
// [1] Model descriptor

// One piece of a formula written on one line: style 0 on the baseline, 1 raised, 2 lowered.
struct EquationPiece {
  std::string text;
  std::uint8_t style = 0;
  bool operator==(const EquationPiece&) const = default;
};

struct Output {
  std::string symbol;
  std::string meaning;
  std::string unit;  // empty for a pure number
  bool operator==(const Output&) const = default;
};

// A worked example's value of one input: "12" with "m"; a procedure's values are SI, unit "".
struct ExampleValue {
  std::string value;
  std::string unit;
  bool operator==(const ExampleValue&) const = default;
};

struct CapData {
  std::string name;
  std::string kind;     // "formula" or "procedure"
  std::string purpose;  // one sentence for a procedure, empty for a formula
  std::vector<EquationPiece> eq;
  std::vector<tq::json::Value> conditions;
  // Parallel to conditions when present; absent entries have no formula tree.
  std::vector<std::optional<tq::json::Value>> cond_math;
  std::vector<Output> outputs;
  std::string question;
  std::optional<tq::json::Value> math;  // the formula tree, kept as read
  std::optional<std::string> target;
  TextMap<ExampleValue> example;
};

struct Explain {
  std::optional<std::string> short_text;  // "short"
  std::optional<std::string> standard;
};

struct ModelDescriptor {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  TextMap<CapData> caps;
  TextMap<Explain> explain;
};

// Never fails: a text that does not read as a descriptor gives the empty descriptor.
ModelDescriptor load_model_descriptor(std::string_view text);

// The equation as one line of text: raised pieces as ^(...), lowered ones as _(...).
std::string equation_plain_text(const std::vector<EquationPiece>& eq);

// ---------------------------------------------------------------------------------------------
// [2] Built-in models

struct ModelEntry {
  std::string_view id;
  const tq::SubjectModel& (*subject_model)();  // the engine's model, built once per process
  std::string_view (*descriptor)();            // the descriptor document built into the program
};

std::span<const ModelEntry> built_in_models();

// The built-in model's id.
inline constexpr std::string_view kBuiltInModel = "thermofluids";

// The parsed descriptor of built-in model `index` (0: "thermofluids"), read on first use.
const ModelDescriptor& model_descriptors(std::size_t index);

// ---------------------------------------------------------------------------------------------
// [3] Topic index

struct CapabilityEntry {
  std::string id;
  std::string title;
  std::string kind;
  bool operator==(const CapabilityEntry&) const = default;
};

struct IndexTopic {
  std::string name;
  std::vector<CapabilityEntry> caps;
};

struct IndexModel {
  std::string id;
  std::string display;
  std::string field;
  std::string summary;
  std::string version;
  std::vector<IndexTopic> topics;
};

struct TopicIndexRead {
  std::vector<IndexModel> models;  // the records of this program's model, in document order
  std::string error;               // "<description> at line L column C" when the read failed
  bool ok() const { return error.empty(); }
};

// Reads a whole index document, validating every record, and keeps the program's own model.
TopicIndexRead read_topic_index(std::string_view document);

// The built-in index; a damaged one stops the program ("the bundled index is valid: ...").
std::vector<IndexModel> load_topic_index();
std::vector<IndexModel> load_topic_index(std::string_view document);

// The built-in index, read on first use.
const std::vector<IndexModel>& topic_index();

// The first record with exactly this id, or null.
const IndexModel* find_index_model(std::string_view id);

}  // namespace velkor
