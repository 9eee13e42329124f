// The settings records: the built-in private settings record byte for byte, its checksum, and the
// search for the record inside a device mode, with device modes from applications as untrusted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/oemdevcore.h"

namespace {

std::vector<BYTE> Hex(const char* pszHex) {
  std::vector<BYTE> bytes;
  for (const char* p = pszHex; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    bytes.push_back(static_cast<BYTE>(strtoul(std::string(p, 2).c_str(), nullptr, 16)));
    p += 2;
  }
  return bytes;
}

// Every nonzero run of the built-in record; the bytes between the runs are zero.
struct GoldenRun {
  int offset;
  const char* hex;
};
const GoldenRun kBuiltInRuns[] = {
    {0, "f0 1d"},
    {4, "53 50 4c 58 01"},
    {12, "f0 1d"},
    {16, "51 4e 34 35 30 2d 33"},
    {32, "50 43 4c 58 4c"},
    {72, "01 00 09 00 34 08 9a 0b 2b 00 2b 00 2b 00 2b"},
    {89, "34 08 9a 0b"},
    {96, "3b 03"},
    {100, "91 04"},
    {104, "65 01 34 08 9a 0b 00 34 08 9a 0b 00 3b 03"},
    {120, "91 04"},
    {124, "01 00 64 00 07 00 01 01"},
    {630, "01"},
    {768, "01"},
    {1142, "01"},
    {1404, "01"},
    {1407, "01"},
    {2436, "01 00 01 00 01 01 01 00 01 00 01"},
    {2450, "01"},
    {2454, "01"},
    {2493, "01 00 01 01 01"},
    {2502, "03"},
    {2508, "01 00 01"},
    {2517, "01 01"},
    {2522, "64 00 7d"},
    {2527, "01 ff 7f 00 01 ff 7f 00 01 01 01 00 01 ff 7f"},
    {2974, "01 00 48 00 ff"},
    {3000, "01 00 01"},
    {3008, "01"},
    {3012, "01"},
    {3016, "01"},
    {3020, "01 00 01 00 01 00 01 01 01"},
    {3032, "01 00 01 00 02 02 00 01"},
    {3116, "01 00 01 01"},
    {3124, "01 00 01"},
    {3131, "01"},
    {3134, "01 00 01"},
    {3142, "01"},
    {3147, "01 00 01 00 01 00 01 01 00 01"},
    {3160, "01"},
    {3164, "01"},
    {3169, "01 01 00 01 00 01 00 01 01 00 01"},
    {3185, "01 00 01 01 00 01 00 01 00 01"},
    {3202, "01"},
    {3210, "01 00 01"},
    {3216, "01"},
    {3350, "ff ff"},
    {3440, "02"},
    {3443, "01 01 00 64 00 01 01 00 64 00 01"},
    {3456, "ff ff"},
    {3460, "01 00 01"},
    {3470, "01 00 01"},
    {3517, "01 01"},
    {3535, "01 02 00 58 02 58 02 50 03 18 00 01 04"},
    {3554, "01"},
    {3557, "01"},
    {3565, "01 01"},
    {3571, "01 00 01 02"},
    {3577, "01"},
    {3932, "01 00 01 00 01 00 01"},
    {4984, "5f 02 00 01"},
    {6744, "09"},
    {6860, "01"},
    {6864, "01 01 00 4b"},
    {7534, "34 08 9a 0b 00 80"},
};

TEST(OemDevRecord, BuiltInImageIsTheGoldenBytes) {
  OEMDEV r;
  memset(&r, 0xCC, sizeof r);
  InitBuiltInOemDev(&r);
  std::vector<BYTE> expected(sizeof(OEMDEV), 0);
  for (const GoldenRun& run : kBuiltInRuns) {
    std::vector<BYTE> bytes = Hex(run.hex);
    std::copy(bytes.begin(), bytes.end(), expected.begin() + run.offset);
  }
  const BYTE* actual = reinterpret_cast<const BYTE*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) ASSERT_EQ(expected[i], actual[i]) << "byte " << i;
  // The reserved bytes that carry nonzero contents.
  EXPECT_EQ(0, memcmp(actual + 2510, "\x01\x00", 2));
  EXPECT_EQ(0, memcmp(actual + 3153, "\x01\x01", 2));
  EXPECT_EQ(0, memcmp(actual + 3176, "\x01\x01\x00\x01\x00\x00\x00\x00\x00\x01\x00\x01\x01", 13));
  EXPECT_EQ(0, memcmp(actual + 3459, "\x00\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x01", 14));
  EXPECT_EQ(0, memcmp(actual + 6868, "\x00\x00", 2));  // full bleed off
}

