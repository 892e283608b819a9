# Typeset forms of a relation for the capability pages: reads an equation as written (no
# reordering, unlike sympy), then writes it as a formula tree for the typesetter and as one line of
# styled text pieces. Symbol names become their printed forms (rho -> ρ, T1 -> T with subscript 1).
#
# Formula tree nodes: ["g", [children]] group, ["i", text] italic symbol, ["n", text] number,
# ["o", text] operator, ["r", text] upright text, ["p", text] punctuation, ["t", text] prose,
# ["s", em] space, ["f", num, den] fraction, ["q", body] root, ["d", open, close, body] delimiters,
# ["^", base, sup], ["_", base, sub], ["^_", base, sub, sup].
# Text pieces: [text, style] with style 0 on the baseline, 1 raised, 2 lowered.
import re

# [1] Printed symbol names ---------------------------------------------------------------------

GREEK = {
    "alpha": "α", "beta": "β", "gamma": "γ", "delta": "δ", "eps": "ε", "epsilon": "ε", "eta": "η",
    "theta": "θ", "kappa": "κ", "lam": "λ", "lambda": "λ", "mu": "μ", "nu": "ν", "pi": "π",
    "rho": "ρ", "sigma": "σ", "tau": "τ", "phi": "φ", "omega": "ω",
}
# Names printed whole: dimensionless groups and abbreviations.
WHOLE = ("NTU", "LHV", "Re", "Nu", "Pr", "Gr", "Ra", "Bi", "Fo", "Fr", "St", "Ma", "RH")
WORDS = {"cop": "COP", "afr": "AFR"}
SUBSCRIPT_WORDS = {"inf": "∞"}


class Display:
    """How a symbol is printed: a base, optional subscript parts and an optional superscript."""

    def __init__(self, base, sub=(), sup=""):
        self.base = base
        self.sub = tuple(sub)
        self.sup = sup

    def with_sub(self, parts):
        return Display(self.base, self.sub + tuple(parts), self.sup)

    def plain(self):
        """Linear text: the base, "_" and the subscript, "^" and the superscript; scripts longer
        than one character are bracketed so the text reads back unambiguously."""
        text = self.base
        sub = ",".join(self.sub)
        if sub:
            text += "_" + (sub if len(sub) == 1 else "(" + sub + ")")
        if self.sup:
            text += "^" + (self.sup if len(self.sup) == 1 else "(" + self.sup + ")")
        return text


def parse_display(spec):
    """A written display: BASE, then optionally _SUB (parts joined by commas), then ^SUP.
    Greek names in the base are turned into letters ("rho_p" and "ρ_p" read alike)."""
    sup = ""
    if "^" in spec:
        spec, sup = spec.split("^", 1)
    base, _, sub = spec.partition("_")
    base = GREEK.get(base, base)
    parts = [SUBSCRIPT_WORDS.get(p, p) for p in sub.split(",")] if sub else []
    return Display(base, parts, sup)


def default_display(name):
    if name in GREEK:
        return Display(GREEK[name])
    if name in WORDS:
        return Display(WORDS[name])
    if "_" in name:
        head, tail = name.split("_", 1)
        return default_display(head).with_sub(SUBSCRIPT_WORDS.get(p, p) for p in tail.split("_"))
    digits = re.fullmatch(r"(.*?[A-Za-z])(\d+)", name)
    if digits:
        return default_display(digits.group(1)).with_sub([digits.group(2)])
    for whole in WHOLE:
        if name == whole:
            return Display(name)
        if name.startswith(whole):
            return Display(whole, [SUBSCRIPT_WORDS.get(name[len(whole):], name[len(whole):])])
    if len(name) >= 2 and name[0] == "d" and name[1].isupper():
        inner = default_display(name[1:])
        return Display("Δ" + inner.base, inner.sub, inner.sup)
    if len(name) == 1:
        return Display(name)
    rest = name[1:]
    return Display(name[0], [SUBSCRIPT_WORDS.get(rest, rest)])


