// The asked output of a procedure: the last telling word of the asked part (the focus word)
// picks the outputs whose meaning or symbol names it, and the other asked words decide between
// them; a question without asked words is judged by the words of its asking sentence.
#include "ask_output.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "ask_clauses.h"
#include "pack.h"
#include "text.h"

namespace tq {

std::vector<std::string> skip_list_words(std::vector<std::string> words) {
  std::erase_if(words, [](const std::string& w) { return is_stop_word(w) || is_list_word(w); });
  return words;
}

namespace {

WordSet output_vocabulary(const ProcedureOutput& out) {
  WordSet set = to_word_set(phrase_words(out.meaning));
  for (std::string& p : symbol_pieces(out.symbol)) set.insert(std::move(p));
  set.insert(normalize_word(text::to_lower(out.symbol)));
  return set;
}

// The normalised last head word of the quantity phrase that a text opens with.
std::optional<std::string> last_head_word(std::string_view text) {
  const std::vector<Token> tokens = tokenize_question(text);
  const std::vector<std::string> head = filler_words(tokens, 0, tokens.size()).head;
  if (head.empty()) return std::nullopt;
  return normalize_word(head.back());
}

bool is_single_capital(const Token& t) {
  if (t.kind != TokenKind::Word) return false;
  std::size_t i = 0;
  const char32_t c = text::next_code_point(t.raw, i);
  return i == t.raw.size() && u_isupper(static_cast<UChar32>(c));
}

std::vector<std::string> asked_forms(std::span<const Token> tokens) {
  // "the exit temperature", "the entering temperature": outlet and inlet in other words.
  static const std::unordered_map<std::string_view, std::string_view> side_synonyms = {
      {"exit", "outlet"},    {"exiting", "outlet"},  {"leaving", "outlet"}, {"discharge", "outlet"},
      {"entering", "inlet"}, {"entrance", "inlet"},  {"entry", "inlet"},    {"incoming", "inlet"}};
  std::vector<std::string> forms;
  for (const std::string& w : asked_words(tokens)) {
    forms.push_back(normalize_word(w));
    if (const auto it = side_synonyms.find(forms.back()); it != side_synonyms.end()) forms.emplace_back(it->second);
    // "Nu_D" asks for Nu: the symbol before its subscript comes last, so it is the focus.
    if (const std::size_t bar = w.find('_'); bar != std::string::npos && bar > 0 && w.find('-') == std::string::npos) {
      forms.push_back(normalize_word(w.substr(0, bar)));
      continue;
    }
    if (w.find('-') == std::string::npos) continue;
    for (std::string_view piece : split_on(w, '-'))
      if (!piece.empty()) forms.push_back(normalize_word(piece));
  }
  return skip_list_words(std::move(forms));
}

// The outputs that share the most words with the sentence that asks.
std::optional<std::string> output_by_sentence(const Procedure& procedure, std::span<const Token> tokens) {
  const auto [p, e] = find_question_verb(tokens);
  WordSet sentence;
  for (std::size_t k = p; k < e && k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Word) continue;
    std::string w = normalize_word(without_apostrophes(tokens[k].text));
    if (!is_stop_word(w) && !is_list_word(w)) sentence.insert(std::move(w));
  }
  std::vector<std::pair<std::size_t, const ProcedureOutput*>> counts;
  for (const ProcedureOutput& out : procedure.outputs) {
    WordSet vocabulary = to_word_set(phrase_words(out.meaning));
    vocabulary.insert(normalize_word(text::to_lower(out.symbol)));
    counts.emplace_back(shared_word_count(sentence, vocabulary), &out);
  }
  if (counts.empty()) return std::nullopt;
  if (counts.size() == 1) {
    if (counts[0].first > 0) return counts[0].second->symbol;
    return std::nullopt;
  }
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (counts[0].first > 0 && counts[0].first > counts[1].first) return counts[0].second->symbol;
  return std::nullopt;
}

struct OutputScore {
  std::size_t score = 0;
  std::size_t extras = 0;
  const ProcedureOutput* output = nullptr;
};

OutputScore score_output(const ProcedureOutput& out, const WordSet& vocabulary, const std::vector<std::string>& forms) {
  OutputScore s;
  s.output = &out;
  for (const std::string& f : forms)
    if (vocabulary.contains(f)) ++s.score;
  WordSet extras;
  for (std::string& w : phrase_words(out.meaning))
    if (std::find(forms.begin(), forms.end(), w) == forms.end() && !is_list_word(w)) extras.insert(std::move(w));
  for (const Token& t : tokenize_question(out.meaning))
    if (is_single_capital(t)) extras.insert("label " + t.raw);
  s.extras = extras.size();
  return s;
}

// The letters of a typed symbol in one order ("ΔT_lm" gives d, l, m, t): a Greek delta is a d,
// subscript marks drop. Empty unless the word is written as a symbol (a subscript or a delta).
std::string symbol_letters(std::string_view word) {
  std::string w(word);
  bool delta = false;
  for (std::string_view d : {"\u03b4", "\u0394"})
    for (std::size_t at = w.find(d); at != std::string::npos; at = w.find(d)) {
      w.replace(at, d.size(), "d");
      delta = true;
    }
  if (!delta && w.find('_') == std::string::npos) return {};
  std::string letters;
  for (char c : w) {
    if (c >= 'a' && c <= 'z') letters += c;
    else if (c != '_' && c != ',') return {};
  }
  std::sort(letters.begin(), letters.end());
  return letters;
}

std::string meaning_initials(const ProcedureOutput& out) {
  std::string initials;
  // A hyphenated word comes whole and then in its parts: the parts give the initials.
  for (const std::string& w : phrase_words(out.meaning))
    if (!w.empty() && w.find('-') == std::string::npos) initials += w.front();
  std::sort(initials.begin(), initials.end());
  return initials;
}

// "ΔT_lm" for the log-mean temperature difference: a symbol typed from the initials of an
// output's meaning, in any order, names that output when it names no other.
std::optional<std::string> output_by_initials(const Procedure& procedure, std::span<const Token> tokens) {
  std::vector<std::string> written;
  for (const std::string& w : asked_words(tokens))
    if (std::string letters = symbol_letters(w); letters.size() >= 3) written.push_back(std::move(letters));
  if (written.empty()) return std::nullopt;
  const ProcedureOutput* found = nullptr;
  for (const ProcedureOutput& out : procedure.outputs) {
    if (std::find(written.begin(), written.end(), meaning_initials(out)) == written.end()) continue;
    if (found != nullptr) return std::nullopt;
    found = &out;
  }
  if (found == nullptr) return std::nullopt;
  return found->symbol;
}

// "the temperature difference at the hot-inlet end": the words of the place or owner written
// right after the asked quantity, up to the next boundary word or mark.
WordSet asked_complement(std::span<const Token> tokens) {
  static const std::unordered_set<std::string_view> joints = {"at", "of", "on", "in"};
  static const std::unordered_set<std::string_view> skipped = {"the", "a", "an", "its", "each"};
  const std::vector<std::string> head = asked_words(tokens);
  WordSet words;
  if (head.empty()) return words;
  const auto [verb, end] = find_question_verb(tokens);
  std::size_t k = verb;
  while (k < end && k < tokens.size() && without_apostrophes(tokens[k].text) != head.back()) ++k;
  if (k + 1 >= end || k + 1 >= tokens.size() || !joints.contains(tokens[k + 1].text)) return words;
  for (std::size_t j = k + 2; j < end && j < tokens.size() && tokens[j].kind == TokenKind::Word; ++j) {
    if (skipped.contains(tokens[j].text)) continue;
    if (is_boundary_word(tokens[j].text)) break;
    for (std::string_view piece : split_on(tokens[j].text, '-'))
      if (!piece.empty()) words.insert(normalize_word(piece));
  }
  return words;
}

// Of outputs the asked words tie on, the one whose other meaning words all stand in the words
// written right after the asked quantity; nothing when none or several do.
const ProcedureOutput* output_by_complement(const std::vector<const OutputScore*>& top, const std::vector<std::string>& forms,
                                            std::span<const Token> tokens) {
  const WordSet complement = asked_complement(tokens);
  if (complement.empty()) return nullptr;
  const ProcedureOutput* found = nullptr;
  for (const OutputScore* s : top) {
    const std::vector<std::string> meaning = phrase_words(s->output->meaning);
    const bool said = std::all_of(meaning.begin(), meaning.end(), [&](const std::string& w) {
      return w.find('-') != std::string::npos || is_list_word(w) || complement.contains(w) ||
             std::find(forms.begin(), forms.end(), w) != forms.end();
    });
    if (!said) continue;
    if (found != nullptr) return nullptr;
    found = s->output;
  }
  return found;
}

}  // namespace

