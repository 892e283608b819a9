// The last step of a procedure reading: the asked output, the bonus for naming it, and the doubts
// that make a reading incomplete when the question asks for something else, uses words of
// another capability, does not tell this procedure from one with the same inputs, or does not
// say what it asks for.
#include <algorithm>
#include <cctype>
#include <unordered_map>

#include <unicode/uchar.h>

#include "ask_binding.h"
#include "ask_conflicts.h"
#include "ask_output.h"
#include "ask_quantity.h"
#include "ask_terms.h"
#include "pack.h"
#include "text.h"

namespace tq {

namespace {

bool is_operator_word(std::string_view w) {
  static const std::unordered_set<std::string_view> table = {
      "divided", "divide",   "ratio",     "times",    "plus",       "minus",    "multiplied", "multiply",
      "product", "squared",  "square",    "root",     "twice",      "double",   "triple",     "half",
      "adding",  "add",      "subtract",  "subtracting", "difference", "quotient", "reciprocal", "inverse",
      "percent", "percentage", "fraction", "proportion", "total",    "combined"};
  return table.count(w) != 0;
}

bool is_acronym_like(const Token& t) {
  if (t.kind != TokenKind::Word) return false;
  std::size_t count = 0;
  bool letter = false;
  for (std::size_t i = 0; i < t.raw.size();) {
    const char32_t c = text::next_code_point(t.raw, i);
    ++count;
    if (c >= U'0' && c <= U'9') continue;
    if (!u_isUUppercase(static_cast<UChar32>(c))) return false;
    letter = true;
  }
  return count >= 2 && letter;
}

void insert_all(WordSet& set, std::vector<std::string> words) {
  for (std::string& w : words) set.insert(std::move(w));
}

const ProcedureOutput* output_named(const Procedure& p, std::string_view symbol) {
  for (const ProcedureOutput& o : p.outputs)
    if (o.symbol == symbol) return &o;
  return nullptr;
}

std::optional<std::size_t> entry_of(const ReaderIndex& index, std::string_view key) {
  for (std::size_t i = 0; i < index.entries.size(); ++i)
    if (index.entries[i].key == key) return i;
  return std::nullopt;
}

// Tokens that belong to a unit read after a number: their "/" and "*" are not operators.
std::vector<bool> unit_tokens(std::span<const Token> tokens) {
  std::vector<bool> in_unit(tokens.size(), false);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Number) continue;
    if (const std::optional<UnitReading> u = read_unit_text(tokens, tokens.size(), k))
      for (std::size_t j = 1; j <= u->token_count && k + j < tokens.size(); ++j) in_unit[k + j] = true;
  }
  return in_unit;
}

// "at sea level (1 atm)", "at altitude (70 kPa)": the words of a phrase that a bracketed value
// right after it measures say where or what that value is, not what the question asks about.
std::vector<bool> words_a_bracketed_value_measures(std::span<const Token> tokens) {
  constexpr std::size_t kPhraseWords = 3;
  std::vector<bool> measured(tokens.size(), false);
  for (std::size_t j = 1; j + 1 < tokens.size(); ++j) {
    if (tokens[j].raw != "(" || tokens[j + 1].kind != TokenKind::Number) continue;
    for (std::size_t k = j, n = 0; k-- > 0 && n < kPhraseWords; ++n) {
      if (tokens[k].kind != TokenKind::Word || is_boundary_word(without_apostrophes(tokens[k].text))) break;
      measured[k] = true;
    }
  }
  return measured;
}

struct Context {
  BindingWork& work;
  const Procedure& procedure;
  std::span<const Token> tokens;
  WordSet question;  // normalised word pieces
  WordSet passed;    // fluids, materials and situation words, which name no quantity
  std::size_t verb = 0, end = 0;
  void doubt(std::string text) { work.candidate.doubts.push_back(std::move(text)); }
};

// "Nu", "nu_d": the asked word is the target's own symbol, bare or with a subscript.
bool writes_target_symbol(std::string_view word, const std::optional<std::string>& target) {
  if (!target) return false;
  const std::string symbol = text::to_lower(*target);
  return word == symbol || (word.size() > symbol.size() + 1 && word.starts_with(symbol) && word[symbol.size()] == '_');
}

