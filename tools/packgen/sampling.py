# Random valid states of a relation: every symbol drawn from its authored range (or held at its
# default), one "driver" symbol computed from the others so the state satisfies the relation.
# The generator screens solution branches with these states and the validator checks forms on them.
import math
import random
import zlib

from . import nodes, units


def default_si(default):
    unit = units.parse_unit_expr(default.get("unit", "") or "1")
    return float(default["value"]) * unit.factor + unit.offset


def sign_ok(value, sign):
    if sign == "positive":
        return value > 0
    if sign == "nonnegative":
        return value >= 0
    return True


def draw(spec, rng):
    if "range" in spec:
        lo, hi = spec["range"]
        if lo > 0 and hi / lo >= 10:
            return math.exp(rng.uniform(math.log(lo), math.log(hi)))
        return rng.uniform(lo, hi)
    if "default" in spec:
        return default_si(spec["default"])
    raise ValueError("no range and no default")


def relative_residual(residual_nodes, values):
    """|sum of the residual terms| over the sum of their magnitudes; None when not computable."""
    total, scale = complex(0.0, 0.0), 0.0
    for node in residual_nodes:
        try:
            value = nodes.evaluate(node, values)
        except (nodes.EvalError, ZeroDivisionError, ValueError, OverflowError):
            return None
        if not (math.isfinite(value.real) and math.isfinite(value.imag)):
            return None
        total += value
        scale += abs(value)
    return abs(total) / scale if scale > 0 else 0.0


def value_of(node, values):
    """Real value of a form, or None when it has none (complex, infinite, failing)."""
    try:
        value = nodes.evaluate(node, values)
    except (nodes.EvalError, ZeroDivisionError, ValueError, OverflowError):
        return None
    return value.real if nodes.is_real(value) else None


def states(key, symbols, driver, driver_node, count, seed_extra=""):
    """`count` valid states (dict symbol -> SI value); the driver is computed by driver_node."""
    rng = random.Random(zlib.crc32((key + seed_extra).encode()))
    found = []
    for _ in range(count * 200):
        if len(found) == count:
            break
        values = {name: draw(spec, rng) for name, spec in symbols.items() if name != driver}
        value = value_of(driver_node, values)
        if value is None or not sign_ok(value, symbols[driver].get("sign", "any")):
            continue
        values[driver] = value
        found.append(values)
    if len(found) < count:
        raise ValueError("%s: only %d valid states from the authored ranges" % (key, len(found)))
    return found
