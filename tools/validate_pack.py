#!/usr/bin/env python3
# Checks the content of the generated knowledge pack: kinds and their units, relation records,
# dimensions, every solved form against its relation at random valid states, the worked examples,
# what the subject figures and capability pages expect of the symbols, the procedures' records,
# and the records of what the question reader reads: its word lists, the labels and the documented
# questions.
#
#   tools/validate_pack.py [PACK]    (default: thermofluids/data/generated/pack.json)
# Exit status 0 when every check passes; otherwise each failure is printed and the status is 1.
import json
import math
import os
import re
import sys
from fractions import Fraction

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pack_expectations as expect  # noqa: E402
from packgen import nodes, sampling, source, units  # noqa: E402

STATES = 40
RESIDUAL_TOLERANCE = 1e-8
REPRODUCE_TOLERANCE = 1e-7
SIGNS = ("positive", "nonnegative", "any")
NODE_KEYS = ("n", "k", "q", "c", "s", "+", "*", "^", "f")


class Report:
    def __init__(self):
        self.failures = []

    def fail(self, where, message):
        self.failures.append("%s: %s" % (where, message))

    def check(self, condition, where, message):
        if not condition:
            self.fail(where, message)
        return condition


# [1] Kinds ----------------------------------------------------------------------------------------

def kind_dims(kind):
    return tuple(units.parse_ratio_text(text) for text in kind["dim"])


def check_kinds(report, kinds):
    for name, kind in kinds.items():
        where = "kind " + name
        dims = kind_dims(kind)
        if not report.check(len(dims) == 8 and None not in dims, where, "needs eight exact exponents"):
            continue
        try:
            unit = units.parse_unit_expr(kind["unit"])
        except units.UnitError as error:
            report.fail(where, "unit %r does not read: %s" % (kind["unit"], error))
            continue
        report.check(unit.dims == dims, where, "unit %r is not of dimension %s" % (kind["unit"], kind["dim"]))
        report.check(unit.factor == 1.0 and unit.offset == 0.0, where, "unit %r is not the SI unit" % kind["unit"])
        if all(d == 0 for d in dims):
            report.check(kind["unit"] == "1", where, "a dimensionless kind has the unit \"1\"")
        report.check(kind["difference"] == (name == "temperature_difference"), where,
                     "only temperature_difference is a difference")
    report.check(kinds.get("temperature", {}).get("unit") == "K", "kind temperature", "unit must be K")


# [2] Expression nodes and dimensions --------------------------------------------------------------

def check_node(report, where, node, names):
    if not isinstance(node, dict) or not any(k in node for k in NODE_KEYS):
        report.fail(where, "not an expression node: %r" % (node,))
        return
    if "n" in node:
        report.check(isinstance(node["n"], float) and math.isfinite(node["n"]), where, "bad number")
    elif "k" in node:
        report.check(node["k"] in ("e", "pi"), where, "unknown constant")
    elif "q" in node:
        report.check(len(node["q"]) == 2 and all(isinstance(x, int) for x in node["q"]) and node["q"][1] != 0,
                     where, "bad rational")
    elif "c" in node:
        report.check(len(node["c"]) == 2, where, "bad complex")
    elif "s" in node:
        report.check(node["s"] in names, where, "unknown symbol %r" % node["s"])
    elif "^" in node:
        report.check(len(node["^"]) == 2, where, "a power has two nodes")
        for child in node["^"]:
            check_node(report, where, child, names)
    elif "f" in node:
        report.check(node["f"] in nodes.FUNCTIONS, where, "unsupported function %r" % node["f"])
        report.check(len(node.get("a", [])) in ((1, 2) if node["f"] == "LambertW" else (1,)), where,
                     "bad argument list of %s" % node["f"])
        for child in node.get("a", [])[:1]:
            check_node(report, where, child, names)
    else:
        children = node.get("+", node.get("*"))
        report.check(isinstance(children, list) and children, where, "empty sum or product")
        for child in children or []:
            check_node(report, where, child, names)


