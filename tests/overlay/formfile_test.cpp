// The form-file header reader: which files are form files and what the caller's buffer holds.
#include <cstring>

#include "overlay/formfile.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// Checks which files are accepted as form files and what the reader leaves in the caller's header.
// Each test writes bytes to a file, mostly built by HeaderBytes and then altered by the small
// helpers, and reads them back with ReadFormFileHeader. A version 1 header takes 96 bytes and a
// version 2 header 224; data may follow, but a file shorter than its version needs is refused.
struct HeaderCase {
  const char* what;
  std::vector<BYTE> bytes;
  bool isForm;
};

// The vector is passed by value, so the caller's v1 or v2 stays whole for the following cases.
std::vector<BYTE> Cut(std::vector<BYTE> b, size_t n) {
  b.resize(n);
  return b;
}
std::vector<BYTE> WithVersion(std::vector<BYTE> b, WORD v) {
  // The version is a little-endian WORD at offset 4: version 3 is stored as the bytes 3 and 0.
  b[4] = static_cast<BYTE>(v);
  b[5] = static_cast<BYTE>(v >> 8);
  return b;
}
std::vector<BYTE> Longer(std::vector<BYTE> b, size_t extra, BYTE fill) {
  b.insert(b.end(), extra, fill);
  return b;
}

class FormFileTest : public OverlayTest {};

TEST_F(FormFileTest, TellsFormFilesFromOthers) {
  std::vector<BYTE> v1 = HeaderBytes(1, "Invoice");
  std::vector<BYTE> v2 = HeaderBytes(2, "Letterhead");
  std::vector<BYTE> notForm = v2;
  std::memcpy(notForm.data(), "QFM2", 4);
  const HeaderCase cases[] = {
      {"version 1, exactly 96 bytes", v1, true},
      {"version 1 followed by page data", Longer(v1, 300, 0xCD), true},
      {"version 2, exactly 224 bytes", v2, true},
      {"version 2 followed by page data", Longer(v2, 10, 0xCD), true},
      {"version 2 but only 200 bytes", Cut(v2, 200), false},
      {"version 2 but only 96 bytes", Cut(v2, 96), false},
      {"version 3", WithVersion(v2, 3), false},
      {"version 0", WithVersion(v1, 0), false},
      {"another magic", notForm, false},
      {"95 bytes", Cut(v1, 95), false},
      {"empty file", {}, false},
      {"a text file", std::vector<BYTE>(500, 'x'), false},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(u"C:\\forms\\case.qfm", c.bytes);
    FormFileHeader h;
    // The filler makes bytes the reader did not write stand out from real header data.
    std::memset(&h, 0x5A, sizeof h);
    EXPECT_EQ(c.isForm ? TRUE : FALSE, ReadFormFileHeader(u"C:\\forms\\case.qfm", &h));
    if (c.isForm) {
      // Only the header's own length is compared: for version 1 the file has nothing to match
      // against bytes 96 to 223.
      EXPECT_EQ(0, std::memcmp(&h, c.bytes.data(), h.wVersion == 1 ? 96 : 224));
    }
  }
}

TEST_F(FormFileTest, VersionOneReadsWithTheRestZeroAndVersionTwoKeepsTheWideName) {
  // Page data after a version 1 header must not leak into the caller's version 2 fields.
  WriteBytes(u"C:\\forms\\v1.qfm", Longer(HeaderBytes(1, "Old"), 200, 0xEE));
  FormFileHeader h;
  std::memset(&h, 0x5A, sizeof h);
  ASSERT_TRUE(ReadFormFileHeader(u"C:\\forms\\v1.qfm", &h));
  const BYTE* p = reinterpret_cast<const BYTE*>(&h);
  // The file holds 0xEE at these offsets and the buffer held 0x5A, so a zero proves that the
  // reader cleared them itself.
  for (int i = 96; i < 224; ++i) ASSERT_EQ(0, p[i]) << "byte " << i;
  EXPECT_STREQ("Old", h.szFormName);
  EXPECT_EQ(2100, h.lWidth);
  EXPECT_EQ(600, h.wResolution);

  // A name the ANSI code page cannot hold is in the wide field only.
  WriteBytes(u"C:\\forms\\v2.qfm", HeaderBytes(2, "", u"Formular \u2603"));
  ASSERT_TRUE(ReadFormFileHeader(u"C:\\forms\\v2.qfm", &h));
  EXPECT_EQ(0, h.szFormName[0]);
  EXPECT_EQ(std::u16string(u"Formular \u2603"), std::u16string(h.wszFormName));
}

TEST_F(FormFileTest, MissingFileAndNullArgumentsAreNotForms) {
  FormFileHeader h;
  EXPECT_FALSE(ReadFormFileHeader(u"C:\\forms\\none.qfm", &h));
  // A good file exists now, so the two failures below come from the null arguments alone.
  WriteBytes(u"C:\\forms\\a.qfm", HeaderBytes(2, "A"));
  EXPECT_FALSE(ReadFormFileHeader(nullptr, &h));
  EXPECT_FALSE(ReadFormFileHeader(u"C:\\forms\\a.qfm", nullptr));
}

}  // namespace
}  // namespace overlaytest
