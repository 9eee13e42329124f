// Registry: values of every type, the size-query protocol, enumeration, deletion, access rights,
// per-user hives, persistence across processes and damaged hive files.
#include <winbase.h>
#include <winreg.h>
#include <zplat/identity.h>
#include <zplat/registry.h>
#include <zplat/testkit.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using zplat::test::HostTest;

class RegistryTest : public HostTest {
 protected:
  HKEY Create(HKEY root, const char16_t* path) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition));
    return key;
  }
  void SetDword(HKEY key, const char16_t* name, DWORD value) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4));
  }
  LONG GetDword(HKEY key, const char16_t* name, DWORD* value) {
    DWORD size = 4, type = 0;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    if (rc == ERROR_SUCCESS) {
      EXPECT_EQ(DWORD(REG_DWORD), type);
    }
    return rc;
  }
};

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripWithTheirTypeAndBytes) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Vendor\\Driver");
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  auto bytes = [](const void* p, size_t n) { return std::vector<BYTE>((const BYTE*)p, (const BYTE*)p + n); };
  const char16_t sz[] = u"text";
  const char16_t expand[] = u"%TEMP%\\x";
  const char16_t multi[] = u"one\0two\0";
  DWORD dword = 0x12345678;
  std::vector<Case> cases = {{u"Sz", REG_SZ, bytes(sz, sizeof sz)},
                             {u"Expand", REG_EXPAND_SZ, bytes(expand, sizeof expand)},
                             {u"Multi", REG_MULTI_SZ, bytes(multi, sizeof multi)},
                             {u"Dword", REG_DWORD, bytes(&dword, 4)},
                             {u"Binary", REG_BINARY, {0, 1, 2, 0xFF, 0}},
                             {u"Empty", REG_BINARY, {}},
                             {u"", REG_SZ, bytes(sz, sizeof sz)}};
  for (const auto& c : cases)
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, c.name, 0, c.type, c.data.data(), DWORD(c.data.size())));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    DWORD type = 0, size = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size));  // size query
    EXPECT_EQ(c.type, type);
    ASSERT_EQ(c.data.size(), size);
    std::vector<BYTE> out(size + 4, 0xCC);
    size = DWORD(out.size());
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, c.name, nullptr, &type, out.data(), &size));
    EXPECT_EQ(c.data, std::vector<BYTE>(out.begin(), out.begin() + size));
  }
  // A NULL value name is the default value; names compare without regard to case.
  DWORD size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(sizeof sz, size);
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"DWORD", nullptr, nullptr, nullptr, &size));
  RegCloseKey(key);
}

TEST_F(RegistryTest, QueryWithTooSmallABufferReportsMoreDataAndTheSizeNeeded) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Test");
  BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"Blob", 0, REG_BINARY, data, 10));
  BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  DWORD size = 4, type = 0;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key, u"Blob", nullptr, &type, out, &size));
  EXPECT_EQ(10u, size);
  EXPECT_EQ(DWORD(REG_BINARY), type);
  size = 4;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, u"Missing", nullptr, &type, out, &size));
  RegCloseKey(key);
}