bool asks_symbol_alone(const Context& c, const std::string& symbol) {
  const std::size_t k = c.verb + 1;
  if (c.verb >= c.tokens.size() || c.tokens[c.verb].kind != TokenKind::Word || !is_question_verb(c.tokens[c.verb].text) ||
      k >= c.end || k >= c.tokens.size() || c.tokens[k].kind != TokenKind::Word)
    return false;
  if (normalize_word(text::to_lower(c.tokens[k].text)) != symbol) return false;
  // "find f for Re = 2e5", "compute Q with ...": a word that opens the givens ends the symbol's
  // phrase as the sentence's end does; "at" or "of" would go on to qualify it.
  static const std::unordered_set<std::string_view> givens = {"for", "with", "given", "when", "if", "using"};
  return k + 1 >= c.end || k + 1 >= c.tokens.size() ||
         (c.tokens[k + 1].kind == TokenKind::Symbol &&
          (c.tokens[k + 1].raw == "." || c.tokens[k + 1].raw == "?" || c.tokens[k + 1].raw == "!")) ||
         (c.tokens[k + 1].kind == TokenKind::Word && givens.contains(c.tokens[k + 1].text));
}

// [2] The output's meaning has a qualifier ("cold outlet temperature") that the question omits.
// "heat rate" is the heat transfer rate: "transfer" after "heat" tells no result apart.
void check_unsaid_qualifier(Context& c, const ProcedureOutput& out) {
  // "LMTD", "NTU": a question that writes the output's own symbol names it whole.
  const std::string symbol = normalize_word(text::to_lower(out.symbol));
  if (text::count_code_points(symbol) >= 2 &&
      std::any_of(c.question.begin(), c.question.end(),
                  [&](const std::string& w) { return writes_target_symbol(w, out.symbol); }))
    return;
  // "find Q": a symbol asked alone right after the asking verb names its output whole, one letter too.
  if (asks_symbol_alone(c, symbol)) return;
  // "ΔT_lm": a symbol typed from the initials of the meaning names it whole too.
  if (std::any_of(c.tokens.begin(), c.tokens.end(),
                  [&](const Token& t) { return t.kind == TokenKind::Word && typed_from_initials(t.text, out); }))
    return;
  const std::vector<Token> meaning = tokenize_question(out.meaning);
  const std::vector<std::string> head = filler_words(meaning, 0, meaning.size()).head;
  // "How much air ...": a word of the result's complement ("moles of air") does not name the
  // result when the question never says what is counted.
  if (!head.empty() && std::none_of(head.begin(), head.end(), [&](const std::string& w) {
        const std::vector<std::string> parts = hyphen_parts(w);
        return std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return c.question.contains(p); });
      })) {
    c.doubt("the result is the '" + head.back() + "' one, which the question does not say");
    return;
  }
  if (head.size() < 2) return;
  // "the exit temperature", "the entering temperature" say outlet and inlet in other words.
  static const std::unordered_map<std::string_view, std::string_view> side_synonyms = {
      {"exit", "outlet"},   {"exiting", "outlet"},  {"leaving", "outlet"}, {"discharge", "outlet"},
      {"entering", "inlet"}, {"entrance", "inlet"}, {"entry", "inlet"},    {"incoming", "inlet"}};
  WordSet said = c.question;
  for (const std::string& w : c.question)
    if (const auto it = side_synonyms.find(w); it != side_synonyms.end()) said.emplace(it->second);
  std::vector<std::string> pieces;
  // A qualifier the pack passes over names a convention, not another result ("Darcy").
  for (std::size_t i = 0; i + 1 < head.size(); ++i)
    for (std::string& p : hyphen_parts(head[i]))
      if (!c.passed.contains(p) && !(p == "transfer" && i > 0 && head[i - 1] == "heat")) pieces.push_back(std::move(p));
  if (std::optional<std::string> w = first_new_content_word(std::move(pieces), said))
    c.doubt("the result is the '" + *w + "' one, which the question does not say");
}

