// Profile (INI) files: reading values, lists of sections and keys, sections, integers, writing and
// deleting, in ANSI, UTF-16 and UTF-8 files, with Windows' truncation rules.
#include <winbase.h>
#include <winreg.h>
#include <zplat/host.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using zplat::test::HostTest;

// These tests write small INI files into the host state, call the profile functions on them, and
// compare the results or the stored bytes exactly. MakeFile puts raw bytes on the host and hands
// back the Windows path that the calls take, while ReadBytes maps such a path back and returns the
// whole file. Get reads one value or one list. The cases cover decoding, truncation, edits that
// must leave other lines alone, file placement, two writing processes and failing arguments.
class ProfileTest : public HostTest {
 protected:
  // A file in the host state with the given bytes; returns its Windows path.
  std::u16string MakeFile(const std::string& name, const std::string& bytes) {
    std::string path = HostRoot() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return zplat::WindowsPathFromLinux(path);
  }
  std::string ReadBytes(const std::u16string& windowsPath) {
    std::string path;
    EXPECT_EQ(DWORD(ERROR_SUCCESS), zplat::HostPathFromWindows(windowsPath.c_str(), &path));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Builds the result from the returned count rather than up to the first zero, so lists with
  // embedded zeros come back whole and a wrong count fails the comparison. The default carries two
  // trailing blanks, which the callers expect to be stripped.
  std::u16string Get(const char16_t* app, const char16_t* key, const std::u16string& file, DWORD size = 256) {
    std::vector<WCHAR> buffer(size + 1, u'#');
    DWORD n = GetPrivateProfileStringW(app, key, u"dflt  ", buffer.data(), size, file.c_str());
    return std::u16string(buffer.data(), n);
  }
};

// Prepends the little-endian byte order mark and copies the code units as they lie in memory,
// which matches that mark only on a little-endian host.
std::string Utf16Bytes(const std::u16string& text) {
  return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

const char kText[] =
    "; comment\r\n[Paper]\r\n Size = A4 \r\nName=\"Quoted "
    "value\"\r\nCount=-12x\r\n\r\n[Empty]\r\n[Tray]\r\nTray1=Plain\r\n";

TEST_F(ProfileTest, ValuesAreReadTheSameFromAnsiUtf16AndUtf8Files) {
  std::u16string text = zplat::Utf16FromUtf8(kText) + u"[Ünïcode]\r\nKey=\u00e9t\u00e9\r\n";
  // One byte per accented letter, with no byte order mark. The literal is split after \xEF because
  // the c of "code" would otherwise be read as another hex digit.
  std::string ansi = std::string(kText) +
                     "[\xDCn\xEF"
                     "code]\r\nKey=\xE9t\xE9\r\n";
  std::u16string files[] = {MakeFile("ansi.ini", ansi), MakeFile("wide.ini", Utf16Bytes(text)),
                            MakeFile("utf8.ini", "\xEF\xBB\xBF" + zplat::Utf8FromUtf16(text))};
  for (const auto& file : files) {
    SCOPED_TRACE(zplat::Utf8FromUtf16(file));
    EXPECT_EQ(u"A4", Get(u"paper", u"SIZE", file));
    EXPECT_EQ(u"Quoted value", Get(u"Paper", u"Name", file));
    EXPECT_EQ(u"dflt", Get(u"Paper", u"Missing", file));  // the default loses trailing blanks
    EXPECT_EQ(u"été", Get(u"ünïcode", u"Key", file));
    // Parsing stops at the x, so "-12x" gives -12, returned as an unsigned number.
    EXPECT_EQ(UINT(-12), GetPrivateProfileIntW(u"Paper", u"Count", 5, file.c_str()));
    EXPECT_EQ(5u, GetPrivateProfileIntW(u"Paper", u"Nothing", 5, file.c_str()));
    // The default stands in only for a missing key; a value that does not start with a number
    // gives 0.
    EXPECT_EQ(0u, GetPrivateProfileIntW(u"Paper", u"Name", 5, file.c_str()));
    // The explicit length keeps the embedded zeros: 6 + 6 + 5 + 8 = 25. Each name's own zero is
    // counted, the one that closes the list is not.
    EXPECT_EQ(std::u16string(u"Paper\0Empty\0Tray\0Ünïcode\0", 25), Get(nullptr, nullptr, file));
    EXPECT_EQ(std::u16string(u"Size\0Name\0Count\0", 16), Get(u"Paper", nullptr, file));
    WCHAR section[64];
    DWORD n = GetPrivateProfileSectionW(u"tray", section, 64, files[0].c_str());
    EXPECT_EQ(std::u16string(u"Tray1=Plain\0", 12), std::u16string(section, n));
  }
}

TEST_F(ProfileTest, TruncationFollowsWindowsRules) {
  std::u16string file = MakeFile("t.ini", kText);
  EXPECT_EQ(u"Quo", Get(u"Paper", u"Name", file, 4));  // nSize - 1 characters
  // A list that does not fit is cut and ends with two zeros; the count is nSize - 2.
  std::vector<WCHAR> buffer(8, u'#');
  // The full list takes 16 characters; with room for 8, the six of "Size\0N" stay and positions 6
  // and 7 become zero.
  DWORD n = GetPrivateProfileStringW(u"Paper", nullptr, u"", buffer.data(), 8, file.c_str());
  EXPECT_EQ(6u, n);
  EXPECT_EQ(std::u16string(u"Size\0N\0\0", 8), std::u16string(buffer.data(), 8));
  n = GetPrivateProfileSectionW(u"Paper", buffer.data(), 8, file.c_str());
  EXPECT_EQ(6u, n);
  EXPECT_EQ(0, buffer[6]);
  EXPECT_EQ(0, buffer[7]);
  char narrow[6];
  n = GetPrivateProfileStringA("Paper", "Name", "", narrow, 6, zplat::Utf8FromUtf16(file).c_str());
  EXPECT_EQ(5u, n);
  EXPECT_STREQ("Quote", narrow);
}

TEST_F(ProfileTest, WritesKeepTheFilesEncodingAndEveryOtherLine) {
  std::u16string wide = MakeFile("w.ini", Utf16Bytes(zplat::Utf16FromUtf8(kText)));
  std::u16string utf8 = MakeFile("u.ini", std::string("\xEF\xBB\xBF") + kText);
  for (const auto& file : {wide, utf8}) {
    // The whole line is replaced, so the caller's spelling "size" and no blanks remain of " Size =
    // A4 ".
    ASSERT_TRUE(WritePrivateProfileStringW(u"Paper", u"size", u"Letter", file.c_str()));
    // A new key goes after the section's last key, before the blank line that separates it from
    // the next section.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Paper", u"New", u"1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"MyTab_Arrangement", u"MyTab_Left01", u"é", file.c_str()));
    // A null value deletes just the key and the [Tray] header stays; the null key in the next call
    // removes the section with its header.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Tray", u"Tray1", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Empty", nullptr, nullptr, file.c_str()));
  }
  std::u16string expected =
      u"; comment\r\n[Paper]\r\nsize=Letter\r\nName=\"Quoted value\"\r\nCount=-12x\r\nNew=1\r\n\r\n"
      u"[Tray]\r\n[MyTab_Arrangement]\r\nMyTab_Left01=é\r\n";
  EXPECT_EQ(Utf16Bytes(expected), ReadBytes(wide));
  EXPECT_EQ("\xEF\xBB\xBF" + zplat::Utf8FromUtf16(expected), ReadBytes(utf8));
}

TEST_F(ProfileTest, NewFilesAreAnsiAndBareNamesLieInTheWindowsFolder) {
  ASSERT_TRUE(WritePrivateProfileStringA("Forms", "Count", "2", "VEFORM.INI"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Forms", u"Form1", u"caf\u00e9", u"VEFORM.INI"));
  std::ifstream in(zplat::HostPath("windows/VEFORM.INI"), std::ios::binary);
  EXPECT_EQ("[Forms]\r\nCount=2\r\nForm1=caf\xE9\r\n", std::string(std::istreambuf_iterator<char>(in), {}));
  char section[64];
  DWORD n = GetPrivateProfileSectionA("forms", section, 64, "VEFORM.INI");
  // 8 characters for "Count=2" and 11 for the Form1 entry, each with its zero, make 19.
  EXPECT_EQ(std::string("Count=2\0Form1=caf\xE9\0", 19), std::string(section, n));
  EXPECT_EQ(2u, GetPrivateProfileIntW(u"Forms", u"Count", 0, u"veform.ini"));
}

TEST_F(ProfileTest, WriteSectionReplacesOrDeletesASection) {
  std::u16string file = MakeFile("s.ini", kText);
  // The literal's implicit terminator supplies the second zero that ends the list. The blank line
  // before [Empty] survives the replacement.
  ASSERT_TRUE(WritePrivateProfileSectionW(u"Paper", u"A=1\0B=2\0", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileSectionW(u"Added", u"C=3\0", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileSectionW(u"Tray", nullptr, file.c_str()));
  EXPECT_EQ("; comment\r\n[Paper]\r\nA=1\r\nB=2\r\n\r\n[Empty]\r\n[Added]\r\nC=3\r\n", ReadBytes(file));
}

TEST_F(ProfileTest, TwoProcessesWritingOneFileLoseNoKey) {
  constexpr int kEach = 60;
  pid_t pids[2];
  for (int p = 0; p < 2; ++p) {
    pids[p] = fork();
    ASSERT_GE(pids[p], 0);
    // The child leaves through _exit so that it never runs the rest of the test or the parent's
    // cleanup.
    if (pids[p] == 0) {
      for (int i = 0; i < kEach; ++i) {
        // The prefixes keep the two key sets apart, so an update overwritten by the other process
        // shows up as a missing key.
        std::string key = (p ? "b" : "a") + std::to_string(i);
        if (!WritePrivateProfileStringA("Shared", key.c_str(), "1", "shared.ini")) _exit(1);
      }
      _exit(0);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<WCHAR> keys(8192);
  DWORD n = GetPrivateProfileStringW(u"Shared", nullptr, u"", keys.data(), DWORD(keys.size()), u"shared.ini");
  int count = 0;
  // Each name in the list ends with one zero inside the returned count, so counting zeros counts
  // keys.
  for (DWORD i = 0; i < n; ++i) count += keys[i] == 0;
  EXPECT_EQ(2 * kEach, count);
}

TEST_F(ProfileTest, BadArgumentsAndMissingFolders) {
  WCHAR buffer[8];
  EXPECT_EQ(0u, GetPrivateProfileStringW(u"a", u"b", u"c", nullptr, 8, u"x.ini"));
  EXPECT_EQ(0u, GetPrivateProfileStringW(u"a", u"b", u"c", buffer, 0, u"x.ini"));
  EXPECT_EQ(u"dflt", Get(u"a", u"b", u"missing.ini"));
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
  std::u16string nowhere = zplat::WindowsPathFromLinux(HostRoot() + "/no/such/folder/x.ini");
  // Writing creates a missing file but not a missing folder.
  EXPECT_FALSE(WritePrivateProfileStringW(u"a", u"b", u"c", nowhere.c_str()));
  EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"b", u"c", u"x.ini"));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

}  // namespace
