// The runtime against Python itself: random cases from a fixed seed go to one python3 process per
// test, and every answer must match. Where the runtime departs from Python on purpose, the Python
// side applies the same rule, and the departures are listed next to that rule.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "py_test_util.h"

// Sends random cases as lines of text to one python3 process per test and compares its answers
// with the runtime's, string against string. Each test fills two vectors in step, the cases and
// our answers, then passes both to expect_same_as_python, which gets Python's side from
// ask_python. The generators build each operand twice from the same draw, as a runtime value and
// as text for the script, so both sides begin with equal inputs. Draws come from one seeded
// generator per test, so adding or moving a draw changes the cases after it.
extern char** environ;

using namespace tq;
using namespace tq::test;

namespace {

// Reads one case per line ("TAG args") and prints one answer per line: a repr, or the kind of
// the error ("ZeroDivision", "Overflow", "Value", "Type").
constexpr const char* kPythonSide = R"PY(
import struct, sys
from fractions import Fraction

def f64(h):
    return struct.unpack('<d', int(h, 16).to_bytes(8, 'little'))[0]

def operand(tok):
    kind, text = tok[0], tok[2:]
    if kind == 'b': return text == '1'
    if kind == 'i': return int(text, 16)
    if kind == 'f': return f64(text)
    n, d = text.split('/')
    return Fraction(int(n, 16), int(d, 16))

def small(x):
    return type(x) in (bool, int) and -2**63 <= x < 2**63

# Deliberate departures of the runtime from Python:
# 1. "/" of two 64-bit integers divides their doubles (an int beyond 2^53 is rounded first).
# 2. A 64-bit integer meets a float in "<", "<=" and "==" as a double.
# 3. "/" of two integers, one of them big, rounds their exact quotient, and an exact zero has
#    no sign: 0 / -(2^64) is 0.0.
def binary(op, a, b):
    if op == '/' and small(a) and small(b):
        return float(a) / float(b)
    if op == '/' and type(a) in (bool, int) and type(b) in (bool, int) and a == 0 and b != 0:
        return 0.0
    if op in ('<', '<=', '==') and (small(a) and type(b) is float or type(a) is float and small(b)):
        a, b = float(a), float(b)
    if op == '+': return a + b
    if op == '-': return a - b
    if op == '*': return a * b
    if op == '/': return a / b
    if op == '**': return a ** b
    if op == '<': return a < b
    if op == '<=': return a <= b
    return a == b

# 4. A Fraction beyond the double range converts to an infinity rather than failing.
def to_float(x):
    try:
        return float(x)
    except OverflowError:
        if type(x) is Fraction: return float('inf') if x > 0 else float('-inf')
        raise

NAMES = {ZeroDivisionError: 'ZeroDivision', OverflowError: 'Overflow', ValueError: 'Value', TypeError: 'Type'}
out = []
for line in sys.stdin:
    tag, _, rest = line.rstrip('\n').partition(' ')
    try:
        if tag == 'R': answer = repr(f64(rest))
        elif tag == 'A':
            op, a, b = rest.split(' ')
            answer = repr(binary(op, operand(a), operand(b)))
        elif tag == 'F': answer = repr(to_float(operand(rest)))
        elif tag == 'Q': answer = repr(f64(rest).as_integer_ratio())
        else: answer = repr(eval(rest))
    except Exception as e:
        answer = NAMES.get(type(e), type(e).__name__)
    out.append(answer)
sys.stdout.write('\n'.join(out) + '\n')
)PY";

// When python3 is not found, both python_missing and failure are set, so a caller has to look at
// python_missing first to tell a skip from a failure.
struct PythonAnswers {
  bool python_missing = false;
  std::string failure;
  std::vector<std::string> lines;
};

