// The rendering core from a driver folder of its own whose model data are cut short, overwritten
// or missing: the driver installation is reported broken and nothing is printed, rather than a
// job without its header, of a made-up printer class or with raw template text.
#include <zplat/engine_host.h>
#include <zplat/paths.h>
#include <zplat/user.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/render_job.h"
#include "rnd_test_support.h"

namespace {

namespace fs = std::filesystem;
using zplat::engine::DriverHost;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DamagedModelData : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    folder_ = fs::path(HostRoot()) / "driver";
    fs::create_directory(folder_);
    for (const auto& e : fs::directory_iterator(ZEDQ_BIN_DIR))
      if (e.is_regular_file()) fs::copy_file(e.path(), folder_ / e.path().filename());
  }
  std::u16string ModulePath() const {
    return zplat::WindowsPathFromLinux((folder_ / "ZEDQ_RND.DLL").string());
  }
  // Whether the debug output since `from` holds the text.
  static bool Reported(size_t from, const std::u16string& text) {
    const auto& log = zplat::DebugOutputLog();
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].find(text) != std::u16string::npos) return true;
    return false;
  }
  fs::path folder_;
};

TEST_F(DamagedModelData, TheDriverRefusesToPrintFromDamagedModelData) {
  enum Damage { None, Half, First4K, Garbage, Missing };
  struct Case {
    const char* file;
    Damage damage;
    DWORD error;  // the last error of the failed load or enabling
  } cases[] = {
      {"ZEDQ_CMD.VDF", None, ERROR_SUCCESS},
      {"ZEDQ_CMD.VDF", Half, ERROR_FILE_CORRUPT},
      {"ZEDQ_CMD.VDF", First4K, ERROR_FILE_CORRUPT},
      {"ZEDQ_CMD.VDF", Garbage, ERROR_FILE_CORRUPT},
      {"ZEDQ_CMD.VDF", Missing, ERROR_FILE_NOT_FOUND},
      {"ZEDQ_DEV.VDF", Half, ERROR_DLL_INIT_FAILED},
      {"ZEDQ_DEV.VDF", First4K, ERROR_DLL_INIT_FAILED},
      {"ZEDQ_DEV.VDF", Garbage, ERROR_DLL_INIT_FAILED},
      {"ZEDQ_DEV.VDF", Missing, ERROR_DLL_INIT_FAILED},
  };
  zplat::engine::JobError parseError;
  auto job = zplat::engine::ParseJob("document \"D\"\npage\n  text 300 300 \"One\"\nend\n", "job.txt", ".",
                                     &parseError);
  ASSERT_TRUE(job) << parseError.ToString();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " damage " + std::to_string(int(c.damage)));
    const fs::path file = folder_ / c.file;
    const std::string good = ReadAll(file);
    std::string bytes = good;
    if (c.damage == Half) bytes.resize(bytes.size() / 2);
    if (c.damage == First4K) bytes.resize(4096);
    if (c.damage == Garbage)
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919 + 13) % 251);
    if (c.damage == Missing)
      fs::remove(file);
    else
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto port = zplat::engine::OpenSpoolerPort(u"QN450-3", nullptr);
    ASSERT_TRUE(port);
    const size_t jobsBefore = zplat::engine::SpoolerJobs(port.get()).size();
    const size_t logFrom = zplat::DebugOutputLog().size();
    zplat::engine::HostOptions options;
    options.printer = port.get();
    options.deviceName = u"QN450-3";
    {
      DriverHost host(options);
      SetLastError(0);
      const bool loaded = host.LoadModule(ModulePath());
      if (c.damage == None) {
        ASSERT_TRUE(loaded);
        zplat::engine::PlayResult r = zplat::engine::PlayJob(host, *job);
        EXPECT_TRUE(r.ok);
        host.Disable();
        std::string out = zplat::test::JobBytes(zplat::engine::LastSpoolerJob(port.get()));
        EXPECT_EQ(out.rfind("\x1b%-12345X@PJL", 0), 0u);
      } else if (c.error == ERROR_DLL_INIT_FAILED) {
        // The module does not load without its model data.
        EXPECT_FALSE(loaded);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(Reported(
            logFrom, c.damage == Missing ? u"ZEDQ_DEV.VDF cannot be read" : u"ZEDQ_DEV.VDF are damaged"));
      } else {
        // The device context is not enabled, with the reason as the last error, and the job fails.
        ASSERT_TRUE(loaded);
        SetLastError(0);
        EXPECT_FALSE(host.Enable(nullptr));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(Reported(
            logFrom, c.damage == Missing ? u"ZEDQ_CMD.VDF cannot be read" : u"ZEDQ_CMD.VDF are damaged"));
        zplat::engine::PlayResult r = zplat::engine::PlayJob(host, *job);
        EXPECT_FALSE(r.ok);
      }
    }
    if (c.damage != None) {
      EXPECT_EQ(zplat::engine::SpoolerJobs(port.get()).size(), jobsBefore);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
  }
}

}  // namespace
