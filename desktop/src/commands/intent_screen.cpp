// Questions about the screen: whole-text questions, lead phrases, subjects, and the rows of the
// answer or the inputs a question names.
#include "intent_screen.h"

#include <algorithm>
#include <array>

#include <unicode/uchar.h>

#include "intent_inputs.h"
#include "intent_text.h"
#include "text.h"

namespace velkor {

namespace {

// A question that is not one of the fixed whole texts must start with one of these.
// read_screen_question drops the words the phrase covers and reads what follows as the subject.
constexpr std::array<std::string_view, 19> kLeads = {
    "what is", "what's", "whats",    "what are", "how much is", "how big is", "how large is", "how high is",
    "tell me", "show me", "give me", "read me",  "say",         "what does",  "what value is", "what was",
    "how much", "what",   "value of"};

// These words are dropped wherever they stand after the lead phrase, so "what is T1 set to" leaves
// only "T1" to look up.
bool is_skip_word(std::string_view word) {
  return is_one_of(word, {"to", "be", "on", "at", "now", "out", "set", "here", "come", "used", "equal", "shown",
                          "right", "given", "typed", "equals", "screen", "entered", "currently"});
}

// An answer is a plan with no actions: it carries text and changes nothing on the page.
CommandMatch say(std::string text) { return CommandPlan{{}, std::move(text)}; }

CommandMatch screen_answer(const CommandReaderState& context) {
  const std::string where = context.path.empty() ? "the home page" : tq::text::join(context.path, " / ");
  return say("On screen: " + where + ".");
}

// The trailing space in "the " keeps a word such as "theme" whole. Repeated articles go too, each
// "the" before each "a": "the a mode" becomes "a mode", then "mode".
std::string subject_of(const CommandWords& rest) {
  std::string subject = clause_text(rest);
  while (subject.starts_with("the ")) subject.erase(0, 4);
  while (subject.starts_with("a ")) subject.erase(0, 2);
  return subject;
}

// The first letter is decoded as a whole code point and the remainder is copied from the byte
// after it, so a multi-byte letter is not cut in half. u_toupper maps one code point to one, so a
// letter whose capital form is two letters, like "ß", stays as it is.
std::string upper_first(std::string_view text) {
  if (text.empty()) return std::string();
  std::size_t i = 0;
  const char32_t first = tq::text::next_code_point(text, i);
  std::string out;
  tq::text::append_utf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(first))));
  out.append(text.substr(i));
  return out;
}

std::string unit_part(const std::string& unit) { return unit.empty() ? std::string() : " " + unit; }

// Row order decides before word order: when the words name several symbols, the earliest row wins.
// Case is ignored, so symbols that differ only in case also resolve to the earlier row. The
// pointer refers into `rows` and must not outlive it.
const CommandAnswerValue* find_value_by_symbol(const std::vector<CommandAnswerValue>& rows, const CommandWords& words) {
  for (const CommandAnswerValue& row : rows) {
    const std::string symbol = tq::text::to_lower(row.symbol);
    for (const CommandWord& word : words)
      if (symbol == word.lower) return &row;
  }
  return nullptr;
}

// An output fits when its meaning contains every stem, in any order, or when one word equals its
// symbol; the first fit in list order is returned. With no stems the meaning test holds for every
// output, so the caller has to check that there are some.
const Output* find_output_by_words(const std::vector<Output>& outputs, const std::vector<std::string>& stems,
                                   const CommandWords& words) {
  for (const Output& output : outputs) {
    const std::vector<std::string> meaning = text_words(output.meaning);
    const bool by_meaning = std::all_of(stems.begin(), stems.end(), [&](const std::string& stem) {
      return std::find(meaning.begin(), meaning.end(), stem) != meaning.end();
    });
    const std::string symbol = tq::text::to_lower(output.symbol);
    const bool by_symbol =
        std::any_of(words.begin(), words.end(), [&](const CommandWord& word) { return word.lower == symbol; });
    if (by_meaning || by_symbol) return &output;
  }
  return nullptr;
}

std::string value_choice_labels(const std::vector<const CommandAnswerValue*>& rows) {
  std::vector<std::string> labels;
  for (const CommandAnswerValue* row : rows) labels.push_back(row->meaning + " (" + row->symbol + ")");
  return tq::text::join(labels, ", ");
}

}  // namespace

// A row without a meaning is named by its symbol alone, as typed in the model, with no capital
// added.
std::string value_sentence(const CommandAnswerValue& row) {
  const std::string name = row.meaning.empty() ? row.symbol : upper_first(row.meaning) + " " + row.symbol;
  return name + " is " + row.value + unit_part(row.unit) + ".";
}

