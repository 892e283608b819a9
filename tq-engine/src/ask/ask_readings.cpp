// A formula's reading of a question: the asked label picks the target symbol, each stated
// quantity goes to the input whose kind has its dimension and whose words surround it, phrases
// imply values ("from rest"), defaults fill the rest unless the situation rules them out, and a
// formula that cannot place every stated quantity gives no reading at all.
#include <algorithm>

#include "ask_terms.h"
#include "num.h"
#include "pack.h"

namespace tq {

namespace {

std::string blank_underscores(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// The target among the symbols of the asked kind and role; a tie in shared words is no target.
const RelationSymbol* pick_target(const Relation& relation, const QuestionTerms& terms) {
  const AskedLabel& label = *terms.label;
  std::vector<const RelationSymbol*> targets;
  for (const RelationSymbol& s : relation.symbols)
    if (s.kind == label.kind && (label.role == "plain" || s.role == label.role)) targets.push_back(&s);
  if (targets.empty()) return nullptr;
  if (targets.size() == 1) return targets[0];
  std::vector<std::pair<std::size_t, const RelationSymbol*>> counts;
  for (const RelationSymbol* s : targets)
    counts.emplace_back(shared_word_count(to_word_set(phrase_words(s->desc)), terms.asked_set), s);
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (counts[0].first == 0 || counts[0].first == counts[1].first) return nullptr;
  return counts[0].second;
}

WordSet symbol_vocabulary(LabelVocabularies& labels, const RelationSymbol& s) {
  WordSet words = to_word_set(phrase_words(s.desc));
  const WordSet& named = labels.words(s.kind, s.role);
  words.insert(named.begin(), named.end());
  return words;
}

std::string implied_text(const json::Value& row) {
  const std::optional<double> value = row.get("value") == nullptr ? std::nullopt : row.get("value")->to_f64();
  const json::Value* unit = row.get("unit");
  const std::string* unit_text = unit == nullptr ? nullptr : unit->as_string();
  return format_py_float(value.value_or(std::numeric_limits<double>::quiet_NaN())) + " " +
         (unit_text == nullptr ? std::string() : *unit_text);
}

bool holds_any(const WordSet& tags, const std::vector<std::string>& list) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& t) { return tags.contains(t); });
}

}  // namespace

const WordSet& LabelVocabularies::words(const std::string& kind, const std::string& role) {
  const auto key = std::make_pair(kind, role);
  if (index_ != nullptr) {
    static const WordSet none;
    const auto it = index_->label_words.find(key);
    return it == index_->label_words.end() ? none : it->second;
  }
  if (const auto it = by_kind_role_.find(key); it != by_kind_role_.end()) return it->second;
  WordSet& words = by_kind_role_[key];
  for (const auto& [phrase, label] : pack_.labels)
    if (label.kind == kind && label.role == role)
      for (std::string& w : phrase_words(phrase)) words.insert(std::move(w));
  return words;
}

std::optional<ReadingCandidate> read_formula(const Pack& pack, const ReaderIndex& index, const Relation& relation,
                                             const QuestionTerms& terms, float score, LabelVocabularies& labels) {
  if (!terms.label) return std::nullopt;
  const RelationSymbol* target = pick_target(relation, terms);
  if (target == nullptr) return std::nullopt;

  std::vector<std::string> situations;
  for (const std::string& tag : relation.requires_tags)
    if (!terms.context.contains(tag)) situations.push_back("the situation '" + blank_underscores(tag) + "' is not stated");
  if (!terms.context.empty() && holds_any(terms.context, relation.excludes_tags)) return std::nullopt;

  std::vector<const RelationSymbol*> inputs;
  for (const RelationSymbol& s : relation.symbols)
    if (&s != target) inputs.push_back(&s);

  // Stated quantities (rows) against inputs (columns) of the same dimension.
  const std::size_t rows = terms.quantities.size();
  std::vector<std::vector<float>> scores(rows, std::vector<float>(inputs.size(), 0.0f));
  if (rows > 0) {
    std::vector<const QuantityKind*> kinds;
    std::vector<WordSet> vocabularies;
    for (const RelationSymbol* s : inputs) {
      kinds.push_back(find_kind(pack, s->kind));
      vocabularies.push_back(symbol_vocabulary(labels, *s));
    }
    for (std::size_t i = 0; i < rows; ++i) {
      const StatedQuantity& q = terms.quantities[i];
      std::size_t fits = 0;
      for (const QuantityKind* k : kinds)
        if (k != nullptr && k->dim == q.dims) ++fits;
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (kinds[j] == nullptr || kinds[j]->dim != q.dims) continue;
        scores[i][j] = context_score(q.context, vocabularies[j], index.word_weight);
        if (fits == 1) scores[i][j] += 1.0f;
      }
    }
  }
  const Assignment a = assign_quantities(scores, 1.25f);
  if (!a.open_rows.empty()) return std::nullopt;

  std::vector<std::optional<std::string>> values(inputs.size());
  for (const auto& [i, j] : a.pairs) values[j] = terms.quantities[i].text;

  const std::vector<std::string>& words = terms.question_words;
  const json::Value* implied = pack.terms.get("implied");
  if (implied != nullptr && implied->as_array() != nullptr) {
    for (const json::Value& row : *implied->as_array()) {
      const json::Value* phrase = row.get("phrase");
      if (phrase == nullptr || phrase->as_string() == nullptr || !phrase_matches(*phrase->as_string(), words)) continue;
      const json::Value* kind = row.get("kind");
      const std::string kind_text = kind != nullptr && kind->as_string() ? *kind->as_string() : std::string();
      const json::Value* role = row.get("role");
      const std::string role_text = role != nullptr && role->as_string() ? *role->as_string() : std::string("plain");
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (values[j] || inputs[j]->kind != kind_text || inputs[j]->role != role_text) continue;
        values[j] = implied_text(row);
        break;
      }
    }
  }

  ReadingCandidate c;
  c.name = relation.key;
  c.target = target->name;
  c.score = score;
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (values[j]) {
      c.inputs.emplace_back(inputs[j]->name, InputValue{*values[j]});
      continue;
    }
    const auto& d = inputs[j]->default_value;
    if (!d || (!terms.context.empty() && holds_any(terms.context, d->unless))) c.needs.push_back(inputs[j]->name);
  }

  c.doubts = std::move(situations);
  c.doubts.insert(c.doubts.end(), terms.doubts.begin(), terms.doubts.end());
  WordSet target_words = to_word_set(phrase_words(target->desc));
  for (const std::string& name : {target->kind, target->role})
    for (std::string_view piece : split_on(name, '_')) target_words.insert(normalize_word(piece));
  for (const std::string& w : terms.leftover)
    if (!target_words.contains(w) && !is_list_word(w))
      c.doubts.push_back("the asked '" + w + "' is not part of " + target->desc);
  return c;
}

}  // namespace tq
