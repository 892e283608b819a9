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
bool keeps_next(const CommandWords& words) {
  if (words.size() == 1) return true;
  return is_one_of(words[1].lower, {"one", "plot", "graph", "chart", "figure", "result"});
}

// Removes the first lead-in that stands at the very start; whether one was removed.
bool strip_lead_in(CommandWords& words) {
  for (std::string_view phrase : kLeadIns) {
    if (find_phrase(words, phrase) != std::optional<std::size_t>(0)) continue;
    if (phrase == "next") {
      if (keeps_next(words)) return false;
      const std::size_t count = words[1].lower == "," ? 2 : 1;
      words.erase(words.begin(), words.begin() + count);
      return true;
    }
    const std::size_t count = static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
    words.erase(words.begin(), words.begin() + count);
    return true;
  }
  return false;
}

void strip_polite_tail(CommandWords& words) {
  while (!words.empty() && is_one_of(words.back().lower, {",", "!", "me", "you", "for", "thank", "please", "thanks"})) {
    if (words.size() == 1) return;
    if (is_one_of(words[words.size() - 2].lower, {"a", "for", "the", "show", "give", "tell"})) return;
    if (words.back().lower == "me" && words.size() < 3) return;
    words.pop_back();
  }
}

// One pass; whether the pass should be followed at once by another (after a final "for me").
bool polite_pass(CommandWords& words) {
  strip_lead_in(words);
  while (!words.empty() && words.front().lower == ",") words.erase(words.begin());
  if (words.size() > 2 && words[words.size() - 2].lower == "for" && words.back().lower == "me") {
    words.resize(words.size() - 2);
    return true;
  }
  strip_polite_tail(words);
  return false;
}

}  // namespace

CommandWords strip_polite_words(CommandWords words) {
  for (;;) {
    const std::size_t before = words.size();
    const bool again = polite_pass(words);
    if (!again && words.size() == before) return words;
  }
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