WILDCARD = None  # a bare number: it takes the dimension of whatever it is added to


class DimensionError(Exception):
    pass


def _angle_free(dims):
    return tuple(dims[:7]) + (Fraction(0),)


def node_dims(node, symbol_dims, constants=None):
    """Dimension of a node (angle ignored: radians are dimensionless), or WILDCARD for a number.
    `constants` maps the magnitude of a dimensional constant written as a number to its dimension."""
    zero = (Fraction(0),) * 8
    if "n" in node and constants and abs(node["n"]) in constants:
        return _angle_free(constants[abs(node["n"])])
    if any(k in node for k in ("n", "k", "q", "c")):
        return WILDCARD
    if "s" in node:
        return _angle_free(symbol_dims[node["s"]])
    if "+" in node:
        dims = {node_dims(t, symbol_dims, constants) for t in node["+"]} - {WILDCARD}
        if len(dims) > 1:
            raise DimensionError("adds quantities of different dimensions")
        return dims.pop() if dims else WILDCARD
    if "*" in node:
        parts = [node_dims(f, symbol_dims, constants) for f in node["*"]]
        if all(p is WILDCARD for p in parts):
            return WILDCARD
        return tuple(sum(p[i] for p in parts if p is not WILDCARD) for i in range(8))
    if "^" in node:
        base, exponent = node["^"]
        base_dims = node_dims(base, symbol_dims, constants)
        exponent_dims = node_dims(exponent, symbol_dims, constants)
        if exponent_dims not in (WILDCARD, zero):
            raise DimensionError("an exponent has a dimension")
        if base_dims in (WILDCARD, zero):
            return base_dims
        power = _constant_value(exponent)
        if power is None:
            raise DimensionError("a dimensional base has a variable exponent")
        return tuple(d * power for d in base_dims)
    argument = node_dims(node["a"][0], symbol_dims, constants)
    if argument not in (WILDCARD, zero):
        raise DimensionError("%s of a dimensional quantity" % node["f"])
    return zero


def _constant_value(node):
    if "q" in node:
        return Fraction(node["q"][0], node["q"][1])
    if "n" in node:
        return Fraction(node["n"]).limit_denominator(1000)
    return None


# [3] Relations ------------------------------------------------------------------------------------

def check_relation_record(report, relation, kinds, authored):
    key = relation["key"]
    symbols = relation["symbols"]
    order = relation["order"]
    report.check(list(symbols) == order, key, "order must list the symbols in their order")
    for field in ("name", "equation", "lhs", "family"):
        report.check(isinstance(relation.get(field), str) and relation[field], key, "missing " + field)
    report.check(relation["dimensions_consistent"] is True, key, "dimensions_consistent")
    report.check(isinstance(relation["examples"], list) and len(relation["examples"]) >= 1, key, "no examples")
    for field in ("requires", "excludes"):
        for tag in relation[field]:
            report.check(tag in expect.CONTEXT_TAGS, key, "%s tag %r is not a context tag" % (field, tag))
    if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", relation["lhs"]):
        report.check(relation["lhs"] in symbols, key, "lhs %r is not a symbol" % relation["lhs"])
    for name, symbol in symbols.items():
        where = "%s.%s" % (key, name)
        if not report.check(symbol["kind"] in kinds, where, "unknown kind %r" % symbol["kind"]):
            continue
        report.check(symbol["sign"] in SIGNS, where, "sign %r" % symbol["sign"])
        report.check(symbol["role"], where, "empty role")
        default = symbol.get("default")
        if default is None:
            continue
        try:
            unit = units.parse_unit_expr(default["unit"])
            report.check(unit.dims == kind_dims(kinds[symbol["kind"]]), where,
                         "default unit %r is not a %s" % (default["unit"], symbol["kind"]))
        except units.UnitError as error:
            report.fail(where, "default unit does not read: %s" % error)
        report.check(isinstance(default["value"], float), where, "default value must be a number")
        for tag in default.get("unless", []):
            report.check(tag in expect.CONTEXT_TAGS, where, "unless tag %r is not a context tag" % tag)
    report.check(list(relation["forms"]) == order, key, "forms must cover every symbol, in order")
    declared_empty = {n for n, forms in authored.get("forms", {}).items() if not forms}
    for name, forms in relation["forms"].items():
        report.check(bool(forms) or name in declared_empty, key, "no solved form for %s" % name)
        for index, form in enumerate(forms):
            where = "%s.forms.%s[%d]" % (key, name, index)
            for node in [form["form"]] + form["variants"] + form["terms"] + form["bounded_terms"]:
                check_node(report, where, node, symbols)
                report.check(name not in nodes.symbols_in(node), where, "uses the symbol it solves for")
            report.check(form["terms"] == form["bounded_terms"], where, "bounded_terms differ from terms")
    for node in relation["residual_terms"]:
        check_node(report, key + ".residual", node, symbols)
    report.check(relation["residual_terms"] == relation["residual_bounded"], key,
                 "residual_bounded differs from residual_terms")


