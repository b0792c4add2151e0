/*
 * Checks how a tool finds its model from the name it was started under, and which model names it
 * accepts. Each tool has its own ordered list of entries with a code and a name, and the lookup
 * takes the first entry whose code occurs in the program name. The table tests pin chosen names;
 * the later ones walk the lists themselves and so cover the entries the tables leave out.
 */
#include "models.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ModelsTest, TheFirstCodeInTheToolsOrderThatOccursInTheNameSelectsTheModel) {
  struct Case {
    Tool tool;
    const char* program;
    const char* model;  // nullptr: no model
  } cases[] = {
      {Tool::kLabelConf, "nvlabelconf_kl6112a", "kl6112a"},
      {Tool::kLabelConf, "/usr/bin/nvlabelconf_mp8274", "mp8274"},
      {Tool::kLabelConf, "./6012", "kl6012"},
      {Tool::kLabelConf, "x6262y", "kl6262axvz"},
      // Two codes: the tool's order decides, not the order in the name.
      {Tool::kLabelConf, "nvlabelconf_6012_6112", "kl6112a"},
      {Tool::kLabelConf, "/opt/6182/bin/nvlabelconf_mp8264", "mp8264"},
      {Tool::kLabelConf, "nvlabelconf_8174_8274", "mp8174"},
      {Tool::kLabelConf, "nvlabelconf_foo", nullptr},
      {Tool::kLabelConf, "nvlabelconf_611", nullptr},
      {Tool::kLabelConf, "", nullptr},
      {Tool::kSizeTool, "nvsizetoollpr_kl6112a", "kl6112a"},
      {Tool::kSizeTool, "/usr/bin/nvsizetoollpr_mp8054", "mp8054"},
      // The paper size tool's own order: 8274 comes before 8174.
      {Tool::kSizeTool, "nvsizetoollpr_8174_8274", "mp8274"},
      {Tool::kSizeTool, "nvsizetoollpr_6182", nullptr},  // a settings-tool-only model
      {Tool::kSizeTool, "nvsizetoollpr_6012", nullptr},
      {Tool::kSizeTool, "nvsizetoollpr_foo", nullptr},
  };
  // For nvlabelconf_6012_6112 the result is kl6112a, so 6112 has to stand before 6012 in that
  // tool's list; reordering entries can change which model a name selects.
  for (const Case& c : cases) {
    const char* found = FindModelByProgramName(c.program, c.tool);
    if (c.model == nullptr) {
      EXPECT_EQ(found, nullptr) << c.program;
    } else {
      ASSERT_NE(found, nullptr) << c.program;
      EXPECT_STREQ(found, c.model) << c.program;
    }
  }
}

TEST(ModelsTest, KnowsTheToolsModelNamesOnly) {
  struct Case {
    Tool tool;
    const char* name;
    bool known;
  } cases[] = {
      {Tool::kSizeTool, "kl6262axvz", true},  {Tool::kSizeTool, "KL6112A", false},
      {Tool::kSizeTool, "", false},           {Tool::kSizeTool, "kl6012", false},
      {Tool::kLabelConf, "kl6012", true},     {Tool::kLabelConf, "6012", false},
  };
  // Unlike the search by program name, this wants the full name in its exact case: the bare code
  // 6012 and KL6112A are refused.
  for (const Case& c : cases) EXPECT_EQ(IsModelName(c.name, c.tool), c.known) << c.name;
}

TEST(ModelsTest, EachToolsListHasItsSizeAndEveryModelIsFoundByItsOwnName) {
  const struct {
    Tool tool;
    const char* program;
    size_t count;
  } tools[] = {{Tool::kLabelConf, "nvlabelconf_", 15}, {Tool::kSizeTool, "nvsizetoollpr_", 13}};
  for (const auto& t : tools) {
    // A model added to or taken from a list needs its count changed above as well.
    EXPECT_EQ(ModelsOf(t.tool).size(), t.count) << t.program;
    for (const ModelEntry& model : ModelsOf(t.tool)) {
      std::string program = std::string(t.program) + model.name;
      EXPECT_TRUE(IsModelName(model.name, t.tool)) << program;
      // The name must hold the model's own code, and no code earlier in the list may occur in it,
      // or the search would stop at another model.
      ASSERT_NE(FindModelByProgramName(program.c_str(), t.tool), nullptr) << program;
      EXPECT_STREQ(FindModelByProgramName(program.c_str(), t.tool), model.name);
    }
  }
}

// A code names the same model in both tools, and every model of the paper
// size tool is also one of the settings tool.
TEST(ModelsTest, TheToolsAgreeOnEveryCode) {
  // The check goes one way only: the settings tool may have models the size tool lacks, such as
  // kl6012.
  for (const ModelEntry& size : ModelsOf(Tool::kSizeTool)) {
    bool found = false;
    for (const ModelEntry& conf : ModelsOf(Tool::kLabelConf)) {
      if (std::strcmp(size.code, conf.code) != 0) continue;
      EXPECT_STREQ(size.name, conf.name) << size.code;
      found = true;
    }
    EXPECT_TRUE(found) << size.name;
  }
}

}  // namespace
