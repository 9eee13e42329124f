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
  return (fs::temp_directory_path() /
          ("capability_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".vdf"))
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

RecordPtr Load(const vdfc::ModelBuilder& b) {
  return LoadBytes(b.bytes());
}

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

std::string ShippedModelPath() {
  return std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF";
}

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
      << modeldata_test::DumpCapability(*d) << "\n---- expected\n"
      << modeldata_test::DumpCapability(expected);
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
  auto* rows =
      static_cast<MachineInfoRow*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 3 * sizeof(MachineInfoRow)));
  rows[0].pItems = static_cast<MachineInfoItem*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 2 * sizeof(MachineInfoItem)));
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

TEST(CapabilityRecord, ProcessWidePointerStartsNull) {
  EXPECT_EQ(g_pCmnDevCap, nullptr);
}

// --- Option lists ------------------------------------------------------------------------------

namespace {}  // namespace

TEST(CapabilityLists, DisabledTrayEndsTheTraysWalkersSee) {
  vdfc::ModelBuilder b;
  b.section("InTray")
      .entry("InTray1", u"Tray 1", 257)
      .set("enable", int64_t{1})
      .set("jobtext", "TRAY1")
      .entry("InTray2", u"Tray 2", 258)
      .set("enable", int64_t{1})
      .set("jobtext", "TRAY2")
      .entry("InTray3", u"Tray 3", 259)
      .set("enable", int64_t{0})
      .set("jobtext", "TRAY3")
      .entry("InTray4", u"Tray 4", 260)
      .set("enable", int64_t{1});
  b.section("MediaTypeList_Tray").item("TypeOf_InTray2", u"Tray 2 media").item("InTray1", u"Not a rename");
  RecordPtr d = Load(b);
  EXPECT_EQ(Walk<InTrayEntry>(d->pInTray), 2u);
  const InTrayEntry* trays = Rows<InTrayEntry>(d->pInTray);
  EXPECT_EQ(+trays[2].head.dwSize, 256u);  // the disabled row keeps its size and text only
  EXPECT_STREQ(trays[2].szJobText, "TRAY3");
  EXPECT_EQ(+trays[2].head.nValue, 0);
  EXPECT_EQ(+trays[3].head.nValue, 260);   // rows behind it are read, but no walker reaches them
  EXPECT_EQ(+trays[4].head.dwSize, 256u);  // the end row is sized

  // Two rows; a key that ends in InTray2 and is longer renames it, a key equal to a tray keyword
  // renames nothing.
  ASSERT_EQ(Walk<MediaTypeListTrayEntry>(d->pMediaTypeListTray), 2u);
  const MediaTypeListTrayEntry* media = Rows<MediaTypeListTrayEntry>(d->pMediaTypeListTray);
  EXPECT_STREQ(media[0].head.szKeyword, "InTray1");
  EXPECT_EQ(std::u16string(media[0].head.szName), u"");
  EXPECT_STREQ(media[1].head.szKeyword, "TypeOf_InTray2");
  EXPECT_EQ(std::u16string(media[1].head.szName), u"Tray 2 media");
  EXPECT_EQ(+media[1].head.nValue, 258);
  EXPECT_EQ(+media[2].head.dwSize, 112u);
}