TEST(OemDevRecord, BuiltInChecksum) {
  OEMDEV r;
  InitBuiltInOemDev(&r);
  EXPECT_EQ(0x1E70E3EBu, CalcOemDevChecksum(&r));
  SetOemDevChecksum(&r);
  const BYTE* p = reinterpret_cast<const BYTE*>(&r);
  EXPECT_EQ(0, memcmp(p + 7660, "\xEB\xE3\x70\x1E", 4));
  EXPECT_TRUE(IsValidOemDev(&r));
}

TEST(OemDevRecord, ChecksumPlacesAndWraps) {
  OEMDEV r;
  BYTE* p = reinterpret_cast<BYTE*>(&r);
  memset(&r, 0, sizeof r);
  EXPECT_EQ(0u, CalcOemDevChecksum(&r));
  const DWORD kWeights[4] = {1u, 1u << 8, 1u << 16, 1u << 24};
  for (int k = 0; k < 4; ++k) {
    memset(&r, 0, sizeof r);
    p[400 + k] = 1;
    EXPECT_EQ(kWeights[k], CalcOemDevChecksum(&r)) << k;
  }
  // The sum wraps, and the checksum bytes take no part in it.
  memset(&r, 0xFF, sizeof r);
  EXPECT_EQ(static_cast<DWORD>(1915u * 0xFFFFFFFFull), CalcOemDevChecksum(&r));
  SetOemDevChecksum(&r);
  DWORD first = r.dwCheckSum;
  SetOemDevChecksum(&r);
  EXPECT_EQ(first, +r.dwCheckSum);
  EXPECT_EQ(0u, CalcOemDevChecksum(nullptr));
}

TEST(OemDevRecord, ValidityFailsOnEachBrokenCondition) {
  OEMDEV good;
  InitBuiltInOemDev(&good);
  SetOemDevChecksum(&good);
  struct Case {
    const char* name;
    bool keepChecksum;
    void (*breakIt)(OEMDEV&);
  } cases[] = {
      {"checksum off by one", true, [](OEMDEV& r) { r.dwCheckSum += 1; }},
      {"size", false, [](OEMDEV& r) { r.dwSize = 7663; }},
      {"second size", false, [](OEMDEV& r) { r.dwOemDevSize = 0; }},
      {"tag", false, [](OEMDEV& r) { r.dwSignature = 0x584C5054; }},
      {"version", false, [](OEMDEV& r) { r.dwVersion = 2; }},
      {"model", false, [](OEMDEV& r) { r.szModelName[0] = 'X'; }},
      {"language", false, [](OEMDEV& r) { strcpy(r.szPDLName, "PCL6"); }},
  };
  for (const Case& c : cases) {
    OEMDEV r = good;
    c.breakIt(r);
    if (!c.keepChecksum) SetOemDevChecksum(&r);
    EXPECT_FALSE(IsValidOemDev(&r)) << c.name;
  }
  EXPECT_TRUE(IsValidOemDev(&good));
}

// A device mode with a chosen driver extra, in a buffer of its own size.
std::vector<BYTE> MakeDevMode(WORD dmSize, WORD dmDriverExtra, size_t recordAt, bool withRecord) {
  std::vector<BYTE> buf(dmSize + dmDriverExtra, 0);
  DEVMODEW* pdm = reinterpret_cast<DEVMODEW*>(buf.data());
  pdm->dmSize = dmSize;
  pdm->dmDriverExtra = dmDriverExtra;
  if (withRecord) {
    const DWORD head[3] = {OEMDEV_SIZE, OEMDEV_SIGNATURE, OEMDEV_VERSION};
    memcpy(buf.data() + dmSize + recordAt, head, sizeof head);
  }
  return buf;
}

TEST(FindOEMDevPtr, FindsTheRecordOfTheSystemsOwnDeviceMode) {
  DOCDMODE doc;
  memset(&doc, 0, sizeof doc);
  doc.dm.dmSize = sizeof(DEVMODEW);
  doc.dm.dmDriverExtra = DOCDMODE_DRIVER_EXTRA;
  InitBuiltInOemDev(&doc.oem);
  // The record begins 4 bytes into the driver extra, after the reserved bytes.
  EXPECT_EQ(&doc.oem, FindOEMDevPtrBounded(&doc.dm, sizeof doc));
  EXPECT_EQ(&doc.oem, FindOEMDevPtrBounded(&doc.dm, 0));
}

