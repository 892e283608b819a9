// The question reader's tokens and word forms: the tokenizer every reader text goes through, the
// reading form of a word, the reading words of a phrase and the common words the reader skips.
// All pure functions, safe on any thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

enum class TokenKind : std::uint8_t { Word = 0, Number = 1, Group = 2, Symbol = 3 };

struct Token {
  std::string text;  // lower-cased reading text (a number list's canonical text as is)
  std::string raw;   // as written, after the character normalisation
  double number = std::numeric_limits<double>::quiet_NaN();  // NaN unless kind is Number
  bool spaced = false;  // first token, or white space just before it
  TokenKind kind = TokenKind::Symbol;
};

// Reading limits: characters read from a text and tokens made from it.
inline constexpr std::size_t kQuestionCharLimit = 2000;
inline constexpr std::size_t kQuestionTokenLimit = 400;

std::vector<Token> tokenize_question(std::string_view text);
// The two halves of tokenize_question. The scan gives the tokens as the text is written, at most
// kQuestionTokenLimit of them, and is what a length limit counts: the rewriting passes that follow
// join ("SAE 30", "4.5 x 10^5") and split ("5-cm-diameter") tokens, so their count says nothing
// about how much of the text was read.
std::vector<Token> scan_tokens(std::string_view text);
void rewrite_tokens(std::vector<Token>& tokens);

// The reading form of a lower-case word: Greek letter names, plurals folded.
std::string normalize_word(std::string_view word);

// The reading words of a text, in order, duplicates kept, common words left out.
std::vector<std::string> phrase_words(std::string_view text);
// The same of a text whose tokens (tokenize_question of it) are already read.
std::vector<std::string> phrase_words(std::string_view text, std::span<const Token> tokens);

bool is_stop_word(std::string_view word);
// The common words, in their table order.
const std::vector<std::string_view>& stop_words();

// A decimal number as people write it: optional sign, digits with an optional fraction (".5" and
// "5." included) and an optional exponent; the nearest double (±inf or ±0 out of range).
std::optional<double> parse_decimal(std::string_view text);

}  // namespace tq