def check_dimensions(report, relation, kinds, authored):
    key = relation["key"]
    constants = {float(value): kind_dims(kinds[kind])
                 for value, kind in authored.get("dimensional_constants", {}).items()}
    symbol_dims = {n: kind_dims(kinds[s["kind"]]) for n, s in relation["symbols"].items()
                   if s["kind"] in kinds}
    if len(symbol_dims) != len(relation["symbols"]):
        return
    try:
        term_dims = {node_dims(t, symbol_dims, constants) for t in relation["residual_terms"]} - {WILDCARD}
        if not report.check(len(term_dims) <= 1, key, "residual terms differ in dimension"):
            return
        for name, forms in relation["forms"].items():
            for form in forms:
                dims = node_dims(form["form"], symbol_dims, constants)
                report.check(dims in (WILDCARD, _angle_free(symbol_dims[name])), key,
                             "a form for %s has the wrong dimension" % name)
    except DimensionError as error:
        report.fail(key, str(error))


def driver_of(relation):
    lhs = relation["lhs"]
    name = lhs if lhs in relation["symbols"] else relation["order"][0]
    return name, relation["forms"][name][0]["form"]


def check_forms_numerically(report, relation, authored):
    key = relation["key"]
    specs = authored["symbols"]
    driver, driver_node = driver_of(relation)
    try:
        states = sampling.states(key, specs, driver, driver_node, STATES, seed_extra="/validate")
    except ValueError as error:
        report.fail(key, str(error))
        return
    residual = relation["residual_terms"]
    for state in states:
        r = sampling.relative_residual(residual, state)
        if not report.check(r is not None and r <= RESIDUAL_TOLERANCE, key,
                            "the sampled state %s does not satisfy the relation" % _short(state)):
            return
    for name, forms in relation["forms"].items():
        if not forms:
            continue
        sign = specs[name].get("sign", "any")
        admissible_somewhere = [False] * len(forms)
        for state in states:
            others = {k: v for k, v in state.items() if k != name}
            reproduced = False
            for index, form in enumerate(forms):
                value = sampling.value_of(form["form"], others)
                if value is None or not sampling.sign_ok(value, sign):
                    continue
                admissible_somewhere[index] = True
                r = sampling.relative_residual(residual, dict(others, **{name: value}))
                if not report.check(r is not None and r <= RESIDUAL_TOLERANCE, key,
                                    "form %d for %s gives %r, which breaks the relation at %s"
                                    % (index, name, value, _short(others))):
                    return
                if abs(value - state[name]) <= REPRODUCE_TOLERANCE * max(abs(state[name]), 1e-300):
                    reproduced = True
                _check_addends(report, key, name, index, form, others, value)
            if not report.check(reproduced, key, "no form recovers %s = %r from %s"
                                % (name, state[name], _short(others))):
                return
        for index, seen in enumerate(admissible_somewhere):
            report.check(seen, key, "form %d for %s never gives an admissible value" % (index, name))


