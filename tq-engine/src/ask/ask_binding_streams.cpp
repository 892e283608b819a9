// The two streams of an exchanger written one after the other, each with its own heat capacity
// rate ("C = 800 W/K", or its mass flow and specific heat) and the temperature it enters at: the
// capacity rates and inlet temperatures go to the hot and cold inputs by which stream enters hotter.
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "ask_binding.h"
#include "ask_quantity.h"
#include "num.h"
#include "pack.h"
#include "text.h"

namespace tq {

namespace {

struct StreamCapacity {
  double si = 0;                    // W/K
  std::vector<std::size_t> tokens;  // the values, their units and the names written before them
};

struct WrittenStream {
  StreamCapacity capacity;
  int named_side = 0;                     // +1 "C_hot =", -1 "C_cold =", 0 a bare "C ="
  std::optional<std::size_t> inlet;       // the position of its temperature
  std::optional<UnitReading> inlet_unit;  // and that temperature's unit
  double inlet_si = 0;
};

// +1 for an input of the hot stream, -1 for the cold one, 0 for neither.
int stream_side_of(const ProcedureInput& in) {
  for (const std::string& w : phrase_words(in.meaning)) {
    if (w == "hot") return 1;
    if (w == "cold") return -1;
  }
  return 0;
}

bool leaves_there(const ProcedureInput& in) {
  for (const std::string& piece : symbol_pieces(text::to_lower(in.symbol)))
    if (piece == "out") return true;
  return false;
}

// The one input of that kind on that side (for a temperature, where the stream enters).
const ProcedureInput* side_input(const Procedure& procedure, std::string_view kind, int side) {
  const ProcedureInput* found = nullptr;
  for (const ProcedureInput& in : procedure.inputs) {
    if (in.kind != kind || stream_side_of(in) != side || leaves_there(in)) continue;
    if (found != nullptr) return nullptr;
    found = &in;
  }
  return found;
}

bool dims_of(const Pack& pack, std::string_view kind, const UnitReading& unit) {
  const QuantityKind* k = find_kind(pack, std::string(kind));
  return k != nullptr && unit.unit.dims == k->dim;
}

// The tokens of a value with its unit, and of "C =" or "cp =" written right before it.
std::vector<std::size_t> value_tokens(std::span<const Token> tokens, std::size_t k, const UnitReading& unit) {
  std::vector<std::size_t> out;
  for (std::size_t j = 0; j <= unit.token_count && k + j < tokens.size(); ++j) out.push_back(k + j);
  std::size_t n = k;
  while (n > 0 && (tokens[n - 1].raw == "=" || tokens[n - 1].raw == ":")) out.push_back(--n);
  if (n > 0 && tokens[n - 1].kind == TokenKind::Word && n != k) out.push_back(n - 1);
  return out;
}

// A name written right before the value, past "=", ":" or "of", in lower case; "capacity rate"
// written out is the capacity rate's "C".
std::string name_before_value(std::span<const Token> tokens, std::size_t k) {
  while (k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":" || tokens[k - 1].text == "of")) --k;
  if (k == 0 || tokens[k - 1].kind != TokenKind::Word) return {};
  if (k >= 2 && tokens[k - 2].text == "capacity" && (tokens[k - 1].text == "rate" || tokens[k - 1].text == "rates"))
    return "c";
  return text::to_lower(tokens[k - 1].raw);
}

// "C", "C_hot", "Cc": a capacity rate's name, and the side it names (+1 hot, -1 cold, 0 none);
// nothing for another name (a conductance "UA" has the same unit).
std::optional<int> capacity_name_side(std::string name) {
  std::erase(name, '_');
  std::erase(name, ',');
  if (name == "c") return 0;
  if (name == "ch" || name == "chot") return 1;
  if (name == "cc" || name == "ccold") return -1;
  return std::nullopt;
}

// "leaves at 40 °C", "outlet 40 °C": a temperature written where a stream leaves.
bool written_as_leaving(std::span<const Token> tokens, std::size_t k) {
  static const std::unordered_set<std::string_view> leaving = {"leaves", "leaving", "leave", "exit", "exits",
                                                              "exiting", "outlet", "out", "to"};
  for (std::size_t back = 1; back <= 2 && back <= k; ++back) {
    const Token& t = tokens[k - back];
    if (t.kind == TokenKind::Word && leaving.contains(t.text)) return true;
  }
  return false;
}

// The streams in the order written; nothing when the writing is not two streams each with one
// capacity rate and then one inlet temperature.
std::optional<std::vector<WrittenStream>> written_streams(const BindingWork& work) {
  const std::span<const Token> tokens = work.tokens;
  std::vector<WrittenStream> streams;
  std::optional<std::pair<std::size_t, UnitReading>> flow;  // a mass flow waiting for its specific heat
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Number || work.used[k] || (k > 0 && tokens[k - 1].raw == "^")) continue;
    const std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), k);
    if (!unit) {
      flow.reset();
      continue;
    }
    const double si = tokens[k].number * unit->unit.factor + unit->unit.offset;
    if (dims_of(work.pack, "mass_flow_rate", *unit)) {
      flow = std::make_pair(k, *unit);
    } else if (dims_of(work.pack, "specific_heat_capacity", *unit) && flow) {
      const auto& [m, m_unit] = *flow;
      WrittenStream s;
      s.capacity.si = tokens[m].number * m_unit.unit.factor * si;
      s.capacity.tokens = value_tokens(tokens, m, m_unit);
      const std::vector<std::size_t> cp = value_tokens(tokens, k, *unit);
      s.capacity.tokens.insert(s.capacity.tokens.end(), cp.begin(), cp.end());
      streams.push_back(std::move(s));
      flow.reset();
    } else if (dims_of(work.pack, "heat_capacity_rate", *unit)) {
      // Only "C = 800 W/K" or "C_hot = 800 W/K": a conductance UA has the same unit.
      const std::optional<int> side = capacity_name_side(name_before_value(tokens, k));
      if (!side) continue;
      WrittenStream s;
      s.named_side = *side;
      s.capacity.si = si;
      s.capacity.tokens = value_tokens(tokens, k, *unit);
      streams.push_back(std::move(s));
    } else if (dims_of(work.pack, "temperature", *unit)) {
      if (streams.empty() || streams.back().inlet || written_as_leaving(tokens, k)) return std::nullopt;
      streams.back().inlet = k;
      streams.back().inlet_unit = unit;
      streams.back().inlet_si = si;
    } else {
      flow.reset();
    }
    k += unit->token_count;
  }
  if (streams.size() != 2 || !streams[0].inlet || !streams[1].inlet) return std::nullopt;
  if (!(streams[0].inlet_si != streams[1].inlet_si)) return std::nullopt;
  return streams;
}

