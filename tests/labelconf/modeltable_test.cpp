/*
 * Checks that FindModelName picks the printer model whose code occurs in a program name, first
 * with hand-picked names and then with every entry of tblLabelConfModels.
 */
#include "modeltable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModelTableTest, FindsTheFirstModelOfTheTableWhoseCodeOccursInTheName) {
  struct Case {
    const char* program;
    const char* model;  // nullptr: no model
  } cases[] = {
      {"nvlabelconf_kl6112a", "kl6112a"},
      {"/usr/bin/nvlabelconf_mp8274", "mp8274"},
      {"./6012", "kl6012"},
      {"x6262y", "kl6262axvz"},
      // Two codes: table order decides, not the order in the name.
      {"nvlabelconf_6012_6112", "kl6112a"},
      {"/opt/6182/bin/nvlabelconf_mp8264", "mp8264"},
      {"nvlabelconf_foo", nullptr},
      {"nvlabelconf_611", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    // The digits alone are enough, so "./6012" gives kl6012, but "611" is only part of a code and
    // gives nullptr.
    const char* found = FindModelName(c.program);
    if (c.model == nullptr) {
      EXPECT_EQ(found, nullptr) << c.program;
    } else {
      ASSERT_NE(found, nullptr) << c.program;
      EXPECT_STREQ(found, c.model) << c.program;
    }
  }
}

// Should an earlier entry's code occur in a later model's name, the earlier entry would be
// returned and the text comparison would fail.
TEST(ModelTableTest, EveryModelIsFoundByItsOwnCode) {
  for (const ModelEntry& model : tblLabelConfModels) {
    std::string program = std::string("nvlabelconf_") + model.pszName;
    ASSERT_NE(FindModelName(program.c_str()), nullptr) << program;
    EXPECT_STREQ(FindModelName(program.c_str()), model.pszName);
  }
}

}  // namespace
