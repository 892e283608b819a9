// Index scoring and the capability search: best reading per word, the title bonus for firm words,
// order by score then key; candidate words for typed, unfinished and misspelt words; the search
// result's bonuses, limits, snippets and score texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ask_search.h"
#include "pack.h"

using namespace tq;

namespace {

// An index by hand: entries with (weight, words) groups, titles, and word weights.
struct HandEntry {
  std::string key;
  std::vector<std::pair<float, WordSet>> groups;
  std::vector<std::string> title;
};

ReaderIndex hand_index(const std::vector<HandEntry>& entries, const WordWeights& weights) {
  ReaderIndex index;
  index.word_weight = weights;
  for (const HandEntry& h : entries) {
    IndexEntry e;
    e.key = h.key;
    for (const auto& [w, words] : h.groups) e.groups.push_back({w, words});
    index.entries.push_back(std::move(e));
    TitleWords t{h.title, 0.0f};
    for (const std::string& w : h.title) t.weight += weights.count(w) ? weights.at(w) : 0.0f;
    index.title_words.push_back(std::move(t));
  }
  add_word_entries(index);
  return index;
}

std::vector<std::pair<std::string, float>> ranked(const ReaderIndex& index, const std::vector<QueryGroup>& q) {
  std::vector<std::pair<std::string, float>> out;
  for (const IndexHit& h : score_index_entries(index, q)) out.emplace_back(index.entries[h.entry].key, h.score);
  return out;
}

std::string candidates(const std::vector<std::string>& vocabulary, std::string_view word, bool typing) {
  std::string out;
  for (const QueryWord& q : vocabulary_candidates(vocabulary, word, typing)) {
    if (!out.empty()) out += ' ';
    out += q.word + "=" + std::to_string(q.weight).substr(0, 4);
  }
  return out;
}

Pack load(const std::string& document) {
  PackResult r = load_pack_text(document);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? std::move(*r.pack) : Pack{};
}

std::string relation(std::string_view key, std::string_view name, std::string_view family,
                     std::string_view examples = "[]") {
  return R"({"key": ")" + std::string(key) + R"(", "name": ")" + std::string(name) + R"(", "family": ")" +
         std::string(family) + R"(", "equation": "eq_)" + std::string(key) + R"(", "examples": )" +
         std::string(examples) + R"(, "symbols": {}, "order": [], "forms": {}, "residual_terms": [], "residual_bounded": []})";
}

std::string pack_document(const std::vector<std::string>& relations) {
  std::string doc = R"({"model": "search-fixture", "version": "1", "kinds": {}, "relations": [)";
  for (std::size_t i = 0; i < relations.size(); ++i) doc += (i ? "," : "") + relations[i];
  return doc + "]}";
}

const std::string kLongPhrase = "Energy " + std::string(154, 'x');  // 161 characters

const Pack& search_pack() {
  static const Pack pack = load(pack_document({
      relation("reynolds_number", "Reynolds number of a pipe flow", "pipe_flow",
               R"(["What is the Reynolds number of water at 2 m/s?"])"),
      relation("kinetic_energy", "Kinetic energy", "mechanics", R"(["How much kinetic energy?", ")" + kLongPhrase + R"("])"),
      relation("potential_energy", "Potential energy", "mechanics"),
      relation("thermal_resistance", "Thermal resistance of a wall", "conduction"),
      relation("momentum_flux", "Momentum flux", "momentum"),
  }));
  return pack;
}

json::Array search(std::string_view text, std::size_t limit = 10) {
  return *json::parse(search_capabilities(search_pack(), text, limit)).value->as_array();
}

std::string first_key(std::string_view text) {
  const json::Array hits = search(text);
  return hits.empty() ? "" : *hits[0].get("key")->as_string();
}

}  // namespace

