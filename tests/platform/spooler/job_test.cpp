// Jobs: the bytes of WritePrinter arrive whole and in order in the job's file; job information,
// the queue, cancelling, forced failures and the state checks of the document calls.
#include <winbase.h>
#include <winspool.h>
#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using zplat::test::HostTest;
using zplat::test::JobBytes;
using zplat::test::OpenedPrinter;
using JobTest = HostTest;

DWORD StartDoc(HANDLE h, const char16_t* name = u"Report.txt") {
  DOC_INFO_1W doc{(LPWSTR)name, nullptr, (LPWSTR)u"RAW"};
  return StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc));
}

std::string Pattern(size_t size, unsigned seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = char((i * 131 + seed * 17 + (i >> 8)) & 0xFF);
  return s;
}

template <typename Info>
std::vector<BYTE> GetJob(HANDLE h, DWORD id, DWORD level) {
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(h, id, level, nullptr, 0, &needed));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(GetJobW(h, id, level, buffer.data(), needed, &needed)) << GetLastError();
  return buffer;
}

TEST_F(JobTest, WritePrinterBytesArriveWholeAndInOrderInTheJobsFile) {
  OpenedPrinter printer;
  DWORD id = StartDoc(printer);
  ASSERT_NE(0u, id);
  std::string expected;
  size_t sizes[] = {511, 1, 600, 0, 65536, 3, 120000, 7};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::string chunk = Pattern(sizes[i], unsigned(i));
    if (i == 2) {
      ASSERT_TRUE(StartPagePrinter(printer));
    }
    DWORD written = 12345;
    ASSERT_TRUE(WritePrinter(printer, chunk.data(), DWORD(chunk.size()), &written));
    EXPECT_EQ(chunk.size(), written);
    expected += chunk;
    if (i == 5) {
      ASSERT_TRUE(EndPagePrinter(printer));
    }
  }
  // While it spools, the job is in the queue.
  DWORD needed = 0, count = 0;
  EnumJobsW(printer, 0, 10, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> queue(needed);
  ASSERT_TRUE(EnumJobsW(printer, 0, 10, 1, queue.data(), needed, &needed, &count));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(id, reinterpret_cast<JOB_INFO_1W*>(queue.data())->JobId);
  EXPECT_TRUE(reinterpret_cast<JOB_INFO_1W*>(queue.data())->Status & JOB_STATUS_SPOOLING);
  ASSERT_TRUE(EndDocPrinter(printer));

  EXPECT_EQ(expected, JobBytes(id));
  EXPECT_EQ(id, zplat::LastJobId());
  auto info2 = GetJob<JOB_INFO_2W>(printer, id, 2);
  auto* j2 = reinterpret_cast<JOB_INFO_2W*>(info2.data());
  EXPECT_EQ(expected.size(), j2->Size);
  EXPECT_EQ(u"Report.txt", std::u16string(j2->pDocument));
  EXPECT_EQ(u"QN450-3", std::u16string(j2->pPrinterName));
  EXPECT_EQ(u"QN450-3 PCL XL", std::u16string(j2->pDriverName));
  EXPECT_EQ(u"RAW", std::u16string(j2->pDatatype));
  EXPECT_EQ(zplat::ProcessAccount().name, std::u16string(j2->pUserName));
  EXPECT_EQ(1u, j2->TotalPages);
  EXPECT_TRUE(j2->Status & JOB_STATUS_PRINTED);
  EXPECT_GE(j2->Submitted.wYear, 2024);
  auto info1 = GetJob<JOB_INFO_1W>(printer, id, 1);
  EXPECT_EQ(0u, std::u16string(reinterpret_cast<JOB_INFO_1W*>(info1.data())->pMachineName).find(u"\\\\"));
  // A printed job has left the queue.
  EXPECT_TRUE(EnumJobsW(printer, 0, 10, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(0u, count);
}

TEST_F(JobTest, AForcedWritePrinterFailureWritesNothingAndIsReported) {
  OpenedPrinter printer;
  DWORD id = StartDoc(printer);
  ASSERT_NE(0u, id);
  ZPlatFailWritePrinter(2, ERROR_WRITE_FAULT);
  std::string a = Pattern(100, 1), b = Pattern(200, 2), c = Pattern(300, 3);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, a.data(), 100, &written));
  ASSERT_TRUE(WritePrinter(printer, b.data(), 200, &written));
  EXPECT_FALSE(WritePrinter(printer, c.data(), 300, &written));
  EXPECT_EQ(DWORD(ERROR_WRITE_FAULT), GetLastError());
  EXPECT_EQ(0u, written);
  EXPECT_FALSE(WritePrinter(printer, c.data(), 300, &written));  // it keeps failing
  ZPlatResetSpoolerFaults();
  ZPlatLimitWritePrinter(64);
  ASSERT_TRUE(WritePrinter(printer, c.data(), 300, &written));
  EXPECT_EQ(64u, written);  // a short write is reported, not hidden
  ASSERT_TRUE(EndDocPrinter(printer));
  EXPECT_EQ(a + b + c.substr(0, 64), JobBytes(id));
}

