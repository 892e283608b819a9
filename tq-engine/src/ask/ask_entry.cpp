// The road of one question: limits, tokens, documented questions, the words scored against the
// reader index, formula and procedure readings, doubts from negations, the order of readings,
// and the choice between answering one reading and saying the question is ambiguous.
#include "ask_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "ask_conflicts.h"
#include "ask_documented.h"
#include "ask_forms.h"
#include "ask_reply.h"
#include "ask_roles.h"
#include "ask_terms.h"
#include "pack.h"
#include "subject.h"
#include "text.h"

namespace tq {

namespace {

constexpr std::size_t kSearchWordLimit = 60;
constexpr std::size_t kShortlist = 12;
constexpr float kShortlistFloor = 0.3f;
constexpr float kConflictFactor = 1.5f;
constexpr std::size_t kDebugLines = 8;

bool is_negation(std::string_view w) {
  static const std::unordered_set<std::string_view> table = {
      "no",      "not",    "nor",     "cant",     "dont",     "isnt",     "wont",      "omit",      "never",
      "arent",   "except", "ignore",  "rather",   "cannot",   "doesnt",   "without",   "neither",   "instead",
      "neglect", "ignoring", "shouldnt", "omitting", "excluding", "clockwise", "neglecting", "anticlockwise",
      "counterclockwise"};
  return table.count(w) != 0;
}

// A negation that only sets an idealisation or says what is not asked leaves the reading as it
// is: "neglecting losses", "ignoring friction", "(the displacement thickness is not needed)",
// "(don't compute it)". `words` are the question's word pieces, the negation at `k`.
bool negation_keeps_meaning(std::span<const std::string> words, std::size_t k) {
  static const std::unordered_set<std::string_view> idealised = {
      "loss", "losses", "friction", "frictional", "viscous", "viscosity", "minor", "head"};
  static const std::unordered_set<std::string_view> not_asked = {
      "needed", "need", "required", "require", "necessary", "asked", "wanted", "compute", "calculate",
      "determine", "find", "evaluate"};
  static const std::unordered_set<std::string_view> passed = {"a", "an", "the", "any", "all", "be", "is", "are", "to"};
  // "(Bernoulli, no losses)" states the ideal case as a noun phrase does after a verb of neglect;
  // "no friction factor" or "no loss coefficient given" says what is missing and keeps its doubt.
  const bool no = words[k] == "no";
  const bool neglect = no || words[k].starts_with("neglect") || words[k].starts_with("ignor");
  for (std::size_t j = k + 1; j < words.size() && j <= k + 3; ++j) {
    const std::string_view w = words[j];
    if (passed.contains(w)) continue;
    if (not_asked.contains(w)) return true;
    // "neglecting minor losses", "ignoring head losses": the loss word may stand one word later.
    // Only the verbs of neglect set an idealisation; "without friction" keeps its doubt.
    if (neglect && idealised.contains(w)) {
      if (w != "minor" && w != "head") {
        const bool names_a_value = j + 1 < words.size() && (words[j + 1] == "factor" || words[j + 1] == "coefficient");
        return !(no && names_a_value);
      }
      continue;
    }
    return false;
  }
  return false;
}

// "Reynolds no." abbreviates "number": a "no" right after a word and glued to a full stop.
bool abbreviates_number(std::span<const Token> tokens, std::size_t k) {
  return tokens[k].text == "no" && k > 0 && tokens[k - 1].kind == TokenKind::Word && k + 1 < tokens.size() &&
         tokens[k + 1].raw == "." && !tokens[k + 1].spaced;
}

// The first negation of the question that changes its meaning, if any.
std::optional<std::string> meaning_negation(std::span<const Token> tokens) {
  std::vector<std::string> words;
  std::vector<bool> abbreviation;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Word) continue;
    const bool number = abbreviates_number(tokens, k);
    for (std::string_view piece : split_on(tokens[k].text, '-')) {
      std::string w = without_apostrophes(piece);
      if (w.empty()) continue;
      words.push_back(std::move(w));
      abbreviation.push_back(number);
    }
  }
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (!is_negation(words[k]) || abbreviation[k] || negation_keeps_meaning(words, k)) continue;
    return words[k];
  }
  return std::nullopt;
}

