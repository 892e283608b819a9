# Turns the authored procedure entries of thermofluids/data/procedures.py into the pack's procedure
# records: every input required and typed, native outputs without expressions, the first question
# as the template, and the worked example written as a call.


def _input_record(entry):
    record = {"symbol": entry["symbol"], "kind": entry["kind"], "meaning": entry["meaning"]}
    if "choices" in entry:
        record["type"] = "choice"
        record["choices"] = list(entry["choices"])
    else:
        record["type"] = "number"
    # The engine hands a native procedure only complete inputs; an optional one would reach it absent.
    record["required"] = True
    for limit in ("min", "max"):
        if limit in entry:
            record[limit] = entry[limit]
    return record


def _output_record(entry):
    return {"symbol": entry["symbol"], "kind": entry["kind"], "meaning": entry["meaning"], "expr": None}


def _example_value(value):
    if isinstance(value, str):
        return repr(value)
    return "%g" % value


def structured_example(entry):
    """solve('key', a=1, b='text') with the example's inputs in declared order."""
    example = entry["example"]
    arguments = ["%s=%s" % (i["symbol"], _example_value(example[i["symbol"]])) for i in entry["inputs"]]
    return "solve(%s)" % ", ".join([repr(entry["key"])] + arguments)


def build_procedure(entry):
    questions = list(entry["questions"])
    return {
        "key": entry["key"],
        "name": entry["name"],
        "topic": entry["topic"],
        "method": entry["method"],
        "native": True,
        "primary": entry["primary"],
        "inputs": [_input_record(i) for i in entry["inputs"]],
        "outputs": [_output_record(o) for o in entry["outputs"]],
        "conditions": [],
        "equations": [],
        "assumptions": list(entry["assumptions"]),
        "keywords": list(entry["keywords"]),
        "templates": list(entry.get("templates", questions[:1])),
        "questions": questions,
        "structured_example": structured_example(entry),
    }
