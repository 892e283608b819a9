// Significant-digit formatting: the worked values, the borders between plain and exponent form,
// huge digit counts, and a differential check against python3's "%.{n}g" on random doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sigfig.h"

using tq::format_significant;

TEST(FormatSignificant, WorkedValuesAndBorders) {
  // One row of the table: the value, the number of significant digits asked for, and the exact
  // text expected.
  struct Case {
    double x;
    unsigned n;
    const char* text;
  };
  // The form depends on the decimal exponent after rounding: plain from -4 up to n - 1, otherwise
  // with an exponent. So 9999.6 with 4 digits rounds to 10000, reaches exponent 4 and becomes
  // 1e+04, while 999.9 stays plain. Trailing zeros are dropped, which turns -9.99951 into -10. A
  // count of 0 works as 1, and NaN loses its sign while zero and infinity keep theirs.
  const Case cases[] = {
      {0, 4, "0"},
      {-0.0, 4, "-0"},
      {NAN, 4, "nan"},
      {-NAN, 4, "nan"},
      {HUGE_VAL, 4, "inf"},
      {-HUGE_VAL, 4, "-inf"},
      {3.14159265, 4, "3.142"},
      {2.5, 4, "2.5"},
      {100, 4, "100"},
      {1234.5678, 4, "1235"},
      {12345.678, 4, "1.235e+04"},
      {1000, 3, "1e+03"},
      {123456, 6, "123456"},
      {101325, 6, "101325"},
      {-9.99951, 4, "-10"},
      {9.80665, 3, "9.81"},
      {0.001234, 3, "0.00123"},
      {0.0001, 3, "0.0001"},
      {0.00001, 3, "1e-05"},
      {0.00001234, 3, "1.23e-05"},
      {-0.00012345, 2, "-0.00012"},
      {29979245.8, 4, "2.998e+07"},
      {6.0221e23, 4, "6.022e+23"},
      {1e100, 3, "1e+100"},
      {1e-300, 2, "1e-300"},
      {0.05, 1, "0.05"},
      {1, 1, "1"},
      {999.9, 4, "999.9"},
      {9999.6, 4, "1e+04"},
      {5e-324, 2, "4.9e-324"},
      // Exact ties go to the even digit; 0.15 is not a tie (its double lies above).
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {0.15, 1, "0.1"},
      {2.5, 1, "2"},
      {0, 0, "0"},
      {7.25, 0, "7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_significant(c.x, c.n), c.text) << c.x << " with " << c.n;
}

TEST(FormatSignificant, HugeCountsGiveTheExactExpansion) {
  // A double is a binary fraction, so its decimal expansion ends. For 0.1 that is after 55
  // decimals, and the rest of the 65536 digits are zeros and are dropped.
  EXPECT_EQ(format_significant(0.1, 65536), "0.1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(format_significant(0.1, 20), "0.10000000000000000555");
  const std::string big = format_significant(1e300, 65536);
  // The exponent 300 is below the digit count, so the form is plain: 301 digits with no point. The
  // digits stop being zero after a while because the nearest double is not exactly ten to the
  // 300th.
  EXPECT_EQ(big.size(), 301u);
  EXPECT_EQ(big.substr(0, 40), "1000000000000000052504760255204420248704");
  const std::string tiny = format_significant(-5e-324, 65536);
  EXPECT_EQ(tiny.substr(0, 12), "-4.940656458");
  EXPECT_TRUE(tiny.ends_with("e-324")) << tiny;
  // The smallest subnormal has 751 significant digits: one before the point and 750 after it. With
  // its sign, point and exponent the text is 758 characters long.
  EXPECT_EQ(tiny.size(), std::string("-4.") .size() + 750 + std::string("e-324").size());
}

namespace {

// Doubles that exercise the formatter: raw bit patterns (subnormals, huge values, NaNs), short
// decimals (exact and near ties), and values just beside a power of ten.
std::vector<double> sample_doubles(std::size_t count) {
  // The seed is fixed and the draws are reduced with plain modulo, not with a library
  // distribution, whose results may differ between implementations. A failing value therefore
  // turns up again on the next run.
  std::mt19937_64 rng(20240607);
  std::vector<double> out = {0.0, -0.0, HUGE_VAL, -HUGE_VAL, NAN, 5e-324, 1.7976931348623157e308,
                             2.2250738585072014e-308, 0.5, 9.5, 0.125, 99.95};
  while (out.size() < count) {
    const std::uint64_t bits = rng();
    double d;
    // One draw picks the kind of sample and fresh draws fill it, so the choice does not restrict
    // the bits of the value.
    switch (bits % 3) {
      case 0: {
        const std::uint64_t raw = rng();
        std::memcpy(&d, &raw, sizeof d);
        break;
      }
      case 1: {
        const long long mantissa = static_cast<long long>(rng() % 2000001) - 1000000;
        const int exponent = static_cast<int>(rng() % 61) - 30;
        // Appending a 5 makes ties common: mantissa 12 and exponent -3 read "125e-3", which is
        // 0.125, an exact tie at two digits. The exponents stay small enough that stod cannot
        // throw for range.
        d = std::stod(std::to_string(mantissa) + "5e" + std::to_string(exponent));
        break;
      }
      default: {
        const int exponent = static_cast<int>(rng() % 600) - 300;
        // Takes the double next to a power of ten, above or below. Just below 1000, rounding to
        // four digits carries through every nine and adds a digit, which moves the exponent.
        d = std::nextafter(std::pow(10.0, exponent), (rng() & 1) ? HUGE_VAL : 0.0);
        if (rng() & 1) d = -d;
        break;
      }
    }
    out.push_back(d);
  }
  return out;
}

bool have_python3() { return std::system("python3 -c '' >/dev/null 2>&1") == 0; }

}  // namespace

TEST(FormatSignificant, AgreesWithPythonPercentG) {
  if (!have_python3()) GTEST_SKIP() << "python3 is not available";
  const std::vector<double> values = sample_doubles(12000);
  // These counts must match range(1, 18) in the script, in the same order, because the answers are
  // told apart only by their position.
  const std::vector<unsigned> counts = [] {
    std::vector<unsigned> c;
    for (unsigned n = 1; n <= 17; ++n) c.push_back(n);
    return c;
  }();

  const std::string dir = testing::TempDir();
  const std::string input = dir + "/sigfig_values.txt";
  const std::string script = dir + "/sigfig_reference.py";
  {
    // Both streams close at the end of this block, which flushes the files before python3 opens
    // them.
    std::ofstream in(input);
    for (double d : values) {
      std::uint64_t bits;
      // Values travel as integer bit patterns, so no decimal conversion on the way can alter them,
      // and NaN and -0.0 arrive intact.
      std::memcpy(&bits, &d, sizeof bits);
      in << bits << '\n';
    }
    std::ofstream py(script);
    py << "import struct, sys\n"
          "out = []\n"
          "for line in sys.stdin:\n"
          "    d = struct.unpack('<d', struct.pack('<Q', int(line)))[0]\n"
          "    for n in range(1, 18):\n"
          "        out.append('%.*g' % (n, d))\n"
          "sys.stdout.write('\\n'.join(out) + '\\n')\n";
  }
  FILE* pipe = popen(("python3 " + script + " < " + input).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string reference;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    reference.append(buffer, got);
  // A failed script stops the test here, so cut-off output is not reported as formatting
  // mismatches.
  ASSERT_EQ(pclose(pipe), 0);

  std::size_t at = 0, mismatches = 0;
  // Walks values and counts in the order the script printed them, one line for each pair: 12000 *
  // 17 = 204000 lines.
  for (double d : values) {
    for (unsigned n : counts) {
      const std::size_t end = reference.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "python3 gave too few lines";
      const std::string want = reference.substr(at, end - at);
      at = end + 1;
      const std::string got = format_significant(d, n);
      // The counter goes up only when the texts differ, and it counts every mismatch while just
      // the first ten are printed.
      if (got != want && ++mismatches <= 10)
        ADD_FAILURE() << std::hexfloat << d << " with " << n << ": " << got << " vs " << want;
    }
  }
  EXPECT_EQ(mismatches, 0u);
  // Extra lines from python3 would leave text unread, a sign that the two sides had fallen out of
  // step.
  EXPECT_EQ(at, reference.size());
}
