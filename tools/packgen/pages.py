# The model descriptor and the topic index: what the program shows about each capability (title,
# typeset formula, conditions, outputs, worked example, explanation templates) and the headings it
# groups them under. Both are built from the generated pack plus the authored page content, so
# names, questions, kinds and keys cannot drift apart from the pack.
import json
import re

from . import mathtree, source

NUMBER_AND_UNIT = re.compile(r"\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*(.*?)\s*$")


def _compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"), allow_nan=False)


def _unit_shown(kinds, kind_name):
    """The unit printed beside an output: the kind's SI unit, nothing for a pure number."""
    unit = kinds.get(kind_name, {}).get("unit", "")
    return "" if unit == "1" else unit


def _meaning(symbol_name, symbol):
    return symbol.get("desc") or symbol["kind"].replace("_", " ")


def split_quantity(text):
    """"12 m" -> ("12", "m"); a bare number has the unit "1"."""
    match = NUMBER_AND_UNIT.fullmatch(text)
    if not match:
        raise ValueError("cannot read the example value %r" % text)
    return match.group(1), match.group(2) or "1"


def _conditions(texts, specs):
    plain, trees = [], []
    for text in texts:
        shown, tree = mathtree.condition(text, specs)
        plain.append(shown)
        trees.append(tree)
    return plain, trees


def _record(name, kind, purpose, equation, specs, conditions, outputs, question):
    plain, trees = _conditions(conditions, specs)
    record = {
        "name": name,
        "kind": kind,
        "purpose": purpose,
        "eq": [list(p) for p in mathtree.eq_pieces(equation, specs)],
        "conditions": plain,
    }
    if any(tree is not None for tree in trees):
        record["cond_math"] = trees
    record["outputs"] = outputs
    record["question"] = question
    record["math"] = mathtree.math_tree(equation, specs)
    return record


# [1] Capability records ---------------------------------------------------------------------------

def formula_record(authored, relation, kinds):
    """Descriptor record of a relation: the pack's record plus its authored page content."""
    specs = authored["symbols"]
    symbols = relation["symbols"]
    target = authored["worked"]["target"]
    outputs = []
    if relation["lhs"] in symbols:
        outputs.append({"symbol": target, "meaning": _meaning(target, symbols[target]),
                        "unit": _unit_shown(kinds, symbols[target]["kind"])})
    conditions = authored.get("conditions", relation["assumptions"])
    record = _record(relation["name"], "formula", "", authored["equation"], specs, conditions,
                     outputs, relation["examples"][0])
    record["target"] = target
    worked = authored["worked"]["inputs"]
    record["example"] = {name: list(split_quantity(worked[name])) for name in relation["order"]
                         if name in worked and "default" not in symbols[name]}
    return record


def procedure_record(page, procedure, kinds):
    """Descriptor record of a procedure: its pack record plus the authored page."""
    outputs = [{"symbol": o["symbol"], "meaning": o.get("meaning", ""),
                "unit": _unit_shown(kinds, o.get("kind", ""))} for o in procedure["outputs"]]
    record = _record(procedure["name"], "procedure", page["purpose"], page["equation"],
                     page.get("symbols", {}), page["conditions"], outputs, procedure["questions"][0])
    record["example"] = {name: [value, ""] for name, value in page["example"].items()}
    return record


# [2] Documents --------------------------------------------------------------------------------------

def _headings(pack):
    """Topic heading of every capability: relations by their topic file, procedures by their page."""
    heading = {}
    for _, topic, _, relations in source.load_topics():
        for relation in relations:
            heading[relation["key"]] = topic
    for key, page in source.load_optional("procedure_pages", "PAGES", {}).items():
        heading[key] = page["topic"]
    return heading


def _explain_record(entry):
    return {"short": entry.get("short"), "standard": entry.get("standard")}


def build(pack):
    """(descriptor text, topic index text) for a generated pack given as a dict."""
    kinds = pack["kinds"]
    model = source.load_model_info()
    authored = {r["key"]: r for r in source.load_relations()}
    pages = source.load_optional("procedure_pages", "PAGES", {})
    caps, explain = {}, {}
    for relation in pack["relations"]:
        caps[relation["key"]] = formula_record(authored[relation["key"]], relation, kinds)
        if "explain" in authored[relation["key"]]:
            explain[relation["key"]] = authored[relation["key"]]["explain"]
    procedure_explain = {}
    for procedure in pack["procedures"]:
        page = pages.get(procedure["key"])
        if page is None:
            raise ValueError("procedure %s has no page" % procedure["key"])
        caps[procedure["key"]] = procedure_record(page, procedure, kinds)
        if "explain" in page:
            procedure_explain[procedure["key"]] = page["explain"]

    heading = _headings(pack)
    missing = sorted(set(caps) - set(heading))
    if missing:
        raise ValueError("capabilities without a topic: %s" % missing)
    topics = {}
    for key in caps:
        topics.setdefault(heading[key], []).append(key)
    ordered = []
    for name in sorted(topics):
        keys = sorted(topics[name], key=lambda k: (caps[k]["name"], k))
        ordered.append((name, keys))
    order = [k for _, keys in ordered for k in keys]

    explain_order = ([k for k in order if k in procedure_explain] +
                     [k for k in order if k in explain])
    explain_all = dict(explain, **procedure_explain)

    head = {"id": pack["model"], "dist": pack["distribution"], "display": model["display"],
            "field": model["field"], "summary": model["summary"], "version": pack["version"]}
    lines = [_compact(head)[:-1] + ',"topics":[']
    lines.append(",\n".join(_compact({"name": name, "caps": keys}) for name, keys in ordered))
    lines.append('],"caps":{')
    lines.append(",\n".join("%s:%s" % (_compact(k), _compact(caps[k])) for k in order))
    lines.append('},"explain":{')
    lines.append(",\n".join("%s:%s" % (_compact(k), _compact(_explain_record(explain_all[k])))
                            for k in explain_order))
    lines.append("}}")
    descriptor = "\n".join(lines) + "\n"

    index_head = {"id": pack["model"], "display": model["display"], "field": model["field"],
                  "summary": model["summary"], "version": pack["version"]}
    index_lines = ["[" + _compact(index_head)[:-1] + ',"topics":[']
    index_lines.append(",\n".join(
        _compact({"name": name, "caps": [[k, caps[k]["name"], caps[k]["kind"]] for k in keys]})
        for name, keys in ordered))
    index_lines.append("]}]")
    index = "\n".join(index_lines) + "\n"
    return descriptor, index
