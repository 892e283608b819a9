// Preparing the pack's documented questions for matching. Each value the question states is
// tied to its token only when that is unambiguous and a variant question ("checks") shows that
// changing exactly that token changes exactly that input; everything else becomes a fixed value.
#include "ask_documented.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ask_match.h"
#include "ask_quantity.h"
#include "pack.h"
#include "text.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Trimming

std::pair<std::size_t, std::size_t> trim_question(std::span<const Token> tokens) {
  // Phrases are stripped repeatedly, so they may be chained in any order: "can you find the area
  // of a circle?" loses "can you", "find" and "the", then its "?", and leaves "area of a circle".
  static const std::vector<std::vector<std::string_view>> lead_in_phrases = {
      {"please"},  {"can", "you"}, {"could", "you"}, {"what", "is"}, {"what", "are"},
      {"what's"},  {"whats"},      {"find"},         {"compute"},    {"calculate"},
      {"determine"}, {"evaluate"}, {"give"},         {"get"},        {"obtain"},
      {"tell", "me"}, {"work", "out"}, {"me"},       {"the"}};
  const std::size_t n = tokens.size();
  std::size_t start = 0;
  // Each hit restarts the search from the top of the table at the new start; a full pass without a
  // hit ends the loop.
  bool matched = true;
  while (matched && start < n) {
    matched = false;
    for (const auto& row : lead_in_phrases) {
      // A lead-in must leave at least one token behind it.
      if (n - start <= row.size()) continue;
      bool all = true;
      for (std::size_t i = 0; i < row.size() && all; ++i) {
        const Token& t = tokens[start + i];
        all = t.kind == TokenKind::Word && t.text == row[i];
      }
      if (!all) continue;
      start += row.size();
      matched = true;
      break;
    }
  }
  std::size_t end = n;
  // Several closing marks in a row are all dropped. The test against start keeps the range valid,
  // possibly empty, when nothing but marks is left.
  while (end > start) {
    const Token& t = tokens[end - 1];
    if (t.kind != TokenKind::Symbol || (t.text != "." && t.text != "?" && t.text != "!")) break;
    --end;
  }
  return {start, end};
}

// Copies the half-open range from begin to end, in the form trim_question returns; the caller must
// keep begin <= end <= size.
std::vector<Token> clone_tokens(std::span<const Token> tokens, std::size_t begin, std::size_t end) {
  return std::vector<Token>(tokens.begin() + static_cast<std::ptrdiff_t>(begin),
                            tokens.begin() + static_cast<std::ptrdiff_t>(end));
}

// Compares the raw spelling, so "2" and "2.0" count as different. Tokens past the end of the
// shorter list are not reported, which is why confirm_by_checks compares the lengths before
// calling this.
std::vector<std::size_t> differing_positions(std::span<const Token> a, std::span<const Token> b,
                                             std::size_t start) {
  std::vector<std::size_t> out;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = start; k < n; ++k)
    if (a[k].raw != b[k].raw) out.push_back(k);
  return out;
}

namespace {

std::vector<Token> trimmed_tokens(std::vector<Token> all) {
  // Every documented question and each of its checks passes here: the kept tokens are moved out
  // rather than copied.
  const auto [start, end] = trim_question(all);
  // The tail goes first, because erasing the front would shift the tokens and make end point at
  // the wrong place.
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(end), all.end());
  all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(start));
  return all;
}

// ---------------------------------------------------------------------------------------------
// [2] Proposals: which token may carry which input

struct SlotProposal {
  std::string name;
  std::size_t position = 0;
  // The index inside a bracketed list when the input is one of its members; empty when the input
  // takes the whole token.
  std::optional<std::size_t> element;
  SlotReading reading;
};

// Judged from the number as written, not from its double. The unsigned attempt covers integers too
// large for the signed type.
bool is_whole_text(const json::Number& n) {
  return json::number_to_i64(n.text).has_value() || json::number_to_u64(n.text).has_value();
}

// Empty when the value has no "si" member or when that member does not convert to a double.
std::optional<double> si_of(const json::Value& value) {
  const json::Value* si = value.get("si");
  return si ? si->to_f64() : std::nullopt;
}

