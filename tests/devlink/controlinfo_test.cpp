// The ControlInfo record and its per-user store: a round trip of every item kind, the room of the
// stored image, texts enciphered at rest, and images of another format or with corrupt fields.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "devicelink/cipher/drivercipher.h"
#include "devicelink/controlinfo.h"
#include "zplat/testkit.h"

namespace {

using zplat::test::OpenedPrinter;

// Checks how a ControlInfo record is packed into its stored image and unpacked again, both through
// a printer's registry key and directly between byte buffers. FullRecord fills a record at raw
// offsets, so the tests pin the byte layout along with the values. The fixture opens the key the
// store writes to, which lets a test inspect the image between save and load or put an altered one
// in its place. Cipher keys are shared state outside the fixture: they must be set before a save
// and are reset after each fixture test. The last test is separate and checks how option indexes
// select the authentication method.
const WCHAR kVendor[] = u"ZedVendor";

// Copies the characters without a terminator and without a bounds check. The destination must
// already be zeroed, so a text shorter than its field ends at the zeros behind it.
void PutText(BYTE* at, const std::string& text) {
  std::memcpy(at, text.data(), text.size());
}
// The fields sit at raw byte offsets that need not suit the alignment of T, hence memcpy and not a
// cast pointer. Name T at the call: it sets the width, so PutAt<INT16> writes two bytes where a
// plain int argument would write four.
template <typename T>
void PutAt(BYTE* p, size_t offset, T v) {
  std::memcpy(p + offset, &v, sizeof v);
}
template <typename T>
T GetAt(const BYTE* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
// Stops at the first zero byte or at max, so an unterminated field is never read past its end. A
// result of max characters means the terminator is missing; 63 from a 64-byte field means it is
// there.
std::string Text(const BYTE* at, size_t max) {
  return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), max));
}

