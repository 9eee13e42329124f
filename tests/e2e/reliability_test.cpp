// zedq-print on bad input, a damaged installation and a full disk: every fault ends with its exit
// status and a message that names it, nothing is half written, and what the printer receives is
// whole.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <pxldump/pxl.h>

#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ToolRun {
  int status = -1;
  std::string out, err;
};

class Reliability : public ::testing::Test {
 protected:
  // Runs zedq-print with the arguments and extra environment entries ("NAME=value").
  ToolRun Tool(std::vector<std::string> args, std::vector<std::string> env = {}) {
    ToolRun r;
    std::vector<std::string> all = {ZEDQ_PRINT_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::string outPath = Path("stdout"), errPath = Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv, envp;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (char** e = environ; *e; ++e) {
      std::string name = std::string(*e).substr(0, std::string(*e).find('='));
      bool replaced = false;
      for (const std::string& x : env) replaced |= x.rfind(name + "=", 0) == 0;
      if (!replaced) envp.push_back(*e);
    }
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
  }
  // The environment that makes the disk of every file whose path holds `part` full, or cuts what
  // is written to it after `keep` bytes while reporting it written.
  static std::vector<std::string> FullDisk(const std::string& part) {
    return {std::string("LD_PRELOAD=") + ZEDQ_FULL_DISK_LIBRARY, "ZEDQ_FULL_DISK=" + part,
            "ASAN_OPTIONS=verify_asan_link_order=0"};
  }
  static std::vector<std::string> LossyDisk(const std::string& part, size_t keep) {
    return {std::string("LD_PRELOAD=") + ZEDQ_FULL_DISK_LIBRARY, "ZEDQ_LOSSY_DISK=" + part,
            "ZEDQ_LOSSY_DISK_KEEP=" + std::to_string(keep), "ASAN_OPTIONS=verify_asan_link_order=0"};
  }
  std::string Path(const std::string& name) const { return root_.Path() + "/" + name; }
  std::string WriteJob(const std::string& name, const std::string& text) {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  // A job of two pages with a line of text each; `middle` goes into the first page.
  std::string TwoPages(const std::string& middle) {
    return WriteJob("two.job", "document \"Two\"\npage\n  text 300 300 \"One\"\n" + middle +
                                   "  text 300 600 \"After\"\nend\npage\n  text 300 300 \"Two\"\nend\n");
  }
  // The files of the folder whose names start with `prefix`.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(root_.Path()))
      if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path().filename().string());
    return found;
  }

  zplat::test::FreshHostRoot root_;
};