// A relation's input: the token read in the symbol's kind must give the documented SI value.
std::optional<SlotReading> propose_relation_value(const Pack& pack, const Relation& relation,
                                                  std::span<const Token> tokens, std::size_t u,
                                                  std::string_view name, const json::Value& value) {
  const RelationSymbol* symbol = nullptr;
  for (const RelationSymbol& s : relation.symbols)
    if (s.name == name) symbol = &s;
  if (!symbol) return std::nullopt;
  const QuantityKind* kind = find_kind(pack, symbol->kind);
  const std::optional<double> s = si_of(value);
  if (!kind || !s) return std::nullopt;
  const double t = tokens[u].number;
  double x = 0;
  std::string unit;
  // Reads the unit that follows the number at u; the reading gives its factor, offset and
  // dimensions.
  const std::optional<UnitReading> r = read_unit_text(tokens, tokens.size(), u);
  if (r && same_dimensions(r->unit.dims, kind->dim)) {
    // The offset applies to absolute quantities but not to differences. With factor 1 and offset
    // 273.15, a stated 20 becomes 293.15 as a temperature but stays 20 as a temperature
    // difference.
    x = t * r->unit.factor + (kind->difference ? 0.0 : r->unit.offset);
    unit = r->text;
  } else if (is_dimensionless(kind->dim)) {
    // A dimensionless quantity takes the bare number when no unit follows or the unit read has
    // other dimensions; the recorded unit then stays empty.
    x = t;
  } else {
    return std::nullopt;
  }
  if (numbers_agree(x, *s)) return SlotReading{SlotReading::Text{unit, false}};
  // The question may state a magnitude where the documented value is negative, such as 5 for -5.
  // The flag records that the sign has to be turned when the slot is read.
  if (numbers_agree(-x, *s)) return SlotReading{SlotReading::Text{unit, true}};
  return std::nullopt;
}

// Tries the readings from the plainest to the most specific and returns the first that reproduces
// the documented value. For "5 %", a documented 5 is a plain number and a documented 0.05 is a
// percentage.
std::optional<SlotReading> propose_number_value(std::span<const Token> tokens, std::size_t u,
                                                const json::Value& value) {
  const double t = tokens[u].number;
  if (const json::Number* n = value.as_number()) {
    const std::optional<double> v = json::number_to_f64(n->text);
    if (!v) return std::nullopt;
    if (numbers_agree(*v, t)) return SlotReading{SlotReading::Number{is_whole_text(*n)}};
    if (u + 1 < tokens.size() && tokens[u + 1].raw == "%" && numbers_agree(*v, t / 100))
      return SlotReading{SlotReading::Percent{}};
    const std::optional<UnitReading> r = read_unit_text(tokens, tokens.size(), u);
    // The documented number may be the converted value: "5 cm" fits 0.05 when the unit's factor is
    // 0.01. The unit text is kept because the slot depends on it.
    if (r && numbers_agree(*v, t * r->unit.factor + r->unit.offset))
      return SlotReading{SlotReading::Converted{r->text}};
    return std::nullopt;
  }
  const std::string* s = value.as_string();
  if (!s) return std::nullopt;
  // A documented string such as "5 m" must begin with the same number as the token, and what
  // follows the number must equal the unit text read from the question. No conversion is made
  // here.
  const std::vector<Token> w = tokenize_question(*s);
  if (w.empty() || w[0].kind != TokenKind::Number || !numbers_agree(w[0].number, t)) return std::nullopt;
  const std::string_view whole = text::trim(*s);
  // The cut is capped at the length of the text, since substr throws when its start lies beyond
  // the end.
  const std::string rest(text::trim(whole.substr(std::min(w[0].raw.size(), whole.size()))));
  // A string holding a number alone has no unit to compare and gives no proposal.
  if (rest.empty()) return std::nullopt;
  const std::optional<UnitReading> r = read_unit_text(tokens, tokens.size(), u);
  if (!r || r->text != rest) return std::nullopt;
  return SlotReading{SlotReading::Text{rest, false}};
}

