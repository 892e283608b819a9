// The model descriptor: reading one descriptor document into a ModelDescriptor, the table of the
// models built into the program, and the once-per-process slot of each model's descriptor.
#include <array>
#include <mutex>

#include <embed/descriptor.h>

#include "embedded_pages.h"
#include "model_data.h"
#include "model_data_read.h"
#include "subject_model.h"

namespace velkor {

using tq::json::Array;
using tq::json::Object;
using tq::json::Value;
using model_read::invalid_type;
using model_read::read_record;
using model_read::read_text;
using model_read::Reader;
using model_read::require;
using model_read::Step;

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Field readers

const Array* array_of(Reader& r, const Value& value) {
  // The failure is recorded here, so callers only have to pass the null on as false.
  const Array* array = value.as_array();
  if (!array) invalid_type(r, value, "a sequence");
  return array;
}

// Each element through `read_one`; stops at the first failure.
template <class ReadOne>
bool read_each(Reader& r, const Value& value, ReadOne&& read_one) {
  const Array* array = array_of(r, value);
  if (!array) return false;
  for (std::size_t i = 0; i < array->size(); ++i) {
    // The step puts the element's position on the path while it is read, so a failure inside it is
    // placed there.
    Step step(r, i);
    if (!read_one((*array)[i])) return false;
  }
  return true;
}

// The members of a map object, a later member replacing an earlier one with the same key.
template <class T, class ReadOne>
bool read_map(Reader& r, const Value& value, TextMap<T>& out, ReadOne&& read_one) {
  const Object* object = value.as_object();
  if (!object) return invalid_type(r, value, "a map");
  for (std::size_t m = 0; m < object->members.size(); ++m) {
    Step step(r, m);
    // A fresh item for each member means a repeated key replaces the earlier entry whole; fields
    // of the two are never mixed.
    T item{};
    if (!read_one(object->members[m].value, item)) return false;
    out.insert_or_assign(object->members[m].key, std::move(item));
  }
  return true;
}

// A wrong length is reported for the whole pair. A null return means the failure is already
// recorded, whichever of the two checks found it.
const Array* pair_of(Reader& r, const Value& value, std::string_view expected) {
  const Array* array = array_of(r, value);
  if (array && array->size() != 2) {
    r.fail("invalid length " + std::to_string(array->size()) + ", expected " + std::string(expected));
    return nullptr;
  }
  return array;
}

bool read_piece(Reader& r, const Value& value, EquationPiece& piece) {
  const Array* pair = pair_of(r, value, "a tuple of size 2");
  if (!pair || !read_text(r, (*pair)[0], piece.text)) return false;
  // A style that is not a number, or one such as -1 that has no unsigned form, is reported as a
  // wrong type. No step is taken into the pair, so the place given is the pair's own.
  const std::optional<std::uint64_t> style = (*pair)[1].is_number() ? (*pair)[1].to_u64() : std::nullopt;
  if (!style) return invalid_type(r, (*pair)[1], "u8");
  // Must come before the narrowing below, which would turn 256 into 0. Styles from 3 to 255 are
  // accepted, and equation_plain_text writes them like style 0.
  if (*style > 255) return r.fail("invalid value: integer `" + std::to_string(*style) + "`, expected u8");
  piece.style = static_cast<std::uint8_t>(*style);
  return true;
}

// The value is read before the unit, so when both are wrong the value's failure is the one
// reported.
bool read_example_value(Reader& r, const Value& value, ExampleValue& out) {
  const Array* pair = pair_of(r, value, "a tuple of size 2");
  return pair && read_text(r, (*pair)[0], out.value) && read_text(r, (*pair)[1], out.unit);
}

// No key is required; one left out leaves its text empty.
bool read_output(Reader& r, const Value& value, Output& out) {
  static constexpr std::string_view kKeys[] = {"symbol", "meaning", "unit"};
  std::vector<bool> seen;
  return read_record(r, value, "Output", kKeys, seen, [&](std::size_t k, const Value& v) {
    return read_text(r, v, k == 0 ? out.symbol : k == 1 ? out.meaning : out.unit);
  });
}

// Null and an absent key both end as no value, while "" is kept as a present but empty text.
bool read_optional_text(Reader& r, const Value& value, std::optional<std::string>& out) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  out.emplace();
  return read_text(r, value, *out);
}

bool read_explain(Reader& r, const Value& value, Explain& out) {
  static constexpr std::string_view kKeys[] = {"short", "standard"};
  std::vector<bool> seen;
  return read_record(r, value, "Explain", kKeys, seen, [&](std::size_t k, const Value& v) {
    return read_optional_text(r, v, k == 0 ? out.short_text : out.standard);
  });
}

// ---------------------------------------------------------------------------------------------
// [2] Capability records and the document