// Runs the script to its end on files instead of pipes, so this process never has to feed and
// drain the child at the same time. It needs a running test, since current_test_info() is null
// outside one.
PythonAnswers ask_python(const std::vector<std::string>& cases) {
  PythonAnswers answers;
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string stem = "velkor-py-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string in_path = (dir / (stem + ".in")).string(), out_path = (dir / (stem + ".out")).string();
  {
    // The inner scope closes the stream, and so flushes it, before the child opens the file;
    // otherwise Python could see only part of the cases.
    std::ofstream in(in_path, std::ios::binary);
    for (const std::string& c : cases) in << c << '\n';
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens happen in the child and become its standard input and output. Standard error is
  // left as it is, so a Python traceback shows up in the test's own output.
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = kPythonSide;
  char arg0[] = "python3", arg1[] = "-c";
  char* argv[] = {arg0, arg1, program.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns the error number itself instead of setting errno, which
  // is why rc goes to strerror below.
  const int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    answers.python_missing = rc == ENOENT;
    answers.failure = std::string("cannot start python3: ") + std::strerror(rc);
  } else {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first; a child
    // killed by a signal counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answers.failure = "python3 failed";
    std::ifstream out(out_path, std::ios::binary);
    for (std::string line; std::getline(out, line);) answers.lines.push_back(line);
  }
  std::filesystem::remove(in_path);
  std::filesystem::remove(out_path);
  return answers;
}

// Runs the cases through Python and compares with the runtime's answers, case by case.
void expect_same_as_python(const std::vector<std::string>& cases, const std::vector<std::string>& ours) {
  PythonAnswers python = ask_python(cases);
  // GTEST_SKIP and the ASSERT macros leave only this function, not the test that called it, so the
  // call belongs at the end of a test.
  if (python.python_missing) GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(python.failure.empty()) << python.failure;
  // Equal sizes make the indexing below valid; a test that pushed no answer for one of its cases
  // ends here.
  ASSERT_EQ(python.lines.size(), ours.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (python.lines[i] == ours[i]) continue;
    // Only the first ten mismatches are printed in full while the count goes on, so 25 mismatches
    // give ten reports and a final failure showing 25.
    if (++mismatches <= 10)
      ADD_FAILURE() << "case: " << cases[i] << "\n python: " << python.lines[i] << "\n ours:   " << ours[i];
  }
  EXPECT_EQ(mismatches, 0);
}

// Sixteen digits with leading zeros plus the terminator fill the 17 bytes. 1.0 becomes
// 3ff0000000000000, which f64 in the script turns back into the same double, so nan, infinities
// and -0.0 need no decimal form.
std::string hex64(std::uint64_t bits) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
  return buf;
}

std::string error_kind(const PyError& e) { return std::string(py_error_kind_name(e.kind)); }

template <class T>
std::string answer(const PyResult<T>& r) {
  if (!r.ok()) return error_kind(r.error());
  if constexpr (std::is_same_v<T, double>)
    return format_py_float(r.value());
  else
    return py_repr(r.value());
}

class Gen {
 public:
  explicit Gen(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t bits() { return rng_(); }
  // Both ends are included. The mapping from engine output to range is left to the standard
  // library, so one seed can give other cases with another library.
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return uniform(1, 100) <= percent; }

  // A double from its bits: anything, subnormals, or decimals that print near the switch
  // between plain and exponent notation.
  double any_double() {
    // The first choice takes raw bits and so also yields nan and infinities. The last parses up to
    // eight digits with an exponent: 12345678e-11 prints as 0.00012345678, while 12345678e-12
    // prints as 1.2345678e-05.
    switch (uniform(0, 3)) {
      case 0: return std::bit_cast<double>(bits());
      case 1: return std::bit_cast<double>(bits() & 0x800FFFFFFFFFFFFFull);  // subnormal or zero
      case 2: return std::ldexp(static_cast<double>(bits() >> uniform(0, 63)), uniform(-80, 80));
      default: {
        const std::string text = std::to_string(bits() % 100000000) + "e" + std::to_string(uniform(-30, 25));
        return std::strtod(text.c_str(), nullptr);
      }
    }
  }

