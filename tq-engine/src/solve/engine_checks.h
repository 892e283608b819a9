// The checks that decide whether a value of a relation's target may be shown: the choice among
// the ready-made solved forms, the symbols' sign rules, the value's error bound and its Newton
// polishing, the residual of the whole relation and the refusal of values eaten by cancellation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "expr.h"
#include "pack.h"

namespace tq {

struct SolutionCheck {
  struct Admissible {
    double value = 0;
    double bound = 0;  // absolute error bound of value
  };
  struct InputSign {
    double value = 0;  // SI
    std::string symbol;
  };
  struct TargetSign {
    std::string symbol;
    std::vector<double> values;  // never empty
  };
  struct NoRealValue {
    std::string symbol;
  };
  struct SeveralValues {
    std::string symbol;
    std::vector<double> values;  // at least two, in acceptance order
  };
  struct OutOfRange {
    double log10_magnitude = 0;
    std::string symbol;
  };
  struct NoDigits {
    std::string symbol;
  };
  struct ImpossibleSign {
    double sign = 1;  // +1 or -1
    double log10_magnitude = 0;
    std::string symbol;
  };
  std::variant<Admissible, InputSign, TargetSign, NoRealValue, SeveralValues, OutOfRange, NoDigits,
               ImpossibleSign>
      v;

  bool admissible() const { return std::holds_alternative<Admissible>(v); }
};

// known: every known symbol (inputs and defaults), the target absent.
SolutionCheck check_solution(const Relation& relation, std::string_view target, const SymbolValues& known);

struct Residual {
  double residual = 0;  // relative to the relation's scale
  double bound = 0;
};

// Nothing when a term cannot be evaluated or is not finite. values must include the target.
std::optional<Residual> relation_residual(const Relation& relation, const SymbolValues& values);

// The value passes when the residual is at most 1e-9 or at most four times its bound.
bool residual_passes(const std::optional<Residual>& r);

// The refusal message when too few digits of the value survive cancellation; nothing when the
// value may be shown.
std::optional<std::string> cancellation_check(const Relation& relation, const Pack& pack,
                                              std::string_view target, double value, double bound);

// A condition holds when its difference evaluates to a real number (an imaginary part within
// 1e-12 of the real part's scale) that compares with zero as its op says; "==", any other op and
// a value that cannot be computed never hold.
bool condition_holds(const ProcedureCondition& condition, const SymbolValues& values);

// Whether every symbol that the condition names has a value.
bool condition_is_decided(const ProcedureCondition& condition, const SymbolValues& values);

// The first condition that fails, among those whose symbols all have values; nothing when none.
const ProcedureCondition* first_failing_condition(const std::vector<ProcedureCondition>& conditions,
                                                  const SymbolValues& values);

// "the condition {} does not hold for these inputs", the one wording of a failed condition.
std::string condition_failure_text(const ProcedureCondition& condition);

// The SI unit text of a kind; empty when the pack has no such kind.
std::string kind_unit(const Pack& pack, std::string_view kind);

// The words that name a symbol in messages: its description, else its kind with blanks.
std::string symbol_label(const RelationSymbol& symbol);

const RelationSymbol* find_symbol(const Relation& relation, std::string_view name);

// log10 correctly rounded, so that floors near powers of ten come out right.
double exact_log10(double x);

}  // namespace tq
