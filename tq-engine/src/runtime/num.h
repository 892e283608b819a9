// Number texts and exact numbers of the value runtime: Python's repr of floats, the decimal text
// of integers of any size, and the integers and fractions of any size (on GMP) with their
// correctly rounded conversions to and from doubles.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

// [1] Texts ------------------------------------------------------------------------------------

// Python's repr of a double: shortest round-trip digits, exponent form below 1e-4 and from 1e16
// with at least two exponent digits ("1e-05", "1e+16"), "inf", "-inf", "nan".
std::string format_py_float(double d);

// The decimal text of an integer.
std::string format_py_int(std::int64_t i);

class BigInt;
// The decimal text of an integer of any size ("-" before negatives), without a digit limit.
std::string format_py_int(const BigInt& n);

// [2] Integers of any size -----------------------------------------------------------------------

class BigInt {
 public:
  BigInt() { mpz_init(z_); }
  explicit BigInt(std::int64_t v) { mpz_init_set_si(z_, v); }
  static BigInt from_u64(std::uint64_t v);
  // An optional sign and decimal digits, nothing else.
  static std::optional<BigInt> from_decimal(std::string_view text);
  BigInt(const BigInt& o) { mpz_init_set(z_, o.z_); }
  BigInt(BigInt&& o) noexcept {
    mpz_init(z_);
    mpz_swap(z_, o.z_);
  }
  BigInt& operator=(const BigInt& o) {
    mpz_set(z_, o.z_);
    return *this;
  }
  BigInt& operator=(BigInt&& o) noexcept {
    mpz_swap(z_, o.z_);
    return *this;
  }
  ~BigInt() { mpz_clear(z_); }

  mpz_srcptr get() const { return z_; }
  mpz_ptr get() { return z_; }

  int sign() const { return mpz_sgn(z_); }
  // Bit length of the magnitude; 0 for zero.
  std::uint64_t bit_length() const { return sign() == 0 ? 0 : mpz_sizeinbase(z_, 2); }
  bool fits_i64() const { return mpz_fits_slong_p(z_) != 0; }
  // Only when fits_i64().
  std::int64_t to_i64() const { return mpz_get_si(z_); }
  bool is_odd() const { return mpz_odd_p(z_) != 0; }

  friend bool operator==(const BigInt& a, const BigInt& b) { return mpz_cmp(a.z_, b.z_) == 0; }
  friend int compare(const BigInt& a, const BigInt& b) { return mpz_cmp(a.z_, b.z_); }

 private:
  mpz_t z_;
};

// [3] Exact ratios: lowest terms, positive denominator, zero as 0/1 ---------------------------------

class ExactRatio {
 public:
  ExactRatio() { mpq_init(q_); }
  explicit ExactRatio(const BigInt& n);
  // Reduces; the denominator must not be zero.
  ExactRatio(const BigInt& num, const BigInt& den);
  static ExactRatio from_i64(std::int64_t n);
  ExactRatio(const ExactRatio& o) {
    mpq_init(q_);
    mpq_set(q_, o.q_);
  }
  ExactRatio(ExactRatio&& o) noexcept {
    mpq_init(q_);
    mpq_swap(q_, o.q_);
  }
  ExactRatio& operator=(const ExactRatio& o) {
    mpq_set(q_, o.q_);
    return *this;
  }
  ExactRatio& operator=(ExactRatio&& o) noexcept {
    mpq_swap(q_, o.q_);
    return *this;
  }
  ~ExactRatio() { mpq_clear(q_); }

  mpq_srcptr get() const { return q_; }
  mpq_ptr get() { return q_; }
  mpz_srcptr num() const { return mpq_numref(q_); }
  mpz_srcptr den() const { return mpq_denref(q_); }
  int sign() const { return mpq_sgn(q_); }
  bool is_integer() const { return mpz_cmp_ui(den(), 1) == 0; }

  friend bool operator==(const ExactRatio& a, const ExactRatio& b) { return mpq_equal(a.q_, b.q_) != 0; }
  friend int compare(const ExactRatio& a, const ExactRatio& b) { return mpq_cmp(a.q_, b.q_); }

 private:
  mpq_t q_;
};

// [4] Conversions to and from doubles, rounded to nearest with ties to even ---------------------

// The nearest double; beyond the double range the infinity of the sign.
double big_int_to_f64(const BigInt& n);

// The nearest double of n/d; beyond the range the infinity of the sign, below it a zero of the
// sign.
double fraction_to_f64(const ExactRatio& q);

// The nearest double of n/d for integers in any terms (d not zero, either sign): a common factor
// cannot change the rounded quotient, so nothing is reduced. An exact zero is +0.0.
double ratio_to_f64(mpz_srcptr n, mpz_srcptr d);

// An integer of any size seen through GMP without a copy: a big one shares its limbs, a 64-bit
// one lives in the view. Valid while the viewed integer lives.
class IntegerView {
 public:
  explicit IntegerView(const BigInt& n) : z_(n.get()) {}
  explicit IntegerView(std::int64_t v)
      : limb_(v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v)),
        z_(mpz_roinit_n(view_, &limb_, v < 0 ? -1 : v > 0 ? 1 : 0)) {}
  IntegerView(const IntegerView&) = delete;
  IntegerView& operator=(const IntegerView&) = delete;

  mpz_srcptr get() const { return z_; }
  int sign() const { return mpz_sgn(z_); }

 private:
  mp_limb_t limb_ = 0;
  mpz_t view_;
  mpz_srcptr z_;
};

// The exact value of a finite double.
ExactRatio exact_ratio_of_f64(double x);

}  // namespace tq