  // A finite double of moderate size, now and then an integral one near an int.
  double finite_double() {
    if (chance(10)) return static_cast<double>(static_cast<std::int64_t>(bits()) >> uniform(0, 63));
    if (chance(3)) return chance(50) ? 0.0 : -0.0;
    // m has at most 53 bits, so it converts exactly, and the scaling keeps it below 2^133, far
    // from overflow.
    const double m = static_cast<double>(bits() >> 11) * (chance(50) ? 1 : -1);
    return std::ldexp(m, uniform(-120, 80));
  }

  // The result lies strictly between -2^n and 2^n for a drawn n. With n = 130 three words are
  // filled and the remainder keeps the low 130 bits; with n = 0 one word is filled and the result
  // is 0.
  BigInt big(int max_bits) {
    const int n = uniform(0, max_bits);
    std::vector<std::uint64_t> words(static_cast<std::size_t>(n / 64 + 1));
    for (auto& w : words) w = bits();
    BigInt out;
    mpz_import(out.get(), words.size(), -1, sizeof(std::uint64_t), 0, 0, words.data());
    mpz_fdiv_r_2exp(out.get(), out.get(), static_cast<mp_bitcnt_t>(n));
    if (chance(50)) mpz_neg(out.get(), out.get());
    return out;
  }

  // Adding 1 after taking the absolute value gives 1 to 2^max_bits, both included, so the result
  // can stand as a denominator or divisor.
  BigInt positive_big(int max_bits) {
    BigInt n = big(max_bits);
    mpz_abs(n.get(), n.get());
    mpz_add_ui(n.get(), n.get(), 1);
    return n;
  }

 private:
  std::mt19937_64 rng_;
};

