// The sections of a settings text: DriverInfo and EasySetName, the OEMDEV section with its gates,
// and the list and device-option sections of the transfer record.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/uiencryption.h"
#include "easyset/settingsfile.h"
#include "modeldata/capability.h"
#include "modeldata/modelfile.h"

namespace {

std::u16string U(const std::string& s) {
  return zplat::Utf16FromUtf8(s);
}

// A text field of a packed record, read by copy.
std::u16string W(const void* field, size_t maxChars) {
  std::u16string out(maxChars, u'\0');
  std::memcpy(out.data(), field, maxChars * 2);
  return out.substr(0, out.find(u'\0'));
}

BYTE* Field(OEMDEV* oem, const char* key) {
  DWORD n = 0;
  const OemDevKeyRow* row = FindOemDevKeyA(key, &n);
  EXPECT_NE(row, nullptr) << key;
  return reinterpret_cast<BYTE*>(oem) + row->offset + row->stride * n;
}
LONG Get(OEMDEV* oem, const char* key) {
  DWORD n = 0;
  const OemDevKeyRow* row = FindOemDevKeyA(key, &n);
  return ReadOemDevFieldValue(Field(oem, key), row->kind);
}
void Put(OEMDEV* oem, const char* key, LONG value) {
  DWORD n = 0;
  const OemDevKeyRow* row = FindOemDevKeyA(key, &n);
  WriteOemDevFieldValue(Field(oem, key), row->kind, value);
}

// Every key of the table with its entry, in file order as the rows give them.
struct KeyRef {
  const OemDevKeyRow* row;
  DWORD n;
  std::string key;
};
std::vector<KeyRef> AllKeys() {
  std::vector<KeyRef> keys;
  for (const OemDevKeyRow* r = OemDevKeyTable; r->name; ++r)
    for (DWORD n = 0; n < (r->count ? r->count : 1u); ++n) {
      WCHAR key[80];
      FormatOemDevKey(r, n, key, 80);
      keys.push_back({r, n, zplat::Utf8FromUtf16(key)});
    }
  return keys;
}

// A record with every field set to something of its own: integers from the generator, texts of
// printable characters (with quotes, backslashes and line breaks in the wide ones).
void Fill(OEMDEV* oem, unsigned seed) {
  std::mt19937 gen(seed);
  std::memset(oem, 0, sizeof *oem);
  for (const KeyRef& k : AllKeys()) {
    BYTE* p = reinterpret_cast<BYTE*>(oem) + k.row->offset + k.row->stride * k.n;
    if (k.row->kind == OEMDEV_FIELD_WCHAR) {
      const char16_t pool[] = u"abcXYZ09 \u00e9\u4e2d\"\\'\r\n";
      DWORD length = (gen() % (k.row->capacity - 1)) + 1;
      if (length > 200) length = 200;  // escapes stay within a value's 1023 characters
      for (DWORD i = 0; i < length; ++i) {
        char16_t c = pool[gen() % (sizeof pool / sizeof pool[0] - 1)];
        std::memcpy(p + 2 * i, &c, 2);
      }
    } else if (k.row->kind == OEMDEV_FIELD_CHAR) {
      DWORD length = gen() % k.row->capacity;
      for (DWORD i = 0; i < length; ++i) p[i] = BYTE("abcdefXYZ0123 _-"[gen() % 16]);
    } else {
      WriteOemDevFieldValue(p, k.row->kind, LONG(gen()));
    }
  }
  Put(oem, "nOutPaperSize", 9);
}

class Cmn {
 public:
  Cmn() {
    std::memset(&data_, 0, sizeof data_);
    saved_ = g_pCmnDevCap;
    g_pCmnDevCap = &data_;
  }
  ~Cmn() { g_pCmnDevCap = saved_; }
  CMNDCDATA* operator->() { return &data_; }

