// Jobs: the bytes of WritePrinter arrive whole and in order in the job's file; job information,
// the queue, cancelling, forced failures and the state checks of the document calls.
#include <winbase.h>
#include <winspool.h>
#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

std::string JobDataPathOf(DWORD id) {
  return zplat::JobDataPath(id);
}

std::string Path(const std::string& relative) {
  return zplat::HostPath("spool/jobs/" + relative);
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Prints a whole job of a few bytes and answers its id (0 when it failed).
DWORD PrintJob(const std::u16string& printerName, const std::string& bytes) {
  OpenedPrinter printer(0, printerName);
  DWORD id = StartDoc(printer);
  DWORD written = 0;
  if (!id || !WritePrinter(printer, (LPVOID)bytes.data(), DWORD(bytes.size()), &written) ||
      !EndDocPrinter(printer))
    return 0;
  return id;
}

// A damaged job record is reported and set aside; its last good copy takes its place when it has
// one, else the job is gone.
TEST_F(JobTest, ADamagedJobRecordIsRecoveredOrReportedAndSkipped) {
  for (bool withCopy : {true, false}) {
    SCOPED_TRACE(withCopy ? "with its last good copy" : "without a copy");
    OpenedPrinter printer;
    DWORD id = StartDoc(printer);
    ASSERT_NE(0u, id);
    std::string record = Path(std::to_string(id) + ".job");
    if (!withCopy) unlink((record + ".good").c_str());
    std::ofstream(record, std::ios::trunc) << "zedq-job 1\nid=";
    testing::internal::CaptureStderr();
    DWORD needed = 0, count = 5;
    EXPECT_EQ(!withCopy, EnumJobsW(printer, 0, 10, 1, nullptr, 0, &needed, &count) != FALSE);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(".job"));
    EXPECT_TRUE(Exists(record + ".damaged"));
    DWORD written = 0;
    char byte = 'x';
    if (withCopy) {
      EXPECT_NE(0u, needed);
      EXPECT_TRUE(WritePrinter(printer, &byte, 1, &written));
      EXPECT_TRUE(EndDocPrinter(printer));
    } else {
      EXPECT_EQ(0u, needed);
      EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));  // the job no longer exists
      EXPECT_EQ(DWORD(ERROR_PRINT_CANCELLED), GetLastError());
    }
  }
}

// The job counter may be damaged, stale or missing: the spooler never gives out an id that a
// stored job holds, so that no job's bytes are overwritten.
TEST_F(JobTest, ADamagedJobCounterNeverReusesAStoredJobsId) {
  std::string counter = Path("next-id");
  struct Case {
    const char* what;
    const char* counter;  // null: removed
    bool copyToo;         // the last good copy is damaged (or removed) as well
  } cases[] = {
      {"garbage", "x7\n", false},
      {"garbage, copy too", "\xff\xfe", true},
      {"stale", "1", true},
      {"zero", "0", true},
      {"empty", "", true},
      {"removed", nullptr, true},
      {"too big", "99999999999", true},
  };
  std::vector<std::pair<DWORD, std::string>> stored;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = std::string("job of ") + c.what;
    DWORD first = PrintJob(u"QN450-3", bytes);
    ASSERT_NE(0u, first);
    stored.push_back({first, bytes});
    if (c.counter)
      std::ofstream(counter, std::ios::trunc | std::ios::binary) << c.counter;
    else
      unlink(counter.c_str());
    if (c.copyToo) unlink((counter + ".good").c_str());
    testing::internal::CaptureStderr();
    std::string next = std::string("next of ") + c.what;
    DWORD id = PrintJob(u"QN450-3", next);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(0u, id);
    for (const auto& [old, oldBytes] : stored) EXPECT_NE(old, id);
    stored.push_back({id, next});
    for (const auto& [old, oldBytes] : stored) EXPECT_EQ(oldBytes, JobBytes(old)) << old;
    EXPECT_EQ(id, zplat::LastJobId());
  }
}

// Once the process that spooled a job has ended, the job is removed when it was printed (unless
// its printer keeps printed jobs) and when it was left unfinished by a run that was killed; so
// are spool files without a record and state files a killed run was writing.
TEST_F(JobTest, JobsOfEndedRunsAreRemovedUnlessTheirPrinterKeepsThem) {
  zplat::test::PrinterSetup keeping;
  keeping.attributes = PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
  zplat::test::MakePrinter(u"Keeper", keeping);
  DWORD own = PrintJob(u"QN450-3", "own");  // this process still runs: its job stays
  ASSERT_NE(0u, own);
  enum Run { kPrinted, kKept, kKilled };
  DWORD ids[3] = {};
  // Each run's document sweeps what the runs before it left.
  for (Run run : {kKilled, kKept, kPrinted}) {
    int channel[2];
    ASSERT_EQ(0, pipe(channel));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(channel[0]);
      DWORD id = 0;
      if (run == kKilled) {
        HANDLE h = nullptr;
        if (OpenPrinterW((LPWSTR)u"QN450-3", &h, nullptr)) {
          id = StartDoc(h);
          DWORD written = 0;
          WritePrinter(h, (LPVOID) "partial", 7, &written);
        }
        // A state file it was writing when it died.
        std::ofstream(Path("next-id.new." + std::to_string(getpid()) + ".0")) << "9";
      } else {
        id = PrintJob(run == kKept ? u"Keeper" : u"QN450-3", "whole");
      }
      ssize_t sent = write(channel[1], &id, sizeof id);
      _exit(sent == sizeof id && id != 0 ? 0 : 1);
    }
    close(channel[1]);
    DWORD id = 0;
    EXPECT_EQ(ssize_t(sizeof id), read(channel[0], &id, sizeof id));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ids[run] = id;
  }
  std::ofstream(Path("4000.spl")) << "no record";
  EXPECT_TRUE(Exists(JobDataPathOf(ids[kPrinted])));

  DWORD next = PrintJob(u"QN450-3", "next");  // the sweep comes with the next document
  ASSERT_NE(0u, next);
  EXPECT_FALSE(Exists(JobDataPathOf(ids[kPrinted])));
  EXPECT_FALSE(Exists(Path(std::to_string(ids[kPrinted]) + ".job")));
  EXPECT_FALSE(Exists(Path(std::to_string(ids[kPrinted]) + ".job.good")));
  EXPECT_EQ("whole", JobBytes(ids[kKept]));
  EXPECT_FALSE(Exists(JobDataPathOf(ids[kKilled])));
  EXPECT_FALSE(Exists(Path(std::to_string(ids[kKilled]) + ".job")));
  EXPECT_FALSE(Exists(Path("4000.spl")));
  EXPECT_EQ("own", JobBytes(own));
  EXPECT_EQ("next", JobBytes(next));
  for (DWORD id : ids) EXPECT_NE(id, next);
  // Nothing but the jobs that stay, their copies, the counter and the lock are left.
  std::vector<std::string> left;
  if (DIR* dir = opendir(zplat::HostPath("spool/jobs").c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') left.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected;
  for (DWORD id : {own, ids[kKept], next})
    for (const char* suffix : {".job", ".job.good", ".spl"}) expected.push_back(std::to_string(id) + suffix);
  for (const char* name : {"jobs.lock", "next-id", "next-id.good"}) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, left);
}

}  // namespace
