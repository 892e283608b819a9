// The capability search. Its work is bounded by the text, not the model: 200 characters, 12
// words, each matched once against the sorted vocabulary with a cut-off edit distance.
#include "ask_search.h"

#include <algorithm>
#include <cmath>

#include "json.h"
#include "text.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Near spellings

constexpr std::size_t kEditChars = 40;

// Code points counted without decoding: every byte that does not continue a sequence.
std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The first `limit` code points; `out` holds room for kEditChars of them.
std::size_t first_chars(std::string_view s, std::size_t limit, char32_t* out) {
  std::size_t n = 0;
  // next_code_point moves i past the character it returns, so the loop has no step of its own.
  for (std::size_t i = 0; i < s.size() && n < limit;) out[n++] = text::next_code_point(s, i);
  return n;
}

// The edit distance when it is at most `d`; abandoned as soon as a whole row exceeds it.
// Words are cut to kEditChars, so the rows live on the stack.
std::optional<std::size_t> bounded_distance(const char32_t* a, std::size_t an, const char32_t* b,
                                            std::size_t bn, std::size_t d) {
  // Each insertion or deletion changes the length by one, so the gap is the least the distance can
  // be. Both lengths must be at most kEditChars, or the rows below overflow.
  const std::size_t gap = an > bn ? an - bn : bn - an;
  if (gap > d) return std::nullopt;
  std::size_t prev[kEditChars + 1], cur[kEditChars + 1];
  for (std::size_t j = 0; j <= bn; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= an; ++i) {
    cur[0] = i;
    std::size_t row_min = cur[0];
    for (std::size_t j = 1; j <= bn; ++j) {
      // Two swapped letters count as two edits: "haet" is 2 away from "heat", too far for a
      // four-letter word, whose d is 1.
      const std::size_t substitute = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, substitute});
      row_min = std::min(row_min, cur[j]);
    }
    // The smallest cell never falls from one row to the next, so once it passes d the final
    // distance must too.
    if (row_min > d) return std::nullopt;
    std::copy(cur, cur + bn + 1, prev);
  }
  if (prev[bn] > d) return std::nullopt;
  return prev[bn];
}

}  // namespace

QueryGroup vocabulary_candidates(std::span<const std::string> vocabulary, std::string_view w,
                                 bool typing) {
  const std::size_t n = char_count(w);
  // Words of 4 to 6 characters may be one edit off and longer ones two; the count is of the whole
  // word, even where the comparison is cut.
  const std::size_t d = n < 7 ? 1 : 2;
  const float prefix_weight = typing ? 0.85f : 0.7f;
  // Short words match only themselves, or their longer forms while typed; near spellings of
  // them would match half the vocabulary.
  const bool prefixes = n >= 3 || (n == 2 && typing);
  const bool near = n >= 4;
  char32_t w40[kEditChars];
  const std::size_t wn = near ? first_chars(w, kEditChars, w40) : 0;
  char32_t v40[kEditChars];

  QueryGroup out;
  for (const std::string& v : vocabulary) {
    // The tests run from strongest to weakest and stop at the first that holds, so an equal word,
    // which is also its own prefix, enters once, at 1.0.
    if (v == w) {
      out.push_back({v, 1.0f});
      continue;
    }
    if (prefixes && v.starts_with(w)) {
      out.push_back({v, prefix_weight});
      continue;
    }
    if (!near) continue;
    // A cheap length check first, so that most hopeless words are never decoded: "pump" against
    // "pressure" differs by 4 with d = 1.
    const std::size_t counted = std::min(char_count(v), kEditChars);
    if ((counted > wn ? counted - wn : wn - counted) > d) continue;
    const std::size_t vn = first_chars(v, kEditChars, v40);
    const std::optional<std::size_t> dist = bounded_distance(w40, wn, v40, vn, d);
    if (dist) out.push_back({v, *dist < 2 ? 0.65f : 0.5f});
  }
  // Equal weights fall back to the word itself, so which candidates survive the cut doesn't depend
  // on the order of the vocabulary.
  std::stable_sort(out.begin(), out.end(), [](const QueryWord& a, const QueryWord& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.word < b.word;
  });
  if (out.size() > kSearchCandidateLimit) out.resize(kSearchCandidateLimit);
  return out;
}

namespace {

// ---------------------------------------------------------------------------------------------
// [2] Query and bonuses

std::string_view first_code_points(std::string_view s, std::size_t limit) {
  // i stays a byte offset at the start of a character, so the cut never splits one. The result is
  // a view into s.
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size() && count < limit; ++count) text::next_code_point(s, i);
  return s.substr(0, i);
}

bool ends_in_white_space(std::string_view s) {
  if (s.empty()) return false;
  // Steps back to the lead byte, so that a space of several bytes is decoded whole.
  std::size_t start = s.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  return text::is_white_space(text::next_code_point(s, start));
}

