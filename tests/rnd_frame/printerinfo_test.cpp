// Printer information by code, option locks and code-page conversions.
#include <cstring>
#include <string>

#include "frame/printerinfo.h"
#include "rnd_test_support.h"

namespace {
class PrinterInfo : public RndFrameTest {};

TEST_F(PrinterInfo, CodesAnswerFromTheSpooler) {
  WCHAR text[260];
  ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 14));
  EXPECT_EQ(std::u16string(text), u"QN450-3");
  WCHAR shortName[4];
  ASSERT_TRUE(
      GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(shortName), sizeof shortName, 14));
  EXPECT_EQ(std::u16string(shortName), u"QN4");  // cut and terminated
  EXPECT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 12));
  EXPECT_NE(text[0], 0);
  BYTE attrs[4];
  EXPECT_TRUE(GetPrinterInfoByCode(printer_, nullptr, attrs, 4, 13));
  EXPECT_FALSE(GetPrinterInfoByCode(printer_, nullptr, attrs, 3, 13));
  EXPECT_FALSE(GetPrinterInfoByCode(printer_, nullptr, attrs, 4, 99));
  EXPECT_FALSE(GetPrinterInfoByCode(nullptr, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 14));
}

TEST_F(PrinterInfo, LockedKindsAreNotCopied) {
  struct {
    DWORD kind, locks;
    BOOL copied;
  } cases[] = {{1, 0, TRUE}, {1, 1, FALSE}, {1, 2, TRUE}, {2, 2, FALSE}, {2, 1, TRUE}, {3, 0, FALSE}};
  for (auto& c : cases) {
    BYTE dst = 0, src = 7;
    EXPECT_EQ(SetLockedByte(&dst, &src, c.kind, c.locks), c.copied) << c.kind << "/" << c.locks;
    EXPECT_EQ(dst, c.copied ? 7 : 0);
  }
  BYTE src = 1;
  EXPECT_FALSE(SetLockedByte(nullptr, &src, 1, 0));
}

TEST_F(PrinterInfo, ConversionsStayInsideTheirOutput) {
  std::string many(300, 'a');
  WCHAR wide[128];
  EXPECT_EQ(CodePageToWide(many.c_str(), -1, wide, sizeof wide, -1), 127);
  EXPECT_EQ(wide[127], 0);
  CHAR narrow[8];
  EXPECT_EQ(WideToCodePage(u"abcdefghij", -1, narrow, sizeof narrow, 1252), 7);
  EXPECT_STREQ(narrow, "abcdefg");
}
}  // namespace