TEST_F(RegistryTest, OpeningAMissingKeyFailsAndCreateReportsItsDisposition) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nowhere", 0, KEY_READ, &key));
  EXPECT_EQ(nullptr, key);
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A\\B\\C", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, &disposition));
  EXPECT_EQ(DWORD(REG_CREATED_NEW_KEY), disposition);
  RegCloseKey(key);
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"software\\a\\b\\c", 0, nullptr, 0, KEY_READ,
                                           nullptr, &key, &disposition));
  EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
  RegCloseKey(key);
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\A\\B", 0, KEY_READ, &key));
  HKEY same = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyW(key, nullptr, &same));
  EXPECT_EQ(key, same);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationListsSubkeysSortedAndValuesInOrderAndInfoGivesMaxima) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Enum");
  for (const char16_t* name : {u"zeta", u"Alpha", u"mid"}) RegCloseKey(Create(key, name));
  SetDword(key, u"second", 2);
  SetDword(key, u"first-longest", 1);
  BYTE blob[7] = {};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"b", 0, REG_BINARY, blob, 7));

  std::vector<std::u16string> names;
  WCHAR name[64];
  for (DWORD i = 0;; ++i) {
    DWORD cch = 64;
    LONG rc = RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    EXPECT_EQ(std::char_traits<char16_t>::length(name), cch);
    names.push_back(name);
  }
  EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"mid", u"zeta"}), names);
  DWORD cch = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));

  names.clear();
  for (DWORD i = 0;; ++i) {
    DWORD cch = 64, type = 0, size = 0;
    LONG rc = RegEnumValueW(key, i, name, &cch, nullptr, &type, nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    names.push_back(name);
  }
  EXPECT_EQ((std::vector<std::u16string>{u"second", u"first-longest", u"b"}), names);
  BYTE small[2];
  DWORD size = 2;
  cch = 64;
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key, 2, name, &cch, nullptr, nullptr, small, &size));
  EXPECT_EQ(7u, size);

  DWORD subkeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
  FILETIME written{};
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr,
                                            &values, &maxName, &maxData, nullptr, &written));
  EXPECT_EQ(3u, subkeys);
  EXPECT_EQ(5u, maxSub);
  EXPECT_EQ(3u, values);
  EXPECT_EQ(13u, maxName);
  EXPECT_EQ(7u, maxData);
  EXPECT_NE(0u, written.dwHighDateTime);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Del");
  HKEY child = Create(key, u"Child");
  RegCloseKey(Create(child, u"Grandchild"));
  SetDword(key, u"v", 1);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, u"V"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, u"v"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(key, u"Child"));  // it still has a subkey
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(key, u"Child\\Grandchild"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(key, u"Child"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(key, u"Child"));
  DWORD value = 7;  // the handle of a deleted key still exists but its key does not
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(child, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4));
  RegCloseKey(child);
  RegCloseKey(key);
}

TEST_F(RegistryTest, BadHandlesAndArgumentsFailWithWindowsCodes) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Bad");
  ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  HKEY bogus = reinterpret_cast<HKEY>(uintptr_t(0x1234));
  DWORD size = 4, value = 0;
  HKEY out;
  struct Case {
    const char* what;
    LONG expected;
    LONG actual;
  } cases[] = {
      {"closed handle", ERROR_INVALID_HANDLE, RegQueryValueExW(key, u"x", nullptr, nullptr, nullptr, &size)},
      {"close twice", ERROR_INVALID_HANDLE, RegCloseKey(key)},
      {"made-up handle", ERROR_INVALID_HANDLE, RegOpenKeyExW(bogus, u"x", 0, KEY_READ, &out)},
      {"no out key", ERROR_INVALID_PARAMETER,
       RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr)},
      {"no subkey", ERROR_INVALID_PARAMETER,
       RegCreateKeyExW(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr)},
      {"leading backslash", ERROR_BAD_PATHNAME,
       RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr)},
      {"empty component", ERROR_BAD_PATHNAME,
       RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\\\x", 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr)},
      {"data without size", ERROR_INVALID_PARAMETER,
       RegQueryValueExW(HKEY_CURRENT_USER, u"x", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), nullptr)},
      {"size without data", ERROR_NOACCESS,
       RegSetValueExW(HKEY_CURRENT_USER, u"x", 0, REG_DWORD, nullptr, 4)},
      {"enum without name", ERROR_INVALID_PARAMETER,
       RegEnumKeyExW(HKEY_CURRENT_USER, 0, nullptr, &size, nullptr, nullptr, nullptr, nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual) << c.what;
}

TEST_F(RegistryTest, AccessRightsOfHandlesAndUsersAreEnforced) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Shared");
  RegCloseKey(key);
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_READ, &key));
  DWORD value = 1;
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4));
  RegCloseKey(key);

  zplat::test::SetUser(u"plain", false);
  zplat::Account other = zplat::ProcessAccount();
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_WRITE, &key));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Mine", 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_READ, &key));
  RegCloseKey(key);
  // The user's own hive is writable; another user's hive is not even readable.
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Own"));
  zplat::test::SetUser(u"second", false);
  std::u16string path = other.sid + u"\\Software\\Own";
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExW(HKEY_USERS, path.c_str(), 0, KEY_READ, &key));
  {
    zplat::SystemRegistryScope system;  // the spooler acting as the system may
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_USERS, path.c_str(), 0, KEY_ALL_ACCESS, &key));
    RegCloseKey(key);
  }
}

