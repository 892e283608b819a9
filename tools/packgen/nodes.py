# Evaluates the pack's JSON expression nodes with the engine's complex arithmetic, so the
# generator can screen solution branches and the validator can check forms the way the solve
# core will compute them (cube-root shortcut, log of a power, principal branches, Lambert W).
import math

import mpmath


class EvalError(Exception):
    pass


FUNCTIONS = ("sin", "cos", "tan", "asin", "acos", "atan", "exp", "expm1", "log", "log1p", "Abs",
             "sinh", "cosh", "tanh", "LambertW")


def evaluate(node, values):
    """Complex value of a node for a dict of symbol values; raises EvalError like the engine's messages."""
    if not isinstance(node, dict):
        raise EvalError("an expression node must be an object")
    if "n" in node:
        return complex(float(node["n"]), 0.0)
    if isinstance(node.get("k"), str):
        return complex({"e": math.e, "pi": math.pi}[node["k"]], 0.0)
    if isinstance(node.get("q"), list):
        p, q = node["q"]
        return complex(float(p) / float(q), 0.0)
    if "c" in node:
        re, im = node["c"]
        return complex(float(re), float(im))
    if "s" in node:
        name = node["s"]
        if name not in values:
            raise EvalError("no value for %s" % name)
        return complex(float(values[name]), 0.0)
    if "+" in node:
        total = complex(0.0, 0.0)
        for term in node["+"]:
            v = evaluate(term, values)
            total = complex(total.real + v.real, total.imag + v.imag)
        return total
    if "*" in node:
        acc = complex(1.0, 0.0)
        for factor in node["*"]:
            acc = _mul(acc, evaluate(factor, values))
        return acc
    if "^" in node:
        base_node, exp_node = node["^"][-2], node["^"][-1]
        if isinstance(exp_node.get("q"), list) and float(exp_node["q"][1]) == 3.0 \
                and float(exp_node["q"][0]) in (1.0, -1.0):
            base = evaluate(base_node, values)
            p = float(exp_node["q"][0])
            if base.real >= 0 and base.imag == 0:
                root = _cbrt(base.real)
                return complex(root if p == 1.0 else 1.0 / root, 0.0)
            return complex_pow(base, complex(p / 3.0, 0.0))
        return complex_pow(evaluate(base_node, values), evaluate(exp_node, values))
    if "f" in node and "a" in node:
        return _call(node, values)
    raise EvalError("unknown expression node")


def _mul(a, b):
    if a.imag == 0 and b.imag == 0:
        return complex(a.real * b.real, 0.0)
    return complex(a.real * b.real - a.imag * b.imag, b.real * a.imag + a.real * b.imag)


def _cbrt(x):
    return math.copysign(abs(x) ** (1.0 / 3.0), x) if x != 0 else 0.0 if not math.isinf(x) else x


def complex_exp(z):
    r = math.exp(z.real) if z.real < 709.8 else math.inf
    if z.imag == 0:
        return complex(r, 0.0)
    return complex(math.cos(z.imag) * r, math.sin(z.imag) * r)


def complex_log(z):
    if z.real > 0 and z.imag == 0:
        return complex(math.log(z.real), 0.0)
    return complex(math.log(math.hypot(z.real, z.imag)) if (z.real or z.imag) else -math.inf,
                   math.atan2(z.imag, z.real))


def complex_pow(base, exponent):
    a, b, c, d = base.real, base.imag, exponent.real, exponent.imag
    if b == 0 and d == 0:
        if a > 0 or (math.isfinite(c) and c == math.trunc(c)):
            try:
                return complex(math.pow(a, c), 0.0)
            except OverflowError:
                return complex(math.inf if a > 0 or c % 2 == 0 else -math.inf, 0.0)
            except ValueError:
                return complex(math.inf, 0.0)
        if a == 0:
            return complex(0.0, 0.0) if c > 0 else complex(math.inf, 0.0)
    if b == 0 and d != 0 and a == 0:
        return complex(0.0, 0.0) if c > 0 else complex(math.nan, 0.0)
    lg = complex_log(base)
    if d == 0 and lg.imag == 0:
        return complex(_exp_real(c * lg.real), 0.0)
    m = _exp_real(c * lg.real - d * lg.imag)
    t = lg.real * d + c * lg.imag
    if t == 0:
        return complex(m, 0.0)
    return complex(math.cos(t) * m, math.sin(t) * m)


def _exp_real(x):
    try:
        return math.exp(x)
    except OverflowError:
        return math.inf


def lambert_w(x, branch):
    if branch == 0 and x < -1 / math.e - 1e-16:
        raise EvalError("LambertW below -1/e has no real value")
    if branch == -1 and not (-1 / math.e - 1e-16 <= x < 0):
        raise EvalError("LambertW branch -1 needs -1/e <= x < 0")
    if x == math.inf:
        return math.inf
    value = mpmath.lambertw(mpmath.mpf(x), branch)
    return float(mpmath.re(value))


def _call(node, values):
    name, args = node["f"], node["a"]
    if name not in FUNCTIONS:
        raise EvalError("unsupported function %s" % name)
    if not args:
        raise EvalError("a function call needs an argument")
    branch = 0
    if name == "LambertW" and len(args) == 2:
        branch = int(args[1]["n"])
    arg_node = args[0]
    if name == "log" and "^" in arg_node:
        x = evaluate(arg_node["^"][-2], values)
        y = evaluate(arg_node["^"][-1], values)
        if x.real > 0 and x.imag == 0 and y.imag == 0:
            return complex(y.real * math.log(x.real), 0.0)
        return complex_log(complex_pow(x, y))
    z = evaluate(arg_node, values)
    a, b = z.real, z.imag
    if name == "exp":
        return complex_exp(z)
    if name == "expm1":
        if b != 0 or math.isnan(b):
            e = complex_exp(z)
            return complex(e.real - 1.0, e.imag)
        return complex(math.expm1(a) if a < 709.8 else math.inf, 0.0)
    if name == "log":
        return complex_log(z)
    if name == "log1p":
        if a > -1 and b == 0:
            return complex(math.log1p(a), 0.0)
        return complex_log(complex(a + 1.0, b))
    if name == "Abs":
        return complex(math.hypot(a, b), 0.0)
    if name in ("sinh", "cosh", "tanh"):
        return complex(getattr(math, name)(a), 0.0)
    if name == "atan":
        if b != 0 or math.isnan(b):
            raise EvalError("complex atan")
        return complex(math.atan(a), 0.0)
    if name == "LambertW":
        if abs(b) > max(abs(a), 1.0) * 1e-12:
            raise EvalError("LambertW of a complex number")
        return complex(lambert_w(a, branch), 0.0)
    import cmath
    return getattr(cmath, name)(z)


def symbols_in(node, found=None):
    """Names of the symbols a node reads, in first-seen order."""
    found = [] if found is None else found
    if isinstance(node, dict):
        if "s" in node and not any(k in node for k in ("n", "q", "c")) and not isinstance(node.get("k"), str):
            if node["s"] not in found:
                found.append(node["s"])
            return found
        for key in ("+", "*", "^", "a"):
            for child in node.get(key, []) if isinstance(node.get(key), list) else []:
                symbols_in(child, found)
    return found


def is_real(z, tolerance=1e-9):
    return math.isfinite(z.real) and math.isfinite(z.imag) and abs(z.imag) <= max(abs(z.real), 1.0) * tolerance
