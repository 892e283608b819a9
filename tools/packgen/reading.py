# A model of the engine's question reader for formulas, so the pack's labels, terms, documented
# questions and example questions can be checked against the way they will be read without the
# C++ build: tokens and word forms, the reader index and its scores, documented questions with
# their slots, the pack terms, the formula readings and the choice among them. Procedures are
# not bound here; a question that only a procedure can read comes back as "procedure".
#
# Index:
#   [1] tokens and word forms          [5] clauses and word classes
#   [2] reader index and scoring       [6] pack terms and formula readings
#   [3] quantities and units           [7] the question entry and the choice
#   [4] documented questions           [8] solving a chosen formula
import math
import struct
import unicodedata

from . import sampling, units

# [1] Tokens and word forms --------------------------------------------------------------------

WORD, NUMBER, GROUP, SYMBOL = 0, 1, 2, 3
NAN = float("nan")

STOP_WORDS = frozenset("""
a an the of in on at to for and or is are was were be been by with from as that this these those
it its what which who whom find compute calculate determine given give using use how does do if
when where there then than into per has have had will would can could should must we you your our
i me my they their he she his her them so such each any all some about after before over under
between through during out up down off not no only also very just please evaluate obtain get whats
what's let suppose assume consider value result answer
""".split())

GREEK = {"\u03c3": "sigma", "\u03bc": "mu", "\u00b5": "mu", "\u03bb": "lambda", "\u03b1": "alpha",
         "\u03b2": "beta", "\u03c1": "rho", "\u03b8": "theta", "\u03c9": "omega", "\u03b4": "delta",
         "\u0394": "delta", "\u03c0": "pi"}

CHAR_MAP = {"\u00a0": " ", "\u00b7": "*", "\u00d7": "*", "\u22c5": "*", "\u2013": "-",
            "\u2014": "-", "\u2212": "-", "\u2018": "'", "\u2019": "'", "\u201c": '"',
            "\u201d": '"', "\u2264": "<=", "\u2265": ">="}


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Token:
    __slots__ = ("text", "raw", "number", "spaced", "kind", "pos")

    def __init__(self, text, raw, number, spaced, kind, pos=0):
        self.text, self.raw, self.number, self.spaced, self.kind = text, raw, number, spaced, kind
        self.pos = pos  # where the token starts in the normalised text

    def __repr__(self):
        return "Token(%r, %d)" % (self.raw, self.kind)


def _ws(c):
    return c.isspace() and c not in "\x1c\x1d\x1e\x1f"


def _digit(c):
    return "0" <= c <= "9"


def _letter(c):
    return ("a" <= c <= "z") or ("A" <= c <= "Z") or c.isalpha()


def _plain_number(piece):
    if not piece or not any(_digit(c) for c in piece):
        return False
    if any(not (_digit(c) or c in "+-.eE") for c in piece):
        return False
    try:
        float(piece)
    except ValueError:
        return False
    return True


def tokenize(text):
    s = "".join(CHAR_MAP.get(c, c) for c in text[:2000])
    tokens, k, n = [], 0, len(s)
    while len(tokens) < 400:
        while k < n and _ws(s[k]):
            k += 1
        if k >= n:
            break
        spaced = k == 0 or _ws(s[k - 1])
        c = s[k]
        if c == "(":
            j = k + 1
            while j < n and s[j] not in "()":
                j += 1
            if j < n and s[j] == ")":
                pieces = [p.strip() for p in s[k + 1:j].split(",")]
                if 2 <= len(pieces) <= 2000 and all(_plain_number(p) for p in pieces):
                    t = "(" + ", ".join(pieces) + ")"
                    tokens.append(Token(t, t, NAN, spaced, GROUP, k))
                    k = j + 1
                    continue
        if c == "[":
            depth, j = 0, k
            while j < n:
                depth += {"[": 1, "]": -1}.get(s[j], 0)
                if depth == 0:
                    break
                j += 1
            if j < n:
                span = s[k:j + 1]
                tokens.append(Token(span.lower(), span, NAN, spaced, GROUP, k))
                k = j + 1
                continue
            tokens.append(Token("[", "[", NAN, spaced, SYMBOL, k))
            k += 1
            continue
        start = k
        signed = (c in "+-" and k + 1 < n and (_digit(s[k + 1]) or (s[k + 1] == "." and k + 2 < n
                  and _digit(s[k + 2]))) and (k == 0 or _ws(s[k - 1]) or s[k - 1] in "([{,=:;<>"))
        if signed or _digit(c) or (c == "." and k + 1 < n and _digit(s[k + 1])):
            j = k + 1 if signed else k
            while j < n and _digit(s[j]):
                j += 1
            if j + 1 < n and s[j] == "." and _digit(s[j + 1]):
                j += 1
                while j < n and _digit(s[j]):
                    j += 1
            if j < n and s[j] in "eE":
                e = j + 1
                if e < n and s[e] in "+-":
                    e += 1
                d = e
                while d < n and _digit(s[d]):
                    d += 1
                if d > e and not (d < n and _letter(s[d])):
                    j = d
            raw = s[start:j]
            tokens.append(Token(raw.lower(), raw, float(raw), spaced, NUMBER, start))
            k = j
            continue
        if ("a" <= c <= "z") or ("A" <= c <= "Z") or c == "_" or (ord(c) >= 0xAA and c.isalpha()):
            j = k + 1
            while j < n:
                d = s[j]
                if (d.isascii() and (d.isalnum() or d == "_")) or d.isalpha() or d.isnumeric():
                    j += 1
                elif d in "-'" and j + 1 < n and _letter(s[j + 1]):
                    j += 1
                else:
                    break
            raw = s[k:j]
            tokens.append(Token(raw.lower(), raw, NAN, spaced, WORD, k))
            k = j
            continue
        tokens.append(Token(c.lower(), c, NAN, spaced, SYMBOL, k))
        k += 1
    return tokens


