# Reads unit texts the way the engine does (same names, prefixes, grammar and messages), so the
# pack's kinds and defaults can be checked without the C++ build. Exponents are exact fractions.
import math
from fractions import Fraction

DIMENSIONS = ("mass", "length", "time", "current", "temperature", "amount", "luminous", "angle")

# name: (factor, exponents, prefixable)
UNIT_TABLE = {
    "%": (0.01, (0, 0, 0, 0, 0, 0, 0, 0), False),
    "A": (1.0, (0, 0, 0, 1, 0, 0, 0, 0), True),
    "C": (1.0, (0, 0, 1, 1, 0, 0, 0, 0), True),
    "F": (1.0, (-1, -2, 4, 2, 0, 0, 0, 0), True),
    "H": (1.0, (1, 2, -2, -2, 0, 0, 0, 0), True),
    "J": (1.0, (1, 2, -2, 0, 0, 0, 0, 0), True),
    "K": (1.0, (0, 0, 0, 0, 1, 0, 0, 0), True),
    "L": (0.001, (0, 3, 0, 0, 0, 0, 0, 0), True),
    "N": (1.0, (1, 1, -2, 0, 0, 0, 0, 0), True),
    "S": (1.0, (-1, -2, 3, 2, 0, 0, 0, 0), True),
    "T": (1.0, (1, 0, -2, -1, 0, 0, 0, 0), True),
    "V": (1.0, (1, 2, -3, -1, 0, 0, 0, 0), True),
    "W": (1.0, (1, 2, -3, 0, 0, 0, 0, 0), True),
    "g": (0.001, (1, 0, 0, 0, 0, 0, 0, 0), True),
    "h": (3600.0, (0, 0, 1, 0, 0, 0, 0, 0), False),
    "m": (1.0, (0, 1, 0, 0, 0, 0, 0, 0), True),
    "s": (1.0, (0, 0, 1, 0, 0, 0, 0, 0), True),
    "t": (1000.0, (1, 0, 0, 0, 0, 0, 0, 0), False),
    "kg": (1.0, (1, 0, 0, 0, 0, 0, 0, 0), False),
    "cd": (1.0, (0, 0, 0, 0, 0, 0, 1, 0), False),
    "hr": (3600.0, (0, 0, 1, 0, 0, 0, 0, 0), False),
    "Pa": (1.0, (1, -1, -2, 0, 0, 0, 0, 0), True),
    "Hz": (1.0, (0, 0, -1, 0, 0, 0, 0, 0), True),
    "\u03a9": (1.0, (1, 2, -3, -2, 0, 0, 0, 0), True),
    "Wb": (1.0, (1, 2, -2, -1, 0, 0, 0, 0), True),
    "eV": (1.602176634e-19, (1, 2, -2, 0, 0, 0, 0, 0), True),
    "Wh": (3600.0, (1, 2, -2, 0, 0, 0, 0, 0), True),
    "Nm": (1.0, (1, 2, -2, 0, 0, 0, 0, 0), False),
    "ft": (0.3048, (0, 1, 0, 0, 0, 0, 0, 0), False),
    "mi": (1609.344, (0, 1, 0, 0, 0, 0, 0, 0), False),
    "yd": (0.9144, (0, 1, 0, 0, 0, 0, 0, 0), False),
    "hp": (745.6998715822702, (1, 2, -3, 0, 0, 0, 0, 0), False),
    "yr": (31557600.0, (0, 0, 1, 0, 0, 0, 0, 0), False),
    "VA": (1.0, (1, 2, -3, 0, 0, 0, 0, 0), True),
    "mol": (1.0, (0, 0, 0, 0, 0, 1, 0, 0), True),
    "rad": (1.0, (0, 0, 0, 0, 0, 0, 0, 1), True),
    "min": (60.0, (0, 0, 1, 0, 0, 0, 0, 0), False),
    "day": (86400.0, (0, 0, 1, 0, 0, 0, 0, 0), False),
    "atm": (101325.0, (1, -1, -2, 0, 0, 0, 0, 0), False),
    "bar": (100000.0, (1, -1, -2, 0, 0, 0, 0, 0), True),
    "ohm": (1.0, (1, 2, -3, -2, 0, 0, 0, 0), True),
    "mph": (0.44704, (0, 1, -1, 0, 0, 0, 0, 0), False),
    "cal": (4.184, (1, 2, -2, 0, 0, 0, 0, 0), True),
    "Cal": (4184.0, (1, 2, -2, 0, 0, 0, 0, 0), False),
    "rpm": (0.10471975511965977, (0, 0, -1, 0, 0, 0, 0, 1), False),
    "var": (1.0, (1, 2, -3, 0, 0, 0, 0, 0), True),
    "VAr": (1.0, (1, 2, -3, 0, 0, 0, 0, 0), True),
    "mho": (1.0, (-1, -2, 3, 2, 0, 0, 0, 0), False),
    "mmHg": (133.322387415, (1, -1, -2, 0, 0, 0, 0, 0), False),
}