TEST_F(RegistryTest, CurrentUserIsTheUsersHiveAndOpenCurrentUserFollowsImpersonation) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Where");
  SetDword(key, u"who", 1);
  RegCloseKey(key);
  std::u16string path = zplat::ProcessAccount().sid + u"\\Software\\Where";
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_USERS, path.c_str(), 0, KEY_READ, &key));
  DWORD value = 0;
  EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"who", &value));
  EXPECT_EQ(1u, value);
  RegCloseKey(key);

  zplat::test::ImpersonateUser(u"guest");
  HKEY root = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenCurrentUser(KEY_ALL_ACCESS, &root));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(root, u"Software\\Where", 0, KEY_READ, &key));
  key = Create(root, u"Software\\Where");
  SetDword(key, u"who", 2);
  RegCloseKey(key);
  RegCloseKey(root);
  zplat::test::ImpersonateUser(u"");
  ASSERT_EQ(ERROR_SUCCESS, RegOpenCurrentUser(KEY_READ, &root));
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(root, u"Software\\Where", 0, KEY_READ, &key));
  EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"who", &value));
  EXPECT_EQ(1u, value);
  RegCloseKey(key);
  RegCloseKey(root);
}

void RunChild(const std::function<void()>& body) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(RegistryTest, AValueWrittenInOneProcessIsReadInAnother) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Shared");  // cached in this process first
  DWORD value = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(key, u"FromChild", &value));
  RunChild([&] {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
      _exit(2);
    DWORD v = 42;
    if (RegSetValueExW(k, u"FromChild", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
      _exit(3);
  });
  EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"FromChild", &value));
  EXPECT_EQ(42u, value);
  RegCloseKey(key);
}

// The machine hive's stored state, which callers keep what they read from the hive by, moves on
// with every change another process stores (appended to the log or written whole, and also when a
// value returns to what it held before), and stays the same while nothing is stored.
TEST_F(RegistryTest, TheMachineHiveStateMovesOnWithEveryChangeAnotherProcessStores) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\State");
  SetDword(key, u"Value", 1);
  auto storeInChild = [](DWORD value, size_t padding) {
    RunChild([&] {
      HKEY k = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\State", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
        _exit(2);
      if (RegSetValueExW(k, u"Value", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4) != ERROR_SUCCESS)
        _exit(3);
      std::string pad(padding, 'p');  // a large change writes the hive whole
      if (RegSetValueExW(k, u"Padding", 0, REG_BINARY, reinterpret_cast<const BYTE*>(pad.data()),
                         DWORD(pad.size())) != ERROR_SUCCESS)
        _exit(4);
    });
  };
  zplat::RegistryState before, after;
  ASSERT_TRUE(zplat::MachineRegistryState(&before));
  DWORD value = 0;
  EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"Value", &value));
  ASSERT_TRUE(zplat::MachineRegistryState(&after));
  EXPECT_EQ(before, after);  // reading stores nothing
  struct Change {
    DWORD value;
    size_t padding;
    bool stores;
  } changes[] = {{2, 0, true}, {3, 0, true}, {2, 0, true}, {2, 0, false}, {4, 200000, true}, {1, 0, true}};
  int n = 0;
  for (const Change& c : changes) {
    SCOPED_TRACE(++n);
    ASSERT_TRUE(zplat::MachineRegistryState(&before));
    storeInChild(c.value, c.padding);
    ASSERT_TRUE(zplat::MachineRegistryState(&after));
    EXPECT_EQ(c.stores, before != after);
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"Value", &value));
    EXPECT_EQ(c.value, value);
  }
  RegCloseKey(key);
}