def normalize_word(w):
    if w == "times":
        return w
    w = GREEK.get(w, w)
    if len(w) < 4:
        return w
    if len(w) >= 5 and w.endswith("ies"):
        return w[:-3] + "y"
    if w.endswith("s") and not w.endswith(("ss", "us", "is")):
        return w[:-1]
    return w


def phrase_words(text):
    out = []
    for t in tokenize(text):
        if t.kind != WORD:
            continue
        w0 = t.text.replace("'", "")
        w = normalize_word(w0)
        if w0 not in STOP_WORDS and w not in STOP_WORDS:
            out.append(w)
        if "-" in w0:
            out.extend(normalize_word(p) for p in w0.split("-") if p and p not in STOP_WORDS)
    return out


# [2] Reader index and scoring -------------------------------------------------------------------

class Entry:
    def __init__(self, key, title, kind, groups, record):
        self.key, self.title, self.kind, self.groups, self.record = key, title, kind, groups, record


class Index:
    def __init__(self, pack):
        self.entries = []
        for r in pack["relations"]:
            groups = [(4.0, [r["name"]]), (3.5, [r["key"].replace("_", " ")]),
                      (2.0, [r.get("family", "").replace("_", " ")]),
                      (1.5, [s.get("desc", "") + " " + s["kind"].replace("_", " ")
                             for s in (r["symbols"][n] for n in r["order"])]),
                      (1.0, r.get("examples", [])), (0.7, r.get("assumptions", []))]
            self.entries.append(Entry(r["key"], r["name"], "formula", groups, r))
        for p in pack.get("procedures", []):
            meanings = [i.get("meaning", "") for i in p.get("inputs", [])] + \
                [o.get("meaning", "") for o in p.get("outputs", [])]
            groups = [(4.0, [p.get("name", "")]), (3.5, [p["key"].replace("_", " ")]),
                      (3.0, p.get("keywords", [])), (2.0, [p.get("topic", "").replace("_", " ")]),
                      (1.5, meanings), (1.0, p.get("templates", []) + p.get("questions", [])),
                      (0.7, [p.get("method", "")])]
            self.entries.append(Entry(p["key"], p.get("name", ""), "procedure", groups, p))
        for e in self.entries:
            e.sets = [(f32(w), set(word for phrase in phrases for word in phrase_words(phrase)))
                      for w, phrases in e.groups]
        counts = {}
        for e in self.entries:
            for word in set().union(*(s for _, s in e.sets)):
                counts[word] = counts.get(word, 0) + 1
        n = len(self.entries) or 1
        self.word_weight = {w: f32(math.log(f32(f32(n / df) + 1.0))) for w, df in counts.items()}
        for e in self.entries:
            words = sorted(set(phrase_words(e.title)))
            e.title_words = words
            total = f32(0.0)
            for w in words:
                total = f32(total + self.word_weight.get(w, 0.0))
            e.title_weight = total
        self.symbol_names = set()
        for r in pack["relations"]:
            self.symbol_names.update(r["symbols"])
        self.documented = [d for d in (read_documented(item, pack) for item in pack.get("forms", []))
                           if d is not None]

    def score(self, words):
        """Hits (entry position, score) for the question's distinct words, best first."""
        hits = []
        for pos, e in enumerate(self.entries):
            score = f32(0.0)
            for w in words:
                best = 0.0
                for gw, s in e.sets:
                    if w in s:
                        best = max(best, f32(f32(gw * 1.0) * self.word_weight.get(w, 0.0)))
                score = f32(score + best)
            if score > 0:
                hits.append([pos, score])
        firm = set(words)
        if firm:
            for hit in hits:
                e = self.entries[hit[0]]
                if e.title_weight > 0:
                    r = f32(0.0)
                    for w in e.title_words:
                        if w in firm:
                            r = f32(r + self.word_weight.get(w, 0.0))
                    hit[1] = f32(hit[1] + f32(f32(4.0 * r) / e.title_weight))
        hits.sort(key=lambda h: (-h[1], self.entries[h[0]].key.encode()))
        return hits


# [3] Quantities and units -----------------------------------------------------------------------

UNIT_TOKENS = 16
DEBUG = False


def parse_unit(text):
    try:
        return units.parse_unit_expr(text)
    except (units.UnitError, ValueError, ZeroDivisionError, OverflowError):
        return None


def read_unit_text(tokens, count, p):
    """(text, token count, Unit) of the unit written after the number at p, or None."""
    text, result = "", None
    for i in range(1, UNIT_TOKENS + 1):
        k = p + i
        if k >= count:
            break
        t = tokens[k]
        if i >= 2 and t.spaced:
            break
        if t.kind == GROUP:
            break
        if t.kind == SYMBOL:
            if t.raw not in "/^*()\u00b0%-" or len(t.raw) != 1:
                break
            if i == 1 and t.raw not in ("%", "\u00b0"):
                break
        if t.kind == NUMBER and i == 1:
            break
        text += t.raw
        if text.endswith(("(", "*", "-", "/", "^")):
            continue
        unit = parse_unit(text)
        if unit is not None:
            result = (text, i, unit)
    return result


ZERO_DIMS = tuple(units.Fraction(0) for _ in range(8))