// Whether the formula's name writes the tag as a proper name of a method ("Haaland friction
// factor", "Swamee-Jain"), not of a number ("the Nusselt number").
bool names_method(const Relation& r, const std::string& tag) {
  if (!r.key.starts_with(tag + "_")) return false;
  std::string written;
  for (std::string_view piece : split_on(tag, '_')) {
    if (!written.empty()) written += '-';
    written += piece;
  }
  const std::size_t at = text::to_lower(r.name).find(written);
  if (at == std::string::npos || !std::isupper(static_cast<unsigned char>(r.name[at]))) return false;
  return !std::string_view(r.name).substr(at + written.size()).starts_with(" number");
}

// The one-word phrases of the situations that some formula rules out ("sphere", "fanning"): words
// that tell one geometry or convention from another. With `methods`, instead those of a situation
// that is the name of the formula requiring it ("haaland"): a method's name, which tells that
// formula from every other way to the same result. Read once per pack.
const WordSet& telling_situation_words(const Pack& pack, const ReaderIndex& index, bool methods = false) {
  thread_local const Pack* read_for = nullptr;
  thread_local WordSet words, method_words;
  if (read_for == &pack) return methods ? method_words : words;
  WordSet excluded, named;
  for (const Relation& r : pack.relations) {
    excluded.insert(r.excludes_tags.begin(), r.excludes_tags.end());
    for (const std::string& tag : r.requires_tags)
      if (names_method(r, tag)) named.insert(tag);
  }
  words.clear();
  method_words.clear();
  for (const PreparedContext& row : index.context_phrases) {
    if (row.phrase.words.size() != 1) continue;
    if (excluded.contains(row.tag)) words.insert(normalize_word(row.phrase.words[0]));
    if (named.contains(row.tag)) method_words.insert(normalize_word(row.phrase.words[0]));
  }
  read_for = &pack;
  return methods ? method_words : words;
}

// Whether the capability's name or keywords hold the word: a method it only mentions in passing
// (the starting guess of an iteration) is not its own.
bool names_word(const Procedure& procedure, const std::string& w) {
  const auto holds = [&](const std::string& phrase) {
    const std::vector<std::string> words = phrase_words(phrase);
    return std::find(words.begin(), words.end(), w) != words.end();
  };
  return holds(procedure.name) || std::any_of(procedure.keywords.begin(), procedure.keywords.end(), holds);
}

// "cylindrical" for a capability about a cylinder, "spherical" for a sphere, "heated" for heat:
// the question writes one of the capability's words with an ending of its own.
bool inflects_entry_word(const IndexEntry& entry, std::string_view w) {
  static constexpr std::string_view kEndings[] = {"ical", "ing", "ed", "al"};
  const auto has = [&](const std::string& x) {
    return std::any_of(entry.groups.begin(), entry.groups.end(), [&](const WordGroup& g) { return g.words.contains(x); });
  };
  for (std::string_view ending : kEndings) {
    if (w.size() < ending.size() + 4 || !w.ends_with(ending)) continue;
    const std::string base(w.substr(0, w.size() - ending.size()));
    if (has(base) || has(base + "e")) return true;
    if (base.ends_with('r') && has(base.substr(0, base.size() - 1) + "er")) return true;
  }
  return false;
}

// [3b] A word anywhere in the question that sets a situation some formula rules out, and that this
// capability never uses: "a sphere" for a cylinder's correlation, "Fanning" for a Darcy factor; or
// another formula's method ("Using Haaland") that this capability's name does not hold.
void check_telling_situation(Context& c) {
  const std::optional<std::size_t> entry = entry_of(c.work.index, c.procedure.key);
  if (!entry) return;
  const WordSet& telling = telling_situation_words(c.work.pack, c.work.index);
  const WordSet& methods = telling_situation_words(c.work.pack, c.work.index, true);
  const float threshold = rarity_threshold(c.work.index);
  for (const std::string& w : plain_words(c.tokens)) {
    const std::string n = normalize_word(w);
    if (methods.contains(n) && !c.passed.contains(n) && !names_word(c.procedure, n)) {
      c.doubt("the question asks about '" + n + "', which this capability does not mention");
      return;
    }
    if (!telling.contains(n) || c.passed.contains(n) || entry_has_word(c.work.index.entries, *entry, n) ||
        inflects_entry_word(c.work.index.entries[*entry], n))
      continue;
    // Only a word met in few capabilities tells a situation apart ("sphere"); "cool" does not.
    const auto weight = c.work.index.word_weight.find(n);
    if (weight == c.work.index.word_weight.end() || weight->second < threshold) continue;
    c.doubt("the question asks about '" + n + "', which this capability does not mention");
    return;
  }
}