// A record with one item of each kind that carries data, texts filling their fields.
std::vector<BYTE> FullRecord() {
  std::vector<BYTE> r(CONTROL_INFO_SIZE);
  PutText(&r[CONTROL_INFO_NAME], "MiddleLogin");
  PutAt<INT16>(r.data(), CONTROL_INFO_COUNT, 8);
  // Index and kind are different things: item 0 has kind 1, and item 7 has kind 9 because kind 8
  // gets no item.
  const BYTE kinds[8] = {1, 2, 3, 4, 5, 6, 7, 9};
  for (int i = 0; i < 8; ++i) {
    BYTE* it = ControlInfoItem(r.data(), i);
    it[MSITEM_BYTE] = 0x11;
    // 63 characters are the longest caption that still leaves a terminator in 64 bytes. The letter
    // changes with the index, so items stored in the wrong order would show.
    PutText(it + MSITEM_CAPTION, std::string(63, char('a' + i)));
    PutText(it + MSITEM_DESCRIPTION, std::string(255, 'd'));
    PutText(it + MSITEM_ID, "id" + std::to_string(i));
    it[MSITEM_VISIBILITY] = 1;
    it[MSITEM_INPUT_MODE] = 3;
    PutText(it + MSITEM_SHORT_TEXT, "short");
    it[MSITEM_KIND] = kinds[i];
  }
  BYTE* k1 = ControlInfoItem(r.data(), 0) + MSITEM_KIND1;
  PutText(k1, "default user");
  k1[256] = 2, k1[257] = 3, k1[258] = 4, k1[259] = 40;
  BYTE* k2 = ControlInfoItem(r.data(), 1) + MSITEM_KIND2;
  // The smallest INT32 shows that sign and full width survive. It is written as a subtraction
  // because 2147483648 does not fit an int before the minus is applied.
  PutAt<INT32>(k2, 0, -2147483647 - 1);
  k2[4] = 2, k2[5] = 7;
  PutAt<INT32>(k2, 8, -5);
  PutAt<INT32>(k2, 12, 99999);
  BYTE* k3 = ControlInfoItem(r.data(), 2) + MSITEM_KIND3;
  // Neither 0 nor 1 on purpose: the round trip expects this byte to come back as 1.
  k3[0] = 7;
  PutText(k3 + 1, "Yes");
  PutText(k3 + 33, std::string(31, 'n'));
  BYTE* k4 = ControlInfoItem(r.data(), 3) + MSITEM_KIND4;
  PutAt<INT16>(k4, 0, 2026);
  const char* parts[6] = {"12", "17", "10", "05", "-9", "30"};
  // Six 8-byte texts follow the 16-bit number. Part 4, "-9", starts at 2 + 4 * 8 = 34, and the
  // last one ends at 50, where the two single bytes begin.
  for (int p = 0; p < 6; ++p) PutText(k4 + 2 + p * 8, parts[p]);
  k4[50] = 4, k4[51] = 9;
  PutText(ControlInfoItem(r.data(), 4) + MSITEM_KIND5, std::string(255, 'f'));
  BYTE* k6 = ControlInfoItem(r.data(), 5) + MSITEM_KIND6;
  PutText(k6, "B");
  // Byte 33 is the number of choices and must match the entries written from offset 34 on. Each
  // entry is a 32-byte text followed by a 128-byte one.
  k6[32] = 5, k6[33] = 2;
  PutText(k6 + 34, "A");
  PutText(k6 + 34 + 32, "Choice A");
  PutText(k6 + 34 + MSITEM_CHOICE_SIZE, "B");
  PutText(k6 + 34 + MSITEM_CHOICE_SIZE + 32, std::string(127, 'b'));
  BYTE* k7 = ControlInfoItem(r.data(), 6) + MSITEM_KIND7;
  k7[0] = 1;
  // Fills the last of twenty 32-byte slots: it starts at 1 + 19 * 32 = 609 and ends at 641, right
  // where the next field begins.
  PutText(k7 + 1 + 19 * 32, "last name");
  k7[641] = 2, k7[642] = 1;
  PutText(k7 + 643, "key7");
  BYTE* k9 = ControlInfoItem(r.data(), 7) + MSITEM_KIND9;
  PutText(k9, "nine");
  k9[256] = 6;
  PutText(k9 + 257, "extra one");
  PutText(k9 + 289, std::string(15, 'x'));
  k9[305] = 2, k9[306] = 1, k9[307] = 8;
  PutText(&r[CONTROL_INFO_TRAILER], std::string(32, 'S'));  // unterminated screen identifier
  return r;
}

class ControlInfoStoreTest : public zplat::test::HostTest {
 protected:
  // Runs even when an ASSERT ended the test early, so keys set by one test cannot change the
  // images of the next.
  void TearDown() override {
    ResetDriverCipherKeys();
    HostTest::TearDown();
  }
  // The 16 spare bytes let a slightly oversized value be read whole, so that the caller sees its
  // wrong size and not just a failed query. EXPECT is used because ASSERT needs a function
  // returning void.
  std::vector<BYTE> StoredImage(HANDLE hPrinter) {
    std::vector<BYTE> blob(CONTROL_INFO_BLOB_SIZE + 16);
    HKEY hKey = nullptr;
    EXPECT_TRUE(OpenMiddleServerKeyForTest(hPrinter, &hKey));
    DWORD type = 0, cb = static_cast<DWORD>(blob.size());
    EXPECT_EQ(RegQueryValueExW(hKey, u"ControlInfo", nullptr, &type, blob.data(), &cb), ERROR_SUCCESS);
    RegCloseKey(hKey);
    blob.resize(cb);
    return blob;
  }
  // A failing ASSERT here leaves only this helper; the calling test goes on.
  void WriteImage(HANDLE hPrinter, const std::vector<BYTE>& blob) {
    HKEY hKey = nullptr;
    ASSERT_TRUE(OpenMiddleServerKeyForTest(hPrinter, &hKey));
    ASSERT_EQ(
        RegSetValueExW(hKey, u"ControlInfo", 0, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size())),
        ERROR_SUCCESS);
    RegCloseKey(hKey);
  }
  // Defined further down, once userauthstore.h is included. The caller closes the key it receives.
  static BOOL OpenMiddleServerKeyForTest(HANDLE hPrinter, HKEY* phKey);
};

}  // namespace

