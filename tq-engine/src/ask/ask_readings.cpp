// A formula's reading of a question: the asked label picks the target symbol, each stated
// quantity goes to the input whose kind has its dimension and whose words surround it, phrases
// imply values ("from rest"), defaults fill the rest unless the situation rules them out, and a
// formula that cannot place every stated quantity gives no reading at all, except a gauge value
// that only an absolute quantity could take: that reading asks for the absolute value.
#include <algorithm>

#include "ask_terms.h"
#include "num.h"
#include "pack.h"
#include "text.h"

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

// The words that may name a symbol: its vocabulary and its own name ("L = 0.2 m").
WordSet naming_vocabulary(const WordSet& vocabulary, const RelationSymbol& s) {
  WordSet words = vocabulary;
  words.insert(normalize_word(text::to_lower(s.name)));
  for (std::string& piece : symbol_pieces(s.name)) words.insert(std::move(piece));
  return words;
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

const WordSet& LabelVocabularies::gauge_words(const std::string& kind) {
  if (index_ != nullptr) {
    static const WordSet none;
    const auto it = index_->gauge_words.find(kind);
    return it == index_->gauge_words.end() ? none : it->second;
  }
  if (const auto it = gauge_by_kind_.find(kind); it != gauge_by_kind_.end()) return it->second;
  WordSet& words = gauge_by_kind_[kind];
  for (const auto& [phrase, label] : pack_.labels) {
    if (label.kind != kind || label.role != "gauge") continue;
    std::vector<std::string> pieces = phrase_words(phrase);
    if (pieces.size() == 1) words.insert(std::move(pieces[0]));
  }
  return words;
}

namespace {

// A gauge value is measured from the atmosphere and may be negative, so a symbol that must be
// positive (an absolute pressure) never takes it: the gauge value is not the quantity it needs.
bool gauge_value_for_absolute(const StatedQuantity& q, const RelationSymbol& s, LabelVocabularies& labels) {
  if (s.sign != "positive") return false;
  const WordSet& gauge = labels.gauge_words(s.kind);
  return std::any_of(q.context.begin(), q.context.end(),
                     [&](const ContextWord& w) { return gauge.contains(w.word); });
}

}  // namespace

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
  std::vector<bool> blocked(rows, false);
  std::vector<bool> gauge_barred(rows, false);
  if (rows > 0) {
    std::vector<const QuantityKind*> kinds;
    std::vector<WordSet> vocabularies;
    std::vector<WordSet> name_words;
    for (const RelationSymbol* s : inputs) {
      kinds.push_back(find_kind(pack, s->kind));
      vocabularies.push_back(symbol_vocabulary(labels, *s));
      name_words.push_back(naming_vocabulary(vocabularies.back(), *s));
    }
    for (std::size_t i = 0; i < rows; ++i) {
      const StatedQuantity& q = terms.quantities[i];
      std::vector<bool> allowed(inputs.size(), false);
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (kinds[j] == nullptr || kinds[j]->dim != q.dims) continue;
        if (gauge_value_for_absolute(q, *inputs[j], labels)) {
          gauge_barred[i] = true;
          continue;
        }
        allowed[j] = naming_allows(pack, q.naming, inputs[j]->kind, name_words[j]);
        if (!allowed[j]) blocked[i] = true;
      }
      // "an outlet diameter of 75 mm" goes to the outlet diameter when the formula has one.
      // A value named as the asked symbol's role ("P1 100 kPa" when P1 is asked) goes nowhere.
      if (const std::optional<LabelRun>& named = q.naming.named; named && named->role != "plain") {
        const auto has_role = [&](const RelationSymbol& s) { return s.kind == named->kind && s.role == named->role; };
        if (std::any_of(relation.symbols.begin(), relation.symbols.end(), has_role))
          for (std::size_t j = 0; j < inputs.size(); ++j)
            if (inputs[j]->kind == named->kind && !has_role(*inputs[j]) && allowed[j]) {
              allowed[j] = false;
              if (has_role(*target)) blocked[i] = true;
            }
      }
      const std::size_t fits = static_cast<std::size_t>(std::count(allowed.begin(), allowed.end(), true));
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (!allowed[j]) continue;
        scores[i][j] = context_score(q.context, vocabularies[j], index.word_weight);
        if (fits == 1) scores[i][j] += 1.0f;
      }
    }
  }
  const Assignment a = assign_quantities(scores, 1.25f);
  // A value that only its own words kept off an input of its dimension leaves the reading open
  // rather than dropping it: the reply then asks for the input instead of answering another
  // capability, or a wrong quantity, with it. A gauge value left without a place asks for the
  // absolute value.
  for (std::size_t i : a.open_rows)
    if (!blocked[i] && !gauge_barred[i]) return std::nullopt;
  std::vector<std::string> gauge_doubts;
  for (std::size_t i : a.open_rows) {
    const StatedQuantity& q = terms.quantities[i];
    for (const RelationSymbol* s : inputs) {
      if (!gauge_value_for_absolute(q, *s, labels)) continue;
      const std::string kind = blank_underscores(s->kind);
      gauge_doubts.push_back("'" + q.text + "' is a gauge " + kind + ", but this formula needs the absolute " + kind +
                             ": give the absolute " + kind + ", or the atmospheric " + kind + " to add to it");
      break;
    }
  }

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
  c.unread = a.open_rows.size();
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (values[j]) {
      c.inputs.emplace_back(inputs[j]->name, InputValue{*values[j]});
      continue;
    }
    const auto& d = inputs[j]->default_value;
    if (!d || (!terms.context.empty() && holds_any(terms.context, d->unless))) c.needs.push_back(inputs[j]->name);
  }

  c.doubts = std::move(situations);
  c.doubts.insert(c.doubts.end(), gauge_doubts.begin(), gauge_doubts.end());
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
