// Tokens and SIDs: the process and thread users, impersonation, SID queries and text, account
// look-up, and the current user shared by the processes of one host state.
#include <sysinfoapi.h>
#include <winbase.h>
#include <winreg.h>
#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/testkit.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zplat::test::HostTest;
using IdentityTest = HostTest;

// The SID text of a token's user, read the way callers do: size query, then the read.
std::u16string TokenUserSid(HANDLE token) {
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  std::vector<BYTE> buffer(needed);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed)) return u"";
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  EXPECT_TRUE(IsValidSid(sid));
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return u"";
  std::u16string result = text;
  LocalFree(text);
  return result;
}

TEST_F(IdentityTest, ProcessTokenCarriesTheCurrentUsersSidWithItsParts) {
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
  EXPECT_EQ(DWORD(ERROR_NO_TOKEN), GetLastError());
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  std::u16string sid = TokenUserSid(token);
  EXPECT_EQ(zplat::ProcessAccount().sid, sid);
  EXPECT_EQ(0u, sid.rfind(u"S-1-5-21-", 0));

  DWORD needed = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed));
  PSID psid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  PSID_IDENTIFIER_AUTHORITY authority = GetSidIdentifierAuthority(psid);
  EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0, 0, 5}), std::vector<BYTE>(authority->Value, authority->Value + 6));
  ASSERT_EQ(5, *GetSidSubAuthorityCount(psid));
  EXPECT_EQ(21u, *GetSidSubAuthority(psid, 0));
  EXPECT_EQ(1001u, *GetSidSubAuthority(psid, 4));
  EXPECT_EQ(nullptr, GetSidSubAuthority(psid, 5));
  EXPECT_EQ(28u, GetLengthSid(psid));
}