def display_of(name, specs):
    """The printed form of a name: the symbol entry's "show" when it has one, else the rules."""
    spec = specs.get(name, {}) if specs else {}
    if "show" in spec:
        return parse_display(spec["show"])
    return default_display(name)


# [2] Reading an equation as written ---------------------------------------------------------------

TOKEN = re.compile(r"\s*(?:(?P<num>(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)|(?P<name>[A-Za-z_][A-Za-z0-9_]*)"
                   r"|(?P<op><=|>=|\*\*|[-+*/^(),<>=≤≥]))")
RELATIONS = {"=": "=", "<": "<", ">": ">", "<=": "≤", ">=": "≥", "≤": "≤", "≥": "≥"}
FUNCTIONS = ("sqrt", "ln", "log10", "exp", "tanh")


class ParseError(ValueError):
    pass


def tokenize(text):
    tokens, pos = [], 0
    text = text.rstrip()
    while pos < len(text):
        match = TOKEN.match(text, pos)
        if not match or match.end() == pos:
            raise ParseError("cannot read %r at %d" % (text, pos))
        kind = match.lastgroup
        value = match.group(kind)
        tokens.append((kind, "^" if value == "**" else value))
        pos = match.end()
    return tokens


class Parser:
    """Precedence climbing over the authored syntax; the tree keeps every operand in its place.

    Nodes: ("num", text), ("name", name), ("call", function, argument), ("neg", x),
    ("sum", [(sign, term), ...]), ("term", [(op, factor), ...]) with op "*" or "/",
    ("pow", base, exponent), ("rel", [side, op, side, ...])."""

    def __init__(self, text):
        self.tokens = tokenize(text)
        self.pos = 0
        self.text = text

    def peek(self):
        return self.tokens[self.pos] if self.pos < len(self.tokens) else (None, None)

    def take(self, value=None):
        kind, got = self.peek()
        if kind is None or (value is not None and got != value):
            raise ParseError("expected %r in %r" % (value, self.text))
        self.pos += 1
        return kind, got

    def relation(self):
        parts = [self.sum()]
        while self.peek()[1] in RELATIONS:
            parts.append(RELATIONS[self.take()[1]])
            parts.append(self.sum())
        if self.pos != len(self.tokens):
            raise ParseError("unexpected %r in %r" % (self.peek()[1], self.text))
        return parts[0] if len(parts) == 1 else ("rel", parts)

    def sum(self):
        items = []
        sign = "+"
        if self.peek()[1] in ("-", "+"):
            sign = self.take()[1]
        items.append((sign, self.term()))
        while self.peek()[1] in ("+", "-"):
            sign = self.take()[1]
            items.append((sign, self.term()))
        if len(items) == 1 and items[0][0] == "+":
            return items[0][1]
        if len(items) == 1:
            return ("neg", items[0][1])
        return ("sum", items)

    def term(self):
        items = [("*", self.power())]
        while self.peek()[1] in ("*", "/"):
            op = self.take()[1]
            items.append((op, self.power()))
        return items[0][1] if len(items) == 1 else ("term", items)

    def power(self):
        base = self.atom()
        if self.peek()[1] == "^":
            self.take()
            if self.peek()[1] == "-":
                self.take()
                return ("pow", base, ("neg", self.power()))
            return ("pow", base, self.power())
        return base

    def atom(self):
        kind, value = self.take()
        if kind == "num":
            return ("num", value)
        if kind == "name":
            if self.peek()[1] == "(":
                if value not in FUNCTIONS:
                    raise ParseError("unknown function %r in %r" % (value, self.text))
                self.take("(")
                argument = self.sum()
                self.take(")")
                return ("call", value, argument)
            return ("name", value)
        if value == "(":
            inner = self.sum()
            self.take(")")
            return inner
        raise ParseError("unexpected %r in %r" % (value, self.text))


