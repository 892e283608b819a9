# Writes the pack as deterministic JSON text: members in a fixed order, one kind or relation per
# line (so a change shows as a one-line diff), floats in their shortest round-trip form.
import json


def _compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"), allow_nan=False)


def _member_block(items, opener, closer):
    if not items:
        return opener + closer
    return opener + "\n" + ",\n".join(items) + "\n" + closer


def write_pack(pack):
    """The document text; `pack` maps the top-level keys to their values."""
    parts = []
    for key in sorted(pack):
        value = pack[key]
        if key == "kinds":
            body = _member_block(["%s:%s" % (_compact(k), _compact(v)) for k, v in value.items()],
                                 "{", "}")
        elif key in ("relations", "procedures", "forms") and isinstance(value, list):
            body = _member_block([_compact(item) for item in value], "[", "]")
        else:
            body = _compact(value)
        parts.append("%s:%s" % (_compact(key), body))
    return "{\n" + ",\n".join(parts) + "\n}\n"