 private:
  CMNDCDATA data_;
  CMNDCDATA* saved_;
};

struct Doc {
  IniDoc* p = IniDoc_Create();
  ~Doc() { IniDoc_Free(p); }
};

const BYTE kAll[8] = {1, 1, 1, 1, 1, 1, 1, 1};

TEST(OemDevSection, TheTableHas400RowsAnd558KeysWithDistinctNames) {
  EXPECT_EQ(OemDevKeyRowCount, 400u);
  std::vector<KeyRef> keys = AllKeys();
  EXPECT_EQ(keys.size(), 558u);
  std::set<std::string> names;
  for (const KeyRef& k : keys) {
    EXPECT_TRUE(names.insert(k.key).second) << k.key;
    DWORD n = 99;
    EXPECT_EQ(FindOemDevKeyA(k.key.c_str(), &n), k.row) << k.key;
    EXPECT_EQ(n, k.n);
    EXPECT_LE(k.row->offset + k.row->stride * k.n + OemDevFieldSize(k.row), 7538u) << k.key;
  }
  for (const char* bad :
       {"PTInfoEach[10].nValue", "PTInfoEach[01].nValue", "SubTTFontName[27]", "ncopies", ""})
    EXPECT_EQ(FindOemDevKeyA(bad, nullptr), nullptr) << bad;
}

TEST(OemDevSection, EveryFieldSurvivesAWriteAndARead) {
  Cmn cmn;
  cmn->Dlg_ColorAdjust = 1;
  cmn->Dlg_ColorAdjust_Type = 2;
  for (LONG mode : {OEMDEV_SECTION_EASYSET, OEMDEV_SECTION_WHOLE}) {
    SCOPED_TRACE(mode);
    OEMDEV from, to;
    Fill(&from, 1);
    Fill(&to, 2);
    // The passwords travel enciphered, which needs the model's keys: their own test below.
    std::memset(from.szVEUserKey, 0, sizeof from.szVEUserKey);
    std::memset(from.szVESectionKey, 0, sizeof from.szVESectionKey);
    OEMDEV before = from, toBefore = to;
    Doc doc;
    ASSERT_TRUE(TransferOemDevSection(TRUE, doc.p, mode, &from, nullptr, nullptr));
    EXPECT_EQ(std::memcmp(&before, &from, sizeof from), 0);  // writing leaves the record alone
    ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, mode, &to, kAll, nullptr));
    for (const KeyRef& k : AllKeys()) {
      const bool carried = k.row->gate != (mode ? OEMDEV_GATE_EASYSET : OEMDEV_GATE_WHOLE);
      DWORD at = k.row->offset + k.row->stride * k.n, size = OemDevFieldSize(k.row);
      const BYTE* want = reinterpret_cast<const BYTE*>(carried ? &from : &toBefore) + at;
      EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&to) + at, want, size), 0) << k.key;
      std::u16string key = U(k.key);
      EXPECT_EQ(IniDoc_HasValue(doc.p, u"OEMDEV", key.c_str()) != 0, carried) << k.key;
    }
  }
}

