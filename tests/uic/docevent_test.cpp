// The document events of ZEDQ_UIC against the rendering core on one printer device context: the
// module is reached as the spooler reaches it, the DC's escapes go to the core's escape receiver
// (linked in) and are recorded, so each event's escapes, their buffers and what the core did with
// them are checked together.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <windows.h>
#include <winddiui.h>
#include <zplat/engine_host.h>
#include <zplat/gdi_printer.h>
#include <zplat/spooler.h>
#include <zplat/system.h>
#include <zplat/user.h>

#include "common/render_job.h"
#include "devicelink/userauthstore.h"
#include "frame/device.h"
#include "frame/escapes.h"
#include "rnd_test_support.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

namespace fs = std::filesystem;

using zplat::engine::PrinterPort;

typedef INT(WINAPI* PFN_DrvDocumentEvent)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

struct Sent {
  INT code;
  INT cbIn;
  INT cbOut;
  std::string in;
};

struct Recorder {
  RenderPdev* pdev = nullptr;
  std::vector<Sent> sent;
};

INT RecordEscape(void* context, INT code, INT cbIn, const void* in, INT cbOut, void* out) {
  auto* r = static_cast<Recorder*>(context);
  r->sent.push_back({code, cbIn, cbOut, in ? std::string(static_cast<const char*>(in), size_t(cbIn)) : ""});
  return INT(RenderEscape(r->pdev, ULONG(code), ULONG(cbIn), in, ULONG(cbOut), out));
}

class DocEventTest : public RndFrameTest {
 protected:
  void SetUp() override {
    RndFrameTest::SetUp();
    rec_.pdev = EnablePdev();
    ASSERT_NE(rec_.pdev, nullptr);
    GiveOutputBuffer(rec_.pdev);
    folder_ = fs::path(HostRoot()) / "driver";
    fs::create_directories(folder_);
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_UIC.DLL", folder_ / "ZEDQ_UIC.DLL");
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_DEV.VDF", folder_ / "ZEDQ_DEV.VDF");
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_PRC.DLL", folder_ / "ZEDQ_PRC.DLL");
    setenv("ZEDQ_DRIVER_DIR", folder_.c_str(), 1);
    event_ = reinterpret_cast<PFN_DrvDocumentEvent>(
        ZPlatGetPrinterInterfaceProc(printer_, "DrvDocumentEvent", &uic_));
    ASSERT_NE(event_, nullptr);
    MakeDc(0, 0, false);
  }
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
    if (rec_.pdev) {
      rec_.pdev->job.pageSegments = nullptr;
      rec_.pdev->job.pageSegmentCount = 0;
      DrvDisablePDEV(reinterpret_cast<DHPDEV>(rec_.pdev));
    }
    if (uic_) FreeLibrary(uic_);
    for (const char* name : {"ZEDQ_DRIVER_DIR", "ZEDQ_FAKE_FORM_MISSING", "ZEDQ_FAKE_BLANK_ANSWER",
                             "ZEDQ_FAKE_BLANK_LOG", "ZEDQ_FAKE_FORM_PATH"})
      unsetenv(name);
    RndFrameTest::TearDown();
  }
  void MakeDc(LONG width, LONG height, bool keepPixels) {
    if (dc_) DeleteDC(dc_);
    ZPLAT_PRINTER_DC_INFO info{};
    info.width = width ? width : 4800;
    info.height = height ? height : 6400;
    info.dpiX = info.dpiY = 600;
    info.physicalWidth = info.width;
    info.physicalHeight = info.height;
    info.bitsPerPixel = 24;
    info.keepPixels = keepPixels;
    info.escape = RecordEscape;
    info.context = &rec_;
    dc_ = ZPlatGdiCreatePrinterDC(&info);
    ASSERT_NE(dc_, nullptr);
  }
  OEMDEV* Oem() { return reinterpret_cast<OEMDEV*>(GetOemDev(rec_.pdev->pDevMode)); }
  DEVOPTION* DevOption() { return reinterpret_cast<DEVOPTION*>(rec_.pdev->pDevMode + 7904 + 132); }
  // Runs one event and returns the codes of the escapes it sent.
  std::vector<INT> Run(int event, ULONG cbIn = 0, PVOID pvIn = nullptr) {
    rec_.sent.clear();
    SetLastError(ERROR_DISK_FULL);  // what a failed hook left for the application
    EXPECT_EQ(event_(printer_, dc_, event, cbIn, pvIn, 0, nullptr), 1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    std::vector<INT> codes;
    for (const Sent& s : rec_.sent) codes.push_back(s.code);
    return codes;
  }
  const Sent* Find(INT code) const {
    for (const Sent& s : rec_.sent)
      if (s.code == code) return &s;
    return nullptr;
  }
  bool JobCancelled(DWORD id) {
    BYTE buffer[4096];
    DWORD needed = 0;
    if (!GetJobW(printer_, id, 1, buffer, sizeof buffer, &needed)) return true;
    return (reinterpret_cast<JOB_INFO_1W*>(buffer)->Status & (JOB_STATUS_DELETED | JOB_STATUS_DELETING)) != 0;
  }
  static std::u16string WindowsPath16(const fs::path& p) {
    std::string s = WindowsPath(p);
    return std::u16string(s.begin(), s.end());
  }
  static std::string WindowsPath(const fs::path& p) {
    std::string s = "Z:" + p.string();
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }
  HKEY OpenFormListKey() {
    HKEY key = nullptr;
    std::u16string path = u"Software\\VALMORE ESTRIX\\";
    WCHAR driver[260] = {};
    BYTE buffer[2048];
    DWORD needed = 0;
    EXPECT_TRUE(GetPrinterDriverW(printer_, nullptr, 1, buffer, sizeof buffer, &needed));
    path += reinterpret_cast<DRIVER_INFO_1W*>(buffer)->pName;
    path += u"\\QN450-3";
    (void)driver;
    RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    return key;
  }

  fs::path folder_;
  HMODULE uic_ = nullptr;
  PFN_DrvDocumentEvent event_ = nullptr;
  Recorder rec_;
  HDC dc_ = nullptr;
};