TEST(IndexScoring, BestReadingPerWordAndTitleBonus) {
  const WordWeights weights = {{"energy", 2.0f}, {"kinetic", 1.0f}, {"heat", 3.0f}};
  const ReaderIndex index = hand_index(
      {{"kinetic_energy", {{4.0f, {"kinetic", "energy"}}, {1.0f, {"energy", "heat"}}}, {"energy", "kinetic"}},
       {"heat_flow", {{1.5f, {"heat"}}}, {}}},
      weights);

  EXPECT_TRUE(ranked(index, {}).empty());
  EXPECT_TRUE(ranked(index, {{{"absent", 1.0f}}}).empty());
  EXPECT_TRUE(ranked(hand_index({}, weights), {{{"energy", 1.0f}}}).empty());

  // "energy" in two groups counts once, with the heavier group: 4 * 1 * 2 = 8; named firmly it
  // earns 4 * (2 / 3) of the title bonus.
  auto hits = ranked(index, {{{"energy", 1.0f}}});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0].second, 8.0f + 4.0f * 2.0f / 3.0f);

  // Two readings of one word: the larger product counts, once. A loose group earns no title
  // bonus.
  hits = ranked(index, {{{"energy", 0.7f}, {"heat", 0.65f}}});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].first, "kinetic_energy");
  EXPECT_FLOAT_EQ(hits[0].second, 4.0f * 0.7f * 2.0f);
  EXPECT_FLOAT_EQ(hits[1].second, 1.5f * 0.65f * 3.0f);

  // Naming every title word adds the full 4.
  hits = ranked(index, {{{"energy", 1.0f}}, {{"kinetic", 1.0f}}});
  EXPECT_FLOAT_EQ(hits[0].second, 8.0f + 4.0f + 4.0f);
}

TEST(IndexScoring, EqualScoresInKeyOrder) {
  const WordWeights weights = {{"w", 1.0f}};
  const ReaderIndex index = hand_index(
      {{"zeta", {{1.0f, {"w"}}}, {}}, {"alpha", {{1.0f, {"w"}}}, {}}, {"mid", {{2.0f, {"w"}}}, {}}}, weights);
  const auto hits = ranked(index, {{{"w", 1.0f}}});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].first, "mid");
  EXPECT_EQ(hits[1].first, "alpha");
  EXPECT_EQ(hits[2].first, "zeta");
}

