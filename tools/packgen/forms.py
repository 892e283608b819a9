# Builds the pack's documented questions ("forms") from the authored source: every example
# question of every relation with the values it states and the symbol it asks for, the
# procedures' questions, and the questions the model refuses. Each value the question states
# gets a "check": the same question with that one number changed, which is what lets the
# reader take the value from whatever number a user writes there.
import re

from . import tokens, units

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def split_quantity(text):
    """("12", "m") from "12 m"; the number as written and the unit text (may be empty)."""
    match = NUMBER.match(text.strip())
    if not match:
        raise ValueError("a stated value must begin with a number: %r" % text)
    return match.group(0), text.strip()[match.end():].strip()


def si_value(text, kind):
    number, unit_text = split_quantity(text)
    if not unit_text:
        return float(number), ""
    unit = units.parse_unit_expr(unit_text)
    offset = 0.0 if kind.get("difference") else unit.offset
    return float(number) * unit.factor + offset, unit_text


def changed_number(number):
    """Another number written the same way: the first significant digit moved by one, so that
    the value changes by far more than the reader's tolerance."""
    mantissa, _, exponent = number.lower().partition("e")
    nonzero = [i for i, c in enumerate(mantissa) if c in "123456789"]
    first = nonzero[0] if nonzero else max(i for i, c in enumerate(mantissa) if c.isdigit())
    digit = int(mantissa[first])
    new = str(digit + 1) if digit < 9 else str(digit - 1)
    changed = mantissa[:first] + new + mantissa[first + 1:]
    return changed + (number[len(mantissa)] + exponent if exponent else "")


def occurrences(question, number):
    """Where the question writes this number as a value of its own (a Number token that is not
    an exponent); the reader can only take a value from a number written once."""
    found = tokens.tokenize(question)
    return [t.pos for i, t in enumerate(found)
            if t.kind == tokens.NUMBER and t.raw == number and not (i and found[i - 1].raw == "^")]


def with_number(question, number, new):
    (start,) = occurrences(question, number)
    return question[:start] + new + question[start + len(number):]


def relation_form(relation, kinds, question, target, stated):
    symbols = relation["symbols"]
    inputs = {}
    for name, text in stated.items():
        si, unit_text = si_value(text, kinds[symbols[name]["kind"]])
        inputs[name] = {"si": si, "unit": unit_text, "source": "given"}
    checks = []
    for name, text in stated.items():
        number, unit_text = split_quantity(text)
        if len(occurrences(question, number)) != 1:
            continue
        new = changed_number(number)
        changed = dict(inputs)
        si, _ = si_value(new + (" " + unit_text if unit_text else ""), kinds[symbols[name]["kind"]])
        changed[name] = dict(inputs[name], si=si)
        checks.append({"q": with_number(question, number, new), "inputs": changed})
    return {"q": question, "key": relation["key"], "outcome": "SOLVED", "inputs": inputs,
            "checks": checks, "target": target}


def procedure_form(key, question, stated):
    checks = []
    for name, value in stated.items():
        if isinstance(value, str):
            if not NUMBER.match(value):
                continue  # a word (a choice) is read as written, never varied
            number, unit_text = split_quantity(value)
            written = number
        else:
            written = _written(question, name, value)
            if written is None:
                continue
        if len(occurrences(question, written)) != 1:
            continue
        new = changed_number(written)
        changed = dict(stated)
        if isinstance(value, str):
            changed[name] = new + (" " + unit_text if unit_text else "")
        elif isinstance(value, int) and not isinstance(value, bool):
            changed[name] = int(new)
        else:
            changed[name] = value * float(new) / float(written)
        checks.append({"q": with_number(question, written, new), "inputs": changed})
    return {"q": question, "key": key, "outcome": "SOLVED", "inputs": dict(stated), "checks": checks}


def _written(question, name, value):
    """The number text that states a procedure input: the value itself, or its percentage."""
    for match in NUMBER.finditer(question):
        text = match.group(0)
        number = float(text)
        after = question[match.end():match.end() + 1]
        if abs(number - value) <= 1e-9 * max(abs(value), 1e-300):
            return text
        if after == "%" and abs(number / 100 - value) <= 1e-9 * max(abs(value), 1e-300):
            return text
    return None


def build(relations, kinds, readings, procedure_questions, refused):
    """The "forms" list: relation examples in pack order, then procedures, then refusals."""
    forms = []
    for relation in relations:
        worked = relation["worked"]
        forms.append(relation_form(relation, kinds, relation["examples"][0], worked["target"],
                                   worked["inputs"]))
        for question, (target, stated) in zip(relation["examples"][1:], readings.get(relation["key"], [])):
            forms.append(relation_form(relation, kinds, question, target, stated))
    for key, question, stated in procedure_questions:
        forms.append(procedure_form(key, question, stated))
    for outcome, question in refused:
        forms.append({"q": question, "outcome": outcome})
    return forms