TEST(CapabilityLists, IdsTakenFromKeywordsAndTables) {
  vdfc::ModelBuilder b;
  b.section("NME_Density").entry("nme_density_dark").entry("NME_Density_Light").entry("Other");
  b.section("Smoothing_op").entry("Smooth12", u"Twelve").entry("SmoothNone").entry("Level3x");
  b.section("BindingEdge_MFP").entry("rightbinding").entry("CenterBinding");
  b.section("SelectColor", "option").entry("FullColor", u"Full", 1).entry("2color", u"Two", 3);
  b.section("Resolution")
      .entry("300", u"300 dpi", 77)
      .set("reso_h", int64_t{300})
      .set("reso_v", int64_t{300})
      .set("reso_hv", int64_t{70000})
      .set("bits_pixel", int64_t{8})
      .set("depth", int64_t{2})
      .entry("600", u"600 dpi")
      .set("reso_h", int64_t{600})
      .set("reso_v", int64_t{600})
      .set("bits_pixel", int64_t{1})
      .set("depth", int64_t{8});
  b.section("Collate")
      .entry("CollateOn", u"On", 1)
      .set("v24", int64_t{5})
      .set("text28", "QTY")
      .set("text92", "COPIES");
  b.section("TabPaperPaperSize")
      .entry("TabA4", u"A4 Tab", 9)
      .set("v16", int64_t{2230})
      .set("v20", int64_t{2970})
      .set("v24", int64_t{130});
  b.section("Folding").entry("FoldHalf", u"Bi-Fold", 1).set("jobtext", "HALFFOLD");
  RecordPtr d = Load(b);

  const OptionEntry* density = Rows<OptionEntry>(d->pNmeDensity);
  EXPECT_EQ(+density[0].nValue, 3);
  EXPECT_EQ(+density[1].nValue, 1);
  EXPECT_EQ(+density[2].nValue, 2);
  const OptionEntry* smoothing = Rows<OptionEntry>(d->pSmoothingOp);
  EXPECT_EQ(+smoothing[0].nValue, 2);
  EXPECT_EQ(+smoothing[1].nValue, 0);
  EXPECT_EQ(+smoothing[2].nValue, 3);
  const OptionEntry* edges = Rows<OptionEntry>(d->pBindingEdgeMFP);
  EXPECT_EQ(+edges[0].nValue, 16);
  EXPECT_EQ(+edges[1].nValue, 0);
  EXPECT_EQ(+d->SelectColor2Color, 1);

  const ResolutionEntry* reso = Rows<ResolutionEntry>(d->pResolution);
  EXPECT_EQ(+reso[0].head.nValue, 0);  // the index, not the file's id
  EXPECT_EQ(+reso[0].wResoHV, 70000 & 0xFFFF);
  EXPECT_EQ(+reso[0].wBitsPixel, 24);
  EXPECT_EQ(+reso[0].wDepth, 4);
  EXPECT_EQ(+reso[1].head.nValue, 1);
  EXPECT_EQ(+reso[1].wBitsPixel, 1);
  EXPECT_EQ(+reso[1].wDepth, 8);
  EXPECT_EQ(+reso[2].head.dwSize, 122u);
  // The row as bytes: icon id at 44, two zero bytes, the name at 48, then horizontal and vertical
  // dots per inch at 112 and 114, the combined value at 116, bits per pixel at 118, depth at 120.
  const BYTE* raw = reinterpret_cast<const BYTE*>(&reso[0]);
  auto word = [&](int at) { return WORD(raw[at] | raw[at + 1] << 8); };
  EXPECT_EQ(word(44), 32515);
  EXPECT_EQ(word(46), 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(raw + 48)), u"300 dpi");
  EXPECT_EQ(word(112), 300);
  EXPECT_EQ(word(114), 300);
  EXPECT_EQ(word(116), 70000 & 0xFFFF);
  EXPECT_EQ(word(118), 24);
  EXPECT_EQ(word(120), 4);

  const CollateEntry* collate = Rows<CollateEntry>(d->pCollate);
  EXPECT_EQ(+collate[0].lValue, 5);
  EXPECT_STREQ(collate[0].szText1, "QTY");
  EXPECT_STREQ(collate[0].szText2, "COPIES");
  EXPECT_EQ(+collate[1].dwSize, 180u);
  const TabPaperEntry* tab = Rows<TabPaperEntry>(d->pTabPaperPaperSize);
  EXPECT_EQ(+tab[0].alValues[0], 2230);
  EXPECT_EQ(+tab[0].alValues[2], 130);
  const OptionLongTextEntry* fold = Rows<OptionLongTextEntry>(d->pFolding);
  EXPECT_EQ(+fold[0].head.wIconId, 0);  // Folding rows carry no icon
  EXPECT_STREQ(fold[0].szJobText, "HALFFOLD");
  EXPECT_EQ(+fold[1].head.dwSize, 0u);  // nor a sized end row
}

