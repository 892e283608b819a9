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

// The best reading of one query group in every entry: a word held by several groups of an entry
// counts once, with the heaviest group (float products keep the order of their factors, so the
// heaviest group gives the largest product). Entries the group does not reach stay 0.
void best_in_entries(const ReaderIndex& index, const QueryGroup& group, std::vector<float>& best) {
  for (const QueryWord& q : group) {
    const auto postings = index.word_entries.find(q.word);
    if (postings == index.word_entries.end()) continue;
    const float ww = word_weight_of(index, q.word);
    for (const WordPosting& p : postings->second) best[p.entry] = std::max(best[p.entry], p.weight * q.weight * ww);
  }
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
  // Groups are added in their order for every entry, a group that misses an entry adding 0, so
  // each score is the same sum of the same terms as entry by entry.
  const std::size_t n = index.entries.size();
  std::vector<float> scores(n, 0.0f), best(n, 0.0f);
  for (const QueryGroup& g : groups) {
    best_in_entries(index, g, best);
    for (std::size_t e = 0; e < n; ++e) {
      scores[e] += best[e];
      best[e] = 0.0f;
    }
  }
  for (std::size_t e = 0; e < n; ++e)
    if (scores[e] > 0) hits.push_back({e, scores[e]});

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