#include "devicelink/userauthstore.h"

namespace {

BOOL ControlInfoStoreTest::OpenMiddleServerKeyForTest(HANDLE hPrinter, HKEY* phKey) {
  return OpenMiddleServerKey(hPrinter, kVendor, phKey);
}

TEST_F(ControlInfoStoreTest, EveryKindSurvivesARoundTripEncipheredAtRest) {
  // Has to precede the save, which enciphers the texts with the keys set at that moment.
  ASSERT_TRUE(SetDriverCipherKeys(nullptr, 0, nullptr, 0, "K3y-Material-0123456"));
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  std::vector<BYTE> saved = FullRecord();
  ASSERT_TRUE(SaveControlInfo(printer, kVendor, 42, saved.data()));
  std::vector<BYTE> image = StoredImage(printer);
  ASSERT_EQ(image.size(), static_cast<size_t>(CONTROL_INFO_BLOB_SIZE));
  // The header holds a four-byte tag, the format version as a double at 8, the number passed to
  // the save at 16 and the name at 20.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image.data()), 4), "VECI");
  EXPECT_EQ(GetAt<double>(image.data(), 8), 50.11);
  EXPECT_EQ(GetAt<DWORD>(image.data(), 16), 42u);
  EXPECT_EQ(Text(&image[20], 32), "MiddleLogin");  // the name is kept plain
  // Built from iterators, the string keeps embedded zero bytes, so the search below covers the
  // whole image and not just the part before the first zero.
  std::string bytes(image.begin(), image.end());
  for (const char* secret : {"default user", "Choice A", "extra one", "key7", "short", "id0", "SSSS"})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " stored in the clear";

  // The 0xCC fill exposes bytes the load fails to write; with a zeroed buffer the checks for
  // cleared fields would pass by themselves.
  std::vector<BYTE> loaded(CONTROL_INFO_SIZE, 0xCC);
  ASSERT_TRUE(LoadControlInfo(printer, kVendor, loaded.data()));
  EXPECT_EQ(Text(&loaded[CONTROL_INFO_NAME], 32), "MiddleLogin");
  EXPECT_EQ(GetAt<INT16>(loaded.data(), CONTROL_INFO_COUNT), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const BYTE* a = ControlInfoItem(saved.data(), i);
    const BYTE* b = ControlInfoItem(loaded.data(), i);
    EXPECT_EQ(Text(b + MSITEM_CAPTION, 64), std::string(63, char('a' + i)));
    EXPECT_EQ(Text(b + MSITEM_DESCRIPTION, 256), std::string(255, 'd'));
    EXPECT_EQ(Text(b + MSITEM_ID, 32), "id" + std::to_string(i));
    EXPECT_EQ(Text(b + MSITEM_SHORT_TEXT, 8), "short");
    EXPECT_EQ(b[MSITEM_BYTE], 0x11);
    EXPECT_EQ(b[MSITEM_VISIBILITY], 1);
    EXPECT_EQ(b[MSITEM_INPUT_MODE], 3);
    EXPECT_EQ(b[MSITEM_KIND], a[MSITEM_KIND]);
  }
  const BYTE* k1 = ControlInfoItem(loaded.data(), 0) + MSITEM_KIND1;
  EXPECT_EQ(Text(k1, 256), "default user");
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(std::vector<BYTE>(k1 + 256, k1 + 260), (std::vector<BYTE>{2, 3, 4, 40}));
  const BYTE* k2 = ControlInfoItem(loaded.data(), 1) + MSITEM_KIND2;
  EXPECT_EQ(GetAt<INT32>(k2, 0), -2147483647 - 1);
  EXPECT_EQ(k2[4], 2);
  EXPECT_EQ(k2[5], 7);
  EXPECT_EQ(GetAt<INT32>(k2, 8), -5);
  EXPECT_EQ(GetAt<INT32>(k2, 12), 99999);
  const BYTE* k3 = ControlInfoItem(loaded.data(), 2) + MSITEM_KIND3;
  EXPECT_EQ(k3[0], 1);  // any non-zero default reads back as the first choice
  EXPECT_EQ(Text(k3 + 1, 32), "Yes");
  EXPECT_EQ(Text(k3 + 33, 32), std::string(31, 'n'));
  const BYTE* k4 = ControlInfoItem(loaded.data(), 3) + MSITEM_KIND4;
  EXPECT_EQ(GetAt<INT16>(k4, 0), 2026);
  EXPECT_EQ(Text(k4 + 34, 8), "-9");
  EXPECT_EQ(k4[50], 4);
  EXPECT_EQ(k4[51], 9);
  EXPECT_EQ(Text(ControlInfoItem(loaded.data(), 4) + MSITEM_KIND5, 256), std::string(255, 'f'));
  const BYTE* k6 = ControlInfoItem(loaded.data(), 5) + MSITEM_KIND6;
  EXPECT_EQ(Text(k6, 32), "B");
  EXPECT_EQ(k6[32], 5);
  EXPECT_EQ(k6[33], 2);
  EXPECT_EQ(Text(k6 + 34 + 32, 128), "Choice A");
  EXPECT_EQ(Text(k6 + 34 + MSITEM_CHOICE_SIZE + 32, 128), std::string(127, 'b'));
  const BYTE* k7 = ControlInfoItem(loaded.data(), 6) + MSITEM_KIND7;
  EXPECT_EQ(Text(k7 + 1 + 19 * 32, 32), "last name");
  EXPECT_EQ(k7[641], 2);
  EXPECT_EQ(k7[642], 1);
  EXPECT_EQ(Text(k7 + 643, 32), "key7");
  const BYTE* k9 = ControlInfoItem(loaded.data(), 7) + MSITEM_KIND9;
  EXPECT_EQ(Text(k9, 256), "nine");
  EXPECT_EQ(Text(k9 + 257, 32), "extra one");
  EXPECT_EQ(Text(k9 + 289, 16), std::string(15, 'x'));
  EXPECT_EQ(std::vector<BYTE>(k9 + 305, k9 + 308), (std::vector<BYTE>{2, 1, 8}));
  // The screen identifier keeps 31 bytes; the rest of the trailer is cleared.
  EXPECT_EQ(Text(&loaded[CONTROL_INFO_TRAILER], 64), std::string(31, 'S'));
  EXPECT_EQ(loaded[CONTROL_INFO_TRAILER + 100], 0);
  // Items past the count are cleared.
  EXPECT_EQ(ControlInfoItem(loaded.data(), 9)[MSITEM_KIND], 0);
}

TEST_F(ControlInfoStoreTest, CountsBeyondTheRoomOfImageOrRecord) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  struct Case {
    INT16 count;
    // How many items come back. The image has room for ten, so a count of 12 returns items 0 to 9
    // and leaves 10 and 11 cleared, while -3 returns none.
    LONG images;
  } cases[] = {{12, 10}, {-3, 0}, {150, 10}, {10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<BYTE> r(CONTROL_INFO_SIZE);
    PutAt<INT16>(r.data(), CONTROL_INFO_COUNT, c.count);
    // Twelve items are filled whatever the count says, so only the count and the room of the image
    // decide which ones return.
    for (int i = 0; i < 12; ++i) {
      BYTE* it = ControlInfoItem(r.data(), i);
      it[MSITEM_KIND] = 5;
      PutText(it + MSITEM_KIND5, "t" + std::to_string(i));
    }
    ASSERT_TRUE(SaveControlInfo(printer, kVendor, 1, r.data()));
    std::vector<BYTE> back(CONTROL_INFO_SIZE);
    ASSERT_TRUE(LoadControlInfo(printer, kVendor, back.data()));
    // The count itself is stored unclamped, so 150 reads back as 150. Code that walks the items
    // needs GetControlInfoItemCount, which limits it to 0 to 100.
    EXPECT_EQ(GetAt<INT16>(back.data(), CONTROL_INFO_COUNT), c.count);
    for (LONG i = 0; i < 12; ++i)
      EXPECT_EQ(ControlInfoItem(back.data(), i)[MSITEM_KIND], i < c.images ? 5 : 0) << i;
    EXPECT_EQ(GetControlInfoItemCount(back.data()), c.count < 0 ? 0 : (c.count > 100 ? 100 : c.count));
  }
}

TEST_F(ControlInfoStoreTest, ImagesOfAnotherFormatAreRejectedAndInvalidateTheRenewal) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  std::vector<BYTE> r = FullRecord();
  ASSERT_TRUE(SaveControlInfo(printer, kVendor, 5, r.data()));
  std::vector<BYTE> good = StoredImage(printer);
  struct Case {
    const char* name;
    std::vector<BYTE> image;
    // Whether the failed load also removes RenewalFlag. A wrong tag or version in an image of full
    // size does; a wrong size leaves the flag in place.
    bool renewalDeleted;
  };
  std::vector<Case> cases;
  std::vector<BYTE> version = good;
  PutAt<double>(version.data(), 8, 50.10);
  cases.push_back({"older version", version, true});
  std::vector<BYTE> tag = good;
  tag[0] = 'X';
  cases.push_back({"wrong tag", tag, true});
  std::vector<BYTE> shorter(good.begin(), good.end() - 1);
  cases.push_back({"one byte short", shorter, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since a preceding rejection may have deleted it.
    ASSERT_TRUE(WriteMiddleServerValue(printer, kVendor, u"RenewalFlag", 5));
    WriteImage(printer, c.image);
    std::vector<BYTE> out(CONTROL_INFO_SIZE, 0xAB);
    EXPECT_FALSE(LoadControlInfo(printer, kVendor, out.data()));
    EXPECT_EQ(out[0], 0xAB);  // untouched
    DWORD renewal = 0;
    EXPECT_EQ(ReadMiddleServerValue(printer, kVendor, u"RenewalFlag", &renewal),
              c.renewalDeleted ? FALSE : TRUE);
  }
  DeleteControlInfo(printer, kVendor);
  EXPECT_FALSE(LoadControlInfo(printer, kVendor, nullptr));
}

// The damage is done to a freshly built image whose tag, version and size stay valid, so parsing
// must succeed and confine each bad field by itself.
TEST_F(ControlInfoStoreTest, CorruptLengthsAndCountsStayWithinTheirFields) {
  std::vector<BYTE> r = FullRecord();
  std::vector<BYTE> image(CONTROL_INFO_BLOB_SIZE);
  BuildControlInfoBlob(nullptr, 1, r.data(), image.data());
  // Lengths beyond their buffers or negative, unterminated buffers, and a choice count of 255.
  const size_t item0 = 56, kindImage = 436;
  // The caption's length follows its text in the image. With the largest INT16 here and no zero
  // byte in the text, only the 64-byte field of the record can limit the copy, giving 63
  // characters.
  PutAt<INT16>(image.data(), item0 + 82, 32767);
  std::memset(&image[item0 + 1], 'c', 81);
  // A negative length has to read as an empty text.
  PutAt<INT16>(image.data(), item0 + 358, -20);
  // Items are 5464 bytes apart from offset 56, so the sixth, the one with choices, starts at
  // 27376.
  const size_t item5 = 56 + 5 * 5464;
  image[item5 + kindImage + 54] = 255;
  // Overwrites whole 200-byte choices, leaving no zero byte inside them for a copy to stop at.
  for (int c = 0; c < 20; ++c) std::memset(&image[item5 + kindImage + 56 + c * 200], 'z', 200);
  // The trailer follows the ten items at 56 + 10 * 5464 = 54696; its text length sits 50 bytes
  // further on.
  PutAt<INT16>(image.data(), 54746, 1000);
  std::memset(&image[54696], 's', 49);
  std::vector<BYTE> out(CONTROL_INFO_SIZE);
  ASSERT_TRUE(ParseControlInfoBlob(nullptr, image.data(), CONTROL_INFO_BLOB_SIZE, out.data()));
  EXPECT_EQ(Text(ControlInfoItem(out.data(), 0) + MSITEM_CAPTION, 64).size(), 63u);
  EXPECT_EQ(Text(ControlInfoItem(out.data(), 0) + MSITEM_DESCRIPTION, 256), "");
  const BYTE* k6 = ControlInfoItem(out.data(), 5) + MSITEM_KIND6;
  // The count of 255 is cut to the twenty choices there is room for. The last slot is checked
  // next, because an overrun would start there.
  EXPECT_EQ(k6[33], 20);
  EXPECT_EQ(Text(k6 + 34 + 19 * MSITEM_CHOICE_SIZE, 32).size(), 31u);
  EXPECT_EQ(Text(k6 + 34 + 19 * MSITEM_CHOICE_SIZE + 32, 128).size(), 127u);
  EXPECT_EQ(Text(&out[CONTROL_INFO_TRAILER], 64).size(), 31u);
  EXPECT_FALSE(ParseControlInfoBlob(nullptr, image.data(), CONTROL_INFO_BLOB_SIZE - 1, out.data()));
  EXPECT_FALSE(ParseControlInfoBlob(nullptr, nullptr, CONTROL_INFO_BLOB_SIZE, out.data()));
}

TEST(AuthMethodTest, DeviceOptionsChooseTheMethod) {
  OptionEntry auth[5] = {}, track[3] = {};
  const char* values[] = {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV",
                          "DevUserAuthentic_InterSV"};
  for (int i = 0; i < 4; ++i) std::strcpy(auth[i].szKeyword, values[i]);
  std::strcpy(track[0].szKeyword, "DevAccountTrack_Dis");
  std::strcpy(track[1].szKeyword, "DevAccountTrack_Ena");
  DevOptionEntry rows[3] = {};
  // Rows and option values are matched by position: rows[0] is read through anOptionValue[0] and
  // rows[1] through anOptionValue[1].
  std::strcpy(rows[0].head.szKeyword, "DevUserAuthentication");
  rows[0].pValues = auth;
  std::strcpy(rows[1].head.szKeyword, "DevAccountTrack");
  rows[1].pValues = track;
  struct Case {
    LONG authIndex, interim;
    // Index 3 counts only while InterimAuthenticSetting is on, giving 3 with it and 0 without.
    // Index 2 gives 2 even with the setting off.
    WORD method;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 0, 2}, {3, 1, 3}, {3, 0, 0}};
  for (const Case& c : cases) {
    CMNDCDATA cmn{};
    cmn.InterimAuthenticSetting = c.interim;
    DEVOPTION d{};
    d.anOptionValue[0] = c.authIndex;
    EXPECT_EQ(GetUserAuthMethod(&cmn, &d, rows), c.method) << c.authIndex << c.interim;
  }
  DEVOPTION d{};
  EXPECT_EQ(IsAccountTrackSelected(&d, rows), 0);
  d.anOptionValue[1] = 1;
  EXPECT_EQ(IsAccountTrackSelected(&d, rows), 1);
}

}  // namespace
