// The output buffer to WritePrinter and the byte sink.
#include <zplat/spooler.h>

#include <string>

#include "frame/device.h"
#include "frame/output.h"
#include "rnd_test_support.h"

namespace {
class OutputBuffer : public RndFrameTest {};

TEST_F(OutputBuffer, SmallWritesWaitInTheBufferLargeOnesGoStraightThrough) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  GiveOutputBuffer(pdev);
  DWORD job = StartSpoolerDoc();
  ASSERT_NE(job, 0u);
  std::string a(511, 'a'), b(1, 'b'), c(600, 'c');
  EXPECT_TRUE(WriteOutput(pdev, a.data(), 511));
  EXPECT_EQ(pdev->outputHeld, 511u);
  EXPECT_EQ(zplat::test::JobBytes(job), "");
  EXPECT_TRUE(WriteOutput(pdev, b.data(), 1));  // 511 + 1 reaches the capacity: flush first
  EXPECT_EQ(pdev->outputHeld, 1u);
  EXPECT_EQ(zplat::test::JobBytes(job), a);
  EXPECT_TRUE(WriteOutput(pdev, c.data(), 600));  // flushes the held byte, then writes directly
  EXPECT_EQ(pdev->outputHeld, 0u);
  EXPECT_EQ(zplat::test::JobBytes(job), a + b + c);
  EXPECT_TRUE(pdev->flags & PDEVF_OUTPUT_WRITTEN);
  EndSpoolerDoc();
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(OutputBuffer, PartialWritesAreContinued) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  GiveOutputBuffer(pdev);
  DWORD job = StartSpoolerDoc();
  ZPlatLimitWritePrinter(100);
  std::string big(1000, 'x');
  EXPECT_TRUE(WriteOutput(pdev, big.data(), 1000));
  EXPECT_EQ(zplat::test::JobBytes(job), big);
  EndSpoolerDoc();
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(OutputBuffer, AfterAFailedWriteNothingMoreIsWritten) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  GiveOutputBuffer(pdev);
  DWORD job = StartSpoolerDoc();
  ZPlatFailWritePrinter(1, ERROR_WRITE_FAULT);  // the first call works, the second fails
  std::string a(600, 'a'), b(600, 'b');
  EXPECT_TRUE(WriteOutput(pdev, a.data(), 600));
  EXPECT_FALSE(WriteOutput(pdev, b.data(), 600));
  ZPlatResetSpoolerFaults();
  EXPECT_TRUE(pdev->flags & PDEVF_WRITE_FAILED);
  EXPECT_TRUE(WriteOutput(pdev, "cc", 2));  // buffered...
  EXPECT_FALSE(FlushOutput(pdev));          // ...and dropped
  EXPECT_FALSE(WriteOutput(pdev, b.data(), 600));
  EXPECT_EQ(zplat::test::JobBytes(job), a);
  EndSpoolerDoc();
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

TEST_F(OutputBuffer, DiscardedOutputIsDroppedAndCountsAsWritten) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  GiveOutputBuffer(pdev);
  DWORD job = StartSpoolerDoc();
  pdev->job.discardOutput = 1;
  std::string big(700, 'z');
  EXPECT_TRUE(WriteOutput(pdev, "ab", 2));
  EXPECT_TRUE(WriteOutput(pdev, big.data(), 700));
  EXPECT_TRUE(FlushOutput(pdev));
  EXPECT_TRUE(pdev->flags & PDEVF_OUTPUT_WRITTEN);
  EXPECT_EQ(zplat::test::JobBytes(job), "");
  EndSpoolerDoc();
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
}  // namespace
