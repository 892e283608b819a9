#!/usr/bin/env python3
# Checks the model descriptor and the topic index against the knowledge pack: the committed files
# are what the generator makes of the committed pack; every capability appears once in both with
# the pack's name, kind and first question; worked examples, outputs and explanation templates name
# symbols that exist; every formula tree and every equation line says what its relation says.
#
#   tools/validate_descriptor.py
# Exit status 0 when every check passes; otherwise each failure is printed and the status is 1.
import json
import os
import random
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sympy as sp  # noqa: E402

from packgen import mathtree, pages, source, units  # noqa: E402

PLACEHOLDER = re.compile(r"\{([A-Za-z]+):([^{}]*)\}")
VALID_NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


class Report:
    def __init__(self):
        self.failures = []

    def check(self, condition, where, message):
        if not condition:
            self.failures.append("%s: %s" % (where, message))
        return condition


# [1] Formula trees back to linear text ------------------------------------------------------------

TREE_ARITY = {"^": 2, "_": 2, "^_": 3, "d": 3, "a": 2, "L": 3}
TEXT_KINDS = ("i", "k", "n", "o", "p", "r", "t")


def tree_problem(node):
    """The typesetter's own acceptance rules: the first problem of a tree, or None."""
    if not isinstance(node, list) or not node or not isinstance(node[0], str):
        return "not a node: %s" % json.dumps(node, separators=(",", ":"), ensure_ascii=False)
    kind, args = node[0], node[1:]
    if kind in TEXT_KINDS:
        return None if args and isinstance(args[0], str) else "%s: text" % kind
    if kind == "g":
        if not args or not isinstance(args[0], list):
            return "g: row"
        for child in args[0]:
            problem = tree_problem(child)
            if problem:
                return problem
        return None
    if kind == "s":
        return None if args and isinstance(args[0], (int, float)) else "s: em"
    if kind in ("^", "_", "^_"):
        if len(args) != TREE_ARITY[kind]:
            return "unknown node %s with %d arguments" % (kind, len(args))
        return next(filter(None, map(tree_problem, args)), None)
    if kind == "f":
        if len(args) < 2:
            return "unknown node f with %d arguments" % len(args)
        return next(filter(None, map(tree_problem, args[:2])), None)
    if kind == "q":
        if not args:
            return "unknown node q with 0 arguments"
        return next(filter(None, map(tree_problem, args[:2])), None)
    if kind == "d":
        if len(args) != 3:
            return "unknown node d with %d arguments" % len(args)
        if not isinstance(args[0], str) or not isinstance(args[1], str):
            return "d: text"
        return tree_problem(args[2])
    return "unknown node %s with %d arguments" % (kind, len(args))


