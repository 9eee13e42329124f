// Capability switches of the shipped model and the job predicates.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"
#include "frame/capability.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "rnd_test_support.h"

namespace {
class Capabilities : public RndFrameTest {};

TEST_F(Capabilities, IndexesAboveEightAnswerOne) {
  ASSERT_TRUE(AttachModelData());
  EXPECT_EQ(GetCmnDevCapValue(9), 1);
  EXPECT_EQ(GetCmnDevCapValue(255), 1);
  DetachModelData();
}

TEST_F(Capabilities, DuplexablePapers) {
  struct {
    LONG id;
    WORD width, length;
    LONG media;
    BOOL duplex;
  } cases[] = {{9, 1820, 2570, 0, TRUE},   {9, 1819, 2570, 0, FALSE},   {9, 1820, 2569, 0, FALSE},
               {20, 3000, 4000, 0, FALSE}, {9, 2100, 2970, 265, FALSE}, {9, 2100, 2970, 264, TRUE}};
  for (auto& c : cases) {
    EXPECT_EQ(IsDuplexablePaper(c.id, c.width, c.length, c.media), c.duplex) << c.id << " " << c.width;
  }
}

TEST_F(Capabilities, PredicatesFollowTheJobAndTheModel) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  BYTE* oem = GetOemDev(pdev->pDevMode);
  EXPECT_FALSE(IsImposedLayout(pdev));
  oem[OEM_bNup] = 1;
  oem[OEM_nNup] = 2;
  EXPECT_EQ(GetNupKind(pdev->pDevMode), 2);
  EXPECT_TRUE(IsImposedLayout(pdev));
  oem[OEM_nNup] = 8;  // posters are not N-up
  EXPECT_EQ(GetNupKind(pdev->pDevMode), 0);
  EXPECT_FALSE(IsImposedLayout(pdev));
  EXPECT_EQ(IsBookletMode(pdev), FALSE);  // nDuplex is not a booklet value
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
}  // namespace

namespace {
// ZEDQ_PRC chooses the default input paper once, when the model data is first attached; without
// its choice the job defaults take the model's A4.
TEST_F(Capabilities, TheDefaultPaperIsAListedPaper) {
  ASSERT_TRUE(AttachModelData());
  if (GetDefaultPaperId() != 0) {
    EXPECT_NE(FindPaperRow(GetRenderCmnDevCap(), GetDefaultPaperId()), nullptr);
  }
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  SHORT paper = OemS16(GetOemDev(pdev->pDevMode), OEM_nPaperSize);
  EXPECT_EQ(paper, GetDefaultPaperId() ? GetDefaultPaperId() : (SHORT)DMPAPER_A4);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  DetachModelData();
}

// Without the printer-interface module beside the model data, the default paper is the paper
// list's own default (A4 in the shipped model).
TEST_F(Capabilities, WithoutThePrinterInterfaceModuleTheListsDefaultPaperIsTaken) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("rnd_default_paper_" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* file : {"ZEDQ_FNT.DLL", "ZEDQ_DEV.VDF"})
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / file, folder / file, fs::copy_options::overwrite_existing);
  std::u16string path = u"Z:";
  for (char c : (folder / "ZEDQ_FNT.DLL").string()) path += c == '/' ? u'\\' : char16_t(c);
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  g_hRndModule = reinterpret_cast<HINSTANCE>(module);
  const BOOL attached = AttachModelData();
  const SHORT paper = GetDefaultPaperId();
  if (attached) DetachModelData();
  g_hRndModule = reinterpret_cast<HINSTANCE>(core_);
  FreeLibrary(module);
  fs::remove_all(folder);
  ASSERT_TRUE(attached);
  EXPECT_EQ(paper, 9);
}
}  // namespace

namespace {
class InstalledOptions : public RndFrameTest {
 protected:
  void SetUp() override {
    RndFrameTest::SetUp();
    ASSERT_TRUE(AttachModelData());
  }
  void TearDown() override {
    DetachModelData();
    RndFrameTest::TearDown();
  }
  // The index of an option in the model's table and of one of its values; -1 when missing.
  static LONG Find(const DevOptionEntry* table, LPCSTR option, LPCSTR value, LONG* valueIndex) {
    for (LONG i = 0; table && table[i].head.szKeyword[0]; ++i) {
      if (lstrcmpiA(table[i].head.szKeyword, option)) continue;
      for (LONG k = 0; table[i].pValues && table[i].pValues[k].szKeyword[0]; ++k)
        if (!lstrcmpA(table[i].pValues[k].szKeyword, value)) *valueIndex = k;
      return i;
    }
    return -1;
  }
};

TEST_F(InstalledOptions, TheSelectedValueOfTheOptionCounts) {
  const DevOptionEntry* table = GetRenderDevOptionTable();
  ASSERT_NE(table, nullptr);
  struct {
    LPCSTR option, installed;
    BOOL (*test)(const DevOptionEntry*, const DEVOPTION*);
  } cases[] = {{"OpHDD", "EnaOpHDD", IsHddInstalled},
               {"OpMemoryCard1", "EnaOpMemoryCard1COK", IsMemoryCardInstalled}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.option);
    LONG valueIndex = -1;
    LONG row = Find(table, c.option, c.installed, &valueIndex);
    if (row < 0 || valueIndex < 0) {
      DEVOPTION none{};
      EXPECT_FALSE(c.test(table, &none));  // the model has no such option
      continue;
    }
    DEVOPTION dev{};
    dev.nOptionCount = row + 1;
    dev.anOptionValue[row] = valueIndex;
    EXPECT_TRUE(c.test(table, &dev));
    dev.anOptionValue[row] = valueIndex + 100;  // outside the value list
    EXPECT_FALSE(c.test(table, &dev));
    dev.anOptionValue[row] = valueIndex;
    dev.nOptionCount = row;  // the record does not count the option
    EXPECT_FALSE(c.test(table, &dev));
    EXPECT_FALSE(c.test(nullptr, &dev));
  }
}
}  // namespace

namespace {
// The rendering core deciphers stored secrets with the model's cipher selection and keys, read when
// the model data is attached and forgotten with it.
TEST_F(Capabilities, TheModelsCipherSelectionAndKeysAreLoaded) {
  ASSERT_TRUE(AttachModelData());
  EXPECT_EQ(UI_CIPHER_AES, GetUiEncryptionSettings()->nCipherMode);
  EXPECT_EQ(1, GetUiEncryptionSettings()->nModelId);
  BYTE material[DRIVER_KEY_MATERIAL_SIZE];
  EXPECT_TRUE(GetDefaultKeyMaterial(material));
  DetachModelData();
  if (GetModelDataRefCount() == 0) {
    EXPECT_EQ(UI_CIPHER_NONE, GetUiEncryptionSettings()->nCipherMode);
  }
}
}  // namespace