void propose_group_value(std::span<const Token> tokens, std::size_t u, const std::string& name,
                         const json::Value& value, std::vector<SlotProposal>& out) {
  const std::optional<json::Value> list = parse_list_value(tokens[u].raw);
  if (const std::string* s = value.as_string()) {
    if (!list) return;
    const std::string written(text::trim(*s));
    const bool brackets = written.starts_with("[");
    // A list documented without brackets, such as "1, 2, 3", is wrapped before parsing so that it
    // compares with the bracketed group in the question. The flag remembers which form the input
    // was written in.
    const std::optional<json::Value> m = parse_list_value(brackets ? written : "[" + written + "]");
    if (m && values_equal(*list, *m)) out.push_back({name, u, std::nullopt, {SlotReading::ListText{brackets}}});
    return;
  }
  if (value.is_array()) {
    if (list && values_equal(*list, value)) out.push_back({name, u, std::nullopt, {SlotReading::List{}}});
    return;
  }
  const json::Number* n = value.as_number();
  const json::Array* items = list ? list->as_array() : nullptr;
  if (!n || !items) return;
  const std::optional<double> v = json::number_to_f64(n->text);
  if (!v) return;
  // Each matching member is proposed, so a documented 3 against [3, 3] yields two proposals for
  // one input, and select_slots then discards both as ambiguous.
  for (std::size_t i = 0; i < items->size(); ++i) {
    const std::optional<double> x = (*items)[i].to_f64();
    if (x && numbers_agree(*x, *v))
      out.push_back({name, u, i, {SlotReading::Element{i, is_whole_text(*n)}}});
  }
}

