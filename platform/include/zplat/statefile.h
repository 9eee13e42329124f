// Files of the host state (platform/advapi): locked, atomic writes that are safe when several
// processes share one host state folder. Internal to the platform; driver code never calls these.
#pragma once

#include <functional>
#include <string>

namespace zplat {

// Holds an advisory lock (flock) on a lock file for the lifetime of the object; the lock file is
// created when missing. Exclusive locks serialise writers of one state file across processes.
class StateLock {
 public:
  explicit StateLock(const std::string& lockPath, bool exclusive = true);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Reads a whole file; false when it does not exist or cannot be read.
bool ReadStateFile(const std::string& path, std::string* data);

// Writes a file atomically: a new file beside it, then renamed over the old one, so that a reader
// sees either the old or the new contents, never a part.
bool WriteStateFile(const std::string& path, const std::string& data);

// State files that must survive damage (registry hives, the user list, job records, the job
// counter) are written twice: the file itself and then its last good copy "<path>.good", as a
// registry keeps its log. A file found damaged is set aside and recovered from that copy.
//
// A check answers null for contents it accepts, else the reason they are damaged.
using StateCheck = std::function<const char*(const std::string&)>;

// Writes the file and then its last good copy, each atomically; true once the file is written.
bool WriteKeptStateFile(const std::string& path, const std::string& data);

// Reads a file written by WriteKeptStateFile. Contents the check refuses are reported and set
// aside (to "<path>.damaged"); the last good copy then takes the file's place (atomically) when
// the check accepts it. False when the file does not exist, or is damaged and has no usable copy
// (the caller starts afresh).
bool ReadKeptStateFile(const std::string& path, std::string* data, const StateCheck& check);

// Removes a kept state file and its last good copy.
void RemoveKeptStateFile(const std::string& path);

// Removes the files a process that ended (killed) left while writing state files of a folder:
// "<name>.new.<pid>.<n>", see WriteStateFile.
void RemoveAbandonedStateFiles(const std::string& folder);

// Creates a folder and its parents.
void MakeStateDirs(const std::string& path);

// Reports a state file that cannot be read at all and moves it aside (to "<path>.damaged") so
// that a fresh one can take its place; the report goes to standard error.
void SetAsideDamagedFile(const std::string& path, const char* reason);

// The current time as a FILETIME count (100 ns units since 1601).
unsigned long long FileTimeNow();

// Makes the file `fileName` of the system folder (windows/system32 of the host state) a link to the
// platform library that holds `address`, so that a module loaded by its full system-folder path
// ("<system folder>\\WINSPOOL.DRV") is that library. Existing files are left alone.
void LinkSystemModule(const char* fileName, const void* address);

// CRC-32 (IEEE) of a byte range, used to detect damaged state files.
unsigned int StateCrc32(const void* data, size_t size);

}  // namespace zplat