// Code points as the bytes that do not continue a UTF-8 sequence, so that invalid bytes count too.
std::size_t code_point_count(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool debug_enabled() {
  const char* v = std::getenv("TQ_ASK_DEBUG");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// A text between double quotes with the escapes of a diagnostic print.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = text::next_code_point(s, i);
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
          out += buf;
        } else {
          text::append_utf8(out, c);
        }
    }
  }
  return out + "\"";
}

std::string quoted_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(items[i]);
  }
  return out + "]";
}

bool names_relation(const Pack& pack, const ReadingCandidate& c) {
  return find_capability_record(pack.relations, c.name) != nullptr;
}

void set_member(json::Value& reply, std::string_view key, json::Value value) {
  if (json::Object* o = reply.as_object()) o->insert(std::string(key), std::move(value));
}

void drop_answer(json::Value& reply) {
  if (json::Object* o = reply.as_object())
    std::erase_if(o->members, [](const json::Member& m) { return m.key == "answer"; });
}

// A procedure reading that placed none of the question's values and asks for a word the
// capability does not have, or for no result of it while values stay unplaced, shares only words
// with the question: it is no reading of it, so that such a question is out of scope.
bool reads_nothing(const ReadingCandidate& c) {
  if (!c.inputs.empty()) return false;
  if (!c.target && c.unread > 0) return true;
  return std::any_of(c.doubts.begin(), c.doubts.end(), [](const std::string& d) {
    return d.starts_with("the asked '") && d.ends_with("' is not a word of this capability");
  });
}

// Of readings none of which is complete, the one the reply asks for: the first, unless it left
// stated values unread or named no result, and a close one that names its result without a doubt
// left fewer unread ("effectiveness 0.7 ... the heat transfer rate" asks for the missing Cmin
// rather than for a whole exchanger's rating).
const ReadingCandidate& open_reading(const std::vector<ReadingCandidate>& candidates) {
  const ReadingCandidate& first = candidates[0];
  if (first.unread == 0 && first.target) return first;
  for (const ReadingCandidate& c : candidates)
    if (c.unread < first.unread && c.target && c.doubts.empty() && c.score * kConflictFactor > first.score) return c;
  return first;
}

// A doubt that says the question is about something else than the reading: a situation it does
// not state, a result or an asked word that is not the reading's. ("The asked pressure may be a
// gauge or an absolute one" only leaves a choice open.)
bool is_misfit_doubt(const std::string& d) {
  return d.starts_with("the situation '") || d.starts_with("the result is the '") || d.starts_with("the asked '") ||
         d.starts_with("the question asks about a result of") || d.starts_with("the question does not");
}

// The reading leaves stated values unplaced, names no result, or a doubt of it says the question
// is about something else.
bool misreads_question(const ReadingCandidate& c) {
  return c.unread > 0 || !c.target || std::any_of(c.doubts.begin(), c.doubts.end(), is_misfit_doubt);
}

// The reading places every stated value and names a result, and nothing the question says, not
// even a telling word outside the asked quantity ("laminar" beside a turbulent correlation), is
// foreign to it.
bool fits_question(const ReadingCandidate& c) {
  return !misreads_question(c) && std::none_of(c.doubts.begin(), c.doubts.end(), [](const std::string& d) {
    return d.starts_with("the question asks about '");
  });
}

bool situation_doubt(const std::string& d) { return d.starts_with("the situation '") && d.ends_with("' is not stated"); }

// What the capability gives: a formula's left-hand side or any output of a procedure ("the density"
// read backwards out of a dynamic pressure is no such reading).
bool gives_its_result(const Pack& pack, const ReadingCandidate& c) {
  const Relation* r = find_capability_record(pack.relations, c.name);
  return r == nullptr || (c.target && *c.target == r->lhs);
}