# Recognised by the term reader itself; they take no prefix: name -> (factor, offset, exponents).
_ANGLE = (0, 0, 0, 0, 0, 0, 0, 1)
_TEMPERATURE = (0, 0, 0, 0, 1, 0, 0, 0)
SPECIAL_NAMES = {
    "\u00b0": (0.017453292519943295, 0.0, _ANGLE),
    "deg": (0.017453292519943295, 0.0, _ANGLE),
    "rev": (6.283185307179586, 0.0, _ANGLE),
    "\u00b0C": (1.0, 273.15, _TEMPERATURE),
    "degC": (1.0, 273.15, _TEMPERATURE),
}

PREFIXES = {"G": 1e9, "M": 1e6, "k": 1e3, "c": 1e-2, "m": 1e-3, "u": 1e-6, "\u00b5": 1e-6,
            "\u03bc": 1e-6, "n": 1e-9, "p": 1e-12, "f": 1e-15}

WORD_CHARS = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\u00b0\u00b5\u03a9\u03bc")


class UnitError(Exception):
    pass


class Unit:
    def __init__(self, factor=1.0, offset=0.0, dims=None):
        self.factor = factor
        self.offset = offset
        self.dims = tuple(dims) if dims is not None else (Fraction(0),) * 8

    def __repr__(self):
        return "Unit(%r, %r, %s)" % (self.factor, self.offset, [str(d) for d in self.dims])


def parse_ratio_text(text):
    """Exact exponent text ("-2", "1/2", "0.5") to a Fraction, or None."""
    text = text.strip()
    if not text:
        return None
    if "/" in text:
        num, den = (part.strip() for part in text.split("/", 1))
        n, d = _signed_digits(num), _signed_digits(den)
        if n is None or d is None or d == 0:
            return None
        return Fraction(n, d)
    if "." in text:
        whole, frac = text.split(".", 1)
        negative = whole.startswith("-")
        whole = whole.lstrip("+-")
        digits = whole + frac
        if not digits or not digits.isascii() or not digits.isdigit() or len(frac) > 18:
            return None
        value = int(digits)
        if value >= 2 ** 63:
            return None
        result = Fraction(value, 10 ** len(frac))
        return -result if negative else result
    value = _signed_digits(text)
    return None if value is None else Fraction(value)


def _signed_digits(text):
    body = text[1:] if text[:1] in "+-" else text
    if not body or not body.isascii() or not body.isdigit():
        return None
    value = int(text)
    if not -(2 ** 63) <= value < 2 ** 63:
        return None
    return value


def _tokenize(text, original):
    tokens, i = [], 0
    while i < len(text):
        ch = text[i]
        if ch.isspace():
            i += 1
        elif ch in "()*/%":
            tokens.append(ch)
            i += 1
        elif ch == "1" and not (i + 1 < len(text) and (text[i + 1].isalnum() or text[i + 1] in "._")):
            tokens.append("1")
            i += 1
        elif ch == "^":
            end = _exponent_end(text, i)
            if end is None:
                raise UnitError("not a unit: %s" % original)
            tokens.append(text[i:end])
            i = end
        elif ch in WORD_CHARS:
            j = i
            while j < len(text) and text[j] in WORD_CHARS:
                j += 1
            tokens.append(text[i:j])
            i = j
        else:
            raise UnitError("not a unit: %s" % original)
    return tokens