TEST_F(JobTest, CancellingAJobStopsItsWritesAndRemovesIt) {
  OpenedPrinter printer;
  DWORD id = StartDoc(printer);
  std::string data = Pattern(50, 4);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, data.data(), 50, &written));
  {
    zplat::test::ImpersonateUser(u"stranger");  // neither owner nor administrator of the printer
    OpenedPrinter other;
    EXPECT_FALSE(SetJobW(other, id, 0, nullptr, JOB_CONTROL_CANCEL));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    zplat::test::ImpersonateUser(u"");
  }
  OpenedPrinter second;  // the owner cancels through another handle
  ASSERT_TRUE(SetJobW(second, id, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_FALSE(WritePrinter(printer, data.data(), 50, &written));
  EXPECT_EQ(DWORD(ERROR_PRINT_CANCELLED), GetLastError());
  EXPECT_TRUE(EndDocPrinter(printer));
  DWORD needed = 0;
  BYTE buffer[256];
  EXPECT_FALSE(GetJobW(printer, id, 1, buffer, sizeof buffer, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_NE(0, access(zplat::JobDataPath(id).c_str(), F_OK));
  EXPECT_FALSE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(JobTest, DocumentCallsCheckTheirState) {
  OpenedPrinter printer;
  DWORD written = 0;
  char byte = 'x';
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));
  EXPECT_EQ(DWORD(ERROR_SPL_NO_STARTDOC), GetLastError());
  EXPECT_FALSE(EndDocPrinter(printer));
  EXPECT_EQ(DWORD(ERROR_SPL_NO_STARTDOC), GetLastError());
  DOC_INFO_1W emf{(LPWSTR)u"x", nullptr, (LPWSTR)u"NT EMF 1.008"};
  EXPECT_EQ(0u, StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&emf)));
  EXPECT_EQ(DWORD(ERROR_INVALID_DATATYPE), GetLastError());
  EXPECT_EQ(0u, StartDocPrinterW(printer, 1, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  DWORD first = StartDoc(printer);
  ASSERT_NE(0u, first);
  EXPECT_EQ(0u, StartDoc(printer));
  EXPECT_EQ(DWORD(ERROR_INVALID_PRINTER_STATE), GetLastError());
  EXPECT_FALSE(WritePrinter(printer, nullptr, 1, &written));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, nullptr));
  ASSERT_TRUE(WritePrinter(printer, &byte, 1, &written));
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_EQ(first + 1, StartDoc(printer));  // ids go on
  EXPECT_TRUE(EndDocPrinter(printer));
}

TEST_F(JobTest, ClosingThePrinterFinishesAnOpenDocument) {
  DWORD id;
  std::string data = Pattern(1000, 9);
  {
    OpenedPrinter printer;
    id = StartDoc(printer);
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(printer, data.data(), 1000, &written));
  }
  EXPECT_EQ(data, JobBytes(id));
}

TEST_F(JobTest, ADamagedJobRecordIsReportedAndSkipped) {
  OpenedPrinter printer;
  DWORD id = StartDoc(printer);
  std::ofstream(zplat::HostPath("spool/jobs/" + std::to_string(id) + ".job"), std::ios::trunc)
      << "zedq-job 1\nid=";
  testing::internal::CaptureStderr();
  DWORD needed = 0, count = 5;
  EXPECT_TRUE(EnumJobsW(printer, 0, 10, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(0u, count);
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(".job"));
  DWORD written = 0;
  char byte = 'x';
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));  // the job no longer exists
  EXPECT_EQ(DWORD(ERROR_PRINT_CANCELLED), GetLastError());
}

}  // namespace
