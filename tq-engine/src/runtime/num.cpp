// Number texts and exact numbers of the value runtime.
// GMP's own conversions to double truncate; the ones here round to nearest with ties to even, as
// Python's do.
#include "num.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "float_text.h"

namespace tq {

// [1] Texts ------------------------------------------------------------------------------------

std::string format_py_float(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  ShortestDecimal s = shortest_decimal(d);
  if (s.exponent >= -4 && s.exponent < 16) return plain_notation(s);
  return exponent_notation(s, 2);
}

std::string format_py_int(std::int64_t i) { return std::to_string(i); }

std::string format_py_int(const BigInt& n) {
  std::string out(mpz_sizeinbase(n.get(), 10) + 2, '\0');
  mpz_get_str(out.data(), 10, n.get());
  out.resize(std::strlen(out.c_str()));
  return out;
}

// [2] Integers of any size -----------------------------------------------------------------------

BigInt BigInt::from_u64(std::uint64_t v) {
  BigInt out;
  mpz_import(out.z_, 1, -1, sizeof v, 0, 0, &v);
  return out;
}

std::optional<BigInt> BigInt::from_decimal(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  BigInt out;
  mpz_set_str(out.z_, std::string(digits).c_str(), 10);
  if (text[0] == '-') mpz_neg(out.z_, out.z_);
  return out;
}

// [3] Exact ratios -------------------------------------------------------------------------------

ExactRatio::ExactRatio(const BigInt& n) {
  mpq_init(q_);
  mpq_set_z(q_, n.get());
}

ExactRatio::ExactRatio(const BigInt& num, const BigInt& den) {
  mpq_init(q_);
  mpz_set(mpq_numref(q_), num.get());
  mpz_set(mpq_denref(q_), den.get());
  mpq_canonicalize(q_);
}

ExactRatio ExactRatio::from_i64(std::int64_t n) { return ExactRatio(BigInt(n)); }

// [4] Conversions to and from doubles ----------------------------------------------------------------

namespace {

// m × 2^e for an integer m that the result holds exactly, or an overflow to infinity; the
// exponent is clamped first so that no int overflows on the way.
double scale_exact(double m, std::int64_t e) {
  if (e > 4000) e = 4000;
  if (e < -4000) e = -4000;
  return std::ldexp(m, static_cast<int>(e));
}

}  // namespace

double big_int_to_f64(const BigInt& n) {
  const std::uint64_t bits = n.bit_length();
  if (bits == 0) return 0.0;
  double magnitude;
  if (bits <= 64) {
    magnitude = static_cast<double>(static_cast<std::uint64_t>(mpz_get_ui(n.get())));
  } else {
    // The top 64 bits with a sticky bit for everything below them: the sticky bit sits far below
    // the rounding position of a double, so the one conversion of the 64-bit word rounds right.
    const std::uint64_t shift = bits - 64;
    BigInt top;
    mpz_tdiv_q_2exp(top.get(), n.get(), shift);
    std::uint64_t word = mpz_get_ui(top.get());
    if (mpz_scan1(n.get(), 0) < shift) word |= 1;
    magnitude = scale_exact(static_cast<double>(word), static_cast<std::int64_t>(shift));
  }
  return n.sign() < 0 ? -magnitude : magnitude;
}

double fraction_to_f64(const ExactRatio& q) {
  if (q.sign() == 0) return 0.0;
  const bool negative = q.sign() < 0;
  BigInt a, b;
  mpz_abs(a.get(), q.num());
  mpz_set(b.get(), q.den());
  // Scale so that the integer quotient holds 55 or 56 bits: two more than a double keeps, so
  // that the rounding bit and one more are known exactly, and the remainder is the sticky part.
  const std::int64_t g = 55 + static_cast<std::int64_t>(b.bit_length()) - static_cast<std::int64_t>(a.bit_length());
  if (g >= 0)
    mpz_mul_2exp(a.get(), a.get(), static_cast<mp_bitcnt_t>(g));
  else
    mpz_mul_2exp(b.get(), b.get(), static_cast<mp_bitcnt_t>(-g));
  BigInt quotient, remainder;
  mpz_tdiv_qr(quotient.get(), remainder.get(), a.get(), b.get());
  const std::uint64_t qword = mpz_get_ui(quotient.get());
  const std::int64_t width = static_cast<std::int64_t>(quotient.bit_length());
  const std::int64_t exponent = width - g - 1;  // value lies in [2^exponent, 2^(exponent+1))
  const double zero = negative ? -0.0 : 0.0;
  if (exponent < -1075) return zero;
  const std::int64_t keep = exponent <= -1023 ? exponent + 1075 : 53;
  const bool exact_rest = remainder.sign() == 0;
  double magnitude;
  if (keep == 0) {
    // Between 2^-1075 and the smallest subnormal: exactly half of it ties to the even zero.
    const bool exactly_half = std::has_single_bit(qword) && exact_rest;
    magnitude = exactly_half ? 0.0 : std::ldexp(1.0, -1074);
  } else {
    const std::int64_t drop = width - keep;
    std::uint64_t kept = qword >> drop;
    const std::uint64_t dropped = qword & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (dropped > half || (dropped == half && (!exact_rest || (kept & 1)))) ++kept;
    magnitude = scale_exact(static_cast<double>(kept), exponent - keep + 1);
  }
  return negative ? -magnitude : magnitude;
}

ExactRatio exact_ratio_of_f64(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::int64_t biased = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  BigInt num, den(1);
  std::int64_t shift;  // the value is num × 2^shift
  if (biased == 0) {
    num = BigInt::from_u64(fraction);
    shift = -1074;
  } else {
    num = BigInt::from_u64(fraction | (std::uint64_t{1} << 52));
    shift = biased - 1075;
  }
  if (shift >= 0)
    mpz_mul_2exp(num.get(), num.get(), static_cast<mp_bitcnt_t>(shift));
  else
    mpz_mul_2exp(den.get(), den.get(), static_cast<mp_bitcnt_t>(-shift));
  if (std::signbit(x)) mpz_neg(num.get(), num.get());
  return ExactRatio(num, den);
}

}  // namespace tq