// The user and department passwords a settings file carries: taken from a file of an earlier
// version that has them in clear, they are stored enciphered; written out, they are only in the
// file's enciphered section (the OEMDEV keys stay empty, so an earlier reader takes no password);
// read back, they are the same cipher bytes. The clear text is nowhere.
TEST(OemDevSection, PasswordsTravelAndAreStoredOnlyEnciphered) {
  Cmn cmn;
  const std::string model = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF";
  const std::u16string wide(model.begin(), model.end());
  ModelDataFile* file = OpenModelFile(wide.c_str());
  ASSERT_NE(file, nullptr);
  LoadUIEncryptionSetting(file);
  LoadDriverCipherKeys(file);
  CloseModelFile(file);
  struct Secret {
    const char* key;
    const char* clear;
    size_t size;
  } secrets[] = {{"szVEUserKey", "PlainPw123", 73}, {"szVESectionKey", "5555", 17}};
  auto stored = [](OEMDEV* oem, const Secret& s) { return Field(oem, s.key); };
  auto clearIn = [](const BYTE* p, size_t n, const char* text) {
    return std::string(reinterpret_cast<const char*>(p), n).find(text) != std::string::npos;
  };
  Doc old;
  for (const Secret& s : secrets) IniDoc_SetStringA(old.p, u"OEMDEV", U(s.key).c_str(), s.clear);
  OEMDEV oem;
  Fill(&oem, 8);
  ASSERT_TRUE(TransferOemDevSection(FALSE, old.p, OEMDEV_SECTION_WHOLE, &oem, kAll, nullptr));
  for (const Secret& s : secrets) {
    SCOPED_TRACE(s.key);
    const BYTE* field = stored(&oem, s);
    EXPECT_FALSE(clearIn(field, s.size, s.clear));
    const BYTE length = field[s.size - 1];
    ASSERT_GT(length, 0);
    CHAR back[80] = {};
    std::memcpy(back, field, length);
    EXPECT_EQ(DecryptFixedKeyText(nullptr, back, length, int(s.size)), INT(std::strlen(s.clear)));
    EXPECT_STREQ(back, s.clear);
  }
  // Written out: an old clear record and the enciphered one give no clear text.
  OEMDEV clearRecord;
  Fill(&clearRecord, 9);
  for (const Secret& s : secrets) {
    std::memset(stored(&clearRecord, s), 0, s.size);
    std::memcpy(stored(&clearRecord, s), s.clear, std::strlen(s.clear));
  }
  for (OEMDEV* record : {&oem, &clearRecord}) {
    Doc out;
    ASSERT_TRUE(TransferOemDevSection(TRUE, out.p, OEMDEV_SECTION_WHOLE, record, nullptr, nullptr));
    for (const Secret& s : secrets) {
      SCOPED_TRACE(s.key);
      CHAR value[200] = {"x"};
      EXPECT_TRUE(IniDoc_GetStringA(out.p, u"OEMDEV", U(s.key).c_str(), value, sizeof value));
      EXPECT_STREQ(value, "");
      ASSERT_TRUE(IniDoc_GetStringA(out.p, u"EncipheredKeys", U(s.key).c_str(), value, sizeof value));
      EXPECT_GE(std::strlen(value), 32u);
      EXPECT_FALSE(clearIn(reinterpret_cast<const BYTE*>(value), std::strlen(value), s.clear));
    }
    if (record != &oem) continue;
    OEMDEV again;
    Fill(&again, 10);
    ASSERT_TRUE(TransferOemDevSection(FALSE, out.p, OEMDEV_SECTION_WHOLE, &again, kAll, nullptr));
    for (const Secret& s : secrets)
      EXPECT_EQ(std::memcmp(stored(&again, s), stored(&oem, s), s.size), 0) << s.key;
  }
  ResetUiEncryptionSettings();
  ResetDriverCipherKeys();
}

TEST(OemDevSection, ReadingIsGatedByTheRestoreItemsAndTheFixList) {
  Cmn cmn;
  struct Case {
    const char* key;
    int restoreItem;  // the item that must be set for the key to be read; -1 none
  } cases[] = {{"nOrientation", 0},
               {"rcMargin.bottom", 0},
               {"byUnitInUserDefPaper", -1},
               {"nCopies", 1},
               {"PTInfoEach[3].nPaperWeight", 2},
               {"PTInfoAuto.nValue", 2},
               {"bCollate", -1},
               {"nColorMode", -1}};
  OEMDEV source;
  Fill(&source, 3);
  Doc doc;
  ASSERT_TRUE(TransferOemDevSection(TRUE, doc.p, OEMDEV_SECTION_EASYSET, &source, nullptr, nullptr));
  for (int off = -1; off < 3; ++off) {
    BYTE restore[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    if (off >= 0) restore[off] = 0;
    OEMDEV target;
    Fill(&target, 4);
    OEMDEV untouched = target;
    ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_EASYSET, &target, restore, nullptr));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " with item " + std::to_string(off) + " off");
      const bool read = c.restoreItem < 0 || c.restoreItem != off;
      EXPECT_EQ(Get(&target, c.key), Get(read ? &source : &untouched, c.key));
    }
  }
  // "SelectColor" in the fix list keeps nColorMode on reading; writing ignores the list.
  FixSettingList fix = {};
  fix.nCount = 1;
  std::strcpy(fix.Entry[0].szFeature, "SelectColor");
  OEMDEV target;
  Fill(&target, 5);
  Put(&target, "nColorMode", Get(&source, "nColorMode") ^ 1);
  LONG kept = Get(&target, "nColorMode");
  ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_EASYSET, &target, kAll, &fix));
  EXPECT_EQ(Get(&target, "nColorMode"), kept);
  Doc written;
  ASSERT_TRUE(TransferOemDevSection(TRUE, written.p, OEMDEV_SECTION_WHOLE, &target, kAll, &fix));
  EXPECT_TRUE(IniDoc_HasValue(written.p, u"OEMDEV", u"nColorMode"));
}