// mpz_sizeinbase leaves out the sign, so two more bytes hold a minus and the terminator: -ff takes
// all four bytes. For ff one byte stays unused, and the resize cuts the string at the terminator.
std::string hex_text(mpz_srcptr n) {
  std::string out(mpz_sizeinbase(n, 16) + 2, '\0');
  mpz_get_str(out.data(), 16, n);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// An operand as the runtime holds it, and as the Python side reads it.
struct Operand {
  PyValue value;
  // A kind letter, a colon and the text, such as i:-ff. It must hold no space, because the script
  // splits a case at spaces.
  std::string token;
};

Operand integer_operand(const BigInt& n) { return {shrink_big_int(n), "i:" + hex_text(n.get())}; }

// The token is taken from q and not from the arguments, so Python gets the terms the runtime
// really holds: 6 over 3 is sent as q:2/1.
Operand fraction_operand(const BigInt& num, const BigInt& den) {
  ExactRatio q(num, den);
  return {box_fraction(q), "q:" + hex_text(q.num()) + "/" + hex_text(q.den())};
}

Operand arithmetic_operand(Gen& g) {
  switch (g.uniform(0, 9)) {
    case 0: {
      const bool b = g.chance(50);
      return {PyValue::from_bool(b), b ? "b:1" : "b:0"};
    }
    case 1:
    case 2: return integer_operand(BigInt(static_cast<std::int64_t>(g.bits()) >> g.uniform(0, 63)));
    case 3:
    case 4: return integer_operand(g.big(300));
    case 5: {
      // Near the edges of the 64-bit range, where results move between int and big int.
      BigInt n(g.chance(50) ? INT64_MAX : INT64_MIN);
      // The two steps move n by -4 to 4 in total. INT64_MAX + 1 is 2^63 and needs a big int, while
      // INT64_MAX - 1 stays a 64-bit one.
      mpz_add_ui(n.get(), n.get(), static_cast<unsigned long>(g.uniform(0, 4)));
      mpz_sub_ui(n.get(), n.get(), static_cast<unsigned long>(g.uniform(0, 4)));
      return integer_operand(n);
    }
    case 6:
    case 7:
    case 8: return fraction_operand(g.big(200), g.positive_big(200));
    default: {
      const double d = g.finite_double();
      return {PyValue::from_float(d), "f:" + hex64(std::bit_cast<std::uint64_t>(d))};
    }
  }
}

// Small exponents keep the exact powers within the runtime's size limits.
Operand exponent_operand(Gen& g) {
  if (g.chance(15)) return fraction_operand(BigInt(g.uniform(-12, 12)), BigInt(g.chance(70) ? 1 : g.uniform(1, 4)));
  if (g.chance(15)) {
    const double d = g.uniform(-40, 40) / 4.0;
    return {PyValue::from_float(d), "f:" + hex64(std::bit_cast<std::uint64_t>(d))};
  }
  return integer_operand(BigInt(g.uniform(-12, 30)));
}

// [1] Random nested containers with their Python source text -------------------------------------

struct Built {
  PyValue value;
  std::string source;
};

class NestedGen {
 public:
  explicit NestedGen(Gen& g) : g_(g) {}

  // depth counts the container levels still allowed, and at 0 only a leaf can come. set takes no
  // depth because its item is a leaf: Python cannot hash a list or a dict.
  Built any(int depth) {
    if (depth == 0 || g_.chance(35)) return leaf();
    switch (g_.uniform(0, 3)) {
      case 0: return list(depth);
      case 1: return tuple(depth);
      case 2: return dict(depth);
      default: return set();
    }
  }

 private:
  Built leaf() {
    switch (g_.uniform(0, 7)) {
      case 0: return {PyValue::none(), "None"};
      case 1: {
        const bool b = g_.chance(50);
        return {PyValue::from_bool(b), b ? "True" : "False"};
      }
      case 2: {
        const std::int64_t i = static_cast<std::int64_t>(g_.bits()) >> g_.uniform(0, 63);
        return {PyValue::from_int(i), std::to_string(i)};
      }
      case 3: {
        BigInt n = g_.big(200);
        return {shrink_big_int(n), signed_hex_int(n.get())};
      }
      case 4: {
        const double d = g_.any_double();
        return {PyValue::from_float(d), double_source(d)};
      }
      case 5: {
        const double re = g_.chance(30) ? 0.0 : g_.any_double(), im = g_.any_double();
        // A call to complex() keeps both parts as they are; a sum such as -0.0 + 1j would lose the
        // sign of the zero.
        return {PyValue::from_complex(re, im), "complex(" + double_source(re) + ", " + double_source(im) + ")"};
      }
      case 6: {
        ExactRatio q(g_.big(100), g_.positive_big(100));
        return {box_fraction(q), "Fraction(" + signed_hex_int(q.num()) + ", " + signed_hex_int(q.den()) + ")"};
      }
      default: {
        std::string text = random_text();
        return {new_py_str(std::string_view(text)), str_source(text)};
      }
    }
  }

  Built list(int depth) {
    std::vector<Built> items = children(depth);
    return {new_py_list(values(items)), "[" + joined(items) + "]"};
  }

  Built tuple(int depth) {
    std::vector<Built> items = children(depth);
    // Without the comma, (1) would be a plain integer in Python and not a tuple.
    const std::string inner = joined(items) + (items.size() == 1 ? "," : "");
    return {new_py_tuple(values(items)), "(" + inner + ")"};
  }

  Built dict(int depth) {
    std::vector<PyPair> pairs;
    std::string source = "{";
    const int n = g_.uniform(0, 4);
    for (int i = 0; i < n; ++i) {
      // Keys are distinct by construction: Python would merge equal ones.
      ++key_serial_;
      Built key = g_.chance(50) ? Built{PyValue::from_int(key_serial_), std::to_string(key_serial_)}
                                : text_key();
      // The key has to be finished before the value is drawn, because a dict inside the value
      // moves key_serial_ on.
      Built value = any(depth - 1);
      if (i) source += ", ";
      source += key.source + ": " + value.source;
      pairs.push_back({std::move(key.value), std::move(value.value)});
    }
    return {new_py_dict(std::move(pairs)), source + "}"};
  }

  // Python orders the items of a set by hash; with at most one item the orders agree.
  Built set() {
    if (g_.chance(40)) return {new_py_set({}), "set()"};
    Built item = leaf();
    while (item.value.is(PyKind::Float) && std::isnan(item.value.float_value())) item = leaf();
    return {new_py_set({item.value}), "{" + item.source + "}"};
  }

  // The serial at the end keeps text keys apart. The only digit in kPool is 0 and a serial never
  // begins with 0, so the serial can be read back from the text: a05 can only be serial 5.
  Built text_key() {
    std::string text = random_text() + std::to_string(key_serial_);
    return {new_py_str(std::string_view(text)), str_source(text)};
  }

  // The container builders run only with a depth of at least 1, so depth - 1 never drops below 0,
  // where the test in any would no longer stop the nesting.
  std::vector<Built> children(int depth) {
    std::vector<Built> items;
    const int n = g_.uniform(0, 4);
    for (int i = 0; i < n; ++i) items.push_back(any(depth - 1));
    return items;
  }

  static std::vector<PyValue> values(const std::vector<Built>& items) {
    std::vector<PyValue> out;
    for (const Built& b : items) out.push_back(b.value);
    return out;
  }

  static std::string joined(const std::vector<Built>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i].source;
    return out;
  }

  // Characters that Python prints as themselves or with the same escapes; Python also escapes
  // the non-printable characters beyond ASCII, which the runtime leaves as they are, so none of
  // those are drawn.
  std::string random_text() {
    static const char* const kPool[] = {"a", "Z", "0", " ", "'", "\"", "\\", "\t", "\n", "\r", "\x01", "\x1b",
                                        "\x1f", "\x7f", "~", "{", "\xC3\xA9", "\xC3\x9F", "\xE4\xB8\xAD",
                                        "\xF0\x9F\x98\x80"};
    std::string out;
    const int n = g_.uniform(0, 6);
    for (int i = 0; i < n; ++i) out += kPool[g_.uniform(0, std::size(kPool) - 1)];
    // The pool holds C strings, where a zero byte would end the entry, so NUL is added with an
    // explicit length.
    if (g_.chance(5)) out += std::string(1, '\0');
    return out;
  }

  // Hex keeps quotes, backslashes and line breaks out of the case line, which must stay a single
  // line: a line feed travels as 0a.
  static std::string str_source(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
      char buf[3];
      std::snprintf(buf, sizeof buf, "%02x", c);
      hex += buf;
    }
    return "bytes.fromhex('" + hex + "').decode()";
  }

  static std::string double_source(double d) {
    return "f64('" + hex64(std::bit_cast<std::uint64_t>(d)) + "')";
  }

  static std::string signed_hex_int(mpz_srcptr n) {
    const std::string hex = hex_text(n);
    if (hex[0] == '-') return "-int('" + hex.substr(1) + "', 16)";
    return "int('" + hex + "', 16)";
  }

  Gen& g_;
  std::int64_t key_serial_ = 0;
};

}  // namespace