# [4] Documented questions ------------------------------------------------------------------------

LEAD_INS = [["please"], ["can", "you"], ["could", "you"], ["what", "is"], ["what", "are"],
            ["what's"], ["whats"], ["find"], ["compute"], ["calculate"], ["determine"],
            ["evaluate"], ["give"], ["get"], ["obtain"], ["tell", "me"], ["work", "out"], ["me"],
            ["the"]]


def trim_question(tokens):
    start, n = 0, len(tokens)
    while start < n:
        for row in LEAD_INS:
            if n - start > len(row) and all(tokens[start + i].kind == WORD and
                                            tokens[start + i].text == w for i, w in enumerate(row)):
                start += len(row)
                break
        else:
            break
    end = n
    while end > start and tokens[end - 1].kind == SYMBOL and tokens[end - 1].text in ".?!":
        end -= 1
    return start, end


def _agree(a, b, tol=1e-9):
    return math.isfinite(a) and math.isfinite(b) and abs(a - b) <= tol * max(abs(a), abs(b), 1e-300)


class Documented:
    def __init__(self, tokens, outcome, key, slots, target, literal):
        self.tokens, self.outcome, self.key, self.slots = tokens, outcome, key, slots
        self.target, self.literal = target, literal


def _kind_of(pack, relation, name):
    symbol = relation["symbols"].get(name) if relation else None
    return pack["kinds"].get(symbol["kind"]) if symbol else None


def _kind_dims(kind):
    return tuple(units.parse_ratio_text(d) for d in kind["dim"])


def _relation_x(token, tokens, u, kind):
    r = read_unit_text(tokens, len(tokens), u)
    if r and r[2].dims == _kind_dims(kind):
        return token.number * r[2].factor + (0.0 if kind["difference"] else r[2].offset), r[0]
    if all(d == 0 for d in _kind_dims(kind)):
        return token.number, ""
    return None, None


def _proposals(tokens, inputs, relation, pack):
    found = []
    for u, t in enumerate(tokens):
        if (u > 0 and tokens[u - 1].raw == "^") or t.kind not in (NUMBER, GROUP):
            continue
        for name, value in inputs.items():
            if relation is not None:
                kind = _kind_of(pack, relation, name)
                if t.kind != NUMBER or kind is None or not isinstance(value, dict) \
                        or not isinstance(value.get("si"), (int, float)):
                    continue
                x, unit_text = _relation_x(t, tokens, u, kind)
                if x is None:
                    continue
                if _agree(x, value["si"]):
                    found.append((name, u, ("text", unit_text, False)))
                elif _agree(-x, value["si"]):
                    found.append((name, u, ("text", unit_text, True)))
            elif t.kind == NUMBER and isinstance(value, (int, float)) and not isinstance(value, bool):
                r = read_unit_text(tokens, len(tokens), u)
                if _agree(value, t.number):
                    found.append((name, u, ("number", isinstance(value, int))))
                elif u + 1 < len(tokens) and tokens[u + 1].raw == "%" and _agree(value, t.number / 100):
                    found.append((name, u, ("percent",)))
                elif r and _agree(value, t.number * r[2].factor + r[2].offset):
                    found.append((name, u, ("converted", r[0])))
            elif t.kind == NUMBER and isinstance(value, str):
                w = tokenize(value)
                if w and w[0].kind == NUMBER and _agree(w[0].number, t.number):
                    rest = value.strip()[len(w[0].raw):].strip()
                    r = read_unit_text(tokens, len(tokens), u)
                    if rest and r and r[0] == rest:
                        found.append((name, u, ("text", rest, False)))
    return found


def _read_slot(reading, q):
    kind = reading[0]
    if kind == "number":
        if not math.isfinite(q.number):
            return None
        if reading[1]:
            if q.number != math.trunc(q.number) or abs(q.number) > 9e15:
                return None
            return int(q.number)
        return q.number
    if kind == "percent":
        return q.number / 100
    if kind == "text":
        t = q.raw
        if reading[2]:
            t = ("-" + t.lstrip("+")).replace("--", "")
        return t if not reading[1] else "%s %s" % (t, reading[1])
    if kind == "converted":
        unit = parse_unit(reading[1])
        return None if unit is None else q.number * unit.factor + unit.offset
    return None


def _symbol_like(t):
    if t.kind != WORD or t.text in STOP_WORDS:
        return False
    return len(t.raw) < 3 or any(c.isupper() for c in t.raw[1:])


def match_documented(entry, tokens):
    if len(tokens) != len(entry.tokens):
        return None
    by_pos = {s[1]: s[2] for s in entry.slots if s[1] is not None}
    for k, (e, q) in enumerate(zip(entry.tokens, tokens)):
        if k in by_pos:
            if e.kind != q.kind:
                return None
            continue
        if entry.literal[k] or _symbol_like(e) or _symbol_like(q):
            if e.raw != q.raw:
                return None
        elif not (e.kind == q.kind and e.text == q.text):
            if not (e.kind == GROUP and q.kind == GROUP and
                    "".join(e.text.split()) == "".join(q.text.split())):
                return None
    values = []
    for name, pos, reading, fixed in entry.slots:
        if pos is None:
            values.append((name, fixed))
            continue
        v = _read_slot(reading, tokens[pos])
        if v is None:
            return None
        values.append((name, v))
    return values


def si_of_text(value, kind):
    w = tokenize(value) if isinstance(value, str) else []
    if not w or w[0].kind != NUMBER:
        return None
    x = w[0].number
    r = read_unit_text(w, len(w), 0)
    if r:
        x = x * r[2].factor + (0.0 if kind["difference"] else r[2].offset)
    return x


