// The capability search behind the search box: ranks the reader index's entries for a text being
// typed, forgiving an unfinished last word and a letter or two misspelt, and gives the best as
// compact JSON with a snippet that shows why each matched.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ask_index.h"

namespace tq {

// Limits of the search text and of the readings of each word.
inline constexpr std::size_t kSearchCharLimit = 200;
inline constexpr std::size_t kSearchWordLimit = 12;
inline constexpr std::size_t kSearchCandidateLimit = 40;
inline constexpr std::size_t kSnippetCharLimit = 160;

// The JSON array text of {"key","name","kind","topic","score","snippet"}, best first, at most
// `limit`; "[]" when nothing is searchable. Uses the shared index of the subject model's pack.
std::string search_capabilities(const Pack& pack, std::string_view text, std::size_t limit);
// The same over a given index.
std::string search_reader_index(const ReaderIndex& index, std::string_view text, std::size_t limit);

// The vocabulary words the typed word may mean, weighted 1.0 (equal) down to 0.5 (two edits
// away), best first, at most 40.
QueryGroup vocabulary_candidates(std::span<const std::string> vocabulary, std::string_view word,
                                 bool typing);

}  // namespace tq