// Each event sends exactly its escapes, in order, with the buffer sizes the receiver expects.
TEST_F(DocEventTest, EachEventSendsItsEscapesInOrder) {
  struct Case {
    int event;
    std::vector<INT> codes;
  };
  const Case cases[] = {
      // STARTDOC: ... the user's record, the authentication's copy, settings and device options back
      {5, {0x10001, 0x10001, 0x30007, 0x30011, 0x10001, 0x2000F, 0x10001, 0x40004, 0x40020, 0x10001}},
      {6, {0x10001, 0x10001, 0x20015, 0x40005, 0x30007, 0x10001, 0x10001}},  // first STARTPAGE
      {7, {0x10001}},                                                        // ENDPAGE without a watermark
      {8, {0x10001}},                                                        // ENDDOC, blank check off
      {12, {0x3001B}},                                                       // ENDDOCPOST
      {13, {0x40003, 0x40031, 0x10001}},                                     // STARTDOCPOST
      {1, {}},
      {2, {}},
      {9, {}},
      {10, {}},
      {11, {}},
      {3, {}},
      {4, {}},
  };
  DWORD job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(Run(c.event, c.event == 13 ? sizeof job : 0, c.event == 13 ? &job : nullptr), c.codes);
    for (const Sent& s : rec_.sent) {
      SCOPED_TRACE(s.code);
      switch (s.code) {
        case 0x10001:
          EXPECT_EQ(s.cbOut, 36464);
          EXPECT_EQ(s.cbIn, 0);
          break;
        case 0x30007:
          EXPECT_EQ(s.cbIn, 27);
          break;
        case 0x30011:
          EXPECT_EQ(s.cbIn, 9);
          break;
        case 0x2000F:
          EXPECT_EQ(s.cbIn, 904);
          break;
        case 0x20015:
          EXPECT_EQ(s.cbIn, 903);
          break;
        case 0x40005:
          EXPECT_EQ(s.cbIn, 4472);
          break;
        case 0x40004:
          EXPECT_EQ(s.cbIn, 7664);
          break;
        case 0x40020:
          EXPECT_EQ(s.cbIn, 1504);
          break;
        case 0x40003:
        case 0x40031:
          EXPECT_EQ(s.cbOut, 4);
          break;
        default:
          EXPECT_EQ(s.cbIn, 0);
          break;
      }
    }
  }
}

// A user with nothing stored starts from the model's default output method (the shipped model's
// job retention default, 0), not from the job's own.
TEST_F(DocEventTest, TheUsersRecordStartsFromTheModelsDefaultOutputMethod) {
  // Nothing stored: no output method value in the user's printer key.
  if (HKEY key = OpenFormListKey()) {
    HKEY output = nullptr;
    if (RegOpenKeyExW(key, u"OutputMethod", 0, KEY_READ | KEY_WRITE, &output) == ERROR_SUCCESS) {
      RegDeleteValueW(output, u"OutputMethodValue");
      RegCloseKey(output);
    }
    RegCloseKey(key);
  }
  Oem()->nOutputMethod = 2;
  Run(5);
  const Sent* record = Find(0x2000F);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->in.size(), 904u);
  EXPECT_EQ(BYTE(record->in[504]), 0);  // nOutputMethod
  EXPECT_EQ(BYTE(record->in[350]), 1);  // nServerSetting of a fresh record
}