def _values_match(a, b, si_mode):
    if si_mode:
        try:
            return _agree(float(a["si"]), float(b["si"]), 1e-6)
        except (KeyError, TypeError, ValueError):
            return False
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return _agree(float(a), float(b), 1e-6)
    if isinstance(a, str) and isinstance(b, str):
        ta, tb = tokenize(a), tokenize(b)
        return len(ta) == len(tb) and all(
            (_agree(x.number, y.number) if x.kind == NUMBER and y.kind == NUMBER else x.raw == y.raw)
            for x, y in zip(ta, tb))
    return a == b


def read_documented(item, pack):
    """A documented question prepared for matching, or None (the engine leaves such an item out)."""
    if not isinstance(item.get("q"), str):
        return None
    all_tokens = tokenize(item["q"])
    start, end = trim_question(all_tokens)
    tokens = all_tokens[start:end]
    literal = [False] * len(tokens)
    outcome = item.get("outcome") if isinstance(item.get("outcome"), str) else ""
    key = item.get("key") if isinstance(item.get("key"), str) else ""
    if outcome != "SOLVED":
        return Documented(tokens, outcome, "", [], None, literal)
    inputs = item.get("inputs")
    if not key or not isinstance(inputs, dict):
        return None
    relation = next((r for r in pack["relations"] if r["key"] == key), None)
    si_mode = relation is not None
    proposals = _proposals(tokens, inputs, relation, pack)
    candidates = {}
    for p in proposals:
        name, u, reading = p
        same_pos = [o for o in proposals if o[1] == u]
        same_name = [o for o in proposals if o[0] == name]
        twice = [i for i, t in enumerate(tokens) if i != u and not (i > 0 and tokens[i - 1].raw == "^")
                 and t.kind == tokens[u].kind and t.text == tokens[u].text]
        if len(same_pos) == 1 and len(same_name) == 1 and not twice:
            candidates[name] = (u, reading)
    if "checks" in item and isinstance(item["checks"], list):
        confirmed, refuted = set(), set()
        for check in item["checks"]:
            if not isinstance(check.get("q"), str) or not isinstance(check.get("inputs"), dict):
                continue
            ct = tokenize(check["q"])
            s, e = trim_question(ct)
            ct = ct[s:e]
            if len(ct) != len(tokens):
                continue
            diff = [i for i, (a, b) in enumerate(zip(tokens, ct)) if a.raw != b.raw]
            if len(diff) != 1:
                continue
            names = [n for n, (u, _) in candidates.items() if u == diff[0]]
            if not names:
                continue
            changed = {n for n, v in inputs.items()
                       if n not in check["inputs"] or not _values_match(v, check["inputs"][n], si_mode)}
            changed |= set(check["inputs"]) - set(inputs)
            ok = len(names) == len(changed)
            for n in names:
                if not ok:
                    break
                v = _read_slot(candidates[n][1], ct[candidates[n][0]])
                if v is None or n not in check["inputs"]:
                    ok = False
                elif si_mode:
                    x = si_of_text(v, _kind_of(pack, relation, n))
                    ok = x is not None and _values_match({"si": x}, check["inputs"][n], True)
                else:
                    ok = _values_match(v, check["inputs"][n], False)
            (confirmed if ok else refuted).update(names)
        candidates = {n: c for n, c in candidates.items() if n in confirmed and n not in refuted}
    slots = []
    for name, value in inputs.items():
        if name in candidates:
            u, reading = candidates[name]
            if reading[0] in ("text", "converted") and reading[1]:
                r = read_unit_text(tokens, len(tokens), u)
                if r:
                    for i in range(u + 1, min(u + 1 + r[1], len(tokens))):
                        literal[i] = True
            slots.append((name, u, reading, None))
        elif relation is not None:
            if not isinstance(value, dict) or not isinstance(value.get("si"), (int, float)):
                return None
            slots.append((name, None, None, float(value["si"])))
        else:
            slots.append((name, None, None, value))
    target = item.get("target") if isinstance(item.get("target"), str) else None
    return Documented(tokens, outcome, key, slots, target, literal)


# [5] Clauses and word classes --------------------------------------------------------------------

LIST_WORDS = frozenset("""set data list item value given score point these those above below entry
group sample number series result figure record dataset reading following collection observation
measurement""".split())
BOUNDARY_WORDS = frozenset("""given with when if where using that which whose assuming for from of
in at to by on after before under between while as than and or is are was were be will does do
would should can could must has have had about around over across among within per versus vs into
onto through""".split())
LEAD_FILLERS = frozenset("""a an is be are was the its new were this that will much many their
these would value exact total values needed required expected resulting numerical approximate
corresponding""".split())
QUALIFIER_SKIPS = frozenset("a an of the its for this each these their".split())
QUESTION_VERBS = frozenset("""how what find give which state obtain compute express predict
estimate evaluate calculate determine""".split())
OPENING_WORDS = frozenset("""verify check show prove decide test confirm is are does do can will
would should could if given suppose assume consider let use using with for in a an there we i you
they it here this that these those imagine assess tell say on at after when two three""".split())
NEGATION_WORDS = frozenset("""no not nor cant dont isnt wont omit never arent except ignore rather
cannot doesnt without neither instead neglect ignoring shouldnt omitting excluding clockwise
neglecting anticlockwise counterclockwise""".split())