// "the hot side", "cold side": the side of an exchanger is its stream, named as "hot stream" is.
bool is_side_of_stream(std::string_view before, std::string_view w) {
  return (w == "side" || w == "sides") && (before == "hot" || before == "cold");
}

// [3] A telling word of the asking sentence that this capability never uses.
void check_foreign_words(Context& c, const WordSet& naming_words) {
  const std::optional<std::size_t> entry = entry_of(c.work.index, c.procedure.key);
  if (!entry) return;
  const auto& entries = c.work.index.entries;
  const auto& weights = c.work.index.word_weight;
  const auto foreign = [&](std::string_view w) {
    return !naming_words.contains(std::string(w)) && !entry_has_word(entries, *entry, w);
  };
  const auto doubt = [&](std::string_view w) {
    c.doubt("the question asks about '" + std::string(w) + "', which this capability does not mention");
  };
  for (const Token& t : c.tokens) {
    if (!is_acronym_like(t)) continue;
    const std::string w = normalize_word(t.text);
    if (weights.contains(w) && foreign(w) && !c.passed.contains(w)) {
      doubt(w);
      return;
    }
  }
  const float threshold = rarity_threshold(c.work.index);
  const std::vector<bool> in_unit = unit_tokens(c.tokens);
  const std::vector<bool> measured = words_a_bracketed_value_measures(c.tokens);
  // "Th,in = 200 °C": the pieces of this procedure's own symbols name its quantities.
  WordSet own_symbols;
  for (const ProcedureInput& in : c.procedure.inputs) insert_all(own_symbols, symbol_pieces(text::to_lower(in.symbol)));
  for (const ProcedureOutput& out : c.procedure.outputs) insert_all(own_symbols, symbol_pieces(text::to_lower(out.symbol)));
  for (std::size_t k = c.verb; k < c.end && k < c.tokens.size(); ++k) {
    const Token& t = c.tokens[k];
    if (t.kind == TokenKind::Symbol) {
      // "e/D = 0.001" writes a ratio's symbol, not a division the question asks for.
      const bool ratio_symbol = t.raw == "/" && k + 2 < c.tokens.size() && c.tokens[k + 2].raw == "=";
      if ((t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|") && !in_unit[k] && !ratio_symbol) {
        doubt(t.raw);
        return;
      }
      continue;
    }
    // A unit written after a number ("0.045 mm") is no word the question asks about, and the
    // asking verb itself ("Estimate ...") names nothing a capability could lack.
    if (t.kind != TokenKind::Word || in_unit[k] || measured[k] || is_question_verb(t.text)) continue;
    // "eps/D = 0.001": the first symbol of a ratio's written name is no word the question asks about.
    const bool ratio_name = k + 3 < c.tokens.size() && c.tokens[k + 1].raw == "/" && !c.tokens[k + 1].spaced &&
                            c.tokens[k + 2].kind == TokenKind::Word && !c.tokens[k + 2].spaced &&
                            (c.tokens[k + 3].raw == "=" || c.tokens[k + 3].raw == ":");
    if (ratio_name) continue;
    if (k > 0 && is_side_of_stream(c.tokens[k - 1].text, t.text)) continue;
    for (std::string_view part : split_on(t.text, '-')) {
      const std::string w = normalize_word(without_apostrophes(part));
      // "how many", "how much": the words that open an asked quantity name none.
      const bool opens_quantity = is_lead_filler(w) && !is_operator_word(w);
      if (is_stop_word(w) || is_boundary_word(w) || opens_quantity || text::count_code_points(w) < 2 || !foreign(w) ||
          c.passed.contains(w) || own_symbols.contains(w) || inflects_entry_word(entries[*entry], w))
        continue;
      const auto weight = weights.find(w);
      const bool rare = weight != weights.end() && weight->second >= threshold;
      if (is_acronym_like(t) || is_operator_word(w) || rare) {
        doubt(w);
        return;
      }
    }
  }
}

// [4] A procedure with the same kinds of inputs whose name differs by a word the question lacks.
void check_signature_peers(Context& c) {
  const Pack& pack = c.work.pack;
  const std::vector<std::string> peers = signature_peers(c.work.index, c.procedure.inputs);
  if (peers.size() < 2) return;
  WordSet unhyphenated, hyphenated;
  for (const Token& t : c.tokens) {
    if (t.kind != TokenKind::Word) continue;
    std::string w = without_apostrophes(t.text);
    if (t.text.find('-') == std::string::npos)
      unhyphenated.insert(normalize_word(w));
    else
      hyphenated.insert(std::move(w));
  }
  const std::vector<ContentWord> own = content_words(c.procedure.name);
  std::size_t others = 0;
  for (const std::string& key : peers) {
    if (key == c.procedure.key) continue;
    if (others++ == 64) break;
    const Procedure* peer = find_capability_record(pack.procedures, key);
    if (peer == nullptr) continue;
    WordSet theirs;
    for (ContentWord& w : content_words(peer->name)) theirs.insert(std::move(w.word));
    std::vector<const ContentWord*> d;
    for (const ContentWord& w : own)
      if (!theirs.contains(w.word)) d.push_back(&w);
    if (d.empty()) continue;
    std::stable_sort(d.begin(), d.end(), [](const ContentWord* a, const ContentWord* b) {
      if (a->word != b->word) return a->word < b->word;
      if (a->whole.has_value() != b->whole.has_value()) return !a->whole.has_value();
      return a->whole.value_or("") < b->whole.value_or("");
    });
    const bool written = std::any_of(d.begin(), d.end(), [&](const ContentWord* w) {
      if (w->whole) return unhyphenated.contains(w->word) || hyphenated.contains(*w->whole);
      return c.question.contains(w->word);
    });
    if (!written) {
      c.doubt("the question does not say '" + d[0]->word + "', which tells this capability from " + peer->name);
      return;
    }
  }
}

// [6] The bonus for naming the target, and an asked quantity that is really an input.
void score_target(Context& c, const WordSet& asked, const WordSet& label_named) {
  const std::string& target = *c.work.candidate.target;
  WordSet t = label_named;
  for (const ProcedureOutput& o : c.procedure.outputs)
    if (o.symbol == target) insert_all(t, phrase_words(o.meaning));
  t.insert(normalize_word(text::to_lower(target)));
  const std::size_t s = shared_word_count(asked, t);
  c.work.candidate.bonus = static_cast<float>(s) + (target == c.procedure.primary ? 1.5f : 0.0f);
  for (const ProcedureInput& in : c.procedure.inputs) {
    if (shared_word_count(asked, input_words(in)) > s) {
      c.doubt("the asked quantity is the input " + in.symbol);
      return;
    }
  }
}

// [7] Each head word of the asked phrase must be a word of this capability.
void check_asked_name(Context& c, const QuantityPhrase& asked, const WordSet& by_label) {
  WordSet words;
  insert_all(words, phrase_words(c.procedure.name));
  insert_all(words, phrase_words(c.procedure.topic));
  for (const std::string& k : c.procedure.keywords) insert_all(words, phrase_words(k));
  if (c.work.candidate.target) {
    if (const ProcedureOutput* o = output_named(c.procedure, *c.work.candidate.target)) {
      insert_all(words, phrase_words(o->meaning));
      insert_all(words, symbol_pieces(o->symbol));
    }
  }
  for (std::size_t i = 0; i < asked.head.size(); ++i) {
    const std::string& w = asked.head[i];
    const std::string n = normalize_word(w);
    if (i > 0 && is_side_of_stream(asked.head[i - 1], w)) continue;
    if (is_stop_word(n) || is_list_word(n) || c.passed.contains(n) || by_label.contains(n)) continue;
    if (writes_target_symbol(text::to_lower(w), c.work.candidate.target)) continue;
    if (const ProcedureOutput* target = c.work.candidate.target ? output_named(c.procedure, *c.work.candidate.target) : nullptr;
        target != nullptr && typed_from_initials(w, *target))
      continue;
    if (text::count_code_points(n) <= 2) {
      c.doubt("the asked quantity is written as the symbol '" + n + "'");
      return;
    }
    if (words.contains(n) || shortens_a_word_of(n, words)) continue;
    bool unknown = w.find('-') == std::string::npos;
    if (!unknown) {
      for (std::string_view piece : split_on(w, '-')) {
        const std::string p = normalize_word(piece);
        if (is_content_word(p) && !words.contains(p)) unknown = true;
      }
    }
    if (unknown) {
      c.doubt("the asked '" + n + "' is not a word of this capability");
      return;
    }
  }
}

// "the dew point for room air": a word of a situation phrase the question states names where the
// result is asked, not another result. Read only for a word that would otherwise fail.
bool names_stated_situation(const Context& c, const std::string& word) {
  const std::vector<std::string> words = plain_words(c.tokens);
  for (const PreparedContext& row : c.work.index.context_phrases) {
    if (row.phrase.words.size() < 2 || !may_occur_in(row.phrase, c.question)) continue;
    if (std::find(row.phrase.words.begin(), row.phrase.words.end(), word) == row.phrase.words.end()) continue;
    if (contains_run(words, row.phrase.words)) return true;
  }
  return false;
}

// [8] The asked result's complement ("of the cold stream") must be a word of its results.
void check_asked_complement(Context& c, const QuantityPhrase& asked) {
  if (asked.qualifier.empty()) return;
  WordSet words;
  insert_all(words, phrase_words(c.procedure.name));
  for (const ProcedureOutput& o : c.procedure.outputs) {
    insert_all(words, phrase_words(o.meaning));
    words.insert(normalize_word(text::to_lower(o.symbol)));
  }
  for (const ProcedureInput& in : c.procedure.inputs) {
    insert_all(words, phrase_words(in.meaning));
    // "the stoichiometric AFR for ethane": a choice of an input names what the result is for.
    for (const std::string& choice : in.choices) insert_all(words, phrase_words(choice));
  }
  for (const std::string& k : c.procedure.keywords) insert_all(words, phrase_words(k));
  for (const std::string& q : asked.qualifier) {
    for (const std::string& part : hyphen_parts(q)) {
      if (is_stop_word(part) || is_list_word(part) || c.passed.contains(part)) continue;
      if (!words.contains(part) && !names_stated_situation(c, part)) {
        c.doubt("the question asks about a result of '" + part + "', which this capability does not name");
        return;
      }
    }
  }
}

// "gnielinski Re 5e4 Pr 0.7 f 0.0209", "churchill chu Ra 5e7 Pr 0.7": a question that names the
// method and no quantity asks for the method's main result.
bool names_only_the_procedure(const Procedure& procedure, std::span<const Token> tokens) {
  if (procedure.primary.empty()) return false;
  WordSet name;
  insert_all(name, phrase_words(procedure.name));
  // The method's own name ("gnielinski"), not words its quantities share ("temperature difference").
  WordSet quantities;
  for (const ProcedureOutput& o : procedure.outputs) insert_all(quantities, phrase_words(o.meaning));
  for (const ProcedureInput& in : procedure.inputs) insert_all(quantities, phrase_words(in.meaning));
  bool method_named = false;
  for (const std::string& w : asked_words(tokens))
    for (std::string_view piece : split_on(w, '-')) {
      const std::string n = normalize_word(without_apostrophes(piece));
      if (n.empty() || is_stop_word(n) || is_list_word(n)) continue;
      if (!name.contains(n)) return false;
      method_named = method_named || !quantities.contains(n);
    }
  return method_named;
}

// Without a question verb, the clause that ends in "?" asks ("Colebrook-White: Re 25 000, relative
// roughness 0.005. Friction factor?"), unless it states a value; else the question from its start.
std::pair<std::size_t, std::size_t> unverbed_ask(std::span<const Token> tokens) {
  const std::pair<std::size_t, std::size_t> whole = find_question_verb(tokens);
  if (const std::optional<std::pair<std::size_t, std::size_t>> named = arrow_names(tokens)) return *named;
  for (std::size_t mark = tokens.size(); mark-- > 1;) {
    if (tokens[mark].raw != "?") continue;
    const std::size_t q = end_before_closing_aside(tokens, mark);
    if (q >= 2 && tokens[q - 1].raw == "=" && tokens[q - 2].kind == TokenKind::Word) return {q - 2, q - 1};
    std::size_t from = q;
    while (from > 0 && !(tokens[from - 1].kind == TokenKind::Symbol &&
                         std::string_view(".?!;,").find(tokens[from - 1].raw) != std::string_view::npos))
      --from;
    const bool word = from < q && tokens[from].kind == TokenKind::Word;
    // "Re = 1e5?", "eps/D = 0.0005?": a name, or a ratio's name, that a value follows states it.
    std::size_t name_end = from + 1;
    if (name_end + 1 < q && tokens[name_end].raw == "/" && !tokens[name_end].spaced &&
        tokens[name_end + 1].kind == TokenKind::Word)
      name_end += 2;
    const bool states = name_end < q && (tokens[name_end].raw == "=" || tokens[name_end].kind == TokenKind::Number);
    // The question's opening words name what it asks then.
    if (word && !states && !states_a_condition(tokens, from, mark)) return {from, q};
    break;
  }
  return whole;
}

// A result asked by a label of its kind ("compute ω", "the absolute humidity") when its meaning
// does not hold the asked words: the longest label among the asked words, when exactly one
// output has its kind (and role). `used` receives the label that named the output.
std::optional<std::string> output_by_label(const BindingWork& work, const PreparedLabel** used = nullptr) {
  const QuantityPhrase phrase = asked_phrase(work.tokens);
  if (phrase.head.empty()) return std::nullopt;
  // "how many moles of air": a label may run on into the asked quantity's complement.
  std::vector<std::string> asked = phrase.head;
  if (!phrase.qualifier.empty()) {
    asked.emplace_back("of");
    asked.insert(asked.end(), phrase.qualifier.begin(), phrase.qualifier.end());
  }
  // Labels are matched as written and in reading form ("ω" reads as "omega").
  std::vector<std::string> forms, normalized;
  for (const std::string& w : asked)
    for (std::string_view piece : split_on(w, '-'))
      if (!piece.empty()) {
        forms.emplace_back(piece);
        normalized.push_back(normalize_word(piece));
      }
  WordSet present = to_word_set(forms);
  present.insert(normalized.begin(), normalized.end());
  const PreparedLabel* best = nullptr;
  bool tie = false;
  for (const PreparedLabel& label : work.index.labels) {
    if (!may_occur_in(label.phrase, present)) continue;
    if (!contains_run(forms, label.phrase.words) && !contains_run(normalized, label.phrase.words)) continue;
    if (best != nullptr && label.phrase.words.size() < best->phrase.words.size()) continue;
    if (best != nullptr && label.phrase.words.size() == best->phrase.words.size()) {
      tie = tie || label.kind != best->kind || label.role != best->role;
      continue;
    }
    best = &label;
    tie = false;
  }
  if (best == nullptr || tie) return std::nullopt;
  // A role names the output whose meaning holds its words ("moles of O2" of the O2 and air counts).
  const auto holds_role = [&](const ProcedureOutput& o) {
    if (best->role == "plain") return true;
    const std::vector<std::string> meaning = phrase_words(o.meaning);
    for (std::string_view piece : split_on(best->role, '_'))
      if (std::find(meaning.begin(), meaning.end(), normalize_word(piece)) == meaning.end()) return false;
    return true;
  };
  const ProcedureOutput* found = nullptr;
  for (const ProcedureOutput& o : work.procedure.outputs) {
    if (o.kind != best->kind || !holds_role(o)) continue;
    if (found != nullptr) return std::nullopt;
    found = &o;
  }
  if (found == nullptr) return std::nullopt;
  if (used != nullptr) *used = best;
  return found->symbol;
}

// "the gas outlet temperature" where the gas is the stream the binding found hot: the question
// with each word of only one stream's own words read as that stream's side ("hot", "cold");
// empty when no asked word names a stream.
std::vector<Token> stream_named_sides(const BindingWork& work) {
  if (work.hot_stream_words.empty() || work.cold_stream_words.empty()) return {};
  const auto [verb, end] = find_question_verb(work.tokens);
  std::vector<Token> tokens(work.tokens.begin(), work.tokens.end());
  bool named = false;
  for (std::size_t k = verb; k < end && k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Word) continue;
    const std::string w = normalize_word(tokens[k].text);
    const bool hot = work.hot_stream_words.contains(w), cold = work.cold_stream_words.contains(w);
    if (hot == cold) continue;
    tokens[k].text = tokens[k].raw = hot ? "hot" : "cold";
    named = true;
  }
  if (!named) return {};
  return tokens;
}

}  // namespace

