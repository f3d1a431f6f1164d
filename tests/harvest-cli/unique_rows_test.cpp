/*
 * Checks that UniqueRows::Admit accepts a row once and rejects later rows whose only difference is
 * in white space, including U+3000 and no-break space.
 */
#include "unique_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace qindrel::cli {
namespace {

TEST(UniqueRows, RowsThatDifferOnlyInWhiteSpaceAreOne) {
  UniqueRows rows;
  EXPECT_TRUE(rows.Admit("上海火锅_南京西路 1号"));
  for (const char* repeat : {"上海火锅_南京西路 1号", "上海火锅_南京西路  1号", " 上海火锅_南京西路\t1号 ",
                             "上海火锅_南京西路\u30001号", "上海火锅_南京西路\u00a0\n 1号"}) {
    EXPECT_FALSE(rows.Admit(repeat)) << repeat;
  }
  // Removing the space entirely or changing a character still counts as a new row, so a
  // white-space run is not the same as no white space.
  for (const char* other : {"上海火锅_南京西路1号", "上海火锅_南京西路 2号", "上海火锅_南京东路 1号"}) {
    EXPECT_TRUE(rows.Admit(other)) << other;
  }
}

}  // namespace
}  // namespace qindrel::cli