// One group for each word kept, in text order, plus one for each part of a hyphenated word. A
// group may be empty; it then adds nothing to a score.
std::vector<QueryGroup> query_groups(const ReaderIndex& index, std::string_view text, bool typing) {
  std::vector<std::string> words;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::Word) continue;
    // Stop words count towards the limit too, as they are dropped only in the loop below, which
    // must know which word is last.
    if (words.size() == kSearchWordLimit) break;
    std::string w = t.text;
    std::erase(w, '\'');
    words.push_back(std::move(w));
  }
  std::vector<QueryGroup> groups;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool typing_last_word = typing && i + 1 == words.size();
    // An unfinished last word may be the start of a longer one ("the" of "thermal").
    if (is_stop_word(word) && !typing_last_word) continue;
    groups.push_back(vocabulary_candidates(index.vocabulary, normalize_word(word), typing_last_word));
    // "heat-transfer" gives three groups: the whole, "heat" and "transfer". Parts of one byte are
    // passed over, and none is read as unfinished.
    if (word.find('-') == std::string::npos) continue;
    std::size_t start = 0;
    while (start <= word.size()) {
      std::size_t dash = word.find('-', start);
      if (dash == std::string::npos) dash = word.size();
      const std::string_view part = std::string_view(word).substr(start, dash - start);
      if (part.size() >= 2)
        groups.push_back(vocabulary_candidates(index.vocabulary, normalize_word(part), false));
      start = dash + 1;
    }
  }
  return groups;
}

// Shows the first phrase holding a searched word, near spellings included, or else the formula.
std::string snippet_of(const IndexEntry& entry, const WordSet& searched) {
  std::string_view source = entry.formula;
  if (!searched.empty()) {
    for (std::size_t p = 0; p < entry.phrases.size(); ++p) {
      std::vector<std::string> computed;
      const std::vector<std::string>* words = &computed;
      if (p < entry.phrase_words.size())
        words = &entry.phrase_words[p];
      else
        computed = phrase_words(entry.phrases[p]);
      if (std::any_of(words->begin(), words->end(), [&](const std::string& w) { return searched.contains(w); })) {
        source = entry.phrases[p];
        break;
      }
    }
  }
  std::string_view cut = first_code_points(source, kSnippetCharLimit);
  std::string snippet(cut);
  if (cut.size() < source.size()) snippet += "\u2026";
  return snippet;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] Search

std::string search_reader_index(const ReaderIndex& index, std::string_view input, std::size_t limit) {
  const std::string_view text = first_code_points(input, kSearchCharLimit);
  // Judged before trimming, because a trailing space is what marks the last word as finished.
  const bool typing = !ends_in_white_space(text);
  const std::vector<QueryGroup> groups = query_groups(index, text, typing);
  const std::string q = text::to_lower(text::trim(text));

  // Only entries reached by some word are here; the bonuses below reorder them but add none.
  std::vector<IndexHit> hits = score_index_entries(index, groups);

  std::unordered_map<std::string_view, float> best_weight;
  WordSet searched;
  for (const QueryGroup& g : groups)
    for (const QueryWord& w : g) {
      // A word may stand in several groups; its heaviest weight counts, starting from 0.
      float& best = best_weight[w.word];
      best = std::max(best, w.weight);
      searched.insert(w.word);
    }

  std::string key_text = q;
  // "pipe flow" is compared with keys as "pipe_flow".
  std::replace(key_text.begin(), key_text.end(), ' ', '_');
  const bool long_query = text::count_code_points(q) >= 3;
  for (IndexHit& hit : hits) {
    const IndexEntry& entry = index.entries[hit.entry];
    if (hit.entry < index.title_words.size()) {
      const std::vector<std::string>& title = index.title_words[hit.entry].words;
      if (!title.empty()) {
        float named = 0;
        for (const std::string& x : title) {
          const auto it = best_weight.find(x);
          if (it != best_weight.end()) named += it->second;
        }
        // The average weight of the title's words, times 3: one exact word and one at 0.65 give 3
        // * 1.65 / 2 = 2.475.
        hit.score += 3.0f * named / static_cast<float>(title.size());
      }
    }
    if (q.empty()) continue;
    // A key match takes the place of the title bonus, so the two never add up.
    if (text::to_lower(entry.key) == key_text)
      hit.score += 10.0f;
    else if (long_query && text::to_lower(entry.title).find(q) != std::string::npos)
      hit.score += 3.0f;
  }
  // Sorted again since the bonuses changed the scores, and before the cut, so that an entry they
  // raised is kept.
  sort_hits(index, hits);
  if (hits.size() > limit) hits.resize(limit);

  json::Array out;
  for (const IndexHit& hit : hits) {
    const IndexEntry& entry = index.entries[hit.entry];
    json::Object o;
    o.insert("key", json::Value(entry.key));
    o.insert("name", json::Value(entry.title));
    o.insert("kind", json::Value(entry.kind));
    o.insert("topic", json::Value(entry.topic));
    // Rounded only for output, so entries showing equal scores may still be ranked by a smaller
    // difference.
    o.insert("score", json::Value::from_f64(std::round(static_cast<double>(hit.score) * 1000.0) / 1000.0));
    o.insert("snippet", json::Value(snippet_of(entry, searched)));
    out.push_back(json::Value(std::move(o)));
  }
  return json::write(json::Value(std::move(out)));
}

}  // namespace tq