def _check_addends(report, key, name, index, form, values, value):
    for label, group in (("terms", form["terms"]), ("variant", None)):
        candidates = [group] if group is not None else [[v] for v in form["variants"]]
        for parts in candidates:
            total, scale = 0.0, 0.0
            for node in parts:
                part = sampling.value_of(node, values)
                if part is None:
                    report.fail(key, "%s of form %d for %s is not real" % (label, index, name))
                    return
                total += part
                scale += abs(part)
            report.check(abs(total - value) <= 1e-9 * max(scale, abs(value), 1e-300), key,
                         "%s of form %d for %s do not add up to the form" % (label, index, name))


def _short(values):
    return "{%s}" % ", ".join("%s=%.6g" % kv for kv in sorted(values.items()))


# [4] Worked examples -------------------------------------------------------------------------------

def read_quantity(text, kind):
    match = re.fullmatch(r"\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*(.*?)\s*", text)
    if not match:
        raise ValueError("cannot read %r" % text)
    number, unit_text = float(match.group(1)), match.group(2) or kind["unit"]
    unit = units.parse_unit_expr(unit_text)
    if unit.dims != kind_dims(kind):
        raise ValueError("%r is not a %s" % (text, kind))
    offset = 0.0 if kind["difference"] else unit.offset
    return number * unit.factor + offset, match.group(1)


def check_worked_example(report, relation, authored, kinds):
    key = relation["key"]
    worked = authored.get("worked")
    if not report.check(worked is not None, key, "no worked example"):
        return
    question = relation["examples"][0]
    target = worked["target"]
    symbols = relation["symbols"]
    report.check(target in symbols, key, "worked target %r is not a symbol" % target)
    values = {}
    for name, text in worked["inputs"].items():
        if not report.check(name in symbols, key, "worked input %r is not a symbol" % name):
            return
        try:
            values[name], number_text = read_quantity(text, kinds[symbols[name]["kind"]])
        except (ValueError, units.UnitError) as error:
            report.fail(key, "worked input %s: %s" % (name, error))
            return
        unit_text = text.strip()[len(number_text):].strip()
        report.check(not unit_text or unit_text[0].isalpha() or unit_text[0] in "\u00b0%", key,
                     "the reader takes no unit that starts like %r after a number" % unit_text)
        report.check(re.search(r"(?<![\w.])%s(?![\w])" % re.escape(text), question) is not None
                     or re.search(r"(?<![\w.])%s(?![\w.])" % re.escape(number_text), question), key,
                     "the question does not state %s = %s" % (name, text))
    for name, symbol in symbols.items():
        if name not in values and name != target and "default" in symbol:
            values[name] = sampling.default_si(symbol["default"])
    missing = [n for n in symbols if n not in values and n != target]
    report.check(not missing, key, "the worked example leaves %s open" % missing)
    if missing or target in values:
        return
    sign = symbols[target]["sign"]
    answers = []
    for form in relation["forms"][target]:
        value = sampling.value_of(form["form"], values)
        if value is not None and sampling.sign_ok(value, sign):
            if not any(abs(value - a) <= 1e-6 * max(abs(a), 1.0) for a in answers):
                answers.append(value)
    if report.check(len(answers) == 1, key, "the worked example has %d admissible answers" % len(answers)):
        expected = worked["answer"]
        report.check(abs(answers[0] - expected) <= 1e-9 * abs(expected), key,
                     "the worked example gives %r, not %r" % (answers[0], expected))
    lowered = question.lower()
    words = re.findall(r"[a-z]+", lowered)
    for phrase in expect.DOUBTFUL_WORDINGS:
        if " " in phrase or not phrase.isalpha():
            hit = re.search(r"(?<![a-z])%s(?![a-z])" % re.escape(phrase), lowered) is not None
        elif len(phrase) >= 6:
            hit = any(w.startswith(phrase) for w in words)
        else:
            hit = phrase in words
        report.check(not hit, key, "the worked question uses the doubtful wording %r" % phrase)


