// The media type of a paper source, as the pages and the rendering core's job header read it.
#include <gtest/gtest.h>

#include <cstring>

#include "modeldata/capability.h"
#include "settings/papergeometry.h"

namespace {

class TrayMediaTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTrayKeywordTable();
    std::memset(&cmn_, 0, sizeof cmn_);
    std::memset(&oem_, 0, sizeof oem_);
    oem_.nMediaType = 2;
    oem_.PTInfoAuto.nValue = 7;
    oem_.PTInfoAuto.nPaperType2 = 9;
    const struct {
      LONG tray;
      SHORT type;
    } entries[] = {{257, 3}, {258, 5}, {7, 11}, {258, 6}};
    for (size_t i = 0; i < sizeof entries / sizeof entries[0]; ++i) {
      oem_.PTInfoEach[i].nValue = entries[i].tray;
      oem_.PTInfoEach[i].nPaperType2 = entries[i].type;
    }
    for (int i = 4; i < OEMDEV_TRAY_COUNT; ++i) oem_.PTInfoEach[i].nValue = -1;
  }
  CMNDCDATA cmn_;
  OEMDEV oem_;
};

TEST_F(TrayMediaTypeTest, AutomaticListedUnlistedAndDocumentSource) {
  ASSERT_EQ(7, TrayKeywordTable[0].nTrayId);
  struct Case {
    const char* what;
    SHORT tray;
    SHORT defaultSource;
    LONG detail;
    SHORT expected;
  } cases[] = {
      {"automatic tray, one media type per document", 7, 257, 0, 2},
      {"automatic tray, media per source", 7, 257, 1, 9},
      {"listed tray", 257, 7, 0, 3},
      {"listed tray does not depend on the switch", 257, 7, 1, 3},
      {"first of two entries of a tray", 258, 7, 0, 5},
      {"unlisted tray", 260, 7, 1, 0},
      {"document source, automatic", 0x7FFF, 7, 1, 9},
      {"document source, automatic, no detail", 0x7FFF, 7, 0, 2},
      {"document source, listed", 0x7FFF, 258, 0, 5},
      {"document source, unlisted", 0x7FFF, 261, 1, 0},
  };
  for (const Case& c : cases) {
    oem_.nDefaultSource = c.defaultSource;
    cmn_.MediaTypeDetail = c.detail;
    EXPECT_EQ(c.expected, GetTrayMediaType(&cmn_, c.tray, &oem_)) << c.what;
  }
}

// The automatic tray is the tray table's first row, whatever id the model gives it; an entry that
// carries the same id does not take over.
TEST_F(TrayMediaTypeTest, AutomaticTrayFollowsTheTrayTable) {
  cmn_.MediaTypeDetail = 1;
  SetTrayKeywordText("InTrayAuto", 257, "AUTO");
  EXPECT_EQ(9, GetTrayMediaType(&cmn_, 257, &oem_));
  EXPECT_EQ(11, GetTrayMediaType(&cmn_, 7, &oem_));  // 7 is now an ordinary tray with an entry
  ResetTrayKeywordTable();
  // Without a capability record the media is one per document.
  EXPECT_EQ(2, GetTrayMediaType(nullptr, 7, &oem_));
  EXPECT_EQ(0, GetTrayMediaType(&cmn_, 7, nullptr));
}

}  // namespace