bool typed_from_initials(std::string_view word, const ProcedureOutput& out) {
  const std::string letters = symbol_letters(word);
  return letters.size() >= 3 && letters == meaning_initials(out);
}

std::optional<std::string> find_asked_output(const Procedure& procedure, std::span<const Token> tokens) {
  if (std::optional<std::string> by_initials = output_by_initials(procedure, tokens)) return by_initials;
  const std::vector<std::string> forms = asked_forms(tokens);
  const std::string* focus = nullptr;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (text::count_code_points(*it) >= 2) {
      focus = &*it;
      break;
    }
  }
  if (focus == nullptr) return output_by_sentence(procedure, tokens);

  std::vector<const ProcedureOutput*> candidates;
  for (const ProcedureOutput& out : procedure.outputs) {
    const std::optional<std::string> last = last_head_word(out.meaning);
    const std::vector<std::string> pieces = symbol_pieces(out.symbol);
    if ((last && *last == *focus) || std::find(pieces.begin(), pieces.end(), *focus) != pieces.end())
      candidates.push_back(&out);
  }
  if (candidates.empty())
    for (const ProcedureOutput& out : procedure.outputs) candidates.push_back(&out);

  std::vector<OutputScore> scored;
  for (const ProcedureOutput* out : candidates) {
    const WordSet vocabulary = output_vocabulary(*out);
    if (vocabulary.contains(*focus)) scored.push_back(score_output(*out, vocabulary, forms));
  }
  if (!scored.empty()) {
    std::size_t best = 0;
    for (const OutputScore& s : scored) best = std::max(best, s.score);
    std::vector<const OutputScore*> top;
    for (const OutputScore& s : scored)
      if (s.score == best) top.push_back(&s);
    if (top.size() == 1) return top[0]->output->symbol;
    std::vector<const OutputScore*> plain;
    for (const OutputScore* s : top)
      if (s->extras == 0) plain.push_back(s);
    if (plain.size() == 1) return plain[0]->output->symbol;
    if (const ProcedureOutput* placed = output_by_complement(top, forms, tokens)) return placed->symbol;
    return std::nullopt;
  }

  const std::optional<std::string> name_word = last_head_word(procedure.name);
  if (!name_word || *name_word != *focus || procedure.outputs.empty()) return std::nullopt;
  for (const ProcedureOutput& out : procedure.outputs)
    if (out.symbol == procedure.primary) return out.symbol;
  if (procedure.outputs.size() == 1) return procedure.outputs[0].symbol;
  return std::nullopt;
}

}  // namespace tq