std::string target_kind(const Pack& pack, const ReadingCandidate& c) {
  if (!c.target) return {};
  if (const Relation* r = find_capability_record(pack.relations, c.name)) {
    for (const RelationSymbol& s : r->symbols)
      if (s.name == *c.target) return s.kind;
  } else if (const Procedure* p = find_capability_record(pack.procedures, c.name)) {
    for (const ProcedureOutput& out : p->outputs)
      if (out.symbol == *c.target) return out.kind;
  }
  return {};
}

// The kinds the model only takes as given and never computes (a conductivity, a viscosity): no
// formula has one on its left-hand side and no procedure gives one.
bool given_only_kind(const Pack& pack, const std::string& kind) {
  thread_local const Pack* read_for = nullptr;
  thread_local std::unordered_set<std::string> computed;
  if (read_for != &pack) {
    computed.clear();
    for (const Relation& r : pack.relations)
      for (const RelationSymbol& s : r.symbols)
        if (s.name == r.lhs) computed.insert(s.kind);
    for (const Procedure& p : pack.procedures)
      for (const ProcedureOutput& out : p.outputs) computed.insert(out.kind);
    read_for = &pack;
  }
  return !kind.empty() && !computed.contains(kind);
}

// The reading does not give what the question asks: a word of the asked quantity is not its own
// and nothing else ties the question to it (no result named, a situation not stated, no stated
// value placed): "the electrical resistance of a wire", "the efficiency of a Rankine cycle",
// "pool boiling critical heat flux"; or it asks, from none of the stated values, for a quantity the
// model never computes ("the thermal conductivity of copper at 300 K": a property it has no table
// of, which a formula would only solve backwards).
bool asked_is_foreign_to(const Pack& pack, const ReadingCandidate& c) {
  const bool foreign_words = std::any_of(c.doubts.begin(), c.doubts.end(), [](const std::string& d) {
    return d.starts_with("the asked '") || d.starts_with("the question asks about a result of");
  });
  const bool loose = !c.target || c.inputs.empty() || std::any_of(c.doubts.begin(), c.doubts.end(), situation_doubt);
  return (foreign_words && loose) || (c.inputs.empty() && given_only_kind(pack, target_kind(pack, c)));
}

// "A surface at 70 °C is cooled by air at 20 °C with h = 25 W/m²·K; the rate of heat loss?", "the
// pressure 10 m under water": of readings that none completes, one that places every stated value
// and asks for what its capability gives, short only of inputs, is what the question looks like
// more than a better-scored one whose situation the question does not state, or that leaves
// stated values unplaced or asks for what it does not give.
void put_open_reading_first(const Pack& pack, std::vector<ReadingCandidate>& candidates) {
  constexpr float kCloseScore = 0.5f;
  if (candidates.empty() ||
      std::any_of(candidates.begin(), candidates.end(), [](const ReadingCandidate& c) { return c.complete(); }))
    return;
  const ReadingCandidate& best = candidates[0];
  if (!misreads_question(best)) return;
  // A best reading short only of its situation is left to the test for a rival of the same kind.
  const bool situation_only = best.unread == 0 && best.target && !best.doubts.empty() &&
                              std::all_of(best.doubts.begin(), best.doubts.end(), situation_doubt);
  if (situation_only && best.needs.empty()) return;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    if (candidates[i].score < best.score * kCloseScore) return;
    if (!fits_question(candidates[i]) || !gives_its_result(pack, candidates[i])) continue;
    std::rotate(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(i),
                candidates.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return;
  }
}

// A formula reading held back only because the question does not say its situation ("the
// situation 'cooled fluid' is not stated"), with every stated value placed and nothing missing.
bool short_of_situation_only(const ReadingCandidate& c) {
  if (c.complete() || !c.needs.empty() || c.unread > 0 || !c.target || c.doubts.empty()) return false;
  return std::all_of(c.doubts.begin(), c.doubts.end(), [](const std::string& d) {
    return d.starts_with("the situation '") && d.ends_with("' is not stated");
  });
}