// Collects every pairing of a number or group with an input whose value it can reproduce, without
// choosing between them. One token may be proposed for several inputs and one input for several
// tokens; select_slots sorts that out.
std::vector<SlotProposal> propose_slots(const Pack& pack, const Relation* relation,
                                        std::span<const Token> tokens, const json::Object& inputs) {
  std::vector<SlotProposal> out;
  for (std::size_t u = 0; u < tokens.size(); ++u) {
    // The "3" of "m^3" is an exponent, never a stated value.
    if (u > 0 && tokens[u - 1].raw == "^") continue;
    const TokenKind kind = tokens[u].kind;
    if (kind != TokenKind::Number && kind != TokenKind::Group) continue;
    for (const json::Member& input : inputs.members) {
      if (relation) {
        // A relation's inputs are single quantities, so bracketed groups are passed over for them.
        if (kind != TokenKind::Number) continue;
        if (auto r = propose_relation_value(pack, *relation, tokens, u, input.key, input.value))
          out.push_back({input.key, u, std::nullopt, std::move(*r)});
      } else if (kind == TokenKind::Number) {
        if (auto r = propose_number_value(tokens, u, input.value))
          out.push_back({input.key, u, std::nullopt, std::move(*r)});
      } else {
        propose_group_value(tokens, u, input.key, input.value, out);
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// [3] Selection and confirmation

bool compatible(const std::optional<std::size_t>& a, const std::optional<std::size_t>& b) {
  // True when two proposals claim the same part of a token. A proposal for the whole token clashes
  // with any member of it, while members 0 and 1 of [2, 5] can serve two inputs side by side.
  return !a || !b || *a == *b;
}

// Whether another token of the same kind and text exists, in which case a value cannot be tied to
// one place. Exponents are left out, so the "2" of "m^2" does not make a stated 2 ambiguous.
bool written_twice(std::span<const Token> tokens, std::size_t position) {
  const Token& t = tokens[position];
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (k == position || (k > 0 && tokens[k - 1].raw == "^")) continue;
    if (tokens[k].kind == t.kind && tokens[k].text == t.text) return true;
  }
  return false;
}

SlotProposals select_slots(std::span<const Token> tokens, const std::vector<SlotProposal>& proposals) {
  SlotProposals slots;
  for (const SlotProposal& p : proposals) {
    // Both counts include the proposal itself, so 1 means that it has no rival. With a = 3 and b =
    // 3 stated as "3 and 3", each input fits both tokens and neither gets a slot.
    const auto same_place = std::count_if(proposals.begin(), proposals.end(), [&](const SlotProposal& q) {
      return q.position == p.position && compatible(q.element, p.element);
    });
    const auto same_name = std::count_if(proposals.begin(), proposals.end(),
                                         [&](const SlotProposal& q) { return q.name == p.name; });
    if (same_place != 1 || same_name != 1 || written_twice(tokens, p.position)) continue;
    // The name is unique at this point because same_name was 1, so emplace cannot meet an earlier
    // slot.
    slots.emplace(p.name, SlotAt{p.position, p.reading});
  }
  return slots;
}

}  // namespace

// Names the inputs that differ between an entry and its check. An input present on just one side
// counts as changed, which the second loop covers for those the check adds.
NameSet changed_inputs(const json::Object& inputs, const json::Object& check,
                                                  bool si_mode) {
  NameSet changed;
  for (const json::Member& m : inputs.members) {
    const json::Value* other = check.find(m.key);
    if (!other || !values_match(m.value, *other, si_mode)) changed.insert(m.key);
  }
  for (const json::Member& m : check.members)
    if (!inputs.contains(m.key)) changed.insert(m.key);
  return changed;
}

// One refuting check outweighs any number of confirming ones, and a slot that no check has tested
// is dropped as well.
void keep_confirmed_slots(SlotProposals& slots, const NameSet& confirmed,
                          const NameSet& refuted) {
  std::erase_if(slots, [&](const auto& slot) {
    return !confirmed.contains(slot.first) || refuted.contains(slot.first);
  });
}

namespace {

void confirm_by_checks(const json::Array& checks, const json::Object& inputs, std::span<const Token> tokens,
                       std::string_view key, bool si_mode, const Pack& pack, SlotProposals& slots) {
  // A check that cannot be tied to a slot lands in neither set, so it counts neither for nor
  // against.
  NameSet confirmed, refuted;
  for (const json::Value& check : checks) {
    const json::Value* q = check.get("q");
    const json::Value* check_inputs = check.get("inputs");
    if (!q || !q->is_string() || !check_inputs || !check_inputs->is_object()) continue;
    const std::vector<Token> variant = trimmed_tokens(tokenize_question(*q->as_string()));
    // Positions correspond only when both trimmed questions have the same number of tokens.
    if (variant.size() != tokens.size()) continue;
    const std::vector<std::size_t> changed_at = differing_positions(tokens, variant, 0);
    // With two or more changed tokens there is no telling which one moved which input; with none,
    // the check shows nothing.
    if (changed_at.size() != 1) continue;
    std::vector<std::string> names;
    // Several slots can sit at one position when they are members of the same list.
    for (const auto& [name, slot] : slots)
      if (slot.position == changed_at[0]) names.push_back(name);
    if (names.empty()) continue;
    const auto changed = changed_inputs(inputs, *check_inputs->as_object(), si_mode);
    // The number of inputs tied to the token must equal the number that changed. If a 3 becomes 4
    // and the check changes both a and b, but the token carries a alone, the slot of a is refuted.
    // The readings are then verified against the variant's own tokens and inputs.
    const bool verified = names.size() == changed.size() &&
                          verify_slot_readings(names, changed, slots, key, variant,
                                               *check_inputs->as_object(), si_mode, pack);
    // The slots sharing the token stand or fall together.
    for (const std::string& name : names) (verified ? confirmed : refuted).insert(name);
  }
  keep_confirmed_slots(slots, confirmed, refuted);
}

// True for the two readings that carry a unit text, provided it is not empty; a relation's
// dimensionless value read as a bare number has none.
bool is_text_with_unit(const SlotReading& r) {
  if (const auto* t = std::get_if<SlotReading::Text>(&r.v)) return !t->unit.empty();
  if (const auto* c = std::get_if<SlotReading::Converted>(&r.v)) return !c->unit.empty();
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [4] The entry

namespace {

// The trimmed tokens, outcome, key and target of an item, from the tokens of its "q"; nothing
// when it cannot be prepared. A solved entry's slots are left to place_slots.
std::optional<DocumentedEntry> read_words(const json::Value& item, std::vector<Token> question) {
  const json::Value* q = item.get("q");
  if (!q || !q->is_string()) return std::nullopt;
  DocumentedEntry entry;
  entry.tokens = trimmed_tokens(std::move(question));
  // One flag per trimmed token, so the vector must keep the length of tokens; place_slots sets the
  // flags by token position.
  entry.literal.assign(entry.tokens.size(), false);
  if (const json::Value* o = item.get("outcome"); o && o->is_string()) entry.outcome = *o->as_string();
  // Other outcomes need no key, inputs or slots, so the entry is complete with its tokens and
  // outcome.
  if (entry.outcome != "SOLVED") return entry;

  const json::Value* key = item.get("key");
  const json::Value* inputs = item.get("inputs");
  // A solved entry without a usable key or an inputs object is rejected, which also lets
  // placement_may_fail read the inputs without checking again. The target stays optional.
  if (!key || !key->is_string() || key->as_string()->empty()) return std::nullopt;
  if (!inputs || !inputs->is_object()) return std::nullopt;
  entry.key = *key->as_string();
  if (const json::Value* target = item.get("target"); target && target->is_string())
    entry.target = *target->as_string();
  return entry;
}

// A relation's input that is not read from the question is fixed at its SI number, and one that
// no double holds cannot be used: only placing the slots tells whether such an entry is kept.
bool placement_may_fail(const json::Value& item, const std::string& key, const Pack& pack) {
  // Relies on read_words having accepted the item as solved; otherwise the chained dereferences
  // could meet a null pointer.
  for (const json::Member& input : item.get("inputs")->as_object()->members) {
    const json::Value* si = input.value.get("si");
    const std::optional<double> x = si ? si->to_f64() : std::nullopt;
    // The first input without a finite SI number decides. For a procedure the answer is still no,
    // because its unplaced inputs are fixed at their documented values and need no SI number.
    if (!x || !std::isfinite(*x)) return find_capability_record(pack.relations, key) != nullptr;
  }
  return false;
}

// Ties each value of a solved entry read by read_words to its token, or fixes it; false when the
// entry cannot be used.
bool place_slots(DocumentedEntry& entry, const json::Value& item, const Relation* relation, const Pack& pack) {
  const json::Value* inputs_value = item.get("inputs");
  if (!inputs_value || !inputs_value->is_object()) return false;
  const json::Object& inputs = *inputs_value->as_object();
  // A view into entry.tokens, so that vector must not change below; literal and slots are separate
  // vectors and may.
  const std::span<const Token> tokens = entry.tokens;

  // A null relation means a procedure, and this choice decides both how values are proposed and
  // how they are compared with the checks.
  SlotProposals slots = select_slots(tokens, propose_slots(pack, relation, tokens, inputs));
  // With a "checks" array, even an empty one, just the confirmed slots survive; without one the
  // unambiguous slots stand as selected.
  if (const json::Value* checks = item.get("checks"); checks && checks->is_array())
    confirm_by_checks(*checks->as_array(), inputs, tokens, entry.key, relation != nullptr, pack, slots);

  for (const json::Member& input : inputs.members) {
    const auto slot = slots.find(input.key);
    if (slot != slots.end()) {
      const SlotAt& at = slot->second;
      if (is_text_with_unit(at.reading)) {
        // The slot's number was accepted under this unit, so the unit's tokens are flagged as
        // literal while the number itself stays open. A number at position 4 with a three-token
        // unit flags positions 5 to 7.
        if (const auto r = read_unit_text(tokens, tokens.size(), at.position))
          for (std::size_t k = at.position + 1; k <= at.position + r->token_count && k < tokens.size(); ++k)
            entry.literal[k] = true;
      }
      // Slots follow the order of the documented inputs, whether tied to a token or fixed.
      entry.slots.push_back({input.key, at});
      continue;
    }
    // A procedure's input that has no slot keeps its documented JSON value unchanged.
    if (!relation) {
      entry.slots.push_back({input.key, input.value});
      continue;
    }
    // A relation's fixed value is its SI number; one that no double holds cannot be used.
    const json::Value* si = input.value.get("si");
    const std::optional<double> x = si ? si->to_f64() : std::nullopt;
    // This failure is the one placement_may_fail predicts. The two tests must stay in step, or an
    // entry already listed as usable could turn out unusable later.
    if (!x || !std::isfinite(*x)) return false;
    entry.slots.push_back({input.key, *si});
  }
  return true;
}

}  // namespace

// Prepares a single item completely, with its slots placed at once, where DocumentedQuestions puts
// that work off when it can.
std::optional<DocumentedEntry> read_documented_questions(const json::Value& item, const Pack& pack) {
  const json::Value* q = item.get("q");
  if (!q || !q->is_string()) return std::nullopt;
  std::optional<DocumentedEntry> entry = read_words(item, tokenize_question(*q->as_string()));
  if (!entry || entry->outcome != "SOLVED") return entry;
  if (!place_slots(*entry, item, find_capability_record(pack.relations, entry->key), pack)) return std::nullopt;
  return entry;
}

// ---------------------------------------------------------------------------------------------
// [5] The index's documented questions

DocumentedQuestions::DocumentedQuestions(const Pack& pack, std::vector<std::vector<Token>> questions) {
  // The two vectors run in parallel: placements_[i] belongs to entries_[i], and a null placement
  // marks an entry that is already complete.
  entries_.reserve(pack.forms.size());
  placements_.reserve(pack.forms.size());
  for (std::size_t i = 0; i < pack.forms.size(); ++i) {
    const json::Value& item = pack.forms[i];
    std::vector<Token> tokens;
    // Tokens supplied by the caller are moved from; items beyond the end of that list are
    // tokenized here.
    if (i < questions.size()) tokens = std::move(questions[i]);
    else if (const json::Value* q = item.get("q"); q && q->is_string()) tokens = tokenize_question(*q->as_string());
    std::optional<DocumentedEntry> entry = read_words(item, std::move(tokens));
    if (!entry) continue;
    std::unique_ptr<Placement> placement;
    if (entry->outcome == "SOLVED") {
      // Placing is put off when it cannot fail, since the entry is certain to be kept. When it
      // might fail it runs now, so that unusable entries are left out before positions in entries_
      // are relied on.
      if (!placement_may_fail(item, entry->key, pack)) {
        placement = std::make_unique<Placement>();
        // The form's index is stored because skipped items make positions in entries_ fall behind
        // those in pack.forms.
        placement->form = i;
      } else if (!place_slots(*entry, item, find_capability_record(pack.relations, entry->key), pack)) {
        continue;
      }
    }
    // Both pushes come after the last continue, which keeps the vectors aligned.
    entries_.push_back(std::move(*entry));
    placements_.push_back(std::move(placement));
  }
}

// Gives the entry ready for matching, or null when it is ruled out or unusable. The index must be
// below the number of entries, and the pack must be the one given to the constructor, because the
// placement refers to a form by position.
const DocumentedEntry* DocumentedQuestions::candidate(std::size_t i, std::span<const Token> question,
                                                      std::size_t count, const Pack& pack) const {
  const DocumentedEntry& entry = entries_[i];
  Placement* placement = placements_[i].get();
  if (!placement) return &entry;
  // This test runs on the unplaced entry, so a question that cannot match does not pay for placing
  // the slots.
  if (!may_match_documented_question(entry, question, count)) return nullptr;
  // Concurrent callers wait until the first has finished, after which placed and usable are read
  // without a lock because nothing here changes them again.
  std::call_once(placement->once, [&] {
    // The slots go into a copy, so the entry in entries_ stays as it was for other threads that
    // are reading it.
    placement->placed = entry;
    const json::Value* item = placement->form < pack.forms.size() ? &pack.forms[placement->form] : nullptr;
    placement->usable =
        item && place_slots(placement->placed, *item, find_capability_record(pack.relations, entry.key), pack);
  });
  // The pointer refers to storage owned by this object and must not outlive it.
  return placement->usable ? &placement->placed : nullptr;
}

}  // namespace tq