TEST(OemDevSection, ValuesAreCutToTheirFieldsAndAFieldThatCannotHoldItsTextFailsAlone) {
  Cmn cmn;
  Doc doc;
  struct Case {
    const char* key;
    const char16_t* value;
    LONG want;
  } cases[] = {
      {"nOrientation", u"300", 44},
      {"nDuplex", u"-1", 255},
      {"ColorAdjustMFP.MatchAll.nBrightness", u"-1", -1},
      {"nCopies", u"70000", 4464},
      {"nScale", u"abc", 0},
      {"bPPTRmvWhiteBkg", u"4294967295", -1},
  };
  for (const Case& c : cases) {
    std::u16string key = U(c.key);
    ASSERT_TRUE(IniDoc_SetRaw(doc.p, u"OEMDEV", key.c_str(), c.value));
  }
  IniDoc_SetRaw(doc.p, u"OEMDEV", u"bCollate", u"\"\"");  // a quoted empty text reads as 0
  IniDoc_SetString(doc.p, u"OEMDEV", u"PTInfoEach[0].szKey", u"0123456789012345678901234567890123456789");
  IniDoc_SetString(doc.p, u"OEMDEV", u"PTInfoEach[1].szKey", u"0123456789012345678901234567890");
  OEMDEV oem;
  Fill(&oem, 6);
  std::vector<BYTE> keptKey(Field(&oem, "PTInfoEach[0].szKey"), Field(&oem, "PTInfoEach[0].szKey") + 32);
  SetLastError(0);
  EXPECT_FALSE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_EASYSET, &oem, kAll, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  for (const Case& c : cases) EXPECT_EQ(Get(&oem, c.key), c.want) << c.key;
  EXPECT_EQ(Get(&oem, "bCollate"), 0);
  EXPECT_EQ(std::memcmp(Field(&oem, "PTInfoEach[0].szKey"), keptKey.data(), 32), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(Field(&oem, "PTInfoEach[1].szKey")),
               "0123456789012345678901234567890");
}