// "dittus boelter Nu for Re 30000 and Pr 5", "efficiency of an ideal air-standard cycle with
// ratio 10": the best reading and one close to it each give the asked quantity from the same
// values and each wait only for a situation the question leaves open, so the question is
// ambiguous between them rather than short of an input.
const ReadingCandidate* situation_rival(const Pack& pack, const std::vector<ReadingCandidate>& candidates) {
  const ReadingCandidate& best = candidates[0];
  if (!short_of_situation_only(best)) return nullptr;
  const std::string kind = target_kind(pack, best);
  if (kind.empty()) return nullptr;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const ReadingCandidate& c = candidates[i];
    if (c.score * kConflictFactor <= best.score) break;
    if (c.name == best.name || !short_of_situation_only(c) || target_kind(pack, c) != kind) continue;
    const bool shared_situation = std::any_of(c.doubts.begin(), c.doubts.end(), [&](const std::string& d) {
      return std::find(best.doubts.begin(), best.doubts.end(), d) != best.doubts.end();
    });
    if (!shared_situation) return &c;
  }
  return nullptr;
}

// Whether a capability has an input (for a formula, any symbol) of the given dimensions.
bool takes_dimensions(const Pack& pack, const std::string& key, const Dimensions& dims) {
  const auto of_dims = [&](const std::string& kind) {
    const QuantityKind* k = find_kind(pack, kind);
    return k != nullptr && k->dim == dims;
  };
  if (const Relation* r = find_capability_record(pack.relations, key))
    return std::any_of(r->symbols.begin(), r->symbols.end(), [&](const RelationSymbol& s) { return of_dims(s.kind); });
  if (const Procedure* p = find_capability_record(pack.procedures, key))
    return std::any_of(p->inputs.begin(), p->inputs.end(), [&](const ProcedureInput& in) { return of_dims(in.kind); });
  return false;
}

// An answer lists the stated values it did not use; its message stays the capability's title.
void note_set_aside_values(json::Value& reply, const std::vector<ReadingCandidate>& candidates) {
  const json::Value* outcome = reply.get("outcome");
  const json::Value* key = reply.get("capability");
  if (outcome == nullptr || outcome->as_string() == nullptr || *outcome->as_string() != "SOLVED" || key == nullptr ||
      key->as_string() == nullptr)
    return;
  const auto c = std::find_if(candidates.begin(), candidates.end(),
                              [&](const ReadingCandidate& r) { return r.name == *key->as_string(); });
  if (c == candidates.end() || c->set_aside.empty()) return;
  json::Array texts;
  for (const SetAsideValue& v : c->set_aside) texts.push_back(json::Value(v.text));
  set_member(reply, "not_used", json::Value(std::move(texts)));
}

}  // namespace

void settle_set_aside_values(const Pack& pack, std::vector<ReadingCandidate>& candidates) {
  for (ReadingCandidate& c : candidates) {
    if (c.set_aside.empty()) continue;
    const bool rival = std::any_of(candidates.begin(), candidates.end(), [&](const ReadingCandidate& d) {
      if (d.name == c.name || !(d.score * kConflictFactor > c.score)) return false;
      return std::any_of(c.set_aside.begin(), c.set_aside.end(),
                         [&](const SetAsideValue& v) { return takes_dimensions(pack, d.name, v.dims); });
    });
    if (!rival) continue;
    c.unread += c.set_aside.size();
    c.set_aside.clear();
  }
}

std::vector<QueryGroup> search_words(std::span<const Token> tokens) {
  std::vector<QueryGroup> groups;
  std::vector<std::string> taken;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Word) continue;
    std::string w = normalize_word(without_apostrophes(t.text));
    if (is_stop_word(w) || std::find(taken.begin(), taken.end(), w) != taken.end()) continue;
    taken.push_back(w);
    groups.push_back({QueryWord{std::move(w), 1.0f}});
    if (groups.size() == kSearchWordLimit) break;
  }
  return groups;
}

std::string candidate_debug_line(const ReadingCandidate& c) {
  std::string line = c.name;
  for (std::size_t n = text::count_code_points(c.name); n < 40; ++n) line += ' ';
  char score[64];
  std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(c.score));
  line += " score ";
  line += score;
  line += " complete ";
  line += c.complete() ? "true" : "false";
  line += " needs " + quoted_list(c.needs);
  line += " unread " + std::to_string(c.unread);
  line += " doubt " + quoted_list(c.doubts);
  line += " target ";
  line += c.target ? "Some(" + quoted(*c.target) + ")" : "None";
  return line;
}

