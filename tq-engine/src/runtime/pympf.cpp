// Multi-precision floats of the value runtime on MPFR: the per-thread precision and constant
// cache, conversions, arithmetic with guard bits, and the rounding of results for callers.
#include "pympf.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace tq {

// MPFR and GMP take 64-bit integers as long.
static_assert(sizeof(long) == 8);

// [1] BigFloat -------------------------------------------------------------------------------

BigFloat::BigFloat(std::uint64_t precision_bits) {
  mpfr_init2(value_, static_cast<mpfr_prec_t>(precision_bits));
}

// Taking the original's precision first makes the copy exact, as mpfr_set then has nothing to
// round.
BigFloat::BigFloat(const BigFloat& other) {
  mpfr_init2(value_, mpfr_get_prec(other.value_));
  mpfr_set(value_, other.value_, MPFR_RNDN);
}

// Starts as a number of the smallest precision and swaps, so the source keeps a live mpfr_t that
// its own destructor can still clear.
BigFloat::BigFloat(BigFloat&& other) noexcept {
  mpfr_init2(value_, MPFR_PREC_MIN);
  mpfr_swap(value_, other.value_);
}

BigFloat& BigFloat::operator=(const BigFloat& other) {
  // mpfr_set_prec discards the stored value, so a self-assignment that went on would lose the
  // number.
  if (this == &other) return *this;
  mpfr_set_prec(value_, mpfr_get_prec(other.value_));
  mpfr_set(value_, other.value_, MPFR_RNDN);
  return *this;
}

// The two numbers trade places; this object's former storage is cleared later by the destructor of
// other, not here.
BigFloat& BigFloat::operator=(BigFloat&& other) noexcept {
  mpfr_swap(value_, other.value_);
  return *this;
}

BigFloat::~BigFloat() { mpfr_clear(value_); }

// [2] Per-thread context ---------------------------------------------------------------------

namespace {

// MPFR keeps its constants (log 2, pi, ...) in thread-local caches that its decimal reading and
// general power fill; owning them here releases them when the thread ends.
struct ConstantCache {
  ConstantCache() = default;
  ConstantCache(const ConstantCache&) = delete;
  ConstantCache& operator=(const ConstantCache&) = delete;
  ~ConstantCache() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

struct ConstantCacheCell {
  std::optional<ConstantCache> cache;
  bool borrowed = false;
};

std::uint64_t& precision_cell() {
  thread_local std::uint64_t precision = 53;
  return precision;
}

ConstantCacheCell& cache_cell() {
  thread_local ConstantCacheCell cell;
  return cell;
}

// Exclusive use of the thread's constant cache for one reading or one power; these never nest,
// so a second borrow is a defect.
class CacheBorrow {
 public:
  CacheBorrow() : cell_(cache_cell()) {
    if (cell_.borrowed) py_defect("the constant cache is already in use");
    // Made at the first borrow, so a thread that reads no decimal text and takes no general power
    // has no cache to free.
    if (!cell_.cache) cell_.cache.emplace();
    cell_.borrowed = true;
  }
  // Runs on early returns and exceptions too, so the flag cannot stay set once the borrow is over.
  ~CacheBorrow() { cell_.borrowed = false; }
  CacheBorrow(const CacheBorrow&) = delete;
  CacheBorrow& operator=(const CacheBorrow&) = delete;