class Linearizer:
    """Writes a formula tree as sympy text. Symbols are recognised by their printed form and written
    as placeholders S0, S1, ... so that any symbol the tree cannot name fails the parse."""

    def __init__(self, names, specs):
        self.by_print = {}
        self.placeholders = {}
        for index, name in enumerate(names):
            shown = mathtree.display_of(name, specs)
            key = shown.base + "|" + ",".join(shown.sub) + "|" + shown.sup
            self.by_print[key] = "S%d" % index
            self.placeholders["S%d" % index] = name

    def symbol_key(self, node, prefix=""):
        """The printed form of a symbol node, or None when the node is not a symbol."""
        kind = node[0]
        if kind == "i":
            return prefix + node[1] + "||"
        if kind == "_" and node[1][0] == "i":
            return prefix + node[1][1] + "|" + self.script_text(node[2]) + "|"
        if kind == "^" and node[1][0] == "i" and self._is_name_sup(node[2]):
            return prefix + node[1][1] + "||" + self.script_text(node[2])
        if kind == "^_" and node[1][0] == "i" and self._is_name_sup(node[3]):
            return prefix + node[1][1] + "|" + self.script_text(node[2]) + "|" + self.script_text(node[3])
        return None

    @staticmethod
    def _is_name_sup(group):
        return len(group[1]) == 1 and group[1][0][0] == "r"

    @staticmethod
    def script_text(group):
        return "".join(child[1] for child in group[1])

    def name(self, key):
        if key == "π||":
            return "pi"
        if key not in self.by_print:
            raise ValueError("no symbol prints as %r" % key)
        return self.by_print[key]

    def sides(self, group):
        """The linear text of each side of a group that holds a relation."""
        out, current = [], []
        for child in group[1]:
            if child[0] == "o" and child[1] in ("=", "<", ">", "≤", "≥"):
                out.append(self.row(current))
                current = []
            else:
                current.append(child)
        out.append(self.row(current))
        return out

    def row(self, children):
        parts = []
        previous_operand = False
        index = 0
        while index < len(children):
            child = children[index]
            kind = child[0]
            text, operand = None, True
            if kind == "s":
                index += 1
                continue
            if kind == "o":
                text = {"−": "-", "+": "+", "·": "*"}[child[1]]
                operand = False
            elif kind == "r" and child[1] == "/":
                text, operand = "/", False
            elif kind == "r" and child[1] == "Δ":
                text = self.name(self.symbol_key(children[index + 1], "Δ"))
                index += 1
            elif kind == "r" and child[1] in ("ln", "tanh"):
                text = {"ln": "log", "tanh": "tanh"}[child[1]] + self.node(children[index + 1])
                index += 1
            elif kind == "_" and child[1] == ["r", "log"]:
                text = "log10" + self.node(children[index + 1])
                index += 1
            else:
                text = self.node(child)
            if operand and previous_operand:
                parts.append("*")
            parts.append(text)
            previous_operand = operand
            index += 1
        return " ".join(parts)

    def node(self, node):
        kind = node[0]
        key = self.symbol_key(node)
        if key is not None:
            return self.name(key)
        if kind == "n":
            return node[1]
        if kind == "g":
            return "(" + self.row(node[1]) + ")"
        if kind == "f":
            return "((%s)/(%s))" % (self.node(node[1]), self.node(node[2]))
        if kind == "q":
            return "sqrt(%s)" % self.node(node[1])
        if kind == "d":
            return "(%s)" % self.node(node[3])
        if kind == "^":
            base = "E" if node[1] == ["r", "e"] else self.node(node[1])
            return "(%s)**(%s)" % (base, self.node(node[2]))
        if kind == "^_":
            return "(%s)**(%s)" % (self.node(["_", node[1], node[2]]), self.node(node[3]))
        raise ValueError("cannot write %r as text" % (node,))


def sympy_of(text, placeholders):
    local = {name: sp.Symbol(name, positive=True) for name in placeholders}
    local.update({"log10": lambda x: sp.log(x) / sp.log(10), "sqrt": sp.sqrt, "log": sp.log,
                  "exp": sp.exp, "pi": sp.pi, "E": sp.E, "ln": sp.log, "tanh": sp.tanh})
    return sp.sympify(text.replace("^", "**"), locals=local)


def authored_sides(text, names):
    """The sides of an authored relation or condition, in the generator's syntax, as sympy."""
    placeholders = {name: "S%d" % i for i, name in enumerate(names)}
    parts = re.split(r"<=|>=|<|>|=|≤|≥", text)
    out = []
    for part in parts:
        written = re.sub(r"[A-Za-z_][A-Za-z0-9_]*",
                         lambda m: placeholders.get(m.group(0), m.group(0)), part)
        out.append(sympy_of(written, placeholders.values()))
    return out


def same_value(a, b, rng):
    """Numerical identity at random points (complex where a root or logarithm needs it)."""
    symbols = sorted(a.free_symbols | b.free_symbols, key=lambda s: s.name)
    for _ in range(6):
        point = {s: sp.Float(rng.uniform(0.3, 3.0)) for s in symbols}
        x, y = complex(a.evalf(subs=point)), complex(b.evalf(subs=point))
        if abs(x - y) > 1e-9 * max(abs(x), abs(y), 1e-300):
            return False
    return True


def check_tree_says(report, where, tree, text, names, specs, rng):
    """The formula tree reads back to the same relation as the authored text."""
    problem = tree_problem(tree)
    if not report.check(problem is None, where, "the typesetter refuses the tree: %s" % problem):
        return
    report.check(tree[0] == "g", where, "a formula tree starts with a group")
    linear = Linearizer(names, specs)
    try:
        got = [sympy_of(side, linear.placeholders) for side in linear.sides(tree)]
        want = authored_sides(text, names)
    except (ValueError, SyntaxError, TypeError, sp.SympifyError) as error:
        report.check(False, where, "the tree does not read back: %s" % error)
        return
    if not report.check(len(got) == len(want), where, "the tree has %d sides, %r has %d"
                        % (len(got), text, len(want))):
        return
    for index, (a, b) in enumerate(zip(got, want)):
        report.check(same_value(a, b, rng), where, "side %d of the tree reads %s, not %s" % (index, a, b))