def find_question_verb(tokens):
    start = 0
    for i, t in enumerate(tokens):
        if t.kind == WORD and t.text in QUESTION_VERBS:
            start = i
    end = len(tokens)
    for i in range(start + 1, len(tokens)):
        if tokens[i].kind == SYMBOL and tokens[i].raw in (".", "?", "!", ";"):
            end = i
            break
    return start, end


def filler_words(tokens, start, limit):
    end = min(len(tokens), limit)
    k, head, qualifier = start, [], []
    while k < end:
        t = tokens[k]
        if t.kind == WORD:
            w = t.text.replace("'", "")
            if not head:
                if w not in LEAD_FILLERS:
                    head.append(w)
            elif w in BOUNDARY_WORDS:
                break
            else:
                head.append(w)
            if len(head) == 8:
                k += 1
                break
        elif not head and (t.kind == NUMBER or t.raw in ("'", "%")):
            pass
        else:
            break
        k += 1
    if k < end and tokens[k].text in ("of", "in", "for", "about", "around"):
        for t in tokens[k + 1:end]:
            if t.kind != WORD or len(qualifier) >= 6:
                break
            w = t.text.replace("'", "")
            if w in QUALIFIER_SKIPS:
                continue
            if w in BOUNDARY_WORDS:
                break
            qualifier.append(w)
    return head, qualifier


def asked_words(tokens):
    start, end = find_question_verb(tokens)
    if start < len(tokens) and tokens[start].kind == WORD and tokens[start].text in QUESTION_VERBS:
        return filler_words(tokens, start + 1, end)[0]
    if not tokens or tokens[0].kind != WORD or tokens[0].text in OPENING_WORDS:
        return []
    return filler_words(tokens, start, end)[0]


def context_words(tokens, p, skip):
    back, taken = [], 0
    for k in range(p - 1, -1, -1):
        if taken >= 6:
            break
        t = tokens[k]
        if t.kind == SYMBOL:
            if t.raw in (".", "?", "!", ";", ","):
                break
            continue
        if t.kind in (NUMBER, GROUP) or t.text == "and":
            break
        weight = 1.0 if taken < 2 else 0.8
        taken += 1
        for part in t.text.split("-"):
            w = normalize_word(part.replace("'", ""))
            if w not in STOP_WORDS:
                back.append((w, weight))
    fwd, taken = [], 0
    for k in range(p + skip + 1, len(tokens)):
        if taken >= 3:
            break
        t = tokens[k]
        if t.kind == SYMBOL:
            if t.raw in (".", "?", "!", ";", ","):
                break
            continue
        if t.kind in (NUMBER, GROUP) or t.text == "and":
            break
        weight = 1.5 if taken == 0 else 0.5
        taken += 1
        for part in t.text.split("-"):
            w = normalize_word(part.replace("'", ""))
            if w not in STOP_WORDS:
                fwd.append((w, weight))
    return back + fwd


def context_score(context, words, weights):
    if not context or not words:
        return f32(0.0)
    total, seen = f32(0.0), set()
    for w, weight in context:
        if w in words and w not in seen:
            seen.add(w)
            f = max(weights[w], 0.5) if w in weights else 1.0
            total = f32(total + f32(weight * f))
    return total


def assign_quantities(scores, margin):
    rows = len(scores)
    cols = len(scores[0]) if rows else 0
    open_r, open_c, marked_r, marked_c, pairs = set(range(rows)), set(range(cols)), set(), set(), []
    for _ in range(rows + cols):
        best = None
        for i in range(rows):
            if i not in open_r or i in marked_r:
                continue
            for j in range(cols):
                if j in open_c and j not in marked_c and scores[i][j] > 0 and \
                        (best is None or scores[i][j] > scores[best[0]][best[1]]):
                    best = (i, j)
        if best is None:
            break
        i, j = best
        s = scores[i][j]
        r2 = max([scores[i][c] for c in range(cols) if c != j and not math.isnan(scores[i][c])] + [0.0])
        c2 = max([scores[r][j] for r in range(rows) if r != i and not math.isnan(scores[r][j])] + [0.0])
        if f32(r2 * margin) > s:
            marked_r.add(i)
        elif f32(c2 * margin) > s:
            marked_c.add(j)
        else:
            open_r.discard(i)
            open_c.discard(j)
            pairs.append((i, j))
    return pairs, sorted(open_r), sorted(open_c)


def plain_words(tokens):
    out = []
    for t in tokens:
        if t.kind == WORD:
            out.extend(p.replace("'", "") for p in t.text.split("-") if p.replace("'", ""))
    return out


def text_words(text):
    return plain_words(tokenize(text.lower().replace("-", " ").replace("_", " ")))


def _run_in(phrase, words):
    n = len(phrase)
    return n > 0 and any(words[i:i + n] == phrase for i in range(len(words) - n + 1))


# [6] Pack terms and formula readings --------------------------------------------------------------

class Candidate:
    def __init__(self, name, inputs, needs, doubts, target, score):
        self.name, self.inputs, self.needs, self.doubts = name, inputs, needs, doubts
        self.target, self.score = target, score

    def complete(self):
        return not self.needs and not self.doubts

    def __repr__(self):
        return "Candidate(%s -> %s, score %.3f, needs %s, doubts %s, inputs %s)" % (
            self.name, self.target, self.score, self.needs, self.doubts, self.inputs)


class Reading:
    """What the pack terms make of one question (first stage), kept for inspection."""


