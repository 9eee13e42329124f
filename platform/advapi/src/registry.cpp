// The registry: HKEY_LOCAL_MACHINE and one hive per user under HKEY_USERS, each kept as a file of
// the host state (registry/machine.hive, registry/users/<SID>.hive). Every call reads the hive
// again when another process has changed it; every change is made under the hive's lock file on
// the current contents, so that processes sharing a host state see each other's changes and never
// lose one.
//
// A change costs what it changes, not the size of the hive: it is appended to the hive's log
// ("<hive>.log", one checked record per change) and only when the log has grown as large as the
// hive is the hive written whole again (atomically, with its last good copy) and the log begun
// afresh. A reader applies the records of the log it has not seen yet. The hive's header and the
// log's carry a generation number, so that a log left from before the hive was last written whole
// is never applied to it.
#include <winbase.h>
#include <winreg.h>
#include <zplat/host.h>
#include <zplat/registry.h>
#include <zplat/statefile.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "advapi_internal.h"
#include "u16.h"

namespace zplat {
namespace {

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr int kMaxDepth = 512;

struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::string data;
};

struct Key {
  std::u16string name;
  uint64_t lastWrite = 0;
  std::vector<Value> values;                  // in the order they were first set
  std::vector<std::unique_ptr<Key>> subkeys;  // sorted by name without regard to case