TEST_F(IdentityTest, ImpersonationChangesOnlyTheCallingThreadsToken) {
  zplat::test::ImpersonateUser(u"client");
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
  std::u16string clientSid = TokenUserSid(token);
  EXPECT_NE(zplat::ProcessAccount().sid, clientSid);
  EXPECT_EQ(zplat::ActingAccount().sid, clientSid);
  WCHAR name[64];
  DWORD size = 64;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(u"client", std::u16string(name));
  std::thread([] {
    HANDLE t = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &t));
    EXPECT_EQ(DWORD(ERROR_NO_TOKEN), GetLastError());
  }).join();
  EXPECT_TRUE(RevertToSelf());
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
  size = 64;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(zplat::ProcessAccount().name, std::u16string(name));
  // A token taken earlier lets a thread act for its user again.
  HANDLE process = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &process));
  std::thread([&] {
    ASSERT_TRUE(ImpersonateLoggedOnUser(process));
    HANDLE t = nullptr;
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t));
    EXPECT_EQ(zplat::ProcessAccount().sid, TokenUserSid(t));
  }).join();
  EXPECT_FALSE(ImpersonateLoggedOnUser(reinterpret_cast<HANDLE>(uintptr_t(0x42))));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(IdentityTest, SidTextFollowsTheAuthorityRulesAndInvalidSidsAreRefused) {
  struct Case {
    std::vector<BYTE> sid;
    const char16_t* text;
  } cases[] = {
      {{1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, u"S-1-1-0"},
      {{1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0}, u"S-1-5-32-544"},
      {{1, 1, 0x12, 0x34, 0, 0, 0, 1, 7, 0, 0, 0}, u"S-1-0x123400000001-7"},
      {{1, 0, 0, 0, 0, 0, 0, 16}, u"S-1-16"},
  };
  for (auto& c : cases) {
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(c.sid.data(), &text));
    EXPECT_EQ(std::u16string(c.text), std::u16string(text));
    LocalFree(text);
  }
  std::vector<BYTE> bad = {2, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  LPWSTR text = nullptr;
  EXPECT_FALSE(IsValidSid(bad.data()));
  EXPECT_FALSE(IsValidSid(nullptr));
  EXPECT_FALSE(ConvertSidToStringSidW(bad.data(), &text));
  EXPECT_EQ(DWORD(ERROR_INVALID_SID), GetLastError());
  EXPECT_FALSE(ConvertSidToStringSidW(cases[0].sid.data(), nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(IdentityTest, LookupAccountNameAsksForSizesThenFillsSidAndDomain) {
  ASSERT_TRUE(ZPlatAddUser(u"alice", FALSE));
  DWORD cbSid = 0, cchDomain = 0;
  SID_NAME_USE use;
  EXPECT_FALSE(LookupAccountNameW(nullptr, u"alice", nullptr, &cbSid, nullptr, &cchDomain, &use));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(28u, cbSid);
  WCHAR computer[64];
  DWORD cch = 64;
  ASSERT_TRUE(GetComputerNameW(computer, &cch));
  EXPECT_EQ(cch + 1, cchDomain);
  std::vector<BYTE> sid(cbSid);
  std::u16string domain(cchDomain, u'\0');
  ASSERT_TRUE(LookupAccountNameW(nullptr, u"ALICE", sid.data(), &cbSid, domain.data(), &cchDomain, &use));
  EXPECT_EQ(cch, cchDomain);
  EXPECT_EQ(std::u16string(computer), std::u16string(domain.c_str()));
  EXPECT_EQ(SidTypeUser, use);
  LPWSTR text = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidW(sid.data(), &text));
  std::u16string qualified = std::u16string(computer) + u"\\alice";
  std::vector<BYTE> sid2(28);
  DWORD cb2 = 28;
  cchDomain = DWORD(domain.size());
  ASSERT_TRUE(
      LookupAccountNameW(u"SERVER", qualified.c_str(), sid2.data(), &cb2, domain.data(), &cchDomain, &use));
  EXPECT_EQ(sid, sid2);
  LocalFree(text);
  EXPECT_FALSE(LookupAccountNameW(nullptr, u"nobody", sid.data(), &cbSid, domain.data(), &cchDomain, &use));
  EXPECT_EQ(DWORD(ERROR_NONE_MAPPED), GetLastError());
  EXPECT_FALSE(
      LookupAccountNameW(nullptr, u"OTHERPC\\alice", sid.data(), &cbSid, domain.data(), &cchDomain, &use));
  EXPECT_EQ(DWORD(ERROR_NONE_MAPPED), GetLastError());
  EXPECT_FALSE(LookupAccountNameW(nullptr, u"alice", sid.data(), nullptr, domain.data(), &cchDomain, &use));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(IdentityTest, TheCurrentUserIsSharedByTheProcessesOfAHostStateAndNamesGetUserName) {
  zplat::test::SetUser(u"printclerk", false);
  WCHAR name[64];
  DWORD size = 64;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(u"printclerk"), std::u16string(name));
  std::u16string sid = zplat::ProcessAccount().sid;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    zplat::Account a = zplat::ProcessAccount();
    bool same = a.name == u"printclerk" && a.sid == sid && !a.administrator;
    if (same) ZPlatSetCurrentUser(u"nightshift");
    _exit(same ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(u"nightshift", zplat::ProcessAccount().name);
}

// A damaged user list is reported and set aside; its last good copy takes its place, or, when
// there is none, the default list.
TEST_F(IdentityTest, ADamagedUserListIsRecoveredOrReplacedByTheDefault) {
  std::string file = zplat::HostPath("identity/users");
  for (bool withCopy : {true, false}) {
    SCOPED_TRACE(withCopy ? "with its last good copy" : "without a copy");
    zplat::test::SetUser(u"temp", false);
    if (!withCopy) unlink((file + ".good").c_str());
    std::ofstream(file, std::ios::trunc) << "zedq-users 1\ncurrent=temp\nuser=temp\tS-1-5\tmaybe\n";
    testing::internal::CaptureStderr();
    zplat::Account a = zplat::ProcessAccount();
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("identity/users"));
    EXPECT_EQ(0, access((file + ".damaged").c_str(), F_OK));
    if (withCopy) {
      EXPECT_EQ(u"temp", a.name);
      EXPECT_FALSE(a.administrator);
    } else {
      EXPECT_NE(u"temp", a.name);
      EXPECT_TRUE(a.administrator);
    }
  }
}

TEST_F(IdentityTest, ConvertSidToStringSidIsFoundInTheSystemFoldersAdvapi32) {
  zplat::ProcessAccount();
  WCHAR folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  std::u16string path = std::u16string(folder, n) + u"\\ADVAPI32.DLL";
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(nullptr, module) << GetLastError();
  EXPECT_EQ(reinterpret_cast<void*>(&ConvertSidToStringSidW),
            reinterpret_cast<void*>(GetProcAddress(module, "ConvertSidToStringSidW")));
  FreeLibrary(module);
}

TEST_F(IdentityTest, AccountNamesAreChecked) {
  for (const char16_t* bad : {u"", u"a\\b", u"name:x", u"waytoolongaccountname123"}) {
    EXPECT_FALSE(ZPlatAddUser(bad, FALSE));
    EXPECT_FALSE(ZPlatSetCurrentUser(bad));
  }
  EXPECT_FALSE(ZPlatImpersonateUser(u"unknown"));
  EXPECT_EQ(DWORD(ERROR_NONE_MAPPED), GetLastError());
}

}  // namespace