// Whether a word of the other side ("cold" for the hotter stream) is written among the stream's
// own words: the first stream's up to its inlet temperature, the second's after that.
bool named_as_other_side(std::span<const Token> tokens, std::size_t from, std::size_t to, bool hot) {
  for (std::size_t k = from; k < to && k < tokens.size(); ++k)
    if (tokens[k].kind == TokenKind::Word && tokens[k].text == (hot ? "cold" : "hot")) return true;
  return false;
}

}  // namespace

void place_written_streams(BindingWork& work) {
  const Procedure& procedure = work.procedure;
  const ProcedureInput* c_hot = side_input(procedure, "heat_capacity_rate", 1);
  const ProcedureInput* c_cold = side_input(procedure, "heat_capacity_rate", -1);
  const ProcedureInput* t_hot = side_input(procedure, "temperature", 1);
  const ProcedureInput* t_cold = side_input(procedure, "temperature", -1);
  if (c_hot == nullptr || c_cold == nullptr || t_hot == nullptr || t_cold == nullptr) return;
  std::optional<std::vector<WrittenStream>> streams = written_streams(work);
  if (!streams) return;
  const std::span<const Token> tokens = work.tokens;
  const bool first_hot = (*streams)[0].inlet_si > (*streams)[1].inlet_si;
  // "C_hot = 1500 W/K in at 120 °C": a side the name gives must be the one the temperatures give.
  for (std::size_t i = 0; i < 2; ++i)
    if (const int named = (*streams)[i].named_side; named != 0 && (named > 0) != ((i == 0) == first_hot)) return;
  const std::size_t bounds[3] = {0, *(*streams)[0].inlet + 1, tokens.size()};
  for (std::size_t i = 0; i < 2; ++i) {
    const bool hot = (i == 0) == first_hot;
    // A stream whose name gives its side ends at its inlet temperature: "Hot outlet temperature?"
    // after it asks about the other stream.
    const std::size_t to = (*streams)[i].named_side != 0 ? *(*streams)[i].inlet + 1 : bounds[i + 1];
    if (named_as_other_side(tokens, bounds[i], to, hot)) return;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    const WrittenStream& s = (*streams)[i];
    const bool hot = (i == 0) == first_hot;
    // Its own words: the second stream's end at its inlet temperature, before the asking sentence.
    const std::size_t from = i == 0 ? 0 : bounds[1], to = i == 0 ? bounds[1] : *s.inlet + 1;
    WordSet& words = hot ? work.hot_stream_words : work.cold_stream_words;
    for (std::size_t k = from; k < to; ++k)
      if (tokens[k].kind == TokenKind::Word && is_content_word(normalize_word(tokens[k].text)))
        words.insert(normalize_word(tokens[k].text));
    work.bound.insert_or_assign((hot ? c_hot : c_cold)->symbol, InputValue{format_py_float(s.capacity.si) + " W/K"});
    work.bound.insert_or_assign((hot ? t_hot : t_cold)->symbol,
                                InputValue{tokens[*s.inlet].raw + " " + s.inlet_unit->text});
    for (std::size_t k : s.capacity.tokens) work.used[k] = true;
    for (std::size_t j = 0; j <= s.inlet_unit->token_count && *s.inlet + j < tokens.size(); ++j)
      work.used[*s.inlet + j] = true;
  }
}

}  // namespace tq