 private:
  ConstantCacheCell& cell_;
};

// Room for the guard bits on top of the largest precision MPFR accepts.
constexpr std::uint64_t kMaxContextPrecision = static_cast<std::uint64_t>(MPFR_PREC_MAX) - 128;

// A context of 200 bits gives 264; one of 53 or fewer gives 117. The extra bits absorb the
// rounding of intermediate steps before mpf_result rounds to the context.
std::uint64_t working_precision() { return std::max<std::uint64_t>(mpf_precision(), 53) + 64; }

}  // namespace

std::uint64_t mpf_precision() { return precision_cell(); }

void set_mpf_precision(std::uint64_t bits) {
  // A request of 0 becomes MPFR's minimum and a huge one the maximum above, so adding the guard
  // bits cannot pass MPFR_PREC_MAX.
  precision_cell() = std::clamp<std::uint64_t>(bits, MPFR_PREC_MIN, kMaxContextPrecision);
}

bool mpf_constant_cache_ready() { return cache_cell().cache.has_value(); }

// [3] Construction ---------------------------------------------------------------------------

std::uint64_t mpf_conversion_precision() { return std::max<std::uint64_t>(mpf_precision(), 64); }

BigFloat mpf_from_i64(std::int64_t v, std::uint64_t precision_bits) {
  // 64 bits hold any int64 exactly, even when the caller asks for less.
  BigFloat r(std::max<std::uint64_t>(precision_bits, 64));
  mpfr_set_si(r.get(), static_cast<long>(v), MPFR_RNDN);
  return r;
}

BigFloat mpf_from_f64(double v, std::uint64_t precision_bits) {
  BigFloat r(std::max<std::uint64_t>(precision_bits, 53));
  mpfr_set_d(r.get(), v, MPFR_RNDN);
  return r;
}

// Holds the constant cache while reading, so it must not be called inside another CacheBorrow on
// the same thread. Text that mpfr_set_str does not accept as a whole gives NaN, not an error.
BigFloat parse_mpf_decimal(std::string_view text, std::uint64_t precision_bits) {
  CacheBorrow borrow;
  BigFloat r(precision_bits);
  std::string nul_terminated(text);
  if (mpfr_set_str(r.get(), nul_terminated.c_str(), 10, MPFR_RNDN) != 0) {
    mpfr_set_nan(r.get());
  }
  return r;
}

BigFloat mpf_from_mpz(mpz_srcptr v) {
  // mpz_sizeinbase leaves out the sign and the NUL, hence the 2, and may count one digit too many
  // in base 10. The buffer is therefore cut back to the text really written.
  std::string digits(mpz_sizeinbase(v, 10) + 2, '\0');
  mpz_get_str(digits.data(), 10, v);
  digits.resize(std::char_traits<char>::length(digits.c_str()));
  return parse_mpf_decimal(digits, mpf_conversion_precision());
}

// Numerator, denominator and quotient may each be rounded. The two conversions borrow the constant
// cache one after the other, not nested.
BigFloat mpf_from_mpq(mpq_srcptr v) {
  BigFloat n = mpf_from_mpz(mpq_numref(v));
  BigFloat d = mpf_from_mpz(mpq_denref(v));
  BigFloat r(mpf_conversion_precision());
  mpfr_div(r.get(), n.get(), d.get(), MPFR_RNDN);
  return r;
}

// [4] Arithmetic -----------------------------------------------------------------------------

bool mpf_op_from_text(std::string_view text, MpfOp& op) {
  if (text == "+") op = MpfOp::Add;
  else if (text == "-") op = MpfOp::Sub;
  else if (text == "*") op = MpfOp::Mul;
  else if (text == "/") op = MpfOp::Div;
  else if (text == "**") op = MpfOp::Pow;
  else return false;
  return true;
}

namespace {

// Splits on the exponent: an integer below 1e9 in magnitude goes to mpfr_pow_ui, which takes a
// base of either sign. Other exponents go to mpfr_pow when the base is positive or NaN.
std::variant<BigFloat, MpfFailure> mpf_power(const BigFloat& x, const BigFloat& y,
                                             std::uint64_t w) {
  BigFloat r(w);
  // Infinities and NaN are not integers to MPFR, so they skip this path. The bound keeps the
  // conversion to long and the negation of k in range.
  bool small_integer = mpfr_integer_p(y.get()) && std::fabs(mpfr_get_d(y.get(), MPFR_RNDN)) < 1e9;
  if (small_integer) {
    // Caught first, because the 1 / t step below would turn zero to a negative power into an
    // infinity.
    if (mpfr_zero_p(x.get()) && mpfr_sgn(y.get()) < 0) return MpfFailure::ZeroDivision;
    long k = mpfr_get_si(y.get(), MPFR_RNDN);
    if (k >= 0) {
      mpfr_pow_ui(r.get(), x.get(), static_cast<unsigned long>(k), MPFR_RNDN);
      return r;
    }
    // An exponent of -3 is computed as 1 / x^3, two rounded steps at w bits.
    BigFloat t(w);
    mpfr_pow_ui(t.get(), x.get(), static_cast<unsigned long>(-k), MPFR_RNDN);
    mpfr_ui_div(r.get(), 1, t.get(), MPFR_RNDN);
    return r;
  }
  // NaN is tested first because mpfr_sgn has no sign to give for it. It joins the positive bases
  // so that mpfr_pow carries it through.
  bool positive_base = mpfr_nan_p(x.get()) || (mpfr_inf_p(x.get()) && mpfr_sgn(x.get()) > 0) ||
                       (mpfr_regular_p(x.get()) && mpfr_sgn(x.get()) > 0);
  if (positive_base) {
    CacheBorrow borrow;
    mpfr_pow(r.get(), x.get(), y.get(), MPFR_RNDN);
    return r;
  }
  if (mpfr_zero_p(x.get()) && !mpfr_signbit(x.get())) {
    if (!mpfr_nan_p(y.get()) && mpfr_sgn(y.get()) < 0) return MpfFailure::ZeroDivision;
    mpfr_set_zero(r.get(), 1);
    return r;
  }
  // A negative base with a fractional exponent, such as (-2) ** 0.5, has no real value;
  // mpf_binary_op reports it as unsupported.
  return MpfFailure::ComplexPower;
}

}  // namespace

std::variant<BigFloat, MpfFailure> mpf_arith(const BigFloat& a, const BigFloat& b, MpfOp op) {
  std::uint64_t w = working_precision();
  BigFloat r(w);
  switch (op) {
    case MpfOp::Add: mpfr_add(r.get(), a.get(), b.get(), MPFR_RNDN); return r;
    case MpfOp::Sub: mpfr_sub(r.get(), a.get(), b.get(), MPFR_RNDN); return r;
    case MpfOp::Mul: mpfr_mul(r.get(), a.get(), b.get(), MPFR_RNDN); return r;
    case MpfOp::Div:
      // Zeros of both signs fail here, even for 0 / 0, where MPFR itself would give an infinity or
      // NaN.
      if (mpfr_zero_p(b.get())) return MpfFailure::ZeroDivision;
      mpfr_div(r.get(), a.get(), b.get(), MPFR_RNDN);
      return r;
    case MpfOp::Pow: return mpf_power(a, b, w);
  }
  return r;
}

int mpf_order(const BigFloat& a, const BigFloat& b) {
  // mpfr_cmp returns 0 for a NaN, which would read as equal, so NaN has to be caught before it.
  if (mpfr_unordered_p(a.get(), b.get())) return kMpfUnordered;
  int c = mpfr_cmp(a.get(), b.get());
  return (c > 0) - (c < 0);
}

// [5] Results --------------------------------------------------------------------------------

double mpf_to_f64(const BigFloat& x) {
  mpfr_srcptr v = x.get();
  // NaN, infinities and zeros have no meaningful limbs or exponent, so they are settled before the
  // mantissa is read.
  if (mpfr_nan_p(v)) return std::nan("");
  if (mpfr_inf_p(v)) return mpfr_sgn(v) > 0 ? HUGE_VAL : -HUGE_VAL;
  if (mpfr_zero_p(v)) return 0.0;

  // The limbs are stored least significant first; the top limb is normalised (top bit set) and
  // the lower limbs only decide ties.
  const mp_limb_t* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(v));
  // Rounds up to whole limbs: with 64-bit limbs, 117 bits take 2 and 64 bits take 1.
  std::size_t count = (static_cast<std::size_t>(mpfr_get_prec(v)) + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
  std::uint64_t top = limbs[count - 1];
  bool sticky = false;
  for (std::size_t i = 0; i + 1 < count; ++i) sticky = sticky || limbs[i] != 0;

  // Keeps the top 53 bits and compares the 11 dropped ones with 0x400, half a unit of m. On that
  // exact half, a sticky bit or an odd m rounds up. A carry to 2^53 is still exact as a double.
  std::uint64_t m = top >> 11;
  std::uint64_t dropped = top & 0x7FF;
  if (dropped > 0x400 || (dropped == 0x400 && (sticky || (m & 1)))) ++m;
  // MPFR's mantissa lies in [1/2, 1), so the value is m * 2^(exp - 53). For 1.0 the exponent is 1
  // and m is 2^52, giving 2^52 * 2^-52 = 1. A magnitude beyond the double range becomes an
  // infinity here.
  double magnitude = std::scalbn(static_cast<double>(m), static_cast<int>(mpfr_get_exp(v)) - 53);
  return mpfr_signbit(v) ? -magnitude : magnitude;
}

std::variant<double, BigFloat> mpf_result(BigFloat x) {
  std::uint64_t p = mpf_precision();
  if (p < 54) return mpf_to_f64(x);
  // Zeros, infinities and NaN have no digits to round, and a number of p bits or fewer keeps its
  // own precision instead of being widened.
  if (mpfr_regular_p(x.get()) && x.precision() > p) {
    mpfr_prec_round(x.get(), static_cast<mpfr_prec_t>(p), MPFR_RNDN);
  }
  return x;
}

// [6] Values of kind mpf ------------------------------------------------------------------------

namespace {

// Arithmetic and order are passed on to mpf_binary_op and mpf_compare, which convert both operands
// themselves, since either side may be the mpf.
struct MpfBox final : DelegatedBox {
  explicit MpfBox(BigFloat v) : value(std::move(v)) {}
  BigFloat value;