// Jobs and images that are no plain files, never end, or are damaged: exit status 2 with the file
// and line, no exception, no endless read, no wait for a writer, nothing written.
TEST_F(Reliability, BadJobsAndImagesAreRefusedWithTheirFileAndLine) {
  fs::create_directory(Path("folder"));
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  std::vector<uint8_t> b(66, 0);  // a BMP whose height is the lowest 32-bit number
  b[0] = 'B', b[1] = 'M', b[10] = 62, b[14] = 40, b[18] = 8, b[25] = 0x80, b[26] = 1, b[28] = 1;
  std::ofstream(Path("tall.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 66);
  const std::string image = Path("image.job");
  struct Case {
    std::string job;      // the job file, or the image statement of a job of one page
    std::string message;  // what zedq-print says, after the job's file name and line
  } cases[] = {
      {Path("folder"), Path("folder") + ":0: cannot read the job file: it is a folder"},
      {"/dev/zero", "/dev/zero:0: cannot read the job file: it is not a regular file"},
      {Path("pipe"), Path("pipe") + ":0: cannot read the job file: it is not a regular file"},
      {"image folder 0 0",
       image + ":3: cannot read the image file \"" + Path("folder") + "\": it is a folder"},
      {"image /dev/zero 0 0",
       image + ":3: cannot read the image file \"/dev/zero\": it is not a regular file"},
      {"brush pattern pipe",
       image + ":3: cannot read the image file \"" + Path("pipe") + "\": it is not a regular file"},
      {std::string("image \"folder") + '\0' + "/x.ppm\" 0 0", image + ":3: cannot read the image file \"" +
                                                                  Path("folder") +
                                                                  "\\0/x.ppm\": the name holds a NUL byte"},
      {"image tall.bmp 0 0", image + ":3: not a supported BMP image"},
  };
  for (const Case& c : cases) {
    std::string job = c.job;
    if (job[0] != '/') job = WriteJob("image.job", "document \"Image\"\npage\n" + c.job + "\nend\n");
    SCOPED_TRACE(job);
    ToolRun r = Tool({"-o", Path("out.prn"), job});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("zedq-print: " + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("out.prn")));
  }
}

// The printer file is written beside its place and renamed over it: a full disk leaves the
// previous file as it was and no half-written file; the job file itself is never the output.
TEST_F(Reliability, AFailedWriteLeavesThePreviousPrinterFile) {
  std::string job = TwoPages("");
  std::string out = Path("out.prn");
  std::ofstream(out) << "the previous printer file";
  ToolRun full = Tool({"-o", out, job}, FullDisk("out.prn"));
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("zedq-print: cannot write " + out +
                          ": No space left on device (the previous file is left as it was)"),
            std::string::npos)
      << full.err;
  EXPECT_EQ(ReadAll(out), "the previous printer file");
  EXPECT_EQ(FilesStartingWith("out.prn"), std::vector<std::string>{"out.prn"});

  ToolRun fresh = Tool({"-o", Path("new.prn"), job}, FullDisk("new.prn"));
  EXPECT_EQ(fresh.status, 1);
  EXPECT_NE(fresh.err.find("No space left on device (nothing was written)"), std::string::npos) << fresh.err;
  EXPECT_TRUE(FilesStartingWith("new.prn").empty());

  ToolRun ok = Tool({"-o", out, job});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(pxl::decodeFile(out).ok());
  EXPECT_EQ(FilesStartingWith("out.prn"), std::vector<std::string>{"out.prn"});

  std::string jobText = ReadAll(job);
  for (const std::string& same : {job, root_.Path() + "/./two.job"}) {
    ToolRun self = Tool({"-o", same, job});
    EXPECT_EQ(self.status, 2);
    EXPECT_NE(self.err.find("zedq-print: the output file " + same + " is the job file itself"),
              std::string::npos)
        << self.err;
    EXPECT_EQ(ReadAll(job), jobText);
  }
}