// STARTDOC hands the core the job identifier and the date it puts into the job header; the first
// page of another context gets the same identifier back from the user's snapshot.
TEST_F(DocEventTest, JobIdentifierAndDateReachTheCore) {
  // The bidirectional library beside the module hears of the job; the test holds the stand-in
  // loaded so that its call log survives the module's FreeLibrary.
  fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_BDC.DLL", folder_ / "ZEDQ_BDC.DLL");
  std::string bdcPath = WindowsPath(folder_ / "ZEDQ_BDC.DLL");
  std::u16string bdcWide(bdcPath.begin(), bdcPath.end());
  HMODULE bdc = LoadLibraryW(bdcWide.c_str());
  ASSERT_NE(bdc, nullptr);
  typedef DWORD(WINAPI * PFN_Query)(const char*, char*, DWORD);
  auto query = reinterpret_cast<PFN_Query>(GetProcAddress(bdc, "ZedqBdcStub_Query"));
  ASSERT_NE(query, nullptr);
  Run(5);
  char log[512] = {};
  query("log", log, sizeof log);
  FreeLibrary(bdc);
  const Sent* id = Find(0x30007);
  ASSERT_NE(id, nullptr);
  ASSERT_EQ(id->in.size(), 27u);
  EXPECT_EQ(id->in[26], '\0');
  std::string text = id->in.substr(0, 26);
  EXPECT_EQ(text.substr(0, 6), "ACDE48");  // this machine has no NetBIOS adapter status
  for (char c : text) EXPECT_TRUE(isdigit(c) || (c >= 'A' && c <= 'F')) << text;
  EXPECT_EQ(std::string(rec_.pdev->job.jobIdText), text);
  EXPECT_EQ(std::string(log), "BdcSetNotifyPrint(" + text + ", QN450-3)\n");
  const Sent* date = Find(0x30011);
  ASSERT_NE(date, nullptr);
  SYSTEMTIME st{};
  GetLocalTime(&st);
  char expected[16];
  snprintf(expected, sizeof expected, "%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
  EXPECT_EQ(std::string(rec_.pdev->job.dateText), expected);

  memset(rec_.pdev->job.jobIdText, 0, sizeof rec_.pdev->job.jobIdText);
  Run(6);
  EXPECT_EQ(std::string(rec_.pdev->job.jobIdText), text);
  // A second page restores nothing.
  rec_.pdev->pagesStarted = 1;
  std::vector<INT> second = Run(6);
  EXPECT_EQ(std::find(second.begin(), second.end(), 0x30007), second.end());
}

// A machine with a network adapter: its address is in none of its jobs' identifiers (every job
// header carries the identifier to the printer and into spooled job files); the identifier keeps
// its form, 26 hexadecimal digits.
TEST_F(DocEventTest, TheMachinesNetworkAddressIsNotInItsJobIdentifiers) {
  setenv("ZPLAT_NETBIOS_ADAPTER", "021122334455", 1);
  std::vector<std::string> ids;
  for (int i = 0; i < 2; ++i) {
    Run(5);
    const Sent* id = Find(0x30007);
    ASSERT_NE(id, nullptr);
    ids.push_back(id->in.substr(0, 26));
  }
  unsetenv("ZPLAT_NETBIOS_ADAPTER");
  for (const std::string& id : ids) {
    EXPECT_EQ(id.find("021122334455"), std::string::npos) << id;
    EXPECT_TRUE(std::regex_match(id, std::regex("ACDE48[0-9A-F]{20}"))) << id;
  }
}

// What a job stores for the device contexts that render it (the user's enciphered credentials,
// the job identifier) leaves the user's registry when the job ends. When the spooler renders the
// job later from its spooled pages, it stays until that rendering has ended.
TEST_F(DocEventTest, AJobsStoredCredentialsDoNotOutliveTheJob) {
  const char16_t* names[] = {u"UserAuth", u"UserAuth_MiddleServer", u"UserAuthSet", u"DriverJobId",
                             u"DevOptAuthType"};
  auto stored = [&] {
    HKEY key = OpenFormListKey();
    int n = 0;
    if (key) {
      for (const char16_t* name : names)
        n += RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      RegCloseKey(key);
    }
    return n;
  };
  for (SHORT emf : {0, 1}) {
    SCOPED_TRACE(emf ? "spooled pages" : "printed directly");
    DevOption()->nEMFSpool = emf;
    rec_.pdev->pagesStarted = 0;
    DWORD job = StartSpoolerDoc();
    Run(5);
    EXPECT_EQ(stored(), 5);
    Run(13, sizeof job, &job);
    Run(6);
    Run(7);
    Run(8);
    EndSpoolerDoc();
    Run(12);
    if (emf) {
      EXPECT_EQ(stored(), 5);
      // The spooler's rendering: its first page gets the records back, its end removes them.
      rec_.pdev->pagesStarted = 0;
      std::vector<INT> page = Run(6);
      EXPECT_NE(std::find(page.begin(), page.end(), 0x20015), page.end());
      Run(7);
      Run(8);
      Run(12);
    }
    EXPECT_EQ(stored(), 0);
  }
}

// A selected form file that is missing stops the job at STARTDOC through the discard switch only;
// STARTDOCPOST then finds the switch and cancels the spooler job.
TEST_F(DocEventTest, MissingFormFileCancelsTheJobAtStartDocPost) {
  setenv("ZEDQ_FAKE_FORM_MISSING", "1", 1);
  DWORD job = StartSpoolerDoc();
  ASSERT_NE(job, 0u);
  std::vector<INT> codes = Run(5);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 0x40030), codes.end());
  EXPECT_EQ(rec_.pdev->job.discardOutput, 1u);
  EXPECT_FALSE(JobCancelled(job));
  Run(13, sizeof job, &job);
  EXPECT_TRUE(JobCancelled(job));
  EndSpoolerDoc();
}

// A job that another machine sent, on a system older than version 6, has its authentication items
// switched off at STARTDOC and at every page; the same job from this machine, or on a newer system,
// keeps them.
TEST_F(DocEventTest, ARemoteJobOnAnOlderSystemHasItsAuthenticationSwitchedOff) {
  DWORD job = StartSpoolerDoc();
  ASSERT_NE(job, 0u);
  rec_.pdev->jobId = job;  // the job the core received at its start of document
  rec_.pdev->pagesStarted = 1;
  struct Case {
    DWORD major;
    const char16_t* computer;  // this computer's name while the events run (null: the one that sent the job)
    bool off;
  } cases[] = {
      {5, nullptr, false}, {5, u"PRINTSERVER", true}, {4, u"PRINTSERVER", true}, {10, u"PRINTSERVER", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << (c.computer ? " other machine" : " this machine"));
    zplat::test::SetWindowsVersion(c.major, 0, 2195);
    ZPlatSetComputerName(c.computer);
    for (int event : {5, 6}) {
      std::vector<INT> codes = Run(event);
      EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x30014), c.off ? 1 : 0) << "event " << event;
    }
    ZPlatSetComputerName(nullptr);
  }
  zplat::test::SetWindowsVersion(10, 0, 19045);
  EndSpoolerDoc();
}

// The blank-page question at ENDDOC: the pages at least nChkBlankRatio percent blank are listed;
// "print" changes nothing, "do not print" keeps the stored pages from the printer and cancels the
// job.
TEST_F(DocEventTest, BlankPageQuestionPrintAndCancel) {
  Oem()->bChkBlankRatio = 1;
  Oem()->nChkBlankRatio = 75;
  DevOption()->nEMFSpool = 0;
  PageSegment pages[3]{};
  const float covered[3] = {0.5f, 0.25f, 0.0f};  // 50 %, 75 % (exactly the ratio) and 100 % blank
  for (int i = 0; i < 3; ++i) {
    pages[i].kind = i + 2;
    pages[i].pageOrdinal = i + 1;
    pages[i].ticket.coverageRatio = covered[i];
  }
  rec_.pdev->job.pageSegments = pages;
  rec_.pdev->job.pageSegmentCount = 3;
  fs::path log = fs::path(HostRoot()) / "blank.log";
  setenv("ZEDQ_FAKE_BLANK_LOG", log.c_str(), 1);
  for (const char* answer : {"6", "7"}) {
    SCOPED_TRACE(answer);
    setenv("ZEDQ_FAKE_BLANK_ANSWER", answer, 1);
    rec_.pdev->job.skipStoredReplay = 0;
    DWORD job = StartSpoolerDoc();
    rec_.pdev->job.lastJobId = job;
    std::vector<INT> codes = Run(8);
    std::ifstream in(log);
    std::string listed;
    std::getline(in, listed);
    EXPECT_EQ(listed, "2,3|1");
    const bool cancel = std::string(answer) == "7";
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 0x60002) != codes.end(), cancel);
    EXPECT_EQ(rec_.pdev->job.skipStoredReplay, cancel ? 1u : 0u);
    EXPECT_EQ(JobCancelled(job), cancel);
    EndSpoolerDoc();
  }
  // With EMF spooling on the question is never asked.
  fs::remove(log);
  DevOption()->nEMFSpool = 1;
  Run(8);
  EXPECT_FALSE(fs::exists(log));
}