  Key* Find(std::u16string_view n) {
    auto pos = std::lower_bound(
        subkeys.begin(), subkeys.end(), n,
        [](const std::unique_ptr<Key>& k, std::u16string_view v) { return U16ICompare(k->name, v) < 0; });
    return pos != subkeys.end() && U16IEqual((*pos)->name, n) ? pos->get() : nullptr;
  }
  Value* FindValue(std::u16string_view n) {
    for (auto& v : values)
      if (U16IEqual(v.name, n)) return &v;
    return nullptr;
  }
  Key* Add(std::u16string_view n, uint64_t now) {
    auto key = std::make_unique<Key>();
    key->name = std::u16string(n);
    key->lastWrite = now;
    auto pos = std::find_if(subkeys.begin(), subkeys.end(),
                            [&](const std::unique_ptr<Key>& k) { return U16ICompare(k->name, n) > 0; });
    return subkeys.insert(pos, std::move(key))->get();
  }
};

// ---- Hive files ----

const char kMagic[8] = {'Z', 'Q', 'R', 'E', 'G', 'H', 'V', '1'};

void PutU32(std::string& out, uint32_t v) {
  out.append(reinterpret_cast<const char*>(&v), 4);
}
void PutU64(std::string& out, uint64_t v) {
  out.append(reinterpret_cast<const char*>(&v), 8);
}
void PutName(std::string& out, const std::u16string& s) {
  PutU32(out, uint32_t(s.size()));
  out.append(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

void SerializeKey(std::string& out, const Key& key) {
  PutName(out, key.name);
  PutU64(out, key.lastWrite);
  PutU32(out, uint32_t(key.values.size()));
  for (const auto& v : key.values) {
    PutName(out, v.name);
    PutU32(out, v.type);
    PutU32(out, uint32_t(v.data.size()));
    out += v.data;
  }
  PutU32(out, uint32_t(key.subkeys.size()));
  for (const auto& k : key.subkeys) SerializeKey(out, *k);
}

struct Reader {
  const std::string& data;
  size_t pos;
  bool U32(uint32_t* v) {
    if (data.size() - pos < 4) return false;
    std::memcpy(v, data.data() + pos, 4);
    pos += 4;
    return true;
  }
  bool U64(uint64_t* v) {
    if (data.size() - pos < 8) return false;
    std::memcpy(v, data.data() + pos, 8);
    pos += 8;
    return true;
  }
  bool Bytes(size_t n, std::string* out) {
    if (data.size() - pos < n) return false;
    out->assign(data, pos, n);
    pos += n;
    return true;
  }
  bool Name(std::u16string* s) {
    uint32_t n;
    if (!U32(&n) || n > kMaxValueNameLength || (data.size() - pos) / 2 < n) return false;
    s->resize(n);
    std::memcpy(s->data(), data.data() + pos, size_t(n) * 2);
    pos += size_t(n) * 2;
    return true;
  }
};

bool ParseKey(Reader& r, Key* key, int depth) {
  if (depth > kMaxDepth) return false;
  uint32_t count;
  if (!r.Name(&key->name) || !r.U64(&key->lastWrite) || !r.U32(&count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Value v;
    uint32_t size;
    if (!r.Name(&v.name) || !r.U32(&v.type) || !r.U32(&size) || !r.Bytes(size, &v.data)) return false;
    key->values.push_back(std::move(v));
  }
  if (!r.U32(&count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto sub = std::make_unique<Key>();
    if (!ParseKey(r, sub.get(), depth + 1)) return false;
    key->subkeys.push_back(std::move(sub));
  }
  std::sort(key->subkeys.begin(), key->subkeys.end(),
            [](const std::unique_ptr<Key>& a, const std::unique_ptr<Key>& b) {
              return U16ICompare(a->name, b->name) < 0;
            });
  return true;
}

// The hive file: magic, CRC-32 of the payload, generation (files written before the log carry 0),
// payload size, payload.
std::string SerializeHive(const Key& root, uint32_t generation) {
  std::string payload;
  SerializeKey(payload, root);
  std::string out(kMagic, 8);
  PutU32(out, StateCrc32(payload.data(), payload.size()));
  PutU32(out, generation);
  PutU64(out, payload.size());
  return out + payload;
}

// Parses a hive file; a reason is returned when the file is damaged.
const char* ParseHive(const std::string& data, Key* root, uint32_t* generation) {
  if (data.size() < 24 || std::memcmp(data.data(), kMagic, 8) != 0) return "not a hive file";
  uint32_t crc;
  uint64_t size;
  std::memcpy(&crc, data.data() + 8, 4);
  std::memcpy(generation, data.data() + 12, 4);
  std::memcpy(&size, data.data() + 16, 8);
  if (size != data.size() - 24) return "truncated";
  if (StateCrc32(data.data() + 24, data.size() - 24) != crc) return "checksum mismatch";
  Reader r{data, 24};
  if (!ParseKey(r, root, 0) || r.pos != data.size()) return "malformed key record";
  return nullptr;
}

// ---- Changes and the hive's log ----

Key* Walk(Key& root, const std::vector<std::u16string>& path) {
  Key* k = &root;
  for (const auto& p : path) {
    k = k->Find(p);
    if (!k) return nullptr;
  }
  return k;
}

// One change of a hive, as made by a call and as kept in the log.
struct Change {
  enum Kind : uint8_t { CreateKey = 1, SetValue = 2, DeleteValue = 3, DeleteKey = 4 };
  Kind kind = CreateKey;
  uint64_t time = 0;  // the write time it gives the keys it changes
  std::vector<std::u16string> path;
  std::u16string name;  // the value's
  DWORD type = REG_NONE;
  std::string data;
};

// Makes the change on a hive's keys; *changed tells whether anything changed, *created whether a
// key was created. The same steps replay a change from the log.
LONG ApplyChange(Key& root, const Change& c, bool* changed, bool* created) {
  *changed = false;
  switch (c.kind) {
    case Change::CreateKey: {
      Key* k = &root;
      for (const auto& p : c.path) {
        Key* next = k->Find(p);
        if (!next) {
          next = k->Add(p, c.time);
          k->lastWrite = c.time;
          *changed = true;
          if (created) *created = true;
        }
        k = next;
      }
      return ERROR_SUCCESS;
    }
    case Change::SetValue: {
      Key* key = Walk(root, c.path);
      if (!key) return ERROR_KEY_DELETED;
      Value* v = key->FindValue(c.name);
      // A value set to what it holds changes nothing: nothing is written for it.
      if (v && v->type == c.type && v->data == c.data) return ERROR_SUCCESS;
      if (!v) {
        key->values.push_back(Value{c.name, c.type, c.data});
      } else {
        v->type = c.type;
        v->data = c.data;
      }
      key->lastWrite = c.time;
      *changed = true;
      return ERROR_SUCCESS;
    }
    case Change::DeleteValue: {
      Key* key = Walk(root, c.path);
      if (!key) return ERROR_KEY_DELETED;
      auto it = std::find_if(key->values.begin(), key->values.end(),
                             [&](const Value& v) { return U16IEqual(v.name, c.name); });
      if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
      key->values.erase(it);
      key->lastWrite = c.time;
      *changed = true;
      return ERROR_SUCCESS;
    }
    case Change::DeleteKey: {
      if (c.path.empty()) return ERROR_ACCESS_DENIED;
      std::vector<std::u16string> parentPath(c.path.begin(), c.path.end() - 1);
      Key* parent = Walk(root, parentPath);
      Key* key = parent ? parent->Find(c.path.back()) : nullptr;
      if (!key) return ERROR_FILE_NOT_FOUND;
      if (!key->subkeys.empty()) return ERROR_ACCESS_DENIED;
      parent->subkeys.erase(std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                                         [&](const std::unique_ptr<Key>& p) { return p.get() == key; }));
      parent->lastWrite = c.time;
      *changed = true;
      return ERROR_SUCCESS;
    }
  }
  return ERROR_INVALID_PARAMETER;
}

// The log file: a 16-byte header (magic, the generation of the hive it follows, 0), then records
// {payload size, CRC-32 of the payload, payload}. A payload: kind, time, path, value name, type,
// data.
const char kLogMagic[8] = {'Z', 'Q', 'R', 'E', 'G', 'L', 'G', '1'};
constexpr size_t kLogHeaderSize = 16;
constexpr uint32_t kMaxLogRecord = 1u << 30;

std::string LogFile(const std::string& hiveFile) {
  return hiveFile + ".log";
}

std::string LogHeader(uint32_t generation) {
  std::string out(kLogMagic, 8);
  PutU32(out, generation);
  PutU32(out, 0);
  return out;
}

std::string LogRecord(const Change& c) {
  std::string payload;
  payload += char(c.kind);
  PutU64(payload, c.time);
  PutU32(payload, uint32_t(c.path.size()));
  for (const auto& p : c.path) PutName(payload, p);
  PutName(payload, c.name);
  PutU32(payload, c.type);
  PutU32(payload, uint32_t(c.data.size()));
  payload += c.data;
  std::string out;
  PutU32(out, uint32_t(payload.size()));
  PutU32(out, StateCrc32(payload.data(), payload.size()));
  return out + payload;
}

bool ParseLogRecord(const std::string& payload, Change* c) {
  Reader r{payload, 1};
  if (payload.empty() || payload[0] < Change::CreateKey || payload[0] > Change::DeleteKey) return false;
  c->kind = Change::Kind(payload[0]);
  uint32_t depth, size;
  if (!r.U64(&c->time) || !r.U32(&depth) || depth > uint32_t(kMaxDepth)) return false;
  c->path.resize(depth);
  for (auto& p : c->path)
    if (!r.Name(&p)) return false;
  return r.Name(&c->name) && r.U32(&c->type) && r.U32(&size) && r.Bytes(size, &c->data) && r.pos == payload.size();
}

struct Hive {
  std::unique_ptr<Key> root = std::make_unique<Key>();
  bool cached = false;
  uint32_t generation = 0;  // of the hive file read (0 without one)
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  off_t size = -1;
  // The log as far as it has been applied: its identity and the bytes read (0: none).
  ino_t logIno = 0;
  off_t logApplied = 0;
  off_t logSize = 0;      // its size when last looked at: above logApplied, unfinished or damaged records
  timespec logMtime{};    // its modification time when last looked at
  bool logStale = false;  // the log there is of another generation: passed over, never applied
};

// Process-wide state is never destroyed, so that calls made while the process exits still work.
std::recursive_mutex& gLock = *new std::recursive_mutex;
auto& gHives = *new std::map<std::string, Hive>;  // by file path

bool SameFile(const Hive& h, const struct stat& st) {
  return h.cached && h.dev == st.st_dev && h.ino == st.st_ino && h.size == st.st_size &&
         h.mtime.tv_sec == st.st_mtim.tv_sec && h.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void KeepIdentity(Hive& hive, const struct stat& st) {
  hive.dev = st.st_dev;
  hive.ino = st.st_ino;
  hive.mtime = st.st_mtim;
  hive.size = st.st_size;
}

// Applies the records of the hive's log that it has not applied yet. A log of another generation
// than the hive's is left from before the hive was last written whole: it is not applied. The
// records stop at the first one that is not whole (still being written, or left by a writer that
// was ended) or does not match its checksum; the bytes from there on stay unapplied. False when
// the log was replaced since it was last read (the hive must be read again).
bool ApplyLog(Hive& hive, const std::string& file) {
  // A log that has not changed since it was last read whole is not opened again: every stored
  // change appends to it (or replaces it along with the hive file).
  struct stat seen;
  if (hive.logApplied > 0 && hive.logSize == hive.logApplied && stat(LogFile(file).c_str(), &seen) == 0 &&
      seen.st_ino == hive.logIno && seen.st_size == hive.logSize &&
      seen.st_mtim.tv_sec == hive.logMtime.tv_sec && seen.st_mtim.tv_nsec == hive.logMtime.tv_nsec)
    return true;
  int fd = open(LogFile(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (hive.logApplied > 0) return false;  // gone: the hive was written whole meanwhile
    hive.logIno = 0;
    hive.logSize = 0;
    hive.logStale = false;
    return true;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return true;
  }
  if (hive.logApplied > 0 && (st.st_ino != hive.logIno || st.st_size < hive.logApplied)) {
    close(fd);
    return false;
  }
  hive.logIno = st.st_ino;
  hive.logSize = st.st_size;
  hive.logMtime = st.st_mtim;
  off_t from = hive.logApplied;
  std::string bytes;
  if (st.st_size > from) {
    bytes.resize(size_t(st.st_size - from));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, from + off_t(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    bytes.resize(got);
  }
  close(fd);
  size_t pos = 0;
  if (from == 0) {
    if (bytes.size() < kLogHeaderSize) return true;  // not begun yet
    uint32_t generation = 0;
    std::memcpy(&generation, bytes.data() + 8, 4);
    if (std::memcmp(bytes.data(), kLogMagic, 8) != 0 || generation != hive.generation || generation == 0) {
      // Left from before the hive was last written whole (or not a log): passed over.
      hive.logStale = true;
      hive.logApplied = st.st_size;
      return true;
    }
    pos = kLogHeaderSize;
  }
  while (bytes.size() - pos >= 8) {
    uint32_t size, crc;
    std::memcpy(&size, bytes.data() + pos, 4);
    std::memcpy(&crc, bytes.data() + pos + 4, 4);
    if (size > kMaxLogRecord || bytes.size() - pos - 8 < size) break;
    std::string payload = bytes.substr(pos + 8, size);
    Change c;
    if (StateCrc32(payload.data(), payload.size()) != crc || !ParseLogRecord(payload, &c)) break;
    bool changed = false, created = false;
    ApplyChange(*hive.root, c, &changed, &created);
    pos += 8 + size;
  }
  hive.logApplied = from + off_t(pos);
  return true;
}

// The hive of a file as it is now on disk: the hive file read again only when it changed, and the
// log's new records applied. A damaged hive file is set aside and recovered from its last good
// copy; without one the hive starts empty.
Hive& LoadHive(const std::string& file) {
  Hive& hive = gHives[file];
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The file's identity is taken before it is read: when it is replaced in between, the next
    // call sees a change and reads it again.
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
      hive.root = std::make_unique<Key>();
      hive.cached = false;
      hive.generation = 0;
      hive.logApplied = hive.logSize = 0;
      hive.logIno = 0;
      hive.logStale = false;
      return hive;
    }
    if (!SameFile(hive, st)) {
      std::string data;
      std::unique_ptr<Key> root;
      uint32_t generation = 0;
      auto parse = [&root, &generation](const std::string& bytes) {
        root = std::make_unique<Key>();
        return ParseHive(bytes, root.get(), &generation);
      };
      if (!ReadKeptStateFile(file, &data, parse)) {
        hive.root = std::make_unique<Key>();
        hive.cached = false;
        hive.generation = 0;
        hive.logApplied = hive.logSize = 0;
        hive.logIno = 0;
        return hive;
      }
      hive.root = std::move(root);
      hive.cached = true;
      hive.generation = generation;
      hive.logApplied = hive.logSize = 0;
      hive.logIno = 0;
      hive.logStale = false;
      KeepIdentity(hive, st);
    }
    if (ApplyLog(hive, file)) return hive;
    hive.cached = false;  // the log was begun afresh: read the hive again
  }
  return hive;
}

// Hive files whose identity the thread's snapshot scope has looked at.
thread_local int tlsSnapshotDepth = 0;
thread_local std::vector<std::string>* tlsSnapshotFiles = nullptr;

// The hive for a read: inside a snapshot scope a file looked at once is not looked at again.
Hive& ReadHive(const std::string& file) {
  if (tlsSnapshotDepth > 0) {
    auto& seen = *tlsSnapshotFiles;
    if (std::find(seen.begin(), seen.end(), file) != seen.end()) {
      auto it = gHives.find(file);
      if (it != gHives.end() && it->second.cached) return it->second;
    }
    Hive& hive = LoadHive(file);
    if (hive.cached && std::find(seen.begin(), seen.end(), file) == seen.end()) seen.push_back(file);
    return hive;
  }
  return LoadHive(file);
}

// Writes the hive whole, one generation on, and ends its log. True once the hive file is written.
bool WriteHiveWhole(Hive& hive, const std::string& file, uint32_t logGeneration) {
  const uint32_t generation = std::max(hive.generation, logGeneration) + 1;
  if (!WriteKeptStateFile(file, SerializeHive(*hive.root, generation))) return false;
  unlink(LogFile(file).c_str());
  hive.generation = generation;
  hive.logApplied = hive.logSize = 0;
  hive.logIno = 0;
  hive.logStale = false;
  struct stat st;
  if (stat(file.c_str(), &st) == 0) {
    hive.cached = true;
    KeepIdentity(hive, st);
  } else {
    hive.cached = false;
  }
  return true;
}

// Appends a record to the hive's log (beginning the log when there is none); on a failed write
// the log is cut back to what it held. True once the whole record is written. (Writers hold the
// hive's lock, so the log's end is where this record goes.)
bool AppendToLog(Hive& hive, const std::string& file, const std::string& record) {
  const std::string log = LogFile(file);
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  std::string bytes = st.st_size == 0 ? LogHeader(hive.generation) + record : record;
  const off_t at = st.st_size;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  const bool whole = done == bytes.size();
  if (!whole && ftruncate(fd, at) != 0) {
    // The cut record fails its check, so no reader applies it; the next change writes the hive
    // whole.
  }
  if (close(fd) != 0 && whole) return false;
  if (!whole) return false;
  hive.logIno = st.st_ino;
  hive.logApplied = hive.logSize = at + off_t(bytes.size());
  return true;
}

// Makes a change on the current contents of a hive and stores it: appended to the hive's log, or,
// when the log has grown as large as the hive (or is not one this process can append to), by
// writing the hive whole. A change that cannot be stored is dropped.
LONG ModifyHive(const std::string& file, const Change& change, bool* created = nullptr) {
  StateLock lock(file + ".lock");
  if (!lock.Held()) return ERROR_CANTWRITE;
  Hive& hive = LoadHive(file);
  bool changed = false, made = false;
  LONG rc = ApplyChange(*hive.root, change, &changed, &made);
  if (rc != ERROR_SUCCESS || !changed) return rc;
  const std::string record = LogRecord(change);
  // A log of another generation, or with bytes after its last whole record (a writer that was
  // ended, or damage), is not appended to: the hive is written whole, which ends it.
  uint32_t logGeneration = 0;
  const bool appendable = hive.cached && hive.generation != 0 && !hive.logStale &&
                          hive.logSize == hive.logApplied && !(hive.logSize > 0 && hive.logApplied == 0);
  if (!appendable && hive.logSize > 0) {
    char head[kLogHeaderSize];
    int fd = open(LogFile(file).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      if (pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) && std::memcmp(head, kLogMagic, 8) == 0)
        std::memcpy(&logGeneration, head + 8, 4);
      close(fd);
    }
  }
  const off_t logAfter = std::max<off_t>(hive.logApplied, off_t(kLogHeaderSize)) + off_t(record.size());
  const bool whole = !appendable || logAfter > std::max<off_t>(hive.size, off_t(64 * 1024));
  const bool stored = whole ? WriteHiveWhole(hive, file, logGeneration) : AppendToLog(hive, file, record);
  if (!stored) {
    hive.cached = false;
    LoadHive(file);  // drop the change that could not be stored
    return ERROR_CANTWRITE;
  }
  if (created) *created = made;
  return ERROR_SUCCESS;
}

// The value name whose writes fail (ZPlatFailRegistryValueWrites), and with which error.
auto& gFailValueName = *new std::u16string;
LONG gFailValueError = 0;

bool WriteForcedToFail(const std::u16string& name, LONG* error) {
  if (!gFailValueError || !U16IEqual(name, gFailValueName)) return false;
  *error = gFailValueError;
  return true;
}

// ---- Key handles ----

constexpr uint32_t kKeyMagic = 0x59454B52;  // "RKEY"

struct KeyHandle {
  uint32_t magic = kKeyMagic;
  bool usersRoot = false;    // HKEY_USERS itself: its subkeys are the user hives
  std::string file;          // hive file
  std::u16string hiveOwner;  // SID of a user hive, empty for the machine hive
  std::vector<std::u16string> path;
  REGSAM access = KEY_ALL_ACCESS;
};

auto& gHandles = *new std::unordered_set<KeyHandle*>;
thread_local int tlsSystemScope = 0;

std::string MachineHiveFile() {
  return RegistryFolder() + "/machine.hive";
}

std::string UsersFolder() {
  return RegistryFolder() + "/users";
}

bool IsHiveName(std::u16string_view name) {
  if (name.empty() || name.size() > 184) return false;
  for (char16_t c : name)
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
          c == u'.' || c == u'_'))
      return false;
  return true;
}

std::string UserHiveFile(std::u16string_view sid) {
  return UsersFolder() + "/" + ToUtf8(U16Upper(sid)) + ".hive";
}

// The user hives that exist: those of known accounts and those with a file.
std::vector<std::u16string> UserHives() {
  std::vector<std::u16string> names;
  for (const auto& a : AllAccounts()) names.push_back(U16Upper(a.sid));
  if (DIR* dir = opendir(UsersFolder().c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".hive") == 0)
        names.push_back(FromUtf8(n.substr(0, n.size() - 5)));
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return U16ICompare(a, b) < 0; });
  names.erase(
      std::unique(names.begin(), names.end(), [](const auto& a, const auto& b) { return U16IEqual(a, b); }),
      names.end());
  return names;
}