TEST(OemDevSection, ModelGatesTheColourAdjustTypeCopyProtectAndMediaRule) {
  Cmn cmn;
  OEMDEV oem;
  Fill(&oem, 7);
  {  // Not TYPE2: the eleven EachEtcType2 keys are neither written nor read.
    Doc doc;
    ASSERT_TRUE(TransferOemDevSection(TRUE, doc.p, OEMDEV_SECTION_WHOLE, &oem, nullptr, nullptr));
    EXPECT_FALSE(IniDoc_HasValue(doc.p, u"OEMDEV", u"ColorAdjustMFP.EachEtcType2.Match.nType"));
    IniDoc_SetInt(doc.p, u"OEMDEV", u"ColorAdjustMFP.EachEtcType2.Others.nScreen", 3);
    LONG kept = Get(&oem, "ColorAdjustMFP.EachEtcType2.Others.nScreen");
    ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_WHOLE, &oem, kAll, nullptr));
    EXPECT_EQ(Get(&oem, "ColorAdjustMFP.EachEtcType2.Others.nScreen"), kept);
  }
  {  // A TYPE2 copy protect that the device applies is written as off; the record keeps it.
    cmn->CopyProtect = 2;
    Put(&oem, "bCopyProtect", 1);
    Put(&oem, "nCSE_CopyProtectOp", 2);
    Doc doc;
    ASSERT_TRUE(TransferOemDevSection(TRUE, doc.p, OEMDEV_SECTION_WHOLE, &oem, nullptr, nullptr));
    LONG written = -5;
    IniDoc_GetInt(doc.p, u"OEMDEV", u"bCopyProtect", &written);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(Get(&oem, "bCopyProtect"), 1);
  }
  {  // The media rule: paper types kept per source and not restored.
    cmn->PaperSourceTraySetting = 1;
    cmn->MediaTypeDetail = 0;
    Doc doc;
    IniDoc_SetInt(doc.p, u"OEMDEV", u"nDefaultSource", 260);
    IniDoc_SetInt(doc.p, u"OEMDEV", u"nMediaType", 1);
    IniDoc_SetInt(doc.p, u"OEMDEV", u"PTInfoEach[4].nPaperType2", 77);  // not read: item 2 is off
    BYTE restore[8] = {1, 1, 0, 1, 1, 1, 1, 1};
    Put(&oem, "PTInfoEach[4].nValue", 260);
    Put(&oem, "PTInfoEach[4].nPaperType2", 12);
    for (int i = 0; i < 4; ++i) Put(&oem, ("PTInfoEach[" + std::to_string(i) + "].nValue").c_str(), 1000 + i);
    ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_EASYSET, &oem, restore, nullptr));
    EXPECT_EQ(Get(&oem, "nMediaType"), 12);
    // Without an entry for the source nMediaType keeps its value.
    IniDoc_SetInt(doc.p, u"OEMDEV", u"nDefaultSource", 261);
    Put(&oem, "nMediaType", 5);
    ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_EASYSET, &oem, restore, nullptr));
    EXPECT_EQ(Get(&oem, "nMediaType"), 5);
    // The automatic source, or item 2 set: the file's value.
    IniDoc_SetInt(doc.p, u"OEMDEV", u"nDefaultSource", 7);
    ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_EASYSET, &oem, restore, nullptr));
    EXPECT_EQ(Get(&oem, "nMediaType"), 1);
  }
  {  // An output paper "same as the input" takes the input paper's size.
    Doc doc;
    IniDoc_SetInt(doc.p, u"OEMDEV", u"nOutPaperSize", 357);
    Put(&oem, "sizPaper.cx", 2100);
    Put(&oem, "sizPaper.cy", 2970);
    ASSERT_TRUE(TransferOemDevSection(FALSE, doc.p, OEMDEV_SECTION_EASYSET, &oem, kAll, nullptr));
    EXPECT_EQ(Get(&oem, "sizOutPaper.cx"), 2100);
    EXPECT_EQ(Get(&oem, "sizOutPaper.cy"), 2970);
  }
}

TEST(DriverInfoSection, WritesSevenKeysAndReadsThemBackWithPresetFallbacks) {
  EasySetHeader header = {};
  header.versionnum = 1;
  std::memcpy(header.model, u"QN450-3", 16);
  std::memcpy(header.language, u"EN-US", 12);
  std::memcpy(header.name, u"Set \"1\"", 16);
  Doc doc;
  ASSERT_TRUE(TransferDriverInfoSection(TRUE, doc.p, nullptr, &header, nullptr));
  EasySetHeader back = {};
  LONG fallback = 7;
  ASSERT_TRUE(TransferDriverInfoSection(FALSE, doc.p, nullptr, &back, &fallback));
  EXPECT_EQ(std::memcmp(&back, &header, sizeof back), 0);
  EXPECT_EQ(fallback, 0);

  EasySetPresetRow preset = {};
  std::memcpy(preset.szName, u"Preset", 14);
  std::memcpy(preset.szComment, u"From the model", 30);
  Doc text;
  IniDoc_Free(text.p);
  text.p = IniDoc_FromText(u"[EasySetName]\r\nname=\r\n", 22);  // an empty value counts as absent
  ASSERT_NE(text.p, nullptr);
  IniDoc_SetRaw(text.p, u"DriverInfo", u"language", u"\"ABCDEFGHIJKL\"");
  IniDoc_SetRaw(text.p, u"DriverInfo", u"versionnum", u"v1");
  EasySetHeader read = {};
  read.versionnum = 9;
  ASSERT_TRUE(TransferDriverInfoSection(FALSE, text.p, &preset, &read, &fallback));
  EXPECT_EQ(fallback, 1);
  EXPECT_EQ(W(read.language, 8), u"ABCDEFG");
  EXPECT_EQ(read.versionnum, 0u);
  EXPECT_EQ(W(read.name, 32), u"Preset");
  EXPECT_EQ(W(read.comment, 256), u"From the model");
  EasySetHeader plain = {};
  ASSERT_TRUE(TransferDriverInfoSection(FALSE, text.p, nullptr, &plain, &fallback));
  EXPECT_EQ(fallback, 0);
  EXPECT_EQ(W(plain.name, 32), u"");
}

