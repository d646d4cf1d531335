#include "hearth/text_position.h"

#include <gtest/gtest.h>

namespace {

struct PositionCase {
  const char* text;
  std::size_t offset;
  const char* expected;
};

TEST(LineColumn, CountsLinesFromNewlinesAndColumnsFromTheLastOne) {
  const PositionCase cases[] = {
      {"", 0, "line 1, column 1"},
      {"abc", 0, "line 1, column 1"},
      {"abc", 2, "line 1, column 3"},
      {"ab\ncd", 2, "line 1, column 3"},  // the newline itself ends its line
      {"ab\ncd", 3, "line 2, column 1"},
      {"ab\n\ncd", 5, "line 3, column 2"},
      {"ab\ncd", 99, "line 2, column 3"},  // past the end stops at the end
  };
  for (const PositionCase& c : cases)
    EXPECT_EQ(hearth::LineColumn(c.text, c.offset), c.expected) << '"' << c.text << "\" at " << c.offset;
}

}  // namespace