def read_terms(pack, tokens):
    terms = pack.get("terms") or {}
    rd = Reading()
    rd.doubts, rd.tags = [], set()
    qwords = plain_words(tokens)
    for member in ("unsupported", "sign", "refine"):
        for phrase in terms.get(member, []):
            words = text_words(phrase)
            hit = _run_in(words, qwords)
            if not hit and member != "unsupported" and len(words) == 1 and len(words[0]) >= 6:
                hit = any(w.startswith(words[0]) for w in qwords)
            if hit:
                rd.doubts.append("the wording '%s' is not read by this reader" % phrase)
    for row in terms.get("context", []):
        if isinstance(row.get("phrase"), str) and _run_in(text_words(row["phrase"]), qwords):
            rd.tags.add(row.get("tag") if isinstance(row.get("tag"), str) else "")
    rd.stated = []
    k = 0
    while k < len(tokens):
        t = tokens[k]
        if t.kind == GROUP:
            rd.doubts.append("a list of values")
        elif t.kind == NUMBER and not (k > 0 and tokens[k - 1].raw == "^"):
            r = read_unit_text(tokens, len(tokens), k)
            skip = r[1] if r else 0
            text = "%s %s" % (t.raw, r[0]) if r else t.raw
            dims = r[2].dims if r else ZERO_DIMS
            rd.stated.append((text, context_words(tokens, k, skip), dims))
            k += skip
        k += 1
    for kind_name, tag in (terms.get("kind_tags") or {}).items():
        kind = pack["kinds"].get(kind_name)
        if kind is None:
            continue
        dims = _kind_dims(kind)
        if any(d != 0 for d in dims) and any(q[2] == dims for q in rd.stated):
            rd.tags.add(tag)
    if rd.tags:
        for tag in terms.get("role_default_tags", []):
            if tag in rd.tags:
                rd.doubts.append("the wording sets which state a stated quantity belongs to")
    start, _ = find_question_verb(tokens)
    asked = ["how"] if start < len(tokens) and tokens[start].kind == WORD and \
        tokens[start].text == "how" else []
    for w in asked_words(tokens):
        asked.extend(p for p in w.split("-") if p)
    rd.asked = asked
    asked_set = {normalize_word(w) for w in asked} - STOP_WORDS
    best, best_words, tie = None, [], False
    for phrase, (kind, role) in sorted(pack.get("labels", {}).items(),
                                       key=lambda kv: (kv[0].encode(), kv[1][0].encode(), kv[1][1].encode())):
        words = text_words(phrase)
        if len(words) < len(best_words) or not _run_in(words, asked):
            continue
        if len(words) > len(best_words):
            best, best_words, tie = (kind, role, phrase), words, False
        elif (kind, role) != best[:2]:
            tie = True
    rd.label = None if tie or best is None else best
    rd.label_tie = tie
    label_words = {normalize_word(w) for w in best_words} if rd.label else set()
    rd.leftover = sorted(asked_set - label_words - {"how"}, key=lambda w: w.encode())
    rd.asked_set = asked_set
    return rd


def label_vocabularies(pack):
    vocab = {}
    for phrase, (kind, role) in pack.get("labels", {}).items():
        vocab.setdefault((kind, role), set()).update(phrase_words(phrase))
    return vocab


def gauge_words(pack, kind):
    """The one-word labels of the kind's "gauge" role: the words by which a value says that it is
    measured from the atmosphere."""
    words = set()
    for phrase, (label_kind, role) in pack.get("labels", {}).items():
        pieces = phrase_words(phrase)
        if label_kind == kind and role == "gauge" and len(pieces) == 1:
            words.add(pieces[0])
    return words


def gauge_value_for_absolute(pack, context, spec):
    """A gauge value may be negative, so a symbol that must be positive never takes it."""
    if spec.get("sign", "any") != "positive":
        return False
    gauge = gauge_words(pack, spec["kind"])
    return any(w in gauge for w, _ in context)