// A transfer record with its own OEMDEV and the lists it is given.
struct Record {
  OEMDEV oem;
  SettingFileHeader r;
  Record() {
    std::memset(&oem, 0, sizeof oem);
    std::memset(&r, 0, sizeof r);
    r.header.versionnum = 1;
    r.pOemDev = &oem;
  }
  ~Record() { FreeTransferLists(&r); }
};

INTERSHEETLIST* MakeList(const char16_t* name, DWORD pages) {
  auto* list = static_cast<INTERSHEETLIST*>(GlobalAlloc(GPTR, sizeof(INTERSHEETLIST)));
  std::memcpy(list->szName, name, (std::char_traits<char16_t>::length(name) + 1) * 2);
  list->dwCount = pages;
  list->pEntries = static_cast<BYTE*>(GlobalAlloc(GPTR, pages * INTERSHEET_ENTRY_SIZE));
  for (DWORD p = 0; p < pages; ++p) {
    BYTE* page = list->pEntries + p * INTERSHEET_ENTRY_SIZE;
    std::memcpy(page, u"1-3", 8);
    LONG values[] = {LONG(p + 1), -2, 7};
    std::memcpy(page + 66, &values[0], 4);
    std::memcpy(page + 70, &values[1], 4);
    std::memcpy(page + 568, &values[2], 4);
    std::memcpy(page + 86, u"Tab \"text\"", 22);
  }
  LONG tab[9] = {1, 2100, 2970, 5, 6, -7, 8, 9, 10};
  std::memcpy(list->abTabSetting, tab, sizeof tab);
  return list;
}