def eq_linear(pieces, names, specs):
    """The styled line as sympy text: printed symbols become placeholders, then operators."""
    text = mathtree.plain_text([tuple(p) for p in pieces])
    forms = []
    for index, name in enumerate(names):
        shown = mathtree.display_of(name, specs)
        piece_form = shown.base
        if shown.sub:
            piece_form += "_(" + ",".join(shown.sub) + ")"
        if shown.sup:
            piece_form += "^(" + shown.sup + ")"
        for form in {piece_form, shown.plain()}:
            forms.append((form, " S%d " % index))
    forms.sort(key=lambda f: -len(f[0]))
    for form, placeholder in forms:
        text = re.sub(r"(?<![A-Za-zα-ωΑ-Ω_])%s(?![A-Za-zα-ωΑ-Ω_(])" % re.escape(form), placeholder, text)
    text = (text.replace("√(", "sqrt(").replace("log_(10)(", "log10(").replace("log10(", "log10(")
            .replace("−", "-").replace("·", "*").replace("π", " pi ").replace("^(", "**("))
    text = re.sub(r"(?<=[\w)])\s+(?=[\w(])", "*", text.strip())
    return text


def check_eq_says(report, where, pieces, text, names, specs, rng):
    report.check(pieces and all(len(p) == 2 and isinstance(p[0], str) and p[1] in (0, 1, 2)
                                for p in pieces), where, "equation pieces are [text, 0..2]")
    linear = eq_linear(pieces, names, specs)
    try:
        got = [sympy_of(side, ["S%d" % i for i in range(len(names))])
               for side in re.split(r"=|<|>|≤|≥", linear)]
        want = authored_sides(text, names)
    except (ValueError, SyntaxError, TypeError, sp.SympifyError) as error:
        report.check(False, where, "the equation line %r does not read back: %s" % (linear, error))
        return
    if report.check(len(got) == len(want), where, "the equation line has %d sides" % len(got)):
        for index, (a, b) in enumerate(zip(got, want)):
            report.check(same_value(a, b, rng), where, "side %d of the equation line reads %s, not %s"
                         % (index, a, b))


def check_conditions(report, where, record, authored_conditions, names, specs, rng):
    conditions = record["conditions"]
    report.check(1 <= len(conditions) <= 5, where, "1 to 5 conditions")
    report.check(all(isinstance(c, str) and c for c in conditions), where, "conditions are texts")
    trees = record.get("cond_math")
    if trees is None:
        report.check(all("$" not in c for c in authored_conditions), where, "cond_math is missing")
        return
    report.check(any(t is not None for t in trees), where, "cond_math without a tree")
    if not report.check(len(trees) == len(conditions), where, "cond_math and conditions differ in length"):
        return
    for index, (tree, authored) in enumerate(zip(trees, authored_conditions)):
        formulas = authored.split("$")[1::2]
        if tree is None:
            report.check(not formulas, where, "condition %d has no tree" % index)
            continue
        problem = tree_problem(tree)
        if not report.check(problem is None, where, "condition %d: %s" % (index, problem)):
            continue
        prose = [c[1] for c in tree[1] if c[0] == "t"]
        report.check(prose == [p for p in authored.split("$")[0::2] if p], where,
                     "condition %d: prose differs" % index)
        segments, current = [], []
        for child in tree[1]:
            if child[0] == "t":
                if current:
                    segments.append(current)
                current = []
            else:
                current.append(child)
        if current:
            segments.append(current)
        if not report.check(len(segments) == len(formulas), where, "condition %d: formulas differ" % index):
            continue
        for segment, formula in zip(segments, formulas):
            # Conditions may name quantities the relation does not have (Re of a sphere, L/D).
            extra = [n for n in re.findall(r"[A-Za-z_]\w*", formula)
                     if n not in names and n not in mathtree.FUNCTIONS and n != "pi"]
            check_tree_says(report, "%s condition %d" % (where, index), ["g", segment], formula,
                            list(names) + sorted(set(extra)), specs, rng)


# [2] Records ----------------------------------------------------------------------------------------

def check_example_unit(report, where, kinds, kind_name, value, unit):
    report.check(NUMBER.fullmatch(value) is not None, where, "example value %r is not a number" % value)
    try:
        parsed = units.parse_unit_expr(unit)
    except units.UnitError as error:
        report.check(False, where, "example unit %r does not read: %s" % (unit, error))
        return
    dims = tuple(units.parse_ratio_text(t) for t in kinds[kind_name]["dim"])
    report.check(parsed.dims == dims, where, "example unit %r is not a %s" % (unit, kind_name))


