// The capability record: built from model files by Load_CmnDevCap, its lists, ranges, paper lists
// and device information, freed by Delete_CmnDevCap; corrupt and cut-off files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "capdump.h"
#include "modeldata/capability.h"
#include "vdfc/builder.h"

namespace fs = std::filesystem;

namespace {

struct DeleteRecord {
  void operator()(CMNDCDATA* d) const { Delete_CmnDevCap(d); }
};
using RecordPtr = std::unique_ptr<CMNDCDATA, DeleteRecord>;

std::string TempPath() {
  static int counter = 0;
  return (fs::temp_directory_path() / ("capability_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".vdf"))
      .string();
}

RecordPtr LoadBytes(const std::vector<uint8_t>& bytes, FeaturePassModule module = FEATURE_PASS_UI_MODULE) {
  std::string path = TempPath();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::u16string wide(path.begin(), path.end());
  ModelDataFile* file = OpenModelFile(wide.c_str());
  EXPECT_NE(file, nullptr);
  RecordPtr record(Load_CmnDevCap(file, module));
  CloseModelFile(file);
  fs::remove(path);
  return record;
}

RecordPtr Load(const vdfc::ModelBuilder& b) { return LoadBytes(b.bytes()); }

std::string Str(const CHAR* s) { return std::string(s); }
std::u16string WStr(const WCHAR* s) { return std::u16string(s); }

template <typename Row>
const Row* Rows(void* list) {
  return static_cast<const Row*>(list);
}

// Rows before the first empty keyword.
template <typename Row>
size_t Walk(void* list) {
  const Row* rows = Rows<Row>(list);
  size_t n = 0;
  while (rows && reinterpret_cast<const CHAR*>(&rows[n])[4] != '\0') ++n;
  return n;
}

std::string ShippedModelPath() { return std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF"; }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The record that the "Without it" values describe: what a model file without any section gives.
CMNDCDATA BuiltInRecord() {
  CMNDCDATA d;
  std::memset(&d, 0, sizeof d);
  d.Separator_HostName = 1;
  d.Separator_AccessNum = 1;
  d.Dlg_ColorAdjust_Type = 1;
  d.Pattern = 1;
  d.Dlg_ColorSetting = 1;
  d.ColorSetting_DLMgr = 1;
  d.ColorSetting_MngProf = 1;
  d.ColAdj_DLMgr = 1;
  d.ColAdj_MngProf = 1;
  d.ColorProfile_MgrType = 1;
  d.ColorProfile_FileName = 1;
  d.ChapterMaxCnt = 30;
  d.Dlg_MediaType_DevStatus = 1;
  d.Overlay_DlgType = 1;
  d.SoftOverlay_DlgType = 1;
  d.PrinterOverlay_DLMgr = 1;
  d.PrinterOverlay_FileName = 1;
  d.PageNumberType = 1;
  d.MediaTypeInfo = 1;
  std::strcpy(d.PaperMergeSize, "UserPaper");
  d.VerifyAuthentic = 1;
  d.UserAuthentication_M = 1;
  d.ColAdj_Smoothing = 1;
  d.SaveBlankPaper = 1;
  d.PublicUserAuthentication = 1;
  d.PPS_LVEditLines = 20;
  d.JobRetention = 1;
  d.Collate = 1;
  d.SelectColorUI = 1;
  d.Dlg_EasySet = 1;
  d.WatermarkTextDensityKind = 1;
  d.Reserved10 = 1;
  d.DateTimePageColor = 1;
  d.HeaderFooterTextColor = 1;
  d.Reserved11 = 1;
  d.OverlayInfoColor = 1;
  d.Img_EdgeEnhance = 1;
  d.Text_EdgeEnhance = 1;
  d.Graph_EdgeEnhance = 1;
  d.SeparatePage_Type = 1;
  d.byDevInfo_dmColor = 1;
  // nExcelJobCtrlDefault stays 0 here: the start-up writes it after the record is built.
  d.nZoomMax = 400;
  d.nZoomMin = 25;
  d.nPageNumStartPageMax = 99999;
  d.nPageNumStartPageMin = 1;
  d.nDpePageNumStartNumMax = 99999;
  d.nDpePageNumStartNumMin = 1;
  d.nDpeNumberingStartNumMax = 9999;
  d.nDpeNumberingStartNumMin = 1;
  d.nChapterNumberMax = 100;
  d.nChapterNumberMin = 1;
  return d;
}

}  // namespace

// --- The record as a whole ---------------------------------------------------------------------

TEST(CapabilityRecord, EmptyModelGivesTheBuiltInRecordByteForByte) {
  vdfc::ModelBuilder empty;
  RecordPtr d = Load(empty);
  ASSERT_NE(d, nullptr);
  CMNDCDATA expected = BuiltInRecord();
  EXPECT_EQ(std::memcmp(d.get(), &expected, sizeof expected), 0)
      << modeldata_test::DumpCapability(*d) << "\n---- expected\n" << modeldata_test::DumpCapability(expected);
  // The same without a file at all, and in the other modules.
  RecordPtr none(Load_CmnDevCap(nullptr));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(std::memcmp(none.get(), &expected, sizeof expected), 0);
  RecordPtr other = LoadBytes(empty.bytes(), FEATURE_PASS_OTHER_MODULE);
  EXPECT_EQ(std::memcmp(other.get(), &expected, sizeof expected), 0);
}

TEST(CapabilityRecord, ShippedModelMatchesTheReviewedDump) {
  std::vector<uint8_t> bytes = ReadFile(ShippedModelPath());
  ASSERT_FALSE(bytes.empty()) << ShippedModelPath();
  RecordPtr d = LoadBytes(bytes);
  ASSERT_NE(d, nullptr);
  std::string dump = modeldata_test::DumpCapability(*d);
  std::string goldenPath = std::string(ZEDQ_SOURCE_DIR) + "/tests/modeldata/golden/cmndcdata_QN450-3.txt";
  if (std::getenv("ZEDQ_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath) << dump;
    GTEST_SKIP() << "golden dump written to " << goldenPath;
  }
  std::ifstream in(goldenPath);
  std::string golden((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(dump, golden) << "review the difference, then run with ZEDQ_UPDATE_GOLDEN=1";
}

TEST(CapabilityRecord, DeleteFreesWhatIsSetAndAcceptsNull) {
  Delete_CmnDevCap(nullptr);
  // A record with some lists, machine rows and the reserved block with its two blocks; the
  // sanitizer build reports anything left behind.
  auto* d = static_cast<CMNDCDATA*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(CMNDCDATA)));
  ASSERT_NE(d, nullptr);
  d->pStaple = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 288 * 2);
  d->pSelectColor = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 144);
  auto* rows = static_cast<MachineInfoRow*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 3 * sizeof(MachineInfoRow)));
  rows[0].pItems = static_cast<MachineInfoItem*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 2 * sizeof(MachineInfoItem)));
  rows[0].nItemCount = 2;
  d->pMachineInfo = rows;
  d->nMachineInfoCount = 3;
  BYTE* reserved = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 20));
  void* a = HeapAlloc(GetProcessHeap(), 0, 8);
  void* b = HeapAlloc(GetProcessHeap(), 0, 8);
  std::memcpy(reserved + 2, &a, sizeof a);
  std::memcpy(reserved + 12, &b, sizeof b);
  d->pReserved15 = reserved;
  Delete_CmnDevCap(d);
}

TEST(CapabilityRecord, ProcessWidePointerStartsNull) { EXPECT_EQ(g_pCmnDevCap, nullptr); }
