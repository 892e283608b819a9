#!/usr/bin/env python3
# Tests of the pack tooling itself: the validator is only as trustworthy as its unit reader, its
# expression evaluator, the generator's solving and rewriting and its model of the question
# reader, so each is checked on cases whose answers are known.
import json
import math
import os
import sys
import unittest
from fractions import Fraction as F

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sympy as sp  # noqa: E402

from packgen import algebra, build, forms, mathtree, nodes, procedures, tokens, units  # noqa: E402
import validate_descriptor as vd  # noqa: E402


def dims(**exponents):
    order = ("mass", "length", "time", "current", "temperature", "amount", "luminous", "angle")
    return tuple(F(exponents.get(name, 0)) for name in order)


class UnitReader(unittest.TestCase):
    def test_units_read_to_factor_offset_and_dimension(self):
        cases = [
            ("kPa", 1000.0, 0.0, dims(mass=1, length=-1, time=-2)),
            ("km/h", 1000 / 3600, 0.0, dims(length=1, time=-1)),
            ("kg\u00b7m\u00b2/s\u00b2", 1.0, 0.0, dims(mass=1, length=2, time=-2)),
            ("J/(kg*K)", 1.0, 0.0, dims(length=2, time=-2, temperature=-1)),
            ("W/(m^2*K^4)", 1.0, 0.0, dims(mass=1, time=-3, temperature=-4)),
            ("m^(1/2)", 1.0, 0.0, dims(length=F(1, 2))),
            ("m^0.5", 1.0, 0.0, dims(length=F(1, 2))),
            ("\u00b5m", 1e-6, 0.0, dims(length=1)),
            ("degC", 1.0, 273.15, dims(temperature=1)),
            ("(\u00b0C)", 1.0, 273.15, dims(temperature=1)),
            ("rpm", 0.10471975511965977, 0.0, dims(time=-1, angle=1)),
            ("1/K", 1.0, 0.0, dims(temperature=-1)),
            ("K^-1", 1.0, 0.0, dims(temperature=-1)),
            ("cm^3", 1.0000000000000002e-06, 0.0, dims(length=3)),
            ("m/s*s", 1.0, 0.0, dims(length=1)),
            ("mg", 1e-6, 0.0, dims(mass=1)),
            ("kL", 1.0, 0.0, dims(length=3)),
            ("1", 1.0, 0.0, dims()),
        ]
        for text, factor, offset, expected in cases:
            with self.subTest(text=text):
                unit = units.parse_unit_expr(text)
                self.assertEqual(unit.factor, factor)
                self.assertEqual(unit.offset, offset)
                self.assertEqual(unit.dims, expected)

    def test_refusals_carry_the_engine_messages(self):
        cases = [
            ("", "empty or oversized unit"),
            ("m" * 61, "empty or oversized unit"),
            ("m2", "not a unit: m2"),
            ("N m", "not a unit: N m"),
            ("10/s", "not a unit: 10/s"),
            ("m^2^3", "not a unit: m^2^3"),
            ("m^(1.5)", "not a unit: m^(1.5)"),
            ("kCal", "unknown unit: kCal"),
            ("degF", "unknown unit: degF"),
            ("J/(kg K)", "unbalanced parenthesis"),
            ("degC/s", "an offset unit cannot be combined with another unit"),
            ("degC^2", "an offset unit cannot be raised to a power"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(units.UnitError) as caught:
                    units.parse_unit_expr(text)
                self.assertEqual(str(caught.exception), message)

    def test_ratio_texts(self):
        cases = {"-1/2": F(-1, 2), "1/-2": F(-1, 2), "0.25": F(1, 4), ".5": F(1, 2), " 7 ": F(7),
                 "-1.5": F(-3, 2), "3/0": None, "+": None, "1.2.3": None}
        for text, expected in cases.items():
            with self.subTest(text=text):
                self.assertEqual(units.parse_ratio_text(text), expected)


def num(x):
    return {"n": float(x)}


class Evaluator(unittest.TestCase):
    def test_engine_arithmetic(self):
        x = {"s": "x"}
        cases = [
            ({"^": [num(-8), {"q": [1, 3]}]}, {}, complex(1.0000000000000002, 1.7320508075688772)),
            ({"^": [num(8), {"q": [-1, 3]}]}, {}, complex(0.5, 0.0)),
            ({"^": [num(-4), {"q": [1, 2]}]}, {}, complex(1.2246467991473532e-16, 2.0)),
            ({"^": [num(0), num(-1)]}, {}, complex(math.inf, 0.0)),
            ({"f": "log", "a": [{"^": [num(10), num(400)]}]}, {}, complex(400 * math.log(10), 0.0)),
            ({"f": "log1p", "a": [x]}, {"x": 1e-20}, complex(1e-20, 0.0)),
            ({"f": "expm1", "a": [x]}, {"x": 1e-20}, complex(1e-20, 0.0)),
            ({"f": "LambertW", "a": [num(1)]}, {}, complex(0.5671432904097838, 0.0)),
            ({"f": "LambertW", "a": [num(-0.1), num(-1)]}, {}, complex(-3.577152063957297, 0.0)),
        ]
        for node, values, expected in cases:
            with self.subTest(node=node):
                value = nodes.evaluate(node, values)
                self.assertAlmostEqual(value.real, expected.real, delta=1e-15 * max(1, abs(expected.real)))
                self.assertAlmostEqual(value.imag, expected.imag, delta=1e-15 * max(1, abs(expected.imag)))

    def test_failures(self):
        with self.assertRaisesRegex(nodes.EvalError, "no value for y"):
            nodes.evaluate({"*": [num(0), {"s": "y"}]}, {})
        with self.assertRaisesRegex(nodes.EvalError, "LambertW below"):
            nodes.evaluate({"f": "LambertW", "a": [num(-0.5)]}, {})


class Solving(unittest.TestCase):
    def setUp(self):
        self.symbols = algebra.make_symbols({"v": {"sign": "any"}, "w": {"sign": "positive"},
                                             "a": {"sign": "positive"}, "b": {"sign": "any"}})

    def parse(self, text):
        return algebra.parse(text, self.symbols)

    def test_even_powers_give_both_roots_unless_the_base_is_nonnegative(self):
        self.assertEqual(len(algebra.isolate(self.parse("v^2 - a"), self.symbols["v"])), 2)
        self.assertEqual(algebra.isolate(self.parse("w^2 - a"), self.symbols["w"]), [sp.sqrt(self.symbols["a"])])

    def test_repeated_target_falls_back_to_the_solver(self):
        self.assertIsNone(algebra.isolate(self.parse("b + b*a - 1"), self.symbols["b"]))
        self.assertEqual(algebra.solve_for(self.parse("b + b*a - 1"), self.symbols["b"]),
                         [1 / (self.symbols["a"] + 1)])

    def test_stable_rewrites_keep_the_value(self):
        for text, function in (("log(1 - a)", "log1p"), ("1 - exp(-a)", "expm1"),
                               ("b + exp(a) - 1", "expm1")):
            with self.subTest(text=text):
                raw = self.parse(text)
                node = algebra.to_node(algebra.stabilise(raw))
                self.assertIn('"f": "%s"' % function, str(node).replace("'", '"'))
                values = {"a": 1e-3 if "log" in text else 0.3, "b": 2.0}
                expected = float(raw.subs({self.symbols[k]: v for k, v in values.items()}))
                self.assertAlmostEqual(nodes.evaluate(node, values).real, expected, delta=1e-15)

    def test_decimal_constants_stay_exact(self):
        node = algebra.to_node(self.parse("0.664*a^(1/3)"))
        self.assertIn({"n": 0.664}, node["*"])
        self.assertIn({"^": [{"s": "a"}, {"q": [1, 3]}]}, node["*"])


class OuterLimits(unittest.TestCase):
    """A limit that needs a quantity beyond the relation carries that quantity's symbol, and may
    neither redeclare the relation's own symbols nor name none."""

    def setUp(self):
        self.symbols = algebra.make_symbols({"Q": {"sign": "positive"}, "D": {"sign": "positive"}})

    def test_records_carry_the_added_symbols(self):
        density = {"kind": "density", "sign": "positive", "desc": "density of the fluid"}
        records = build.outer_condition_records({"limit": "rho*Q/D < 2300", "symbols": {"rho": density}},
                                                self.symbols)
        self.assertEqual([(r["text"], r["op"], r["order"]) for r in records], [("rho*Q/D < 2300", "<", ["rho"])])
        self.assertEqual(records[0]["symbols"]["rho"]["kind"], "density")
        self.assertAlmostEqual(nodes.evaluate(records[0]["diff"], {"rho": 1000.0, "Q": 1.0, "D": 0.5}).real, -300.0)

    def test_a_limit_on_the_relations_own_symbols_is_refused(self):
        with self.assertRaises(ValueError):
            build.outer_condition_records({"limit": "Q/D < 1", "symbols": {}}, self.symbols)
        with self.assertRaises(ValueError):
            build.outer_condition_records({"limit": "Q/D < 1", "symbols": {"D": {"kind": "diameter"}}}, self.symbols)


def kinds_and_raws(text):
    return [(t.kind, t.raw, t.spaced) for t in tokens.tokenize(text)]


W, N, G, S = tokens.WORD, tokens.NUMBER, tokens.GROUP, tokens.SYMBOL


class Tokens(unittest.TestCase):
    """The generator must find a question's numbers where the engine's reader finds them, or a
    documented question's checks change the wrong number."""

    def test_tokens(self):
        cases = [
            ("A 3 kg mass moves at 4 m/s.",
             [(W, "A", True), (N, "3", True), (W, "kg", True), (W, "mass", True), (W, "moves", True),
              (W, "at", True), (N, "4", True), (W, "m", True), (S, "/", False), (W, "s", False),
              (S, ".", False)]),
            ("3kg", [(N, "3", True), (W, "kg", False)]),
            ("x=-5", [(W, "x", True), (S, "=", False), (N, "-5", False)]),
            ("2-3", [(N, "2", True), (S, "-", False), (N, "3", False)]),
            ("5.", [(N, "5", True), (S, ".", False)]),
            ("1.5.2", [(N, "1.5", True), (N, ".2", False)]),
            ("(1,2 ,3)", [(G, "(1, 2, 3)", True)]),
            ("(1)", [(S, "(", True), (N, "1", False), (S, ")", False)]),
            ("2e3kg", [(N, "2", True), (W, "e3kg", False)]),
            ("heat-transfer don't x-2", [(W, "heat-transfer", True), (W, "don't", True), (W, "x", True),
                                         (S, "-", False), (N, "2", False)]),
            ("25 \u00b0C", [(N, "25", True), (S, "\u00b0", True), (W, "C", False)]),
        ]
        for text, expected in cases:
            self.assertEqual(kinds_and_raws(text), expected, text)
        self.assertEqual(tokens.tokenize("6.02e23 mol")[0].number, 6.02e23)

    def test_documented_question_checks(self):
        pack = {"relations": [{"key": "gauge", "symbols": {"P": {"kind": "pressure"}, "rho": {"kind": "density"},
                                                          "h": {"kind": "depth"}}}],
                "kinds": {"pressure": {"dim": ["1", "-1", "-2", "0", "0", "0", "0", "0"], "difference": False},
                          "density": {"dim": ["1", "-3", "0", "0", "0", "0", "0", "0"], "difference": False},
                          "depth": {"dim": ["0", "1", "0", "0", "0", "0", "0", "0"], "difference": False}}}
        question = "What is the gauge pressure at a depth of 12 m in a lake of water with density 1000 kg/m^3?"
        item = forms.relation_form(pack["relations"][0], pack["kinds"], question, "P",
                                   {"h": "12 m", "rho": "1000 kg/m^3"})
        self.assertEqual([c["q"] for c in item["checks"]],
                         [question.replace("12 m", "22 m"), question.replace("1000", "2000")])

    def test_changed_numbers_move_far_beyond_the_tolerance(self):
        for number, changed in [("1000000000", "2000000000"), ("0.0002", "0.0003"), ("9", "8"), ("0", "1"),
                                ("1e6", "2e6"), ("-196", "-296"), ("5.24e-4", "6.24e-4")]:
            self.assertEqual(forms.changed_number(number), changed)
class TypesetForms(unittest.TestCase):
    """The descriptor validator reads trees and equation lines back; it must notice a tree or a
    line that says something other than its relation."""

    SPECS = {"T1": {}, "T2": {}, "P1": {}, "P2": {}, "rho": {}, "ds": {"show": "δ^*"}, "Th_in": {}}
    NAMES = list(SPECS)

    def failures(self, tree, text):
        report = vd.Report()
        vd.check_tree_says(report, "t", tree, text, self.NAMES, self.SPECS, vd.random.Random(1))
        return report.failures

    def eq_failures(self, pieces, text):
        report = vd.Report()
        vd.check_eq_says(report, "t", pieces, text, self.NAMES, self.SPECS, vd.random.Random(1))
        return report.failures

    def test_written_forms_read_back(self):
        for text in ("T2 = T1*(P2/P1)^(2/7)", "ds = rho/(1/T1 + 1/T2)^0.5*Th_in",
                     "T2 = sqrt(T1*P1)/ln(P2/P1) - exp(-T1/(rho*P2))", "P2 = (-1.8*log10(T1))^(-2)",
                     "T1 = T2*(1 + (P1 - 1)/2*P2^2)"):
            with self.subTest(text=text):
                self.assertEqual(self.failures(mathtree.math_tree(text, self.SPECS), text), [])
                self.assertEqual(self.eq_failures(mathtree.eq_pieces(text, self.SPECS), text), [])

    def test_the_isentropic_line_is_written_with_scripts(self):
        pieces = mathtree.eq_pieces("T2 = T1*(P2/P1)^(2/7)", self.SPECS)
        self.assertEqual(mathtree.plain_text(pieces), "T_(2) = T_(1) (P_(2)/P_(1))^(2/7)")

    def test_a_wrong_tree_is_noticed(self):
        text = "T2 = T1*(P2/P1)^(2/7)"
        tree = mathtree.math_tree(text, self.SPECS)
        swapped = json_copy(tree)
        power = swapped[1][3]
        fraction = power[1][3][1][0]
        fraction[1], fraction[2] = fraction[2], fraction[1]
        self.assertTrue(self.failures(swapped, text))
        renamed = json_copy(tree)
        renamed[1][0][2][1][0][1] = "3"  # T with subscript 3 names no symbol
        self.assertTrue(self.failures(renamed, text))
        self.assertTrue(self.failures(["g", [["i", "T"], ["o", "="]]], text))
        self.assertEqual(vd.tree_problem(["g", [["f", ["n", "1"]]]]), "unknown node f with 1 arguments")

    def test_a_wrong_line_is_noticed(self):
        text = "T2 = T1*(P2/P1)^(2/7)"
        pieces = [list(p) for p in mathtree.eq_pieces(text, self.SPECS)]
        pieces[-1][0] = "7/2"
        self.assertTrue(self.eq_failures(pieces, text))

    def test_conditions_keep_prose_and_formulas_apart(self):
        plain, tree = mathtree.condition("laminar, $rho < 2300$ only", self.SPECS)
        self.assertEqual(plain, "laminar, ρ < 2300 only")
        self.assertEqual(tree, ["g", [["t", "laminar, "], ["i", "ρ"], ["o", "<"], ["n", "2300"],
                                      ["t", " only"]]])
        self.assertEqual(mathtree.condition("no formula", self.SPECS), ("no formula", None))


def json_copy(value):
    return json.loads(json.dumps(value))


class ProcedureRecords(unittest.TestCase):
    def test_records_are_native_with_required_typed_inputs_and_a_call_example(self):
        record = procedures.build_procedure({
            "key": "k", "name": "N", "topic": "t", "method": "m", "primary": "Nu",
            "inputs": [{"symbol": "Ra", "kind": "rayleigh_number", "meaning": "a", "min": 0, "max": 1e13},
                       {"symbol": "fuel", "kind": "number", "meaning": "b", "choices": ["methane"]}],
            "outputs": [{"symbol": "Nu", "kind": "nusselt_number", "meaning": "c"}],
            "assumptions": [], "keywords": [], "questions": ["q1", "q2"],
            "example": {"fuel": "methane", "Ra": 1e9},
        })
        self.assertTrue(record["native"])
        self.assertEqual(record["structured_example"], "solve('k', Ra=1e+09, fuel='methane')")
        self.assertEqual([i["type"] for i in record["inputs"]], ["number", "choice"])
        self.assertTrue(all(i["required"] for i in record["inputs"]))
        self.assertIsNone(record["outputs"][0]["expr"])
        self.assertEqual(record["templates"], ["q1"])


if __name__ == "__main__":
    unittest.main()