TEST(PyAgainstPython, FloatRepr) {
  Gen g(0x5eed0001);
  std::vector<std::string> cases, ours;
  for (int i = 0; i < 20000; ++i) {
    const double d = g.any_double();
    cases.push_back("R " + hex64(std::bit_cast<std::uint64_t>(d)));
    ours.push_back(format_py_float(d));
  }
  expect_same_as_python(cases, ours);
}

TEST(PyAgainstPython, IntegerAndFractionArithmetic) {
  Gen g(0x5eed0002);
  const char* const kOps[] = {"+", "-", "*", "/", "**", "<", "<=", "=="};
  std::vector<std::string> cases, ours;
  for (int i = 0; i < 24000; ++i) {
    const std::string op = kOps[i % std::size(kOps)];
    Operand a = arithmetic_operand(g);
    Operand b = op == "**" ? exponent_operand(g) : arithmetic_operand(g);
    cases.push_back("A " + op + " " + a.token + " " + b.token);
    // Exactly one of these branches matches each entry of kOps. An operator added there without a
    // branch here would leave ours too short and fail the size check.
    if (op == "+") ours.push_back(answer(py_add(a.value, b.value)));
    if (op == "-") ours.push_back(answer(py_sub(a.value, b.value)));
    if (op == "*") ours.push_back(answer(py_mul(a.value, b.value)));
    if (op == "/") ours.push_back(answer(py_truediv(a.value, b.value)));
    if (op == "**") ours.push_back(answer(py_pow(a.value, b.value)));
    if (op == "<") ours.push_back(answer(py_lt(a.value, b.value)));
    if (op == "<=") ours.push_back(answer(py_le(a.value, b.value)));
    if (op == "==") ours.push_back(py_values_equal(a.value, b.value) ? "True" : "False");
  }
  expect_same_as_python(cases, ours);
}