# [4b] Limits: where a relation's physics holds --------------------------------------------------

CONDITION_OPS = (">", "<", ">=", "<=")
INEQUALITY = re.compile(r"<=|>=|<|>|\u2264|\u2265")


def _condition_holds(condition, values):
    value = sampling.value_of(condition["diff"], values)
    if value is None:
        return False
    return {">": value > 0, "<": value < 0, ">=": value >= 0, "<=": value <= 0}[condition["op"]]


def _answer(relation, target, values):
    """The one admissible value of the target from the relation's forms, or None."""
    sign = relation["symbols"][target]["sign"]
    for form in relation["forms"][target]:
        value = sampling.value_of(form["form"], values)
        if value is not None and sampling.sign_ok(value, sign):
            return value
    return None


def check_limits(report, pack, relation, authored):
    """The checked conditions of a relation say what its assumptions say: every limit stands in an
    assumption as written, every inequality in the assumptions is a limit, every correlation has
    limits, and every example the relation documents lies inside them."""
    key = relation["key"]
    limits = authored.get("limits", [])
    conditions = relation.get("conditions", [])
    if key in expect.CORRELATIONS or key in expect.DOMAIN_LIMITED:
        report.check(limits, key, "a correlation or a relation with a physical domain needs limits")
    report.check(sorted({c["text"] for c in conditions}) == sorted(set(limits)), key,
                 "the pack's conditions are not the authored limits")
    for condition in conditions:
        report.check(condition.get("op") in CONDITION_OPS, key, "condition op %r" % condition.get("op"))
        check_node(report, key + ".conditions", condition.get("diff"), relation["symbols"])
    outer = relation.get("outer_conditions", [])
    report.check(sorted({c["text"] for c in outer}) == sorted({e["limit"] for e in authored.get("outer_limits", [])}),
                 key, "the pack's outer conditions are not the authored outer limits")
    for condition in outer:
        where = key + ".outer_conditions"
        added = condition.get("symbols", {})
        report.check(added and list(added) == condition.get("order"), where, "names no quantities in order")
        report.check(not set(added) & set(relation["symbols"]), where, "redeclares a symbol of the relation")
        for name, symbol in added.items():
            report.check(symbol.get("kind") in pack["kinds"], where, "%s: unknown kind %r" % (name, symbol.get("kind")))
        report.check(condition.get("op") in CONDITION_OPS, where, "condition op %r" % condition.get("op"))
        check_node(report, where, condition.get("diff"), dict(relation["symbols"], **added))
    assumptions = relation["assumptions"]
    for limit in limits:
        report.check(any(limit in a for a in assumptions), key,
                     "the limit %r is not stated in the assumptions" % limit)
        page = authored.get("conditions")
        if page is not None:
            report.check(any("$%s$" % limit in c for c in page), key,
                         "the limit %r is not among the page's conditions" % limit)
    for text in assumptions:
        rest = text
        for limit in sorted(limits, key=len, reverse=True):
            rest = rest.replace(limit, "")
        report.check(not INEQUALITY.search(rest), key,
                     "the assumption %r states a bound that is not a limit" % text)
    if not conditions:
        return
    for item in pack["forms"]:
        if item.get("outcome") != "SOLVED" or item.get("key") != key:
            continue
        values = {name: value["si"] for name, value in item["inputs"].items()}
        for name, symbol in relation["symbols"].items():
            if name not in values and name != item["target"] and "default" in symbol:
                values[name] = sampling.default_si(symbol["default"])
        answer = _answer(relation, item["target"], values)
        if not report.check(answer is not None, key, "no answer to %r" % item["q"][:60]):
            continue
        values[item["target"]] = answer
        failed = [c["text"] for c in conditions if not _condition_holds(c, values)]
        report.check(not failed, key, "the documented question %r breaks %s" % (item["q"][:60], failed))


