// The reader index built from small packs: entries and their word groups, word weights over the
// model, title words, symbol names and input signatures; and the shared cache: one build per
// pack, a fingerprint of the identifying content, eviction of the oldest, and several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include "ask_index.h"
#include "pack.h"

using namespace tq;

namespace {

Pack load(const std::string& document) {
  PackResult r = load_pack_text(document);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? std::move(*r.pack) : Pack{};
}

const std::string kFixture = R"J({
  "model": "thermofluids", "version": "1.0",
  "kinds": {},
  "relations": [
    {"key": "hydrostatic_gauge_pressure", "name": "Gauge pressure at a depth",
     "equation": "P = rho*g*h", "family": "fluid_statics",
     "symbols": {"P": {"kind": "pressure", "desc": "gauge pressure"},
                 "rho": {"kind": "density", "desc": "fluid density"},
                 "g": {"kind": "gravitational_acceleration"},
                 "h": {"kind": "length", "desc": "depth"}},
     "order": ["P", "rho", "g", "h"], "forms": {}, "residual_terms": [], "residual_bounded": [],
     "examples": ["How much pressure at 12 m of depth?"], "assumptions": ["incompressible liquid"]},
    {"key": "bare", "name": "Of all the", "equation": "x = y", "family": "",
     "symbols": {}, "order": [], "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "lmtd", "name": "Log-mean temperature difference", "method": "LMTD = (dT1 - dT2)/ln(dT1/dT2)",
     "topic": "heat_exchangers", "keywords": ["heat exchanger", "counterflow"],
     "templates": ["LMTD of {Th_in}"], "questions": ["What is the LMTD?"],
     "inputs": [{"symbol": "Th_in", "kind": "temperature", "meaning": "hot inlet temperature", "type": "number"},
                {"symbol": "Tc_in", "kind": "temperature", "meaning": "cold inlet temperature", "type": ""},
                {"symbol": "arrangement", "kind": "number", "meaning": "flow arrangement", "type": "choice",
                 "required": false}],
     "outputs": [{"symbol": "lmtd", "kind": "temperature_difference", "meaning": "mean temperature difference"}]},
    {"key": "mixing", "name": "Mixing temperature", "method": "m", "topic": "",
     "inputs": [{"symbol": "T1", "kind": "temperature", "meaning": "first", "type": "number"},
                {"symbol": "T2", "kind": "temperature", "meaning": "second"}]}
  ],
  "forms": [{"q": "What is the LMTD?", "outcome": "NEEDS_INPUT"}, {"outcome": "SOLVED"}]
})J";

const WordSet& group_words(const ReaderIndex& index, std::size_t entry, std::size_t group) {
  return index.entries.at(entry).groups.at(group).words;
}

std::vector<float> group_weights(const IndexEntry& e) {
  std::vector<float> w;
  for (const WordGroup& g : e.groups) w.push_back(g.weight);
  return w;
}

// A pack of `relations` relations; relation i is named "thing<i> common", and the first two
// also share the word "pair".
std::string counted_pack(int relations, std::string_view version = "1") {
  std::string doc = R"({"model": "m", "version": ")" + std::string(version) + R"(", "kinds": {}, "relations": [)";
  for (int i = 0; i < relations; ++i) {
    if (i > 0) doc += ',';
    doc += R"({"key": "k)" + std::to_string(i) + R"(", "name": "thing)" + std::to_string(i) +
           (i < 2 ? " pair" : "") + R"( common", "symbols": {}, "order": [], "forms": {}, "residual_terms": [], "residual_bounded": []})";
  }
  return doc + "]}";
}

}  // namespace

