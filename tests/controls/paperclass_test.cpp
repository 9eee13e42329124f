// The class of a custom paper size: outside the model's absolute limits it is none, whatever
// range would take it.
#include <gtest/gtest.h>

#include <cstring>

#include "modeldata/cmndcdata.h"
#include "settings/ruleenv.h"

namespace {

TEST(PaperClass, RangesWithinTheAbsoluteLimits) {
  CMNDCDATA cmn;
  std::memset(&cmn, 0, sizeof cmn);
  cmn.sUserPaperWidthMin = 900;
  cmn.sUserPaperWidthMax = 2970;
  cmn.sUserPaperLengthMin = 1480;
  cmn.sUserPaperLengthMax = 4318;
  cmn.UseLongLengthPaper = 1;
  cmn.sLongPaperWidthMin = 2100;
  cmn.sLongPaperWidthMax = 2970;
  cmn.sLongPaperLengthMin = 4000;
  cmn.sLongPaperLengthMax = 12000;
  cmn.UseLargeCustomPaper = 1;
  cmn.sLargePaperWidthMin = 3000;
  cmn.sLargePaperWidthMax = 3300;
  cmn.sLargePaperLengthMin = 1480;
  cmn.sLargePaperLengthMax = 4800;
  cmn.nPaperLimitMinWidth = 1000;
  cmn.nPaperLimitMaxWidth = 3200;
  cmn.nPaperLimitMinLength = 1000;
  cmn.nPaperLimitMaxLength = 9000;
  struct {
    LONG width, length, cls;
  } cases[] = {
      {2100, 2970, 1},   // custom paper
      {2100, 4200, 2},   // custom and long-length: long-length
      {2500, 8000, 2},   // long-length
      {3100, 2000, 3},   // large paper
      {950, 2000, 0},    // custom range, but narrower than the absolute minimum
      {2500, 10000, 0},  // long-length range, but longer than the absolute maximum
      {3250, 2000, 0},   // large range, but wider than the absolute maximum
      {2980, 2000, 0},   // between the ranges
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.cls, GetUserPaperClass(&cmn, c.width, c.length)) << c.width << "x" << c.length;

  // A model without absolute maximums (0) bounds the sizes only by its ranges.
  cmn.nPaperLimitMaxWidth = cmn.nPaperLimitMaxLength = 0;
  EXPECT_EQ(1, GetUserPaperClass(&cmn, 2100, 2970));
  EXPECT_EQ(2, GetUserPaperClass(&cmn, 2500, 10000));
  EXPECT_EQ(3, GetUserPaperClass(&cmn, 3250, 2000));
  EXPECT_EQ(0, GetUserPaperClass(&cmn, 950, 2000));  // the absolute minimum still holds
}

}  // namespace
