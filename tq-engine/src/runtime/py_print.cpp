// Printing of values: str(x) and repr(x) as Python writes them, the quoting of texts, the parts
// of complex numbers, and the decimal text of big integers with Python's digit limit.
#include <cmath>
#include <cstring>

#include "py.h"

namespace tq {

namespace {

// The limit counts digits without the sign, and a number of exactly 4300 digits still prints. The
// bit lengths 14285 and 14288 in bigint_to_decimal are derived from this value, so the three must
// change together.
constexpr std::uint64_t kMaxDigits = 4300;

// In UTF-8 a byte of the form 10xxxxxx continues a character. In the pair C3 A9, C3 masks to C0
// and counts as a start, while A9 masks to 80 and is skipped.
bool is_continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Characters (not bytes) before a byte offset of a UTF-8 text.
std::size_t chars_before(std::string_view text, std::size_t offset) {
  std::size_t n = 0;
  // An offset past the end gives the count for the whole text.
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (!is_continuation_byte(static_cast<unsigned char>(text[i]))) ++n;
  return n;
}

std::string join(const std::vector<std::string>& parts, std::string_view open, std::string_view close) {
  std::string out(open);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The separator goes before each item but the first, so an empty list of parts gives just the
    // two brackets.
    if (i) out += ", ";
    out += parts[i];
  }
  out += close;
  return out;
}

std::string repr_complex(PyComplex z) {
  const std::string im = format_py_complex_part(z.im);
  // Python leaves out the real part only when it is positive zero. Comparing with 0.0 also accepts
  // -0.0, so the sign bit has to be asked for separately: 0 and 2 give "2j", while a real part of
  // -0.0 keeps the bracketed form.
  const bool positive_zero_re = z.re == 0.0 && !std::signbit(z.re);
  if (positive_zero_re) return im + "j";
  // The imaginary text brings its own minus; otherwise a plus is put in to join the two parts, so
  // 1 and 2 give "(1+2j)".
  const std::string signed_im = im[0] == '-' ? im : "+" + im;
  return "(" + format_py_complex_part(z.re) + signed_im + "j)";
}

std::string repr_big_int(const BigInt& n) {
  PyResult<std::string> text = bigint_to_decimal(n);
  // A repr has no way to report an error, so a number over the digit limit is shown by its bit
  // length instead of failing the whole print.
  if (text.ok()) return std::move(text).value();
  return "<int of " + std::to_string(n.bit_length()) + " bits>";
}

std::string repr_match(const MatchBox& m) {
  const std::string_view subject = py_str_text(m.subject);
  // If group 0 has no span, both ends stay 0 and the match prints as span=(0, 0) with an empty
  // text.
  std::size_t start = 0, end = 0;
  if (!m.spans.empty() && m.spans[0]) std::tie(start, end) = *m.spans[0];
  // An empty match skips substr, which throws when its start lies past the end of the text.
  const std::string_view matched = end > start ? subject.substr(start, end - start) : std::string_view();
  // Spans are stored as byte offsets but Python reports characters. With a two-byte character
  // followed by "ab", a match of "a" at bytes 2 to 3 prints as span=(1, 2).
  return "<re.Match object; span=(" + std::to_string(chars_before(subject, start)) + ", " +
         std::to_string(chars_before(subject, end)) + "), match=" + quote_py_str(matched) + ">";
}

}  // namespace

std::string format_py_complex_part(double x) {
  std::string text = format_py_float(x);
  // Python writes the parts of a complex number without a trailing ".0": 3.0 becomes "3", and 1.5
  // stays as it is.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::string quote_py_str(std::string_view text) {
  const bool has_single = text.find('\'') != std::string_view::npos;
  const bool has_double = text.find('"') != std::string_view::npos;
  // Double quotes are chosen just when the text holds a single quote and no double one. With both
  // present the single quote wins and the inner single quotes are escaped below.
  const char quote = has_single && !has_double ? '"' : '\'';
  std::string out(1, quote);
  out.reserve(text.size() + 2);
  // The loop works on bytes. Those from 0x80 up match none of the escapes and are copied as they
  // are, which keeps multi-byte characters whole.
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == static_cast<unsigned char>(quote)) {
      out += '\\';
      out += quote;
    } else if (c < 0x20 || c == 0x7F) {
      // Other control bytes become two lowercase hex digits: 0x1B has high half 1 and low half 11,
      // giving \x1b.
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += quote;
  return out;
}