def parse(text):
    return Parser(text).relation()


# [3] Formula trees ------------------------------------------------------------------------------

THIN_SPACE = 0.17


def _is_atomic(node):
    return node[0] in ("num", "name", "call", "pow")


class TreeWriter:
    """Writes parsed expressions as formula-tree node lists. `inline` is the style inside
    superscripts: divisions stay on the line with a slash instead of becoming fractions."""

    def __init__(self, specs):
        self.specs = specs

    def symbol(self, name, sup=None):
        if name == "pi":
            base = ["i", "π"]
            return [["^", base, sup]] if sup else [base]
        shown = display_of(name, self.specs)
        nodes = []
        base_text = shown.base
        if base_text.startswith("Δ") and len(base_text) > 1:
            nodes.append(["r", "Δ"])
            base_text = base_text[1:]
        base = ["i", base_text]
        sub = self._sub_group(shown.sub) if shown.sub else None
        own_sup = ["g", [["r", shown.sup]]] if shown.sup else None
        if own_sup and sup:
            inner = [["^_", base, sub, own_sup]] if sub else [["^", base, own_sup]]
            return nodes + [["^", ["d", "(", ")", ["g", inner]], sup]]
        sup = sup or own_sup
        if nodes and sup:
            inner = [["_", base, sub]] if sub else [base]
            return [["^", ["d", "(", ")", ["g", nodes + inner]], sup]]
        if sub and sup:
            return nodes + [["^_", base, sub, sup]]
        if sub:
            return nodes + [["_", base, sub]]
        if sup:
            return nodes + [["^", base, sup]]
        return nodes + [base]

    @staticmethod
    def _sub_group(parts):
        children = []
        for index, part in enumerate(parts):
            if index:
                children.append(["p", ","])
            if part.isdigit():
                children.append(["n", part])
            elif len(part) == 1 and part.isalpha():
                children.append(["i", part])
            else:
                children.append(["r", part])
        return ["g", children]

    def nodes(self, node, inline=False):
        kind = node[0]
        if kind == "num":
            return [["n", node[1]]]
        if kind == "name":
            return self.symbol(node[1])
        if kind == "neg":
            return [["o", "−"]] + self.operand(node[1], inline)
        if kind == "sum":
            out = []
            for index, (sign, term) in enumerate(node[1]):
                if index or sign == "-":
                    out.append(["o", "−" if sign == "-" else "+"])
                out += self.operand(term, inline)
            return out
        if kind == "term":
            return self.term(node[1], inline)
        if kind == "pow":
            return self.power(node[1], node[2])
        if kind == "call":
            return self.call(node[1], node[2])
        if kind == "rel":
            out = []
            for index, part in enumerate(node[1]):
                out += [["o", part]] if index % 2 else self.nodes(part, inline)
            return out
        raise ValueError("unknown node %r" % (node,))

    def operand(self, node, inline):
        """A term of a sum or the operand of a minus sign: sums and negations need brackets."""
        if node[0] in ("sum", "neg"):
            return [self.paren(self.nodes(node, inline))]
        return self.nodes(node, inline)

    @staticmethod
    def paren(children):
        return ["d", "(", ")", ["g", children]]

    def factor(self, node, inline):
        """One factor of a product."""
        if node[0] in ("sum", "neg"):
            return [self.paren(self.nodes(node, inline))]
        if node[0] == "term" and inline:
            return [self.paren(self.nodes(node, inline))]
        return self.nodes(node, inline)

    def product(self, factors, inline):
        out = []
        previous = None
        for factor in factors:
            written = self.factor(factor, inline)
            if previous is not None:
                if _starts_with_number(written):
                    out.append(["o", "·"])
                elif _is_wide(previous) or _is_wide(written):
                    out.append(["s", THIN_SPACE])
            out += written
            previous = written
        return out

    def term(self, items, inline):
        """Products and quotients in the order written: a run of divisors closes a fraction over
        everything multiplied before it; later factors multiply the fraction."""
        if inline:
            out = []
            for index, (op, factor) in enumerate(items):
                written = self.factor(factor, inline) if op == "*" or _is_atomic(factor) else [
                    self.paren(self.nodes(factor, inline))]
                if index and op == "/":
                    out.append(["r", "/"])
                elif index:
                    if _starts_with_number(written):
                        out.append(["o", "·"])
                    elif _is_wide(out) or _is_wide(written):
                        out.append(["s", THIN_SPACE])
                out += written
            return out
        groups = []  # each: (numerator factors, denominator factors)
        for op, factor in items:
            if op == "*":
                if groups and groups[-1][1]:
                    groups.append(([factor], []))
                elif groups:
                    groups[-1][0].append(factor)
                else:
                    groups.append(([factor], []))
            else:
                groups[-1][1].append(factor)
        factors = []
        for numerator, denominator in groups:
            if not denominator:
                factors += [("written", self.product(numerator, False))]
                continue
            top = self.fraction_part(numerator)
            bottom = self.fraction_part(denominator)
            factors.append(("written", [["f", ["g", top], ["g", bottom]]]))
        out = []
        for index, (_, written) in enumerate(factors):
            if index:
                if _starts_with_number(written):
                    out.append(["o", "·"])
            out += written
        return out

    def fraction_part(self, factors):
        """A numerator or denominator: the bar groups it, so a lone sum needs no brackets."""
        if len(factors) == 1 and factors[0][0] in ("sum", "neg"):
            return self.nodes(factors[0])
        return self.product(factors, False)

    def power(self, base, exponent):
        sup = ["g", self.nodes(exponent, inline=True)]
        if base[0] == "name":
            return self.symbol(base[1], sup)
        if base[0] == "num":
            return [["^", ["n", base[1]], sup]]
        return [["^", self.paren(self.nodes(base)), sup]]

    def call(self, function, argument):
        if function == "sqrt":
            return [["q", ["g", self.nodes(argument)]]]
        if function == "exp":
            return [["^", ["r", "e"], ["g", self.nodes(argument, inline=True)]]]
        if function in ("ln", "tanh"):
            return [["r", function], self.paren(self.nodes(argument))]
        if function == "log10":
            return [["_", ["r", "log"], ["g", [["n", "10"]]]], self.paren(self.nodes(argument))]
        raise ValueError(function)


