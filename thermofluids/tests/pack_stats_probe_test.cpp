// The built-in knowledge pack loads, and tq-probe pack-stats reports its counts.
#include <gtest/gtest.h>

#include <string>

#include "pack_data.h"
#include "probe_commands.h"

TEST(PackStatsProbe, CountsTheBuiltInPack) {
  const tq::PackResult r = tq::load_pack();
  ASSERT_TRUE(r.ok()) << r.error;
  // A reference into r, so r has to stay in scope for the rest of the test.
  const tq::Pack& pack = *r.pack;
  EXPECT_FALSE(pack.relations.empty());
  EXPECT_FALSE(pack.kinds.empty());

  // Every row of the reader's word lists: the list items and the kind-to-tag entries.
  std::size_t term_rows = 0;
  // Each member of terms is expected to be an array or an object. An array of 3 items and an
  // object of 2 entries add 5 rows.
  for (const tq::json::Member& m : pack.terms.as_object()->members)
    term_rows += m.value.as_array() ? m.value.as_array()->size() : m.value.as_object()->members.size();
  // A lower bound, so the word lists can grow without a change here.
  EXPECT_GE(term_rows, 900u);

  std::vector<std::string_view> args = {"pack-stats"};
  std::string out, err;
  ASSERT_EQ(tq::probe::run_probe(args, out, err), 0) << err;
  // Built from the counts of the pack loaded above, so the test follows changes to the pack; only
  // key names, key order and the final newline are fixed. The documented_questions count comes
  // from forms.
  const std::string expected = "{\"kinds\":" + std::to_string(pack.kinds.size()) +
                               ",\"relations\":" + std::to_string(pack.relations.size()) +
                               ",\"procedures\":" + std::to_string(pack.procedures.size()) +
                               ",\"labels\":" + std::to_string(pack.labels.size()) +
                               ",\"terms\":" + std::to_string(term_rows) +
                               ",\"documented_questions\":" + std::to_string(pack.forms.size()) + "}\n";
  EXPECT_EQ(out, expected);
}