# [5] What figures and capability pages expect ------------------------------------------------------

def check_expectations(report, by_key, kinds):
    for key, names in expect.FIGURE_READS.items():
        relation = by_key.get(key)
        if report.check(relation is not None, key, "figure key is not a relation"):
            for name in names:
                report.check(name in relation["symbols"], key, "figures read %r, not a symbol" % name)
    for key, lhs in list(expect.FIGURE_LHS.items()) + list(expect.LEFT_HAND_SIDES.items()):
        relation = by_key.get(key)
        if report.check(relation is not None, key, "not a relation"):
            report.check(relation["lhs"] == lhs, key, "lhs is %r, figures need %r" % (relation["lhs"], lhs))
    for key, inputs, expected in expect.FIGURE_EVALUATIONS:
        relation = by_key[key]
        symbols = relation["symbols"]
        report.check(all(n in symbols for n in inputs), key, "figure inputs %s are not all symbols" % inputs)
        open_symbols = [n for n in relation["order"] if n not in inputs and "default" not in symbols[n]]
        report.check(open_symbols == [expected] and relation["forms"].get(expected), key,
                     "solving with %s leaves %s open, figures need %s" % (inputs, open_symbols, expected))
    for key, order in expect.SYMBOL_ORDER.items():
        report.check(by_key[key]["order"] == order, key, "symbol order must be %s" % order)
        report.check(all("default" not in by_key[key]["symbols"][n] or n == "g" for n in order), key,
                     "only g has a default")
    for key, name in expect.EMPTY_DESCRIPTIONS:
        report.check(by_key[key]["symbols"][name]["desc"] == "", key, "%s has no description" % name)
    for key, name, unit in expect.SYMBOL_UNITS:
        kind = kinds.get(by_key[key]["symbols"][name]["kind"], {})
        report.check(kind.get("unit") == unit, key, "%s must be in %r" % (name, unit))


# [6] Procedures ------------------------------------------------------------------------------------

def check_procedure(report, procedure, kinds):
    key = procedure["key"]
    report.check(procedure["native"] is True, key, "a procedure of the model is computed natively")
    inputs = procedure["inputs"]
    symbols = [i["symbol"] for i in inputs]
    report.check(len(set(symbols)) == len(symbols), key, "input symbols repeat")
    for entry in inputs:
        where = "%s input %s" % (key, entry["symbol"])
        report.check(entry["required"] is True, where, "every input of a native procedure is required")
        if entry["type"] == "choice":
            report.check(entry["kind"] == "number" and entry["choices"], where, "a choice has kind number and choices")
        else:
            report.check(entry["type"] == "number" and entry["kind"] in kinds, where, "unknown kind %r" % entry["kind"])
        if "min" in entry and "max" in entry:
            report.check(entry["min"] < entry["max"], where, "empty range")
    outputs = [o["symbol"] for o in procedure["outputs"]]
    report.check(procedure["primary"] in outputs, key, "primary %r is not an output" % procedure["primary"])
    for output in procedure["outputs"]:
        report.check(output["kind"] in kinds and output["expr"] is None, key,
                     "output %s needs a known kind and no expression" % output["symbol"])
    report.check(procedure["templates"] == procedure["questions"][:1], key, "the template is the first question")
    example = re.fullmatch(r"solve\('(\w+)'((?:, \w+=[^,]+)*)\)", procedure["structured_example"])
    if not report.check(example and example.group(1) == key, key, "the structured example is not a call of it"):
        return
    given = dict(a.split("=", 1) for a in example.group(2)[2:].split(", ")) if example.group(2) else {}
    report.check(list(given) == symbols, key, "the example gives %s, the inputs are %s" % (list(given), symbols))
    for entry in inputs:
        value = given.get(entry["symbol"], "")
        if entry["type"] == "choice":
            report.check(value.strip("'") in entry["choices"], key, "example %s=%s is not a choice" % (entry["symbol"], value))
            continue
        number = float(value)
        report.check(entry.get("min", -math.inf) <= number <= entry.get("max", math.inf), key,
                     "example %s=%s is outside its range" % (entry["symbol"], value))