def read_formula(pack, index, relation, rd, score, vocab):
    """The relation's reading of the question, or (None, why) when it yields no candidate."""
    if rd.label is None:
        return None, "no asked label"
    kind, role = rd.label[0], rd.label[1]
    symbols = relation["symbols"]
    order = relation["order"]
    targets = [n for n in order if symbols[n]["kind"] == kind and (role == "plain" or symbols[n]["role"] == role)]
    if not targets:
        return None, "no symbol of the asked label %s" % (rd.label,)
    if len(targets) > 1:
        counted = sorted(((len(set(phrase_words(symbols[n]["desc"])) & rd.asked_set), i, n)
                          for i, n in enumerate(targets)), key=lambda c: (-c[0], c[1]))
        if counted[0][0] == 0 or counted[0][0] == counted[1][0]:
            return None, "target not told apart among %s" % targets
        target = counted[0][2]
    else:
        target = targets[0]
    situation = ["the situation '%s' is not stated" % t.replace("_", " ")
                 for t in relation.get("requires", []) if t not in rd.tags]
    if rd.tags and any(t in rd.tags for t in relation.get("excludes", [])):
        return None, "excluded by %s" % sorted(rd.tags & set(relation["excludes"]))
    inputs = [n for n in order if n != target]
    vocabs = [set(phrase_words(symbols[n]["desc"])) | vocab.get((symbols[n]["kind"], symbols[n]["role"]), set())
              for n in inputs]
    dims = [(_kind_dims(pack["kinds"][symbols[n]["kind"]]) if symbols[n]["kind"] in pack["kinds"] else None)
            for n in inputs]
    matrix, barred = [], []
    for text, context, qdims in rd.stated:
        same = [j for j, d in enumerate(dims) if d == qdims]
        fits = [j for j in same if not gauge_value_for_absolute(pack, context, symbols[inputs[j]])]
        barred.append(len(fits) < len(same))
        row = [f32(0.0)] * len(inputs)
        for j in fits:
            row[j] = context_score(context, vocabs[j], index.word_weight)
            if len(fits) == 1:
                row[j] = f32(row[j] + 1.0)
        matrix.append(row)
    if DEBUG:
        print("   %s -> %s inputs %s" % (relation["key"], target, inputs))
        for (text, context, _), row in zip(rd.stated, matrix):
            print("     %-16s %s  ctx %s" % (text, ["%.2f" % x for x in row], [(w, round(c, 1)) for w, c in context]))
    bound, gauge_doubts = {}, []
    if matrix:
        pairs, open_rows, _ = assign_quantities(matrix, 1.25)
        if any(not barred[i] for i in open_rows):
            return None, "stated %s not placed" % [rd.stated[i][0] for i in open_rows]
        for i in sorted(open_rows):
            text, context, _ = rd.stated[i]
            for n in inputs:
                if gauge_value_for_absolute(pack, context, symbols[n]):
                    kind = symbols[n]["kind"].replace("_", " ")
                    gauge_doubts.append("'%s' is a gauge %s, but this formula needs the absolute %s: give the "
                                        "absolute %s, or the atmospheric %s to add to it"
                                        % (text, kind, kind, kind, kind))
                    break
        for i, j in pairs:
            bound[inputs[j]] = rd.stated[i][0]
    qwords = rd.qwords
    for row in (pack.get("terms") or {}).get("implied", []):
        if not _run_in(text_words(row.get("phrase", "")), qwords):
            continue
        row_role = row.get("role") or "plain"
        for n in inputs:
            if symbols[n]["kind"] == row.get("kind") and symbols[n]["role"] == row_role and n not in bound:
                bound[n] = "%s %s" % (repr(float(row["value"])), row.get("unit", ""))
                break
    needs = []
    for n in inputs:
        if n in bound:
            continue
        default = symbols[n].get("default")
        if default is None or (rd.tags and any(t in rd.tags for t in default.get("unless", []))):
            needs.append(n)
    tvocab = set(phrase_words(symbols[target]["desc"]))
    tvocab |= {normalize_word(p) for p in symbols[target]["kind"].split("_") + symbols[target]["role"].split("_")}
    asked_doubts = ["the asked '%s' is not part of %s" % (w, symbols[target]["desc"])
                    for w in rd.leftover if w not in tvocab and w not in LIST_WORDS]
    doubts = situation + gauge_doubts + list(rd.doubts) + asked_doubts
    return Candidate(relation["key"], [(n, bound[n]) for n in order if n in bound], needs, doubts,
                     target, score), None


# [7] The question entry and the choice ------------------------------------------------------------

class Reply:
    def __init__(self, outcome, capability=None, target=None, inputs=None, message="", value=None,
                 reading="reader", alternatives=(), candidates=(), why=()):
        self.outcome, self.capability, self.target, self.inputs = outcome, capability, target, inputs or []
        self.message, self.value, self.reading = message, value, reading
        self.alternatives, self.candidates, self.why = list(alternatives), list(candidates), list(why)

    def __repr__(self):
        return "Reply(%s %s.%s = %r via %s%s)" % (self.outcome, self.capability, self.target, self.value,
                                                  self.reading, " alt %s" % self.alternatives if self.alternatives else "")