// A snapshot scope reads one state of the hive: its own process's changes are seen at once, another
// process's change only once the scope ends.
TEST_F(RegistryTest, ASnapshotScopeSeesItsOwnChangesAndOtherProcessesAfterwards) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Snapshot");
  DWORD value = 0;
  {
    zplat::RegistrySnapshotScope snapshot;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(key, u"Own", &value));
    SetDword(key, u"Own", 7);
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"Own", &value));
    EXPECT_EQ(7u, value);
    RunChild([&] {
      HKEY k = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Snapshot", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
        _exit(2);
      DWORD v = 42;
      if (RegSetValueExW(k, u"FromChild", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
        _exit(3);
    });
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(key, u"FromChild", &value));
  }
  EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"FromChild", &value));
  EXPECT_EQ(42u, value);
  EXPECT_EQ(ERROR_SUCCESS, GetDword(key, u"Own", &value));
  EXPECT_EQ(7u, value);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ConcurrentWritersInTwoProcessesLoseNoValue) {
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Race"));
  constexpr int kEach = 150;
  pid_t pids[2];
  for (int p = 0; p < 2; ++p) {
    pids[p] = fork();
    ASSERT_GE(pids[p], 0);
    if (pids[p] == 0) {
      HKEY k = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Race", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
        _exit(2);
      for (int i = 0; i < kEach; ++i) {
        std::u16string name = (p ? u"b" : u"a") + std::u16string(1, char16_t(u'0' + i / 100)) +
                              char16_t(u'0' + i / 10 % 10) + char16_t(u'0' + i % 10);
        DWORD v = DWORD(i);
        if (RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
          _exit(3);
      }
      _exit(0);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Race", 0, KEY_READ, &key));
  DWORD values = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            &values, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(DWORD(2 * kEach), values);
  RegCloseKey(key);
}

// A damaged hive is set aside and never half read: recovered whole from its last good copy, or,
// when that is damaged too, replaced by an empty hive.
TEST_F(RegistryTest, ADamagedHiveIsRecoveredFromItsLastGoodCopyNeverHalfRead) {
  std::string file = zplat::RegistryFolder() + "/machine.hive";
  auto damage = [](const std::string& path, bool truncate) {
    std::string data;
    {
      std::ifstream in(path, std::ios::binary);
      data.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(data.size(), 40u);
    if (truncate)
      data.resize(data.size() - 6);
    else
      data[data.size() - 3] ^= 0x55;
    std::ofstream(path + ".tmp", std::ios::binary) << data;
    std::rename((path + ".tmp").c_str(), path.c_str());
  };
  struct Case {
    const char* what;
    bool truncate, copyToo;
  } cases[] = {
      {"truncated", true, false},
      {"flipped byte", false, false},
      {"flipped byte in the copy too", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Kept");
    SetDword(key, u"v", 5);
    RegCloseKey(key);
    damage(file, c.truncate);
    if (c.copyToo) damage(file + ".good", c.truncate);
    testing::internal::CaptureStderr();
    LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kept", 0, KEY_READ, &key);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("machine.hive"));
    EXPECT_EQ(0, access((file + ".damaged").c_str(), F_OK));
    if (c.copyToo) {
      EXPECT_EQ(ERROR_FILE_NOT_FOUND, rc);
      continue;
    }
    ASSERT_EQ(ERROR_SUCCESS, rc);
    DWORD value = 0, size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"v", nullptr, nullptr, (BYTE*)&value, &size));
    EXPECT_EQ(5u, value);
    RegCloseKey(key);
  }
}

}  // namespace

namespace {

// A value set again to the bytes it holds does not rewrite the hive file: a store that writes all
// its values back after a small change costs only the values that changed.
TEST_F(RegistryTest, SettingAValueToWhatItHoldsDoesNotRewriteTheHive) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Same", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const std::string big(200000, 'x');
  ASSERT_EQ(RegSetValueExW(key, u"Big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(big.data()), DWORD(big.size())),
            ERROR_SUCCESS);
  const std::string file = zplat::RegistryFolder() + "/machine.hive";
  struct stat before = {}, after = {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(big.data()), DWORD(big.size())),
            ERROR_SUCCESS);
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the hive was written again";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // Another type or other bytes are a change.
  ASSERT_EQ(RegSetValueExW(key, u"Big", 0, REG_NONE, reinterpret_cast<const BYTE*>(big.data()), DWORD(big.size())),
            ERROR_SUCCESS);
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"Big", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_NONE));
  RegCloseKey(key);
}

}  // namespace

namespace {

// The bytes this process has handed to write() so far (the registry writes from the caller's
// process).
unsigned long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string name;
  unsigned long long value = 0;
  while (io >> name >> value)
    if (name == "wchar:") return value;
  return 0;
}

