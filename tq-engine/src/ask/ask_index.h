// The question reader's index of the model: per capability the weighted reading words of its
// texts, the weight of every word over the whole model, title words, the documented questions
// ready for matching, symbol names and procedure input signatures. Built once per pack, shared
// read-only through a process-wide cache; and the one scoring of its entries against a query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask_documented.h"

namespace tq {

struct Pack;
struct ProcedureInput;

// ---------------------------------------------------------------------------------------------
// [1] The index

// Lets the sets and maps be searched with a string_view. Reading words are short and looked up
// many times per question (every query word in every group of every entry), so they are hashed
// eight bytes at a time inline; no order of a set is ever observed.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    std::uint64_t tail = 0;
    if (i < s.size()) std::memcpy(&tail, s.data() + i, s.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
using WordSet = std::unordered_set<std::string, WordHash, std::equal_to<>>;
using WordWeights = std::unordered_map<std::string, float, WordHash, std::equal_to<>>;

struct WordGroup {
  float weight = 0;
  WordSet words;
};

struct IndexEntry {
  std::string key;
  std::string title;
  std::string topic;
  std::vector<WordGroup> groups;
  std::vector<std::string> phrases;  // the texts a search snippet is taken from
  std::string formula;
  std::string_view kind;  // "formula" or "procedure"
  // The reading words of each phrase, so that a snippet needs no tokenizing at search time.
  std::vector<std::vector<std::string>> phrase_words;
};

struct TitleWords {
  std::vector<std::string> words;  // sorted, distinct
  float weight = 0;
};

// A phrase of the pack's labels or terms read once for every question to come: the question
// reader tries each of them against each question. `first_word` and `words` are what the phrase
// tests of the question reader (may_occur_in, text_words) make of `text`.
struct PreparedPhrase {
  std::string text;
  std::optional<std::string> first_word;  // absent: the phrase may occur in any question
  std::vector<std::string> words;
};

struct PreparedLabel {
  PreparedPhrase phrase;
  std::string kind;
  std::string role;
};

struct PreparedContext {
  PreparedPhrase phrase;
  std::string tag;
};

// (type, kind) pairs of a procedure's inputs, sorted.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// A label phrase of the pack, found by its words joined with blanks.
struct LabelRun {
  std::string kind;
  std::string role;
};

// One entry that holds a word, with the weight of its heaviest group holding it.
struct WordPosting {
  std::uint32_t entry = 0;
  float weight = 0;
};

struct ReaderIndex {
  std::vector<IndexEntry> entries;  // relations in pack order, then procedures
  std::vector<std::string> vocabulary;
  DocumentedQuestions documented;  // slots placed on first use
  std::vector<TitleWords> title_words;
  WordWeights word_weight;
  WordSet symbol_names;
  std::map<InputSignature, std::vector<std::string>> input_signatures;
  // Read ahead from the pack for the question reader: every label phrase, the reading words of
  // the label phrases of each (kind, role), and the rows of the "context" terms.
  std::vector<PreparedLabel> labels;
  std::map<std::pair<std::string, std::string>, WordSet> label_words;
  std::vector<PreparedContext> context_phrases;
  // So that the words next to a stated value can be read as the name of a quantity.
  std::unordered_map<std::string, LabelRun, WordHash, std::equal_to<>> label_runs;
  std::size_t longest_label = 0;  // in words
  // The scoring reads the index word by word: for each word, the entries holding it in index
  // order, so a query costs one look-up per word rather than one per word, entry and group.
  std::unordered_map<std::string, std::vector<WordPosting>, WordHash, std::equal_to<>> word_entries;
  // The one-word labels of each kind's "gauge" role, by kind.
  std::map<std::string, WordSet, std::less<>> gauge_words;
  // Every reading word of the labels and the situation phrases: a word outside it and outside
  // `word_entries` and `symbol_names` belongs to another subject.
  WordSet known_words;
};

ReaderIndex build_reader_index(const Pack& pack);
// Fills `word_entries` from the entries' groups (the build does it; an index made by hand calls it).
void add_word_entries(ReaderIndex& index);
InputSignature collect_word_pairs(std::span<const ProcedureInput> inputs, bool required_only);
void add_word_group(std::vector<WordGroup>& groups, float weight, std::span<const std::string> phrases);

// ---------------------------------------------------------------------------------------------
// [2] The shared cache

// The index of the subject model's pack (pass the process's model pack), built on first use and
// shared by every thread. The cache knows a pack by its address and its fingerprint.
std::shared_ptr<const ReaderIndex> shared_reader_index(const Pack& pack);
// SipHash-1-3 (zero key) over the pack's identifying texts and counts.
std::uint64_t pack_fingerprint(const Pack& pack);
std::uint64_t sip_hash_13(std::string_view bytes);

// ---------------------------------------------------------------------------------------------
// [3] Scoring

struct QueryWord {
  std::string word;
  float weight = 1.0f;
};
using QueryGroup = std::vector<QueryWord>;

struct IndexHit {
  std::size_t entry = 0;
  float score = 0;
};

// Every entry that the query's words reach, best first (ties by key).
std::vector<IndexHit> score_index_entries(const ReaderIndex& index, std::span<const QueryGroup> groups);

// Stable order: score descending, then key ascending in byte order.
void sort_hits(const ReaderIndex& index, std::vector<IndexHit>& hits);

}  // namespace tq
