// Jobs: every document spooled with StartDocPrinterW gets a job record (spool/jobs/<id>.job) and a
// file holding exactly the bytes written to it (spool/jobs/<id>.spl), which is what the printer
// would receive. A job leaves the queue when its document ends; cancelling removes both files.
//
// The printer of this host is the process that spooled the job: it takes the job's bytes (the
// print tool copies them to its output file, a test reads them) while it runs. A printed job is
// therefore removed once the process that wrote it has ended, unless its printer keeps printed
// jobs (PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS); so is a job left unfinished by a process that was
// killed, and a spool file without a record. Each StartDocPrinterW makes that sweep.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/spooler.h>
#include <zplat/statefile.h>

#include "spooler_internal.h"

using namespace zplat;
using namespace zplat::spool;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

const char kJobHeader[] = "zedq-job 1";

struct Job {
  DWORD id = 0;
  std::u16string printer, document, user, machine, datatype, driver;
  DWORD status = 0, pages = 0, priority = DEF_PRIORITY;
  uint64_t submitted = 0;  // FILETIME count
  std::string devmode;
  std::string writer;  // the process that spooled it: "<pid>:<start time>" (empty: unknown)
};

std::string JobsFolder() {
  return HostPath("spool/jobs");
}
std::string RecordPath(DWORD id) {
  return JobsFolder() + "/" + std::to_string(id) + ".job";
}
std::string JobsLock() {
  return JobsFolder() + "/jobs.lock";
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == 'n' ? '\n' : s[i];
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool Unhex(const std::string& text, std::string* bytes) {
  if (text.size() % 2) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      char c = text[i + k];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    *bytes += char(v);
  }
  return true;
}

std::string Serialize(const Job& j) {
  std::string out = std::string(kJobHeader) + "\n";
  auto line = [&](const char* k, const std::string& v) { out += std::string(k) + "=" + Escape(v) + "\n"; };
  line("id", std::to_string(j.id));
  line("printer", ToUtf8(j.printer));
  line("document", ToUtf8(j.document));
  line("user", ToUtf8(j.user));
  line("machine", ToUtf8(j.machine));
  line("datatype", ToUtf8(j.datatype));
  line("driver", ToUtf8(j.driver));
  line("status", std::to_string(j.status));
  line("pages", std::to_string(j.pages));
  line("priority", std::to_string(j.priority));
  line("submitted", std::to_string(j.submitted));
  line("devmode", Hex(j.devmode));
  line("writer", j.writer);
  return out;
}

bool Parse(const std::string& text, Job* j) {
  size_t pos = text.find('\n');
  if (pos == std::string::npos || text.compare(0, pos, kJobHeader) != 0) return false;
  std::map<std::string, std::string> fields;
  ++pos;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;
    std::string line = text.substr(pos, end - pos);
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    fields[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
    pos = end + 1;
  }
  for (const char* k : {"id", "printer", "document", "user", "machine", "datatype", "driver", "status",
                        "pages", "priority", "submitted", "devmode"})
    if (!fields.count(k)) return false;
  char* end = nullptr;
  auto number = [&](const char* k, uint64_t* v) {
    *v = std::strtoull(fields[k].c_str(), &end, 10);
    return !fields[k].empty() && *end == 0;
  };
  uint64_t id, status, pages, priority;
  if (!number("id", &id) || !number("status", &status) || !number("pages", &pages) ||
      !number("priority", &priority) || !number("submitted", &j->submitted) ||
      !Unhex(fields["devmode"], &j->devmode))
    return false;
  j->id = DWORD(id);
  j->status = DWORD(status);
  j->pages = DWORD(pages);
  j->priority = DWORD(priority);
  j->printer = FromUtf8(fields["printer"]);
  j->document = FromUtf8(fields["document"]);
  j->user = FromUtf8(fields["user"]);
  j->machine = FromUtf8(fields["machine"]);
  j->datatype = FromUtf8(fields["datatype"]);
  j->driver = FromUtf8(fields["driver"]);
  j->writer = fields["writer"];  // absent in records of older hosts
  return true;
}