def check_formula(report, key, record, relation, authored, kinds, rng):
    symbols = relation["symbols"]
    report.check(record["kind"] == "formula", key, "kind must be formula")
    report.check(record["purpose"] == "", key, "a formula has no purpose sentence")
    target = record.get("target")
    report.check(target in symbols, key, "target %r is not a symbol" % target)
    outputs = record["outputs"]
    if relation["lhs"] in symbols:
        report.check([o["symbol"] for o in outputs] == [target], key, "outputs must list the target")
    else:
        report.check(outputs == [], key, "a relation without a symbol on its left lists no output")
    expected = {n for n in symbols if n != target and "default" not in symbols[n]}
    report.check(set(record["example"]) == expected, key, "example gives %s, needs %s"
                 % (sorted(record["example"]), sorted(expected)))
    for name, (value, unit) in record["example"].items():
        if name in symbols:
            check_example_unit(report, "%s.example.%s" % (key, name), kinds, symbols[name]["kind"], value, unit)
    names = relation["order"]
    check_tree_says(report, key + ".math", record["math"], relation["equation"], names, authored["symbols"], rng)
    check_eq_says(report, key + ".eq", record["eq"], relation["equation"], names, authored["symbols"], rng)
    check_conditions(report, key, record, authored.get("conditions", relation["assumptions"]),
                     names, authored["symbols"], rng)


def check_procedure(report, key, record, procedure, page, kinds, rng):
    report.check(record["kind"] == "procedure", key, "kind must be procedure")
    purpose = record["purpose"]
    report.check(purpose and purpose.endswith(".") and purpose.count(". ") == 0, key,
                 "purpose must be one sentence")
    report.check("target" not in record, key, "a procedure has no target")
    report.check([o["symbol"] for o in record["outputs"]] == [o["symbol"] for o in procedure["outputs"]],
                 key, "outputs differ from the pack's")
    inputs = {i["symbol"]: i for i in procedure["inputs"]}
    required = {s for s, i in inputs.items() if i.get("required", True)}
    example = record["example"]
    report.check(set(example) <= set(inputs), key, "example names inputs the procedure lacks")
    report.check(required <= set(example), key, "example leaves required inputs open")
    for name, (value, unit) in example.items():
        choices = inputs.get(name, {}).get("choices") or []
        report.check(unit == "", key, "example units of a procedure are SI and empty")
        report.check(value in choices if choices else NUMBER.fullmatch(value) is not None, key,
                     "example value %r of %s" % (value, name))
    specs = page.get("symbols", {})
    written = re.findall(r"[A-Za-z_]\w*", page["equation"])
    names = list(specs) + sorted({n for n in written if n not in specs})
    names = [n for n in names if n not in mathtree.FUNCTIONS and n != "pi"]
    check_tree_says(report, key + ".math", record["math"], page["equation"], names, specs, rng)
    check_eq_says(report, key + ".eq", record["eq"], page["equation"], names, specs, rng)
    check_conditions(report, key, record, page["conditions"], names, specs, rng)


def check_template(report, where, template, kind, names_in, names_out, names_val):
    report.check(isinstance(template, str) and template, where, "template missing")
    if not isinstance(template, str):
        return
    stripped = PLACEHOLDER.sub("", template)
    report.check("{" not in stripped and "}" not in stripped, where, "stray brace in %r" % template)
    for word, name in PLACEHOLDER.findall(template):
        allowed = {"val": names_val, "in": names_in, "out": names_out}.get(word) if (
            (kind == "formula") == (word == "val")) else None
        report.check(allowed is not None, where, "{%s:...} does not belong in a %s template" % (word, kind))
        report.check(VALID_NAME.fullmatch(name) is not None and allowed is not None and name in allowed,
                     where, "{%s:%s} names nothing the answer has" % (word, name))


def check_explanations(report, descriptor, pack):
    explain = descriptor["explain"]
    caps = descriptor["caps"]
    report.check(set(explain) == set(caps), "explain", "an explanation for every capability")
    procedures = [k for k in explain if caps.get(k, {}).get("kind") == "procedure"]
    report.check(list(explain)[:len(procedures)] == procedures, "explain", "procedures come first")
    relations = {r["key"]: r for r in pack["relations"]}
    procs = {p["key"]: p for p in pack["procedures"]}
    for key, entry in explain.items():
        report.check(set(entry) == {"short", "standard"}, key, "explanation has short and standard")
        if key in relations:
            names = set(relations[key]["symbols"])
            args = ("formula", set(), set(), names)
        elif key in procs:
            args = ("procedure", {i["symbol"] for i in procs[key]["inputs"]},
                    {o["symbol"] for o in procs[key]["outputs"]}, set())
        else:
            report.check(False, key, "explanation of an unknown capability")
            continue
        for length in ("short", "standard"):
            check_template(report, "%s.%s" % (key, length), entry.get(length), *args)
        short, standard = entry.get("short") or "", entry.get("standard") or ""
        report.check(len(short) < len(standard), key, "the short text is shorter than the standard one")