def _starts_with_number(nodes):
    first = nodes[0] if nodes else None
    while first and first[0] in ("^", "_", "^_"):
        first = first[1]
    return bool(first) and first[0] == "n"


def _is_wide(nodes):
    """A factor that reads as a word (Re, NTU, ln(...)): a thin space keeps neighbours apart."""
    if not nodes:
        return False
    for node in (nodes[0], nodes[-1]):
        while node[0] in ("^", "_", "^_"):
            node = node[1]
        if node[0] == "i" and len(node[1]) > 1:
            return True
    return False


def math_tree(text, specs):
    """The formula tree of an equation or condition text, rooted at a group."""
    return ["g", TreeWriter(specs).nodes(parse(text))]


# [4] Styled text pieces ---------------------------------------------------------------------------

class PieceWriter:
    """Writes a parsed expression as one line of text pieces, merged by style."""

    def __init__(self, specs):
        self.specs = specs
        self.pieces = []

    def emit(self, text, style=0):
        if not text:
            return
        if self.pieces and self.pieces[-1][1] == style:
            self.pieces[-1][0] += text
        else:
            self.pieces.append([text, style])

    def symbol(self, name, in_script):
        if name == "pi":
            self.emit("π", in_script)
            return
        shown = display_of(name, self.specs)
        if in_script:
            # Scripts of scripts do not exist in one line of pieces: the printed name is written out.
            self.emit(shown.plain(), in_script)
            return
        self.emit(shown.base)
        if shown.sub:
            self.emit(",".join(shown.sub), 2)
        if shown.sup:
            self.emit(shown.sup, 1)

    def write(self, node, style=0, context="top"):
        kind = node[0]
        if kind == "num":
            self.emit(node[1], style)
        elif kind == "name":
            self.symbol(node[1], style)
        elif kind == "neg":
            self.emit("−", style)
            self.bracketed(node[1], style, node[1][0] in ("sum", "neg"))
        elif kind == "sum":
            for index, (sign, term) in enumerate(node[1]):
                if index:
                    self.emit(" − " if sign == "-" else " + ", style)
                elif sign == "-":
                    self.emit("−", style)
                self.bracketed(term, style, term[0] in ("sum", "neg"))
        elif kind == "term":
            for index, (op, factor) in enumerate(node[1]):
                if index:
                    self.emit("/" if op == "/" else self._joiner(factor), style)
                needs = factor[0] in ("sum", "neg") or (factor[0] == "term" and (op == "/" or index or len(node[1]) > 1))
                self.bracketed(factor, style, needs)
        elif kind == "pow":
            base, exponent = node[1], node[2]
            self.bracketed(base, style, not (base[0] in ("num", "name") or base[:2] == ("call", "sqrt")))
            if style:
                self.emit("^", style)
                self.bracketed(exponent, style, not _is_atomic(exponent))
            else:
                self.write(exponent, 1)
        elif kind == "call":
            function, argument = node[1], node[2]
            if function == "sqrt":
                self.emit("√(", style)
            elif function == "log10":
                self.emit("log", style)
                if style:
                    self.emit("10", style)
                else:
                    self.emit("10", 2)
                self.emit("(", style)
            else:
                self.emit(function + "(", style)
            self.write(argument, style)
            self.emit(")", style)
        elif kind == "rel":
            for index, part in enumerate(node[1]):
                if index % 2:
                    self.emit(" %s " % part, style)
                else:
                    self.write(part, style)
        else:
            raise ValueError(node)

    def _joiner(self, factor):
        first = factor
        while first[0] in ("pow", "term"):
            first = first[1] if first[0] == "pow" else first[1][0][1]
        return " · " if first[0] == "num" else " "

    def bracketed(self, node, style, needed):
        if needed:
            self.emit("(", style)
        self.write(node, style)
        if needed:
            self.emit(")", style)