// Reads a job record; a damaged record is reported, set aside and recovered from its last good
// copy when it has one. A record that has not changed since it was last read here (records are
// replaced whole, never written in place) is taken from memory: every WritePrinter looks at its
// job's record.
bool LoadJob(DWORD id, Job* j) {
  struct Known {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
    Job job;
  };
  static std::mutex lock;
  static std::map<std::string, Known> known;
  const std::string path = RecordPath(id);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    std::lock_guard<std::mutex> g(lock);
    auto it = known.find(path);
    if (it != known.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
        it->second.size == st.st_size && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
      *j = it->second.job;
      return true;
    }
  }
  std::string text;
  auto check = [id, j](const std::string& bytes) -> const char* {
    *j = Job();
    return Parse(bytes, j) && j->id == id ? nullptr : "not a job record";
  };
  if (!ReadKeptStateFile(path, &text, check)) return false;
  // The identity is taken again after reading: a record recovered from its copy is a new file.
  if (stat(path.c_str(), &st) != 0) return true;
  std::lock_guard<std::mutex> g(lock);
  known[path] = Known{st.st_dev, st.st_ino, st.st_size, st.st_mtim, *j};
  return true;
}

bool StoreJob(const Job& j) {
  return WriteKeptStateFile(RecordPath(j.id), Serialize(j));
}

void RemoveJob(DWORD id) {
  RemoveKeptStateFile(RecordPath(id));
  unlink(JobDataPath(id).c_str());
}

// The start time of a process (clock ticks after boot), which tells a process from a later one
// that got the same number; empty when the process does not exist.
std::string ProcessStart(pid_t pid) {
  std::string stat;
  if (!ReadStateFile("/proc/" + std::to_string(pid) + "/stat", &stat)) return "";
  size_t field = stat.rfind(')');  // the command name may hold spaces and parentheses
  for (int n = 2; field != std::string::npos && n < 22; ++n) field = stat.find(' ', field + 1);
  if (field == std::string::npos) return "";
  return stat.substr(field + 1, stat.find(' ', field + 1) - field - 1);
}

std::string ThisWriter() {
  return std::to_string(getpid()) + ":" + ProcessStart(getpid());
}

bool WriterRunning(const std::string& writer) {
  size_t colon = writer.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  char* end = nullptr;
  long pid = std::strtol(writer.c_str(), &end, 10);
  if (end != writer.c_str() + colon || pid <= 0) return false;
  std::string start = ProcessStart(pid_t(pid));
  return !start.empty() && start == writer.substr(colon + 1);
}

// The job counter: the next id to give, when the counter file holds one.
bool ReadCounter(DWORD* next) {
  std::string text;
  auto check = [](const std::string& bytes) -> const char* {
    if (bytes.empty() || bytes.size() > 10 || bytes.find_first_not_of("0123456789") != std::string::npos)
      return "not a job number";
    uint64_t value = std::strtoull(bytes.c_str(), nullptr, 10);
    return value == 0 || value > 0xFFFFFFFFull ? "not a job number" : nullptr;
  };
  if (!ReadKeptStateFile(HostPath("spool/jobs/next-id"), &text, check)) return false;
  *next = DWORD(std::strtoull(text.c_str(), nullptr, 10));
  return true;
}

bool JobFileExists(DWORD id) {
  struct stat st;
  return lstat(RecordPath(id).c_str(), &st) == 0 || lstat(JobDataPath(id).c_str(), &st) == 0 ||
         lstat((RecordPath(id) + ".damaged").c_str(), &st) == 0;
}

// Removes what the printer has taken and what killed runs left behind (see the top of the file);
// the jobs lock is held. Answers the highest job id still in use.
DWORD SweepJobs() {
  RemoveAbandonedStateFiles(JobsFolder());
  std::vector<DWORD> records, spoolFiles;
  DWORD highest = 0;
  if (DIR* dir = opendir(JobsFolder().c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      size_t dot = n.find('.');
      if (dot == 0 || dot == std::string::npos) continue;
      std::string stem = n.substr(0, dot), suffix = n.substr(dot);
      if (stem.find_first_not_of("0123456789") == std::string::npos && stem.size() <= 10) {
        DWORD id = DWORD(std::strtoull(stem.c_str(), nullptr, 10));
        highest = std::max(highest, id);
        if (suffix == ".job") records.push_back(id);
        if (suffix == ".spl") spoolFiles.push_back(id);
      }
    }
    closedir(dir);
  }
  std::map<std::u16string, bool> keeps;  // by printer name: whether it keeps printed jobs
  for (DWORD id : records) {
    Job j;
    if (!LoadJob(id, &j) || WriterRunning(j.writer)) continue;
    if (j.status & JOB_STATUS_PRINTED && !(j.status & JOB_STATUS_DELETED)) {
      std::u16string key = U16Upper(j.printer);
      if (!keeps.count(key)) {
        Printer p;
        keeps[key] = LoadPrinter(j.printer, &p) && (p.attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
      }
      if (keeps[key]) continue;
    }
    RemoveJob(id);
  }
  for (DWORD id : spoolFiles) {
    struct stat st;
    if (stat(RecordPath(id).c_str(), &st) != 0) unlink(JobDataPath(id).c_str());
  }
  return highest;
}

bool InQueue(const Job& j, const Printer& p) {
  if (j.status & JOB_STATUS_DELETED) return false;
  return !(j.status & JOB_STATUS_PRINTED) || (p.attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
}

// The jobs of a printer's queue in the order they were submitted.
std::vector<Job> Queue(const std::u16string& printer) {
  std::vector<Job> jobs;
  Printer p;
  if (!LoadPrinter(printer, &p)) return jobs;
  std::vector<DWORD> ids;
  if (DIR* dir = opendir(JobsFolder().c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".job") == 0 &&
          n.find_first_not_of("0123456789") == n.size() - 4)
        ids.push_back(DWORD(std::strtoul(n.c_str(), nullptr, 10)));
    }
    closedir(dir);
  }
  std::sort(ids.begin(), ids.end());
  for (DWORD id : ids) {
    Job j;
    if (LoadJob(id, &j) && U16IEqual(j.printer, p.name) && InQueue(j, p)) jobs.push_back(j);
  }
  return jobs;
}