bool UserHiveExists(std::u16string_view sid) {
  // Most lookups name a hive whose file is there under its own spelling: no listing is needed.
  struct stat st;
  if (stat(UserHiveFile(sid).c_str(), &st) == 0) return true;
  for (const auto& n : UserHives())
    if (U16IEqual(n, sid)) return true;
  return false;
}

KeyHandle UserHiveKey(const std::u16string& sid) {
  KeyHandle k;
  k.file = UserHiveFile(sid);
  k.hiveOwner = U16Upper(sid);
  return k;
}

// The key a handle stands for; predefined handles are resolved at each call.
LONG Resolve(HKEY hKey, KeyHandle* out) {
  if (hKey == HKEY_LOCAL_MACHINE) {
    *out = KeyHandle();
    out->file = MachineHiveFile();
    return ERROR_SUCCESS;
  }
  if (hKey == HKEY_CLASSES_ROOT) {
    *out = KeyHandle();
    out->file = MachineHiveFile();
    out->path = {u"SOFTWARE", u"Classes"};
    return ERROR_SUCCESS;
  }
  if (hKey == HKEY_USERS) {
    *out = KeyHandle();
    out->usersRoot = true;
    return ERROR_SUCCESS;
  }
  if (hKey == HKEY_CURRENT_USER) {
    *out = UserHiveKey(ProcessAccount().sid);
    return ERROR_SUCCESS;
  }
  auto* h = reinterpret_cast<KeyHandle*>(hKey);
  if (!h || !gHandles.count(h)) return ERROR_INVALID_HANDLE;
  *out = *h;
  return ERROR_SUCCESS;
}