TEST(CapabilityLists, SelectColorNeedsTheWholeKeyword) {
  vdfc::ModelBuilder b;
  b.section("SelectColor", "option").entry("2ColorPlus", u"Two+", 3);
  EXPECT_EQ(+Load(b)->SelectColor2Color, 0);
}

TEST(CapabilityLists, TrayKindListsTakeIdsFromTheTrayTable) {
  vdfc::ModelBuilder b;
  b.section("ALL_InTray").entry("intray3", u"Tray 3", 300).set("jobtext", "TRAY3");
  b.section("FCoverTray", "item16").entry("FCover_Tray3").entry("FCover_Tray9").entry("FCover_Auto");
  b.section("PIFrontCover", "item16").entry("PIFTray1").entry("FCover_Tray1");
  RecordPtr d = Load(b);
  const OptionEntry* front = Rows<OptionEntry>(d->pFCoverTray);
  EXPECT_EQ(+front[0].nValue, 300);
  EXPECT_EQ(+front[1].nValue, 0);  // not a keyword of the table
  EXPECT_EQ(+front[2].nValue, 32767);
  const OptionEntry* inserter = Rows<OptionEntry>(d->pPIFrontCover);
  EXPECT_EQ(+inserter[0].nValue, 1001);
  EXPECT_EQ(+inserter[1].nValue, 0);  // a front-cover keyword is not an inserter keyword
  EXPECT_EQ(+TrayKeywordTable[4].nTrayId, 300);
  EXPECT_STREQ(TrayKeywordTable[4].szJobText, "TRAY3");
  LONG id = 0;
  EXPECT_FALSE(FindTrayIdForKind("NoSuchKind", "FCover_Tray1", &id));

  // A kind bit that names no list stores nothing; the next model starts from the built-in table.
  LoadTrayKindList(nullptr, d.get(), "FCoverTray", 3);
  EXPECT_EQ(Rows<OptionEntry>(d->pFCoverTray), front);
  vdfc::ModelBuilder plain;
  Load(plain);
  EXPECT_EQ(+TrayKeywordTable[4].nTrayId, 259);
}

TEST(CapabilityLists, PaperArrangementStopsAtAnEntryWithoutKeyword) {
  vdfc::ModelBuilder b;
  b.section("PaperArrangement")
      .entry("First", u"First", 1)
      .entry(std::nullopt, u"No keyword", 2)
      .entry("Third", u"Third", 3);
  b.section("JobRetention").entry("Keep", u"Keep", 1);
  RecordPtr d = Load(b);
  EXPECT_EQ(Walk<OptionLongTextEntry>(d->pPaperArrangement), 1u);
  const OptionEntry* retention = Rows<OptionEntry>(d->pJobRetention);
  EXPECT_EQ(+retention[1].dwSize, 144u);
  EXPECT_EQ(+retention[1].wIconId, 32515);

  vdfc::ModelBuilder none;
  EXPECT_EQ(+Load(none)->pJobRetention, nullptr);
}

