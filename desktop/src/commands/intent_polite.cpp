// Lead-ins, polite tails and refused verbs of typed commands.
#include "intent_polite.h"

#include <algorithm>
#include <array>

#include "intent_text.h"

namespace velkor {

namespace {

constexpr std::array<std::string_view, 28> kLeadIns = {
    "please", "can you", "could you", "would you", "will you", "can i",   "i want to",     "i'd like to",
    "i would like to", "id like to", "let's", "lets", "let me", "now", "then", "ok", "okay", "hey", "so", "and",
    "also", "just", "kindly", "go ahead and", "try to", "i need to", "you should", "next"};

// "next" stays where the command is about the next figure or result.
bool keeps_next(const CommandWords& words, std::size_t first) {
  if (words.size() - first == 1) return true;
  return is_one_of(words[first + 1].lower, {"one", "plot", "graph", "chart", "figure", "result"});
}

// Steps `first` over the first lead-in that stands there; whether one did.
bool strip_lead_in(const CommandWords& words, std::size_t& first) {
  for (std::string_view phrase : kLeadIns) {
    if (!phrase_at(words, first, phrase)) continue;
    if (phrase == "next") {
      if (keeps_next(words, first)) return false;
      first += words[first + 1].lower == "," ? 2 : 1;
      return true;
    }
    first += static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
    return true;
  }
  return false;
}

void strip_polite_tail(CommandWords& words, std::size_t first) {
  while (words.size() > first &&
         is_one_of(words.back().lower, {",", "!", "me", "you", "for", "thank", "please", "thanks"})) {
    if (words.size() - first == 1) return;
    if (is_one_of(words[words.size() - 2].lower, {"a", "for", "the", "show", "give", "tell"})) return;
    if (words.back().lower == "me" && words.size() - first < 3) return;
    words.pop_back();
  }
}

// One pass over the words from `first`; whether the pass should be followed at once by another
// (after a final "for me").
bool polite_pass(CommandWords& words, std::size_t& first) {
  strip_lead_in(words, first);
  while (first < words.size() && words[first].lower == ",") ++first;
  if (words.size() - first > 2 && words[words.size() - 2].lower == "for" && words.back().lower == "me") {
    words.resize(words.size() - 2);
    return true;
  }
  strip_polite_tail(words, first);
  return false;
}

}  // namespace

// The words stripped from the front are only counted, and dropped once at the end, so a long run
// of lead-ins costs its length and not its square.
CommandWords strip_polite_words(CommandWords words) {
  std::size_t first = 0;
  for (;;) {
    const std::size_t before = words.size() - first;
    const bool again = polite_pass(words, first);
    if (!again && words.size() - first == before) break;
  }
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(first));
  return words;
}

CommandMatch refuse_outside_action(const CommandWords& words) {
  static constexpr std::array<std::string_view, 26> kRefusedVerbs = {
      "buy",    "pay",    "send",   "post",    "kill",    "hack",     "wipe",     "erase",    "email",
      "share",  "print",  "tweet",  "delete",  "upload",  "e-mail",   "reboot",   "format",   "remove",
      "install", "publish", "restart", "download", "purchase", "shutdown", "password", "uninstall"};
  for (const CommandWord& word : words)
    if (is_one_of(word.lower, kRefusedVerbs))
      return CommandReply{"\"" + word.typed +
                          "\" is not something this app does: it computes and shows, offline, and changes nothing on "
                          "the computer. " +
                          std::string(kCommandHelpText)};
  return NoMatch{};
}

}  // namespace velkor
