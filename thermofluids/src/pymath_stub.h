// Stand-in for the math module's value entry until it is part of the engine.
#pragma once
#include <string_view>
#include "py.h"
namespace tq {
PyResult<PyValue> call_py_math(std::string_view name, const PyValue& x);
}