// A form-registration job: STARTDOCPOST creates the form file with its header and lists it;
// the first page hands the open file to the core, which accepts it (its header checked there).
TEST_F(DocEventTest, FormCaptureWritesHeaderListsFileAndHandsItOver) {
  Oem()->bCreateForm = 1;
  Oem()->nOverlay_Switch_op = 1;
  Oem()->nColorMode = 1;
  Oem()->nOrientation = 2;
  fs::path form = fs::path(HostRoot()) / "letterhead.frm";
  setenv("ZEDQ_FAKE_FORM_PATH", WindowsPath(form).c_str(), 1);
  DWORD job = StartSpoolerDoc();
  std::vector<INT> startdoc = Run(5);
  EXPECT_EQ(std::find(startdoc.begin(), startdoc.end(), 0x40030), startdoc.end());
  Run(13, sizeof job, &job);
  ASSERT_TRUE(fs::exists(form));
  std::ifstream in(form, std::ios::binary);
  std::string header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(header.size(), 224u);
  EXPECT_EQ(header.substr(0, 4), "QFM1");
  EXPECT_EQ(header[4], 2);
  EXPECT_EQ(static_cast<unsigned char>(header[6]), 224);
  EXPECT_EQ(std::string(header.c_str() + 16), "Letterhead");
  EXPECT_EQ(header[88], 1);  // black and white
  EXPECT_EQ(header[90], 2);  // landscape
  HKEY key = OpenFormListKey();
  ASSERT_NE(key, nullptr);
  DWORD count = 0, last = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"FormCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size), 0);
  size = 4;
  EXPECT_EQ(
      RegQueryValueExW(key, u"FormLastAccessed", nullptr, nullptr, reinterpret_cast<BYTE*>(&last), &size), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(last, 1u);
  RegCloseKey(key);

  std::vector<INT> page = Run(6);
  EXPECT_NE(std::find(page.begin(), page.end(), 0x40001), page.end());
  EXPECT_NE(rec_.pdev->job.formFileHandle, INVALID_HANDLE_VALUE);
  EXPECT_NE(rec_.pdev->job.formFileHandle, nullptr);
  // A second page does not open the file again.
  rec_.pdev->pagesStarted = 1;
  page = Run(6);
  EXPECT_EQ(std::find(page.begin(), page.end(), 0x40001), page.end());
  EndSpoolerDoc();
}

// The form list is the user's to edit, and the core writes into whatever file it is handed, in
// the spooler too. An entry changed to name a file outside the form folders, a path stepping out
// of them, a link out of them or a file that is not a form is never handed over, and the file it
// names keeps its contents.
TEST_F(DocEventTest, AnEditedFormEntryCannotMakeTheCoreOverwriteAnotherFile) {
  Oem()->bCreateForm = 1;
  Oem()->nOverlay_Switch_op = 1;
  fs::create_directories(fs::path(HostRoot()) / "forms");
  fs::create_directories(fs::path(HostRoot()) / "system");
  setenv("ZEDQ_FAKE_FORM_PATH", WindowsPath(fs::path(HostRoot()) / "forms" / "letterhead.frm").c_str(), 1);
  DWORD job = StartSpoolerDoc();
  Run(5);
  Run(13, sizeof job, &job);
  // Files that must stay as they are; the one outside even looks like a form.
  std::string formLike(224, '\0');
  formLike.replace(0, 4, "QFM1");
  formLike[4] = 2;
  formLike[6] = char(224);
  formLike += "KEEP";
  const fs::path victim = fs::path(HostRoot()) / "system" / "victim.frm";
  const fs::path notes = fs::path(HostRoot()) / "forms" / "notes.txt";
  std::ofstream(victim, std::ios::binary) << formLike;
  std::ofstream(notes, std::ios::binary) << "not a form";
  fs::create_symlink(victim, fs::path(HostRoot()) / "forms" / "link.frm");
  const std::string forms = WindowsPath(fs::path(HostRoot()) / "forms");
  const struct {
    const char* what;
    std::string entry;
  } cases[] = {
      {"a file in another folder", WindowsPath(victim)},
      {"a path stepping out of the form folder", forms + "\\..\\system\\victim.frm"},
      {"a link in the form folder", forms + "\\link.frm"},
      {"a file in the form folder that is not a form", forms + "\\notes.txt"},
  };
  HKEY key = OpenFormListKey();
  ASSERT_NE(key, nullptr);
  for (const auto& c : cases) {
    std::u16string entry(c.entry.begin(), c.entry.end());
    ASSERT_EQ(RegSetValueExW(key, u"Form1", 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.c_str()),
                             DWORD((entry.size() + 1) * 2)),
              0);
    std::vector<INT> page = Run(6);
    EXPECT_EQ(std::find(page.begin(), page.end(), 0x40001), page.end()) << c.what;
    EXPECT_TRUE(rec_.pdev->job.formFileHandle == INVALID_HANDLE_VALUE || !rec_.pdev->job.formFileHandle)
        << c.what;
  }
  RegCloseKey(key);
  std::ifstream in(victim, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), formLike);
  std::ifstream inNotes(notes, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(inNotes)), std::istreambuf_iterator<char>()),
            "not a form");
  EndSpoolerDoc();
}

