// The value binding of a procedure reading: the order of its steps, the explicit "symbol = value"
// assignments, and the final assembly of inputs, needs and the doubts about optional inputs that
// the question mentions but this reader does not read.
#include "ask_binding.h"
#include "ask_value_naming.h"

#include <cmath>

#include "ask_quantity.h"
#include "pack.h"
#include "text.h"

namespace tq {

ReadingCandidate bind_values(const ReaderIndex& index, const Pack& pack, const Procedure& procedure,
                             std::span<const Token> tokens) {
  BindingWork work{index, pack, procedure, tokens, std::vector<bool>(tokens.size(), false), {}, {}, {}, {}, {}};
  work.candidate.name = procedure.key;
  place_written_streams(work);
  bind_assignments(work);
  collect_stated_lists(work);
  place_stated_lists(work);
  derive_relative_roughness(work);
  place_free_numbers(work);
  bind_written_choices(work);
  assemble_inputs(work);
  read_asked_output(work);
  return std::move(work.candidate);
}

float rarity_threshold(const ReaderIndex& index) {
  const float q = static_cast<float>(index.entries.size()) / 15.0f + 1.0f;
  return static_cast<float>(std::log(static_cast<double>(q)));
}

std::size_t list_depth(const json::Value& value) {
  const json::Array* a = value.as_array();
  if (a == nullptr) return 0;
  if (a->empty() || !(*a)[0].is_array()) return 1;
  return 1 + list_depth((*a)[0]);
}

// ---------------------------------------------------------------------------------------------
// [1] Explicit assignments: "Re = 10000", "T: 300 K", "mode = laminar."

namespace {

bool has_dimension(const QuantityKind* kind) {
  return kind != nullptr && !is_dimensionless(kind->dim);
}

bool closes_word_value(std::span<const Token> tokens, std::size_t k) {
  if (k >= tokens.size()) return true;
  const Token& t = tokens[k];
  if (t.text == "and") return true;
  return t.raw == "," || t.raw == "." || t.raw == ";" || t.raw == "?" || t.raw == "!";
}

// "Re_D = 2e5" names the input Re when its meaning says what the subscript stands for ("based on
// the diameter"); "Re_L" does not name a Reynolds number based on a diameter.
bool subscript_fits(const ProcedureInput& in, std::string_view lowered) {
  const std::string symbol = text::to_lower(in.symbol);
  if (lowered.size() <= symbol.size() + 1 || !lowered.starts_with(symbol) || lowered[symbol.size()] != '_') return false;
  const std::string_view subscript = lowered.substr(symbol.size() + 1);
  for (const std::string& w : phrase_words(in.meaning))
    if (subscript.size() == 1 ? w.starts_with(subscript) : w == subscript) return true;
  return false;
}

const ProcedureInput* input_named(const Procedure& procedure, std::string_view lowered) {
  for (const ProcedureInput& in : procedure.inputs)
    if (text::to_lower(in.symbol) == lowered) return &in;
  for (const ProcedureInput& in : procedure.inputs)
    if (subscript_fits(in, lowered)) return &in;
  return nullptr;
}

// The value written at i+2 for the input, or nothing (with a doubt when the writing is the reason).
std::optional<InputValue> assigned_value(BindingWork& work, const ProcedureInput& in, std::size_t i) {
  const std::span<const Token> tokens = work.tokens;
  const Token& value = tokens[i + 2];
  std::vector<std::string>& doubts = work.candidate.doubts;
  switch (value.kind) {
    case TokenKind::Word:
      if (in.type != "choice" && in.type != "text") return std::nullopt;
      if (closes_word_value(tokens, i + 3)) return InputValue{value.raw};
      doubts.push_back(in.symbol + " is written as an expression this reader does not read");
      return std::nullopt;
    case TokenKind::Number: {
      if (!is_number_type(in.type)) return std::nullopt;
      const QuantityKind* kind = find_kind(work.pack, in.kind);
      const std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), i + 2);
      if (has_dimension(kind)) {
        if (!unit || !same_dimensions(unit->unit.dims, kind->dim)) {
          doubts.push_back(in.symbol + " needs a unit of its kind");
          return std::nullopt;
        }
        for (std::size_t k = 0; k < unit->token_count && i + 3 + k < tokens.size(); ++k)
          work.used[i + 3 + k] = true;
        return InputValue{value.raw + " " + unit->text};
      }
      if (unit && !is_dimensionless(unit->unit)) {
        doubts.push_back(in.symbol + " is a pure number, but a unit is written after it");
        return std::nullopt;
      }
      if (const std::string based = based_on_length(tokens, i + 2, unit ? unit->token_count : 0);
          length_basis_differs(based, in.meaning)) {
        doubts.push_back(in.symbol + " is stated based on the " + based + ", but this capability's is the " + in.meaning);
        return std::nullopt;
      }
      if (i + 3 < tokens.size() && tokens[i + 3].raw == "%") {
        work.used[i + 3] = true;
        return InputValue{value.number / 100.0};
      }
      return InputValue{value.number};
    }
    case TokenKind::Group: {
      if (is_number_type(in.type)) return std::nullopt;
      std::optional<json::Value> list = parse_list_value(value.raw);
      if (!list) return std::nullopt;
      return InputValue{std::move(*list)};
    }
    case TokenKind::Symbol:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// "e/D = 0.001", "ε/D = 0.00045", "eps/D": a ratio written with its two symbols is the symbol that
// joins them ("eD"); the roughness may be written by any of its usual letters.
std::optional<std::string> written_ratio(std::span<const Token> tokens, std::size_t i) {
  if (i < 2 || tokens[i - 1].raw != "/" || tokens[i - 1].spaced || tokens[i].spaced ||
      tokens[i - 2].kind != TokenKind::Word)
    return std::nullopt;
  std::string above = tokens[i - 2].text;
  if (above == "\u03b5" || above == "eps" || above == "epsilon" || above == "k") above = "e";
  return above + tokens[i].text;
}

// A symbol's name as its letters and subscripts run together, with a subscript "in" or "out"
// written as the "i" or "o" books also use: "Th_in" and "T_h,i" both read "thi".
std::string subscript_letters(std::string_view name) {
  std::string out;
  // Held here: a temporary in the loop's range would end before the pieces are read.
  const std::string lower = text::to_lower(name);
  for (std::string_view part : split_on(lower, '_'))
    for (std::string_view piece : split_on(part, ','))
      out += piece == "in" ? "i" : piece == "out" ? "o" : std::string(piece);
  return out;
}

// "T_h,i = 150 °C", "T_c,o": a symbol written with a second subscript after a comma, whose
// first part ends at the word before the comma; the procedure's input whose name runs the same.
const ProcedureInput* input_with_second_subscript(const Procedure& procedure, std::span<const Token> tokens,
                                                  std::size_t i) {
  if (i < 2 || tokens[i - 1].raw != "," || tokens[i - 1].spaced || tokens[i].spaced ||
      tokens[i - 2].kind != TokenKind::Word || tokens[i - 2].text.find('_') == std::string::npos)
    return nullptr;
  const std::string written = subscript_letters(tokens[i - 2].text + "," + tokens[i].text);
  for (const ProcedureInput& in : procedure.inputs)
    if (subscript_letters(in.symbol) == written) return &in;
  return nullptr;
}

}  // namespace

void bind_assignments(BindingWork& work) {
  const std::span<const Token> tokens = work.tokens;
  if (tokens.size() <= 2) return;
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    if (tokens[i + 1].raw != "=" && tokens[i + 1].raw != ":") continue;
    if (work.used[i + 2]) continue;
    const ProcedureInput* in = input_with_second_subscript(work.procedure, tokens, i);
    const bool second_subscript = in != nullptr;
    if (in == nullptr) in = input_named(work.procedure, tokens[i].text);
    if (const std::optional<std::string> ratio = written_ratio(tokens, i); in == nullptr && ratio)
      in = input_named(work.procedure, *ratio);
    if (in == nullptr) {
      // A symbol of another capability: its value is seen but belongs to nothing here.
      const TokenKind k = tokens[i + 2].kind;
      if (work.index.symbol_names.contains(tokens[i].text) && (k == TokenKind::Number || k == TokenKind::Group)) {
        work.used[i + 2] = true;
        ++work.candidate.unread;
      }
      continue;
    }
    std::optional<InputValue> value = assigned_value(work, *in, i);
    if (!value) continue;
    if (work.bound.contains(in->symbol)) work.candidate.doubts.push_back(in->symbol + " is given twice");
    work.bound.insert_or_assign(in->symbol, std::move(*value));
    work.used[i] = work.used[i + 1] = work.used[i + 2] = true;
    // "c_p,v = 1.87": the symbol before the comma is part of this one; "Pr 3.5, f = 0.03" keeps its value.
    if (second_subscript) work.used[i - 1] = work.used[i - 2] = true;
  }
}

// ---------------------------------------------------------------------------------------------
// [2] Final assembly

void assemble_inputs(BindingWork& work) {
  const float threshold = rarity_threshold(work.index);
  WordSet question;
  for (const std::string& w : plain_words(work.tokens)) question.insert(normalize_word(w));
  ReadingCandidate& c = work.candidate;
  for (const ProcedureInput& in : work.procedure.inputs) {
    if (auto it = work.bound.find(in.symbol); it != work.bound.end()) {
      c.inputs.emplace_back(in.symbol, std::move(it->second));
      work.bound.erase(it);
      continue;
    }
    if (in.required) {
      c.needs.push_back(in.symbol);
      continue;
    }
    if (in.type == "choice") continue;
    for (const std::string& w : phrase_words(in.meaning)) {
      if (is_list_word(w) || !question.contains(w)) continue;
      const auto weight = work.index.word_weight.find(w);
      if (weight == work.index.word_weight.end() || weight->second < threshold) continue;
      c.doubts.push_back("the question mentions '" + w + "' of the optional input " + in.symbol +
                         ", which is not read");
      break;
    }
  }
}

}  // namespace tq
