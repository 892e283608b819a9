#!/usr/bin/env python3
# Generates the knowledge pack of the thermofluids model from its authored source in
# thermofluids/data: kinds, then every relation solved for each of its symbols with sympy.
#
#   tools/gen_pack.py              write thermofluids/data/generated/pack.json
#   tools/gen_pack.py --out FILE   write FILE instead
#   tools/gen_pack.py --check      regenerate in memory and compare with the committed file
#   tools/gen_pack.py --jobs N     solve relations in N processes (default: 2)
import argparse
import concurrent.futures
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packgen import build, forms, source, writer  # noqa: E402


def kind_record(spec):
    return {"dim": [str(d) for d in spec["dim"]], "unit": spec["unit"],
            "difference": bool(spec.get("difference", False))}


def generate(jobs):
    kinds = {name: kind_record(spec) for name, spec in source.load_kinds().items()}
    authored = source.load_relations()
    if jobs > 1:
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
            relations = list(pool.map(build.build_relation, authored, chunksize=1))
    else:
        relations = [build.build_relation(r) for r in authored]
    kind_specs = source.load_kinds()
    pack = {
        "distribution": source.DISTRIBUTION,
        "forms": forms.build(authored, kind_specs, source.load_optional("questions", "READINGS", {}),
                             source.load_optional("questions", "PROCEDURE_QUESTIONS", []),
                             source.load_optional("questions", "REFUSED", [])),
        "kinds": kinds,
        "labels": source.load_optional("labels", "LABELS", {}),
        "model": source.MODEL,
        "procedures": source.load_optional("procedures", "PROCEDURES", []),
        "relations": relations,
        "skipped": [],
        "terms": source.load_optional("terms", "TERMS", {}),
        "version": source.VERSION,
    }
    return writer.write_pack(pack)


def first_difference(a, b):
    for number, (x, y) in enumerate(zip(a.splitlines(), b.splitlines()), 1):
        if x != y:
            return number
    return min(len(a.splitlines()), len(b.splitlines())) + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=source.PACK_PATH)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    text = generate(max(1, args.jobs))
    if args.check:
        with open(source.PACK_PATH, encoding="utf-8") as f:
            committed = f.read()
        if committed != text:
            print("the committed pack differs from the regenerated one at line %d; run "
                  "tools/gen_pack.py" % first_difference(committed, text))
            return 1
        print("pack is up to date (%d bytes)" % len(text.encode("utf-8")))
        return 0
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote %s (%d bytes)" % (args.out, len(text.encode("utf-8"))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
