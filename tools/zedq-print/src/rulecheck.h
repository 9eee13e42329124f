// Testing a setting against the model's rules before the job is printed, as the property pages
// test every change a user makes.
#pragma once

#include <string>
#include <vector>

#include "oemdevkeys.h"

namespace zprint {

struct RuleVerdict {
  bool refused = false;
  std::string message;  // the model's message for a refused or changed setting
};

class RuleCheck {
 public:
  // `driverFolder` is the printer's driver folder (Linux path); `printerName` its name.
  RuleCheck(const std::string& driverFolder, const std::u16string& printerName);
  ~RuleCheck();
  RuleCheck(const RuleCheck&) = delete;
  RuleCheck& operator=(const RuleCheck&) = delete;

  // Whether the model's rules can be asked at all (the settings module offers the rule engine).
  bool available() const { return available_; }
  // Tests the change of `field` from the value in `before` (the whole private record before the
  // change) to the value in `after`. Without the rule engine every change passes.
  RuleVerdict Check(const Field& field, const std::vector<uint8_t>& before,
                    const std::vector<uint8_t>& after);

 private:
  bool available_ = false;
};

}  // namespace zprint