namespace {

// "What is the pressure 15 m under water?": a gauge reading doubted only because the question says
// neither gauge nor absolute has a twin that gives the absolute value from the same values (its own
// further inputs all have defaults); the question is ambiguous between the two readings.
const Relation* absolute_twin(const Pack& pack, const ReadingCandidate& best) {
  if (!best.needs.empty() || best.unread > 0 || !best.target || best.doubts.size() != 1 ||
      !best.doubts[0].ends_with(" may be a gauge or an absolute one"))
    return nullptr;
  const Relation* gauge = find_capability_record(pack.relations, best.name);
  if (gauge == nullptr) return nullptr;
  const auto same_symbol = [](const RelationSymbol& a, const RelationSymbol& b) {
    return a.name == b.name && a.kind == b.kind;
  };
  const auto asked = std::find_if(gauge->symbols.begin(), gauge->symbols.end(),
                                  [&](const RelationSymbol& s) { return s.name == *best.target; });
  if (asked == gauge->symbols.end() || asked->role != "gauge") return nullptr;
  for (const Relation& r : pack.relations) {
    if (r.key == gauge->key || r.requires_tags != gauge->requires_tags) continue;
    const bool has_all = std::all_of(gauge->symbols.begin(), gauge->symbols.end(), [&](const RelationSymbol& g) {
      return std::any_of(r.symbols.begin(), r.symbols.end(), [&](const RelationSymbol& s) {
        return same_symbol(g, s) && (&g == &*asked ? s.role == "absolute" : s.role == g.role);
      });
    });
    const bool extras_defaulted = std::all_of(r.symbols.begin(), r.symbols.end(), [&](const RelationSymbol& s) {
      return s.default_value || std::any_of(gauge->symbols.begin(), gauge->symbols.end(),
                                            [&](const RelationSymbol& g) { return same_symbol(g, s); });
    });
    if (has_all && extras_defaulted) return &r;
  }
  return nullptr;
}

// The reply that shows one reading and asks the user to choose between it and another.
json::Value ambiguous_pair(const SubjectModel& model, const ReadingCandidate& shown, const std::string& other) {
  const Pack& pack = model.pack;
  json::Value reply = run_capability(model, shown, kReaderReading, alternatives_list(pack, std::vector<std::string>{other}));
  set_member(reply, "outcome", json::Value("AMBIGUOUS"));
  drop_answer(reply);
  set_member(reply, "message", json::Value("This could be " + capability_title(pack, shown.name).first + " or " +
                                           capability_title(pack, other).first + ": choose one."));
  return reply;
}

}  // namespace

