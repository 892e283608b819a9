// Every quantity kind of the built-in pack, read back through the engine's own unit reader: the
// SI unit text a kind declares must mean exactly the dimension the kind declares, or values of
// that kind would be converted against the wrong unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pack_data.h"
#include "units.h"

namespace {

std::string dims_text(const tq::Dimensions& dims) {
  std::string text = "[";
  for (std::size_t i = 0; i < dims.size(); ++i) text += (i ? " " : "") + tq::format_ratio(dims[i]);
  return text + "]";
}

bool is_dimensionless(const tq::Dimensions& dims) {
  return std::all_of(dims.begin(), dims.end(), [](const tq::Ratio& r) { return r.numerator == 0; });
}

bool is_pure_temperature(const tq::Dimensions& dims) {
  for (std::size_t i = 0; i < dims.size(); ++i)
    if (dims[i] != tq::Ratio{i == 4 ? 1 : 0, 1}) return false;
  return true;
}

const tq::Pack& built_in_pack() {
  static const tq::PackResult loaded = tq::load_pack();
  EXPECT_TRUE(loaded.ok()) << loaded.error;
  static const tq::Pack empty;
  return loaded.ok() ? *loaded.pack : empty;
}

TEST(PackUnits, EveryKindsUnitReadsToItsDimensionAsAnSiUnit) {
  const tq::Pack& pack = built_in_pack();
  ASSERT_GE(pack.kinds.size(), 80u);
  for (const auto& [name, kind] : pack.kinds) {
    SCOPED_TRACE(name + " in " + kind.unit);
    EXPECT_EQ(kind.name, name);
    const tq::UnitResult read = tq::parse_unit_expr(kind.unit);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(dims_text(read.unit->dims), dims_text(kind.dim));
    // The SI unit itself: no scale and no offset, so a value in it is already SI.
    EXPECT_EQ(read.unit->factor, 1.0);
    EXPECT_EQ(read.unit->offset, 0.0);
  }
}

TEST(PackUnits, TemperaturesAreKelvinAndPureNumbersAreOne) {
  const tq::Pack& pack = built_in_pack();
  int temperatures = 0, numbers = 0;
  for (const auto& [name, kind] : pack.kinds) {
    SCOPED_TRACE(name);
    if (is_pure_temperature(kind.dim)) {
      EXPECT_EQ(kind.unit, "K");
      ++temperatures;
    }
    if (is_dimensionless(kind.dim)) {
      EXPECT_EQ(kind.unit, "1");
      EXPECT_FALSE(kind.difference);
      ++numbers;
    }
    // Only a temperature difference is a difference on an offset scale.
    EXPECT_EQ(kind.difference, name == "temperature_difference");
  }
  EXPECT_EQ(temperatures, 2);  // temperature and temperature_difference
  EXPECT_GE(numbers, 30);

  const tq::QuantityKind* temperature = tq::find_kind(pack, "temperature");
  const tq::QuantityKind* difference = tq::find_kind(pack, "temperature_difference");
  ASSERT_NE(temperature, nullptr);
  ASSERT_NE(difference, nullptr);
  EXPECT_FALSE(temperature->difference);
  EXPECT_TRUE(difference->difference);
  EXPECT_EQ(difference->unit, "K");
}

}  // namespace