def _exponent_end(text, i):
    j = i + 1
    if j < len(text) and text[j] == "(":
        close = text.find(")", j)
        if close < 0:
            return None
        inner = text[j + 1:close].strip()
        parts = [p.strip() for p in inner.split("/")]
        if len(parts) > 2 or not parts[0]:
            return None
        head = parts[0][1:] if parts[0].startswith("-") else parts[0]
        if not (head.isascii() and head.isdigit()):
            return None
        if len(parts) == 2 and not (parts[1].isascii() and parts[1].isdigit()):
            return None
        return close + 1
    if j < len(text) and text[j] == "-":
        j += 1
    start = j
    while j < len(text) and text[j].isascii() and text[j].isdigit():
        j += 1
    if j == start:
        return None
    if j + 1 < len(text) and text[j] == "." and text[j + 1].isascii() and text[j + 1].isdigit():
        j += 1
        while j < len(text) and text[j].isascii() and text[j].isdigit():
            j += 1
    return j


def parse_unit_expr(original):
    text = (original.replace("\u00b2", "^2").replace("\u00b3", "^3").replace("\u00b7", "*")
            .replace("\u22c5", "*").replace("\u2212", "-").replace("**", "^").strip())
    if not text or len(text) > 60:
        raise UnitError("empty or oversized unit")
    tokens = _tokenize(text, original)
    unit, pos = _read_product(tokens, 0, original)
    if pos != len(tokens):
        raise UnitError("not a unit: %s" % original)
    return unit


def _read_product(tokens, pos, original):
    unit, pos = _read_term(tokens, pos, original)
    while pos < len(tokens) and tokens[pos] in ("*", "/"):
        op = tokens[pos]
        term, pos = _read_term(tokens, pos + 1, original)
        if unit.offset != 0 or term.offset != 0:
            raise UnitError("an offset unit cannot be combined with another unit")
        if op == "*":
            unit = Unit(unit.factor * term.factor, 0.0, [a + b for a, b in zip(unit.dims, term.dims)])
        else:
            unit = Unit(unit.factor / term.factor, 0.0, [a - b for a, b in zip(unit.dims, term.dims)])
    return unit, pos


def _read_term(tokens, pos, original):
    if pos >= len(tokens):
        raise UnitError("not a unit: %s" % original)
    token = tokens[pos]
    pos += 1
    if token == "1":
        unit = Unit()
    elif token == "(":
        unit, pos = _read_product(tokens, pos, original)
        if pos >= len(tokens) or tokens[pos] != ")":
            raise UnitError("unbalanced parenthesis")
        pos += 1
    elif token[0] in ")*/^":
        raise UnitError("not a unit: %s" % original)
    elif token in UNIT_TABLE:
        factor, dims, _ = UNIT_TABLE[token]
        unit = Unit(factor, 0.0, [Fraction(d) for d in dims])
    elif token in SPECIAL_NAMES:
        factor, offset, dims = SPECIAL_NAMES[token]
        unit = Unit(factor, offset, [Fraction(d) for d in dims])
    else:
        entry = UNIT_TABLE.get(token[1:]) if len(token) >= 2 and token[0] in PREFIXES else None
        if entry is None or not entry[2]:
            raise UnitError("unknown unit: %s" % token)
        unit = Unit(PREFIXES[token[0]] * entry[0], 0.0, [Fraction(d) for d in entry[1]])
    if pos < len(tokens) and tokens[pos].startswith("^"):
        exponent = parse_ratio_text(tokens[pos][1:].strip(" ()").replace(" ", ""))
        pos += 1
        if exponent is None:
            raise UnitError("not a unit: %s" % original)
        if unit.offset != 0:
            raise UnitError("an offset unit cannot be raised to a power")
        factor = math.pow(unit.factor, exponent.numerator / exponent.denominator)
        unit = Unit(factor, 0.0, [d * exponent for d in unit.dims])
    return unit, pos