REGSAM MapAccess(REGSAM sam) {
  REGSAM r = sam & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (sam & (GENERIC_READ | GENERIC_EXECUTE)) r |= KEY_READ;
  if (sam & GENERIC_WRITE) r |= KEY_WRITE;
  if (sam & (GENERIC_ALL | MAXIMUM_ALLOWED)) r |= KEY_ALL_ACCESS;
  return r & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
}

// Writes to the machine hive and to other users' hives need an administrator (or the system).
bool MayWrite(const KeyHandle& k) {
  if (tlsSystemScope > 0 || k.usersRoot) return true;
  Account acting = ActingAccount();
  if (acting.administrator) return true;
  return !k.hiveOwner.empty() && U16IEqual(k.hiveOwner, acting.sid);
}

bool MayRead(const KeyHandle& k) {
  if (tlsSystemScope > 0 || k.usersRoot || k.hiveOwner.empty()) return true;
  Account acting = ActingAccount();
  return acting.administrator || U16IEqual(k.hiveOwner, acting.sid) || U16IEqual(k.hiveOwner, u".DEFAULT");
}

// Splits a subkey path at backslashes; a leading backslash or an empty or too long component
// is a bad path.
LONG SplitPath(const WCHAR* subKey, std::vector<std::u16string>* parts) {
  parts->clear();
  std::u16string s = U16(subKey);
  if (s.empty()) return ERROR_SUCCESS;
  if (s[0] == u'\\') return ERROR_BAD_PATHNAME;
  while (!s.empty() && s.back() == u'\\') s.pop_back();
  size_t start = 0;
  for (;;) {
    size_t end = s.find(u'\\', start);
    std::u16string part = s.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts->push_back(part);
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

// The key below a base key by a split path; HKEY_USERS' first component selects a user hive.
LONG Descend(const KeyHandle& base, const std::vector<std::u16string>& parts, bool creating, KeyHandle* out) {
  *out = base;
  size_t i = 0;
  if (base.usersRoot && !parts.empty()) {
    if (!IsHiveName(parts[0]) || (!creating && !UserHiveExists(parts[0])))
      return creating ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    *out = UserHiveKey(parts[0]);
    i = 1;
  }
  for (; i < parts.size(); ++i) out->path.push_back(parts[i]);
  return ERROR_SUCCESS;
}

// The key a handle and a subkey path name; HKEY_USERS' first component selects a user hive.
LONG ResolveSubKey(HKEY hKey, LPCWSTR subKey, bool creating, KeyHandle* base, KeyHandle* target) {
  LONG rc = Resolve(hKey, base);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::u16string> parts;
  if ((rc = SplitPath(subKey, &parts)) != ERROR_SUCCESS)
    return rc == ERROR_BAD_PATHNAME && !creating ? ERROR_FILE_NOT_FOUND : rc;
  return Descend(*base, parts, creating, target);
}

// Runs a read-only look at the key of a handle.
template <typename F>
LONG ReadKey(const KeyHandle& k, F&& look) {
  Hive& hive = ReadHive(k.file);
  Key* key = Walk(*hive.root, k.path);
  if (!key) return ERROR_KEY_DELETED;
  return look(*key);
}

HKEY NewHandle(const KeyHandle& k, REGSAM access) {
  auto* h = new KeyHandle(k);
  h->access = access;
  gHandles.insert(h);
  return reinterpret_cast<HKEY>(h);
}

LONG CopyName(const std::u16string& name, WCHAR* out, DWORD* cch) {
  if (name.size() >= *cch) return ERROR_MORE_DATA;
  std::memcpy(out, name.data(), name.size() * 2);
  out[name.size()] = 0;
  *cch = DWORD(name.size());
  return ERROR_SUCCESS;
}

void SetFileTime(FILETIME* ft, uint64_t t) {
  if (!ft) return;
  ft->dwLowDateTime = DWORD(t);
  ft->dwHighDateTime = DWORD(t >> 32);
}

}  // namespace

SystemRegistryScope::SystemRegistryScope() {
  ++tlsSystemScope;
}
SystemRegistryScope::~SystemRegistryScope() {
  --tlsSystemScope;
}

RegistrySnapshotScope::RegistrySnapshotScope() {
  if (tlsSnapshotDepth++ == 0) tlsSnapshotFiles = new std::vector<std::string>;
}
RegistrySnapshotScope::~RegistrySnapshotScope() {
  if (--tlsSnapshotDepth == 0) {
    delete tlsSnapshotFiles;
    tlsSnapshotFiles = nullptr;
  }
}

std::string RegistryFolder() {
  return HostPath("registry");
}

bool MachineRegistryState(RegistryState* state) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  Hive& hive = ReadHive(MachineHiveFile());
  *state = RegistryState();
  if (!hive.cached) return false;
  state->device = uint64_t(hive.dev);
  state->inode = uint64_t(hive.ino);
  state->size = uint64_t(hive.size);
  state->seconds = uint64_t(hive.mtime.tv_sec);
  state->nanoseconds = uint64_t(hive.mtime.tv_nsec);
  state->generation = hive.generation;
  state->logInode = uint64_t(hive.logIno);
  state->logApplied = uint64_t(hive.logApplied);
  return true;
}

}  // namespace zplat

