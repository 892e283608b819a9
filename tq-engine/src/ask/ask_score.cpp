// Scoring of the reader index against the weighted words of a question or search text: the one
// ranking that both the question reader and the capability search start from.
#include <algorithm>

#include "ask_index.h"

namespace tq {

namespace {

float word_weight_of(const ReaderIndex& index, std::string_view word) {
  const auto it = index.word_weight.find(word);
  return it == index.word_weight.end() ? 0.0f : it->second;
}

// The best reading of one query group in one entry; a word held by several groups of the entry
// counts once, with the heaviest group.
float best_in_entry(const ReaderIndex& index, const IndexEntry& entry, const QueryGroup& group) {
  float best = 0;
  for (const QueryWord& q : group) {
    const float ww = word_weight_of(index, q.word);
    for (const WordGroup& g : entry.groups) {
      if (!g.words.contains(q.word)) continue;
      best = std::max(best, g.weight * q.weight * ww);
    }
  }
  return best;
}

}  // namespace

void sort_hits(const ReaderIndex& index, std::vector<IndexHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [&](const IndexHit& a, const IndexHit& b) {
    if (a.score != b.score) return a.score > b.score;
    return index.entries[a.entry].key < index.entries[b.entry].key;
  });
}

std::vector<IndexHit> score_index_entries(const ReaderIndex& index, std::span<const QueryGroup> groups) {
  std::vector<IndexHit> hits;
  if (groups.empty()) return hits;
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    float score = 0;
    for (const QueryGroup& g : groups) score += best_in_entry(index, index.entries[e], g);
    if (score > 0) hits.push_back({e, score});
  }

  // Only words the question states firmly earn the title bonus.
  WordSet firm;
  for (const QueryGroup& g : groups)
    for (const QueryWord& q : g)
      if (q.weight >= 1.0f) firm.insert(q.word);
  if (!firm.empty()) {
    for (IndexHit& hit : hits) {
      if (hit.entry >= index.title_words.size()) continue;
      const TitleWords& title = index.title_words[hit.entry];
      if (!(title.weight > 0)) continue;
      float named = 0;
      for (const std::string& w : title.words)
        if (firm.contains(w)) named += word_weight_of(index, w);
      hit.score += 4.0f * named / title.weight;
    }
  }
  sort_hits(index, hits);
  return hits;
}

}  // namespace tq