void read_asked_output(BindingWork& work) {
  Context c{work, work.procedure, work.tokens, {}, {}, 0, 0};
  for (const std::string& w : plain_words(work.tokens)) c.question.insert(normalize_word(w));
  std::tie(c.verb, c.end) = find_question_verb(work.tokens);
  c.passed = passed_over_words(work.pack);

  work.candidate.target = find_asked_output(work.procedure, work.tokens);
  // The question read with its streams' sides stands for it through the checks below.
  const std::span<const Token> written = work.tokens;
  std::vector<Token> by_stream;
  if (!work.candidate.target) by_stream = stream_named_sides(work);
  if (!by_stream.empty()) {
    work.candidate.target = find_asked_output(work.procedure, by_stream);
    if (work.candidate.target) {
      work.tokens = c.tokens = by_stream;
      for (const std::string& w : plain_words(c.tokens)) c.question.insert(normalize_word(w));
    }
  }
  // The labels are read once: for a result the meaning does not name, and for the label that names it.
  const PreparedLabel* label_used = nullptr;
  const std::optional<std::string> labelled = output_by_label(work, &label_used);
  bool by_label = false;
  if (!work.candidate.target) {
    work.candidate.target = labelled;
    by_label = work.candidate.target.has_value();
  }
  const bool by_name = !work.candidate.target && names_only_the_procedure(work.procedure, work.tokens);
  if (by_name) work.candidate.target = work.procedure.primary;
  if (!work.candidate.target) c.doubt("the question does not name a result this capability gives");
  // A label names the result whole: the words of its meaning count as said.
  const ProcedureOutput* named = work.candidate.target ? output_named(work.procedure, *work.candidate.target) : nullptr;
  if (by_label && named != nullptr)
    for (std::string& w : phrase_words(named->meaning)) c.question.insert(std::move(w));
  // A label with its own role ("wet-bulb temperature", "theoretical air-fuel ratio") is what people
  // call this result: the meaning's other qualifiers ("thermodynamic") tell it from nothing asked.
  const PreparedLabel* naming_label = named != nullptr && !by_name && labelled == named->symbol ? label_used : nullptr;
  const bool role_label = !by_label && naming_label != nullptr && naming_label->role != "plain";
  const PreparedLabel* role_named = role_label ? naming_label : nullptr;
  if (named != nullptr && !by_label && !by_name && !role_label) check_unsaid_qualifier(c, *named);
  // The words of the label that names the result ("percentage of excess air") belong to it.
  WordSet naming_words;
  if (naming_label != nullptr)
    for (const std::string& w : naming_label->phrase.words) naming_words.insert(normalize_word(w));
  check_foreign_words(c, naming_words);
  check_telling_situation(c);
  if (!by_label) check_signature_peers(c);

  const bool verb_here = c.verb < work.tokens.size() && work.tokens[c.verb].kind == TokenKind::Word &&
                         is_question_verb(work.tokens[c.verb].text);
  QuantityPhrase asked;
  if (!asked_words(work.tokens).empty()) {
    const std::pair<std::size_t, std::size_t> range = verb_here ? std::make_pair(c.verb + 1, c.end) : unverbed_ask(work.tokens);
    asked = filler_words(work.tokens, range.first, range.second);
  }
  if (asked.head.empty()) c.doubt("the question does not say which quantity it asks for");

  if (work.candidate.target) {
    WordSet asked_set;
    for (const std::string& w : asked.head) add_content_word(asked_set, w);
    for (const std::string& w : asked.qualifier) add_content_word(asked_set, w);
    WordSet label_named;
    if (role_label)
      for (const std::string& w : role_named->phrase.words) label_named.insert(normalize_word(w));
    score_target(c, asked_set, label_named);
  }
  // The words of the label that named the result are words of this capability.
  WordSet label_words;
  if (by_label)
    for (const std::string& w : asked.head) label_words.insert(normalize_word(w));
  check_asked_name(c, asked, label_words);
  check_asked_complement(c, asked);
  work.tokens = written;
}

}  // namespace tq