class Reader:
    def __init__(self, pack):
        self.pack = pack
        self.index = Index(pack)
        self.vocab = label_vocabularies(pack)
        self.relations = {r["key"]: r for r in pack["relations"]}
        self.procedures = {p["key"]: p for p in pack.get("procedures", [])}

    def ask(self, text, documented=True):
        if len(text) > 2000:
            return Reply("INVALID_INPUT", message="too long")
        tokens = tokenize(text)
        if len(tokens) >= 400:
            return Reply("INVALID_INPUT", message="too many tokens")
        if not tokens:
            return Reply("UNRECOGNIZED_FORMAT")
        start, end = trim_question(tokens)
        answer = self.documented_answer(tokens[start:end]) if documented else None
        if answer is not None:
            return answer
        words = []
        for t in tokens[start:end]:
            if t.kind == WORD:
                w = normalize_word(t.text.replace("'", ""))
                if w not in STOP_WORDS and w not in words and len(words) < 60:
                    words.append(w)
        hits = self.index.score(words)
        if not hits:
            return Reply("UNRECOGNIZED_FORMAT")
        rd = read_terms(self.pack, tokens)
        rd.qwords = plain_words(tokens)
        candidates, why = [], []
        for pos, score in hits[:40]:
            entry = self.index.entries[pos]
            if entry.key not in self.relations:
                continue
            c, reason = read_formula(self.pack, self.index, self.relations[entry.key], rd, score, self.vocab)
            if c is not None:
                candidates.append(c)
            else:
                why.append((entry.key, reason))
        self.last_terms = rd
        procedure_hits = []
        floor = f32(0.3 * hits[0][1])
        for pos, score in hits[:12]:
            if score < floor:
                break
            if self.index.entries[pos].key in self.procedures:
                procedure_hits.append((self.index.entries[pos].key, score))
        candidates.sort(key=lambda c: (-c.score, c.name.encode()))
        for piece in plain_words(tokens):
            if piece in NEGATION_WORDS:
                for c in candidates:
                    c.doubts.append("the word '%s' changes the meaning in a way this reader does not read" % piece)
                break
        complete = [c for c in candidates if c.complete()]
        if not complete and procedure_hits:
            # the engine would bind these procedures; their reading is not modelled here
            return Reply("PROCEDURE", capability=procedure_hits[0][0], candidates=candidates, why=why,
                         alternatives=[k for k, _ in procedure_hits])
        if not candidates:
            return Reply("OUT_OF_SCOPE", candidates=candidates, why=why,
                         message="; ".join(rd.doubts + ([] if rd.label else ["the asked quantity is not named"])),
                         alternatives=[self.index.entries[p].key for p, _ in hits[:4]])
        if not complete:
            first = candidates[0]
            return Reply("NEEDS_INPUT", capability=first.name, target=first.target, inputs=first.inputs,
                         message="; ".join((["it needs: " + ", ".join(first.needs)] if first.needs else [])
                                           + first.doubts),
                         candidates=candidates, why=why,
                         alternatives=[c.name for c in candidates[1:] if c.name != first.name])
        f = complete[0]
        competitors = []
        for x in complete[1:]:
            if f32(x.score * f32(1.2)) >= f.score or (x.target == f.target and f32(x.score + x.score) >= f.score):
                competitors.append(x)
        if competitors:
            return Reply("AMBIGUOUS", capability=f.name, target=f.target, inputs=f.inputs,
                         alternatives=[x.name for x in competitors], candidates=candidates, why=why)
        r = candidates[0]
        if r.name == f.name or f32(f.score * 1.5) > r.score:
            return self.run(f, candidates, why)
        return Reply("AMBIGUOUS", capability=r.name, target=r.target, inputs=r.inputs,
                     alternatives=[f.name], candidates=candidates, why=why)

    def documented_answer(self, tokens):
        matches = []
        for entry in self.index.documented:
            values = match_documented(entry, tokens)
            if values is not None:
                matches.append((entry, values))
                if len(matches) == 17:
                    break
        if not matches:
            return None
        labels = sorted({e.key or "!" + e.outcome for e, _ in matches})
        keyed = [m for m in matches if m[0].key]
        keyless = [m[0].outcome for m in matches if not m[0].key]

        def agree(a, b):
            return a[0].key == b[0].key and a[0].outcome == b[0].outcome and a[0].target == b[0].target \
                and a[1] == b[1]
        if keyed and keyless and all(o == keyless[0] for o in keyless) and keyless[0] not in ("", "SOLVED") \
                and all(agree(m, keyed[0]) for m in keyed):
            reply = self.run_documented(keyed[0])
            if reply.outcome == keyless[0]:
                return reply
        if len(labels) >= 2:
            exact = [m for m in matches if [t.raw for t in m[0].tokens] == [t.raw for t in tokens]]
            if exact and all(agree(m, exact[0]) for m in exact):
                if exact[0][0].key:
                    return self.run_documented(exact[0])
                if exact[0][0].outcome not in ("", "SOLVED"):
                    return Reply(exact[0][0].outcome, reading="form")
        if len(labels) == 1 and all(m[0].target == matches[0][0].target and m[1] == matches[0][1] for m in matches):
            if matches[0][0].key:
                return self.run_documented(matches[0])
            return Reply(matches[0][0].outcome or "UNRECOGNIZED_FORMAT", reading="form")
        return Reply("AMBIGUOUS", reading="form", alternatives=[l for l in labels if not l.startswith("!")])

    def run_documented(self, match):
        entry, values = match
        if entry.key not in self.relations:
            return Reply("PROCEDURE", capability=entry.key, inputs=values, reading="form")
        c = Candidate(entry.key, values, [], [], entry.target, 0.0)
        reply = self.run(c, [], [])
        reply.reading = "form"
        return reply

    # [8] Solving a chosen formula ----------------------------------------------------------------

    def run(self, c, candidates, why):
        relation = self.relations[c.name]
        values, problems = {}, []
        for name, value in c.inputs:
            kind = self.pack["kinds"][relation["symbols"][name]["kind"]]
            if isinstance(value, str):
                x = si_of_text(value, kind)
                toks = tokenize(value)
                r = read_unit_text(toks, len(toks), 0) if toks else None
                if x is None or (r and r[2].dims != _kind_dims(kind)) or \
                        (not r and any(d != 0 for d in _kind_dims(kind))):
                    problems.append(name)
                    continue
                values[name] = x
            else:
                values[name] = float(value)
        for name, symbol in relation["symbols"].items():
            if name not in values and name != c.target and "default" in symbol:
                values[name] = sampling.default_si(symbol["default"])
        missing = [n for n in relation["order"] if n not in values and n != c.target]
        if problems or missing:
            return Reply("INVALID_INPUT" if problems else "NEEDS_INPUT", capability=c.name, target=c.target,
                         inputs=c.inputs, candidates=candidates, why=why,
                         message="unreadable %s, missing %s" % (problems, missing))
        sign = relation["symbols"][c.target]["sign"]
        answers = []
        for form in relation["forms"][c.target]:
            v = sampling.value_of(form["form"], values)
            if v is not None and sampling.sign_ok(v, sign) and \
                    not any(abs(v - a) <= 1e-9 * max(abs(a), 1.0) for a in answers):
                answers.append(v)
        if len(answers) != 1:
            return Reply("AMBIGUOUS" if answers else "INVALID_INPUT", capability=c.name, target=c.target,
                         inputs=c.inputs, candidates=candidates, why=why, message="%d values" % len(answers))
        return Reply("SOLVED", capability=c.name, target=c.target, inputs=c.inputs, value=answers[0],
                     candidates=candidates, why=why)