TEST(VocabularyCandidates, TypedUnfinishedAndMisspeltWords) {
  const std::vector<std::string> vocab = {"a",      "ab",      "abc",      "about",    "energy",
                                          "enrgy",  "moment",  "momentum", "the",      "thermal",
                                          "tube",   "tubes"};
  const struct {
    const char* word;
    bool typing;
    const char* expected;
  } cases[] = {
      {"a", true, "a=1.00"},
      {"ab", true, "ab=1.00 abc=0.85 about=0.85"},
      {"ab", false, "ab=1.00"},
      {"abo", false, "about=0.70"},  // no near spellings below four letters
      {"energ", true, "energy=0.85"},
      {"energ", false, "energy=0.70"},
      {"enrgy", false, "enrgy=1.00 energy=0.65"},
      {"momentx", false, "moment=0.65 momentum=0.50"},  // seven letters: two edits allowed
      {"mxment", false, "moment=0.65"},
      {"tube", false, "tube=1.00 tubes=0.70"},
      {"zzzz", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(candidates(vocab, c.word, c.typing), c.expected) << c.word;

  // At most 40, best first, ties in word order.
  std::vector<std::string> many = {"heat"};
  for (int i = 10; i < 60; ++i) many.push_back("heating" + std::to_string(i));
  const QueryGroup g = vocabulary_candidates(many, "heat", true);
  ASSERT_EQ(g.size(), 40u);
  EXPECT_EQ(g[0].word, "heat");
  EXPECT_EQ(g[1].word, "heating10");
  EXPECT_EQ(g[39].word, "heating48");

  // Beyond 40 characters only the first 40 are compared.
  const std::string base(45, 'q');
  EXPECT_EQ(candidates({base + "rs"}, base + "xy", false), base + "rs=0.65");
}

TEST(CapabilitySearch, NothingSearchable) {
  for (const char* text : {"", "   ", "the ", "what is the ", "?!"}) EXPECT_EQ(search_capabilities(search_pack(), text, 5), "[]") << text;
  EXPECT_EQ(search_capabilities(search_pack(), "energy", 0), "[]");
  // The unfinished last word may be the start of a longer one.
  EXPECT_EQ(first_key("what is the"), "thermal_resistance");
}

TEST(CapabilitySearch, RanksAndForgives) {
  EXPECT_EQ(first_key("reynlds numb"), "reynolds_number");
  EXPECT_EQ(first_key("Reynolds"), "reynolds_number");
  EXPECT_EQ(first_key("momentm"), "momentum_flux");
  EXPECT_EQ(search("energy", 1).size(), 1u);
  // Equal scores in key order.
  const json::Array energy = search("energy ");
  ASSERT_EQ(energy.size(), 2u);
  EXPECT_EQ(*energy[0].get("key")->as_string(), "kinetic_energy");
  EXPECT_EQ(*energy[1].get("key")->as_string(), "potential_energy");
  EXPECT_EQ(energy[0].get("score")->as_number()->text, energy[1].get("score")->as_number()->text);
}

TEST(CapabilitySearch, ResultRecordAndScore) {
  // Name-group words: "kinetic" in one entry of five weighs ln 6, "energy" in two ln 3.5; then
  // the title bonus 4, the title-word bonus 3 and the key bonus 10.
  const std::string out = search_capabilities(search_pack(), "kinetic energy", 1);
  const float w = static_cast<float>(std::log(6.0));
  const float e = static_cast<float>(std::log(5.0 / 2.0 + 1.0));
  const float score = 4.0f * w + 4.0f * e + 4.0f + 3.0f + 10.0f;
  const std::string score_text = json::format_f64(std::round(static_cast<double>(score) * 1000.0) / 1000.0);
  EXPECT_EQ(out, R"([{"key":"kinetic_energy","name":"Kinetic energy","kind":"formula","topic":"mechanics","score":)" +
                     score_text + R"(,"snippet":"How much kinetic energy?"}])");

  // The key written with blanks, in any case, earns 10; the title containing the text 3.
  const json::Array keyed = search("POTENTIAL ENERGY", 1);
  const json::Array titled = search("potential ene", 1);
  const double keyed_score = *keyed[0].get("score")->to_f64();
  const double titled_score = *titled[0].get("score")->to_f64();
  EXPECT_GT(keyed_score, titled_score + 6.0);
}

TEST(CapabilitySearch, SnippetsAndWordLimit) {
  // The first phrase holding a searched word; cut to 160 characters and marked.
  const json::Array hits = search("xxxxx energy", 5);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(*hits[0].get("snippet")->as_string(), "How much kinetic energy?");
  const json::Array potential = search("potential");
  EXPECT_EQ(*potential[0].get("snippet")->as_string(), "eq_potential_energy");

  const std::string exact = "alpha " + std::string(154, 'y');  // 160 characters
  const Pack cut = load(pack_document({relation("a_b", "Alpha", "", "[\"" + kLongPhrase + "\", \"" + exact + "\"]")}));
  const json::Array one = *json::parse(search_capabilities(cut, "energy", 1)).value->as_array();
  EXPECT_EQ(*one[0].get("snippet")->as_string(), kLongPhrase.substr(0, 160) + "\u2026");
  const json::Array whole = *json::parse(search_capabilities(cut, "alph", 1)).value->as_array();
  EXPECT_EQ(*whole[0].get("snippet")->as_string(), exact);

  // Twelve words at most; the twelfth is the last, still being typed.
  const std::string filler = "zz zz zz zz zz zz zz zz zz zz zz ";
  const std::string twelve = search_capabilities(search_pack(), filler + "momen", 1);
  EXPECT_EQ(search_capabilities(search_pack(), filler + "momen qqqq", 1), twelve);
  EXPECT_NE(search_capabilities(search_pack(), filler + "momen ", 1), twelve);
}
