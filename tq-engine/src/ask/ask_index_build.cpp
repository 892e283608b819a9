// Building the reader index from a loaded pack: word groups per capability, word weights over
// the whole model (rarer words weigh more), title words, documented questions, symbol names and
// procedure input signatures; and beside them, on a second thread, the labels and situations.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "ask_clauses.h"
#include "ask_index.h"
#include "pack.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Entries

std::string blanks_for_underscores(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

void add_one(std::vector<WordGroup>& groups, float weight, const std::string& phrase) {
  add_word_group(groups, weight, std::span<const std::string>(&phrase, 1));
}

// The tokens of the documented questions by their text: the example questions of the capabilities
// are among them, and each is tokenized once for both.
using ReadQuestions = std::unordered_map<std::string_view, const std::vector<Token>*>;

// The tokens of each documented question ("q" of each item of the pack's "forms").
std::vector<std::vector<Token>> read_documented_tokens(const Pack& pack) {
  std::vector<std::vector<Token>> questions(pack.forms.size());
  for (std::size_t i = 0; i < pack.forms.size(); ++i)
    if (const json::Value* q = pack.forms[i].get("q"); q != nullptr && q->is_string())
      questions[i] = tokenize_question(*q->as_string());
  return questions;
}

ReadQuestions by_text(const Pack& pack, const std::vector<std::vector<Token>>& questions) {
  ReadQuestions read;
  read.reserve(questions.size());
  for (std::size_t i = 0; i < pack.forms.size(); ++i)
    if (const json::Value* q = pack.forms[i].get("q"); q != nullptr && q->is_string())
      read.emplace(*q->as_string(), &questions[i]);
  return read;
}

// The reading words of each phrase, in order.
std::vector<std::vector<std::string>> words_of_phrases(std::span<const std::string> phrases,
                                                       const ReadQuestions& read) {
  std::vector<std::vector<std::string>> words;
  words.reserve(phrases.size() + 1);
  for (const std::string& phrase : phrases) {
    const auto found = read.find(phrase);
    words.push_back(found != read.end() ? phrase_words(phrase, *found->second) : phrase_words(phrase));
  }
  return words;
}

// A group from phrases whose words are already read: the snippet phrases are also group phrases,
// and reading them once serves both.
void add_read_group(std::vector<WordGroup>& groups, float weight,
                    std::span<const std::vector<std::string>> phrase_words) {
  WordGroup g;
  g.weight = weight;
  std::size_t count = 0;
  for (const std::vector<std::string>& words : phrase_words) count += words.size();
  g.words.reserve(count);
  for (const std::vector<std::string>& words : phrase_words) g.words.insert(words.begin(), words.end());
  groups.push_back(std::move(g));
}

IndexEntry relation_entry(const Relation& r, const ReadQuestions& read) {
  IndexEntry e;
  e.key = r.key;
  e.title = r.name;
  e.topic = blanks_for_underscores(r.family);
  if (e.topic.empty()) e.topic = "formulas";
  add_one(e.groups, 4.0f, r.name);
  add_one(e.groups, 3.5f, blanks_for_underscores(r.key));
  add_one(e.groups, 2.0f, blanks_for_underscores(r.family));
  std::vector<std::string> symbols;
  symbols.reserve(r.symbols.size());
  for (const RelationSymbol& s : r.symbols) {
    std::string& text = symbols.emplace_back();
    text.reserve(s.desc.size() + 1 + s.kind.size());
    text.append(s.desc).append(1, ' ').append(s.kind);
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(s.desc.size() + 1), text.end(), '_', ' ');
  }
  add_word_group(e.groups, 1.5f, symbols);
  e.phrase_words = words_of_phrases(r.examples, read);
  add_read_group(e.groups, 1.0f, e.phrase_words);
  add_word_group(e.groups, 0.7f, r.assumptions);
  e.phrases = r.examples;
  e.phrases.push_back(r.equation);
  e.phrase_words.push_back(phrase_words(r.equation));
  e.formula = r.equation;
  e.kind = "formula";
  return e;
}

