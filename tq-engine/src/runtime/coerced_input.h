// One typed input of a native procedure after coercion: what input coercion produces and what the
// value runtime turns into values for the procedures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tq {

struct InputEdge {
  std::string u;
  std::string v;
  std::optional<double> weight;
};

struct CoercedInput {
  struct Number {
    double value;
  };
  struct Integer {
    std::int64_t value;
  };
  struct Text {
    std::string value;
  };
  struct Boolean {
    bool value;
  };
  struct Vector {
    std::vector<double> values;
  };
  struct Matrix {
    std::vector<std::vector<double>> rows;
  };
  struct Edges {
    std::vector<InputEdge> edges;
  };

  std::variant<Number, Integer, Text, Boolean, Vector, Matrix, Edges> value;
};

}  // namespace tq