using namespace zplat;

ZPLAT_API LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                      DWORD dwOptions, REGSAM samDesired,
                                      const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                                      LPDWORD lpdwDisposition) {
  if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  *phkResult = nullptr;
  KeyHandle base, target;
  LONG rc = ResolveSubKey(hKey, lpSubKey, true, &base, &target);
  if (rc != ERROR_SUCCESS) return rc;
  REGSAM access = MapAccess(samDesired);
  if (target.usersRoot) {
    if (lpdwDisposition) *lpdwDisposition = REG_OPENED_EXISTING_KEY;
    *phkResult = NewHandle(target, access);
    return ERROR_SUCCESS;
  }
  if (!MayRead(target)) return ERROR_ACCESS_DENIED;
  bool writes = (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE | WRITE_DAC | WRITE_OWNER)) != 0;
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  {
    Hive& hive = LoadHive(target.file);
    Key* existing = Walk(*hive.root, target.path);
    if (!existing || writes) {
      if (!MayWrite(target)) return ERROR_ACCESS_DENIED;
    }
    if (!existing) {
      if (base.file == target.file && Walk(*hive.root, base.path) == nullptr && !base.usersRoot)
        return ERROR_KEY_DELETED;
      if (!(base.access & KEY_CREATE_SUB_KEY) && !base.usersRoot) return ERROR_ACCESS_DENIED;
    }
  }
  Change change;
  change.kind = Change::CreateKey;
  change.time = FileTimeNow();
  change.path = target.path;
  bool created = false;
  rc = ModifyHive(target.file, change, &created);
  if (rc != ERROR_SUCCESS) return rc;
  if (created) disposition = REG_CREATED_NEW_KEY;
  if (lpdwDisposition) *lpdwDisposition = disposition;
  *phkResult = NewHandle(target, access);
  return ERROR_SUCCESS;
}