TEST(PyAgainstPython, IntegerAndFractionToFloat) {
  Gen g(0x5eed0003);
  std::vector<std::string> cases, ours;
  for (int i = 0; i < 15000; ++i) {
    Operand x;
    switch (i % 3) {
      case 0: x = integer_operand(g.big(1100)); break;
      case 1: x = fraction_operand(g.big(1200), g.positive_big(1200)); break;
      default: {
        // Halfway cases: an odd numerator of 54 or 55 bits over a power of two, some of them
        // deep in the subnormal range.
        BigInt num = BigInt::from_u64((g.bits() >> g.uniform(9, 10)) | 1);
        if (g.chance(50)) mpz_neg(num.get(), num.get());
        BigInt den(1);
        // The numerator is odd, so it shares no factor with the power of two. With 54 bits it has
        // one more than a double can hold and lies midway between two neighbours; over 2^1130 it
        // falls below 2^-1075, half the smallest subnormal, and rounds to zero.
        mpz_mul_2exp(den.get(), den.get(), static_cast<mp_bitcnt_t>(g.uniform(0, 1130)));
        x = fraction_operand(num, den);
      }
    }
    cases.push_back("F " + x.token);
    ours.push_back(answer(py_to_float(x.value)));
  }
  expect_same_as_python(cases, ours);
}

