// The media-type index: tables per tray attribute with the model's Unknown rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "vdfc/builder.h"

namespace fs = std::filesystem;

namespace {

// Builds the record and the index from the bytes and hands both to the check.
template <typename Check>
void WithIndex(const std::vector<uint8_t>& bytes, Check check) {
  std::string path =
      (fs::temp_directory_path() / ("mediaindex_test_" + std::to_string(getpid()) + ".vdf")).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::u16string wide(path.begin(), path.end());
  ModelDataFile* file = OpenModelFile(wide.c_str());
  ASSERT_NE(file, nullptr);
  CMNDCDATA* data = Load_CmnDevCap(file);
  MediaTypeIndex* index = LoadMediaTypeIndex(file, data);
  ASSERT_NE(index, nullptr);
  check(*index);
  FreeMediaTypeIndex(index);
  Delete_CmnDevCap(data);
  CloseModelFile(file);
  fs::remove(path);
}

std::vector<std::string> Keywords(const OptionEntry* table) {
  std::vector<std::string> out;
  for (; table->szKeyword[0] != '\0'; ++table) out.push_back(table->szKeyword);
  return out;
}

}  // namespace

TEST(MediaTypeIndex, TablesFromListsWithUnknownRows) {
  vdfc::ModelBuilder b;
  b.section("OutPaperSize")
      .entry("UsePaperSize", u"Same", 357)
      .set("paper_id", int64_t{357})
      .entry("A4", u"A4", 9)
      .set("paper_id", int64_t{9})
      .entry("OutPaperAuto", u"Auto", 0)
      .entry("usepapersize", u"Kept", 1)
      .set("paper_id", int64_t{1});
  b.section("MediaPrePunched").entry("PrePunchedOn", u"On", 1);
  b.section("MediaWeight").entry("Heavy", u"Heavy paper of a long name", 4);
  b.section("MediaTypeList_Orient").item("MediaTypeList_Landscape", u"Landscape");
  b.section("MediaTypeList_Hole").item("mediatypelist_hole_unknown", u"Unknown");
  b.section("MediaTypeList_Size").item("MediaTypeList_Size_Unknown", u"");  // empty: no row
  WithIndex(b.bytes(), [](const MediaTypeIndex& index) {
    EXPECT_EQ(Keywords(index.pSizeTable), (std::vector<std::string>{"A4", "usepapersize"}));
    EXPECT_EQ(+index.pSizeTable[0].nValue, 9);
    EXPECT_EQ(+index.pSizeTable[0].dwSize, 144u);
    EXPECT_EQ(+index.pSizeTable[0].wIconId, 32515);
    ASSERT_EQ(Keywords(index.pOrientTable), (std::vector<std::string>{"MediaTypeList_Landscape"}));
    EXPECT_EQ(+index.pOrientTable[0].nValue, 2);
    EXPECT_EQ(Keywords(index.pHoleTable),
              (std::vector<std::string>{"PrePunchedOn", "MediaTypeList_Hole_Unknown"}));
    EXPECT_EQ(+index.pHoleTable[1].nValue, 255);
    EXPECT_EQ(std::u16string(index.pWeightTable[0].szName), u"Heavy paper of a long name");
    EXPECT_TRUE(Keywords(index.pTypeTable).empty());  // no MediaType list, no Unknown text
    EXPECT_TRUE(Keywords(index.pColorTable).empty());
  });
}

TEST(MediaTypeIndex, ShippedModelAndMissingArguments) {
  std::ifstream in(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  WithIndex(bytes, [](const MediaTypeIndex& index) {
    std::vector<std::string> sizes = Keywords(index.pSizeTable);
    EXPECT_EQ(sizes.front(), "A3");
    EXPECT_EQ(sizes.back(), "MediaTypeList_Size_Unknown");
    EXPECT_EQ(+index.pSizeTable[sizes.size() - 1].nValue, -1);
    EXPECT_EQ(Keywords(index.pOrientTable),
              (std::vector<std::string>{"MediaTypeList_Portrait", "MediaTypeList_Landscape",
                                        "MediaTypeList_Orient_Unknown"}));
    EXPECT_EQ(Keywords(index.pTypeTable).size(), 10u);
    EXPECT_EQ(Keywords(index.pColorTable).back(), "MediaTypeList_Color_Unknown");
  });
  EXPECT_EQ(LoadMediaTypeIndex(nullptr, nullptr), nullptr);
  FreeMediaTypeIndex(nullptr);
  WCHAR text[8];
  EXPECT_FALSE(GetSectionItemText(nullptr, "MediaTypeList_Orient", "x", text, 8));
}
