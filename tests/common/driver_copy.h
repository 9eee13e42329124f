// What the tests of the pages and dialogs share around the driver they open: the shipped model's
// source texts, a copy of the built driver whose model is edited (features switched on, test rules
// and their messages), a device mode with edited private settings, the document sheet opened
// headless on one page, and a job printed from a device mode with zedq-print.
//
// The including target defines ZEDQ_SOURCE_DIR and ZEDQ_BIN_DIR; ZEDQ_PRINT_TOOL where it prints.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>
#include <prsht.h>
#include <winddiui.h>
#include <gtest/gtest.h>
#include <zplat/testkit.h>

#include <vdfc/layout.h>

#include "common/model_override.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"

#ifdef ZEDQ_PRINT_TOOL
#include <pxldump/pxl.h>
extern char** environ;
#endif

namespace drivercopy {

// The text of a source file of the shipped model.
inline std::string ModelText(const char* file) {
  std::ifstream in(std::filesystem::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3" / file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the first `from` with `to`.
inline void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  text.replace(at, from.size(), to);
}

// Puts the addition in front of the first `before`, or right after the whole line `after`.
inline void InsertBefore(std::string& text, const std::string& before, const std::string& addition) {
  const size_t at = text.find(before);
  ASSERT_NE(std::string::npos, at) << before;
  text.insert(at, addition);
}
inline void InsertAfter(std::string& text, const std::string& after, const std::string& addition) {
  const size_t at = text.find("\n" + after + "\n");
  ASSERT_NE(std::string::npos, at) << after;
  text.insert(at + after.size() + 2, addition);
}

// Leaves out the model's feature switches of the given keys (the switch then takes its preset).
inline void UnsetFeatures(std::string& model, const std::vector<std::string>& keys) {
  for (const std::string& key : keys)
    for (size_t at; (at = model.find("\n  set " + key + " ")) != std::string::npos;)
      model.erase(at, model.find('\n', at + 1) - at);
}
// Sets feature switches ("  set KEY VALUE" lines) in place of the model's own for the same keys: a
// key given twice takes its last value, so the model's own lines are left out first.
inline void SetFeatures(std::string& model, const std::string& lines) {
  std::vector<std::string> keys;
  for (size_t at = 0; (at = lines.find("set ", at)) != std::string::npos; at += 4) {
    const size_t end = lines.find(' ', at + 4);
    keys.push_back(lines.substr(at + 4, end - at - 4));
  }
  UnsetFeatures(model, keys);
  InsertAfter(model, "section FeatureSetting", lines);
}

// Fills `folder` with the built driver's files, then writes the given compiled files (name and
// bytes) over them.
inline void CopyBuiltDriver(const std::filesystem::path& folder,
                            const std::vector<std::pair<const char*, std::vector<uint8_t>>>& files) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  for (const auto& [name, bytes] : files)
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A temporary folder named after `tag` with the built driver's files and the model compiled from
// the two edited sources (the rules' ZEDQ_UIC and the device's ZEDQ_DEV).
inline std::filesystem::path MakeDriverCopy(const char* tag, const std::string& rules,
                                            const std::string& model) {
  namespace fs = std::filesystem;
  std::string pattern =
      (fs::temp_directory_path() / (std::string("zedq-") + tag + "-driver-XXXXXX")).string();
  const fs::path folder = mkdtemp(pattern.data());
  CopyBuiltDriver(folder, {{"ZEDQ_UIC.VDF", modeloverride::CompileEdited(rules, "ZEDQ_UIC.VDF")},
                           {"ZEDQ_DEV.VDF", modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF")}});
  return folder;
}

// A test whose printer is driven from a copy of the driver with an edited model: `Folder` makes the
// copy on first use (keeping it in `*made`), every test runs with ZEDQ_DRIVER_DIR naming it, and
// the suite removes it at its end.
template <const std::filesystem::path& (*Folder)(), std::filesystem::path* made>
class DriverCopyTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    setenv("ZEDQ_DRIVER_DIR", Folder().c_str(), 1);
  }
  void TearDown() override {
    zplat::ResetUser();
    unsetenv("ZEDQ_DRIVER_DIR");
    HostTest::TearDown();
  }
  static void TearDownTestSuite() {
    if (!made->empty()) std::filesystem::remove_all(*made);
    made->clear();
  }
};

// Makes the private settings' checksum whole again after a test edited them.
inline void FixChecksum(OEMDEV& oem) {
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const BYTE*>(&oem) + 4 * i, 4);
    sum += word;
  }
  oem.dwCheckSum = sum;
}

// The printer's device mode, changed by `edit`: the checksum made whole again and the public twins
// left out, so that the private fields count.
inline std::vector<BYTE> DevModeWith(LPWSTR printer, const std::function<void(OEMDEV&)>& edit = nullptr) {
  std::vector<BYTE> v(DOCDMODE_SIZE, 0);
  EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, printer, reinterpret_cast<DEVMODEW*>(v.data()),
                                      nullptr, DM_OUT_BUFFER));
  if (!edit) return v;
  auto* dm = reinterpret_cast<DOCDMODE*>(v.data());
  edit(dm->oem);
  dm->dm.dmFields &= ~DWORD(DM_ORIENTATION | DM_DUPLEX | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
                            DM_MEDIATYPE | DM_FORMNAME);
  FixChecksum(dm->oem);
  return v;
}

// Opens the printing preferences on `in` with a prompt, shows the page with that tab title and runs
// the steps on it (they end the sheet); what OK gives back goes to `out`. The call's result.
inline LONG RunDocumentSheet(LPWSTR printer, const std::vector<BYTE>& in, const std::u16string& title,
                             const std::function<void(HWND sheet, HWND page)>& steps,
                             std::vector<BYTE>* out) {
  out->assign(DOCDMODE_SIZE, 0xAB);
  zplat::PushDialogScript([&](HWND sheet) {
    HWND page = sheetui::ShowPage(sheet, title);
    ASSERT_NE(nullptr, page);
    steps(sheet, page);
  });
  return DocumentPropertiesW(nullptr, nullptr, printer, reinterpret_cast<DEVMODEW*>(out->data()),
                             reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in.data())),
                             DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
}

#ifdef ZEDQ_PRINT_TOOL
// Prints the sample job with the device mode through zedq-print in `dir` (its output, stdout and
// stderr stay there), from the driver folder `driver` when one is given; the decoded printer file.
inline pxl::Document PrintWithDevMode(const std::vector<BYTE>& dm, const std::filesystem::path& dir,
                                      const std::filesystem::path& driver = {}) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "devmode.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(dm.data()), std::streamsize(dm.size()));
  const std::string prn = (dir / "out.prn").string();
  std::vector<std::string> args = {ZEDQ_PRINT_TOOL,
                                   "--devmode",
                                   (dir / "devmode.bin").string(),
                                   "-o",
                                   prn,
                                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!driver.empty()) setenv("ZEDQ_DRIVER_DIR", driver.c_str(), 1);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  if (!driver.empty()) unsetenv("ZEDQ_DRIVER_DIR");
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream err(dir / "stderr");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "zedq-print failed: " << std::string(std::istreambuf_iterator<char>(err), {});
  return pxl::decodeFile(prn);
}

// The job's PJL lines, one text with a line break after each.
inline std::string PjlText(const pxl::Document& doc) {
  std::string pjl;
  for (const std::string& line : doc.pjlLines()) pjl += line + "\n";
  return pjl;
}
#endif

}  // namespace drivercopy