SYSTEMTIME ToSystemTime(uint64_t filetime) {
  time_t t = time_t((filetime - 116444736000000000ull) / 10000000ull);
  tm parts{};
  gmtime_r(&t, &parts);
  SYSTEMTIME st{};
  st.wYear = WORD(parts.tm_year + 1900);
  st.wMonth = WORD(parts.tm_mon + 1);
  st.wDayOfWeek = WORD(parts.tm_wday);
  st.wDay = WORD(parts.tm_mday);
  st.wHour = WORD(parts.tm_hour);
  st.wMinute = WORD(parts.tm_min);
  st.wSecond = WORD(parts.tm_sec);
  st.wMilliseconds = WORD(filetime / 10000 % 1000);
  return st;
}

// The fields JOB_INFO_1W and JOB_INFO_2W share.
template <typename Info>
Info* FillJobCommon(InfoWriter& w, const Job& j, DWORD position) {
  auto* r = w.New<Info>();
  r->JobId = j.id;
  r->Status = j.status;
  r->Priority = j.priority;
  r->Position = position;
  r->TotalPages = j.pages;
  r->PagesPrinted = (j.status & JOB_STATUS_PRINTED) ? j.pages : 0;
  r->Submitted = ToSystemTime(j.submitted);
  w.Str(offsetof(Info, pPrinterName), j.printer);
  w.Str(offsetof(Info, pMachineName), j.machine);
  w.Str(offsetof(Info, pUserName), j.user);
  w.Str(offsetof(Info, pDocument), j.document);
  w.Str(offsetof(Info, pDatatype), j.datatype);
  return r;
}

void FillJob(InfoWriter& w, DWORD level, const Job& j, DWORD position) {
  if (level == 1) {
    FillJobCommon<JOB_INFO_1W>(w, j, position);
    return;
  }
  auto* r = FillJobCommon<JOB_INFO_2W>(w, j, position);
  struct stat st;
  if (stat(JobDataPath(j.id).c_str(), &st) == 0) r->Size = DWORD(st.st_size);
  w.Str(offsetof(JOB_INFO_2W, pNotifyName), j.user);
  w.Str(offsetof(JOB_INFO_2W, pPrintProcessor), u"winprint");
  w.Str(offsetof(JOB_INFO_2W, pParameters), u"");
  w.Str(offsetof(JOB_INFO_2W, pDriverName), j.driver);
  w.Bytes(offsetof(JOB_INFO_2W, pDevMode), j.devmode);
}

DWORD PositionOf(const Job& j) {
  auto queue = Queue(j.printer);
  for (size_t i = 0; i < queue.size(); ++i)
    if (queue[i].id == j.id) return DWORD(i + 1);
  return 0;
}

// Forced faults for tests.
std::atomic<DWORD> gFailError{0};
std::atomic<long> gCallsBeforeFailure{0};
std::atomic<DWORD> gWriteLimit{0};

// The job of a handle's open document, with its record as it is now.
PrinterHandle* DocumentHandle(HANDLE hPrinter, Job* job) {
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return nullptr;
  if (!h->jobId) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return nullptr;
  }
  if (!LoadJob(h->jobId, job)) {
    *job = Job();
    job->id = h->jobId;
    job->status = JOB_STATUS_DELETED;  // the record was removed: the job is gone
  }
  return h;
}

}  // namespace