ZPLAT_API LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                    PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  *phkResult = nullptr;
  KeyHandle base, target;
  LONG rc = ResolveSubKey(hKey, lpSubKey, false, &base, &target);
  if (rc != ERROR_SUCCESS) return rc;
  REGSAM access = MapAccess(samDesired);
  if (!target.usersRoot) {
    if (!MayRead(target)) return ERROR_ACCESS_DENIED;
    if (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE | WRITE_DAC | WRITE_OWNER)) {
      if (!MayWrite(target)) {
        if (!(samDesired & MAXIMUM_ALLOWED)) return ERROR_ACCESS_DENIED;
        access &= KEY_READ;
      }
    }
    Hive& hive = ReadHive(target.file);
    if (!Walk(*hive.root, target.path)) {
      if (base.file == target.file && !base.usersRoot && !Walk(*hive.root, base.path))
        return ERROR_KEY_DELETED;
      return ERROR_FILE_NOT_FOUND;
    }
  }
  *phkResult = NewHandle(target, access);
  return ERROR_SUCCESS;
}

ZPLAT_API LONG WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  if (!lpSubKey || !*lpSubKey) {
    std::lock_guard<std::recursive_mutex> guard(gLock);
    KeyHandle k;
    LONG rc = Resolve(hKey, &k);
    if (rc == ERROR_SUCCESS) *phkResult = hKey;
    return rc;
  }
  return RegOpenKeyExW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

