#!/usr/bin/env python3
# Generates the knowledge pack of the thermofluids model from its authored source in
# thermofluids/data: kinds, then every relation solved for each of its symbols with sympy; then
# the model descriptor and the topic index from the pack and the authored page content.
#
#   tools/gen_pack.py              write pack.json, descriptor.json and topic_index.json in
#                                  thermofluids/data/generated
#   tools/gen_pack.py --out DIR    write the three documents into DIR instead
#   tools/gen_pack.py --check      regenerate in memory and compare with the committed files
#   tools/gen_pack.py --jobs N     solve relations in N processes (default: 2)
import argparse
import concurrent.futures
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packgen import build, pages, source, writer  # noqa: E402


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
    pack = {
        "distribution": source.DISTRIBUTION,
        "forms": source.load_optional("questions", "QUESTIONS", []),
        "kinds": kinds,
        "labels": source.load_optional("labels", "LABELS", {}),
        "model": source.MODEL,
        "procedures": source.load_optional("procedures", "PROCEDURES", []),
        "relations": relations,
        "skipped": [],
        "terms": source.load_optional("terms", "TERMS", {}),
        "version": source.VERSION,
    }
    descriptor, index = pages.build(pack)
    return {source.PACK_PATH: writer.write_pack(pack), source.DESCRIPTOR_PATH: descriptor,
            source.INDEX_PATH: index}


def first_difference(a, b):
    for number, (x, y) in enumerate(zip(a.splitlines(), b.splitlines()), 1):
        if x != y:
            return number
    return min(len(a.splitlines()), len(b.splitlines())) + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", help="folder to write the documents into")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    documents = generate(max(1, args.jobs))
    if args.check:
        stale = 0
        for path, text in documents.items():
            with open(path, encoding="utf-8") as f:
                committed = f.read()
            if committed != text:
                print("the committed %s differs from the regenerated one at line %d; run "
                      "tools/gen_pack.py" % (os.path.basename(path), first_difference(committed, text)))
                stale += 1
            else:
                print("%s is up to date (%d bytes)" % (os.path.basename(path), len(text.encode("utf-8"))))
        return 1 if stale else 0
    for path, text in documents.items():
        if args.out:
            path = os.path.join(args.out, os.path.basename(path))
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print("wrote %s (%d bytes)" % (path, len(text.encode("utf-8"))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