// Only the first slash splits, so "m/a/b" gives "m" and "a/b". A text without a slash gives
// nullopt, while an empty half is returned as an empty string.
std::optional<std::pair<std::string, std::string>> split_open_path(std::string_view path) {
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// The result points into the descriptor's own capability map, so it is borrowed and not to be
// freed. Null means either another model or an unknown key.
const CapData* find_descriptor_capability(std::string_view model_id, std::string_view capability_key) {
  if (model_id != "thermofluids") return nullptr;
  const ModelDescriptor& descriptor = model_descriptors(0);
  const auto found = descriptor.caps.find(capability_key);
  return found == descriptor.caps.end() ? nullptr : &found->second;
}

// The tests run from the most certain to the loosest: fixed texts, then page and theme, then the
// answer's rows, then outputs the refused answer lacks, and inputs last. A name that fits both an
// output row and an input is therefore answered with the output.
CommandMatch read_screen_question(const CommandWords& words, const CommandReaderState& context) {
  if (is_one_of(clause_text(words), {"where am i", "what am i looking at", "what's open", "which capability is this",
                                     "what is open", "what is this", "what's on screen", "what is on screen",
                                     "what page is this"}))
    return screen_answer(context);
  const std::optional<std::size_t> lead = lead_phrase_length(words, kLeads);
  if (!lead) return NoMatch{};
  CommandWords rest;
  for (std::size_t i = *lead; i < words.size(); ++i)
    if (!is_skip_word(words[i].lower)) rest.push_back(words[i]);
  if (rest.empty()) return NoMatch{};
  // A number or "=" makes it a question for the engine.
  if (std::any_of(rest.begin(), rest.end(), [](const CommandWord& w) { return is_number_word(w.lower) || w.lower == "="; }))
    return NoMatch{};
  // A longer subject is more than a name on the screen, so it is left unmatched here.
  if (content_words(rest).size() > 6) return NoMatch{};

  const std::string subject = subject_of(rest);
  if (is_one_of(subject, {"open", "this", "this page", "where am i"})) return screen_answer(context);
  if (is_one_of(subject, {"mode", "theme", "the theme"}))
    return say(std::string("The ") + (context.dark ? "dark" : "light") + " theme.");
  // Page and theme can be asked about anywhere; everything below reads the answer or inputs of an
  // open capability.
  if (context.view != "capability") return NoMatch{};
  const bool refused = context.answer_state == "refused";

  // "It" or "the answer" means the first answer row. The refusal is tested first, so that no value
  // is quoted from a refused answer.
  if (is_one_of(subject, {"it", "answer", "result", "output", "the answer", "the result", "the output"})) {
    if (refused) return say("There is no number: " + context.answer_message);
    if (context.answer_values.empty()) return NoMatch{};
    return say(value_sentence(context.answer_values.front()));
  }

  const std::vector<CommandAnswerValue>& rows = context.answer_values;
  const CommandAnswerValue* by_symbol = find_value_by_symbol(rows, rest);
  const std::vector<std::string> stems = input_name_stems(rest);
  const std::vector<const CommandAnswerValue*> by_meaning = items_with_words(rows, stems);
  // Rows whose meaning consists of exactly the asked stems, in order. When "pressure" fits both
  // "pressure" and "pressure drop", only the first is exact, and it is chosen without asking back.
  std::vector<const CommandAnswerValue*> exact;
  for (const CommandAnswerValue* row : by_meaning)
    if (text_words(row->meaning) == stems) exact.push_back(row);

  // One row fitting by meaning, or one exact row among several, settles the choice, but a row
  // named by symbol takes precedence over it. Several rows with no single exact one lead to a
  // question back, even if a symbol matched. With no row fitting by meaning, the symbol alone
  // decides.
  const CommandAnswerValue* chosen = nullptr;
  if (by_meaning.size() == 1) chosen = by_symbol ? by_symbol : by_meaning.front();
  else if (exact.size() == 1) chosen = by_symbol ? by_symbol : exact.front();
  else if (by_meaning.size() >= 2) return say("Which one: " + value_choice_labels(by_meaning) + "?");
  else chosen = by_symbol;
  if (chosen) {
    if (refused) return say("There is no " + chosen->meaning + " now: " + context.answer_message);
    return say(value_sentence(*chosen));
  }

  // A refused answer may have no row for the output asked about, so its name is looked up in the
  // descriptor, and the reply can still say which output is missing and why.
  if (refused && !stems.empty() && context.capability_path)
    if (const auto path = split_open_path(*context.capability_path))
      if (const CapData* cap = find_descriptor_capability(path->first, path->second))
        if (const Output* output = find_output_by_words(cap->outputs, stems, rest))
          return say("There is no " + output->meaning + " for these inputs: " + context.answer_message);

  // Only a found input is answered; a refusal from match_input is not passed on, and the question
  // stays unmatched.
  const InputLookup input = match_input(context.inputs, rest);
  if (!input.input) return NoMatch{};
  return say(input.input->symbol + " (" + input.input->meaning + ") is set to " + input.input->value +
             unit_part(input.input->unit) + ".");
}

}  // namespace velkor