// Cancelling the form-file dialog stops the job: discard switch, spooler job cancelled, no file
// and no list entry.
TEST_F(DocEventTest, FormDialogCancelledStopsTheJob) {
  Oem()->bCreateForm = 1;
  Oem()->nOverlay_Switch_op = 1;
  DWORD job = StartSpoolerDoc();
  Run(5);
  std::vector<INT> codes = Run(13, sizeof job, &job);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 0x40030), codes.end());
  EXPECT_EQ(rec_.pdev->job.discardOutput, 1u);
  EXPECT_TRUE(JobCancelled(job));
  HKEY key = OpenFormListKey();
  DWORD count = 0, size = 4;
  if (key) {
    EXPECT_NE(RegQueryValueExW(key, u"FormCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
              0);
    RegCloseKey(key);
  }
  EndSpoolerDoc();
}

// A form list whose count is damaged is left alone, and the file created for the form goes again:
// nothing half done.
TEST_F(DocEventTest, FailedFormCaptureLeavesNoFileOrEntry) {
  Oem()->bCreateForm = 1;
  Oem()->nOverlay_Switch_op = 1;
  fs::path form = fs::path(HostRoot()) / "broken.frm";
  setenv("ZEDQ_FAKE_FORM_PATH", WindowsPath(form).c_str(), 1);
  DWORD job = StartSpoolerDoc();
  Run(5);
  HKEY key = nullptr;
  {
    HKEY probe = OpenFormListKey();
    if (probe) RegCloseKey(probe);
  }
  // Create the list key with a count of the wrong type.
  BYTE buffer[2048];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 1, buffer, sizeof buffer, &needed));
  std::u16string path = u"Software\\VALMORE ESTRIX\\";
  path += reinterpret_cast<DRIVER_INFO_1W*>(buffer)->pName;
  path += u"\\QN450-3";
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      0);
  ASSERT_EQ(RegSetValueExW(key, u"FormCount", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"two"), 8), 0);
  Run(13, sizeof job, &job);
  EXPECT_FALSE(fs::exists(form));
  DWORD type = 0, size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExW(key, u"FormCount", nullptr, &type, buffer, &size), 0);
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_NE(RegQueryValueExW(key, u"Form1", nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_NE(RegQueryValueExW(key, u"FormLastAccessed", nullptr, nullptr, nullptr, nullptr), 0);
  RegCloseKey(key);
  // The job itself runs on: no page gets a form file.
  std::vector<INT> page = Run(6);
  EXPECT_EQ(std::find(page.begin(), page.end(), 0x40001), page.end());
  EndSpoolerDoc();
}

// The client watermark: ENDPAGE tells the core before and after, saves and restores its graphics
// state around the drawing, and the text lands on the page.
TEST_F(DocEventTest, WatermarkIsStampedAtEndPage) {
  MakeDc(400, 600, true);
  rec_.pdev->surfaceGeometry[0].printWidthDots = 400;
  rec_.pdev->surfaceGeometry[0].printHeightDots = 600;
  OEMDEV* oem = Oem();
  oem->bWmk = 1;
  lstrcpynW(oem->WmkInfo.szWmkStr, u"DRAFT", 129);
  lstrcpynW(oem->WmkInfo.szFontName, u"Arial", 32);
  oem->WmkInfo.nStyle = 1;
  oem->WmkInfo.wSize = 72;
  oem->WmkInfo.crColor = 0x0000FF;
  oem->WmkInfo.nAngle = 0;
  oem->WmkInfo.ptWmkPos = {0, 0};
  oem->WmkInfo.wFrame = 3;
  oem->WmkInfo.bFstPg = 0;
  oem->nResoH = oem->nResoV = 100;
  oem->nColorMode = 1;
  rec_.pdev->pageOrdinal = 1;
  EXPECT_EQ(Run(7), (std::vector<INT>{0x10001, 0x20001, 0x60003, 0x60004, 0x20001}));
  std::string on = rec_.sent[1].in, off = rec_.sent[4].in;
  EXPECT_EQ(on, std::string("\x01\0\0\0", 4));
  EXPECT_EQ(off, std::string(4, '\0'));
  EXPECT_EQ(rec_.pdev->job.watermarkDrawing, 0u);
  // Grey of pure red is (30 x 255) / 100 = 76 in all three channels, around the page centre.
  int grey = 0;
  for (int y = 200; y < 400; ++y)
    for (int x = 100; x < 300; ++x) {
      COLORREF c = GetPixel(dc_, x, y);
      if (c == RGB(76, 76, 76)) ++grey;
    }
  EXPECT_GT(grey, 50);
  // First page only: a later page is left alone; on a 2-up sheet the first logical page of the
  // first sheet counts, the second does not.
  oem->WmkInfo.bFstPg = 1;
  oem->bNup = 1;
  oem->nNup = 2;
  rec_.pdev->pageOrdinal = 2;
  rec_.pdev->job.sheetPageCounter = 1;
  EXPECT_EQ(Run(7).size(), 5u);
  rec_.pdev->job.sheetPageCounter = 2;
  EXPECT_EQ(Run(7), (std::vector<INT>{0x10001}));
  oem->bNup = 0;
  oem->WmkInfo.bFstPg = 1;
  rec_.pdev->pageOrdinal = 2;
  EXPECT_EQ(Run(7), (std::vector<INT>{0x10001}));
}

// A job whose device mode the 64-bit host stamped for a 32-bit application (SPLWOW64.EXE) on a
// connection gets the feature block at its first page: the core keeps it and switches the flagged
// settings off in its own copy (on version 6 and later: PowerPoint job control, and the overlay
// when the watermark is also on).
TEST_F(DocEventTest, FeatureBlockReachesTheCoreAtTheFirstPage) {
  OEMDEV* oem = Oem();
  memset(oem->szHostProgram, 0, sizeof oem->szHostProgram);
  lstrcpynW(oem->szHostProgram, u"splwow64.exe", 16);
  oem->bRemotePrinter = 1;
  oem->dwOSMajor = 10;
  oem->dwOSPlatform = VER_PLATFORM_WIN32_NT;
  oem->bPPTRmvWhiteBkg = 1;
  oem->bWmk = 1;
  oem->bOverlay = 1;
  oem->nOverlay_Switch_op = 2;
  oem->nFormListPos = 0;
  std::vector<INT> codes = Run(6);
  const Sent* block = Find(0x3001A);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->cbIn, 9204);
  auto flag = [&](int i) {
    DWORD v;
    memcpy(&v, block->in.data() + i * 708 + 704, 4);
    return v;
  };
  EXPECT_EQ(flag(5), 1u);
  EXPECT_EQ(flag(8), 1u);
  EXPECT_EQ(flag(0), 0u);  // the watermark itself is kept on version 6 and later
  EXPECT_NE(std::find(codes.begin(), codes.end(), 0x3001C), codes.end());
  EXPECT_EQ(std::find(codes.begin(), codes.end(), 0x3001B), codes.end());
  EXPECT_EQ(Oem()->bPPTRmvWhiteBkg, 0);
  EXPECT_EQ(Oem()->nOverlay_Switch_op, 0);
  EXPECT_EQ(Oem()->bWmk, 1);
  EXPECT_NE(rec_.pdev->job.jobFeatureBlock, nullptr);
  // ENDDOCPOST drops it.
  Run(12);
  EXPECT_EQ(rec_.pdev->job.jobFeatureBlock, nullptr);
}