TEST(ReaderIndex, EntriesAndWordGroups) {
  const Pack pack = load(kFixture);
  const ReaderIndex index = build_reader_index(pack);
  ASSERT_EQ(index.entries.size(), 4u);

  const IndexEntry& rel = index.entries[0];
  EXPECT_EQ(rel.key, "hydrostatic_gauge_pressure");
  EXPECT_EQ(rel.title, "Gauge pressure at a depth");
  EXPECT_EQ(rel.topic, "fluid statics");
  EXPECT_EQ(rel.kind, "formula");
  EXPECT_EQ(rel.formula, "P = rho*g*h");
  EXPECT_EQ(rel.phrases, (std::vector<std::string>{"How much pressure at 12 m of depth?", "P = rho*g*h"}));
  EXPECT_EQ(group_weights(rel), (std::vector<float>{4.0f, 3.5f, 2.0f, 1.5f, 1.0f, 0.7f}));
  EXPECT_EQ(group_words(index, 0, 1), (WordSet{"hydrostatic", "gauge", "pressure"}));
  EXPECT_EQ(group_words(index, 0, 2), (WordSet{"fluid", "static"}));
  // Symbol phrases: description, a blank, then the kind with blanks for underscores.
  EXPECT_EQ(group_words(index, 0, 3),
            (WordSet{"gauge", "pressure", "fluid", "density", "gravitational", "acceleration", "depth", "length"}));
  EXPECT_EQ(group_words(index, 0, 5), (WordSet{"incompressible", "liquid"}));

  const IndexEntry& bare = index.entries[1];
  EXPECT_EQ(bare.topic, "formulas");
  ASSERT_EQ(bare.groups.size(), 6u);
  EXPECT_TRUE(bare.groups[3].words.empty());

  const IndexEntry& lmtd = index.entries[2];
  EXPECT_EQ(lmtd.kind, "procedure");
  EXPECT_EQ(lmtd.topic, "heat exchangers");
  EXPECT_EQ(lmtd.formula, "LMTD = (dT1 - dT2)/ln(dT1/dT2)");
  EXPECT_EQ(lmtd.phrases,
            (std::vector<std::string>{"LMTD of {Th_in}", "What is the LMTD?", "LMTD = (dT1 - dT2)/ln(dT1/dT2)"}));
  EXPECT_EQ(group_weights(lmtd), (std::vector<float>{4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f}));
  EXPECT_EQ(group_words(index, 2, 2), (WordSet{"heat", "exchanger", "counterflow"}));
  EXPECT_EQ(group_words(index, 2, 4),
            (WordSet{"hot", "inlet", "temperature", "cold", "flow", "arrangement", "mean", "difference"}));

  const IndexEntry& mixing = index.entries[3];
  EXPECT_EQ(mixing.topic, "other");
  EXPECT_TRUE(mixing.groups[2].words.empty());

  // Prepared documented questions: the item without "q" is left out.
  ASSERT_EQ(index.documented.size(), 1u);
  EXPECT_EQ(index.documented[0].outcome, "NEEDS_INPUT");
}

// What the index reads ahead for scoring and the readings: every word's entries with the weight
// of the heaviest group holding it, the one-word gauge labels of each kind, and the documented
// questions in pack order however many threads prepared them.
TEST(ReaderIndex, ReadAheadData) {
  const Pack pack = load(kFixture);
  const ReaderIndex index = build_reader_index(pack);
  for (const auto& [word, postings] : index.word_entries) {
    std::size_t k = 0;
    for (std::size_t e = 0; e < index.entries.size(); ++e) {
      float heaviest = 0;
      for (const WordGroup& g : index.entries[e].groups)
        if (g.words.contains(word)) heaviest = std::max(heaviest, g.weight);
      if (heaviest == 0) continue;
      ASSERT_LT(k, postings.size()) << word;
      EXPECT_EQ(postings[k].entry, e) << word;
      EXPECT_EQ(postings[k].weight, heaviest) << word;
      ++k;
    }
    EXPECT_EQ(k, postings.size()) << word;
  }
  EXPECT_EQ(index.word_entries.size(), index.word_weight.size());
  // "pressure" is in the name (4.0), key (3.5) and symbol (1.5) groups of the first entry only.
  ASSERT_EQ(index.word_entries.at("pressure").size(), 1u);
  EXPECT_EQ(index.word_entries.at("pressure")[0].weight, 4.0f);

  std::string doc = kFixture.substr(0, kFixture.rfind("\"forms\""));
  doc += R"J("labels": {"gauge": ["pressure", "gauge"], "gage": ["pressure", "gauge"],
                         "gauge pressure": ["pressure", "gauge"], "vacuum": ["pressure", "plain"],
                         "gauge head": ["length", "gauge"]},
             "forms": [)J";
  for (int i = 0; i < 40; ++i) doc += std::string(i ? "," : "") + R"J({"q": "Question )J" + std::to_string(i) + R"J(?", "outcome": "NEEDS_INPUT"})J";
  doc += "]}";
  const Pack labelled = load(doc);
  const ReaderIndex read = build_reader_index(labelled);
  EXPECT_EQ(read.gauge_words, (std::map<std::string, WordSet, std::less<>>{{"pressure", WordSet{"gauge", "gage"}}}));
  ASSERT_EQ(read.documented.size(), 40u);
  for (std::size_t i = 0; i < read.documented.size(); ++i)
    EXPECT_EQ(read.documented[i].tokens.at(1).raw, std::to_string(i));
}