TEST(CapabilityLists, LongTextsAreCutToTheirFields) {
  std::string keyword(300, 'K');
  std::u16string name(340, u'N');
  std::string job(127, 'J');
  vdfc::ModelBuilder b;
  b.section("MediaType").entry(keyword, name, 1).set("jobtext", job);
  b.section("OutputTray").entry(keyword, name, 2).set("jobtext", job);
  b.section("MediaWeight").entry(std::string(400, 'W'), name, 3);  // longer than any model string
  RecordPtr d = Load(b);
  const OptionTextEntry* media = Rows<OptionTextEntry>(d->pMediaType);
  EXPECT_EQ(std::string(media[0].head.szKeyword), keyword.substr(0, 31));
  EXPECT_EQ(std::u16string(media[0].head.szName), name.substr(0, 31));
  EXPECT_EQ(std::string(media[0].szJobText), job);
  const OptionLongTextEntry* tray = Rows<OptionLongTextEntry>(d->pOutputTray);
  EXPECT_EQ(std::u16string(tray[0].head.szName), name.substr(0, 47));
  const MediaWeightEntry* weight = Rows<MediaWeightEntry>(d->pMediaWeight);
  EXPECT_EQ(weight[0].head.szKeyword[0], '\0');  // unreadable keyword: the row ends the list
}

// --- Ranges, paper lists, device information ----------------------------------------------------

TEST(CapabilityRanges, SectionsPresentAbsentAndZero) {
  vdfc::ModelBuilder b;
  b.section("Copies").range(1, 70000, 1);  // 16-bit fields keep the low bits
  b.section("UserPaper_Width").range(900, 3000, 2100);
  b.section("Zoom").range(0, 200, 100);
  b.section("DPE_PageNumStartNum").range(5, 500, 5);
  b.section("ColAdj_Brightness").range(-50, 50, 0);
  auto& longWidth = b.section("UserLongLengthPaper_Width").range(0, 0, 0).raw();
  longWidth.range->head[0] = 0x34;  // 2100 and 3300 in the first two values
  longWidth.range->head[1] = 0x08;
  longWidth.range->head[4] = 0xE4;
  longWidth.range->head[5] = 0x0C;
  RecordPtr d = Load(b);
  EXPECT_EQ(+d->sCopiesMax, 70000 & 0xFFFF);
  EXPECT_EQ(+d->sCopiesMin, 1);
  EXPECT_EQ(+d->sUserPaperWidthMin, 900);
  EXPECT_EQ(+d->sUserPaperWidthMax, 3000);
  EXPECT_EQ(+d->sUserPaperLengthMax, 0);
  EXPECT_EQ(+d->nZoomMin, 25);
  EXPECT_EQ(+d->nZoomMax, 200);
  EXPECT_EQ(+d->nDpePageNumStartNumMax, 500);
  EXPECT_EQ(+d->nDpePageNumStartNumMin, 5);
  EXPECT_EQ(+d->nDpeNumberingStartNumMax, 9999);  // keeps the preset
  EXPECT_EQ(+d->nDpeNumberingStartNumMin, 1);
  EXPECT_EQ(+d->nDnstDensityMax, 0);
  EXPECT_EQ(+d->nColAdjBrightnessMin, -50);
  EXPECT_EQ(+d->sLongPaperWidthMin, 2100);
  EXPECT_EQ(+d->sLongPaperWidthMax, 3300);

  // A range record cut off by the end of the file reads as a section with zero values.
  vdfc::ModelBuilder cut;
  cut.section("Zoom").range(30, 300, 100);
  std::vector<uint8_t> bytes = cut.bytes();
  bytes.resize(cut.image().section("Zoom").range + 40);
  RecordPtr c = LoadBytes(bytes);
  EXPECT_EQ(+c->nZoomMax, 400);
  EXPECT_EQ(+c->nZoomMin, 25);
}

