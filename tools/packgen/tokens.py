# The question tokenizer, as the engine's reader splits a question into words, numbers, groups
# and symbols. The generator needs it before the program is built: a documented question's
# "checks" change each stated number where the reader will find it, so the numbers must be found
# exactly as the reader finds them (the program's own tests read every documented question with
# the real reader and fail when the two disagree).

WORD, NUMBER, GROUP, SYMBOL = 0, 1, 2, 3
NAN = float("nan")

CHAR_MAP = {"\u00a0": " ", "\u00b7": "*", "\u00d7": "*", "\u22c5": "*", "\u2013": "-",
            "\u2014": "-", "\u2212": "-", "\u2018": "'", "\u2019": "'", "\u201c": '"',
            "\u201d": '"', "\u2264": "<=", "\u2265": ">="}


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