IndexEntry procedure_entry(const Procedure& p, const ReadQuestions& read) {
  IndexEntry e;
  e.key = p.key;
  e.title = p.name;
  e.topic = blanks_for_underscores(p.topic);
  if (e.topic.empty()) e.topic = "other";
  add_one(e.groups, 4.0f, p.name);
  add_one(e.groups, 3.5f, blanks_for_underscores(p.key));
  add_word_group(e.groups, 3.0f, p.keywords);
  add_one(e.groups, 2.0f, blanks_for_underscores(p.topic));
  std::vector<std::string> meanings;
  for (const ProcedureInput& in : p.inputs) meanings.push_back(in.meaning);
  for (const ProcedureOutput& out : p.outputs) meanings.push_back(out.meaning);
  add_word_group(e.groups, 1.5f, meanings);
  std::vector<std::string> examples = p.templates;
  examples.insert(examples.end(), p.questions.begin(), p.questions.end());
  e.phrase_words = words_of_phrases(examples, read);
  add_read_group(e.groups, 1.0f, e.phrase_words);
  e.phrase_words.push_back(phrase_words(p.method));
  add_read_group(e.groups, 0.7f, std::span(e.phrase_words).last(1));
  e.phrases = std::move(examples);
  e.phrases.push_back(p.method);
  e.formula = p.method;
  e.kind = "procedure";
  return e;
}

// ---------------------------------------------------------------------------------------------
// [2] Word weights

// The entries holding a word are its postings, one per entry: a word's weight falls with their
// number.
WordWeights word_weights(const ReaderIndex& index) {
  const float n = index.entries.empty() ? 1.0f : static_cast<float>(index.entries.size());
  WordWeights weights;
  weights.reserve(index.word_entries.size());
  for (const auto& [word, postings] : index.word_entries) {
    const float q = n / static_cast<float>(postings.size()) + 1.0f;
    weights.emplace(word, static_cast<float>(std::log(static_cast<double>(q))));
  }
  return weights;
}

TitleWords title_words_of(const IndexEntry& e, const WordWeights& weights) {
  TitleWords t;
  t.words = phrase_words(e.title);
  std::sort(t.words.begin(), t.words.end());
  t.words.erase(std::unique(t.words.begin(), t.words.end()), t.words.end());
  for (const std::string& w : t.words) {
    const auto it = weights.find(w);
    if (it != weights.end()) t.weight += it->second;
  }
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] The index

void add_word_group(std::vector<WordGroup>& groups, float weight, std::span<const std::string> phrases) {
  std::vector<std::vector<std::string>> words;
  words.reserve(phrases.size());
  std::size_t count = 0;
  for (const std::string& phrase : phrases) count += words.emplace_back(phrase_words(phrase)).size();
  WordGroup g;
  g.weight = weight;
  g.words.reserve(count);
  for (std::vector<std::string>& read : words)
    g.words.insert(std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  groups.push_back(std::move(g));
}

// Entries are walked in index order, so each word's list comes out sorted by entry.
void add_word_entries(ReaderIndex& index) {
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    for (const WordGroup& g : index.entries[e].groups) {
      for (const std::string& w : g.words) {
        std::vector<WordPosting>& list = index.word_entries[w];
        if (!list.empty() && list.back().entry == e) list.back().weight = std::max(list.back().weight, g.weight);
        else list.push_back({static_cast<std::uint32_t>(e), g.weight});
      }
    }
  }
}

