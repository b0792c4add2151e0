/*
 * Checks how FindPaperModel picks a model from a program name, with or without a path, and that
 * IsPaperModelName is case-sensitive.
 */
#include "paper_models.h"

#include <gtest/gtest.h>

namespace {

TEST(PaperModelsTest, TheFirstCodeOfTheTableInTheNameSelectsTheModel) {
  // With two codes in a name the table's order decides, not the position: 8174 stands first in
  // nvsizetoollpr_8174_8274, yet mp8274 is found.
  struct Case {
    const char* program;
    const char* model;  // nullptr: none
  } cases[] = {
      {"nvsizetoollpr_kl6112a", "kl6112a"},
      {"/usr/bin/nvsizetoollpr_mp8054", "mp8054"},
      // The paper size tool's own order: 8274 comes before 8174.
      {"nvsizetoollpr_8174_8274", "mp8274"},
      {"nvsizetoollpr_6182", nullptr},  // a settings-tool-only model
      {"nvsizetoollpr_6012", nullptr},
      {"nvsizetoollpr_foo", nullptr},
  };
  for (const Case& c : cases) {
    const char* found = FindPaperModel(c.program);
    if (c.model == nullptr) {
      EXPECT_EQ(found, nullptr) << c.program;
    } else {
      ASSERT_NE(found, nullptr) << c.program;
      EXPECT_STREQ(found, c.model) << c.program;
    }
  }
  EXPECT_TRUE(IsPaperModelName("kl6262axvz"));
  EXPECT_FALSE(IsPaperModelName("KL6112A"));
  EXPECT_FALSE(IsPaperModelName(""));
}

}  // namespace