def check_procedures(report, procedures, kinds):
    keys = [p["key"] for p in procedures]
    report.check(sorted(keys) == sorted(expect.PROCEDURE_KEYS), "document",
                 "procedure keys differ from the model's: missing %s, extra %s"
                 % (sorted(set(expect.PROCEDURE_KEYS) - set(keys)), sorted(set(keys) - set(expect.PROCEDURE_KEYS))))
    for procedure in procedures:
        check_procedure(report, procedure, kinds)


# [7] What the question reader reads --------------------------------------------------------------
# How the reader reads the documented and example questions is checked by the program's own tests
# with the real reader (documented_forms, ask_corpus, example_questions); here only their records.

def phrase_words(text):
    """The words of a phrase: letters, digits and inner apostrophes or hyphens."""
    return re.findall(r"[^\W_](?:[\w'-]*[^\W_])?", text)


def parse_unit(text):
    try:
        return units.parse_unit_expr(text)
    except (units.UnitError, ValueError, ZeroDivisionError, OverflowError):
        return None


def check_terms(report, pack):
    terms = pack["terms"]
    if not report.check(isinstance(terms, dict), "terms", "must be an object"):
        return
    for member, expected in expect.TERM_LISTS.items():
        report.check(terms.get(member) == expected, "terms", "%s differs from the reader's list" % member)
    produced = set(terms.get("kind_tags", {}).values())
    for row in terms.get("context", []):
        where = "terms.context %r" % (row,)
        if report.check(isinstance(row.get("phrase"), str) and phrase_words(row["phrase"]), where,
                        "a phrase needs words"):
            report.check(row.get("tag") in expect.CONTEXT_TAGS, where, "unknown tag")
            produced.add(row.get("tag"))
    phrases = [(row.get("phrase"), row.get("tag")) for row in terms.get("context", [])]
    report.check(len(phrases) == len(set(phrases)), "terms.context", "a row is given twice")
    for tag in sorted(expect.CONTEXT_TAGS - produced):
        report.fail("terms.context", "no phrase puts the tag %r into a question's context" % tag)
    for relation in pack["relations"]:
        tags = relation["requires"] + relation["excludes"]
        tags += [t for s in relation["symbols"].values() for t in s.get("default", {}).get("unless", [])]
        for tag in tags:
            report.check(tag in produced, relation["key"], "no context phrase gives the tag %r" % tag)


def check_labels(report, pack):
    labels = pack["labels"]
    for phrase, value in labels.items():
        where = "label %r" % phrase
        if not report.check(isinstance(value, list) and len(value) == 2, where, "needs [kind, role]"):
            continue
        report.check(phrase == phrase.strip().lower() and phrase_words(phrase), where,
                     "a label is a lower-case phrase of words")
        report.check(value[0] in pack["kinds"], where, "unknown kind %r" % value[0])
        report.check(isinstance(value[1], str) and value[1], where, "empty role")
    named = {tuple(v) for v in labels.values()}
    for relation in pack["relations"]:
        for name, symbol in relation["symbols"].items():
            report.check((symbol["kind"], symbol["role"]) in named, "%s.%s" % (relation["key"], name),
                         "no label names a %s of role %s" % (symbol["kind"], symbol["role"]))