TEST(ReaderIndex, WordWeightsAndVocabulary) {
  const ReaderIndex index = build_reader_index(load(counted_pack(99)));
  EXPECT_EQ(index.word_weight.at("thing7"), 4.6051702f);
  EXPECT_EQ(index.word_weight.at("pair"), 3.9219732f);
  EXPECT_EQ(index.word_weight.at("common"), 0.6931472f);
  EXPECT_EQ(index.vocabulary.size(), index.word_weight.size());
  EXPECT_TRUE(std::is_sorted(index.vocabulary.begin(), index.vocabulary.end()));
  EXPECT_EQ(std::adjacent_find(index.vocabulary.begin(), index.vocabulary.end()), index.vocabulary.end());

  // One entry: every word weighs ln 2. A word in two groups of one entry counts once.
  const ReaderIndex single = build_reader_index(load(kFixture.substr(0, kFixture.find(R"(,
    {"key": "bare")")) + "]}"));
  ASSERT_EQ(single.entries.size(), 1u);
  for (const auto& [word, weight] : single.word_weight) EXPECT_EQ(weight, 0.6931472f) << word;

  // Four entries: "pressure" (one entry, three groups) weighs ln 5; "temperature" (two) ln 3.
  const ReaderIndex four = build_reader_index(load(kFixture));
  EXPECT_EQ(four.word_weight.at("pressure"), static_cast<float>(std::log(5.0)));
  EXPECT_EQ(four.word_weight.at("temperature"), static_cast<float>(std::log(3.0)));
}

TEST(ReaderIndex, TitlesSymbolsAndSignatures) {
  const ReaderIndex index = build_reader_index(load(kFixture));
  ASSERT_EQ(index.title_words.size(), 4u);
  EXPECT_EQ(index.title_words[0].words, (std::vector<std::string>{"depth", "gauge", "pressure"}));
  const float w = index.word_weight.at("depth") + index.word_weight.at("gauge") + index.word_weight.at("pressure");
  EXPECT_EQ(index.title_words[0].weight, w);
  EXPECT_TRUE(index.title_words[1].words.empty());  // a title of common words only
  EXPECT_EQ(index.title_words[1].weight, 0.0f);

  EXPECT_EQ(index.symbol_names, (WordSet{"P", "rho", "g", "h", "Th_in", "Tc_in", "arrangement", "T1", "T2"}));

  using Sig = InputSignature;
  const Sig two_temperatures = {{"number", "temperature"}, {"number", "temperature"}};
  ASSERT_EQ(index.input_signatures.size(), 3u);
  EXPECT_EQ(index.input_signatures.at(two_temperatures), (std::vector<std::string>{"lmtd", "mixing"}));
  EXPECT_EQ(index.input_signatures.at(Sig{{"choice", "number"}, {"number", "temperature"},
                                          {"number", "temperature"}, {"*", "all"}}),
            (std::vector<std::string>{"lmtd"}));
  EXPECT_EQ(index.input_signatures.at(Sig{{"number", "temperature"}, {"number", "temperature"}, {"*", "all"}}),
            (std::vector<std::string>{"mixing"}));
}

TEST(ReaderIndexCache, FingerprintCoversTheIdentifyingContent) {
  // SipHash-1-3 with a zero key, as Python computes it for bytes with hashing made fixed.
  EXPECT_EQ(sip_hash_13("a"), 4644417185603328019ULL);
  EXPECT_EQ(sip_hash_13("abc"), 13851880170939887858ULL);
  std::string stream = "thermofluids\xff" "1.0\xff";
  stream += std::string("\x03\0\0\0\0\0\0\0", 8);
  EXPECT_EQ(sip_hash_13(stream), 18089875150273758151ULL);
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(sip_hash_13(bytes), 8493894268803903686ULL);

  const Pack base = load(kFixture);
  const std::uint64_t f = pack_fingerprint(base);
  const auto changed = [&](auto&& edit) {
    Pack p = load(kFixture);
    edit(p);
    return pack_fingerprint(p) != f;
  };
  EXPECT_TRUE(changed([](Pack& p) { p.version = "1.1"; }));
  EXPECT_TRUE(changed([](Pack& p) { p.procedures[0].templates.push_back("t"); }));
  EXPECT_TRUE(changed([](Pack& p) { p.forms.push_back(json::Value()); }));
  EXPECT_TRUE(changed([](Pack& p) { p.relations[1].key = "bar"; }));
  EXPECT_FALSE(changed([](Pack& p) { p.relations[0].equation = "P = rho*g*h + 0"; }));
  EXPECT_FALSE(changed([](Pack& p) { p.relations[0].symbols[0].desc = "pressure"; }));
}

TEST(ReaderIndexCache, BuildsOncePerPackContent) {
  Pack pack = load(counted_pack(3, "cache-once"));
  const auto first = shared_reader_index(pack);
  EXPECT_EQ(shared_reader_index(pack), first);
  // Content outside the fingerprint reuses the index; a new version builds another.
  pack.relations[0].equation = "changed";
  EXPECT_EQ(shared_reader_index(pack), first);
  pack.version = "cache-twice";
  const auto second = shared_reader_index(pack);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->entries.size(), 3u);
}

TEST(ReaderIndexCache, EvictsTheOldestOf64) {
  std::vector<Pack> packs;
  for (int i = 0; i < 65; ++i) packs.push_back(load(counted_pack(1, "evict-" + std::to_string(i))));
  std::vector<std::shared_ptr<const ReaderIndex>> held;
  for (const Pack& p : packs) held.push_back(shared_reader_index(p));
  // The 65th evicted the first; what a reader still holds stays valid.
  EXPECT_EQ(held[0]->entries.size(), 1u);
  EXPECT_EQ(shared_reader_index(packs[64]), held[64]);
  EXPECT_NE(shared_reader_index(packs[0]), held[0]);
}

TEST(ReaderIndexCache, SharedAcrossThreads) {
  const Pack cold = load(counted_pack(20, "threads-cold"));
  std::shared_ptr<const ReaderIndex> a, b;
  std::thread t1([&] { a = shared_reader_index(cold); });
  std::thread t2([&] { b = shared_reader_index(cold); });
  t1.join();
  t2.join();
  // Both usable; when both missed, later lookups return the older of the two.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->entries.size(), 20u);
  EXPECT_EQ(b->entries.size(), 20u);
  const auto later = shared_reader_index(cold);
  EXPECT_TRUE(later == a || later == b);

  // Once built, two threads asking at once get the same index.
  std::shared_ptr<const ReaderIndex> c, d;
  std::thread t3([&] { c = shared_reader_index(cold); });
  std::thread t4([&] { d = shared_reader_index(cold); });
  t3.join();
  t4.join();
  EXPECT_EQ(c, later);
  EXPECT_EQ(d, later);
}