TEST(SettingsSections, ListsRoundTripAndMissingSectionsReadAsEmptyLists) {
  Cmn cmn;
  cmn->Overlay_DlgType = 1;
  Record out;
  out.r.pInterSheet[0] = MakeList(u"First", 2);
  out.r.pInterSheet[3] = MakeList(u"Fourth", 1);
  out.r.nForms = 2;
  out.r.pForms = static_cast<FormTableRow*>(GlobalAlloc(GPTR, 2 * sizeof(FormTableRow)));
  std::memcpy(reinterpret_cast<BYTE*>(&out.r.pForms[1]), u"C:\\forms\\a.qfm", 30);
  out.r.nSharedWmk = 1;
  out.r.pSharedWmk = static_cast<WMKINFO*>(GlobalAlloc(GPTR, sizeof(WMKINFO)));
  out.r.pSharedWmk[0].crColor = 255;
  out.r.nPersonalWmk = 1;
  out.r.pPersonalWmk = static_cast<WMKINFO*>(GlobalAlloc(GPTR, sizeof(WMKINFO)));
  out.r.pPersonalWmk[0].crColor = -1;
  std::memcpy(out.r.pPersonalWmk[0].szKey, "WM_KEY", 7);
  out.r.nWmkOrder = 1;
  out.r.pWmkOrder = static_cast<WmkOrderRecord*>(GlobalAlloc(GPTR, sizeof(WmkOrderRecord)));
  out.r.pWmkOrder[0].bPublic = 1;
  out.r.dwExcelJobCtrl = 0xFFFFFFFF;
  out.oem.bPPTRmvWhiteBkg = 1;
  Doc doc;
  ASSERT_TRUE(AllSettingSections(TRUE, doc.p, nullptr, &out.r));
  EXPECT_NE(IniDoc_FindSection(doc.p, u"InterSheet4"), nullptr);
  EXPECT_EQ(IniDoc_FindSection(doc.p, u"InterSheet3"), nullptr);  // a null list writes nothing
  LONG color = 0;
  IniDoc_GetInt(doc.p, u"Watermark_Public", u"WMInfo1.crColor", &color);
  EXPECT_EQ(color, 255);
  WCHAR raw[16];
  IniDoc_GetRaw(doc.p, u"Watermark_Private", u"WMInfo1.crColor", nullptr, raw, 16);
  EXPECT_EQ(std::u16string(raw), u"-1");

  Record in;
  ASSERT_TRUE(AllSettingSections(FALSE, doc.p, nullptr, &in.r));
  EXPECT_EQ(in.oem.bPPTRmvWhiteBkg, 0);                                       // never taken from a file
  for (int n = 0; n < 10; ++n) ASSERT_NE(in.r.pInterSheet[n], nullptr) << n;  // empty, not null
  EXPECT_EQ(in.r.pInterSheet[2]->dwCount, 0u);
  EXPECT_EQ(in.r.pInterSheet[2]->szName[0], 0);
  ASSERT_EQ(in.r.pInterSheet[0]->dwCount, 2u);
  EXPECT_EQ(
      std::memcmp(in.r.pInterSheet[0]->pEntries, out.r.pInterSheet[0]->pEntries, 2 * INTERSHEET_ENTRY_SIZE),
      0);
  EXPECT_EQ(std::memcmp(in.r.pInterSheet[3]->abTabSetting, out.r.pInterSheet[3]->abTabSetting, 36), 0);
  ASSERT_EQ(in.r.nForms, 2u);
  EXPECT_EQ(W(&in.r.pForms[1], 520), u"C:\\forms\\a.qfm");
  ASSERT_EQ(in.r.nPersonalWmk, 1u);
  EXPECT_EQ(std::memcmp(&in.r.pPersonalWmk[0], &out.r.pPersonalWmk[0], sizeof(WMKINFO)), 0);
  EXPECT_EQ(in.r.nSharedWmk, 1u);
  EXPECT_EQ(in.r.dwExcelJobCtrl, 0xFFFFFFFFu);
  ASSERT_EQ(in.r.nWmkOrder, 1u);
  EXPECT_EQ(in.r.pWmkOrder[0].bPublic, 1);

  // The same text read by a model with device forms: rows of empty keys and location 0.
  cmn->Overlay_DlgType = 0;
  Record device;
  ASSERT_TRUE(AllSettingSections(FALSE, doc.p, nullptr, &device.r));
  ASSERT_EQ(device.r.nForms, 2u);
  EXPECT_EQ(+device.r.pForms[1].szFname[0], 0);
  EXPECT_EQ(+device.r.pForms[1].dwSrcType, 0u);

  // An Easy Set text takes list sections by the restore items.
  struct Gate {
    BYTE restore[8];
    bool lists, forms, personal, shared;
  } gates[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, false, false, false, false},
      {{0, 0, 0, 0, 1, 0, 0, 0}, true, false, false, false},
      {{0, 0, 0, 1, 0, 1, 0, 0}, false, true, true, false},
      {{0, 0, 0, 0, 0, 1, 1, 0}, false, false, true, true},
  };
  cmn->Overlay_DlgType = 1;
  for (const Gate& g : gates) {
    Record set;
    std::memcpy(set.r.header.restore, g.restore, 8);
    ASSERT_TRUE(EasySetSections(FALSE, doc.p, nullptr, &set.r));
    EXPECT_EQ(set.r.pInterSheet[0] != nullptr, g.lists);
    EXPECT_EQ(set.r.pForms != nullptr, g.forms);
    EXPECT_EQ(set.r.pPersonalWmk != nullptr, g.personal);
    EXPECT_EQ(set.r.pWmkOrder != nullptr, g.personal);
    EXPECT_EQ(set.r.pSharedWmk != nullptr, g.shared);
  }
}