def check_forms(report, pack):
    relations = {r["key"]: r for r in pack["relations"]}
    procedures = {p["key"] for p in pack.get("procedures", [])}
    documented = {}
    for item in pack["forms"]:
        where = "form %r" % item.get("q", "")[:60]
        outcome = item.get("outcome")
        if not report.check(outcome in expect.FORM_OUTCOMES, where, "unknown outcome %r" % outcome):
            continue
        if outcome != "SOLVED":
            report.check(sorted(item) == ["outcome", "q"], where, "a refused question has only q and outcome")
        else:
            key = item.get("key")
            documented.setdefault(key, 0)
            documented[key] += 1
            relation = relations.get(key)
            if relation is not None:
                symbols = relation["symbols"]
                report.check(item.get("target") in symbols, where, "target is not a symbol")
                for name, value in item["inputs"].items():
                    if not report.check(name in symbols and name != item.get("target"), where,
                                        "input %r is not an input of %s" % (name, key)):
                        continue
                    kind = pack["kinds"][symbols[name]["kind"]]
                    unit = parse_unit(value.get("unit") or "1")
                    report.check(isinstance(value.get("si"), float) and math.isfinite(value["si"])
                                 and unit is not None and unit.dims == kind_dims(kind), where,
                                 "input %s: %r is not a %s" % (name, value, symbols[name]["kind"]))
            else:
                report.check(key in procedures or not procedures, where, "unknown capability %r" % key)
    for key in relations:
        report.check(documented.get(key, 0) >= 2, key, "fewer than two documented questions")
    for key in procedures:
        report.check(documented.get(key, 0) >= 1, key, "no documented question")


# [8] The whole document -----------------------------------------------------------------------------

def validate(pack_path):
    report = Report()
    with open(pack_path, encoding="utf-8") as f:
        pack = json.load(f)
    for key in ("distribution", "forms", "kinds", "labels", "model", "procedures", "relations",
                "skipped", "terms", "version"):
        report.check(key in pack, "document", "missing top-level key %r" % key)
    kinds = pack["kinds"]
    check_kinds(report, kinds)
    authored = {r["key"]: r for r in source.load_relations()}
    relations = pack["relations"]
    keys = [r["key"] for r in relations] + [p.get("key") for p in pack.get("procedures", [])]
    duplicates = sorted({k for k in keys if keys.count(k) > 1})
    report.check(not duplicates, "document", "keys used twice: %s" % duplicates)
    expected = {k: t for t, ks in expect.TOPIC_FORMULAS.items() for k in ks}
    report.check(sorted(expected) == sorted(r["key"] for r in relations), "document",
                 "relation keys differ from the model's formulas: missing %s, extra %s"
                 % (sorted(set(expected) - set(keys)), sorted(set(r["key"] for r in relations) - set(expected))))
    report.check(not set(keys) & set(expect.PROCEDURE_KEYS) - {p.get("key") for p in pack.get("procedures", [])},
                 "document", "a relation uses a procedure's key")
    by_key = {r["key"]: r for r in relations}
    for relation in relations:
        key = relation["key"]
        if key in expected:
            report.check(relation["family"] == expected[key].lower().replace(" ", "_"), key,
                         "family %r does not match the topic %r" % (relation["family"], expected[key]))
        check_relation_record(report, relation, kinds, authored.get(key, {}))
        check_dimensions(report, relation, kinds, authored.get(key, {}))
        if key in authored:
            check_forms_numerically(report, relation, authored[key])
            check_worked_example(report, relation, authored[key], kinds)
            report.check(authored[key]["examples"] == relation["examples"], key,
                         "examples differ from the authored ones")
    if len(by_key) == len(relations):
        check_expectations(report, by_key, kinds)
    for relation in relations:
        check_limits(report, pack, relation, authored.get(relation["key"], {}))
    check_procedures(report, pack["procedures"], kinds)
    check_terms(report, pack)
    check_labels(report, pack)
    check_forms(report, pack)
    return report


def main():
    pack_path = sys.argv[1] if len(sys.argv) > 1 else source.PACK_PATH
    report = validate(pack_path)
    for failure in report.failures:
        print("FAIL " + failure)
    if report.failures:
        print("%d problem(s) in %s" % (len(report.failures), pack_path))
        return 1
    print("pack content is valid")
    return 0


if __name__ == "__main__":
    sys.exit(main())
