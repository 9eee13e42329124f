// Overlay-form location ids looked up in the shipped model's capability record.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "modeldata/capability.h"
#include "modeldata/modelfile.h"
#include "modinfo.h"

namespace {

class OvlFormLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string path = u"Z:";
    for (const char* c = ZEDQ_BIN_DIR "/ZEDQ_DEV.VDF"; *c; ++c) path += char16_t(*c == '/' ? '\\' : *c);
    ModelDataFile* file = OpenModelFile(path.c_str());
    ASSERT_NE(file, nullptr);
    g_pCmnDevCap = Load_CmnDevCap(file);
    CloseModelFile(file);
    ASSERT_NE(g_pCmnDevCap, nullptr);
  }
  void TearDown() override {
    Delete_CmnDevCap(g_pCmnDevCap);
    g_pCmnDevCap = nullptr;
  }
};

TEST_F(OvlFormLocation, KeywordsMatchExactlyAndMissesGiveTheDefaultSource) {
  struct Case {
    const char* keyword;
    BOOL found;
    DWORD id;
  } cases[] = {
      {"OvlLocationHost", TRUE, 0},
      {"OvlLocationDevice", TRUE, 1},
      {"ovllocationdevice", FALSE, 0},  // case-sensitive
      {"OvlLocation", FALSE, 0},        // a prefix is not the keyword
      {"", FALSE, 0},
  };
  for (const Case& c : cases) {
    DWORD id = 0xDEADBEEF;
    EXPECT_EQ(GetOvlFormLocationId(c.keyword, &id), c.found) << c.keyword;
    EXPECT_EQ(id, c.id) << c.keyword;
  }
  EXPECT_FALSE(GetOvlFormLocationId("OvlLocationHost", nullptr));
}

TEST(OvlFormLocationWithoutModel, GivesTheDefaultSource) {
  DWORD id = 0xDEADBEEF;
  EXPECT_FALSE(GetOvlFormLocationId("OvlLocationHost", &id));
  EXPECT_EQ(id, 0u);
}

}  // namespace
