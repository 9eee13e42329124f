// Testing each setting against the model's rules before the job is printed, as the property pages
// test every change a user makes: the settings module's constraint engine (DoConstraints of
// ZEDQ_PRC) runs on a headless document page whose sheet holds the job's private record.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "oemdevkeys.h"

struct SheetContext;
struct _PROPSHEETPAGEW;

namespace zprint {

struct RuleVerdict {
  bool refused = false;
  std::string message;             // the model's message for a refused setting
  std::vector<std::string> notes;  // the model's messages for settings it changed to follow
};

class RuleCheck {
 public:
  // `driverFolder` is the printer's driver folder (Linux path).
  RuleCheck(const std::string& driverFolder, HANDLE hPrinter);
  ~RuleCheck();
  RuleCheck(const RuleCheck&) = delete;
  RuleCheck& operator=(const RuleCheck&) = delete;

  // Whether the model's rules can be asked (the settings module exports its constraint engine).
  bool available() const { return available_; }
  // Tests the change of `field` in `record` (the whole private record, the new value written; the
  // old one in `before`). Allowed: the record takes what the rules changed with it (settings that
  // follow the changed one). Refused: the record is back as it was before. Without the engine every
  // change passes unchanged.
  RuleVerdict Check(const Field& field, const std::vector<uint8_t>& before, uint8_t* record);

 private:
  typedef LONG(WINAPI* PFN_DoConstraints)(LONG, HWND, HWND, WORD, LONG, ULONGLONG);
  LONG Run(WORD controlId, LONG dialogId, RuleVerdict* verdict);

  bool available_ = false;
  bool initialised_ = false;
  HMODULE module_ = nullptr;
  PFN_DoConstraints doConstraints_ = nullptr;
  SheetContext* sheet_ = nullptr;
  _PROPSHEETPAGEW* page_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace zprint