namespace zplat {

std::string JobDataPath(DWORD jobId) {
  return HostPath("spool/jobs/" + std::to_string(jobId) + ".spl");
}

DWORD LastJobId() {
  DWORD next = 0;
  if (!ReadCounter(&next)) return 0;
  return next > 1 ? next - 1 : 0;
}

namespace spool {
DWORD QueuedJobCount(const std::u16string& printer) {
  return DWORD(Queue(printer).size());
}
}  // namespace spool

}  // namespace zplat

ZPLAT_API void ZPlatFailWritePrinter(DWORD callsBeforeFailure, DWORD error) {
  gCallsBeforeFailure = long(callsBeforeFailure);
  gFailError = error;
}

ZPLAT_API void ZPlatLimitWritePrinter(DWORD bytes) {
  gWriteLimit = bytes;
}

ZPLAT_API void ZPlatResetSpoolerFaults(void) {
  gFailError = 0;
  gCallsBeforeFailure = 0;
  gWriteLimit = 0;
}

ZPLAT_API DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return 0;
  if (Level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  auto* doc = reinterpret_cast<DOC_INFO_1W*>(pDocInfo);
  if (!doc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!(h->access & PRINTER_ACCESS_USE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (h->jobId) {
    SetLastError(ERROR_INVALID_PRINTER_STATE);
    return 0;
  }
  if (doc->pDatatype && !U16IEqual(U16(doc->pDatatype), u"RAW")) {
    SetLastError(ERROR_INVALID_DATATYPE);
    return 0;
  }
  Printer p;
  if (!LoadPrinter(h->name, &p)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return 0;
  }
  Job j;
  StateLock lock(JobsLock());
  // A damaged or stale counter never gives out an id that is still in use.
  DWORD highest = SweepJobs(), next = 0;
  if (!ReadCounter(&next) || next <= highest) next = highest + 1;
  if (next == 0) next = 1;
  while (JobFileExists(next)) next = next == 0xFFFFFFFFu ? 1 : next + 1;
  j.id = next;
  if (!WriteKeptStateFile(HostPath("spool/jobs/next-id"),
                          std::to_string(next == 0xFFFFFFFFu ? 1 : next + 1))) {
    SetLastError(ERROR_CANTWRITE);
    return 0;
  }
  j.printer = p.name;
  j.document = U16(doc->pDocName);
  j.user = ActingAccount().name;
  j.machine = u"\\\\" + ComputerName();
  j.datatype = u"RAW";
  j.driver = p.driver;
  j.status = JOB_STATUS_SPOOLING;
  j.priority = p.defaultPriority ? p.defaultPriority : DEF_PRIORITY;
  j.submitted = FileTimeNow();
  j.devmode = !h->devmode.empty() ? h->devmode : p.devmode;
  j.writer = ThisWriter();
  int fd = open(JobDataPath(j.id).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || !StoreJob(j)) {
    if (fd >= 0) {
      close(fd);
      RemoveJob(j.id);
    }
    SetLastError(ERROR_CANTWRITE);
    return 0;
  }
  h->jobId = j.id;
  h->fd = fd;
  h->inPage = false;
  SetLastError(ERROR_SUCCESS);
  return j.id;
}

ZPLAT_API BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
  Guard guard(SpoolLock());
  Job j;
  PrinterHandle* h = DocumentHandle(hPrinter, &j);
  if (!h) return FALSE;
  if (j.status & JOB_STATUS_DELETED) return Result(ERROR_PRINT_CANCELLED);
  h->inPage = true;
  return Result(ERROR_SUCCESS);
}

ZPLAT_API BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
  Guard guard(SpoolLock());
  Job j;
  PrinterHandle* h = DocumentHandle(hPrinter, &j);
  if (!h) return FALSE;
  if (j.status & JOB_STATUS_DELETED) return Result(ERROR_PRINT_CANCELLED);
  if (h->inPage) {
    StateLock lock(JobsLock());
    if (LoadJob(j.id, &j)) {
      ++j.pages;
      StoreJob(j);
    }
  }
  h->inPage = false;
  return Result(ERROR_SUCCESS);
}