TEST(SettingsSections, CountsBeyondWhatARecordHoldsAreBoundedOrRefused) {
  Cmn cmn;
  Doc doc;
  IniDoc_SetInt(doc.p, u"DeviceOption", u"OptionCount", 1000);
  IniDoc_SetInt(doc.p, u"DeviceOption", u"Option64", 3);
  IniDoc_SetInt(doc.p, u"DeviceOption", u"Option65", 4);
  IniDoc_SetInt(doc.p, u"CustomPaper", u"PaperCount", 300);
  IniDoc_SetRaw(doc.p, u"CustomPaper", u"name10", u"\"Tenth\"");
  IniDoc_SetInt(doc.p, u"InterSheet2", u"ISPerPageNum", 2000000000);
  IniDoc_SetInt(doc.p, u"Watermark_Private", u"WMInfoCnt", -1);
  Record in;
  SetLastError(0);
  EXPECT_FALSE(AllSettingSections(FALSE, doc.p, nullptr, &in.r));
  EXPECT_EQ(in.r.devOption.nOptionCount, 64);
  EXPECT_EQ(in.r.devOption.anOptionValue[63], 3);
  EXPECT_EQ(in.r.customPaper.nCount, 10);
  EXPECT_EQ(W(reinterpret_cast<BYTE*>(&in.r.customPaper) + 2 + 900, 36), u"Tenth");
  EXPECT_EQ(in.r.pInterSheet[1]->dwCount, 0u);
  EXPECT_EQ(in.r.pPersonalWmk, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
}

TEST(SettingsSections, HexadecimalText) {
  WCHAR out[8];
  const BYTE bytes[] = {0x00, 0xAB, 0x7F};
  EXPECT_TRUE(BytesToHexText(bytes, 3, out, 7));
  EXPECT_EQ(std::u16string(out), u"00AB7F");
  EXPECT_FALSE(BytesToHexText(bytes, 3, out, 6));
  BYTE back[4] = {};
  EXPECT_EQ(HexTextToBytes(u"00ab7F", back, 3), 3u);
  EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
  for (const char16_t* bad : {u"0", u"0G", u"001122334455"}) EXPECT_EQ(HexTextToBytes(bad, back, 4), 0u);
  EXPECT_EQ(HexTextToBytes(u"", back, 4), 0u);
}

class AcquisitionSectionTest : public zplat::test::HostTest {};

TEST_F(AcquisitionSectionTest, DriverUserPasswordTravelsEncipheredAsHexadecimalText) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer, &admin));
  BYTE stored[DEVLINK_DRV_USER_PASS_SIZE] = {0xDE, 0xAD, 0x01};
  stored[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET] = 3;
  ASSERT_TRUE(WriteDevLinkDrvUserPass(printer, stored));
  Record out;
  Doc doc;
  ASSERT_TRUE(AcquisitionSection(TRUE, doc.p, printer, &out.r));
  WCHAR hex[16] = {};
  IniDoc_GetString(doc.p, u"AcquistionSetting", u"DevLinkDrvUserPass", hex, 16);
  EXPECT_EQ(std::u16string(hex), u"DEAD01");
  struct Case {
    const char16_t* raw;  // null: no key
    BYTE first;
    BYTE length;
  } cases[] = {
      {u"\"0A0B\"", 0x0A, 2}, {nullptr, 0x0A, 2}, {u"\"\"", 0, 0}, {u"\"ABC\"", 0, 0}, {u"\"XY\"", 0, 0}};
  for (const Case& c : cases) {
    Doc in;
    IniDoc_SetInt(in.p, u"AcquistionSetting", u"AutoAcquisition", 1);
    if (c.raw) IniDoc_SetRaw(in.p, u"AcquistionSetting", u"DevLinkDrvUserPass", c.raw);
    Record r;
    EXPECT_TRUE(AcquisitionSection(FALSE, in.p, printer, &r.r));
    StoreTransferDrvUserPass(printer, &r.r);
    BYTE now[DEVLINK_DRV_USER_PASS_SIZE] = {};
    ASSERT_TRUE(ReadDevLinkDrvUserPass(printer, now));
    EXPECT_EQ(now[0], c.first);
    EXPECT_EQ(now[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET], c.length);
  }
  // A stored count outside 0..73 is not exported.
  stored[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET] = 0xFF;
  stored[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET + 1] = 0xFF;
  ASSERT_TRUE(WriteDevLinkDrvUserPass(printer, stored));
  Doc none;
  EXPECT_TRUE(AcquisitionSection(TRUE, none.p, printer, &out.r));
  EXPECT_FALSE(IniDoc_HasValue(none.p, u"AcquistionSetting", u"DevLinkDrvUserPass"));
  ClosePrinter(printer);
}

}  // namespace