def eq_pieces(text, specs):
    writer = PieceWriter(specs)
    writer.write(parse(text))
    return [tuple(p) for p in writer.pieces]


def plain_text(pieces):
    """The one-line form of text pieces: raised text as ^(...) and lowered text as _(...)."""
    out = []
    for text, style in pieces:
        if style == 1:
            out.append("^(" + text + ")")
        elif style == 2:
            out.append("_(" + text + ")")
        else:
            out.append(text)
    return "".join(out)


# [5] Conditions with formulas --------------------------------------------------------------------

def _readable(pieces):
    """Condition formulas in running text: scripts of one character without brackets."""
    out = []
    for text, style in pieces:
        mark = {1: "^", 2: "_"}.get(style)
        if mark:
            out.append(mark + (text if len(text) == 1 else "(" + text + ")"))
        else:
            out.append(text)
    return "".join(out)


def condition(text, specs):
    """A condition written with formulas between dollar signs: its plain text, and its formula
    tree (None when it has no formula)."""
    parts = text.split("$")
    if len(parts) % 2 == 0:
        raise ParseError("unbalanced $ in %r" % text)
    if len(parts) == 1:
        return text, None
    plain, children = [], []
    for index, part in enumerate(parts):
        if index % 2 == 0:
            if part:
                plain.append(part)
                children.append(["t", part])
            continue
        plain.append(_readable(eq_pieces(part, specs)))
        # Conditions run inside prose, so their quotients stay on the line.
        children += TreeWriter(specs).nodes(parse(part), inline=True)
    return "".join(plain), ["g", children]