// On Windows NT 4.0 the job's watermark is looked up again at RESETDCPOST: a stored copy that
// differs from the printer's current record is replaced in the core, with a list position beyond
// the lists reset to 0.
TEST_F(DocEventTest, Nt4RefreshesTheWatermarkInTheCore) {
  OEMDEV* oem = Oem();
  oem->bWmk = 1;
  oem->wWmkListPos = 7;
  lstrcpynW(oem->WmkInfo.szWmkTitle, u"Old title", 32);
  lstrcpynW(oem->WmkInfo.szWmkStr, u"OLD", 129);
  EXPECT_EQ(Run(4), std::vector<INT>{});  // not on this system
  ZPlatSetWindowsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT, u"Service Pack 6");
  std::vector<INT> codes = Run(4);
  ZPlatSetWindowsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT, u"");
  EXPECT_EQ(codes, (std::vector<INT>{0x10001, 0x30018}));
  ASSERT_EQ(rec_.sent.back().cbIn, 451);
  EXPECT_EQ(Oem()->wWmkListPos, 0);
  EXPECT_EQ(std::u16string(Oem()->WmkInfo.szWmkTitle), u"Confidential");
  EXPECT_EQ(std::u16string(Oem()->WmkInfo.szWmkStr), u"CONFIDENTIAL");
  // The same watermark again: nothing is sent.
  ZPlatSetWindowsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT, u"Service Pack 6");
  codes = Run(4);
  ZPlatSetWindowsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT, u"");
  EXPECT_EQ(codes, (std::vector<INT>{0x10001}));
}