json::Value choose_reading(const SubjectModel& model, const ReaderIndex& index,
                           const std::vector<ReadingCandidate>& candidates) {
  const Pack& pack = model.pack;
  std::vector<const ReadingCandidate*> complete;
  for (const ReadingCandidate& c : candidates)
    if (c.complete()) complete.push_back(&c);
  const ReadingCandidate& best = candidates[0];
  if (complete.empty()) {
    if (const Relation* twin = absolute_twin(pack, best)) return ambiguous_pair(model, best, twin->key);
    if (const ReadingCandidate* rival = situation_rival(pack, candidates)) return ambiguous_pair(model, best, rival->name);
    const ReadingCandidate& open = open_reading(candidates);
    std::vector<std::string> others;
    for (const ReadingCandidate& c : candidates)
      if (c.name != open.name && std::find(others.begin(), others.end(), c.name) == others.end()) others.push_back(c.name);
    return run_capability(model, open, kReaderReading, alternatives_list(pack, others));
  }

  const ReadingCandidate& f = *complete[0];
  const std::vector<const ReadingCandidate*> competitors = competing_readings(complete, pack);
  if (!competitors.empty()) {
    std::vector<std::string> names, all = {f.name};
    for (const ReadingCandidate* c : competitors) {
      names.push_back(c->name);
      all.push_back(c->name);
    }
    json::Value reply = run_capability(model, f, kReaderReading, alternatives_list(pack, names));
    set_member(reply, "outcome", json::Value("AMBIGUOUS"));
    drop_answer(reply);
    set_member(reply, "message",
               json::Value("This question can be read by several capabilities (" + text::join(all, ", ") + "): choose one."));
    return reply;
  }
  if (best.name == f.name) return run_capability(model, f, kReaderReading, {});
  // "the Nusselt number for Re = 20,000 and Pr = 0.7": a better reading that gives the same kind of
  // result from the same values and waits only for a situation the question leaves open means the
  // question does not say which case it is; a complete reading that states no situation of its own
  // (the cylinder's correlation) is only one of them. ("a reversible fridge" states its case.)
  const Relation* f_relation = find_capability_record(pack.relations, f.name);
  const bool f_needs_no_situation = f_relation == nullptr || f_relation->requires_tags.empty();
  const bool open_case =
      f_needs_no_situation && short_of_situation_only(best) && target_kind(pack, best) == target_kind(pack, f);
  if (!open_case && f.score * kConflictFactor > best.score && !reading_conflict(pack, f, index, best))
    return run_capability(model, f, kReaderReading, {});
  return ambiguous_pair(model, best, f.name);
}