ZPLAT_API LONG WINAPI RegOpenCurrentUser(REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  *phkResult = NewHandle(UserHiveKey(ActingAccount().sid), MapAccess(samDesired));
  return ERROR_SUCCESS;
}

ZPLAT_API LONG WINAPI RegCloseKey(HKEY hKey) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_USERS || hKey == HKEY_CURRENT_USER ||
      hKey == HKEY_CLASSES_ROOT)
    return ERROR_SUCCESS;
  auto* h = reinterpret_cast<KeyHandle*>(hKey);
  if (!h || !gHandles.erase(h)) return ERROR_INVALID_HANDLE;
  h->magic = 0;
  delete h;
  return ERROR_SUCCESS;
}

ZPLAT_API LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                       LPBYTE lpData, LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  KeyHandle k;
  LONG rc = Resolve(hKey, &k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (k.usersRoot) return ERROR_FILE_NOT_FOUND;
  std::u16string name = U16(lpValueName);
  return ReadKey(k, [&](Key& key) -> LONG {
    Value* v = key.FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (lpType) *lpType = v->type;
    DWORD size = DWORD(v->data.size());
    if (lpData) {
      if (*lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
      }
      std::memcpy(lpData, v->data.data(), size);
    }
    if (lpcbData) *lpcbData = size;
    return ERROR_SUCCESS;
  });
}

ZPLAT_API LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                     const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  std::u16string name = U16(lpValueName);
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  KeyHandle k;
  LONG rc = Resolve(hKey, &k);
  if (rc != ERROR_SUCCESS) return rc;
  if (k.usersRoot || !(k.access & KEY_SET_VALUE) || !MayWrite(k)) return ERROR_ACCESS_DENIED;
  if (LONG forced = 0; WriteForcedToFail(name, &forced)) return forced;
  Change change;
  change.kind = Change::SetValue;
  change.time = FileTimeNow();
  change.path = k.path;
  change.name = name;
  change.type = dwType;
  change.data.assign(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  return ModifyHive(k.file, change);
}

