// The Quality page through the tools, as a person uses them: zedq-sheet plays a script on the
// shipped driver's Quality page and writes the pictures and the device mode; zedq-print prints a
// job with that device mode and the printer file carries the choices.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>
#include <zplat/testkit.h>

#include <pxldump/pxl.h>

#include "settings/oemdev.h"
#include "common/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using ToolRun = runprogram::Captured;

class QualitySheetToolTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1); }
  void TearDown() override { unsetenv("ZEDQ_DRIVER_DIR"); }
  fs::path Dir() const { return root_.Path(); }
  ToolRun Run(std::vector<std::string> all) { return runprogram::RunCapturing(std::move(all), root_.Path()); }
  ToolRun Sheet(const std::string& script, const std::string& name) {
    const fs::path file = Dir() / (name + ".txt");
    std::ofstream(file) << script;
    return Run({ZEDQ_SHEET_TOOL, "-o", (Dir() / name).string(), file.string()});
  }
  zplat::test::FreshHostRoot root_;
};

TEST_F(QualitySheetToolTest, TheQualityPageFeedsTheMainJob) {
  ToolRun r = Sheet(
      "page Quality\n"
      "picture quality-page\n"
      "pick 1013 \"1200 dpi\"\n"
      "pick 1833 \"Black and White\"\n"
      "click \"Edge Strength\"\n"
      "pick 2348 Sharp\n"
      "pick 1028 Photo\n"
      "picture quality-changed\n"
      "ok\n",
      "quality");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("printing preferences: OK"), std::string::npos) << r.out;
  for (const char* change : {"byResolution: 0 -> 1", "nColorMode: 0 -> 1", "bEdgeType: 0 -> 1",
                             "nEdgeType: 0 -> 1", "nColorMatch: 0 -> 2"})
    EXPECT_NE(r.out.find(change), std::string::npos) << change << "\n" << r.out;
  // The pictures of the page for the shipped model, kept in the build folder.
  for (const char* picture : {"quality-page.png", "quality-changed.png"}) {
    const fs::path png = Dir() / "quality" / picture;
    ASSERT_GT(fs::file_size(png), 1000u) << picture;
    fs::copy_file(png, fs::path(ZEDQ_TEST_DIR) / (std::string("sheet-") + picture),
                  fs::copy_options::overwrite_existing);
  }

  const std::string prn = (Dir() / "out.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "quality" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("RESOLUTION").value_or(""), "1200");
  EXPECT_EQ(doc.pjlSet("EDGETYPE").value_or(""), "C");
  EXPECT_EQ(doc.pjlSet("COLORSETTING").value_or(""), "PHOTO");
  EXPECT_EQ(doc.pjlSet("COLORMODE").value_or(""), "BLACK");
  // The pages are drawn at 1200 dots per inch in gray.
  const pxl::Operator& session = doc.first("BeginSession");
  EXPECT_EQ(session.ints("UnitsPerMeasure"), (std::vector<int64_t>{1200, 1200}));
  ASSERT_GT(doc.count("SetColorSpace"), 0u);
  for (const pxl::Operator* o : doc.all("SetColorSpace"))
    EXPECT_EQ(o->ints("ColorSpace"), std::vector<int64_t>{1}) << "a page drawn in colour";
}

}  // namespace

namespace {

// The Color Adjustment dialog through zedq-sheet: values typed into the dialog opened from the
// Quality page reach the printed job's PJL header.
TEST_F(QualitySheetToolTest, ColorAdjustmentReachesThePrintedJob) {
  ToolRun r = Sheet(
      "page Quality\n"
      "click \"Color Adjustment...\"\n"
      "type 1453 20\n"
      "type 1459 -15\n"
      "type 2360 2\n"
      "picture color-adjustment\n"
      "ok\n"
      "ok\n",
      "coladj");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  for (const char* change : {"nMonoBrightness: 0 -> 20", "nMonoContrast: 0 -> -15", "nMonoDensity: 0 -> 2"})
    EXPECT_NE(r.out.find(change), std::string::npos) << change << "\n" << r.out;
  const fs::path png = Dir() / "coladj" / "color-adjustment.png";
  ASSERT_GT(fs::file_size(png), 1000u);
  fs::copy_file(png, fs::path(ZEDQ_TEST_DIR) / "sheet-color-adjustment.png",
                fs::copy_options::overwrite_existing);

  const std::string prn = (Dir() / "coladj.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "coladj" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("BRIGHTNESS").value_or(""), "+4");
  EXPECT_EQ(doc.pjlSet("CONTRAST").value_or(""), "-3");
  EXPECT_EQ(doc.pjlSet("DENSITYLEVEL").value_or(""), "+2");
}

}  // namespace