// Print-time authentication at STARTDOC with the stand-in ZEDQ_PRC's dialog and device talks: the
// dialog's entries reach the core, a failed verification asks whether to try again (Yes: the
// dialog again, No: the job is dropped), without the dialog a failure stops the job with one
// message, and the key is fetched when nothing was verified.
TEST_F(DocEventTest, PrintTimeAuthenticationAsksVerifiesAndHandsTheEntriesToTheCore) {
  fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_DLG.DLL", folder_ / "ZEDQ_DLG.DLL");
  const std::string log = (folder_ / "printstart.log").string();
  struct Case {
    const char* name;
    SHORT popup, verify;
    const char16_t* address;               // manual address ("" none)
    const char* codes;                     // the device's answers to successive verifications
    std::vector<const char16_t*> dialogs;  // per dialog the user name typed and OK, or null: Cancel
    std::vector<int> answers;              // the answers to the message boxes
    bool stopped;
    const char16_t* user;  // the user the core ends with (not stopped)
    std::vector<std::string> calls;
    std::vector<std::u16string> boxes;
  };
  const std::u16string retry =
      u"The password is not correct.\nDo you want to enter the authentication settings again?";
  const Case cases[] = {
      {"verified at once",
       1,
       1,
       u"192.0.2.40",
       "0",
       {u"alice"},
       {},
       false,
       u"alice",
       {"GetAuthCapability", "Verify user=alice host=192.0.2.40"},
       {}},
      {"refused, Yes, then verified",
       1,
       1,
       u"192.0.2.40",
       "5,0",
       {u"alise", u"alice"},
       {IDYES},
       false,
       u"alice",
       {"GetAuthCapability", "Verify user=alise host=192.0.2.40", "Verify user=alice host=192.0.2.40"},
       {retry}},
      {"refused, No",
       1,
       1,
       u"192.0.2.40",
       "5",
       {u"alise"},
       {IDNO},
       true,
       nullptr,
       {"GetAuthCapability", "Verify user=alise host=192.0.2.40"},
       {retry}},
      {"dialog cancelled", 1, 1, u"192.0.2.40", "0", {nullptr}, {}, true, nullptr, {"GetAuthCapability"}, {}},
      {"no dialog, refused",
       0,
       1,
       u"192.0.2.40",
       "5",
       {},
       {IDOK},
       true,
       nullptr,
       {"GetAuthCapability", "Verify user=stored host=192.0.2.40"},
       {u"The password is not correct.\nThe job was not printed."}},
      {"no dialog, verified",
       0,
       1,
       u"192.0.2.40",
       "0",
       {},
       {},
       false,
       u"stored",
       {"GetAuthCapability", "Verify user=stored host=192.0.2.40"},
       {}},
      {"no address: the entries cannot be verified, so nothing is asked and the job stops",
       1,
       1,
       u"",
       "5",
       {},
       {IDOK},
       true,
       nullptr,
       {"GetAuthCapability"},
       {u"The job was not printed."}},
      {"neither dialog nor verification",
       0,
       0,
       u"192.0.2.40",
       "5",
       {},
       {},
       false,
       u"stored",
       {"GetAuthCapability", "GetEncryptionKey user=stored host=192.0.2.40"},
       {}},
  };
  typedef void(WINAPI * PFN_Reset)();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zplat::ResetUser();
    fs::remove(log);
    setenv("ZEDQ_FAKE_PRINTSTART_LOG", log.c_str(), 1);
    setenv("ZEDQ_FAKE_VERIFY", c.codes, 1);
    setenv("ZEDQ_FAKE_VERIFY_KEY", "AuthIllegalPassword", 1);
    HMODULE prc = GetModuleHandleW((WindowsPath16(folder_ / "ZEDQ_PRC.DLL")).c_str());
    ASSERT_NE(prc, nullptr);
    reinterpret_cast<PFN_Reset>(reinterpret_cast<void*>(GetProcAddress(prc, "FakeResetVerify")))();
    rec_.pdev->job.discardOutput = 0;
    DEVOPTION* dev = DevOption();
    dev->nPopupAuthenticDlg = c.popup;
    dev->nVerifyAuthentic = c.verify;
    dev->anOptionValue[7] = 1;  // the model's "DevUserAuthentication": by the device
    dev->bCustomAcquisition = 2;
    memset(dev->szIPAddress, 0, sizeof dev->szIPAddress);
    memcpy(dev->szIPAddress, c.address, std::char_traits<char16_t>::length(c.address) * 2);
    // The user's stored entries, which STARTDOC hands to the core before the authentication.
    OEMDEV stored{};
    memcpy(stored.szUserName, u"stored", 12);
    ASSERT_TRUE(SaveUserAuthInfo(printer_, u"VALMORE ESTRIX", &stored));
    for (const char16_t* typed : c.dialogs)
      zplat::PushDialogScript([typed](HWND d) {
        if (typed) zplat::TypeText(GetDlgItem(d, 2172), typed);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(typed ? IDOK : IDCANCEL, BN_CLICKED), 0);
      });
    for (int a : c.answers) zplat::PushMessageBoxAnswer(a);
    std::vector<INT> codes = Run(5);
    EXPECT_EQ(zplat::DialogLog().size(), c.dialogs.size());
    std::vector<std::u16string> boxes;
    for (const auto& m : zplat::MessageBoxLog()) {
      boxes.push_back(m.text);
      EXPECT_EQ(m.caption, u"Information");  // the model's message 8
      EXPECT_EQ(m.type, UINT(MB_ICONINFORMATION | (c.popup && c.address[0] ? MB_YESNO : MB_OK)));
    }
    EXPECT_EQ(boxes, c.boxes);
    std::ifstream in(log);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    EXPECT_EQ(calls, c.calls);
    // The stop is the discard switch; the entries go over only for a job that goes on; the device
    // options always.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x40002), c.stopped ? 1 : 0);
    EXPECT_EQ(rec_.pdev->job.discardOutput, c.stopped ? 1u : 0u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x40004), c.stopped ? 0 : 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x40020), 1);
    if (!c.stopped) {
      EXPECT_EQ(std::u16string(Oem()->szUserName), c.user);
    }
  }
  for (const char* name : {"ZEDQ_FAKE_PRINTSTART_LOG", "ZEDQ_FAKE_VERIFY", "ZEDQ_FAKE_VERIFY_KEY"})
    unsetenv(name);
  zplat::ResetUser();
}

