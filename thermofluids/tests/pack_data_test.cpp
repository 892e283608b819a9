// The pack built into the program: loading lets the document's pages go, and the document reads
// the same afterwards, so a second load (a test, the self-test) gets the same pack.
#include <gtest/gtest.h>

#include <string>

#include "embedded_pages.h"
#include "pack_data.h"

namespace {

TEST(PackData, TheDocumentReadsTheSameAfterItsPagesAreLetGo) {
  const std::string before(tq::pack_document());
  ASSERT_GT(before.size(), 64u * 1024);  // many whole pages
  const tq::PackResult first = tq::load_pack();
  ASSERT_TRUE(first.ok()) << first.error;
  tq::release_embedded_pages(tq::pack_document());
  EXPECT_EQ(tq::pack_document(), before);
  const tq::PackResult second = tq::load_pack();
  ASSERT_TRUE(second.ok()) << second.error;
  EXPECT_EQ(second.pack->relations.size(), first.pack->relations.size());
  EXPECT_EQ(second.pack->labels.size(), first.pack->labels.size());
}

}  // namespace