ZPLAT_API LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  KeyHandle k;
  LONG rc = Resolve(hKey, &k);
  if (rc != ERROR_SUCCESS) return rc;
  if (k.usersRoot || !(k.access & KEY_SET_VALUE) || !MayWrite(k)) return ERROR_ACCESS_DENIED;
  std::u16string name = U16(lpValueName);
  if (LONG forced = 0; WriteForcedToFail(name, &forced)) return forced;
  Change change;
  change.kind = Change::DeleteValue;
  change.time = FileTimeNow();
  change.path = k.path;
  change.name = name;
  return ModifyHive(k.file, change);
}

ZPLAT_API LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  KeyHandle base, target;
  LONG rc = ResolveSubKey(hKey, lpSubKey, false, &base, &target);
  if (rc != ERROR_SUCCESS) return rc;
  if (target.usersRoot || target.path.empty() || !MayWrite(target)) return ERROR_ACCESS_DENIED;
  Change change;
  change.kind = Change::DeleteKey;
  change.time = FileTimeNow();
  change.path = target.path;
  return ModifyHive(target.file, change);
}

ZPLAT_API LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                    LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                    PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  KeyHandle k;
  LONG rc = Resolve(hKey, &k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  auto finish = [&](const std::u16string& name, uint64_t time) -> LONG {
    if (lpClass && lpcchClass && *lpcchClass == 0) return ERROR_MORE_DATA;
    LONG r = CopyName(name, lpName, lpcchName);
    if (r != ERROR_SUCCESS) return r;
    if (lpClass) {
      lpClass[0] = 0;
      *lpcchClass = 0;
    }
    SetFileTime(lpftLastWriteTime, time);
    return ERROR_SUCCESS;
  };
  if (k.usersRoot) {
    auto hives = UserHives();
    if (dwIndex >= hives.size()) return ERROR_NO_MORE_ITEMS;
    return finish(hives[dwIndex], 0);
  }
  return ReadKey(k, [&](Key& key) -> LONG {
    if (dwIndex >= key.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    return finish(key.subkeys[dwIndex]->name, key.subkeys[dwIndex]->lastWrite);
  });
}

ZPLAT_API LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                    LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  KeyHandle k;
  LONG rc = Resolve(hKey, &k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (k.usersRoot) return ERROR_NO_MORE_ITEMS;
  return ReadKey(k, [&](Key& key) -> LONG {
    if (dwIndex >= key.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = key.values[dwIndex];
    DWORD size = DWORD(v.data.size());
    if (v.name.size() >= *lpcchValueName) return ERROR_MORE_DATA;
    if (lpData && *lpcbData < size) {
      *lpcbData = size;
      return ERROR_MORE_DATA;
    }
    CopyName(v.name, lpValueName, lpcchValueName);
    if (lpType) *lpType = v.type;
    if (lpData) std::memcpy(lpData, v.data.data(), size);
    if (lpcbData) *lpcbData = size;
    return ERROR_SUCCESS;
  });
}

ZPLAT_API LONG WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                       LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                       LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                                       LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                       PFILETIME lpftLastWriteTime) {
  if (lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> guard(gLock);
  KeyHandle k;
  LONG rc = Resolve(hKey, &k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  auto fill = [&](DWORD subkeys, DWORD maxSub, DWORD values, DWORD maxName, DWORD maxData, uint64_t time) {
    if (lpClass) {
      if (*lpcchClass == 0) return LONG(ERROR_MORE_DATA);
      lpClass[0] = 0;
    }
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = subkeys;
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSub;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = values;
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    SetFileTime(lpftLastWriteTime, time);
    return LONG(ERROR_SUCCESS);
  };
  if (k.usersRoot) {
    auto hives = UserHives();
    DWORD maxSub = 0;
    for (const auto& h : hives) maxSub = std::max(maxSub, DWORD(h.size()));
    return fill(DWORD(hives.size()), maxSub, 0, 0, 0, 0);
  }
  return ReadKey(k, [&](Key& key) -> LONG {
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (const auto& s : key.subkeys) maxSub = std::max(maxSub, DWORD(s->name.size()));
    for (const auto& v : key.values) {
      maxName = std::max(maxName, DWORD(v.name.size()));
      maxData = std::max(maxData, DWORD(v.data.size()));
    }
    return fill(DWORD(key.subkeys.size()), maxSub, DWORD(key.values.size()), maxName, maxData, key.lastWrite);
  });
}

ZPLAT_API void ZPlatFailRegistryValueWrites(const WCHAR* valueName, LONG error) {
  std::lock_guard<std::recursive_mutex> guard(zplat::gLock);
  zplat::gFailValueName = valueName ? zplat::U16(valueName) : std::u16string();
  zplat::gFailValueError = valueName ? error : 0;
}
