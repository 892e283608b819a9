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

namespace {

// The working integers of ratio_to_f64, kept per thread so that a division allocates nothing
// once they have grown to the size of its operands.
struct RatioScratch {
  mpz_t shifted, quotient, remainder;
  RatioScratch() {
    mpz_init(shifted);
    mpz_init(quotient);
    mpz_init(remainder);
  }
  ~RatioScratch() {
    mpz_clear(shifted);
    mpz_clear(quotient);
    mpz_clear(remainder);
  }
  RatioScratch(const RatioScratch&) = delete;
  RatioScratch& operator=(const RatioScratch&) = delete;
};

RatioScratch& ratio_scratch() {
  thread_local RatioScratch scratch;
  return scratch;
}

// A thread keeps no more than this many limbs of scratch between divisions.
constexpr std::size_t kScratchLimbsKept = 1024;

void trim_scratch(mpz_ptr z) {
  if (mpz_size(z) > kScratchLimbsKept) mpz_realloc2(z, 64);
}

}  // namespace

double ratio_to_f64(mpz_srcptr n, mpz_srcptr d) {
  static_assert(GMP_LIMB_BITS == 64);
  if (mpz_sgn(n) == 0) return 0.0;
  const bool negative = (mpz_sgn(n) < 0) != (mpz_sgn(d) < 0);
  // Magnitudes as views of the operands' own limbs.
  mpz_t n_view, d_view;
  mpz_srcptr a = mpz_roinit_n(n_view, mpz_limbs_read(n), static_cast<mp_size_t>(mpz_size(n)));
  mpz_srcptr b = mpz_roinit_n(d_view, mpz_limbs_read(d), static_cast<mp_size_t>(mpz_size(d)));
  // Scale so that the integer quotient holds 55 or 56 bits: two more than a double keeps, so
  // that the rounding bit and one more are known exactly, and the remainder is the sticky part.
  const std::int64_t g = 55 + static_cast<std::int64_t>(mpz_sizeinbase(b, 2)) -
                         static_cast<std::int64_t>(mpz_sizeinbase(a, 2));
  RatioScratch& s = ratio_scratch();
  if (g >= 0) {
    mpz_mul_2exp(s.shifted, a, static_cast<mp_bitcnt_t>(g));
    a = s.shifted;
  } else {
    mpz_mul_2exp(s.shifted, b, static_cast<mp_bitcnt_t>(-g));
    b = s.shifted;
  }
  mpz_tdiv_qr(s.quotient, s.remainder, a, b);
  const std::uint64_t qword = mpz_get_ui(s.quotient);
  const std::int64_t width = static_cast<std::int64_t>(mpz_sizeinbase(s.quotient, 2));
  const bool exact_rest = mpz_sgn(s.remainder) == 0;
  trim_scratch(s.shifted);
  trim_scratch(s.remainder);
  const std::int64_t exponent = width - g - 1;  // value lies in [2^exponent, 2^(exponent+1))
  const double zero = negative ? -0.0 : 0.0;
  if (exponent < -1075) return zero;
  const std::int64_t keep = exponent <= -1023 ? exponent + 1075 : 53;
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

double fraction_to_f64(const ExactRatio& q) { return ratio_to_f64(q.num(), q.den()); }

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
