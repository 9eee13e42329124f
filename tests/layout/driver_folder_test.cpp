// The driver folder holds every module under its exact Windows file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(DriverFolder, HoldsEveryModuleAndPartnerUnderItsWindowsName) {
  const char* names[] = {"ZEDQ_PRC.DLL", "ZEDQ_RND.DLL", "ZEDQ_UIC.DLL", "ZEDQ_JPG.DLL",
                         "ZEDQ_EXP.DLL", "ZEDQ_FNT.DLL", "ZEDQ_DLG.DLL", "ZEDQ_IMG.DLL",
                         "ZEDQ_DEV.DLL", "ZEDQ_OAP.DLL", "ZEDQ_BDC.DLL"};
  for (const char* name : names) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(ZEDQ_BIN_DIR) / name)) << name;
  }
}