// "/" of two integers, one of them big, rounds the exact quotient without reducing it first:
// ratios with large common factors, quotients near the top of the double range, halfway cases
// and results deep in the subnormal range, with every sign.
TEST(PyAgainstPython, BigIntegerTrueDivision) {
  Gen g(0x5eed0007);
  std::vector<std::string> cases, ours;
  const auto signed_at_random = [&](BigInt n) {
    if (g.chance(50)) mpz_neg(n.get(), n.get());
    return n;
  };
  for (int i = 0; i < 12000; ++i) {
    BigInt a, b;
    switch (i % 6) {
      case 0:  // unrelated operands of any size, a zero dividend now and then
        a = g.chance(3) ? BigInt(0) : g.big(9000);
        b = g.positive_big(9000);
        break;
      case 1: {  // a common factor that reducing would have removed
        const BigInt common = g.positive_big(4000);
        mpz_mul(a.get(), g.big(1500).get(), common.get());
        mpz_mul(b.get(), g.positive_big(1500).get(), common.get());
        break;
      }
      case 2: {  // a 64-bit operand on one side
        const BigInt small(static_cast<std::int64_t>(g.bits()) >> g.uniform(0, 63));
        const BigInt large = g.positive_big(3000);
        a = g.chance(50) ? small : large;
        b = g.chance(50) ? large : BigInt(static_cast<std::int64_t>(g.bits() | 1) >> g.uniform(0, 62));
        // The | 1 above does not rule out 0 after the shift, as 1 >> 1 is 0. Replacing a zero
        // divisor keeps this case from ending in a division error.
        if (b.sign() == 0) b = BigInt(1);
        // Two 64-bit operands would take the division of doubles, rule 1 in the script, so the
        // dividend becomes large, which is seldom that short.
        if (a.fits_i64() && b.fits_i64()) a = large;
        break;
      }
      case 3: {  // near 2^1024: the largest double, the halfway point above it, and beyond
        BigInt top(1);
        mpz_mul_2exp(top.get(), top.get(), 1024);
        BigInt step(1);
        // The largest double is 2^1024 - 2^971, and 2^1024 - 2^970 lies halfway to 2^1024. A shift
        // of 971 gives the first and 970 the second, which rounds to even and so overflows; the
        // offsets of up to 2 below decide on which side of such a point the quotient falls.
        mpz_mul_2exp(step.get(), step.get(), static_cast<mp_bitcnt_t>(g.uniform(960, 975)));
        mpz_sub(top.get(), top.get(), step.get());
        mpz_add_ui(top.get(), top.get(), static_cast<unsigned long>(g.uniform(0, 2)));
        mpz_sub_ui(top.get(), top.get(), static_cast<unsigned long>(g.uniform(0, 2)));
        const BigInt common = g.positive_big(600);
        mpz_mul(a.get(), top.get(), common.get());
        b = common;
        break;
      }
      case 4: {  // halfway cases: an odd numerator of 54 or 55 bits over a power of two
        const BigInt common = g.positive_big(300);
        // The common factor cancels, so the quotient is still the odd numerator over the power and
        // a tie stays a tie.
        mpz_mul(a.get(), BigInt::from_u64((g.bits() >> g.uniform(9, 10)) | 1).get(), common.get());
        BigInt power(1);
        mpz_mul_2exp(power.get(), power.get(), static_cast<mp_bitcnt_t>(g.uniform(0, 1130)));
        mpz_mul(b.get(), power.get(), common.get());
        break;
      }
      default: {  // subnormal and vanishing results
        a = g.positive_big(200);
        BigInt power(1);
        // Quotients run from at most 2^-800 down past 2^-1075, where they round to zero and only
        // the sign is left to compare.
        mpz_mul_2exp(power.get(), power.get(), static_cast<mp_bitcnt_t>(g.uniform(1000, 1300)));
        mpz_mul(b.get(), power.get(), g.positive_big(64).get());
      }
    }
    const Operand x = integer_operand(signed_at_random(a)), y = integer_operand(signed_at_random(b));
    cases.push_back("A / " + x.token + " " + y.token);
    ours.push_back(answer(py_truediv(x.value, y.value)));
  }
  expect_same_as_python(cases, ours);
}

TEST(PyAgainstPython, FloatAsIntegerRatio) {
  Gen g(0x5eed0004);
  std::vector<std::string> cases, ours;
  for (int i = 0; i < 12000; ++i) {
    const double d = g.any_double();
    cases.push_back("Q " + hex64(std::bit_cast<std::uint64_t>(d)));
    PyResult<ExactRatio> r = float_as_integer_ratio(d);
    if (!r.ok()) {
      // Python raises OverflowError for an infinity and ValueError for nan, so the kind is the
      // answer there.
      ours.push_back(error_kind(r.error()));
      continue;
    }
    BigInt num, den;
    mpz_set(num.get(), r.value().num());
    mpz_set(den.get(), r.value().den());
    ours.push_back("(" + format_py_int(num) + ", " + format_py_int(den) + ")");
  }
  expect_same_as_python(cases, ours);
}

TEST(PyAgainstPython, NestedContainerRepr) {
  Gen g(0x5eed0005);
  NestedGen nested(g);
  std::vector<std::string> cases, ours;
  for (int i = 0; i < 12000; ++i) {
    Built b = nested.any(4);
    // The script has no branch for E; its final else takes the line and evaluates the source.
    cases.push_back("E " + b.source);
    ours.push_back(py_repr(b.value));
  }
  expect_same_as_python(cases, ours);
}