TEST(CapabilityPaper, RowsLimitsAndHalfSizes) {
  vdfc::ModelBuilder b;
  b.section("PaperSize")
      .entry("A3", u"A3", 8)
      .set("paper_id", int64_t{8})
      .set("width", int64_t{2970})
      .set("length", int64_t{4200})
      .set("half_keyword", "A4")
      .set("half_id", int64_t{9})
      .set("half_width", int64_t{2100})
      .set("half_length", int64_t{2970})
      .set("dots", {600, 7016, 9921})
      .set("dot_flag", int64_t{0})
      .set("margins", {1, 2, 3, 4})
      .set("margin_flag", int64_t{1})
      .set("countries", {81, 0, 99})
      .entry("userpaper", u"User", 256)
      .set("paper_id", int64_t{256})
      .set("width", int64_t{1000})
      .set("length", int64_t{1480})
      .set("max_width", int64_t{3048})
      .set("max_length", int64_t{4572})
      .set("margins", {42, 42, 42, 42})
      .set("margin_flag", int64_t{1})
      .set("dot_margins", {600, 100, 100, 100, 100})
      .set("rect2", {5, 6, 7, 8});
  b.section("OutPaperSize")
      .entry("UsePaperSize", u"Same", 357)
      .set("paper_id", int64_t{357})
      .set("name2", u"Same size")
      .set("v312", int64_t{4})
      .set("v320", int64_t{5});
  RecordPtr d = Load(b);
  const PaperSizeEntry* papers = Rows<PaperSizeEntry>(d->pPaperSize);
  EXPECT_EQ(+papers[0].nPaperId, 8);
  EXPECT_EQ(+papers[0].bHalfComplete, 0);            // the half-size text is empty
  EXPECT_EQ(+papers[0].aDotSize[0].lResolution, 0);  // dot-size flag off
  EXPECT_EQ(+papers[0].alMargin[3], 4);
  EXPECT_EQ(+papers[0].alCountries[0], 81);
  EXPECT_EQ(std::u16string(papers[0].szNameCopy), u"A3");
  EXPECT_EQ(+papers[2].dwSize, 1268u);
  // The UserPaper row, in any letter case, gives the limits and margins its flags allow.
  EXPECT_EQ(+d->nPaperLimitMinWidth, 1000);
  EXPECT_EQ(+d->nPaperLimitMaxWidth, 3048);
  EXPECT_EQ(+d->nPaperLimitMinLength, 1480);
  EXPECT_EQ(+d->nPaperLimitMaxLength, 4572);
  EXPECT_EQ(+d->rcDefaultMargin[0], 42);
  EXPECT_EQ(+d->DefaultResoMargin[0][0], 0);  // dot-margin flag off
  EXPECT_EQ(+d->rcDefaultMargin2[0], 0);
  const OutPaperSizeEntry* out = Rows<OutPaperSizeEntry>(d->pOutPaperSize);
  EXPECT_EQ(+out[0].nPaperId, 357);
  EXPECT_EQ(std::u16string(out[0].szSecondNameCopy), u"Same size");
  EXPECT_EQ(+out[0].lValue312, 4);
  EXPECT_EQ(+out[0].lValue320, 5);
  EXPECT_EQ(+out[1].dwSize, 440u);

  vdfc::ModelBuilder half;
  half.section("PaperSize")
      .entry("A3", u"A3", 8)
      .set("half_keyword", "A4")
      .set("half_id", int64_t{9})
      .set("half_width", int64_t{2100})
      .set("half_length", int64_t{2970})
      .set("half_jobtext", "A4");
  RecordPtr h = Load(half);
  EXPECT_EQ(+Rows<PaperSizeEntry>(h->pPaperSize)[0].bHalfComplete, 1);
  EXPECT_EQ(+h->nPaperLimitMaxWidth, 0);  // no UserPaper row
}

namespace {

// A MachineInfo section whose records carry their items right behind them.
std::vector<uint8_t> MachineModel(
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& machines,
    uint32_t slots) {
  vdfc::ModelBuilder b;
  auto section = b.section("MachineInfo", "raw:" + std::to_string(40 + 160 * slots));
  for (const auto& [machine, items] : machines) {
    auto e = section.entry(machine);
    e.bytesAt(0, std::vector<uint8_t>(machine.begin(), machine.end()));
    e.i32At(32, static_cast<int32_t>(items.size()));
    for (size_t k = 0; k < items.size(); ++k) {
      e.bytesAt(40 + 160 * k, std::vector<uint8_t>(items[k].first.begin(), items[k].first.end()));
      e.bytesAt(40 + 160 * k + 32, std::vector<uint8_t>(items[k].second.begin(), items[k].second.end()));
    }
  }
  vdfc::model::Image image = b.image();
  for (uint32_t record : image.section("MachineInfo").records) {
    uint32_t items = record + 40;
    std::memcpy(&image.bytes[record + 36], &items, 4);
  }
  return image.bytes;
}

}  // namespace

