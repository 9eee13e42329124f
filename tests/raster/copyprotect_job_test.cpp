// A copy-protect job played through the engine host on the hook table of the linked rendering core,
// with the model's copy-protect switch set to the driver's pattern in this process: the pattern
// stream is defined once, executed on every page, and the page's own drawing stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frame/jobsettings.h"
#include "jobctl_support.h"
#include "modeldata/cmndcdata.h"

namespace {

class CopyProtectJob : public JobControlTest {
 protected:
  void SetUp() override {
    JobControlTest::SetUp();
    cap_->CopyProtect = 256;  // "Driver": the driver draws the pattern (restored by TearDown)
  }
  // The printer's default settings with copy protect on, plain pattern laid over the page.
  std::vector<BYTE> CopyProtectDevMode() {
    std::vector<BYTE> dm = BaseDevMode();
    OEMDEV* oem = Oem(dm);
    oem->bCopyProtect = 1;
    oem->bCompositeMethod = 0;
    oem->nCPE_SS_Placement = 1;
    oem->nFixedStamp = 100;  // the own text below
    const char16_t text[] = u"ZQ";
    std::memset(oem->szCPText, 0, sizeof oem->szCPText);
    std::memcpy(oem->szCPText, text, sizeof text);
    Seal(dm);
    return dm;
  }
  static size_t CountExecCp0(const std::vector<pxl::Operator>& ops, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
      n += ops[i].name == "ExecStream" && ops[i].has("StreamName") && ops[i].text("StreamName") == "CP0";
    return n;
  }
};

TEST_F(CopyProtectJob, EveryPageExecutesThePatternStreamAndKeepsItsDrawing) {
  std::vector<BYTE> dm = CopyProtectDevMode();
  PlayedJob job = Play(dm, 2);
  for (const std::string& e : job.errors) ADD_FAILURE() << e;
  ASSERT_TRUE(job.ok);
  ASSERT_TRUE(job.doc.ok()) << job.doc.problemText();

  // The pattern's stream is defined once and holds its image.
  size_t defined = 0;
  for (const pxl::Operator* op : job.doc.all("BeginStream"))
    defined += op->has("StreamName") && op->text("StreamName") == "CP0";
  EXPECT_EQ(defined, 1u);
  ASSERT_NO_THROW(job.doc.streamBody("CP0"));
  const pxl::PxlStream& body = job.doc.streamBody("CP0");
  EXPECT_TRUE(std::any_of(body.ops.begin(), body.ops.end(), [](const pxl::Operator& op) {
    return op.name == "BeginImage";
  }));

  // Each printed page executes it and still draws its own mark.
  ASSERT_EQ(job.sides.size(), 2u) << job.doc.opNames();
  for (size_t k = 0; k < job.sides.size(); ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    const PrintedSide& side = job.sides[k];
    EXPECT_GT(std::count(side.ops.begin(), side.ops.end(), "ExecStream"), 0);
    EXPECT_EQ(side.marks, std::vector<int>{(int)k});
  }
  // Executions named "CP0" between each BeginPage and its EndPage.
  for (const pxl::PxlStream& stream : job.doc.pxl) {
    const std::vector<pxl::Operator>& ops = stream.ops;
    for (size_t i = 0; i < ops.size(); ++i) {
      if (ops[i].name != "BeginPage") continue;
      size_t end = i;
      while (end < ops.size() && ops[end].name != "EndPage") ++end;
      EXPECT_GT(CountExecCp0(ops, i, end), 0u) << "page at op " << i;
      i = end;
    }
  }

  // Without the job's copy-protect setting nothing of the pattern is sent.
  Oem(dm)->bCopyProtect = 0;
  Seal(dm);
  PlayedJob plain = Play(dm, 1);
  ASSERT_TRUE(plain.doc.ok()) << plain.doc.problemText();
  EXPECT_THROW(plain.doc.streamBody("CP0"), std::out_of_range);
}

}  // namespace
