// The question reader's index of the model: per capability the weighted reading words of its
// texts, the weight of every word over the whole model, title words, the documented questions
// ready for matching, symbol names and procedure input signatures. Built once per pack, shared
// read-only through a process-wide cache; and the one scoring of its entries against a query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

// Lets the sets and maps be searched with a string_view.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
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

// (type, kind) pairs of a procedure's inputs, sorted.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// A label phrase of the pack, found by its words joined with blanks.
struct LabelRun {
  std::string kind;
  std::string role;
};

struct ReaderIndex {
  std::vector<IndexEntry> entries;  // relations in pack order, then procedures
  std::vector<std::string> vocabulary;
  std::vector<DocumentedEntry> documented;
  std::vector<TitleWords> title_words;
  WordWeights word_weight;
  WordSet symbol_names;
  std::map<InputSignature, std::vector<std::string>> input_signatures;
  // So that the words next to a stated value can be read as the name of a quantity.
  std::unordered_map<std::string, LabelRun, WordHash, std::equal_to<>> label_runs;
  std::size_t longest_label = 0;  // in words
  // The reading words of the labels of each (kind, role).
  std::map<std::pair<std::string, std::string>, WordSet> label_words;
};

ReaderIndex build_reader_index(const Pack& pack);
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