TEST(CapabilityDevice, DevInfoValues) {
  struct Case {
    const char* key;
    const char* value;
    std::string field;
    long expected;
  };
  const Case cases[] = {
      {"PDLType", "2.1", "pdl", 0x00020001},
      {"PDLType", "PCLXL", "pdl", 0},
      {"PDLType", "7", "pdl", 0x00070000},
      {"PrintRateUnit", "cps", "unit", 2},
      {"PrintRateUnit", "PPM", "unit", 1},
      {"PrintRateUnit", "IPM", "unit", 4},
      {"MachineEncryption", "DES", "enc", 2},
      {"MachineEncryption", "aes", "enc", 1},
      {"dmColor", "DMCOLOR_MONOCHROME", "color", 2},
      {"dmColor", "ui_selectcolor", "color", 3},
      {"dmColor", "other", "color", 1},
      {"Staple", "true", "staple", 1},
      {"ColorDevice", "FALSE", "colordev", 0},
      {"PrintRatePPM", " -45x", "ppm", -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    vdfc::ModelBuilder b;
    b.section("DevInfo", "keyvalue").set(c.key, c.value);
    RecordPtr d = Load(b);
    long got = c.field == "pdl"      ? (long(d->sDevInfo_PDLType1) << 16) | d->sDevInfo_PDLType2
               : c.field == "unit"   ? d->byDevInfo_PrintRateUnit
               : c.field == "enc"    ? d->byDevInfo_MachineEncryption
               : c.field == "color"  ? d->byDevInfo_dmColor
               : c.field == "staple" ? d->bDevInfo_Staple
               : c.field == "ppm"    ? d->nDevInfo_PrintRatePPM
                                     : d->bDevInfo_ColorDevice;
    EXPECT_EQ(got, c.expected);
  }
  vdfc::ModelBuilder none;
  RecordPtr d = Load(none);
  EXPECT_EQ(+d->byDevInfo_MachineEncryption, 0);
  EXPECT_EQ(+d->byDevInfo_dmColor, 1);

  vdfc::ModelBuilder figure;
  figure.section("PaperSizeFigure", "keyvalue").set("figuretype", "mfp");
  figure.section("Country", "raw:8").entry("Country").i32At(0, 0x0411);
  RecordPtr f = Load(figure);
  EXPECT_EQ(+f->nPaperSizeFigure, 1);
  EXPECT_EQ(+f->nCountry, 0x0411);
}

TEST(CapabilityDevice, MachineInfoRowsEndWithAZeroRow) {
  std::string longValue(128, 'v');  // fills the field without a terminator
  RecordPtr d = LoadBytes(MachineModel(
      {{"QN450-3", {{"DLNKVersion", "5.0"}, {"Note", longValue}}}, {"QN450-3S", {{"DLNKVersion", "4.0"}}}},
      2));
  ASSERT_EQ(+d->nMachineInfoCount, 3);
  const auto* rows = static_cast<const MachineInfoRow*>(d->pMachineInfo);
  EXPECT_STREQ(rows[0].szMachine, "QN450-3");
  ASSERT_EQ(+rows[0].nItemCount, 3);
  EXPECT_STREQ(rows[0].pItems[0].szKey, "DLNKVersion");
  EXPECT_STREQ(rows[0].pItems[0].szValue, "5.0");
  EXPECT_EQ(std::string(rows[0].pItems[1].szValue).size(), 127u);  // cut to its field
  EXPECT_EQ(rows[0].pItems[2].szKey[0], '\0');
  EXPECT_EQ(+rows[1].nItemCount, 2);
  EXPECT_EQ(rows[2].szMachine[0], '\0');
  EXPECT_EQ(+rows[2].pItems, nullptr);
}

// --- Damaged files ---------------------------------------------------------------------------------

TEST(CapabilityDamage, ItemCountsBeyondTheFileAreBounded) {
  // A machine claiming a million items and a list claiming a million entries get what the file holds.
  std::vector<uint8_t> bytes = MachineModel({{"QN450-3", {{"DLNKVersion", "5.0"}}}}, 1);
  vdfc::ModelBuilder b;
  b.section("MachineInfo", "raw:200").entry("M");
  uint32_t record = b.image().section("MachineInfo").records[0];
  uint32_t huge = 1000000;
  std::memcpy(&bytes[record + 32], &huge, 4);
  RecordPtr d = LoadBytes(bytes);
  const auto* rows = static_cast<const MachineInfoRow*>(d->pMachineInfo);
  EXPECT_LE(rows[0].nItemCount, static_cast<LONG>(bytes.size() / 160 + 1));

  vdfc::ModelBuilder list;
  list.section("Staple", "option").entry("StapleOff", u"Off", 0);
  vdfc::model::Image image = list.image();
  uint32_t section = image.section("Staple").offset;
  std::memcpy(&image.bytes[section + 52], &huge, 4);
  RecordPtr s = LoadBytes(image.bytes);
  ASSERT_NE(+s->pStaple, nullptr);
  EXPECT_LE(Walk<FinishingEntry>(s->pStaple), 1u);
}

TEST(CapabilityDamage, EveryCutAndFlippedByteOfTheShippedModelIsSafe) {
  std::vector<uint8_t> shipped = ReadFile(ShippedModelPath());
  ASSERT_FALSE(shipped.empty());
  RecordPtr whole = LoadBytes(shipped);
  // Cuts: every record still loads and frees; a cut before a section leaves its built-in value.
  for (size_t length = 0; length < shipped.size(); length += 97) {
    std::vector<uint8_t> cut(shipped.begin(), shipped.begin() + static_cast<std::ptrdiff_t>(length));
    RecordPtr d = LoadBytes(cut);
    ASSERT_NE(d, nullptr);
    if (length < 64) {
      EXPECT_EQ(+d->pPaperSize, nullptr);
    }
    modeldata_test::DumpCapability(*d);  // walks every list to its end row
  }
  // Random damage.
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    std::vector<uint8_t> damaged = shipped;
    for (int k = 0; k < 8; ++k) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    RecordPtr d = LoadBytes(damaged);
    ASSERT_NE(d, nullptr);
    modeldata_test::DumpCapability(*d);
  }
}

TEST(CapabilityDamage, SectionsCutOffKeepTheirBuiltInValues) {
  // The shipped model cut inside the Copies section: the sections before it are read, Copies and
  // every section behind it keep their built-in values.
  std::vector<uint8_t> shipped = ReadFile(ShippedModelPath());
  std::string path = ShippedModelPath();
  std::u16string wide(path.begin(), path.end());
  ModelDataFile* file = OpenModelFile(wide.c_str());
  ASSERT_NE(file, nullptr);
  DWORD copies = FindModelSection(file, "Copies");
  CloseModelFile(file);
  ASSERT_NE(copies, 0u);
  std::vector<uint8_t> cut(shipped.begin(), shipped.begin() + copies + 40);
  RecordPtr d = LoadBytes(cut);
  EXPECT_NE(+d->pPaperSize, nullptr);
  EXPECT_EQ(+d->nPaperLimitMaxWidth, 3048);
  EXPECT_EQ(+d->sCopiesMax, 0);
  EXPECT_EQ(+d->pInTray, nullptr);
  EXPECT_EQ(+d->byDevInfo_dmColor, 1);
  EXPECT_EQ(+d->nZoomMax, 400);
}