// A store that keeps a large set in many values (an imported Easy Set file is stored in 16 KiB
// chunks) costs what it stores, not the square of it: each value written costs its own bytes, not
// the whole hive written again. Afterwards small changes cost about their own size, also as seen
// by another process that reads them.
TEST_F(RegistryTest, AChangeCostsWhatItChangesNotTheWholeHive) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Vendor\\Big");
  const std::string chunk(16 * 1024, 'q');
  constexpr int kChunks = 512;  // 8 MiB
  const unsigned long long stored = static_cast<unsigned long long>(kChunks) * chunk.size();
  unsigned long long before = BytesWritten();
  for (int i = 0; i < kChunks; ++i) {
    std::u16string name = u"Chunk" + std::u16string(1, char16_t(u'A' + i / 26 / 26)) +
                          char16_t(u'A' + i / 26 % 26) + char16_t(u'A' + i % 26);
    std::string data = chunk;
    data[0] = char(i);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name.c_str(), 0, REG_BINARY,
                                            reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size())));
  }
  const unsigned long long import = BytesWritten() - before;
  // Written whole each time, the 512 chunks cost about 256 times the set (twice that with the
  // hive's last good copy).
  EXPECT_LT(import, 12 * stored) << "bytes written for " << stored << " stored";
  before = BytesWritten();
  for (DWORD i = 0; i < 200; ++i) SetDword(key, u"Counter", i + 1);
  const unsigned long long small = BytesWritten() - before;
  // 200 changes of a few hundred bytes each; the hive may be written whole once or twice on the
  // way (a log as large as the hive is folded into it), never once per change.
  EXPECT_LT(small, 6 * stored) << "bytes written for 200 small changes";
  // Another process sees every change.
  pid_t pid = fork();
  if (pid == 0) {
    HKEY k = nullptr;
    DWORD value = 0, size = 4;
    std::string data(chunk.size(), 0);
    DWORD cb = DWORD(data.size());
    bool ok = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Vendor\\Big", 0, KEY_READ, &k) == ERROR_SUCCESS &&
              RegQueryValueExW(k, u"Counter", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
                  ERROR_SUCCESS &&
              value == 200 &&
              RegQueryValueExW(k, u"ChunkATG", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &cb) ==
                  ERROR_SUCCESS &&
              data[0] == char(500) && data[1] == 'q';
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RegCloseKey(key);
}

// The log of changes beside a hive: a change cut short by a writer that was ended is not applied
// and the next change goes on from the last whole one; a log left from before the hive was last
// written whole is never applied to it.
TEST_F(RegistryTest, ACutOrOldLogOfChangesIsNeverApplied) {
  const std::string file = zplat::RegistryFolder() + "/machine.hive";
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Logged");
  SetDword(key, u"first", 1);
  SetDword(key, u"second", 2);
  RegCloseKey(key);
  struct stat st = {};
  ASSERT_EQ(0, stat((file + ".log").c_str(), &st)) << "the changes went to the hive's log";
  const std::string log = [&] {
    std::ifstream in(file + ".log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  auto reopenIn = [](const std::function<void(HKEY)>& look) {
    pid_t pid = fork();
    if (pid == 0) {
      HKEY k = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Logged", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) _exit(3);
      look(k);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  };
  // The last record cut in the middle: the first change is there, the second is not, and a new
  // change after it is kept.
  std::ofstream(file + ".log", std::ios::binary | std::ios::trunc) << log.substr(0, log.size() - 3);
  reopenIn([&](HKEY k) {
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, GetDword(k, u"first", &v));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(k, u"second", &v));
    DWORD three = 3;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(k, u"third", 0, REG_DWORD, reinterpret_cast<BYTE*>(&three), 4));
  });
  reopenIn([&](HKEY k) {
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, GetDword(k, u"third", &v));
    EXPECT_EQ(3u, v);
  });
  // A log of an earlier generation put back beside the hive: its "second" is not applied.
  std::ofstream(file + ".log", std::ios::binary | std::ios::trunc) << log;
  reopenIn([&](HKEY k) {
    DWORD v = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(k, u"second", &v));
    EXPECT_EQ(ERROR_SUCCESS, GetDword(k, u"third", &v));
  });
  // The hive gone and its first log left beside it (a writer ended between writing the hive and
  // removing the log): the hive written afresh does not take that log's changes.
  ASSERT_EQ(0, unlink(file.c_str()));
  std::ofstream(file + ".log", std::ios::binary | std::ios::trunc) << log;
  HKEY fresh = Create(HKEY_LOCAL_MACHINE, u"Software\\Fresh");
  SetDword(fresh, u"one", 1);
  RegCloseKey(fresh);
  pid_t pid = fork();
  if (pid == 0) {
    HKEY k = nullptr;
    const bool old = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Logged", 0, KEY_READ, &k) == ERROR_SUCCESS;
    const bool kept = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Fresh", 0, KEY_READ, &k) == ERROR_SUCCESS;
    _exit(!old && kept ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