ZPLAT_API BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  if (pcWritten) *pcWritten = 0;
  Guard guard(SpoolLock());
  Job j;
  PrinterHandle* h = DocumentHandle(hPrinter, &j);
  if (!h) return FALSE;
  if (!pcWritten || (!pBuf && cbBuf)) return Result(ERROR_INVALID_PARAMETER);
  if (j.status & JOB_STATUS_DELETED) return Result(ERROR_PRINT_CANCELLED);
  if (DWORD error = gFailError.load()) {
    if (gCallsBeforeFailure.fetch_sub(1) <= 0) {
      gCallsBeforeFailure = 0;
      return Result(error);
    }
  }
  DWORD count = cbBuf;
  if (DWORD limit = gWriteLimit.load(); limit && count > limit) count = limit;
  const char* data = static_cast<const char*>(pBuf);
  DWORD done = 0;
  while (done < count) {
    ssize_t n = write(h->fd, data + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *pcWritten = done;
      return Result(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    }
    done += DWORD(n);
  }
  *pcWritten = done;
  return Result(ERROR_SUCCESS);
}

ZPLAT_API BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
  Guard guard(SpoolLock());
  Job j;
  PrinterHandle* h = DocumentHandle(hPrinter, &j);
  if (!h) return FALSE;
  bool flushed = fsync(h->fd) == 0;
  close(h->fd);
  h->fd = -1;
  h->jobId = 0;
  StateLock lock(JobsLock());
  if (!LoadJob(j.id, &j) || (j.status & JOB_STATUS_DELETED)) {
    RemoveJob(j.id);
    return Result(ERROR_SUCCESS);
  }
  if (h->inPage) ++j.pages;
  h->inPage = false;
  j.status = JOB_STATUS_PRINTED;
  if (!StoreJob(j) || !flushed) return Result(ERROR_CANTWRITE);
  return Result(ERROR_SUCCESS);
}

ZPLAT_API BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
  DWORD rc = CheckOutBuffer(pJob, cbBuf, pcbNeeded);
  if (rc != ERROR_SUCCESS) return Result(rc);
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return FALSE;
  if (Level != 1 && Level != 2) return Result(ERROR_INVALID_LEVEL);
  Job j;
  if (!LoadJob(JobId, &j) || !U16IEqual(j.printer, h->name) || (j.status & JOB_STATUS_DELETED))
    return Result(ERROR_INVALID_PARAMETER);
  InfoWriter w(Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W));
  FillJob(w, Level, j, PositionOf(j));
  return Result(w.Emit(pJob, cbBuf, pcbNeeded));
}

ZPLAT_API BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return FALSE;
  if (Level != 0) return Result(ERROR_INVALID_LEVEL);
  if (Command != JOB_CONTROL_CANCEL && Command != JOB_CONTROL_DELETE) return Result(ERROR_INVALID_PARAMETER);
  StateLock lock(JobsLock());
  Job j;
  if (!LoadJob(JobId, &j) || !U16IEqual(j.printer, h->name) || (j.status & JOB_STATUS_DELETED))
    return Result(ERROR_INVALID_PARAMETER);
  // The owner of a job may cancel it; anybody else needs the right to administer the printer.
  if (!U16IEqual(j.user, ActingAccount().name) && !(h->access & PRINTER_ACCESS_ADMINISTER))
    return Result(ERROR_ACCESS_DENIED);
  if (j.status & JOB_STATUS_SPOOLING && !(j.status & JOB_STATUS_PRINTED)) {
    j.status |= JOB_STATUS_DELETING | JOB_STATUS_DELETED;  // its writer finds out at the next call
    return Result(StoreJob(j) ? ERROR_SUCCESS : ERROR_CANTWRITE);
  }
  RemoveJob(j.id);
  return Result(ERROR_SUCCESS);
}

ZPLAT_API BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                                DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  DWORD rc = CheckOutBuffer(pJob, cbBuf, pcbNeeded);
  if (rc == ERROR_SUCCESS && !pcReturned) rc = RPC_X_NULL_REF_POINTER;
  if (rc != ERROR_SUCCESS) return Result(rc);
  *pcReturned = 0;
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return FALSE;
  if (Level != 1 && Level != 2) return Result(ERROR_INVALID_LEVEL);
  auto queue = Queue(h->name);
  InfoWriter w(Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W));
  for (size_t i = FirstJob; i < queue.size() && i - FirstJob < NoJobs; ++i)
    FillJob(w, Level, queue[i], DWORD(i + 1));
  rc = w.Emit(pJob, cbBuf, pcbNeeded);
  if (rc == ERROR_SUCCESS) *pcReturned = DWORD(w.Count());
  return Result(rc);
}