  // Shows the digits of the nearest double, so numbers that differ beyond 53 bits can print alike.
  std::string repr() const override { return "mpf('" + format_py_float(mpf_to_f64(value)) + "')"; }
  bool truthy() const override { return !mpfr_zero_p(value.get()); }
  PyResult<double> to_float() const override { return mpf_to_f64(value); }
  std::optional<PyResult<PyValue>> binary_op(const PyValue& a, const PyValue& b,
                                             PyBinaryOp op) const override {
    return mpf_binary_op(a, b, py_op_text(op));
  }
  Ordering compare(const PyValue& a, const PyValue& b) const override { return mpf_compare(a, b); }
  // Goes through mpf_compare, so a NaN is not equal even to itself.
  bool equals(const PyValue& a, const PyValue& b) const override {
    return mpf_compare(a, b) == Ordering::Equal;
  }
  std::optional<PyResult<PyValue>> negate() const override {
    // The flipped copy passes through new_py_mpf, so it is rounded to the context precision and
    // comes back as a float at 53 bits or less.
    BigFloat flipped = value;
    mpfr_neg(flipped.get(), flipped.get(), MPFR_RNDN);
    return PyResult<PyValue>(new_py_mpf(std::move(flipped)));
  }
  std::optional<PyResult<PyValue>> absolute() const override {
    BigFloat magnitude = value;
    mpfr_abs(magnitude.get(), magnitude.get(), MPFR_RNDN);
    return PyResult<PyValue>(new_py_mpf(std::move(magnitude)));
  }
  json::Value to_json() const override { return py_to_json(PyValue::from_float(mpf_to_f64(value))); }
};

}  // namespace

// The reference points into the value's box and must not be used once that box is gone.
const BigFloat& py_mpf(const PyValue& v) {
  if (!v.is(PyKind::Mpf)) py_defect("an mpf was expected");
  return v.box_as<MpfBox>().value;
}

std::optional<BigFloat> mpf_from_value(const PyValue& v) {
  // At least 64 bits, so bool, int and float convert exactly, while a big int or a fraction may be
  // rounded.
  std::uint64_t q = mpf_conversion_precision();
  switch (v.kind()) {
    case PyKind::Bool: return mpf_from_i64(v.bool_value() ? 1 : 0, q);
    case PyKind::Int: return mpf_from_i64(v.int_value(), q);
    case PyKind::Float: return mpf_from_f64(v.float_value(), q);
    case PyKind::BigInt: return mpf_from_mpz(py_big_int(v).get());
    case PyKind::Fraction: return mpf_from_mpq(py_fraction(v).get());
    case PyKind::Mpf: return py_mpf(v);
    default: return std::nullopt;
  }
}

std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
  if (!a.is(PyKind::Mpf) && !b.is(PyKind::Mpf)) return std::nullopt;
  if (a.is(PyKind::Complex) || b.is(PyKind::Complex)) return std::nullopt;
  std::optional<BigFloat> x = mpf_from_value(a);
  std::optional<BigFloat> y = mpf_from_value(b);
  MpfOp mop{};
  // Once the pair is taken, the answer is final: an operand that does not convert or an operator
  // outside the five is a type error, not nothing.
  if (!x || !y || !mpf_op_from_text(op, mop)) {
    return PyResult<PyValue>(PyError::type("unsupported operand type(s) for " + std::string(op)));
  }
  std::variant<BigFloat, MpfFailure> r = mpf_arith(*x, *y, mop);
  if (auto* failure = std::get_if<MpfFailure>(&r)) {
    if (*failure == MpfFailure::ZeroDivision) return PyResult<PyValue>(PyError::zero_division());
    return PyResult<PyValue>(PyError::unsupported("a complex power (mpc) of a negative mpf"));
  }
  return PyResult<PyValue>(new_py_mpf(std::move(std::get<BigFloat>(r))));
}

Ordering mpf_compare(const PyValue& a, const PyValue& b) {
  std::optional<BigFloat> x = mpf_from_value(a);
  std::optional<BigFloat> y = mpf_from_value(b);
  if (!x || !y) return Ordering::Unordered;
  int o = mpf_order(*x, *y);
  if (o == kMpfUnordered) return Ordering::Unordered;
  return o < 0 ? Ordering::Less : o > 0 ? Ordering::Greater : Ordering::Equal;
}

// The guard bits end here: at a context of 100 bits, a sum held at 164 bits is rounded to 100.
PyValue new_py_mpf(BigFloat x) {
  std::variant<double, BigFloat> r = mpf_result(std::move(x));
  if (auto* d = std::get_if<double>(&r)) return PyValue::from_float(*d);
  return box_py_mpf(std::move(std::get<BigFloat>(r)));
}

// Skips mpf_result, so an mpf can exist even at a context of 53 bits, where new_py_mpf gives a
// float.
PyValue box_py_mpf(BigFloat x) { return PyValue::adopt(PyKind::Mpf, new MpfBox(std::move(x))); }

}  // namespace tq
