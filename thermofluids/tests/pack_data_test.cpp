// The pack built into the program: the model lets the document's pages go once it is built, and
// the document reads the same afterwards, so a later load (a test, the self-test) gets the same pack.
#include <gtest/gtest.h>

#include <string>

#include "pack_data.h"
#include "subject_model.h"

namespace {

TEST(PackData, TheDocumentReadsTheSameAfterTheModelLetItsPagesGo) {
  const std::string before(tq::pack_document());
  ASSERT_GT(before.size(), 64u * 1024);  // many whole pages
  const tq::SubjectModel& model = tq::subject_model();
  EXPECT_EQ(tq::pack_document(), before);
  const tq::PackResult again = tq::load_pack();
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again.pack->relations.size(), model.pack.relations.size());
  EXPECT_EQ(again.pack->labels.size(), model.pack.labels.size());
}

}  // namespace