InputSignature collect_word_pairs(std::span<const ProcedureInput> inputs, bool required_only) {
  InputSignature pairs;
  for (const ProcedureInput& in : inputs) {
    if (required_only && !in.required) continue;
    pairs.emplace_back(in.type.empty() ? std::string("number") : in.type, in.kind);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

namespace {

// ---------------------------------------------------------------------------------------------
// [4] Labels and situations

// The label phrases, the situation phrases and the words they hold: read from the pack's labels
// and terms alone, and written only to their own members of the index.
void add_label_data(ReaderIndex& index, const Pack& pack) {
  index.labels.reserve(pack.labels.size());
  for (const auto& [phrase, label] : pack.labels)
    index.labels.push_back(PreparedLabel{prepare_phrase(phrase), label.kind, label.role});
  if (const json::Value* context = pack.terms.get("context"); context != nullptr && context->is_array()) {
    index.context_phrases.reserve(context->as_array()->size());
    for (const json::Value& row : *context->as_array()) {
      const json::Value* phrase = row.get("phrase");
      if (phrase == nullptr || !phrase->is_string()) continue;
      const json::Value* tag = row.get("tag");
      index.context_phrases.push_back(
          PreparedContext{prepare_phrase(*phrase->as_string()), tag != nullptr && tag->is_string() ? *tag->as_string() : std::string()});
    }
  }

  // Phrases that differ only in "-" or "_" share their words: the first in byte order stands.
  std::vector<const PreparedLabel*> sorted;
  sorted.reserve(index.labels.size());
  for (const PreparedLabel& label : index.labels) sorted.push_back(&label);
  std::sort(sorted.begin(), sorted.end(),
            [](const PreparedLabel* a, const PreparedLabel* b) { return a->phrase.text < b->phrase.text; });
  // Each (kind, role) is looked up once in the index's map; every label after that finds its set
  // here without copying the two names into a key.
  std::map<std::pair<std::string_view, std::string_view>, WordSet*> named_by;
  std::string run;
  index.label_runs.reserve(sorted.size());
  for (const PreparedLabel* label : sorted) {
    const std::vector<std::string>& words = label->phrase.words;
    if (words.empty()) continue;
    run = words[0];
    for (std::size_t i = 1; i < words.size(); ++i) {
      run += ' ';
      run += words[i];
    }
    index.label_runs.try_emplace(run, LabelRun{label->kind, label->role});
    index.longest_label = std::max(index.longest_label, words.size());
    WordSet*& named = named_by[{label->kind, label->role}];
    if (named == nullptr) named = &index.label_words[{label->kind, label->role}];
    for (std::string& w : phrase_words(label->phrase.text)) named->insert(std::move(w));
  }
  for (const auto& [phrase, label] : pack.labels) {
    if (label.role != "gauge") continue;
    std::vector<std::string> pieces = phrase_words(phrase);
    if (pieces.size() == 1) index.gauge_words[label.kind].insert(std::move(pieces[0]));
  }
  index.known_words.reserve(index.labels.size() + 2 * index.context_phrases.size());
  for (const auto& [key, words] : index.label_words) index.known_words.insert(words.begin(), words.end());
  for (const PreparedContext& c : index.context_phrases)
    for (const std::string& w : c.phrase.words) {
      index.known_words.insert(w);
      index.known_words.insert(normalize_word(w));
    }
}

}  // namespace

ReaderIndex build_reader_index(const Pack& pack) {
  ReaderIndex index;
  // The labels' part of the index shares nothing with the capabilities' part: a second thread
  // starts on it at once, and this one takes it over if that thread has not begun by the time the
  // capabilities are done (on a busy machine a new thread may start late). The thread joins however
  // this function ends; a failure inside it is raised again here.
  std::atomic<bool> labels_taken{false};
  const auto take_labels = [&] {
    if (!labels_taken.exchange(true)) add_label_data(index, pack);
  };
  std::exception_ptr helper_failure;
  std::optional<std::jthread> helper;
  try {
    helper.emplace([&] {
      try {
        take_labels();
      } catch (...) {
        helper_failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No second thread: this one reads the labels below.
  }

  std::vector<std::vector<Token>> questions = read_documented_tokens(pack);
  {
    const ReadQuestions read = by_text(pack, questions);
    for (const Relation& r : pack.relations) index.entries.push_back(relation_entry(r, read));
    for (const Procedure& p : pack.procedures) index.entries.push_back(procedure_entry(p, read));
  }
  add_word_entries(index);
  index.word_weight = word_weights(index);
  index.vocabulary.reserve(index.word_entries.size());
  for (const auto& [word, postings] : index.word_entries) index.vocabulary.push_back(word);
  std::sort(index.vocabulary.begin(), index.vocabulary.end());

  for (const Relation& r : pack.relations)
    for (const RelationSymbol& s : r.symbols) index.symbol_names.insert(s.name);
  for (const Procedure& p : pack.procedures)
    for (const ProcedureInput& in : p.inputs) index.symbol_names.insert(in.symbol);
  for (const IndexEntry& e : index.entries) index.title_words.push_back(title_words_of(e, index.word_weight));
  for (const Procedure& p : pack.procedures) {
    index.input_signatures[collect_word_pairs(p.inputs, true)].push_back(p.key);
    InputSignature all = collect_word_pairs(p.inputs, false);
    all.emplace_back("*", "all");
    index.input_signatures[std::move(all)].push_back(p.key);
  }
  index.documented = DocumentedQuestions(pack, std::move(questions));

  take_labels();
  if (helper) {
    helper->join();
    if (helper_failure) std::rethrow_exception(helper_failure);
  }
  return index;
}

}  // namespace tq
