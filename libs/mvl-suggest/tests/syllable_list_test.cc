#include "syllable_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mvl_suggest/word_lists.h"

namespace mvl_suggest {
namespace {

// The embedded list is the committed output of the generator; regenerating it
// from the syllable rules must give the same bytes.
TEST(SyllableListTest, RegeneratesTheEmbeddedList) {
  const std::string list = syllable_list();
  EXPECT_EQ(list.size(), 152909U);
  EXPECT_EQ(list, word_lists::vietnamese_syllables());
  const char* root = std::getenv("MVL_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "MVL_SOURCE_DIR is not set";
  std::ifstream in(std::string(root) + "/data/wordlists/vietnamese-syllables.txt", std::ios::binary);
  std::ostringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(list, committed.str()) << "run mvl-suggest-gen-syllables data/wordlists/vietnamese-syllables.txt";
}

}  // namespace
}  // namespace mvl_suggest
