# Symbolic side of the generator: reads authored equations into sympy, solves a relation for each
# of its symbols, rewrites forms into numerically stable shapes, and writes expression nodes.
from fractions import Fraction

import sympy as sp
from sympy.parsing.sympy_parser import (convert_xor, parse_expr, rationalize,
                                        standard_transformations)

TRANSFORMATIONS = standard_transformations + (convert_xor, rationalize)


class Expm1(sp.Function):
    """exp(u) - 1 kept as one call so small arguments keep their digits."""
    nargs = 1


class Log1p(sp.Function):
    """log(1 + u) kept as one call so small arguments keep their digits."""
    nargs = 1


def make_symbols(symbols):
    """sympy symbols carrying each symbol's sign rule, so the solver drops impossible roots."""
    made = {}
    for name, spec in symbols.items():
        sign = spec.get("sign", "any")
        if sign == "positive":
            made[name] = sp.Symbol(name, positive=True)
        elif sign == "nonnegative":
            made[name] = sp.Symbol(name, nonnegative=True)
        else:
            made[name] = sp.Symbol(name, real=True)
    return made


def parse(text, symbols):
    local = dict(symbols)
    local.update({"ln": sp.log, "log": sp.log, "exp": sp.exp, "sqrt": sp.sqrt, "pi": sp.pi,
                  "log10": lambda x: sp.log(x) / sp.log(10), "tanh": sp.tanh})
    return parse_expr(text.replace("^", "**"), local_dict=local, global_dict=_GLOBALS,
                      transformations=TRANSFORMATIONS)


_GLOBALS = {"Integer": sp.Integer, "Float": sp.Float, "Rational": sp.Rational, "Symbol": sp.Symbol}


def split_equation(equation):
    left, sep, right = equation.partition("=")
    if not sep or "=" in right:
        raise ValueError("an equation needs exactly one '=': %r" % equation)
    return left.strip(), right.strip()


# [1] Solving ------------------------------------------------------------------------------------

def isolate(residual, target):
    """Roots of residual = 0 for a target that occurs once, peeled operation by operation.

    Returns None when the target occurs more than once or sits inside something not invertible here.
    """
    if residual.count(target) != 1:
        return None
    pending = [(residual, sp.Integer(0))]
    roots = []
    while pending:
        expr, value = pending.pop(0)
        while expr != target:
            if expr.is_Add or expr.is_Mul:
                part = next(a for a in expr.args if a.has(target))
                rest = expr.func(*[a for a in expr.args if a is not part])
                value = value - rest if expr.is_Add else value / rest
                expr = part
            elif expr.is_Pow and expr.base.has(target):
                power = expr.exp
                if power.is_Integer and power % 2 == 0:
                    root = value ** (1 / power)
                    if not expr.base.is_nonnegative:
                        pending.append((expr.base, -root))
                    value = root
                else:
                    value = value ** (1 / power)
                expr = expr.base
            elif expr.is_Pow:
                value = sp.log(value) / sp.log(expr.base)
                expr = expr.exp
            elif isinstance(expr, sp.exp):
                value = sp.log(value)
                expr = expr.args[0]
            elif isinstance(expr, sp.log):
                value = sp.exp(value)
                expr = expr.args[0]
            else:
                return None
        roots.append(value)
    return roots


def solve_for(residual, target):
    roots = isolate(residual, target)
    if roots is not None:
        return roots
    try:
        return list(sp.solve(residual, target))
    except NotImplementedError:
        return []


# [2] Stable shapes --------------------------------------------------------------------------------

def stabilise(expr):
    """log(1 + u) -> log1p(u) and +-(exp(u) - 1) -> +-expm1(u), everywhere in the tree."""
    if expr.is_Atom:
        return expr
    args = [stabilise(a) for a in expr.args]
    rebuilt = expr.func(*args) if any(a is not b for a, b in zip(args, expr.args)) else expr
    if isinstance(rebuilt, sp.log) and rebuilt.args[0].is_Add:
        const, rest = rebuilt.args[0].as_coeff_Add()
        if const == 1:
            return Log1p(rest)
    if rebuilt.is_Add:
        const, rest = rebuilt.as_coeff_Add()
        if const in (1, -1):
            for term in sp.Add.make_args(rest):
                coeff, body = term.as_coeff_Mul()
                if isinstance(body, sp.exp) and coeff == -const:
                    others = [t for t in sp.Add.make_args(rest) if t is not term]
                    return sp.Add(coeff * Expm1(body.args[0]), *others, evaluate=False) if others \
                        else coeff * Expm1(body.args[0])
    return rebuilt


# [3] Expression nodes -----------------------------------------------------------------------------

_CALLS = {sp.exp: "exp", sp.log: "log", sp.sin: "sin", sp.cos: "cos", sp.tan: "tan",
          sp.asin: "asin", sp.acos: "acos", sp.atan: "atan", sp.sinh: "sinh", sp.cosh: "cosh",
          sp.tanh: "tanh", sp.Abs: "Abs", Expm1: "expm1", Log1p: "log1p"}


def _terminating(q):
    d = q
    for p in (2, 5):
        while d % p == 0:
            d //= p
    return d == 1


def _number_node(value):
    return {"n": float(value)}


def _exact_float(rational):
    return float(Fraction(int(rational.p), int(rational.q)))


def to_node(expr):
    if isinstance(expr, sp.Symbol):
        return {"s": expr.name}
    if expr is sp.pi:
        return {"k": "pi"}
    if expr is sp.E:
        return {"k": "e"}
    if expr is sp.I:
        return {"c": [0.0, 1.0]}
    if expr.is_Integer:
        return _number_node(int(expr))
    if expr.is_Rational:
        if _terminating(expr.q):
            return _number_node(_exact_float(expr))
        return {"q": [int(expr.p), int(expr.q)]}
    for cls, name in _CALLS.items():
        if isinstance(expr, cls):
            return {"f": name, "a": [to_node(a) for a in expr.args]}
    if isinstance(expr, sp.LambertW):
        args = [to_node(expr.args[0])]
        if len(expr.args) > 1 and expr.args[1] != 0:
            args.append({"n": float(expr.args[1])})
        return {"f": "LambertW", "a": args}
    if expr.is_number:
        value = complex(sp.N(expr, 30))
        if value.imag == 0:
            return _number_node(value.real)
        return {"c": [value.real, value.imag]}
    if expr.is_Add:
        return {"+": [to_node(a) for a in expr.args]}
    if expr.is_Mul:
        return {"*": [to_node(a) for a in _merge_numeric_factors(expr.args)]}
    if expr.is_Pow:
        return {"^": [to_node(expr.base), to_node(expr.exp)]}
    raise ValueError("no expression node for %s" % sp.srepr(expr))


def _merge_numeric_factors(factors):
    """One constant in place of several (a rational, a root of ten and 1/pi become one number);
    a rational alone, or a rational with pi, stays as written."""
    numeric = [f for f in factors if f.is_number]
    plain = all(f.is_Rational or f is sp.pi for f in numeric)
    if len(numeric) < 2 or plain:
        return list(factors)
    return [sp.Mul(*numeric)] + [f for f in factors if not f.is_number]


def sum_terms(expr):
    """The addends of an expression in its stable shape, top-level products multiplied out."""
    return [stabilise(t) for t in sp.Add.make_args(sp.expand_mul(stabilise(expr), deep=False))]
