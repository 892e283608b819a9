// Competing and conflicting readings of one question. Scores are compared in single precision.
#include "ask_conflicts.h"

#include <algorithm>

#include "ask_clauses.h"
#include "pack.h"

namespace tq {

// Reduces the output a reading asks for to the normalised head words of its documented meaning, so
// that readings of different procedures can be compared by what they compute instead of by symbol.
// competing_readings takes the first complete reading as the yardstick, so the caller must put the
// best one first, and weighs the others by score and by those words. reading_conflict first
// requires that both procedures share an input signature and then compares the words. An absent
// word list means unknown and counts as no match on either side.
std::optional<std::vector<std::string>> target_meaning_words(const Pack& pack, const ReadingCandidate& reading) {
  const Procedure* p = find_capability_record(pack.procedures, reading.name);
  if (p == nullptr || p->outputs.empty() || !reading.target) return std::nullopt;
  const auto out = std::find_if(p->outputs.begin(), p->outputs.end(),
                                [&](const ProcedureOutput& o) { return o.symbol == *reading.target; });
  if (out == p->outputs.end()) return std::nullopt;
  const std::vector<Token> tokens = tokenize_question(out->meaning);
  std::vector<std::string> words = filler_words(tokens, 0, tokens.size()).head;
  if (words.empty()) return std::nullopt;
  for (std::string& w : words) w = normalize_word(w);
  return words;
}

std::vector<std::string> signature_peers(const ReaderIndex& index, std::span<const ProcedureInput> inputs) {
  InputSignature full = collect_word_pairs(inputs, false);
  // The extra pair keeps the full signature apart from the required one even when the procedure
  // has no optional inputs.
  full.emplace_back("*", "all");
  const InputSignature required = collect_word_pairs(inputs, true);
  std::vector<std::string> peers;
  const InputSignature* keys[] = {&required, &full};
  for (const InputSignature* key : keys) {
    const auto it = index.input_signatures.find(*key);
    if (it == index.input_signatures.end()) continue;
    // A procedure filed under both signatures is listed once, and matches on the required inputs
    // come first.
    for (const std::string& k : it->second)
      if (std::find(peers.begin(), peers.end(), k) == peers.end()) peers.push_back(k);
  }
  return peers;
}

std::vector<const ReadingCandidate*> competing_readings(std::span<const ReadingCandidate* const> complete,
                                                        const Pack& pack) {
  std::vector<const ReadingCandidate*> out;
  if (complete.empty()) return out;
  const ReadingCandidate& f = *complete[0];
  const std::optional<std::vector<std::string>> f_words = target_meaning_words(pack, f);
  for (std::size_t i = 1; i < complete.size(); ++i) {
    const ReadingCandidate& x = *complete[i];
    // With a best score of 10, a reading at 9 competes outright (10.8), while one at 8 (9.6) must
    // also ask for the same thing and reach half the best score.
    const float near = x.score * 1.2f;
    const float twice = x.score + x.score;
    if (near >= f.score) {
      out.push_back(&x);
      continue;
    }
    // An equal target symbol settles the matter here; below half the best score the reading is
    // dropped without comparing meanings.
    if (x.target && f.target && *x.target == *f.target) {
      if (twice >= f.score) out.push_back(&x);
      continue;
    }
    const std::optional<std::vector<std::string>> x_words = target_meaning_words(pack, x);
    if (x_words && f_words && *x_words == *f_words && twice >= f.score) out.push_back(&x);
  }
  return out;
}

bool reading_conflict(const Pack& pack, const ReadingCandidate& complete, const ReaderIndex& index,
                      const ReadingCandidate& best) {
  if (pack.procedures.empty()) return false;
  const Procedure* p = find_capability_record(pack.procedures, complete.name);
  if (p == nullptr) return false;
  const std::vector<std::string> peers = signature_peers(index, p->inputs);
  if (std::find(peers.begin(), peers.end(), best.name) == peers.end()) return false;
  const std::optional<std::vector<std::string>> r = target_meaning_words(pack, best);
  if (!r) return false;
  const std::optional<std::vector<std::string>> c = target_meaning_words(pack, complete);
  return c && *r == *c;
}

}  // namespace tq