// Whole jobs: the module's document events around ZEDQ_RND.DLL on the engine host, the DC's
// escapes reaching the driver's DrvEscape, in the order GDI runs them.
class DocEventJobTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    folder_ = fs::path(HostRoot()) / "driver";
    fs::create_directories(folder_);
    for (const char* file : {"ZEDQ_UIC.DLL", "ZEDQ_DEV.VDF", "ZEDQ_BDC.DLL"})
      fs::copy_file(fs::path(ZEDQ_BIN_DIR) / file, folder_ / file);
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_PRC.DLL", folder_ / "ZEDQ_PRC.DLL");
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer_, nullptr));
    port_ = zplat::engine::OpenSpoolerPort(u"QN450-3", nullptr);
    ASSERT_NE(port_, nullptr);
    zplat::engine::HostOptions options;
    options.printer = port_.get();
    options.deviceName = u"QN450-3";
    host_ = std::make_unique<zplat::engine::DriverHost>(options);
    ASSERT_TRUE(host_->LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")));
    ASSERT_TRUE(host_->Enable(nullptr));
    // The printer-interface module (with its stand-in ZEDQ_PRC) from a driver folder of its own.
    setenv("ZEDQ_DRIVER_DIR", folder_.c_str(), 1);
    event_ = reinterpret_cast<PFN_DrvDocumentEvent>(
        ZPlatGetPrinterInterfaceProc(printer_, "DrvDocumentEvent", &uic_));
    ASSERT_NE(event_, nullptr);
    ZPLAT_PRINTER_DC_INFO info{};
    info.width = info.height = 100;
    info.dpiX = info.dpiY = 600;
    info.physicalWidth = info.physicalHeight = 100;
    info.bitsPerPixel = 24;
    info.escape = [](void* context, INT code, INT cbIn, const void* in, INT cbOut, void* out) {
      auto* self = static_cast<DocEventJobTest*>(context);
      self->sent_.push_back(
          {code, cbIn, cbOut, in ? std::string(static_cast<const char*>(in), size_t(cbIn)) : ""});
      return INT(self->host_->Escape(ULONG(code), ULONG(cbIn), const_cast<void*>(in), ULONG(cbOut), out));
    };
    info.context = this;
    dc_ = ZPlatGdiCreatePrinterDC(&info);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
    host_.reset();
    port_.reset();
    if (uic_) FreeLibrary(uic_);
    if (printer_) ClosePrinter(printer_);
    for (const char* name : {"ZEDQ_DRIVER_DIR", "ZEDQ_FAKE_BLANK_ANSWER", "ZEDQ_FAKE_FORM_PATH"})
      unsetenv(name);
    HostTest::TearDown();
  }
  void Event(int event, DWORD* job = nullptr) {
    EXPECT_EQ(event_(printer_, dc_, event, job ? sizeof *job : 0, job, 0, nullptr), 1);
  }
  // Changes the job's settings in the driver as a settings replacement escape would.
  void ChangeSettings(void (*change)(OEMDEV*)) {
    std::vector<BYTE> image(36464);
    ASSERT_EQ(host_->Escape(0x10001, 0, nullptr, ULONG(image.size()), image.data()), 1u);
    OEMDEV oem;
    memcpy(&oem, image.data() + 8 + 224, sizeof oem);
    change(&oem);
    SetOemDevChecksum(&oem);
    ASSERT_EQ(host_->Escape(0x40004, sizeof oem, &oem, 0, nullptr), 1u);
  }
  // A document of `pages` pages with a line each; the spooler job's id.
  DWORD PrintDocument(int pages) {
    Event(5);
    EXPECT_TRUE(host_->StartDoc(u"Events"));
    DWORD job = zplat::engine::LastSpoolerJob(port_.get());
    Event(13, &job);
    for (int i = 0; i < pages; ++i) {
      Event(6);
      EXPECT_TRUE(host_->StartPage());
      BRUSHOBJ black{};
      RECTL bounds{10, 50, 201, 51};
      EXPECT_TRUE(host_->LineTo(nullptr, &black, 10, 50, 200, 50, &bounds, R2_COPYPEN));
      Event(7);
      EXPECT_TRUE(host_->SendPage());
    }
    Event(8);
    host_->EndDoc(false);
    Event(12);
    return job;
  }
  std::string SentText(INT code) const {
    for (const Sent& s : sent_)
      if (s.code == code) return s.in;
    return "";
  }

  fs::path folder_;
  HANDLE printer_ = nullptr;
  HMODULE uic_ = nullptr;
  PFN_DrvDocumentEvent event_ = nullptr;
  std::unique_ptr<PrinterPort> port_;
  std::unique_ptr<zplat::engine::DriverHost> host_;
  HDC dc_ = nullptr;
  std::vector<Sent> sent_;
};

TEST_F(DocEventJobTest, TheJobIdentifierAndDateAreInTheJobHeader) {
  DWORD job = PrintDocument(2);
  std::string bytes = zplat::test::JobBytes(job);
  std::string id = SentText(0x30007).substr(0, 26);
  ASSERT_EQ(id.size(), 26u);
  EXPECT_NE(bytes.find("@PJL SET DRIVERJOBID=\"" + id + "\""), std::string::npos) << bytes.substr(0, 2000);
  EXPECT_NE(bytes.find("@PJL SET DATE=\"" + SentText(0x30011).substr(0, 8) + "\""), std::string::npos);
}

// The blank-page question answered "do not print": the stored pages never reach the printer and
// the spooler job is cancelled; answered "print" they do.
TEST_F(DocEventJobTest, BlankPagesDeclinedReachNothing) {
  ChangeSettings([](OEMDEV* oem) {
    oem->bChkBlankRatio = 1;
    oem->nChkBlankRatio = 50;
  });
  setenv("ZEDQ_FAKE_BLANK_ANSWER", "6", 1);
  DWORD printed = PrintDocument(2);
  EXPECT_NE(zplat::test::JobBytes(printed).find(") HP-PCL XL"), std::string::npos);
  setenv("ZEDQ_FAKE_BLANK_ANSWER", "7", 1);
  DWORD declined = PrintDocument(2);
  EXPECT_EQ(zplat::test::JobBytes(declined).find(") HP-PCL XL"), std::string::npos);
  BYTE buffer[4096];
  DWORD needed = 0;
  bool gone = !GetJobW(printer_, declined, 1, buffer, sizeof buffer, &needed) ||
              (reinterpret_cast<JOB_INFO_1W*>(buffer)->Status & (JOB_STATUS_DELETED | JOB_STATUS_DELETING));
  EXPECT_TRUE(gone);
}

// A form-creation job writes its page into a "QFM1" form file and lists it; a later job that
// selects the listed form prints it as an overlay.
TEST_F(DocEventJobTest, ACapturedFormIsPrintedByALaterJob) {
  fs::path form = fs::path(HostRoot()) / "memo.frm";
  std::string windowsPath = "Z:" + form.string();
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  setenv("ZEDQ_FAKE_FORM_PATH", windowsPath.c_str(), 1);
  ChangeSettings([](OEMDEV* oem) {
    oem->bCreateForm = 1;
    oem->nOverlay_Switch_op = 1;
  });
  DWORD capture = PrintDocument(1);
  unsetenv("ZEDQ_FAKE_FORM_PATH");

  ASSERT_TRUE(fs::exists(form));
  std::ifstream in(form, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 224u);
  EXPECT_EQ(file.substr(0, 4), "QFM1");
  EXPECT_EQ(zplat::test::JobBytes(capture).find(") HP-PCL XL"), std::string::npos);  // nothing printed

  ChangeSettings([](OEMDEV* oem) {
    oem->bCreateForm = 0;
    oem->bOverlay = 1;
    oem->nOverlay_Switch_op = 2;
    oem->nFormListPos = 0;
  });
  DWORD overlay = PrintDocument(1);
  std::string bytes = zplat::test::JobBytes(overlay);
  std::string data = file.substr(224, 32);
  EXPECT_NE(bytes.find(data), std::string::npos);
}

}  // namespace
