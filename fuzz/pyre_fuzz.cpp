// Python-syntax patterns translated, compiled and applied with split and fullmatch.
// Byte 0 holds the flags; then the pattern, a NUL byte, and the subject text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <variant>

#include "pyre.h"

namespace {

void check_span(const std::optional<tq::ByteSpan>& span, std::string_view text) {
  if (span && (span->first > span->second || span->second > text.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = all.find('\0');
  const std::string_view pattern = all.substr(0, nul);
  const std::string_view text = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);
  // Mostly the flags the module offers; bit 0 now and then asks for one it does not.
  const std::int64_t flags = data[0] & (tq::kReIgnoreCase | tq::kReMultiline | tq::kReDotAll |
                                        tq::kReVerbose | 1);

  tq::translate_py_pattern(pattern, (flags & tq::kReMultiline) != 0);
  auto built = tq::build_compiled_pattern(pattern, flags);
  auto* compiled = std::get_if<tq::CompiledPattern>(&built);
  if (!compiled) return 0;

  auto pieces = tq::re_split_spans(*compiled, text);
  if (auto* spans = std::get_if<0>(&pieces))
    for (const auto& span : *spans) check_span(span, text);
  auto full = tq::re_fullmatch_spans(*compiled, text);
  if (auto* match = std::get_if<0>(&full); match && *match) {
    if (match->value().size() != compiled->group_count + 1) std::abort();
    for (const auto& span : **match) check_span(span, text);
    if ((*match)->front() != tq::ByteSpan{0, text.size()}) std::abort();
  }
  return 0;
}
