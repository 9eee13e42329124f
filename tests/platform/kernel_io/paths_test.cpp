// Windows paths on Linux: translation both ways, the case fallback, UTF-16 and UTF-8.
#include <winbase.h>
#include <zplat/host.h>
#include <zplat/paths.h>
#include <zplat/shares.h>
#include <zplat/system.h>

#include <fstream>

#include "kio_fixture.h"

namespace {

// Feeds Windows and Linux spellings to the path layer and compares the returned text, so most of
// the named files need not exist. Drive Z: stands for the Linux root and C: for Host("drive_c"),
// while relative cases depend on the current directory, which a test sets before it builds its
// table. Tables of cases run through one loop, traced by their input. Translation returns its
// error code directly; the file calls in the share test report theirs through GetLastError. Share
// mappings outlive a single call and stay until they are removed or the system state is reset.
class KernelPathTest : public FreshHost {};

TEST_F(KernelPathTest, TranslatesWindowsPathsToLinux) {
  std::filesystem::create_directories(Host("cwd/sub"));
  std::filesystem::current_path(Host("cwd"));
  struct Case {
    const char16_t* windows;
    DWORD error;
    std::string linuxPath;
  } cases[] = {
      {u"Z:\\work\\build\\bin\\ZEDQ_PRC.DLL", ERROR_SUCCESS, "/work/build/bin/ZEDQ_PRC.DLL"},
      {u"z:/work/build\\bin/X.DLL", ERROR_SUCCESS, "/work/build/bin/X.DLL"},
      {u"\\\\?\\Z:\\work\\x", ERROR_SUCCESS, "/work/x"},
      {u"Z:\\a\\.\\b\\..\\c", ERROR_SUCCESS, "/a/c"},
      {u"Z:\\..\\..\\a", ERROR_SUCCESS, "/a"},
      {u"Z:\\", ERROR_SUCCESS, "/"},
      {u"Z:\\a\\b\\", ERROR_SUCCESS, "/a/b/"},
      {u"Z:\\a\\\\b", ERROR_SUCCESS, "/a/b"},
      {u"\\etc\\hosts", ERROR_SUCCESS, "/etc/hosts"},
      {u"sub\\f.txt", ERROR_SUCCESS, Host("cwd/sub/f.txt")},
      {u".\\sub\\..\\g.txt", ERROR_SUCCESS, Host("cwd/g.txt")},
      {u"Z:h.txt", ERROR_SUCCESS, Host("cwd/h.txt")},
      {u"C:\\Windows\\win.ini", ERROR_SUCCESS, Host("drive_c/Windows/win.ini")},
      {u"c:/x", ERROR_SUCCESS, Host("drive_c/x")},
      {u"D:\\x", ERROR_PATH_NOT_FOUND, ""},
      {u"\\\\server\\share\\x", ERROR_BAD_NETPATH, ""},
      {u"\\\\?\\UNC\\server\\share", ERROR_BAD_NETPATH, ""},
      {u"Z:\\a\\b*c", ERROR_INVALID_NAME, ""},
      {u"Z:\\a\\b?c", ERROR_INVALID_NAME, ""},
      {u"Z:\\a:b", ERROR_INVALID_NAME, ""},
      {u"", ERROR_PATH_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    std::string linuxPath;
    SCOPED_TRACE(zplat::Utf8FromUtf16(c.windows));
    EXPECT_EQ(zplat::LinuxPathFromWindows(c.windows, &linuxPath), c.error);
    if (c.error == ERROR_SUCCESS) {
      EXPECT_EQ(linuxPath, c.linuxPath);
    }
  }
  // Nothing in this test creates drive_c, so it has to come from the fixture or from translating a
  // C: path.
  EXPECT_TRUE(std::filesystem::is_directory(Host("drive_c")));
}

TEST_F(KernelPathTest, TranslatesLinuxPathsToWindowsAndBack) {
  std::filesystem::create_directories(Host("cwd"));
  std::filesystem::current_path(Host("cwd"));
  // In this direction a trailing slash is dropped: /a//b/./c/ becomes Z:\a\b\c. The relative row
  // is completed with the current directory.
  struct Case {
    std::string linuxPath;
    std::u16string windows;
  } cases[] = {
      {"/work/build/bin/ZEDQ_PRC.DLL", u"Z:\\work\\build\\bin\\ZEDQ_PRC.DLL"},
      {"/", u"Z:\\"},
      {"/a//b/./c/", u"Z:\\a\\b\\c"},
      {"rel/x", zplat::Utf16FromUtf8("Z:" + Host("cwd/rel/x"))},
  };
  // Host() supplies forward slashes in the last row, so the expected text is brought to
  // backslashes before comparing.
  for (auto& c : cases) std::replace(c.windows.begin(), c.windows.end(), u'/', u'\\');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linuxPath);
    std::u16string windows = zplat::WindowsPathFromLinux(c.linuxPath);
    EXPECT_EQ(windows, c.windows);
    std::string back;
    ASSERT_EQ(zplat::LinuxPathFromWindows(windows.c_str(), &back), ERROR_SUCCESS);
    // The round trip compares Windows forms because the Linux text may change: /a//b/./c/ comes
    // back as /a/b/c, and rel/x comes back absolute.
    EXPECT_EQ(zplat::WindowsPathFromLinux(back), windows);
  }
}

