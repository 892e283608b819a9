# Turns one authored relation into its pack record: symbols, the solved forms of every symbol
# (all real branches that can hold), the residual terms, and the texts around them.
import re

import sympy as sp

from . import algebra, sampling

SCREEN_STATES = 24
RESIDUAL_TOLERANCE = 1e-7


def _symbol_record(spec):
    record = {"kind": spec["kind"], "role": spec.get("role", "plain"), "sign": spec.get("sign", "any"),
              "desc": spec.get("desc", "")}
    if "default" in spec:
        default = spec["default"]
        record["default"] = {"value": float(default["value"]), "unit": default["unit"]}
        if "assumption" in default:
            record["default"]["assumption"] = default["assumption"]
        record["default"]["unless"] = list(default.get("unless", []))
    return record


def _form_record(raw):
    stable = algebra.stabilise(raw)
    form = algebra.to_node(stable)
    terms = [algebra.to_node(t) for t in algebra.sum_terms(raw)]
    record = {"form": form, "variants": [], "terms": terms, "bounded_terms": [dict(t) for t in terms]}
    if stable != raw:
        record["variants"].append(algebra.to_node(raw))
    return record


COMPARISONS = ("<=", ">=", "<", ">")
_COMPARISON = re.compile(r"(<=|>=|<|>)")


def split_limit(text):
    """The sides and comparisons of a limit: "0.6 <= Pr <= 160" gives (["0.6", "Pr", "160"],
    ["<=", "<="])."""
    parts = _COMPARISON.split(text)
    sides, ops = [p.strip() for p in parts[0::2]], parts[1::2]
    if not ops or any(not side for side in sides):
        raise ValueError("a limit compares quantities: %r" % text)
    return sides, ops


def condition_records(text, symbols):
    """The pack's conditions of one authored limit: one per comparison, each the difference of its
    two sides, all showing the limit as written."""
    sides, ops = split_limit(text)
    parsed = [algebra.parse(side, symbols) for side in sides]
    unknown = sorted({s.name for p in parsed for s in p.free_symbols} - set(symbols))
    if unknown:
        raise ValueError("the limit %r names %s, which are not symbols" % (text, unknown))
    return [{"text": text, "diff": algebra.to_node(sp.expand(parsed[i] - parsed[i + 1])), "op": op}
            for i, op in enumerate(ops)]


def outer_condition_records(entry, symbols):
    """The pack's conditions of one limit that also needs quantities the relation does not take
    (laminar pipe flow needs the fluid's density for its Reynolds number): the records of the limit,
    each carrying those quantities' symbols, which must not be the relation's own."""
    extra = entry.get("symbols", {})
    if not extra:
        raise ValueError("the outer limit %r names no quantity beyond the relation" % entry.get("limit"))
    clash = sorted(set(extra) & set(symbols))
    if clash:
        raise ValueError("the outer limit %r redeclares %s" % (entry.get("limit"), clash))
    records = condition_records(entry["limit"], dict(symbols, **algebra.make_symbols(extra)))
    for record in records:
        record["symbols"] = {name: _symbol_record(spec) for name, spec in extra.items()}
        record["order"] = list(extra)
    return records


def _distinct(expressions):
    kept = []
    for expr in expressions:
        if not any(expr == other for other in kept):
            kept.append(expr)
    return kept


class Relation:
    """Symbolic view of one authored relation."""

    def __init__(self, authored):
        self.authored = authored
        self.key = authored["key"]
        self.specs = authored["symbols"]
        self.symbols = algebra.make_symbols(self.specs)
        left, right = algebra.split_equation(authored["equation"])
        self.lhs_text = left
        self.lhs = algebra.parse(left, self.symbols)
        self.rhs = algebra.parse(right, self.symbols)
        if "residual" in authored:
            self.residual = algebra.parse(authored["residual"], self.symbols)
        else:
            self.residual = self.lhs - self.rhs
        self.residual_nodes = [algebra.to_node(t) for t in algebra.sum_terms(self.residual)]

    def candidates(self, name):
        """Raw sympy solutions for one symbol, and whether they were given rather than solved."""
        overrides = self.authored.get("forms", {})
        if name in overrides:
            return [algebra.parse(text, self.symbols) for text in overrides[name]], True
        target = self.symbols[name]
        if self.lhs == target:
            return [self.rhs], True
        return _distinct(algebra.solve_for(self.residual, target)), False

    def driver(self):
        """The symbol computed from the others when sampling states: the left-hand side if it is a
        symbol, else the first symbol in order."""
        if isinstance(self.lhs, sp.Symbol):
            return self.lhs.name
        return next(iter(self.specs))


def build_relation(authored):
    relation = Relation(authored)
    driver = relation.driver()
    raw_by_symbol = {name: relation.candidates(name) for name in relation.specs}
    driver_raw, _ = raw_by_symbol[driver]
    if not driver_raw:
        raise ValueError("%s: no form for %s" % (relation.key, driver))
    driver_node = algebra.to_node(algebra.stabilise(driver_raw[0]))
    states = sampling.states(relation.key, relation.specs, driver, driver_node, SCREEN_STATES)

    forms = {}
    for name, (raws, given) in raw_by_symbol.items():
        records = [_form_record(raw) for raw in raws]
        if not given:
            sign = relation.specs[name].get("sign", "any")
            records = [r for r in records
                       if _holds_somewhere(r["form"], name, sign, states, relation.residual_nodes)]
        forms[name] = records

    record = {
        "key": authored["key"],
        "name": authored["name"],
        "equation": authored["equation"],
        "lhs": relation.lhs_text,
        "symbols": {name: _symbol_record(spec) for name, spec in relation.specs.items()},
        "order": list(relation.specs),
        "forms": forms,
        "assumptions": list(authored.get("assumptions", [])),
        "requires": list(authored.get("requires", [])),
        "excludes": list(authored.get("excludes", [])),
        "dimensions_consistent": True,
        "residual_terms": relation.residual_nodes,
        "residual_bounded": [dict(t) for t in relation.residual_nodes],
        "family": authored["family"],
        "examples": list(authored.get("examples", [])),
        "conditions": [c for text in authored.get("limits", [])
                       for c in condition_records(text, relation.symbols)],
    }
    if authored.get("outer_limits"):
        record["outer_conditions"] = [c for entry in authored["outer_limits"]
                                      for c in outer_condition_records(entry, relation.symbols)]
    return record


def _holds_somewhere(node, name, sign, states, residual_nodes):
    """A branch is kept when, at some sampled state, it gives an admissible value that satisfies
    the relation: branches that are never real, never of the right sign, or spurious are dropped."""
    for state in states:
        others = {k: v for k, v in state.items() if k != name}
        value = sampling.value_of(node, others)
        if value is None or not sampling.sign_ok(value, sign):
            continue
        residual = sampling.relative_residual(residual_nodes, dict(others, **{name: value}))
        if residual is not None and residual <= RESIDUAL_TOLERANCE:
            return True
    return False