json::Value ask_question(const SubjectModel& model, std::string_view question) {
  const Pack& pack = model.pack;
  if (code_point_count(question) > kAskCharLimit)
    return refusal_answer("INVALID_INPUT", "The question is longer than " + std::to_string(kAskCharLimit) + " characters.");
  // The limit is on the question as written; a text cut at the limit would be answered from its
  // beginning alone, and a short one must not be refused because the passes split its words.
  std::vector<Token> tokens = scan_tokens(question);
  if (tokens.size() >= kAskTokenLimit) return refusal_answer("INVALID_INPUT", "The question is too long to read.");
  if (tokens.empty()) return refusal_answer("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");
  rewrite_tokens(tokens);

  const std::shared_ptr<const ReaderIndex> shared = shared_reader_index(pack);
  const ReaderIndex& index = *shared;
  const std::pair<std::size_t, std::size_t> trimmed = trim_question(tokens);
  if (std::optional<json::Value> reply = documented_answer(model, index, tokens, trimmed)) {
    // A documented wording with the roles of its temperatures contradicted is refused all the same.
    if (std::optional<RoleContradiction> contradiction =
            contradicted_roles(pack, tokens, read_question_terms(pack, index, tokens).quantities)) {
      set_member(*reply, "outcome", json::Value("INVALID_INPUT"));
      drop_answer(*reply);
      set_member(*reply, "message", json::Value(contradiction->message));
    }
    return std::move(*reply);
  }

  const std::span<const Token> kept = std::span<const Token>(tokens).subspan(trimmed.first, trimmed.second - trimmed.first);
  const std::vector<IndexHit> hits = score_index_entries(index, search_words(kept));
  if (hits.empty())
    return refusal_answer("UNRECOGNIZED_FORMAT",
                          "No capability of this model matches these words. Search the capabilities or use one of "
                          "the documented examples.");

  // Formula readings from the pack's terms, then the shortlisted procedures bound to the question.
  std::vector<ReadingCandidate> candidates;
  std::vector<std::string> question_doubts;
  std::vector<std::string> foreign_asked;
  std::optional<RoleContradiction> contradiction;
  if (!pack.relations.empty()) {
    TermsReading terms = apply_terms(pack, index, tokens, hits);
    candidates = std::move(terms.candidates);
    question_doubts = std::move(terms.doubts);
    foreign_asked = std::move(terms.foreign_asked);
    contradiction = std::move(terms.contradiction);
  }
  const float floor = hits[0].score * kShortlistFloor;
  for (std::size_t h = 0; h < hits.size() && h < kShortlist; ++h) {
    if (hits[h].score < floor) break;
    const Procedure* p = find_capability_record(pack.procedures, index.entries[hits[h].entry].key);
    if (p == nullptr) continue;
    ReadingCandidate c = bind_values(index, pack, *p, tokens);
    if (reads_nothing(c)) continue;
    c.score = hits[h].score + c.bonus;
    for (const std::string& d : question_doubts)
      if (d.starts_with("the wording") || d.starts_with("the unit written after")) c.doubts.push_back(d);
    candidates.push_back(std::move(c));
  }
  settle_set_aside_values(pack, candidates);
  // A formula reading left open only because a value's own words kept it off an input asks for
  // that input; it yields to any reading that placed every value.
  if (std::any_of(candidates.begin(), candidates.end(), [](const ReadingCandidate& c) { return c.complete(); }))
    std::erase_if(candidates, [&](const ReadingCandidate& c) { return c.unread > 0 && names_relation(pack, c); });
  std::stable_sort(candidates.begin(), candidates.end(), [](const ReadingCandidate& a, const ReadingCandidate& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.name < b.name;
  });

  if (const std::optional<std::string> piece = meaning_negation(tokens)) {
    const std::string doubt = "the word '" + *piece + "' changes the meaning in a way this reader does not read";
    for (ReadingCandidate& c : candidates) c.doubts.push_back(doubt);
  }

  if (!candidates.empty() && !pack.relations.empty()) {
    const bool complete_formula = std::any_of(candidates.begin(), candidates.end(), [&](const ReadingCandidate& c) {
      return c.complete() && names_relation(pack, c);
    });
    if (complete_formula)
      std::erase_if(candidates, [&](const ReadingCandidate& c) { return !names_relation(pack, c); });
  }

  put_open_reading_first(pack, candidates);

  if (debug_enabled()) {
    std::string lines;
    for (std::size_t i = 0; i < candidates.size() && i < kDebugLines; ++i) lines += candidate_debug_line(candidates[i]) + "\n";
    std::fputs(lines.c_str(), stderr);
  }

  // A question that asks for something this model has no word for ("the Fourier transform of a
  // pulse", "the gear ratio of a pinion") and that no reading answers is about another subject.
  const bool answered = std::any_of(candidates.begin(), candidates.end(), [](const ReadingCandidate& c) { return c.complete(); });
  if (!answered && !foreign_asked.empty()) {
    candidates.clear();
    for (const std::string& w : foreign_asked) question_doubts.push_back("the asked '" + w + "' is not a word of this model");
  }
  // Words of the model, but no reading gives what they ask: the question is about another subject
  // than every capability it shares words with.
  if (!answered && !candidates.empty() &&
      std::all_of(candidates.begin(), candidates.end(), [&](const ReadingCandidate& c) { return asked_is_foreign_to(pack, c); })) {
    candidates.clear();
    question_doubts.push_back("no capability gives the asked quantity from what the question states");
  }

  if (contradiction) {
    if (candidates.empty()) return refusal_answer("INVALID_INPUT", contradiction->message);
    // The window fills its form from the reply: with the values as stated, computing it again
    // gives the refusal again rather than an answer to a question nobody asked.
    ReadingCandidate refused = candidates[0];
    keep_stated_roles(pack, *contradiction, refused);
    json::Value reply = run_capability(model, refused, kReaderReading, {});
    set_member(reply, "outcome", json::Value("INVALID_INPUT"));
    drop_answer(reply);
    set_member(reply, "message", json::Value(contradiction->message));
    return reply;
  }

  if (candidates.empty()) {
    const std::string suffix = question_doubts.empty() ? "" : " (" + join_reasons(question_doubts) + ")";
    json::Value reply = refusal_answer(
        "OUT_OF_SCOPE",
        "No capability of this model reads this question" + suffix + ". Search the capabilities, or use a documented example.");
    std::vector<std::string> keys;
    for (std::size_t h = 0; h < hits.size() && h < 4; ++h) keys.push_back(index.entries[hits[h].entry].key);
    set_member(reply, "alternatives", json::Value(alternatives_list(pack, keys)));
    return reply;
  }

  json::Value reply = choose_reading(model, index, candidates);
  note_set_aside_values(reply, candidates);
  return reply;
}

}  // namespace tq
