// Test kit of the platform (library zplat_testkit, for tests only): a fresh host state for every
// test, and helpers to set the locale, the Windows version and the user and to make printers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../windef.h"

namespace zplat::test {

// Points ZEDQ_HOST_ROOT at a new empty temporary folder for its lifetime and removes the folder
// afterwards (kept when ZEDQ_KEEP_HOST_ROOT is set). The previous value is restored.
class FreshHostRoot {
 public:
  FreshHostRoot();
  ~FreshHostRoot();
  FreshHostRoot(const FreshHostRoot&) = delete;
  FreshHostRoot& operator=(const FreshHostRoot&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Fixture: every test runs on its own fresh host state, with the platform's process-wide
// settings (user, impersonation, locale, version, forced spooler and registry failures) reset.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& HostRoot() const { return root_->Path(); }

 private:
  FreshHostRoot* root_ = nullptr;
};

// Makes `name` the current user (added when missing) with or without administrator rights.
void SetUser(const std::u16string& name, bool administrator);
// Lets the calling thread act for `name` (added when missing); an empty name reverts.
void ImpersonateUser(const std::u16string& name, bool administrator = false);

// The locale (user, system and thread, with the user-interface languages) and the Windows version
// GetVersionExW reports (NT platform).
void SetLocale(LCID lcid);
void SetWindowsVersion(DWORD major, DWORD minor, DWORD build);

// Makes a printer with the default printer's driver and port unless others are named.
struct PrinterSetup {
  std::u16string driver;  // empty: the default driver
  std::u16string port;    // empty: the default printer's port
  DWORD attributes = 0;
};
void MakePrinter(const std::u16string& name, const PrinterSetup& setup = PrinterSetup());

// Opens a printer (the default one unless named) and closes it at the end of the scope.
class OpenedPrinter {
 public:
  explicit OpenedPrinter(ACCESS_MASK access = 0, const std::u16string& name = u"QN450-3");
  ~OpenedPrinter();
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  HANDLE get() const { return handle_; }
  operator HANDLE() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// The bytes a job sent to its printer.
std::string JobBytes(DWORD jobId);

// An in-memory dialog template (the plain DLGTEMPLATE form, no font) for headless dialogs: the
// dialog's style and size, and its controls, each a child window (WS_CHILD | WS_VISIBLE are
// added) at 0,0 with the given size in dialog units.
struct DialogItem {
  WORD id;
  std::u16string cls;  // "STATIC", "BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "SysListView32" ...
  DWORD style;
  std::u16string text;
  short cx = 100;
  short cy = 100;
};
std::vector<WORD> DialogTemplate(DWORD style, short cx, short cy, const std::vector<DialogItem>& items);

}  // namespace zplat::test