bool read_cap(Reader& r, const Value& value, CapData& cap) {
  // The order of these keys fixes the case numbers in the switch below, so a key put in the middle
  // means renumbering the cases and the required position at the end.
  static constexpr std::string_view kKeys[] = {
      "name", "kind", "purpose", "eq", "conditions", "cond_math", "outputs", "question", "math", "target",
      "example"};
  std::vector<bool> seen;
  const bool ok = read_record(r, value, "CapData", kKeys, seen, [&](std::size_t k, const Value& v) {
    switch (k) {
      case 0: return read_text(r, v, cap.name);
      case 1: return read_text(r, v, cap.kind);
      case 2: return read_text(r, v, cap.purpose);
      case 3:
        // The piece is added first and then filled in place. A failed read leaves it half filled,
        // which does no harm because load_model_descriptor then drops the whole descriptor.
        return read_each(r, v, [&](const Value& item) { return read_piece(r, item, cap.eq.emplace_back()); });
      case 4:
        return read_each(r, v, [&](const Value& item) {
          // Conditions are kept as parsed, whatever their type, so this read can't fail on an
          // element.
          cap.conditions.push_back(item);
          return true;
        });
      case 5:
        return read_each(r, v, [&](const Value& item) {
          // A null still takes a place, so entry i keeps belonging to condition i. The two lengths
          // are not compared here.
          cap.cond_math.push_back(item.is_null() ? std::nullopt : std::optional<Value>(item));
          return true;
        });
      case 6:
        return read_each(r, v, [&](const Value& item) { return read_output(r, item, cap.outputs.emplace_back()); });
      case 7: return read_text(r, v, cap.question);
      case 8:
        // Null leaves the tree unset, the same as leaving the key out. The tree is not validated
        // at this point.
        if (!v.is_null()) cap.math = v;
        return true;
      case 9: return read_optional_text(r, v, cap.target);
      default:
        // Only "example" reaches the default, since read_record skips unknown keys and every other
        // known key has its own case.
        return read_map(r, v, cap.example, [&](const Value& item, ExampleValue& out) {
          return read_example_value(r, item, out);
        });
    }
  });
  // Only "name" is required. `ok` must be tested first: when the value is not an object, `seen` is
  // still empty and require would index past its end.
  return ok && require(r, kKeys, seen, {0});
}

bool read_descriptor(Reader& r, const Value& value, ModelDescriptor& out) {
  static constexpr std::string_view kKeys[] = {"id",      "dist", "display",
                                                                    "version", "caps", "explain"};
  std::vector<bool> seen;
  const bool ok = read_record(r, value, "ModelDescriptor", kKeys, seen, [&](std::size_t k, const Value& v) {
    switch (k) {
      case 0: return read_text(r, v, out.id);
      case 1: return read_text(r, v, out.dist);
      case 2: return read_text(r, v, out.display);
      case 3: return read_text(r, v, out.version);
      case 4:
        // Each capability is read by read_cap into a fresh CapData, and one bad capability fails
        // the whole document.
        return read_map(r, v, out.caps, [&](const Value& item, CapData& cap) { return read_cap(r, item, cap); });
      default:
        return read_map(r, v, out.explain,
                        [&](const Value& item, Explain& explain) { return read_explain(r, item, explain); });
    }
  });
  // "id", "display" and "caps" are required; "dist", "version" and "explain" may be left out and
  // stay empty.
  return ok && require(r, kKeys, seen, {0, 2, 4});
}

std::string_view thermofluids_descriptor() { return embedded_descriptor(); }

// A row's position is the index model_descriptors takes, and the table's size sets the number of
// descriptor slots there, so a new row gets its slot without further change.
constexpr std::array<ModelEntry, 1> kBuiltInModels{{
    {"thermofluids", &tq::subject_model, &thermofluids_descriptor},
}};

}  // namespace

ModelDescriptor load_model_descriptor(std::string_view text) {
  // Repeated keys are kept so that the record readers see them: a repeated field of a record is a
  // failure, while in a map such as "caps" the later member wins. Dropped at parsing, neither rule
  // could be applied.
  tq::json::ParseResult parsed = tq::json::parse(text, tq::json::ParseOptions{.keep_repeated_keys = true});
  if (!parsed.ok()) return {};
  Reader r;
  ModelDescriptor descriptor;
  // The half-filled descriptor is not returned, and the reason held in the reader is dropped with
  // it. Callers can know a failure only by the empty descriptor.
  if (!read_descriptor(r, *parsed.value, descriptor)) return {};
  return descriptor;
}

// For example "T" in style 0, "h" in style 2 and "2" in style 1 give "T_(h)^(2)".
std::string equation_plain_text(const std::vector<EquationPiece>& eq) {
  std::string out;
  for (const EquationPiece& piece : eq) {
    if (piece.style == 1) out += "^(" + piece.text + ")";
    else if (piece.style == 2) out += "_(" + piece.text + ")";
    else out += piece.text;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// [3] Built-in models and their descriptors

std::span<const ModelEntry> built_in_models() { return kBuiltInModels; }

const ModelDescriptor& model_descriptors(std::size_t index) {
  struct Slot {
    std::once_flag once;
    ModelDescriptor descriptor;
  };
  // The slots never move, which once_flag needs as it can't be copied or moved, and which keeps
  // the returned references valid.
  static std::array<Slot, kBuiltInModels.size()> slots;
  // An index outside the table throws std::out_of_range here, before the unchecked table access
  // below.
  Slot& slot = slots.at(index);
  // Threads that arrive during the first read wait for it to finish, so none sees a half-built
  // descriptor. A document that fails to read leaves the empty descriptor in the slot for good,
  // because call_once repeats only after an exception.
  std::call_once(slot.once, [&] {
    const std::string_view text = kBuiltInModels[index].descriptor();
    // Has to finish before the release below, since parsing reads the embedded text.
    slot.descriptor = load_model_descriptor(text);
    // Read once: the descriptor lives on in the record.
    tq::release_embedded_pages(text);
  });
  // Nothing writes to the slot after its first read, so threads can share the reference without a
  // lock.
  return slot.descriptor;
}

}  // namespace velkor
