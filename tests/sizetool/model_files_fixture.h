// A temporary installation tree that NV_TAVRIX_ROOT points at while a test
// of the paper size tool's file steps runs, and a request for its model.
#ifndef TESTS_SIZETOOL_MODEL_FILES_FIXTURE_H
#define TESTS_SIZETOOL_MODEL_FILES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "label_request.h"
#include "temp_tree.h"

class ModelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("NV_TAVRIX_ROOT");
    if (old != nullptr) saved = old;
    setenv("NV_TAVRIX_ROOT", tree.Root().c_str(), 1);
  }
  void TearDown() override {
    if (saved) {
      setenv("NV_TAVRIX_ROOT", saved->c_str(), 1);
    } else {
      unsetenv("NV_TAVRIX_ROOT");
    }
  }

  static LabelRequest Request(int32_t resolution = 0, int32_t head_width = 0) {
    LabelRequest request{};
    std::strcpy(request.model_name, "kl6112a");
    request.resolution = resolution;
    request.head_width = head_width;
    return request;
  }

  const std::string kSettings = "kl6112a/inf/nvkl6112arc";
  TempTree tree;
  std::optional<std::string> saved;
};

#endif
