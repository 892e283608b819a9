# Loads the authored model from thermofluids/data: the kinds, and one module per topic holding
# plain dicts of relations (and, later, of procedures). Nothing here touches sympy.
import copy
import importlib.util
import os
import sys

sys.dont_write_bytecode = True

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA_DIR = os.path.join(ROOT, "thermofluids", "data")
TOPICS_DIR = os.path.join(DATA_DIR, "topics")
PACK_PATH = os.path.join(DATA_DIR, "generated", "pack.json")
DESCRIPTOR_PATH = os.path.join(DATA_DIR, "generated", "descriptor.json")
INDEX_PATH = os.path.join(DATA_DIR, "generated", "topic_index.json")

MODEL = "thermofluids"
DISTRIBUTION = "thermofluids-velkor"
VERSION = "1.5.0"


def _load_module(path, name):
    if DATA_DIR not in sys.path:
        sys.path.insert(0, DATA_DIR)
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def load_kinds():
    return copy.deepcopy(_load_module(os.path.join(DATA_DIR, "kinds.py"), "velkor_kinds").KINDS)


def load_topics():
    """Topic modules in file-name order: [(module name, TOPIC, FAMILY, relations)]."""
    topics = []
    for file_name in sorted(os.listdir(TOPICS_DIR)):
        if not file_name.endswith(".py") or file_name.startswith("_"):
            continue
        name = file_name[:-3]
        module = _load_module(os.path.join(TOPICS_DIR, file_name), "velkor_topic_" + name)
        topics.append((name, module.TOPIC, module.FAMILY, copy.deepcopy(module.RELATIONS)))
    return topics


def load_relations():
    """Every authored relation in pack order, each with its "family" filled in."""
    relations = []
    for _, _, family, topic_relations in load_topics():
        for relation in topic_relations:
            relation["family"] = family
            relations.append(relation)
    return relations


def load_model_info():
    module = _load_module(os.path.join(DATA_DIR, "model.py"), "velkor_model")
    return {"display": module.DISPLAY, "field": module.FIELD, "summary": module.SUMMARY}


def load_optional(name, attribute, default):
    """A top-level data module that later content may add (labels, terms, documented questions)."""
    path = os.path.join(DATA_DIR, name + ".py")
    if not os.path.exists(path):
        return copy.deepcopy(default)
    return copy.deepcopy(getattr(_load_module(path, "velkor_" + name), attribute, default))