TEST_F(KernelPathTest, FullWindowsPathIsCanonical) {
  std::filesystem::create_directories(Host("cwd"));
  std::filesystem::current_path(Host("cwd"));
  std::u16string full;
  // The wildcard survives here, whereas LinuxPathFromWindows refuses it with ERROR_INVALID_NAME.
  // The drive letter is raised to upper case and a\.. cancels out.
  ASSERT_EQ(zplat::FullWindowsPath(u"c:/a/../b/x*.txt", &full), ERROR_SUCCESS);
  EXPECT_EQ(full, u"C:\\b\\x*.txt");
  ASSERT_EQ(zplat::FullWindowsPath(u"rel", &full), ERROR_SUCCESS);
  EXPECT_EQ(full, zplat::WindowsPathFromLinux(Host("cwd/rel")));
  EXPECT_EQ(zplat::CurrentWindowsDirectory(), zplat::WindowsPathFromLinux(Host("cwd")));
}

TEST_F(KernelPathTest, FallsBackToAnExistingNameThatDiffersInCase) {
  std::filesystem::create_directories(Host("Folder/Sub"));
  std::ofstream(Host("Folder/Sub/File.TXT")) << "x";
  // This file and the next differ only in case, so the test needs a case-sensitive file system to
  // hold both.
  std::ofstream(Host("Folder/exact")) << "x";
  std::ofstream(Host("Folder/EXACT")) << "x";
  // Matching goes component by component: folder/nothing/more finds Folder, then keeps the rest as
  // asked. Folder/Exact has two candidates, and EXACT wins because 'X' (0x58) sorts before 'x'
  // (0x78).
  struct Case {
    std::string asked, found;
  } cases[] = {
      {"folder/sub/file.txt", "Folder/Sub/File.TXT"},  // every component differs
      {"FOLDER/SUB/new.txt", "Folder/Sub/new.txt"},    // the part that exists is matched, the rest kept
      {"folder/nothing/more", "Folder/nothing/more"},
      {"Folder/exact", "Folder/exact"},  // an exact name always wins
      {"Folder/EXACT", "Folder/EXACT"},
      {"Folder/Exact", "Folder/EXACT"},  // of several matches, the first in byte order
  };
  for (const auto& c : cases) EXPECT_EQ(zplat::MatchExistingCase(Host(c.asked)), Host(c.found)) << c.asked;

  std::string linuxPath;
  std::u16string windows = zplat::WindowsPathFromLinux(Host("FOLDER/SUB/FILE.txt"));
  ASSERT_EQ(zplat::HostPathFromWindows(windows.c_str(), &linuxPath), ERROR_SUCCESS);
  EXPECT_EQ(linuxPath, Host("Folder/Sub/File.TXT"));
}