TEST(FindOEMDevPtr, UntrustedDeviceModes) {
  struct Case {
    const char* name;
    WORD dmSize, dmDriverExtra;
    size_t at;
    bool record;
    size_t cbBuffer;  // 0: the vector's size
    bool found;
    DWORD lastError;  // checked when not found
  } cases[] = {
      {"record at an odd position after an older, shorter public part", 156, 7700, 3, true, 0, true, 0},
      {"record at position 0", 220, 7664 + 12, 0, true, 0, true, 0},
      {"driver extra of 11 leaves the last error", 220, 11, 0, false, 0, false, 12345},
      {"driver extra of 12 is searched at no position", 220, 12, 0, true, 0, false, ERROR_INVALID_DATA},
      {"foreign private bytes", 220, 8000, 0, false, 0, false, ERROR_INVALID_DATA},
      {"record running past the driver extra", 220, 7000, 0, true, 0, false, ERROR_INVALID_DATA},
      {"driver extra larger than the real buffer", 220, 7676, 0, true, 220 + 5000, false, ERROR_INVALID_DATA},
      {"buffer too small for the header", 220, 7676, 0, true, 40, false, ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> buf = MakeDevMode(c.dmSize, c.dmDriverExtra, c.at, c.record);
    DEVMODEW* pdm = reinterpret_cast<DEVMODEW*>(buf.data());
    SetLastError(12345);
    OEMDEV* p = FindOEMDevPtrBounded(pdm, c.cbBuffer ? c.cbBuffer : buf.size());
    if (c.found) {
      EXPECT_EQ(reinterpret_cast<OEMDEV*>(buf.data() + c.dmSize + c.at), p) << c.name;
    } else {
      EXPECT_EQ(nullptr, p) << c.name;
      EXPECT_EQ(c.lastError, GetLastError()) << c.name;
    }
  }
  SetLastError(0);
  EXPECT_EQ(nullptr, FindOEMDevPtrBounded(nullptr, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(DevDModeRecord, ResetWritesHalftoneAndDeviceOptions) {
  DEVOPTION opt;
  InitBuiltInDevOption(&opt);
  DEVDMODE d;
  memset(&d, 0xAB, sizeof d);
  ResetDevDModeFrom(&d, &opt);
  EXPECT_EQ(2u, d.HTInfo.HTFlags);
  EXPECT_EQ(7u, d.HTInfo.HTPatternSize);
  EXPECT_EQ(0u, d.HTInfo.DevPelsDPI);
  LONG ci[30];
  memcpy(ci, &d.HTInfo.ColorInfo, sizeof ci);
  const LONG expected[30] = {6810,  3050,  0,     2260,  6550, 0,    1810, 500, 0,    2000,
                             2450,  65534, 5210,  2100,  0,    4750, 5100, 0,   3324, 3474,
                             10000, 10000, 10000, 10000, 1422, 952,  787,  495, 324,  248};
  for (int i = 0; i < 30; ++i) EXPECT_EQ(expected[i], ci[i]) << i;
  EXPECT_EQ(0, memcmp(&d.DevOption, &opt, sizeof opt));
  for (BYTE b : d.abyReserved1636) EXPECT_EQ(0, b);
  const BYTE* ca = reinterpret_cast<const BYTE*>(&d.ColorAdjustment);
  for (size_t i = 0; i < sizeof d.ColorAdjustment; ++i) EXPECT_EQ(0, ca[i]);
}

TEST(DevOptionRecord, BuiltInValues) {
  DEVOPTION o;
  InitBuiltInDevOption(&o);
  for (const DEVOPTIONTRAY& t : o.Tray) {
    EXPECT_EQ(9, t.nPaperSize);
    EXPECT_EQ(1, t.nPaperDir);
    EXPECT_EQ(256, t.nPaperType);
    EXPECT_EQ(257, t.nPaperWeight);
    EXPECT_EQ(257, t.nPaperColor);
    EXPECT_EQ(0, t.nPaperPrePunched);
  }
  EXPECT_EQ(1, o.nAutoAcquisition);
  EXPECT_EQ(1, o.nDisplayConstMsg);
  EXPECT_EQ(0, o.nUseServerForm);
  EXPECT_EQ(1, o.bMyTabShow);
  EXPECT_EQ(0, o.bMyTabShare);
  EXPECT_EQ(1, o.bMyTabEdit);
  EXPECT_EQ(1, o.bMyTabGuide);
  EXPECT_EQ(0, o.nOptionCount);
}

}  // namespace
