#!/usr/bin/env python3
# Reads the question corpus (thermofluids/tests/data/corpus.json) with the tooling's model of the
# question reader and the generated pack: every question the model answers must get the
# expected capability and value, and at least 95% of the questions it can judge must reach their
# expected outcome. Questions that only a procedure can answer are judged by the program's own
# corpus test; here they only have to match a documented question when they are written as one.
#
#   tools/check_corpus.py [--verbose]
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packgen import reading, source  # noqa: E402

CORPUS = os.path.join(source.ROOT, "thermofluids", "tests", "data", "corpus.json")
VALUE_TOLERANCE = 1e-6
REQUIRED_SHARE = 0.95


def judge(reader, row):
    """(verdict, reply): verdict is "good", "miss", "wrong" (answered, but not as expected) or
    "procedure" (left to the program)."""
    reply = reader.ask(row["q"])
    expected = row["capability"]
    if reply.outcome == "PROCEDURE" or (expected and expected not in reader.relations):
        if row["outcome"] == "SOLVED" and reply.outcome == "SOLVED":
            return "wrong", reply
        return "procedure", reply
    if reply.outcome == "SOLVED":
        right = (row["outcome"] == "SOLVED" and reply.capability == expected
                 and reply.target == row["target"]
                 and abs(reply.value - row["value"]) <= VALUE_TOLERANCE * abs(row["value"]))
        return ("good" if right else "wrong"), reply
    if reply.outcome != row["outcome"] or (expected and reply.capability not in (None, expected)):
        return "miss", reply
    return "good", reply


def main():
    verbose = "--verbose" in sys.argv
    with open(source.PACK_PATH, encoding="utf-8") as f:
        reader = reading.Reader(json.load(f))
    with open(CORPUS, encoding="utf-8") as f:
        rows = json.load(f)
    counts = {"good": 0, "miss": 0, "wrong": 0, "procedure": 0}
    for row in rows:
        verdict, reply = judge(reader, row)
        counts[verdict] += 1
        if verdict == "wrong" or (verdict == "miss" and verbose):
            print("%s: %s\n    expected %s %s.%s = %s, read %s" % (
                verdict.upper(), row["q"], row["outcome"], row["capability"], row["target"],
                row["value"], reply))
    judged = counts["good"] + counts["miss"] + counts["wrong"]
    share = counts["good"] / judged if judged else 1.0
    print("%d questions: %d read as expected, %d missed, %d answered wrongly, %d left to the program "
          "(%.1f%% of those judged)" % (len(rows), counts["good"], counts["miss"], counts["wrong"],
                                        counts["procedure"], 100 * share))
    return 0 if counts["wrong"] == 0 and share >= REQUIRED_SHARE else 1


if __name__ == "__main__":
    sys.exit(main())