// A full spool disk is named as what it is.
TEST_F(Reliability, AFullSpoolDiskIsReported) {
  ToolRun r = Tool({"-o", Path("out.prn"), TwoPages("")}, FullDisk(".spl"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the disk of the spool folder is full (" + root_.Path() + "/spool)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("DrvSendPage failed"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("out.prn")));
}

// Streams and pages the application opens through private escapes and leaves open are closed or
// dropped at the end of their page: the rest of the job, its EndSession and the PJL trailer reach
// the printer. A tab sheet begun inside a page and the post page of a stream never defined are
// not printed.
TEST_F(Reliability, WhatTheApplicationLeavesOpenDoesNotSwallowTheJob) {
  struct Case {
    const char* escapes;
  } cases[] = {
      {"  escape 0x30004 4100\n"},                  // a named stream begun, never ended
      {"  escape 0x30012\n"},                       // a tab sheet begun inside the page
      {"  escape 0x20013 01000000\n"},              // the post page of "TABPROCPOST", never defined
      {"  escape 0x30004 4100\n  escape 0x30012\n"},  // both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapes);
    std::string out = Path("out.prn");
    fs::remove(out);
    ToolRun r = Tool({"-o", out, TwoPages(c.escapes)});
    ASSERT_EQ(r.status, 0) << r.err;
    pxl::Document doc = pxl::decodeFile(out);
    EXPECT_TRUE(doc.ok()) << doc.problemText();
    EXPECT_EQ(doc.count("BeginPage"), 2u);
    EXPECT_EQ(doc.count("EndPage"), 2u);
    EXPECT_EQ(doc.count("EndSession"), 1u);
    EXPECT_EQ(doc.count("ExecStream"), 0u);
    ASSERT_FALSE(doc.pjlLines().empty());
    EXPECT_EQ(doc.pjlLines().back(), "@PJL EOJ");
    EXPECT_NE(r.out.find(": 2 pages, 2 sheets,"), std::string::npos) << r.out;
  }
}

// An installer's settings import or export sent by the job as an escape: one that fails stops the
// job with the result code and its text; a settings file that is not there is not taken as imported.
// An escape the driver does not carry out at all fails the job as well.
TEST_F(Reliability, AFailedSettingsImportThroughAJobIsReported) {
  // The installer escapes' input: the file name (ANSI, Windows form) in bytes 0 to 4095, the
  // printer's name from byte 4096.
  auto installer = [](unsigned code, const std::string& linuxPath) {
    std::string names(8192, '\0');
    std::string file = zplat::Utf8FromUtf16(zplat::WindowsPathFromLinux(linuxPath));
    names.replace(0, file.size(), file);
    names.replace(4096, 7, "QN450-3");
    std::string line = "  escape " + std::to_string(code) + " ";
    char hex[3];
    for (unsigned char c : names) {
      std::snprintf(hex, sizeof hex, "%02X", c);
      line += hex;
    }
    return line + " out=4\n";
  };
  struct Case {
    std::string escapes;
    int status;
    std::string message;  // in the tool's error output; empty: none expected
  } cases[] = {
      {installer(10000, Path("exported.ini")), 0, ""},
      {installer(10000, Path("exported.ini")) + installer(10001, Path("exported.ini")), 0, ""},
      {installer(10001, Path("missing.ini")), 1,
       "line 4: escape 10001 failed with result code 7: The settings file cannot be found or read"},
      {"  escape 0x10001\n", 1, "line 4: escape 65537 failed: the driver did not carry it out (it answered 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapes.substr(0, 20) + "... " + c.message);
    std::string out = Path("out.prn");
    fs::remove(out);
    ToolRun r = Tool({"-o", out, TwoPages(c.escapes)});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.message.empty()) {
      EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;
      EXPECT_TRUE(fs::exists(out));
    } else {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

// The tool checks what it hands over: a printer file that lost its end on the way fails the job,
// and the previous file stays.
TEST_F(Reliability, AnUnterminatedPrinterFileFailsTheJob) {
  std::string out = Path("out.prn");
  std::ofstream(out) << "the previous printer file";
  ToolRun r = Tool({"-o", out, TwoPages("")}, LossyDisk(".spl", 2000));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(
      r.err.find("zedq-print: the printer file the driver made is damaged; " + out + " is not written:"),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the PJL job is not ended"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(out), "the previous printer file");
}

// A driver folder with a damaged or missing file is reported as a damaged driver installation,
// and nothing is printed: no printer file without its PJL header, of an unknown class or with raw
// template text.
TEST_F(Reliability, ADamagedDriverInstallationIsReported) {
  struct Case {
    const char* file;
    enum { Cut, Garbage, Missing, FlippedName } damage;
    const char* message;
  } cases[] = {
      {"ZEDQ_CMD.VDF", Case::Cut, "ZEDQ_CMD.VDF: its data are damaged"},
      {"ZEDQ_CMD.VDF", Case::Garbage, "ZEDQ_CMD.VDF: its data are damaged"},
      // One bit of a variant's name: the file still reads as command data, but its job header
      // would lack the job's name.
      {"ZEDQ_CMD.VDF", Case::FlippedName, "ZEDQ_CMD.VDF: its data are damaged"},
      {"ZEDQ_DEV.VDF", Case::Cut, "ZEDQ_DEV.VDF: its data are damaged"},
      {"ZEDQ_DEV.VDF", Case::Garbage, "ZEDQ_DEV.VDF: its data are damaged"},
      // One bit of the plain media type's job text: the file still reads as model data, but the job
      // header would name another media type.
      {"ZEDQ_DEV.VDF", Case::FlippedName, "ZEDQ_DEV.VDF: its data are damaged (they do not match their checksum)"},
      // One bit of the first rule term's option name: the file still reads as rules, other ones,
      // and settings would go unchecked against the model's own.
      {"ZEDQ_UIC.VDF", Case::FlippedName, "ZEDQ_UIC.VDF: its data are damaged (they do not match their checksum)"},
      {"ZEDQ_PRC.DLL", Case::Missing, "ZEDQ_PRC.DLL is missing"},
      {"ZEDQ_PRC.DLL", Case::Cut, "ZEDQ_PRC.DLL: it is not a whole module (cut short or overwritten)"},
      {"ZEDQ_RND.DLL", Case::Cut, "ZEDQ_RND.DLL: it is not a whole module (cut short or overwritten)"},
  };
  std::string job = TwoPages("");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(int(c.damage)));
    // A host state of its own whose printer's driver folder is a copy with the damaged file.
    std::string host = Path("host" + std::to_string(++n));
    std::string folder = Path("driver" + std::to_string(n));
    fs::create_directory(host);
    fs::copy(ZEDQ_BIN_DIR, folder, fs::copy_options::recursive);
    std::string file = folder + "/" + c.file;
    if (c.damage == Case::Missing) {
      fs::remove(file);
    } else {
      std::string bytes = ReadAll(file);
      if (c.damage == Case::Cut) {
        bytes.resize(bytes.size() / 2);
      } else if (c.damage == Case::FlippedName && std::string(c.file) == "ZEDQ_UIC.VDF") {
        const size_t terms = uint8_t(bytes[16]) | uint8_t(bytes[17]) << 8 | uint8_t(bytes[18]) << 16;
        ASSERT_LT(terms + 64, bytes.size());
        bytes[terms + 64] ^= 1;
      } else if (c.damage == Case::FlippedName) {
        const bool model = std::string(c.file) == "ZEDQ_DEV.VDF";
        size_t at = model ? bytes.find(std::string("PLAIN\0", 6)) : bytes.find(std::string("JobNameAuto\0", 12));
        ASSERT_NE(at, std::string::npos);
        bytes[at + (model ? 1 : 10)] ^= 1;
      } else {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919 + 13) % 251);
      }
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string out = Path("out.prn");
    ToolRun r = Tool({"-o", out, job}, {"ZEDQ_HOST_ROOT=" + host, "ZEDQ_DRIVER_DIR=" + folder});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("zedq-print: the driver installation is damaged: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

// One changed bit in any of the model data files never prints another job: zedq-print refuses the
// installation as damaged (exit 1, no printer file), or prints exactly what the undamaged files
// give. Bits spread over each whole file, and the two bytes of the command data where a flipped bit
// once gave another job header (a changed command text, a missing job-name line).
TEST_F(Reliability, AChangedBitInADataFileNeverPrintsAnotherJob) {
  const std::string job = TwoPages("");
  auto print = [&](const std::string& folder, const std::string& out) {
    static int n = 0;
    const std::string host = Path("flip-host" + std::to_string(++n));
    fs::create_directory(host);
    ToolRun r = Tool({"-o", out, job}, {"ZEDQ_HOST_ROOT=" + host, "ZEDQ_DRIVER_DIR=" + folder});
    fs::remove_all(host);
    return r;
  };
  // The printer file without what differs from one run to the next (the job's own id and date).
  auto steady = [](std::string bytes) {
    for (const char* key : {"@PJL SET DRIVERJOBID=\"", "@PJL SET DATE=\""}) {
      const size_t at = bytes.find(key);
      if (at == std::string::npos) continue;
      const size_t from = at + std::strlen(key), to = bytes.find('"', from);
      if (to != std::string::npos) bytes.erase(from, to - from);
    }
    return bytes;
  };
  const std::string folder = Path("flip-driver");
  fs::copy(ZEDQ_BIN_DIR, folder, fs::copy_options::recursive);
  const std::string reference = Path("reference.prn");
  ToolRun good = print(folder, reference);
  ASSERT_EQ(good.status, 0) << good.err;
  const std::string expected = steady(ReadAll(reference));
  // Two runs on the undamaged files print the same, so any difference is the flipped bit's.
  ASSERT_EQ(print(folder, Path("again.prn")).status, 0);
  ASSERT_TRUE(steady(ReadAll(Path("again.prn"))) == expected);
  constexpr size_t kFlips = 8;
  int refused = 0, same = 0;
  for (const char* file : {"ZEDQ_CMD.VDF", "ZEDQ_DEV.VDF", "ZEDQ_BAS.VDF", "ZEDQ_UIC.VDF"}) {
    const std::string path = folder + "/" + file;
    const std::string bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), kFlips);
    std::vector<size_t> offsets;
    for (size_t k = 0; k < kFlips; ++k) offsets.push_back((2 * k + 1) * bytes.size() / (2 * kFlips));
    if (std::string(file) == "ZEDQ_CMD.VDF")
      for (size_t at : {size_t(2834), size_t(30343)})
        if (at < bytes.size()) offsets.push_back(at);
    for (size_t i = 0; i < offsets.size(); ++i) {
      const size_t at = offsets[i];
      const int bit = int(i % 8);
      SCOPED_TRACE(std::string(file) + " byte " + std::to_string(at) + " bit " + std::to_string(bit));
      std::string flipped = bytes;
      flipped[at] = char(flipped[at] ^ (1 << bit));
      std::ofstream(path, std::ios::binary | std::ios::trunc) << flipped;
      const std::string out = Path("flipped.prn");
      fs::remove(out);
      ToolRun r = print(folder, out);
      if (r.status == 0) {
        ++same;
        EXPECT_TRUE(steady(ReadAll(out)) == expected) << "another job was printed with exit status 0";
      } else {
        ++refused;
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(std::string("zedq-print: the driver installation is damaged: ") + file),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(out));
      }
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Every file carries its checksum, so a changed bit is refused rather than printed the same.
  EXPECT_EQ(same, 0);
  EXPECT_GT(refused, 0);
}

// A user-defined paper wider than the printer takes: the job header and the pages name the same
// paper, the largest width the model allows, and the tool says which.
TEST_F(Reliability, AnOversizedUserPaperIsPrintedOnTheSizeTheHeaderNames) {
  std::string out = Path("out.prn");
  // Millimetres for the user paper, whatever unit the host's locale gives by default.
  ToolRun r = Tool({"--set", "nPaperSize=256", "--set", "sizPaper.cx=5000", "--set", "byUnitInUserDefPaper=0", "--set",
                    "byUnitOutUserDefPaper=0", "-o", out, TwoPages("")});
  ASSERT_EQ(r.status, 0) << r.err;
  pxl::Document doc = pxl::decodeFile(out);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::optional<std::string> width = doc.pjlSet("CUSTOMWIDTHMM"), length = doc.pjlSet("CUSTOMLENGTHMM");
  ASSERT_TRUE(width && length);
  ASSERT_TRUE(doc.first("BeginPage").has("CustomMediaSize"));
  for (const pxl::Operator* page : doc.all("BeginPage")) {
    if (page->has("CustomMediaSize")) {
      EXPECT_EQ(page->ints("CustomMediaSize"),
                (std::vector<int64_t>{std::stoll(*width), std::stoll(*length)}));
    }
  }
  EXPECT_LT(std::stoll(*width), 5000);
  char note[160];
  snprintf(note, sizeof note,
           "zedq-print: the paper is %.1f x %.1f mm, the nearest size the printer takes (asked for 500.0 x "
           "%.1f mm)",
           std::stoll(*width) / 10.0, std::stoll(*length) / 10.0, std::stoll(*length) / 10.0);
  EXPECT_NE(r.err.find(note), std::string::npos) << r.err;
}

}  // namespace