# [3] Documents --------------------------------------------------------------------------------------

def check_documents(report, descriptor, index, pack):
    model = source.load_model_info()
    report.check(descriptor["id"] == pack["model"] and descriptor["dist"] == pack["distribution"]
                 and descriptor["version"] == pack["version"], "descriptor", "id, dist and version are the pack's")
    report.check(descriptor["display"] == model["display"], "descriptor", "display name")
    records = [r for r in index if r["id"] == pack["model"]]
    if not report.check(len(records) == 1, "topic index", "one record of the model"):
        return
    record = records[0]
    for field in ("display", "field", "summary", "version"):
        report.check(record[field] == descriptor[field], "topic index", "%s differs from the descriptor" % field)
    caps = descriptor["caps"]
    keys = [r["key"] for r in pack["relations"]] + [p["key"] for p in pack["procedures"]]
    report.check(sorted(caps) == sorted(keys), "descriptor", "capabilities are the pack's relations and procedures")
    topics = descriptor["topics"]
    listed = [k for t in topics for k in t["caps"]]
    report.check(sorted(listed) == sorted(keys) and len(set(listed)) == len(listed), "descriptor",
                 "topics list every capability once")
    report.check([t["name"] for t in topics] == sorted(t["name"] for t in topics), "descriptor", "topics in order")
    for topic in topics:
        titles = [caps[k]["name"] for k in topic["caps"] if k in caps]
        report.check(titles == sorted(titles), topic["name"], "capabilities in order of title")
    report.check(list(caps) == listed, "descriptor", "caps in the order of the topics")
    report.check([(t["name"], t["caps"]) for t in topics] ==
                 [(t["name"], [c[0] for c in t["caps"]]) for t in record["topics"]], "topic index",
                 "topics differ from the descriptor's")
    for topic in record["topics"]:
        for entry in topic["caps"]:
            cap = caps.get(entry[0], {})
            report.check(len(entry) == 3 and entry[1] == cap.get("name") and entry[2] == cap.get("kind"),
                         "topic index", "%s: title and kind are the descriptor's" % entry[0])


def validate():
    report = Report()
    with open(source.PACK_PATH, encoding="utf-8") as f:
        pack_text = f.read()
    pack = json.loads(pack_text)
    descriptor_text, index_text = pages.build(pack)
    for path, text in ((source.DESCRIPTOR_PATH, descriptor_text), (source.INDEX_PATH, index_text)):
        with open(path, encoding="utf-8") as f:
            report.check(f.read() == text, os.path.basename(path),
                         "differs from what tools/gen_pack.py makes of the committed pack")
    descriptor = json.loads(descriptor_text)
    index = json.loads(index_text)
    check_documents(report, descriptor, index, pack)
    authored = {r["key"]: r for r in source.load_relations()}
    page_content = source.load_optional("procedure_pages", "PAGES", {})
    rng = random.Random(20260101)
    caps = descriptor["caps"]
    for relation in pack["relations"]:
        key = relation["key"]
        if key in caps:
            record = caps[key]
            report.check(record["name"] == relation["name"], key, "name differs from the pack's")
            report.check(record["question"] == relation["examples"][0], key, "question is not the pack's first")
            check_formula(report, key, record, relation, authored[key], pack["kinds"], rng)
    for procedure in pack["procedures"]:
        key = procedure["key"]
        if key in caps and key in page_content:
            record = caps[key]
            report.check(record["name"] == procedure["name"], key, "name differs from the pack's")
            report.check(record["question"] == procedure["questions"][0], key, "question is not the pack's first")
            check_procedure(report, key, record, procedure, page_content[key], pack["kinds"], rng)
    check_explanations(report, descriptor, pack)
    return report


def main():
    report = validate()
    for failure in report.failures:
        print("FAIL " + failure)
    if report.failures:
        print("%d problem(s) in the descriptor or the topic index" % len(report.failures))
        return 1
    print("descriptor and topic index agree with the pack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