PyResult<std::string> bigint_to_decimal(const BigInt& n) {
  // The digit count follows from the bit length except for the four lengths where 4300 digits
  // begin; only those are converted before the count decides.
  const std::uint64_t bits = n.bit_length();
  const PyError too_long = PyError::value("Exceeds the limit (" + std::to_string(kMaxDigits) +
                                          " digits) for integer string conversion; use "
                                          "sys.set_int_max_str_digits() to increase the limit");
  // Refusing by bit length first keeps the cost of a huge number away from the conversion.
  if (bits > 14288) return too_long;
  std::string text = format_py_int(n);
  // 10^4300 lies between 2^14284 and 2^14285. A number of 14284 bits or fewer therefore has at
  // most 4300 digits, while one of 14285 bits may have 4300 or 4301 and must be counted.
  if (bits >= 14285) {
    const std::size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
    if (digits > kMaxDigits) return too_long;
  }
  return text;
}

std::vector<std::string> repr_items(std::span<const PyValue> items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  // Items go through py_repr, not py_str, so texts inside a container are quoted. Nested
  // containers recurse through here.
  for (const PyValue& item : items) out.push_back(py_repr(item));
  return out;
}

std::string py_str(const PyValue& v) {
  // Texts and fractions are the two kinds whose str differs from their repr; the rest fall through
  // to py_repr.
  if (v.is(PyKind::Str)) return std::string(py_str_text(v));
  if (v.is(PyKind::Fraction)) {
    const ExactRatio& q = py_fraction(v);
    BigInt num, den;
    mpz_set(num.get(), q.num());
    // A whole fraction prints as a plain integer: 6/1 gives "6", 3/4 gives "3/4".
    if (q.is_integer()) return format_py_int(num);
    mpz_set(den.get(), q.den());
    return format_py_int(num) + "/" + format_py_int(den);
  }
  return py_repr(v);
}

std::string py_repr(const PyValue& v) {
  switch (v.kind()) {
    case PyKind::None:
    case PyKind::Absent: return "None";
    case PyKind::Bool: return v.bool_value() ? "True" : "False";
    case PyKind::Int: return format_py_int(v.int_value());
    case PyKind::BigInt: return repr_big_int(py_big_int(v));
    case PyKind::Float: return format_py_float(v.float_value());
    case PyKind::Complex: return repr_complex(v.complex_value());
    case PyKind::Fraction: {
      const ExactRatio& q = py_fraction(v);
      BigInt num, den;
      mpz_set(num.get(), q.num());
      mpz_set(den.get(), q.den());
      return "Fraction(" + format_py_int(num) + ", " + format_py_int(den) + ")";
    }
    case PyKind::Str: return quote_py_str(py_str_text(v));
    // The read borrow is a temporary that lasts to the end of the return statement, so the list
    // stays held for reading while its items are printed.
    case PyKind::List: return join(repr_items(*read_items(v)), "[", "]");
    case PyKind::Tuple: {
      std::span<const PyValue> items = py_tuple_items(v);
      // A one-item tuple needs the trailing comma, since "(1)" would read as a bracketed number.
      if (items.size() == 1) return "(" + py_repr(items[0]) + ",)";
      return join(repr_items(items), "(", ")");
    }
    case PyKind::Dict: {
      std::vector<std::string> parts;
      for (const PyPair& p : *read_pairs(v)) parts.push_back(py_repr(p.key) + ": " + py_repr(p.value));
      return join(parts, "{", "}");
    }
    case PyKind::Set: {
      auto items = read_items(v);
      // "{}" already means an empty dict, so an empty set is written as a call.
      if (items->empty()) return "set()";
      return join(repr_items(*items), "{", "}");
    }
    case PyKind::Function: return "<function>";
    case PyKind::Pattern: return "re.compile(" + quote_py_str(v.box_as<PatternBox>().pattern) + ")";
    case PyKind::Match: return repr_match(v.box_as<MatchBox>());
    case PyKind::Sym:
    case PyKind::Poly:
    case PyKind::Mpf: return v.box_as<DelegatedBox>().repr();
  }
  return "None";
}

}  // namespace tq
