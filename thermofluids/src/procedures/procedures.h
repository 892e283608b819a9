// The native-procedure hook of the thermofluids model: picks one of the thirteen procedures by its
// key, hands it its inputs as runtime values, and lets a result through only together with the
// residual by which the procedure's own check measures it.
#pragma once

#include <string_view>

#include "py.h"
#include "subject.h"

namespace tq {

// How far a result misses the relations that define it: (inputs dict, outputs dict) -> a number.
using ResidualFn = PyResult<PyValue> (*)(const PyValue& inputs, const PyValue& outputs);

// The hook stored in the subject model. Never throws; keeps nothing between calls.
NativeOutcome run_native_procedure(std::string_view key, const CoercedInputs& inputs);

// The one result check: a Value error refuses, any other error or a result that is not a dict is
// not handled, and a dict passes with its outputs and the residual (NaN when that cannot be
// computed). Writes diagnostics on standard error while TQ_DEBUG is set.
NativeOutcome check_procedure_result(PyResult<PyValue> result, const CoercedInputs& inputs,
                                     ResidualFn residual);

// The diagnostic form of an error: its kind name, with the message quoted for kinds that carry one.
std::string error_diagnostic(const PyError& error);

// A residual as a plain decimal: shortest round-trip digits, never an exponent; "NaN", "inf".
std::string residual_text(double residual);

}  // namespace tq