TEST(KernelPathText, ConvertsBetweenUtf16AndUtf8) {
  // The four characters take 1, 2, 3 and 4 bytes in UTF-8. The last is a surrogate pair in UTF-16,
  // so 5 code units become 10 bytes.
  std::u16string text = u"a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(zplat::Utf8FromUtf16(text), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_EQ(zplat::Utf16FromUtf8(zplat::Utf8FromUtf16(text)), text);
  // The literals are split because a following b would be read as another hex digit. The stray
  // 0xff and the lead byte 0xc3 with nothing after it each become one U+FFFD.
  EXPECT_EQ(zplat::Utf16FromUtf8("a\xff"
                                 "b\xc3"),
            u"a\xfffd"
            u"b\xfffd");
  EXPECT_EQ(zplat::Utf16FromUtf8("\xc0\x80"), u"\xfffd\xfffd");  // overlong form
  // A high surrogate without its partner has no UTF-8 form, so it is replaced by U+FFFD, whose
  // bytes are ef bf bd.
  EXPECT_EQ(zplat::Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
  // The sharp s has to match itself here, while the next check needs case folding beyond ASCII.
  EXPECT_TRUE(zplat::EqualNoCase(u"Stra\u00dfe.TXT", u"STRA\u00dfE.txt"));
  EXPECT_TRUE(zplat::EqualNoCase(u"\u00e9t\u00e9", u"\u00c9T\u00c9"));
  EXPECT_FALSE(zplat::EqualNoCase(u"a", u"b"));
}

// A mapped share reaches its local folder through every file function; ".." stops at the share's
// root; other shares, and a share that is removed again, stay unreachable.
TEST_F(KernelPathTest, MappedNetworkSharesReachTheirLocalFolder) {
  // CREATE_NEW below makes a file but not its folder, so forms has to exist beforehand.
  std::filesystem::create_directories(Host("drive_c/shares/ovl/forms"));
  // A share name needs its two leading backslashes, and the target may not be another network
  // path.
  EXPECT_FALSE(ZPlatMapNetworkShare(u"srv\\ovl", u"C:\\shares\\ovl"));
  EXPECT_FALSE(ZPlatMapNetworkShare(u"\\\\srv\\ovl", u"\\\\other\\x"));
  // The trailing backslash is not part of the name: the lookups and the later removal leave it
  // out.
  ASSERT_TRUE(ZPlatMapNetworkShare(u"\\\\srv\\ovl\\", u"C:\\shares\\ovl"));
  // The share name must match as a whole component, ignoring case, so ovlx does not count as ovl.
  // The ".." parts cannot leave the share: \\srv\ovl\..\..\x gives x directly inside the mapped
  // folder.
  struct Case {
    const char16_t* windows;
    DWORD error;
    std::string linuxPath;
  } cases[] = {
      {u"\\\\srv\\ovl\\a.QFM", ERROR_SUCCESS, Host("drive_c/shares/ovl/a.QFM")},
      {u"\\\\SRV\\Ovl/forms\\b.QFM", ERROR_SUCCESS, Host("drive_c/shares/ovl/forms/b.QFM")},
      {u"\\\\srv\\ovl", ERROR_SUCCESS, Host("drive_c/shares/ovl")},
      {u"\\\\srv\\ovl\\..\\..\\x", ERROR_SUCCESS, Host("drive_c/shares/ovl/x")},
      {u"\\\\srv\\ovlx\\a", ERROR_BAD_NETPATH, ""},
      {u"\\\\srv\\other\\a", ERROR_BAD_NETPATH, ""},
  };
  for (const Case& c : cases) {
    std::string linuxPath;
    SCOPED_TRACE(zplat::Utf8FromUtf16(c.windows));
    EXPECT_EQ(zplat::LinuxPathFromWindows(c.windows, &linuxPath), c.error);
    if (c.error == ERROR_SUCCESS) {
      EXPECT_EQ(linuxPath, c.linuxPath);
    }
  }
  HANDLE f = CreateFileW(u"\\\\srv\\ovl\\forms\\c.QFM", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  // Looking through the Linux path shows where the file really landed, independently of the share
  // mapping.
  EXPECT_TRUE(std::filesystem::exists(Host("drive_c/shares/ovl/forms/c.QFM")));
  EXPECT_NE(GetFileAttributesW(u"\\\\srv\\ovl\\forms"), INVALID_FILE_ATTRIBUTES);

  // A null folder removes the mapping.
  ASSERT_TRUE(ZPlatMapNetworkShare(u"\\\\srv\\ovl", nullptr));
  EXPECT_EQ(GetFileAttributesW(u"\\\\srv\\ovl\\forms"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_NETPATH));
  // Mapped once more so that the reset has something to clear; without this the last check would
  // pass because of the removal above.
  ASSERT_TRUE(ZPlatMapNetworkShare(u"\\\\srv\\ovl", u"C:\\shares\\ovl"));
  ZPlatResetSystemState();
  std::string linuxPath;
  EXPECT_EQ(zplat::LinuxPathFromWindows(u"\\\\srv\\ovl\\a.QFM", &linuxPath),
            static_cast<DWORD>(ERROR_BAD_NETPATH));
}

}  // namespace
